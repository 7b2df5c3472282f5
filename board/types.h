// Basic vocabulary shared by every module of the engine.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;
using Key = uint64_t;

using Square = int;  // a1 = 0, b1 = 1, ..., h8 = 63
using Color = int;
using Piece = int;  // kind without colour

enum : int { WHITE = 0, BLACK = 1 };
enum : int { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5, NO_PIECE = 6 };
constexpr int ALL_PIECES = 6;  // index of the union slot in PlyState::attacks
constexpr Square NO_SQUARE = 64;

enum : int { WHITE_OO = 1, WHITE_OOO = 2, BLACK_OO = 4, BLACK_OOO = 8 };

enum : int { NORMAL = 0, EN_PASSANT = 1, PROMOTION = 2, CASTLING = 3 };

enum : int { NO_CHECK = 0, DIRECT_CHECK = 1, DISCOVERED_CHECK = 2 };

// Room in every move list. Legal positions reach 218 moves; the slack covers
// any position the FEN reader accepts (its material is bounded to what
// promotions can produce) plus the duplicate en-passant capture that the
// quiet-check generator may append.
constexpr int MAX_MOVES = 256;

// 16-bit move: from (0-5), to (6-11), promotion piece - 1 (12-13), kind (14-15).
// The value 0, Move(), is "no move" and the null move. A plain `Move m;` is
// left unset, so that move lists cost nothing before they are written.
struct Move {
  uint16_t bits;

  Move() = default;
  constexpr explicit Move(uint16_t raw) : bits(raw) {}
  constexpr Move(Square from, Square to, int flag = NORMAL, Piece promoted = KNIGHT)
      : bits(static_cast<uint16_t>(from | (to << 6) | ((promoted - KNIGHT) << 12) | (flag << 14))) {}

  constexpr Square from() const { return bits & 63; }
  constexpr Square to() const { return (bits >> 6) & 63; }
  constexpr Piece promotion() const { return ((bits >> 12) & 3) + KNIGHT; }
  constexpr int flag() const { return bits >> 14; }

  constexpr bool is_none() const { return bits == 0; }
  constexpr bool operator==(Move other) const { return bits == other.bits; }
  constexpr bool operator!=(Move other) const { return bits != other.bits; }
};

struct PhaseScore {
  int op = 0;
  int eg = 0;

  constexpr PhaseScore& operator+=(PhaseScore o) {
    op += o.op;
    eg += o.eg;
    return *this;
  }
  constexpr PhaseScore& operator-=(PhaseScore o) {
    op -= o.op;
    eg -= o.eg;
    return *this;
  }
  constexpr bool operator==(PhaseScore o) const { return op == o.op && eg == o.eg; }
};

constexpr Square make_square(int file, int rank) { return rank * 8 + file; }
constexpr int file_of(Square s) { return s & 7; }
constexpr int rank_of(Square s) { return s >> 3; }
constexpr Bitboard square_bb(Square s) { return Bitboard(1) << s; }
