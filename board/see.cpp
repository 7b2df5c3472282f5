/*
 * Works out what a capture or promotion wins once both sides have recaptured on its target square,
 * each with its cheapest piece first. see plays the exchange on a copy of the occupancy, records a
 * balance per capture in gain, then folds the list back from the end. The board itself is not
 * changed.
 */
#include "board/see.h"

#include <algorithm>
#include <iostream>

#include "board/movetext.h"

const SeeTestCase see_test_cases[10] = {
    {"k6K/8/4b3/8/3N4/8/8/8 w - -", "d4e6", 325},
    {"k6K/3p4/4b3/8/3N4/8/8/8 w - -", "d4e6", 0},
    {"k6K/3p4/4b3/8/3N4/8/8/4R3 w - -", "d4e6", 85},
    {"k3r2K/3p4/4b3/8/3N4/8/4R3/4R3 w - -", "d4e6", 85},
    {"k6K/3P4/8/8/8/8/8/8 w - -", "d7d8q", 915},
    {"k6K/3P4/2n5/8/8/8/8/8 w - -", "d7d8q", -85},
    {"k6K/3P4/2n1N3/8/8/8/8/8 w - -", "d7d8q", 240},
    {"k6K/3PP3/2n5/b7/7B/8/8/3R4 w - -", "d7d8q", 480},
    {"3R3K/k3P3/8/b7/8/8/8/8 b - -", "a5d8", -691},
    {nullptr, nullptr, 0},
};

namespace {

// One entry for the move, one per recapture (each removes one of at most 32
// pieces) and the closing king entry, with room to spare.
constexpr int GAIN_LIST_SIZE = 34;

}  // namespace

int see(const Board& board, Move m) {
  const Square from = m.from(), to = m.to();
  const int flag = m.flag();
  // The side comes from the piece that moves, not from board.turn.
  const Color mover = (board.color_bb[WHITE] & square_bb(from)) ? WHITE : BLACK;
  const PlyState& st = *board.state;

  int gain[GAIN_LIST_SIZE];
  // The mover leaves first, so a slider standing behind it already counts among the attackers.
  Bitboard occ = st.occupied & ~square_bb(from);
  Piece on_target;
  if (flag == EN_PASSANT) {
    gain[0] = see_value[PAWN];
    occ &= ~square_bb(to + (mover == WHITE ? -8 : 8));
    on_target = PAWN;
  } else if (flag == PROMOTION) {
    // A quiet promotion to a queen gains 0 + 1000 - 85 = 915.
    gain[0] = see_value[board.piece_on[to]] + see_value[m.promotion()] - see_value[PAWN];
    on_target = QUEEN;
  } else {
    gain[0] = see_value[board.piece_on[to]];
    on_target = board.piece_on[from];
  }

  if (!(st.attacked & square_bb(to))) return gain[0];

  const Bitboard diagonal = board.bishops_and_queens(WHITE) | board.bishops_and_queens(BLACK);
  const Bitboard lines = board.rooks_and_queens(WHITE) | board.rooks_and_queens(BLACK);
  // Pawn tables are read with the colours swapped: white pawns that attack the target stand where
  // a black pawn on it would attack.
  Bitboard attackers = (pawn_attacks[BLACK][to] & board.piece_bb[WHITE][PAWN]) |
                       (pawn_attacks[WHITE][to] & board.piece_bb[BLACK][PAWN]) |
                       (knight_attacks[to] & (board.piece_bb[WHITE][KNIGHT] | board.piece_bb[BLACK][KNIGHT])) |
                       (king_attacks[to] & (board.piece_bb[WHITE][KING] | board.piece_bb[BLACK][KING])) |
                       (bishop_pseudo_attacks[to] & diagonal & bishop_attacks(to, occ)) |
                       (rook_pseudo_attacks[to] & lines & rook_attacks(to, occ));
  // Drops the moving piece, which the occupancy-free knight, king and pawn lookups may still have
  // found.
  attackers &= occ;

  Color side = mover ^ 1;
  if (!(attackers & board.color_bb[side])) return gain[0];

  int i = 0;
  for (;;) {
    const Bitboard own = attackers & board.color_bb[side];
    Piece capturer = PAWN;
    Bitboard bb = 0;
    // Kinds are numbered in the order they should capture, with the king last. The side is known
    // to have an attacker here, so the search always finds one.
    for (; capturer <= KING; ++capturer)
      if ((bb = own & board.piece_bb[side][capturer])) break;
    occ &= ~(bb & (0 - bb));  // the lowest one of that kind
    // Only a line through the square just vacated can open: a pawn or bishop
    // stood on a diagonal of the target, a rook on a rank or file, a knight
    // on neither.
    if (capturer == PAWN || capturer == BISHOP || capturer >= QUEEN) attackers |= bishop_attacks(to, occ) & diagonal;
    if (capturer >= ROOK) attackers |= rook_attacks(to, occ) & lines;
    attackers &= occ;

    // The balance for the side capturing now: what it takes less what the other side had gained.
    gain[i + 1] = see_value[on_target] - gain[i];
    if (capturer == PAWN && (promotion_rank[side] & square_bb(to))) {
      gain[i + 1] += see_value[QUEEN] - see_value[PAWN];
      on_target = QUEEN;
    } else {
      on_target = capturer;
    }
    side ^= 1;
    ++i;
    if (!(attackers & board.color_bb[side])) break;
    // A king may not capture onto a square that is still attacked; the extra entry, the king's own
    // value, makes that capture lose in the fold.
    if (capturer == KING) {
      gain[i + 1] = see_value[KING];
      ++i;
      break;
    }
  }

  // i is now the index of the last entry.
  while (--i >= 0) gain[i] = std::min(gain[i], -gain[i + 1]);
  return gain[0];
}

bool run_see_test() {
  static Board board;
  for (const SeeTestCase* c = see_test_cases; c->fen; ++c) {
    board.set_fen(c->fen);
    std::cout << c->fen << '\t' << c->move << std::endl;
    const int value = see(board, parse_move(board, c->move));
    if (value != c->expected) {
      print_board(std::cout, board);
      std::cout << "SEE = " << value << std::endl;
      std::cout << "should be " << c->expected << std::endl;
      return false;
    }
  }
  return true;
}
