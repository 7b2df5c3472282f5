/*
 * Builds the lookup tables behind attack generation, pins and pawn-structure masks.
 * init_bitboard_tables must run before any of them is read; it fills the slider blocks first, then
 * derives the leaper, line and direction tables, some from results of earlier steps. Slider
 * attacks are found by slow ray walking once per occupancy subset and stored under a magic index,
 * so that later lookups need one multiplication and one read. All tables are global and stay
 * unchanged after the first call.
 */
#include "board/bitboard.h"

#include "board/zobrist.h"

// Each macro level puts two more bits in front of the index, adding 0, 1, 1 or 2 for 00, 01, 10
// and 11. Index 5 (binary 101) falls in B2(1), second value, which gives 2.
const uint8_t byte_bit_count[256] = {
#define B2(n) n, n + 1, n + 1, n + 2
#define B4(n) B2(n), B2(n + 1), B2(n + 1), B2(n + 2)
#define B6(n) B4(n), B4(n + 1), B4(n + 1), B4(n + 2)
    B6(0), B6(1), B6(1), B6(2)
#undef B6
#undef B4
#undef B2
};

Bitboard knight_attacks[64];
Bitboard king_attacks[64];
Bitboard pawn_attacks[2][64];
Bitboard bishop_pseudo_attacks[64];
Bitboard rook_pseudo_attacks[64];
// Squares from the first square, left out, to the second, included; empty when the two share no
// line. From a1 to c1 it holds b1 and c1.
Bitboard segment_to[64][64];
// The whole run from the first square, left out, through the second to the board edge: for a1 and
// c1 it is b1 to h1.
Bitboard ray_through[64][64];
Bitboard adjacent_files[8];
Bitboard ranks_ahead[2][8];
Bitboard file_ahead[2][64];
Bitboard pawn_attack_span[2][64];
Bitboard king_front_zone[2][64];

Bitboard bishop_mask[64];
Bitboard rook_mask[64];
Bitboard* bishop_table[64];
Bitboard* rook_table[64];
MagicLookup bishop_lookup[64];
MagicLookup rook_lookup[64];
bool bitboard_tables_ready = false;

// Multipliers found offline (tools/find_magics.cpp). Each maps every occupancy
// subset of its square's mask to a slot whose attack set is exact.
const uint64_t bishop_magic[64] = {
    0x2020202020200ULL, 0x408014102060800ULL, 0x90041040489000ULL, 0x20a02000404a8ULL,
    0x600404202c0040a0ULL, 0x8c01100210802300ULL, 0x80140a0104221010ULL, 0x28208200a02020ULL,
    0x1500241990010e00ULL, 0x8001200182020a40ULL, 0x40004101030b0000ULL, 0x8002041042000100ULL,
    0x4010011041020038ULL, 0x10421044000ULL, 0x1500210808020a00ULL, 0x8000088400880520ULL,
    0x405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x18104101400024ULL, 0x3000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL,
    0x6e080100c3040ULL, 0x501044a11041800ULL, 0x9020300008004045ULL, 0x404004010200ULL,
    0x840005802000ULL, 0x400208100a000ULL, 0x18020104612400ULL, 0x1004081010c0101ULL,
    0x202a000400800ULL, 0x308122280100401ULL, 0x2003000c60181ULL, 0x401200800030050ULL,
    0x4200200082080ULL, 0x30808112011f0080ULL, 0x408720404008086ULL, 0xe084010040802c00ULL,
    0x1130884410004080ULL, 0x1010490808006050ULL, 0x20120110000100ULL, 0x2009004208000080ULL,
    0x10108210040cc01ULL, 0x82a000b108410202ULL, 0x809014400808c08ULL, 0x4001880500404300ULL,
    0x400500e210400020ULL, 0x4200888808425001ULL, 0x10090080902144ULL, 0x8000000242120410ULL,
    0x4004106002440000ULL, 0x2084222002022000ULL, 0x42208220084000aULL, 0x5291040880920232ULL,
    0x104104104000ULL, 0x2082082000ULL, 0x20841000ULL, 0x800004000420203ULL,
    0x2040300012020200ULL, 0x401210300920ULL, 0x1000044830040084ULL, 0x2020202020200ULL,
};

const uint64_t rook_magic[64] = {
    0x80001020400080ULL, 0x840002000100840ULL, 0x1900200010400900ULL, 0x880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x200040110886200ULL, 0x200008040220411ULL,
    0x404800084400220ULL, 0x401000402000ULL, 0x86001081220440ULL, 0x408800800100280ULL,
    0xa001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x442000102105084ULL,
    0x9080010020804100ULL, 0x40404000201009ULL, 0x808010002009ULL, 0x2200090021d00100ULL,
    0x8008008040080ULL, 0x4004002010040ULL, 0x11040008015042ULL, 0xa0001768104ULL,
    0x800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x80080100080ULL,
    0x880040080080080ULL, 0x2100040080020080ULL, 0x800120400900148ULL, 0x10040a00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x610008410800800ULL,
    0x400802402800800ULL, 0xc100020080800400ULL, 0x2000802000401ULL, 0x182085882000401ULL,
    0x220204000808000ULL, 0x2860100040024022ULL, 0x1002004110040ULL, 0x99101042000a0020ULL,
    0x4080004008080ULL, 0x10040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x88403882010200ULL, 0x820400080210100ULL, 0x110910040a00300ULL, 0x801100280080480ULL,
    0x242009008200600ULL, 0x1002000489500200ULL, 0x40800200010080ULL, 0x91800041000080ULL,
    0xfffcddfced714aULL, 0x7ffcddfced714aULL, 0x3fffcdffd88096ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084c0007ULL, 0x888221800813004ULL, 0x1fffaabfad1a2ULL,
};

// 64 minus the number of index bits. A bishop on a1 has 6 mask squares and shifts by 58; on d4 it
// has 9 and shifts by 55.
const int bishop_shift[64] = {
    58, 59, 59, 59, 59, 59, 59, 58,  //
    59, 59, 59, 59, 59, 59, 59, 59,  //
    59, 59, 57, 57, 57, 57, 59, 59,  //
    59, 59, 57, 55, 55, 57, 59, 59,  //
    59, 59, 57, 55, 55, 57, 59, 59,  //
    59, 59, 57, 57, 57, 57, 59, 59,  //
    59, 59, 59, 59, 59, 59, 59, 59,  //
    58, 59, 59, 59, 59, 59, 59, 58,  //
};

// a8 and h8 index with 11 bits, b8 and c8 with 10: their multipliers allow one
// bit fewer than the mask holds.
const int rook_shift[64] = {
    52, 53, 53, 53, 53, 53, 53, 52,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 54, 54, 54, 54, 53,  //
    53, 54, 54, 53, 53, 53, 53, 53,  //
};

namespace {

// One store for every slider block: rook blocks first, then bishop blocks,
// each sized for its mask's square count.
constexpr int ROOK_SLOTS = 102400;
// The sum of 2 to the power of the mask size over all squares: 4 * 64 + 44 * 32 + 12 * 128 + 4 *
// 512 = 5248. The rook total follows the same way: 4 * 4096 + 24 * 2048 + 36 * 1024.
constexpr int BISHOP_SLOTS = 5248;
Bitboard slider_attack_store[ROOK_SLOTS + BISHOP_SLOTS];

// Every run of six bits in this constant is different, so multiplying by a single bit, which is a
// left shift, brings a unique value to the top. Bit 0 gives 1 and bit 1 gives 3.
constexpr uint64_t DEBRUIJN_64 = 0x07EDD5E59A4E28C2ULL;

// Maps the top six bits of (isolated bit i) * DEBRUIJN_64 back to i.
struct DebruijnIndex {
  int of[64] = {};
  constexpr DebruijnIndex() {
    for (int i = 0; i < 64; ++i) of[((uint64_t(1) << i) * DEBRUIJN_64) >> 58] = i;
  }
};
constexpr DebruijnIndex debruijn_index;

// b & (0 - b) keeps the lowest set bit: 12 becomes 4, whose index is 2. The empty set would read
// slot 0 and return 63, so b must be tested first.
int debruijn_lsb(Bitboard b) { return debruijn_index.of[((b & (0 - b)) * DEBRUIJN_64) >> 58]; }

// In all the direction and offset tables the rank step comes first, then the file step.
const int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
const int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Rank and file are tested apart because a square number alone would wrap: one step right of h1 is
// a2.
bool on_board(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

// Attacks along four directions, stopping after the first blocker; with
// mask_only, the relevant-occupancy mask (each line without its edge square).
Bitboard slide(Square s, Bitboard occupied, const int dirs[4][2], bool mask_only) {
  Bitboard result = 0;
  for (int d = 0; d < 4; ++d) {
    int rank = rank_of(s) + dirs[d][0], file = file_of(s) + dirs[d][1];
    while (on_board(rank, file)) {
      const int next_rank = rank + dirs[d][0], next_file = file + dirs[d][1];
      // A piece on the last square of a line cannot shorten the attack, so leaving it out halves
      // the subsets for that line without losing anything.
      if (mask_only && !on_board(next_rank, next_file)) break;
      const Square to = make_square(file, rank);
      result |= square_bb(to);
      // Tested after the square is added, so the blocker counts as attacked whatever its colour.
      if (occupied & square_bb(to)) break;
      rank = next_rank;
      file = next_file;
    }
  }
  return result;
}

// Gives each square a block of 2^k slots, where k is its mask size, and writes the exact attack
// set for every subset of the mask. store must have room for the sum of these blocks.
void fill_slider_blocks(Bitboard* store, Bitboard mask[], Bitboard* table[], const uint64_t magic[],
                        const int shift[], const int dirs[4][2]) {
  for (Square s = 0; s < 64; ++s) {
    mask[s] = slide(s, 0, dirs, true);
    table[s] = store;
    // Twelve is the largest mask: a rook in a corner sees six inner squares along each line.
    Square list[12];
    int k = 0;
    for (Bitboard b = mask[s]; b; b &= b - 1) list[k++] = debruijn_lsb(b);
    // Bit i of m selects list[i], so counting m visits each subset once; m = 5 takes list[0] and
    // list[2].
    for (uint32_t m = 0; m < (1u << k); ++m) {
      Bitboard subset = 0;
      for (int i = 0; i < k; ++i)
        if (m & (1u << i)) subset |= square_bb(list[i]);
      // Subsets may share a slot if their attacks are equal. On a8, 4096 subsets go into 2048
      // slots.
      table[s][(subset * magic[s]) >> shift[s]] = slide(s, subset, dirs, false);
    }
    // Advances by the mask size, not the index size, so the squares with a shorter index leave the
    // upper half of their block unused.
    store += Bitboard(1) << k;
  }
}

// Steps that leave the board are dropped: a knight on a1 keeps two of its eight.
Bitboard offsets_to_set(Square s, const int offsets[][2], int count) {
  Bitboard result = 0;
  for (int i = 0; i < count; ++i) {
    const int rank = rank_of(s) + offsets[i][0], file = file_of(s) + offsets[i][1];
    if (on_board(rank, file)) result |= square_bb(make_square(file, rank));
  }
  return result;
}

const int knight_offsets[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
const int king_offsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
const int white_pawn_offsets[2][2] = {{1, -1}, {1, 1}};
const int black_pawn_offsets[2][2] = {{-1, 1}, {-1, -1}};

}  // namespace

void init_magic_tables() {
  fill_slider_blocks(slider_attack_store + ROOK_SLOTS, bishop_mask, bishop_table, bishop_magic, bishop_shift,
                     bishop_dirs);
  fill_slider_blocks(slider_attack_store, rook_mask, rook_table, rook_magic, rook_shift, rook_dirs);
  // bishop_attacks and rook_attacks read these copies, so they must be made after both fills.
  for (Square s = 0; s < 64; ++s) {
    bishop_lookup[s] = {bishop_table[s], bishop_mask[s], bishop_magic[s], bishop_shift[s]};
    rook_lookup[s] = {rook_table[s], rook_mask[s], rook_magic[s], rook_shift[s]};
  }
}

void init_bitboard_tables() {
  if (bitboard_tables_ready) return;
  fill_zobrist_keys();
  init_magic_tables();

  for (Square s = 0; s < 64; ++s) {
    knight_attacks[s] = offsets_to_set(s, knight_offsets, 8);
    king_attacks[s] = offsets_to_set(s, king_offsets, 8);
    pawn_attacks[WHITE][s] = offsets_to_set(s, white_pawn_offsets, 2);
    pawn_attacks[BLACK][s] = offsets_to_set(s, black_pawn_offsets, 2);
    // An empty occupancy always indexes slot 0, so this is the attack set on an empty board. It
    // needs init_magic_tables to have run.
    bishop_pseudo_attacks[s] = bishop_table[s][0];
    rook_pseudo_attacks[s] = rook_table[s][0];
  }

  for (auto& row : segment_to)
    for (Bitboard& b : row) b = 0;
  for (auto& row : ray_through)
    for (Bitboard& b : row) b = 0;
  for (Square a = 0; a < 64; ++a)
    for (int dr = -1; dr <= 1; ++dr)
      for (int df = -1; df <= 1; ++df) {
        if (dr == 0 && df == 0) continue;
        Bitboard run = 0;
        for (int rank = rank_of(a) + dr, file = file_of(a) + df; on_board(rank, file); rank += dr, file += df) {
          run |= square_bb(make_square(file, rank));
          // run still ends at this square here, which gives the segment its inclusive end.
          segment_to[a][make_square(file, rank)] = run;
        }
        // Needs the finished run, hence a second pass over its squares.
        for (Bitboard b = run; b; b &= b - 1) ray_through[a][lsb(b)] = run;
      }

  for (int f = 0; f < 8; ++f)
    adjacent_files[f] = (f > 0 ? file_bb(f - 1) : 0) | (f < 7 ? file_bb(f + 1) : 0);
  for (int r = 0; r < 8; ++r) {
    ranks_ahead[WHITE][r] = 0;
    ranks_ahead[BLACK][r] = 0;
    for (int above = r + 1; above < 8; ++above) ranks_ahead[WHITE][r] |= rank_bb(above);
    for (int below = r - 1; below >= 0; --below) ranks_ahead[BLACK][r] |= rank_bb(below);
  }

  // Combines tables filled above, so it must come after them. For a white pawn on e4, ahead is
  // ranks 5 to 8, the file part is e5 to e8, and the attack span is d5 to d8 and f5 to f8.
  for (Color c = WHITE; c <= BLACK; ++c)
    for (Square s = 0; s < 64; ++s) {
      const Bitboard ahead = ranks_ahead[c][rank_of(s)];
      file_ahead[c][s] = file_bb(file_of(s)) & ahead;
      pawn_attack_span[c][s] = adjacent_files[file_of(s)] & ahead;
      king_front_zone[c][s] = king_attacks[s] & ahead;
    }

  bitboard_tables_ready = true;
}

void print_bitboard(std::ostream& out, Bitboard b) {
  // Starts from the eighth rank so that the board prints with White at the bottom.
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) out << ' ' << ((b & square_bb(make_square(file, rank))) ? 'X' : '.');
    out << std::endl;
  }
}
