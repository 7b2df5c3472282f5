/*
 * Pins selected piece-square entries to literal opening and endgame numbers, then checks the
 * lookup by colour and the rebuilding of the tables. The tables are stored from White's side, and
 * psq_entry turns the square round for Black.
 */
#include <gtest/gtest.h>

#include "board/psqt.h"
#include "tests/test_util.h"

TEST(PieceSquare, TableEntries) {
  struct Case {
    Piece piece;
    Square square;
    PhaseScore expected;
  };
  const Case cases[] = {
      {PAWN, E4, {110, 100}},   {PAWN, D3, {100, 100}},     {PAWN, A2, {70, 100}},
      {KNIGHT, D4, {340, 335}}, {KNIGHT, A1, {285, 295}},   {KNIGHT, E6, {345, 330}},
      {BISHOP, A1, {307, 307}}, {BISHOP, C1, {309, 316}},   {BISHOP, D4, {333, 331}},
      {ROOK, D7, {560, 557}},   {ROOK, A1, {540, 549}},     {QUEEN, D1, {995, 992}},
      {QUEEN, E4, {1000, 1008}}, {KING, G1, {50, -48}},     {KING, E1, {10, -24}},
      {KING, E4, {-30, 24}},    {KING, A8, {-40, -72}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(piece_square[c.piece][c.square].op, c.expected.op) << c.piece << "@" << c.square;
    EXPECT_EQ(piece_square[c.piece][c.square].eg, c.expected.eg) << c.piece << "@" << c.square;
  }
}

// Mirroring flips the rank and keeps the file, so Black's d5 reads d4. The last check shows that
// White's g8 is left unflipped.
TEST(PieceSquare, BlackReadsTheMirroredSquare) {
  EXPECT_TRUE(psq_entry(BLACK, KNIGHT, D5) == piece_square[KNIGHT][D4]);
  EXPECT_TRUE(psq_entry(BLACK, KING, G8) == piece_square[KING][G1]);
  EXPECT_TRUE(psq_entry(WHITE, KING, G8) == piece_square[KING][G8]);
}

TEST(PieceSquare, NoPieceIsWorthNothingAndRebuildingIsStable) {
  EXPECT_TRUE(piece_value[NO_PIECE] == PhaseScore{});
  const PhaseScore before = piece_square[BISHOP][C4];
  // A second call must overwrite the entries: adding to them would change the bishop's value on
  // c4.
  init_piece_square_tables();
  EXPECT_TRUE(piece_square[BISHOP][C4] == before);
}
