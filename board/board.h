// The position with its history: pieces by colour and kind, and a stack of
// PlyState entries, one per position reached since the FEN was read.
#pragma once

#include <ostream>
#include <string>

#include "board/bitboard.h"
#include "board/psqt.h"
#include "board/zobrist.h"

// The letters of FEN, the board diagram and move text, by colour and kind.
inline constexpr char piece_letters[2][7] = {"PNBRQK", "pnbrqk"};

constexpr int STATE_STACK_SIZE = 1024;

struct PlyState {
  Piece captured;
  Square ep_square;
  int castling;
  Move last_move;
  Key key;            // pieces and side to move
  Key pawn_king_key;  // pawns, kings and side to move
  Bitboard pinned;
  Bitboard discovered_checkers;
  Bitboard attacked;  // squares the side not to move attacks
  Bitboard checkers;
  Bitboard occupied;
  int rule50;
  PhaseScore psq[2];
  int piece_psq[2];
  Bitboard attacks[2][7];  // [QUEEN] stays 0: queens count under BISHOP and ROOK

  // By piece kind, the squares from which a piece of the side to move would
  // check the enemy king ([NO_PIECE] empty). move_gives_check fills them on
  // its first question in this position; play_move only marks them unknown.
  mutable Bitboard check_squares[7];
  mutable bool check_squares_known;
};

struct Board {
  Bitboard piece_bb[2][6];
  Bitboard color_bb[2];
  Piece piece_on[64];
  PlyState state_stack[STATE_STACK_SIZE];
  PlyState* state;
  PlyState* root_state;
  Color turn;
  Square king_square[2];
  int move_number;

  Board() { clear(); }
  // The state pointers point into the board itself: a copy would alias.
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  void clear();

  // Reads a FEN text with the tolerant reader. Returns false when the text
  // is not a position the engine can play (the board then holds what was
  // read so far and must be set again before use).
  bool set_fen(const std::string& fen);
  std::string to_fen() const;

  inline void put_piece(Color c, Piece p, Square sq, bool update_state);
  inline void remove_piece(Color c, Piece p, Square sq, bool update_state);

  inline Bitboard compute_attacks(Color c);
  // The seven attack sets of compute_attacks for occupancy occ, into out.
  inline Bitboard attack_sets(Color c, Bitboard occ, Bitboard out[7]) const;
  inline Bitboard compute_blockers(bool pins, Color us) const;
  inline Bitboard compute_checkers(Color us) const;

  // Needs a free entry on the stack (free_states() > 0).
  void play_move(Move m);
  void undo_move();
  bool is_draw() const;
  Key position_key() const;
  // The position_key that playing m would give, read without making it: the
  // search uses it to start loading the table entry of a child early.
  inline Key key_after(Move m) const;
  // key_after for the null move, special moves and moves that can change
  // castling rights.
  Key key_after_special(Move m) const;
  bool verify_keys() const;
  bool verify_psq_sums() const;

  // How many moves the stack can still take on top of the current position.
  int free_states() const { return static_cast<int>(state_stack + STATE_STACK_SIZE - 1 - state); }

  Bitboard rooks_and_queens(Color c) const { return piece_bb[c][ROOK] | piece_bb[c][QUEEN]; }
  Bitboard bishops_and_queens(Color c) const { return piece_bb[c][BISHOP] | piece_bb[c][QUEEN]; }
  bool in_check() const { return state->checkers != 0; }

  // The squares c's pieces of one kind attack; queens count on both lines.
  Bitboard pawn_attack_set(Color c) const {
    const Bitboard pawns = piece_bb[c][PAWN];
    return c == WHITE ? ((pawns & 0xFEFEFEFEFEFEFEFEULL) << 7) | ((pawns & 0x7F7F7F7F7F7F7F7FULL) << 9)
                      : ((pawns & 0xFEFEFEFEFEFEFEFEULL) >> 9) | ((pawns & 0x7F7F7F7F7F7F7F7FULL) >> 7);
  }
  Bitboard knight_attack_set(Color c) const {
    Bitboard result = 0;
    for (Bitboard b = piece_bb[c][KNIGHT]; b; b &= b - 1) result |= knight_attacks[lsb(b)];
    return result;
  }
  Bitboard diagonal_attack_set(Color c, Bitboard occ) const {
    Bitboard result = 0;
    for (Bitboard b = bishops_and_queens(c); b; b &= b - 1) result |= bishop_attacks(lsb(b), occ);
    return result;
  }
  Bitboard line_attack_set(Color c, Bitboard occ) const {
    Bitboard result = 0;
    for (Bitboard b = rooks_and_queens(c); b; b &= b - 1) result |= rook_attacks(lsb(b), occ);
    return result;
  }
};

std::ostream& print_board(std::ostream& out, const Board& board);

inline void Board::put_piece(Color c, Piece p, Square sq, bool update_state) {
  const Bitboard bb = square_bb(sq);
  color_bb[c] |= bb;
  piece_bb[c][p] |= bb;
  piece_on[sq] = p;
  if (update_state) {
    state->occupied |= bb;
    state->psq[c] += psq_entry(c, p, sq);
    if (p == PAWN || p == KING)
      state->pawn_king_key ^= zobrist_piece[c][p][sq];
    else
      state->piece_psq[c] += psq_entry(c, p, sq).op;
    state->key ^= zobrist_piece[c][p][sq];
  }
}

inline void Board::remove_piece(Color c, Piece p, Square sq, bool update_state) {
  const Bitboard bb = square_bb(sq);
  color_bb[c] &= ~bb;
  piece_bb[c][p] &= ~bb;
  piece_on[sq] = NO_PIECE;
  if (update_state) {
    state->occupied &= ~bb;
    state->psq[c] -= psq_entry(c, p, sq);
    if (p == PAWN || p == KING)
      state->pawn_king_key ^= zobrist_piece[c][p][sq];
    else
      state->piece_psq[c] -= psq_entry(c, p, sq).op;
    state->key ^= zobrist_piece[c][p][sq];
  }
}

// The attack sets by kind of colour c's pieces, from scratch.
inline Bitboard Board::compute_attacks(Color c) { return attack_sets(c, state->occupied, state->attacks[c]); }

// Every set is worked out before any is stored, so that the stores cannot
// make the compiler read the pieces again.
inline Bitboard Board::attack_sets(Color c, Bitboard occ, Bitboard out[7]) const {
  const Bitboard pawn = pawn_attack_set(c), knight = knight_attack_set(c);
  const Bitboard diagonal = diagonal_attack_set(c, occ), line = line_attack_set(c, occ);
  const Bitboard king = king_attacks[king_square[c]];
  out[PAWN] = pawn;
  out[KNIGHT] = knight;
  out[BISHOP] = diagonal;
  out[ROOK] = line;
  out[QUEEN] = 0;
  out[KING] = king;
  out[ALL_PIECES] = pawn | knight | diagonal | line | king;
  return out[ALL_PIECES];
}

inline Bitboard Board::compute_blockers(bool pins, Color us) const {
  const Color slider_color = pins ? us ^ 1 : us;
  const Square ksq = king_square[slider_color ^ 1];
  Bitboard candidates = (rooks_and_queens(slider_color) & rook_pseudo_attacks[ksq]) |
                        (bishops_and_queens(slider_color) & bishop_pseudo_attacks[ksq]);
  Bitboard result = 0;
  while (candidates) {
    const Square s = pop_lsb(candidates);
    const Bitboard between = segment_to[ksq][s] & state->occupied & ~square_bb(s);
    if (between && !several_bits(between) && (between & color_bb[us])) result |= between;
  }
  return result;
}

inline Bitboard Board::compute_checkers(Color us) const {
  const Square ksq = king_square[us];
  const Color them = us ^ 1;
  const Bitboard occ = state->occupied;
  return (pawn_attacks[us][ksq] & piece_bb[them][PAWN]) | (knight_attacks[ksq] & piece_bb[them][KNIGHT]) |
         (rook_attacks(ksq, occ) & rooks_and_queens(them)) | (bishop_attacks(ksq, occ) & bishops_and_queens(them));
}

// Inline for the moves that keep the castling rights: the search asks it
// before every move it makes.
inline Key Board::key_after(Move m) const {
  const Color us = turn;
  const Square from = m.from(), to = m.to();
  const Piece mover = piece_on[from], victim = piece_on[to];
  if (m.is_none() || m.flag() != NORMAL || mover == KING || mover == ROOK || victim == ROOK)
    return key_after_special(m);
  Key key = state->key ^ zobrist_turn ^ zobrist_castling[state->castling] ^ zobrist_piece[us][mover][from] ^
            zobrist_piece[us][mover][to];
  if (victim != NO_PIECE) key ^= zobrist_piece[us ^ 1][victim][to];
  if (mover == PAWN && to - from == (us == WHITE ? 16 : -16)) key ^= zobrist_ep[from + (us == WHITE ? 8 : -8)];
  return key;
}
