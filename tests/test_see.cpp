#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "board/movetext.h"
#include "board/see.h"
#include "tests/test_util.h"

namespace {

int see_of(const SeeTestCase& c) {
  Board& board = test_board(c.fen);
  return see(board, parse_move(board, c.move));
}

TEST(See, SelfTestCases) {
  for (const SeeTestCase* c = see_test_cases; c->fen; ++c)
    EXPECT_EQ(see_of(*c), c->expected) << c->fen << " " << c->move;
}

TEST(See, FurtherExchanges) {
  const SeeTestCase cases[] = {
      {START_FEN, "e2e4", 0},                                   // quiet, unattacked
      {"4k3/8/4p3/8/8/4N3/8/4K3 w - - 0 1", "e3d5", -325},      // into a pawn's guard
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0},      // castling
      {"k6K/3P4/2n5/8/8/8/8/8 w - -", "d7d8n", -760},           // the new piece counts as a queen
      {"k6K/3P4/8/8/8/8/8/8 w - -", "d7d8n", 240},
      // The rook d1 reaches d6 only through d4: the attack set from before the move misses it.
      {"k7/8/8/8/3R4/8/7K/3r4 w - - 0 1", "d4d6", 0},
      // Only the king guards d5, and the rook behind would take it back.
      {"8/8/4k3/3p4/8/4N3/8/3R2K1 w - - 0 1", "e3d5", 85},
      // Without the rook the king takes back.
      {"8/8/4k3/3p4/8/4N3/8/6K1 w - - 0 1", "e3d5", -240},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 85},       // en passant, unattacked
      {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},      // en passant, retaken
      // A capturing promotion onto an unguarded square.
      {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q", 1464},
  };
  for (const SeeTestCase& c : cases) EXPECT_EQ(see_of(c), c.expected) << c.fen << " " << c.move;
}

TEST(See, SelfTestPassesAndListsEveryCase) {
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(run_see_test());
  const std::vector<std::string> listed = lines_of(::testing::internal::GetCapturedStdout());
  size_t count = 0;
  for (const SeeTestCase* c = see_test_cases; c->fen; ++c, ++count) {
    ASSERT_LT(count, listed.size());
    EXPECT_EQ(listed[count], std::string(c->fen) + '\t' + c->move);
  }
  EXPECT_EQ(listed.size(), count);
  EXPECT_EQ(count + 1, std::size(see_test_cases)) << "the end row closes the table";
}

struct RankCase {
  const char* fen;
  const char* move;
  int rank;
};

TEST(MvvLva, Examples) {
  const RankCase cases[] = {
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 9},     // queen takes pawn
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 12},   // pawn takes pawn
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 12},   // en passant
      {"4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1d2", 21},     // king takes knight
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 28},     // quiet queen promotion
      {"4k3/8/8/8/8/2r5/8/1N2K3 w - - 0 1", "b1c3", 27},   // knight takes rook
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 36},   // pawn takes queen
      {"3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", 60},   // pawn takes queen and promotes
      {"3qk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", 44},   // the same, to a knight
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 5},  // castling is never ranked this way
  };
  for (const RankCase& c : cases) {
    Board& board = test_board(c.fen);
    EXPECT_EQ(mvv_lva(board, parse_move(board, c.move)), c.rank) << c.fen << " " << c.move;
  }
}

TEST(MvvLva, HigherVictimFirstThenCheaperCapturer) {
  // Every kind of capturer against the black rook d5, and a pawn against the pawn b5.
  Board& board = test_board("4k3/8/4K3/1p1r4/2P2N2/8/8/3R3Q w - - 0 1");
  const char* rook_captures[] = {"e6d5", "c4d5", "f4d5", "d1d5", "h1d5"};  // king, pawn, knight, rook, queen
  for (int i = 1; i < 5; ++i)
    EXPECT_GT(mvv_lva(board, parse_move(board, rook_captures[i - 1])),
              mvv_lva(board, parse_move(board, rook_captures[i])))
        << rook_captures[i - 1] << " " << rook_captures[i];
  EXPECT_GT(mvv_lva(board, parse_move(board, "h1d5")), mvv_lva(board, parse_move(board, "c4b5")));
}

}  // namespace
