/*
 * Answers questions about a move from the position before it, without playing it. Check detection
 * works backwards from the enemy king: find_check_squares stores, for each kind of piece, the
 * squares from which it would attack that king, and special_move_gives_check handles the moves
 * that change more than one piece's square or kind. The other two functions judge a pawn's advance
 * and a reply to a threat.
 */
#include "board/predicates.h"

// Lookups from the king serve because attacks are symmetric: a piece of a
// kind on s attacks the king through the current occupancy exactly when the
// same kind standing on the king's square (of the other colour, for a pawn)
// attacks s.
const Bitboard* find_check_squares(const Board& board) {
  const PlyState& st = *board.state;
  const Color them = board.turn ^ 1;
  const Square ksq = board.king_square[them];
  const Bitboard diagonal = bishop_attacks(ksq, st.occupied), line = rook_attacks(ksq, st.occupied);
  // These members are written through a const reference, so they have to stay mutable in PlyState.
  st.check_squares[PAWN] = pawn_attacks[them][ksq];
  st.check_squares[KNIGHT] = knight_attacks[ksq];
  st.check_squares[BISHOP] = diagonal;
  st.check_squares[ROOK] = line;
  st.check_squares[QUEEN] = diagonal | line;
  st.check_squares[KING] = king_attacks[ksq];
  // With an empty set here, a move from an empty square finds no direct check.
  st.check_squares[NO_PIECE] = 0;
  st.check_squares_known = true;
  return st.check_squares;
}

int special_move_gives_check(const Board& board, Move m) {
  const Color us = board.turn, them = us ^ 1;
  const Square ksq = board.king_square[them];
  const Square from = m.from(), to = m.to();
  const int flag = m.flag();
  const Bitboard occ = board.state->occupied;

  // The pawn's old square is cleared so that the new piece can see through it: after e7e8q the
  // queen checks a king further down the e-file.
  if (flag == PROMOTION)
    return (piece_attacks(m.promotion(), to, occ & ~square_bb(from)) & square_bb(ksq)) ? DIRECT_CHECK : NO_CHECK;

  const Piece mover = board.piece_on[from];
  const Bitboard reach = mover == PAWN ? pawn_attacks[us][to] : piece_attacks(mover, to, occ);
  if (reach & square_bb(ksq)) return DIRECT_CHECK;

  if (flag == EN_PASSANT) {
    // The captured pawn stands one rank behind the landing square: for white e5xd6, 43 - 8 = 35,
    // which is d5. Its removal can open a line that no other kind of move opens.
    const Square victim = to + (us == WHITE ? -8 : 8);
    const Bitboard after = (occ & ~square_bb(from) & ~square_bb(victim)) | square_bb(to);
    if ((board.rooks_and_queens(us) & rook_pseudo_attacks[ksq] & rook_attacks(ksq, after)) ||
        (board.bishops_and_queens(us) & bishop_pseudo_attacks[ksq] & bishop_attacks(ksq, after)))
      return DISCOVERED_CHECK;
    return NO_CHECK;
  }

  // Castling.
  const Square rook_to = (from + to) / 2;
  const Bitboard line_pieces = board.rooks_and_queens(us) | square_bb(rook_to);
  return (line_pieces & rook_pseudo_attacks[ksq] & rook_attacks(ksq, occ & ~square_bb(from))) ? DIRECT_CHECK
                                                                                               : NO_CHECK;
}

// All three tests look at the destination, so a pawn capture can qualify as well as a push.
bool is_passed_pawn_push(const Board& board, Move m) {
  const Color us = board.turn, them = us ^ 1;
  const Square to = m.to();
  return board.piece_on[m.from()] == PAWN && (home_half[them] & square_bb(to)) &&
         !(board.piece_bb[them][PAWN] & pawn_attack_span[us][to]) &&
         !((board.piece_bb[WHITE][PAWN] | board.piece_bb[BLACK][PAWN]) & file_ahead[us][to]);
}

bool counters_threat(const Board& board, Move m, Move threat) {
  if (threat.is_none()) return false;
  const Square threat_from = threat.from(), threat_to = threat.to();
  const Square from = m.from(), to = m.to();

  if (from == threat_to) return true;
  if (segment_to[threat_from][threat_to] & square_bb(to)) return true;
  // Defending does not help when the target is worth more than its attacker, such as a rook (549)
  // threatened by a knight (325). Equal values go on to the defence test.
  if (piece_value[board.piece_on[threat_to]].op > piece_value[board.piece_on[threat_from]].op) return false;

  const Piece arriving = m.flag() == PROMOTION ? m.promotion() : board.piece_on[from];
  const Bitboard defends = arriving == PAWN ? pawn_attacks[board.turn][to]
                                            : piece_attacks(arriving, to, board.state->occupied);
  return (defends & square_bb(threat_to)) != 0;
}
