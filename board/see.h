// Static exchange evaluation and the cheap capture rank.
#pragma once

#include "board/board.h"

// The exchange counts material at its opening value.
constexpr int see_value[7] = {piece_value[PAWN].op, piece_value[KNIGHT].op, piece_value[BISHOP].op,
                              piece_value[ROOK].op, piece_value[QUEEN].op,  piece_value[KING].op,
                              piece_value[NO_PIECE].op};
static_assert(see_value[PAWN] == 85 && see_value[KNIGHT] == 325 && see_value[BISHOP] == 325 &&
                  see_value[ROOK] == 549 && see_value[QUEEN] == 1000 && see_value[KING] == 20000 &&
                  see_value[NO_PIECE] == 0,
              "the self-test's expected values are in these units");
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
