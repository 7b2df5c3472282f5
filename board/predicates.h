// Questions about a move of the side to move, answered before it is made.
#pragma once

#include "board/board.h"

int move_gives_check(const Board& board, Move m);  // NO_CHECK, DIRECT_CHECK or DISCOVERED_CHECK
// Inline: asked of nearly every move the searches look at.
inline bool is_capture_or_promotion(const Board& board, Move m) {
  return board.piece_on[m.to()] != NO_PIECE || m.flag() == EN_PASSANT || m.flag() == PROMOTION;
}
bool is_passed_pawn_push(const Board& board, Move m);
bool counters_threat(const Board& board, Move m, Move threat);
