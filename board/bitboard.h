// Square sets: bit operations, precomputed attack and line tables, and the
// magic-multiplication lookups for sliding pieces.
#pragma once

#include <cassert>
#include <ostream>

#include "board/types.h"

// Bit operations. The popcount builds use the processor's instruction; the
// others sum a per-byte table. 64-bit x86 scans with bit-scan-forward, the
// 32-bit targets with the run-time library's find-first-set.
extern const uint8_t byte_bit_count[256];

inline int count_bits(Bitboard b) {
#if defined(VANTRAL_USE_POPCNT)
  return __builtin_popcountll(b);
#else
  return byte_bit_count[b & 0xFF] + byte_bit_count[(b >> 8) & 0xFF] + byte_bit_count[(b >> 16) & 0xFF] +
         byte_bit_count[(b >> 24) & 0xFF] + byte_bit_count[(b >> 32) & 0xFF] + byte_bit_count[(b >> 40) & 0xFF] +
         byte_bit_count[(b >> 48) & 0xFF] + byte_bit_count[b >> 56];
#endif
}

inline int lsb(Bitboard b) {
#if defined(VANTRAL_USE_FFS)
  return __builtin_ffsll(static_cast<long long>(b)) - 1;
#else
  return b ? __builtin_ctzll(b) : -1;
#endif
}

inline int msb(Bitboard b) {
  assert(b && "msb of the empty set");
  return 63 - __builtin_clzll(b);
}

constexpr bool several_bits(Bitboard b) { return (b & (b - 1)) != 0; }

// Takes the lowest square out of b and returns it.
inline Square pop_lsb(Bitboard& b) {
  assert(b && "pop_lsb of the empty set");
  Square s = lsb(b);
  b &= b - 1;
  return s;
}

constexpr Bitboard FILE_A_BB = 0x0101010101010101ULL;
constexpr Bitboard RANK_1_BB = 0xFFULL;
constexpr Bitboard file_bb(int file) { return FILE_A_BB << file; }
constexpr Bitboard rank_bb(int rank) { return RANK_1_BB << (8 * rank); }

constexpr Bitboard pawn_start_rank[2] = {0xFF00ULL, 0xFF000000000000ULL};
constexpr Bitboard promotion_rank[2] = {0xFF00000000000000ULL, 0xFFULL};
constexpr Bitboard home_half[2] = {0xFFFFFFFFULL, 0xFFFFFFFF00000000ULL};

// Where c's king starts: e1 or e8.
constexpr Square king_home(Color c) { return c == WHITE ? 4 : 60; }

extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];
extern Bitboard pawn_attacks[2][64];
extern Bitboard bishop_pseudo_attacks[64];
extern Bitboard rook_pseudo_attacks[64];
extern Bitboard segment_to[64][64];
extern Bitboard ray_through[64][64];
extern Bitboard adjacent_files[8];
extern Bitboard ranks_ahead[2][8];
extern Bitboard file_ahead[2][64];
extern Bitboard pawn_attack_span[2][64];
extern Bitboard king_front_zone[2][64];

extern Bitboard bishop_mask[64];
extern Bitboard rook_mask[64];
extern const uint64_t bishop_magic[64];
extern const uint64_t rook_magic[64];
extern const int bishop_shift[64];
extern const int rook_shift[64];
extern Bitboard* bishop_table[64];
extern Bitboard* rook_table[64];
extern bool bitboard_tables_ready;

void init_bitboard_tables();
void init_magic_tables();

// The four values of one square's lookup side by side, copied from the
// arrays above by init_magic_tables: a lookup then reads one cache line and
// needs one base address instead of four.
struct alignas(32) MagicLookup {
  Bitboard* table;
  Bitboard mask;
  uint64_t magic;
  int shift;
};
extern MagicLookup bishop_lookup[64];
extern MagicLookup rook_lookup[64];

inline Bitboard magic_attacks(const MagicLookup& m, Bitboard occupied) {
  return m.table[((occupied & m.mask) * m.magic) >> m.shift];
}
inline Bitboard bishop_attacks(Square s, Bitboard occupied) { return magic_attacks(bishop_lookup[s], occupied); }
inline Bitboard rook_attacks(Square s, Bitboard occupied) { return magic_attacks(rook_lookup[s], occupied); }

inline Bitboard piece_attacks(Piece p, Square s, Bitboard occupied) {
  switch (p) {
    case KNIGHT: return knight_attacks[s];
    case BISHOP: return bishop_attacks(s, occupied);
    case ROOK: return rook_attacks(s, occupied);
    case QUEEN: return bishop_attacks(s, occupied) | rook_attacks(s, occupied);
    case KING: return king_attacks[s];
    default: return 0;
  }
}

void print_bitboard(std::ostream& out, Bitboard b);
