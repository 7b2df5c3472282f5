#include "board/board.h"

#include <algorithm>

void Board::play_move(Move m) {
  const Color us = turn, them = us ^ 1;
  PlyState* next = state + 1;
  *next = *state;
  state = next;
  state->last_move = m;
  ++state->rule50;

  Piece victim = NO_PIECE;
  if (m.is_none()) {
    state->ep_square = NO_SQUARE;
  } else {
    const Square from = m.from(), to = m.to();
    const int kind = m.flag();
    const Piece mover = piece_on[from];
    victim = piece_on[to];

    if (victim != NO_PIECE) {
      state->rule50 = 0;
      remove_piece(them, victim, to, true);
    }
    remove_piece(us, mover, from, true);
    put_piece(us, kind == PROMOTION ? m.promotion() : mover, to, true);

    if (mover == PAWN) {
      state->rule50 = 0;
      state->ep_square = (to - from == (us == WHITE ? 16 : -16)) ? from + (us == WHITE ? 8 : -8) : NO_SQUARE;
      if (kind == EN_PASSANT) remove_piece(them, PAWN, to + (us == WHITE ? -8 : 8), true);
    } else {
      state->ep_square = NO_SQUARE;
      if (mover == ROOK) {
        if (us == WHITE) {
          if (from == 7) state->castling &= ~WHITE_OO;
          if (from == 0) state->castling &= ~WHITE_OOO;
        } else {
          if (from == 63) state->castling &= ~BLACK_OO;
          if (from == 56) state->castling &= ~BLACK_OOO;
        }
      } else if (mover == KING) {
        king_square[us] = to;
        state->castling &= us == WHITE ? ~(WHITE_OO | WHITE_OOO) : ~(BLACK_OO | BLACK_OOO);
        if (kind == CASTLING) {
          const Square base = us == WHITE ? 0 : 56;
          if (to == from + 2) {
            remove_piece(us, ROOK, base + 7, true);
            put_piece(us, ROOK, base + 5, true);
          } else if (to == from - 2) {
            remove_piece(us, ROOK, base, true);
            put_piece(us, ROOK, base + 3, true);
          }
        }
      }
    }

    if (victim == ROOK) {
      if (us == WHITE) {
        if (to == 63) state->castling &= ~BLACK_OO;
        if (to == 56) state->castling &= ~BLACK_OOO;
      } else {
        if (to == 7) state->castling &= ~WHITE_OO;
        if (to == 0) state->castling &= ~WHITE_OOO;
      }
    }
  }

  turn = them;
  if (us == BLACK) ++move_number;
  state->key ^= zobrist_turn;
  state->pawn_king_key ^= zobrist_turn;
  state->captured = victim;

  state->pinned = compute_blockers(true, them);
  state->discovered_checkers = compute_blockers(false, them);
  state->attacked = compute_attacks(us);
  compute_attacks(them);
  state->checkers = (state->attacked & square_bb(king_square[them])) ? compute_checkers(them) : 0;
}

void Board::undo_move() {
  if (state == state_stack) return;  // nothing to take back

  const Color them = turn, us = them ^ 1;
  const Move m = state->last_move;
  const Piece cap = state->captured;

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
      king_square[us] = from;
      if (kind == CASTLING) {
        const Square base = us == WHITE ? 0 : 56;
        Square rook_from = NO_SQUARE, rook_to = NO_SQUARE;
        if (to == from + 2) rook_from = base + 7, rook_to = base + 5;
        if (to == from - 2) rook_from = base, rook_to = base + 3;
        if (rook_from != NO_SQUARE) {
          const Bitboard rook_move = square_bb(rook_from) | square_bb(rook_to);
          piece_bb[us][ROOK] ^= rook_move;
          color_bb[us] ^= rook_move;
          piece_on[rook_to] = NO_PIECE;
          piece_on[rook_from] = ROOK;
        }
      }
    } else if (kind == EN_PASSANT) {
      const Square victim_square = to + (us == WHITE ? -8 : 8);
      piece_bb[them][PAWN] |= square_bb(victim_square);
      color_bb[them] |= square_bb(victim_square);
      piece_on[victim_square] = PAWN;
    }
  }

  turn = us;
  if (us == BLACK) --move_number;
  --state;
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
