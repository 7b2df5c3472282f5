#include "board/board.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr int SHORT_RIGHT[2] = {WHITE_OO, BLACK_OO};
constexpr int LONG_RIGHT[2] = {WHITE_OOO, BLACK_OOO};
constexpr Square HOME_RANK_BASE[2] = {0, 56};  // a1, a8

// The rook's squares when us's king castles from `from` to `to`: the h-file
// corner to the f-file two squares king-side, the a-file corner to the
// d-file two squares queen-side, NO_SQUARE for both on any other step.
struct RookSquares {
  Square from, to;
};
inline RookSquares castling_rook(Color us, Square from, Square to) {
  const Square base = HOME_RANK_BASE[us];
  if (to == from + 2) return {base + 7, base + 5};
  if (to == from - 2) return {base, base + 3};
  return {NO_SQUARE, NO_SQUARE};
}

// The castling rights left once `mover` of `us` has gone from `from` to `to`,
// taking `victim`: a king gives up both rights of its side, a rook leaving
// one of its own corners that corner's right, and a rook taken on its corner
// the right that went with it. A rook arriving on its own corner gives that
// corner's right up too: play never holds a right with the corner free, but
// a FEN can, and the newcomer is no unmoved rook to castle with.
int castling_after(int castling, Color us, Piece mover, Piece victim, Square from, Square to) {
  const Color them = us ^ 1;
  if (mover == KING) castling &= ~(SHORT_RIGHT[us] | LONG_RIGHT[us]);
  if (mover == ROOK) {
    if (from == HOME_RANK_BASE[us] + 7 || to == HOME_RANK_BASE[us] + 7) castling &= ~SHORT_RIGHT[us];
    if (from == HOME_RANK_BASE[us] || to == HOME_RANK_BASE[us]) castling &= ~LONG_RIGHT[us];
  }
  if (victim == ROOK) {
    if (to == HOME_RANK_BASE[them] + 7) castling &= ~SHORT_RIGHT[them];
    if (to == HOME_RANK_BASE[them]) castling &= ~LONG_RIGHT[them];
  }
  return castling;
}

// The fields of a new entry that are worked out from the pieces, with Them
// the side to move; one copy per side, so that every colour index is fixed.
template <Color Them>
void derive_from_scratch(Board& board, PlyState& st) {
  constexpr Color Us = Them ^ 1;
  const Bitboard occ = st.occupied;
  st.pinned = board.compute_blockers(true, Them);
  st.discovered_checkers = board.compute_blockers(false, Them);
  const Bitboard attacked = board.attack_sets(Us, occ, st.attacks[Us]);
  board.attack_sets(Them, occ, st.attacks[Them]);
  st.attacked = attacked;
  st.checkers = (attacked & square_bb(board.king_square[Them])) ? board.compute_checkers(Them) : 0;
}

// The move for side Us; one copy per side, so that every colour index is fixed.
template <Color Us>
void play_move_for(Board& board, Move m) {
  constexpr Color us = Us, them = Us ^ 1;
  const PlyState& prev = *board.state;
  PlyState& st = *++board.state;
  // Only what a move changes incrementally carries forward; every other field
  // is worked out afresh below.
  st.castling = prev.castling;
  st.key = prev.key ^ zobrist_turn;
  st.pawn_king_key = prev.pawn_king_key ^ zobrist_turn;
  st.occupied = prev.occupied;
  st.rule50 = prev.rule50 + 1;
  st.psq[WHITE] = prev.psq[WHITE];
  st.psq[BLACK] = prev.psq[BLACK];
  st.piece_psq[WHITE] = prev.piece_psq[WHITE];
  st.piece_psq[BLACK] = prev.piece_psq[BLACK];
  st.last_move = m;
  st.check_squares_known = false;

  Piece victim = NO_PIECE;
  Square ep_square = NO_SQUARE;
  if (!m.is_none()) {
    const Square from = m.from(), to = m.to();
    const int kind = m.flag();
    const Piece mover = board.piece_on[from];
    victim = board.piece_on[to];

    if (victim != NO_PIECE) {
      st.rule50 = 0;
      board.remove_piece(them, victim, to, true);
    }
    board.remove_piece(us, mover, from, true);
    board.put_piece(us, kind == PROMOTION ? m.promotion() : mover, to, true);

    if (mover == PAWN) {
      st.rule50 = 0;
      if (to - from == (us == WHITE ? 16 : -16)) ep_square = from + (us == WHITE ? 8 : -8);
      if (kind == EN_PASSANT) board.remove_piece(them, PAWN, to + (us == WHITE ? -8 : 8), true);
    } else if (mover == KING) {
      board.king_square[us] = to;
      if (kind == CASTLING) {
        const RookSquares rook = castling_rook(us, from, to);
        if (rook.from != NO_SQUARE) {
          board.remove_piece(us, ROOK, rook.from, true);
          board.put_piece(us, ROOK, rook.to, true);
        }
      }
    }
    st.castling = castling_after(st.castling, us, mover, victim, from, to);
  }
  st.ep_square = ep_square;
  st.captured = victim;

  board.turn = them;
  if (us == BLACK) ++board.move_number;

  derive_from_scratch<them>(board, st);
}

// Takes back a move of side Us.
template <Color Us>
void undo_move_for(Board& board) {
  constexpr Color us = Us, them = Us ^ 1;
  const Move m = board.state->last_move;
  const Piece cap = board.state->captured;
  Bitboard(&piece_bb)[2][6] = board.piece_bb;
  Bitboard(&color_bb)[2] = board.color_bb;
  Piece(&piece_on)[64] = board.piece_on;

  if (!m.is_none()) {
    const Square from = m.from(), to = m.to();
    const int kind = m.flag();
    const Bitboard from_to = square_bb(from) | square_bb(to);
    Piece p = PAWN;
    if (kind == PROMOTION) {
      piece_bb[us][piece_on[to]] &= ~square_bb(to);
      piece_bb[us][PAWN] |= square_bb(from);
      piece_on[to] = NO_PIECE;
      piece_on[from] = PAWN;
    } else {
      p = piece_on[to];
      piece_bb[us][p] ^= from_to;
      piece_on[to] = NO_PIECE;
      piece_on[from] = p;
    }
    color_bb[us] ^= from_to;

    if (cap != NO_PIECE) {
      piece_bb[them][cap] |= square_bb(to);
      color_bb[them] |= square_bb(to);
      piece_on[to] = cap;
    }

    if (p == KING && kind != PROMOTION) {
      board.king_square[us] = from;
      if (kind == CASTLING) {
        const RookSquares rook = castling_rook(us, from, to);
        if (rook.from != NO_SQUARE) {
          const Bitboard rook_move = square_bb(rook.from) | square_bb(rook.to);
          piece_bb[us][ROOK] ^= rook_move;
          color_bb[us] ^= rook_move;
          piece_on[rook.to] = NO_PIECE;
          piece_on[rook.from] = ROOK;
        }
      }
    } else if (kind == EN_PASSANT) {
      const Square victim_square = to + (us == WHITE ? -8 : 8);
      piece_bb[them][PAWN] |= square_bb(victim_square);
      color_bb[them] |= square_bb(victim_square);
      piece_on[victim_square] = PAWN;
    }
  }

  board.turn = us;
  if (us == BLACK) --board.move_number;
  --board.state;
}

}  // namespace

void Board::play_move(Move m) {
  assert(free_states() > 0 && "no room on the state stack");
  if (turn == WHITE)
    play_move_for<WHITE>(*this, m);
  else
    play_move_for<BLACK>(*this, m);
}

void Board::undo_move() {
  if (state == state_stack) return;  // nothing to take back
  if (turn == BLACK)
    undo_move_for<WHITE>(*this);
  else
    undo_move_for<BLACK>(*this);
}

bool Board::is_draw() const {
  const int rule50 = state->rule50;
  if (rule50 > 3) {
    // The walk never reaches below the set-up position: earlier positions are unknown.
    const int reach = std::min(rule50, static_cast<int>(state - state_stack));
    for (int back = 4; back <= reach; back += 2)
      if ((state - back)->key == state->key) return true;
  }
  if (rule50 > 99) return true;

  const Bitboard minors_w = piece_bb[WHITE][KNIGHT] | piece_bb[WHITE][BISHOP];
  const Bitboard minors_b = piece_bb[BLACK][KNIGHT] | piece_bb[BLACK][BISHOP];
  return color_bb[WHITE] == (minors_w | piece_bb[WHITE][KING]) &&
         color_bb[BLACK] == (minors_b | piece_bb[BLACK][KING]) && !several_bits(minors_w) && !several_bits(minors_b);
}

Key Board::position_key() const {
  Key k = state->key ^ zobrist_castling[state->castling];
  if (state->ep_square != NO_SQUARE) k ^= zobrist_ep[state->ep_square];
  return k;
}

Key Board::key_after_special(Move m) const {
  const Color us = turn, them = us ^ 1;
  Key key = state->key ^ zobrist_turn;
  int castling = state->castling;
  Square ep = NO_SQUARE;
  if (!m.is_none()) {
    const Square from = m.from(), to = m.to();
    const int kind = m.flag();
    const Piece mover = piece_on[from];
    const Piece victim = piece_on[to];
    key ^= zobrist_piece[us][mover][from] ^ zobrist_piece[us][kind == PROMOTION ? m.promotion() : mover][to];
    if (victim != NO_PIECE) key ^= zobrist_piece[them][victim][to];
    if (mover == PAWN) {
      if (to - from == (us == WHITE ? 16 : -16)) ep = from + (us == WHITE ? 8 : -8);
      if (kind == EN_PASSANT) key ^= zobrist_piece[them][PAWN][to + (us == WHITE ? -8 : 8)];
    } else if (mover == KING && kind == CASTLING) {
      const RookSquares rook = castling_rook(us, from, to);
      if (rook.from != NO_SQUARE) key ^= zobrist_piece[us][ROOK][rook.from] ^ zobrist_piece[us][ROOK][rook.to];
    }
    castling = castling_after(castling, us, mover, victim, from, to);
  }
  key ^= zobrist_castling[castling];
  if (ep != NO_SQUARE) key ^= zobrist_ep[ep];
  return key;
}

bool Board::verify_keys() const {
  Key key = turn == BLACK ? zobrist_turn : 0;
  Key pawn_king = key;
  for (Color c = WHITE; c <= BLACK; ++c)
    for (Piece p = PAWN; p <= KING; ++p)
      for (Bitboard b = piece_bb[c][p]; b; b &= b - 1) {
        key ^= zobrist_piece[c][p][lsb(b)];
        if (p == PAWN || p == KING) pawn_king ^= zobrist_piece[c][p][lsb(b)];
      }
  return key == state->key && pawn_king == state->pawn_king_key;
}

bool Board::verify_psq_sums() const {
  for (Color c = WHITE; c <= BLACK; ++c) {
    PhaseScore sum;
    int pieces_op = 0;
    for (Piece p = PAWN; p <= KING; ++p)
      for (Bitboard b = piece_bb[c][p]; b; b &= b - 1) {
        const PhaseScore entry = psq_entry(c, p, lsb(b));
        sum += entry;
        if (p != PAWN && p != KING) pieces_op += entry.op;
      }
    if (!(sum == state->psq[c]) || pieces_op != state->piece_psq[c]) return false;
  }
  return true;
}
