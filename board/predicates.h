// Questions about a move of the side to move, answered before it is made.
#pragma once

#include "board/board.h"

// Fills the position's check_squares and returns them.
const Bitboard* find_check_squares(const Board& board);
// move_gives_check for promotions, en-passant captures and castling, once
// the discovered check is ruled out.
int special_move_gives_check(const Board& board, Move m);

// NO_CHECK, DIRECT_CHECK or DISCOVERED_CHECK. Inline, with the squares that
// check the king worked out once per position: asked of every move searched.
inline int move_gives_check(const Board& board, Move m) {
  const PlyState& st = *board.state;
  const Square from = m.from(), to = m.to();
  if ((st.discovered_checkers & square_bb(from)) &&
      !(ray_through[board.king_square[board.turn ^ 1]][from] & square_bb(to)))
    return DISCOVERED_CHECK;
  if (m.flag() != NORMAL) return special_move_gives_check(board, m);
  const Bitboard* checks = st.check_squares_known ? st.check_squares : find_check_squares(board);
  return (checks[board.piece_on[from]] & square_bb(to)) ? DIRECT_CHECK : NO_CHECK;
}
// Inline: asked of nearly every move the searches look at.
inline bool is_capture_or_promotion(const Board& board, Move m) {
  return board.piece_on[m.to()] != NO_PIECE || m.flag() == EN_PASSANT || m.flag() == PROMOTION;
}
bool is_passed_pawn_push(const Board& board, Move m);
bool counters_threat(const Board& board, Move m, Move threat);
