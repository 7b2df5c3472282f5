// Leaf counting of the legal-move tree, and the self-test over four positions.
#pragma once

#include <cstdint>

#include "board/board.h"

struct PerftTestCase {
  const char* fen;
  int32_t depth;
  uint64_t expected;
};

extern const PerftTestCase perft_test_cases[5];

uint64_t perft_leaves(Board& board, int depth, int ply);
bool run_perft_test();
