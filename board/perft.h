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
// The same over any table closed by a row without a FEN.
bool run_perft_test(const PerftTestCase* cases);

// Leaves per second as the speed line shows them: single-precision quotient
// per microsecond, scaled in double precision, truncated to 32 bits.
int32_t perft_speed(uint64_t leaves, int64_t elapsed_us);
