/*
 * Checks the precomputed bitboard tables and the bit helpers against hand-written sets, and the
 * sliding attacks also against a slow walk along each ray. One helper drives that walk for rooks
 * and bishops over every occupancy inside a square's mask, so a wrong lookup is reported with its
 * square and occupancy. The other tests read the global tables directly, and the last one runs the
 * initialisation again and compares results taken before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "board/bitboard.h"
#include "tests/test_util.h"

namespace {

// Square-by-square walk, the reference the magic lookups must reproduce.
Bitboard slow_slide(Square s, Bitboard occupied, bool rook) {
  static const int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static const int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const int(*dirs)[2] = rook ? rook_dirs : bishop_dirs;
  Bitboard result = 0;
  for (int d = 0; d < 4; ++d)
    for (int r = rank_of(s) + dirs[d][0], f = file_of(s) + dirs[d][1]; r >= 0 && r < 8 && f >= 0 && f < 8;
         r += dirs[d][0], f += dirs[d][1]) {
      // The square is added before the blocker test, so the first occupied square on a ray counts
      // as attacked, whatever its colour, and nothing behind it does.
      result |= square_bb(make_square(f, r));
      if (occupied & square_bb(make_square(f, r))) break;
    }
  return result;
}

void expect_every_subset_exact(bool rook) {
  for (Square s = 0; s < 64; ++s) {
    const Bitboard mask = rook ? rook_mask[s] : bishop_mask[s];
    Bitboard subset = 0;
    // The empty subset is both the first case and the end mark, hence do-while: a plain while loop
    // would stop before testing anything.
    do {
      const Bitboard got = rook ? rook_attacks(s, subset) : bishop_attacks(s, subset);
      ASSERT_EQ(got, slow_slide(s, subset, rook)) << (rook ? "rook " : "bishop ") << s << " occupancy " << subset;
      // For a mask of 0b101 the subsets run 0, 1, 4, 5 and back to 0. The unsigned subtraction
      // wraps, and its borrow passes through the bits outside the mask.
      subset = (subset - mask) & mask;  // next subset of the mask
    } while (subset);
  }
}

}  // namespace

TEST(Bitboard, EveryRookLookupMatchesAWalkForEverySubsetOfItsMask) { expect_every_subset_exact(true); }

TEST(Bitboard, EveryBishopLookupMatchesAWalkForEverySubsetOfItsMask) { expect_every_subset_exact(false); }

TEST(Bitboard, LookupsIgnoreSquaresOutsideTheMask) {
  const Bitboard base = bb({A3, C1});
  EXPECT_EQ(rook_attacks(A1, base), bb({A2, A3, B1, C1}));
  // A1 is the rook's own square, while A8 and H1 end its lines, where a piece cannot shorten the
  // attack any further.
  for (Square extra : {A1, A8, H1}) EXPECT_EQ(rook_attacks(A1, base | square_bb(extra)), bb({A2, A3, B1, C1}));
  EXPECT_EQ(bishop_attacks(D4, ~Bitboard(0)), bb({C3, E3, C5, E5}));
}

TEST(Bitboard, MaskSizes) {
  EXPECT_EQ(rook_mask[A1], bb({A2, A3, A4, A5, A6, A7, B1, C1, D1, E1, F1, G1}));
  // Five squares on the d-file (d2, d3, d5, d6, d7) and five on the fourth rank, with the four
  // line ends left out.
  EXPECT_EQ(count_bits(rook_mask[D4]), 10);
  // On the a-file the rook's own file is rim, yet a2 to a7 stay in the mask: only the far ends of
  // its lines are dropped.
  EXPECT_EQ(rook_mask[A4], bb({A2, A3, A5, A6, A7, B4, C4, D4, E4, F4, G4}));
  const Bitboard rim = file_bb(0) | file_bb(7) | rank_bb(0) | rank_bb(7);
  for (Square s = 0; s < 64; ++s) EXPECT_EQ(bishop_mask[s] & rim, 0u) << s;
}

TEST(Bitboard, SegmentsAndRays) {
  struct Case {
    Square a, b;
    Bitboard segment, ray;
  };
  // A segment leaves out its start and includes its target, while a ray runs on from the start
  // through the target to the edge. Both are empty when the squares coincide or share no line, as
  // with A1 and C2.
  const Case cases[] = {
      {E4, E4, 0, 0},
      {A1, C2, 0, 0},
      {A1, C3, bb({B2, C3}), bb({B2, C3, D4, E5, F6, G7, H8})},
      {A1, B2, bb({B2}), bb({B2, C3, D4, E5, F6, G7, H8})},
      {A1, H8, bb({B2, C3, D4, E5, F6, G7, H8}), bb({B2, C3, D4, E5, F6, G7, H8})},
      {H8, A1, bb({A1, B2, C3, D4, E5, F6, G7}), bb({A1, B2, C3, D4, E5, F6, G7})},
      {E1, E2, bb({E2}), bb({E2, E3, E4, E5, E6, E7, E8})},
      {E4, E2, bb({E3, E2}), bb({E3, E2, E1})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segment_to[c.a][c.b], c.segment) << c.a << "-" << c.b;
    EXPECT_EQ(ray_through[c.a][c.b], c.ray) << c.a << "-" << c.b;
  }
}

TEST(Bitboard, LeaperAndPawnTables) {
  EXPECT_EQ(pawn_attacks[WHITE][A2], bb({B3}));
  EXPECT_EQ(pawn_attacks[WHITE][E8], 0u);
  EXPECT_EQ(pawn_attacks[BLACK][E1], 0u);
  EXPECT_EQ(pawn_attacks[BLACK][E5], bb({D4, F4}));
  EXPECT_EQ(knight_attacks[A1], bb({B3, C2}));
  EXPECT_EQ(king_attacks[H8], bb({G8, G7, H7}));
  EXPECT_EQ(bishop_pseudo_attacks[A1], bb({B2, C3, D4, E5, F6, G7, H8}));
  EXPECT_EQ(count_bits(rook_pseudo_attacks[E4]), 14);
}

TEST(Bitboard, MasksAhead) {
  struct Case {
    const Bitboard& got;
    Bitboard expected;
  };
  const Case cases[] = {
      {king_front_zone[WHITE][G1], bb({F2, G2, H2})},
      {king_front_zone[WHITE][H3], bb({G4, H4})},
      {king_front_zone[BLACK][E8], bb({D7, E7, F7})},
      {king_front_zone[WHITE][A8], 0},
      {file_ahead[WHITE][E7], bb({E8})},
      {file_ahead[WHITE][E8], 0},
      {file_ahead[BLACK][E2], bb({E1})},
      {pawn_attack_span[BLACK][A7], bb({B6, B5, B4, B3, B2, B1})},
      {pawn_attack_span[WHITE][D2], (file_bb(2) | file_bb(4)) & ~(rank_bb(0) | rank_bb(1))},
      {adjacent_files[0], file_bb(1)},
      {adjacent_files[7], file_bb(6)},
      {adjacent_files[3], file_bb(2) | file_bb(4)},
      {ranks_ahead[WHITE][7], 0},
      {ranks_ahead[BLACK][0], 0},
  };
  // The row index is printed on failure, because the rows carry no name of their own.
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;
}

TEST(Bitboard, PieceAttacks) {
  const Bitboard occ = bb({D6, F4, B2, D1});
  for (Square s : {A1, D4, H8}) {
    EXPECT_EQ(piece_attacks(PAWN, s, occ), 0u);
    EXPECT_EQ(piece_attacks(NO_PIECE, s, occ), 0u);
    EXPECT_EQ(piece_attacks(7, s, occ), 0u);
    EXPECT_EQ(piece_attacks(QUEEN, s, occ), bishop_attacks(s, occ) | rook_attacks(s, occ));
    EXPECT_EQ(piece_attacks(KNIGHT, s, occ), knight_attacks[s]);
    EXPECT_EQ(piece_attacks(KING, s, occ), king_attacks[s]);
  }
}

TEST(Bitboard, BitOperations) {
  EXPECT_EQ(count_bits(0), 0);
  EXPECT_EQ(count_bits(~Bitboard(0)), 64);
  EXPECT_EQ(count_bits(0x8000000000000001ULL), 2);
  EXPECT_EQ(count_bits(0xF0F0F0F000000000ULL), 16);
  EXPECT_EQ(lsb(0), -1);
  EXPECT_EQ(lsb(0x8000000000000000ULL), 63);
  EXPECT_EQ(lsb(0x100000000ULL), 32);  // lives in the upper half on 32-bit targets
  EXPECT_EQ(lsb(0x80000000ULL), 31);
  EXPECT_EQ(msb(1), 0);
  EXPECT_EQ(msb(0x8000000000000001ULL), 63);
  EXPECT_EQ(msb(0x100000000ULL), 32);
  EXPECT_FALSE(several_bits(0));
  EXPECT_FALSE(several_bits(0x8000000000000000ULL));
  EXPECT_TRUE(several_bits(0x8000000000000001ULL));
  // Stops at 63 because shifting a 64-bit value by 64 is undefined in C++.
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(count_bits(~Bitboard(0) << i), 64 - i);
    EXPECT_EQ(lsb(Bitboard(1) << i), i);
  }
}

TEST(Bitboard, PrintBitboard) {
  std::ostringstream out;
  print_bitboard(out, bb({A1, H8}));
  EXPECT_EQ(out.str(),
            " . . . . . . . X\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " X . . . . . . .\n");
}

TEST(Bitboard, SecondInitialisationChangesNothing) {
  static Bitboard segments[64][64];
  // The copy has to be taken before the second initialisation; taken afterwards, the table would
  // be compared with itself.
  std::memcpy(segments, segment_to, sizeof(segments));
  const Bitboard d4_rook = rook_attacks(D4, bb({D6, B4}));
  init_bitboard_tables();
  EXPECT_EQ(std::memcmp(segments, segment_to, sizeof(segments)), 0);
  EXPECT_EQ(rook_attacks(D4, bb({D6, B4})), d4_rook);
  EXPECT_TRUE(bitboard_tables_ready);
}
