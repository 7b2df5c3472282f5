// Zobrist keys: fixed pseudo-random keys for pieces, side to move, castling
// rights and en-passant squares. The generator starts from a fixed state, so
// every run of every build hashes positions identically.
#pragma once

#include "board/types.h"

struct Prng {
  uint64_t a = 0x46dd577ff603b540ULL;
  uint64_t b = 0xc4077bddfacf987bULL;
  uint64_t c = 0xbbf4d93b7200e858ULL;
  uint64_t d = 0xd3e075cfd449bb1eULL;

  uint64_t next();
};

extern Key zobrist_piece[2][6][64];
extern Key zobrist_turn;
extern Key zobrist_castling[16];
extern Key zobrist_ep[64];

// Draws every key in its fixed order; called once from init_bitboard_tables.
void fill_zobrist_keys();
