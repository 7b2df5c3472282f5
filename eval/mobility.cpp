/*
 * Scores how freely the pieces move and how hard each king is pressed, adding the results to the
 * workspace's per-colour scores. Both functions rely on the occupancy and attack sets already held
 * in the board's state. Mobility credits the side that owns the piece; king attacks are charged to
 * the side whose king is under fire.
 */
#include "eval/mobility.h"

#include "eval/pawns.h"

void score_mobility(EvalWorkspace& ws) {
  const Board& board = *ws.board;
  const PlyState& st = *board.state;

  for (Color c = WHITE; c <= BLACK; ++c) {
    const Color them = c ^ 1;
    PhaseScore& score = ws.score[c];
    // Squares holding the side's own knights, bishops, rooks or queens still count, so guarding a
    // piece is mobility too.
    const Bitboard safe =
        ~(board.piece_bb[c][PAWN] | board.piece_bb[c][KING] | st.attacks[them][PAWN]);

    for (Bitboard b = board.piece_bb[c][KNIGHT]; b;) {
      // The table is indexed by the number of such squares, 0 to 8 for a knight.
      const int value = knight_mobility[count_bits(knight_attacks[pop_lsb(b)] & safe)];
      score.op += value * mobility_weight[0][KNIGHT];
      score.eg += value * mobility_weight[1][KNIGHT];
    }

    // Rooks and queens look through the colour's own rooks, bishops and
    // queens through its own bishops; neither through its own queen.
    const Bitboard through_rooks = st.occupied & ~board.piece_bb[c][ROOK];
    for (Bitboard b = board.rooks_and_queens(c); b;) {
      const Square s = pop_lsb(b);
      const int value = rook_mobility[count_bits(rook_attacks(s, through_rooks) & safe)];
      // A queen passes through this loop and the bishop loop, so its line and diagonal mobility
      // are looked up separately and both weighted as a queen's.
      score.op += value * mobility_weight[0][board.piece_on[s]];
      score.eg += value * mobility_weight[1][board.piece_on[s]];
    }

    const Bitboard through_bishops = st.occupied & ~board.piece_bb[c][BISHOP];
    for (Bitboard b = board.bishops_and_queens(c); b;) {
      const Square s = pop_lsb(b);
      const int value = bishop_mobility[count_bits(bishop_attacks(s, through_bishops) & safe)];
      score.op += value * mobility_weight[0][board.piece_on[s]];
      score.eg += value * mobility_weight[1][board.piece_on[s]];
    }
  }
}

void score_king_attacks(EvalWorkspace& ws) {
  const Board& board = *ws.board;
  const PlyState& st = *board.state;

  for (Color c = WHITE; c <= BLACK; ++c) {
    const Color them = c ^ 1;
    const Square ksq = board.king_square[c];
    const Bitboard zone = king_attacks[ksq];
    // Leaves out squares blocked by the attacker's own pawns and squares the king's pawns guard.
    const Bitboard eligible = ~(board.piece_bb[them][PAWN] | st.attacks[c][PAWN]);
    const Bitboard cover = st.attacks[c][KNIGHT] | st.attacks[c][BISHOP] | st.attacks[c][ROOK];
    int attack_count = 0;
    int attack_weight = 0;

    // Each pass counts its own attackers; a covered square counts one fewer.
    auto tally = [&](Square s, int attackers, int weight) {
      if (attackers > 0) {
        attack_weight += weight * attackers;
        // A lone attacker on a covered square still adds its weight but nothing to the count.
        attack_count += attackers - ((cover & square_bb(s)) ? 1 : 0);
      }
    };
    const Bitboard knights = board.piece_bb[them][KNIGHT];
    // Knights are also counted on the squares from which they would check the king, beyond the
    // ring around it.
    for (Bitboard b = (zone | knight_attacks[ksq]) & eligible & st.attacks[them][KNIGHT]; b;) {
      const Square s = pop_lsb(b);
      tally(s, count_bits(knights & knight_attacks[s]), KNIGHT_ATTACK_WEIGHT);
    }

    // Sliders stacked behind one another on a line all count.
    const Bitboard line_sliders = board.rooks_and_queens(them);
    const Bitboard line_occupancy = st.occupied & ~line_sliders;
    for (Bitboard b = zone & eligible & st.attacks[them][ROOK]; b;) {
      const Square s = pop_lsb(b);
      tally(s, count_bits(line_sliders & rook_attacks(s, line_occupancy)), LINE_ATTACK_WEIGHT);
    }

    const Bitboard diagonal_sliders = board.bishops_and_queens(them);
    const Bitboard diagonal_occupancy = st.occupied & ~diagonal_sliders;
    for (Bitboard b = zone & eligible & st.attacks[them][BISHOP]; b;) {
      const Square s = pop_lsb(b);
      tally(s, count_bits(diagonal_sliders & bishop_attacks(s, diagonal_occupancy)), DIAGONAL_ATTACK_WEIGHT);
    }

    // The distance raises the count even without attackers, but then the weight is 0 and so is the
    // penalty.
    attack_count += king_home_distance[c][ksq];
    // Multiplying makes pressure grow faster than the number of attackers: with no distance added,
    // one on an uncovered square costs its weight once, two of that kind cost 2 * 2 = 4 times.
    // Only the opening score pays.
    if (attack_count != 0) ws.score[c].op -= attack_weight * attack_count;
  }
}
