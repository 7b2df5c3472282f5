#include "eval/patterns.h"

namespace {

constexpr int HEMMED_ROOK_PENALTY = 20;
constexpr int HEMMED_ROOK_WITH_PAWN_PENALTY = 40;
constexpr int TRAPPED_PIECE_OP_PENALTY = 85;
constexpr int TRAPPED_BY_KING_EG_PENALTY = 100;

constexpr int castling_rights_of(Color c) { return c == WHITE ? WHITE_OO | WHITE_OOO : BLACK_OO | BLACK_OOO; }

}  // namespace

void score_piece_patterns(EvalWorkspace& ws) {
  const Board& board = *ws.board;
  const PlyState& st = *board.state;

  for (Color us = WHITE; us <= BLACK; ++us) {
    const Color them = us ^ 1;
    PhaseScore& score = ws.score[us];
    const Bitboard own_pawns = board.piece_bb[us][PAWN];
    const Bitboard enemy_pawn_attacks = st.attacks[them][PAWN];
    const Bitboard own_pawn_attacks = st.attacks[us][PAWN];
    const Bitboard enemy_attacks = st.attacks[them][ALL_PIECES];

    // A rook on the back rank with its own king between it and the king's
    // home square (the home square included) cannot get out; only the first
    // such rook pays.
    const Square home = king_home(us);
    const Bitboard king = square_bb(board.king_square[us]);
    for (Bitboard b = board.piece_bb[us][ROOK] & rank_bb(us == WHITE ? 0 : 7); b;) {
      const Square r = pop_lsb(b);
      if (!(segment_to[r][home] & king)) continue;
      int penalty = (file_ahead[us][r] & own_pawns & home_half[us]) ? HEMMED_ROOK_WITH_PAWN_PENALTY
                                                                    : HEMMED_ROOK_PENALTY;
      if (st.castling & castling_rights_of(us)) penalty /= 2;
      score.op -= penalty;
      break;
    }

    for (Bitboard b = board.piece_bb[us][KNIGHT] & knight_trap_squares[us]; b;) {
      const Bitboard escapes = knight_attacks[pop_lsb(b)] & ~enemy_pawn_attacks;
      if (!(escapes & ~(enemy_attacks & ~own_pawn_attacks))) score.op -= TRAPPED_PIECE_OP_PENALTY;
      if (!(escapes & ~(st.attacks[them][KING] & ~own_pawn_attacks))) score.eg -= TRAPPED_BY_KING_EG_PENALTY;
    }

    for (Bitboard b = board.piece_bb[us][BISHOP] & bishop_trap_squares[us]; b;) {
      const Square sq = pop_lsb(b);
      if (pawn_attacks[them][sq] & board.piece_bb[them][PAWN] & enemy_attacks) {
        score.op -= TRAPPED_PIECE_OP_PENALTY;
        if (pawn_attacks[us][sq] & st.attacks[them][KING]) score.eg -= TRAPPED_BY_KING_EG_PENALTY;
      }
    }

    // Pieces count as defended only by pawns, and not even then against a
    // pawn's attack; pawns are defended by anything.
    const Bitboard pieces = board.color_bb[us] & ~own_pawns;
    const Bitboard weak = (own_pawns & ~st.attacks[us][ALL_PIECES]) |
                          (pieces & (~own_pawn_attacks | enemy_pawn_attacks));
    for (Bitboard b = weak & enemy_attacks; b;) {
      const PhaseScore value = piece_value[board.piece_on[pop_lsb(b)]];
      score.op -= value.op / 32 + 4;
      score.eg -= value.eg / 32 + 8;
    }
  }
}
