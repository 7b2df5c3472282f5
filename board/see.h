// Static exchange evaluation and the cheap capture rank.
#pragma once

#include "board/board.h"

constexpr int see_value[7] = {85, 325, 325, 549, 1000, 20000, 0};
constexpr int mvv_rank[7] = {1, 2, 2, 3, 4, 0, 0};
// The entry for NO_PIECE keeps a move from an empty square inside the table.
constexpr int lva_rank[7] = {4, 3, 3, 2, 1, 5, 0};

int see(const Board& board, Move m);
// Inline: the quiescence search ranks every capture by it.
inline int mvv_lva(const Board& board, Move m) {
  int victim;
  if (m.flag() == EN_PASSANT) {
    victim = 1;
  } else {
    victim = mvv_rank[board.piece_on[m.to()]];
    if (m.flag() == PROMOTION) victim += mvv_rank[m.promotion()] - 1;
  }
  return lva_rank[board.piece_on[m.from()]] + 8 * victim;
}

struct SeeTestCase {
  const char* fen;
  const char* move;
  int expected;
};

// The self-test's exchanges, closed by a row without a FEN.
extern const SeeTestCase see_test_cases[10];
bool run_see_test();
