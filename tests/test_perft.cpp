/*
 * Counts the leaves of legal-move trees and compares them with known totals, so that a fault in
 * making, undoing or generating moves shows up as a wrong number. One parameterized test runs a
 * table of positions, and a recursive walk checks the board after each move and undo. The other
 * tests fix what perft_leaves prints, how run_perft_test reports success and failure, and how
 * perft_speed rounds and clamps. A perft_leaves call with 0 as its last argument writes a listing,
 * so stdout is captured around such calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "tests/test_util.h"

namespace {

struct PerftCount {
  const char* position;
  const char* fen;
  int depth;
  uint64_t leaves;
  // Becomes the test's name suffix, which GoogleTest requires to be unique and made of letters,
  // digits and underscores. The depth keeps the two stalemate_and_checkmate rows apart: one ends
  // in _depth7, the other in _depth4.
  std::string name() const { return std::string(position) + "_depth" + std::to_string(depth); }
};

// The self-test's positions at depths that stay cheap under emulation, and
// further well-known positions, each aimed at one rule.
const PerftCount perft_counts[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"rook_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"promotions", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -", 4, 422333},
    {"promotions_mirrored", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"promotion_by_capture", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"symmetric_middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    {"ep_exposes_king_on_rank", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"ep_exposes_king_on_diagonal", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
    {"ep_gives_check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"castling_gives_check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"long_castling_gives_check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"castling_rights_lost", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"castling_prevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    {"discovered_check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"promotion_gives_check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"underpromotion_gives_check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"self_stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"stalemate_and_checkmate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"stalemate_and_checkmate", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

class PerftCounts : public ::testing::TestWithParam<PerftCount> {};

TEST_P(PerftCounts, MatchesTheKnownLeafCount) {
  const PerftCount& c = GetParam();
  Board& board = test_board(c.fen);
  const std::string fen_before = board.to_fen();
  // FEN and key are both kept because the key is maintained separately from the placement: an undo
  // could restore the pieces and still leave a wrong key.
  const Key key_before = board.position_key();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(perft_leaves(board, c.depth, 0), c.leaves) << c.fen;
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(board.to_fen(), fen_before);
  EXPECT_EQ(board.position_key(), key_before);
  // The pointer must be back at the bottom of the stack, which shows that every move played during
  // the count was undone.
  EXPECT_EQ(board.state, board.state_stack);
}

INSTANTIATE_TEST_SUITE_P(Perft, PerftCounts, ::testing::ValuesIn(perft_counts),
                         [](const ::testing::TestParamInfo<PerftCount>& case_info) { return case_info.param.name(); });

// Gives the path from the root as move texts, so that a failure deep in the tree can be replayed
// by hand. At the root the path is empty and so is the text.
std::string describe(const std::vector<Move>& line) {
  std::string text;
  for (Move m : line) text += move_to_uci(m) + " ";
  return text;
}

// Plays every move down to `depth` and checks the incremental state, the
// legality of each move and the leaf counter against the move list.
void walk(Board& board, int depth, std::vector<Move>& line) {
  const MoveList moves(board);
  // Stands before the depth test so that the leaf positions are compared too: a walk of depth 3
  // plays three plies and still checks the counter in the positions after the third.
  ASSERT_EQ(count_legal_moves(board), moves.size()) << describe(line);
  if (depth == 0) return;
  // Read before play_move passes the turn, so that compute_checkers(us) asks about the king of the
  // side that has just moved.
  const Color us = board.turn;
  // Compared by address after the undo: the board must return to the same stack entry, not merely
  // to one with equal contents.
  const PlyState* const before = board.state;
  for (const Move m : moves) {
    line.push_back(m);
    board.play_move(m);
    ASSERT_TRUE(board.verify_keys()) << describe(line);
    ASSERT_TRUE(board.verify_psq_sums()) << describe(line);
    ASSERT_EQ(board.compute_checkers(us), 0u) << describe(line);
    walk(board, depth - 1, line);
    board.undo_move();
    line.pop_back();
    ASSERT_EQ(board.state, before) << describe(line);
    ASSERT_TRUE(board.verify_keys()) << describe(line);
    ASSERT_TRUE(board.verify_psq_sums()) << describe(line);
  }
}

TEST(Perft, IncrementalStateHoldsAfterEveryMoveOfAWalk) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
  };
  for (const char* fen : fens) {
    Board& board = test_board(fen);
    std::vector<Move> line;
    walk(board, 3, line);
    // A failed ASSERT inside walk returns only from that call of walk, so the test has to ask for
    // the failure itself to stop before the next position.
    ASSERT_FALSE(HasFatalFailure()) << fen;
  }
}

// The first position is stalemate and the second is checkmate on the back rank. Both must give 0
// at depth 0 as well, where the count comes from the root's own move list.
TEST(Perft, NoLegalMovesGivesZeroAndListsNothing) {
  for (const char* fen : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "R6k/6pp/8/8/8/8/8/6K1 b - - 0 1"}) {
    for (int depth : {0, 1, 3}) {
      Board& board = test_board(fen);
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(perft_leaves(board, depth, 0), 0u) << fen << " depth " << depth;
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
  }
}

TEST(Perft, DepthOneListsMoveTextsAndDepthZeroCountsTheSame) {
  Board& board = test_board(START_FEN);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(perft_leaves(board, 1, 0), 20u);
  const std::vector<std::string> listed = lines_of(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(listed.size(), 20u);
  EXPECT_EQ(listed.front(), "b1a3");
  EXPECT_EQ(listed.back(), "h2h4");

  ::testing::internal::CaptureStdout();
  // Depths of 0 and below count the root's legal moves, just as depth 1 does: 16 pawn moves and 4
  // knight moves. The output is discarded because only the counts matter here.
  EXPECT_EQ(perft_leaves(board, 0, 0), 20u);
  EXPECT_EQ(perft_leaves(board, -3, 0), 20u);
  ::testing::internal::GetCapturedStdout();

  // Below the root nothing is printed.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(perft_leaves(board, 2, 1), 400u);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Each line's number is the leaves below that root move, here after two more plies. The indices
// fix the order: knight moves take 0 to 3, e2e4 stands at 16 and h2h4 comes last at 19. A change
// in generation order therefore breaks this test even when the total stays right.
TEST(Perft, RootListingGivesMoveTabCountInGenerationOrder) {
  Board& board = test_board(START_FEN);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(perft_leaves(board, 3, 0), 8902u);
  const std::vector<std::string> listed = lines_of(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(listed.size(), 20u);
  EXPECT_EQ(listed[0], "b1a3\t400");
  EXPECT_EQ(listed[2], "g1f3\t440");
  EXPECT_EQ(listed[16], "e2e4\t600");
  EXPECT_EQ(listed[19], "h2h4\t420");
}

// A row holds a FEN, a depth and the expected leaves, and a null FEN ends the table. The output is
// one FEN line and 3 king moves, then one FEN line and 20 moves, then the speed: 26 lines, with
// the second FEN at index 4. Depth 1 lists bare moves, while depth 2 adds a tab and a count.
TEST(PerftSelfTest, PassingRunListsEveryCaseAndEndsWithTheSpeed) {
  const PerftTestCase cases[] = {
      {"8/8/8/8/8/8/8/K6k w - -", 1, 3},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2, 400},
      {nullptr, 0, 0},
  };
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_perft_test(cases));
  const std::vector<std::string> out = lines_of(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(out.size(), 1u + 3u + 1u + 20u + 1u);
  EXPECT_EQ(out[0], "8/8/8/8/8/8/8/K6k w - -");
  EXPECT_EQ(out[1], "a1b1");
  EXPECT_EQ(out[4], cases[1].fen);
  EXPECT_EQ(out[5], "b1a3\t20");
  EXPECT_EQ(out.back().rfind("speed: ", 0), 0u);
  // The 9 is the length of " leaf/sec" with its leading space.
  EXPECT_EQ(out.back().substr(out.back().size() - 9), " leaf/sec");
}

// The second row expects 401 where the true count is 400. The third row is correct, so only the
// missing output shows that it was not run: 25 lines, ending with the failing case's last move.
TEST(PerftSelfTest, FirstWrongCountStopsTheRun) {
  const PerftTestCase cases[] = {
      {"8/8/8/8/8/8/8/K6k w - -", 1, 3},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2, 401},
      {"8/8/8/8/8/8/8/K6k b - -", 1, 3},
      {nullptr, 0, 0},
  };
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(run_perft_test(cases));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Incorrect perft\n");
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_EQ(lines.size(), 1u + 3u + 1u + 20u);  // the failing case's listing stays
  EXPECT_EQ(lines[4], cases[1].fen);
  EXPECT_EQ(lines.back(), "h2h4\t20");
  EXPECT_EQ(out.find("speed"), std::string::npos);
}

TEST(PerftSelfTest, BuiltInTableHoldsFourCasesAndAnEndRow) {
  for (int i = 0; i < 4; ++i) {
    // Has to be fatal, since the next line builds a board from this FEN.
    ASSERT_NE(perft_test_cases[i].fen, nullptr);
    Board& board = test_board(perft_test_cases[i].fen);
    EXPECT_GT(count_legal_moves(board), 0);
  }
  EXPECT_EQ(perft_test_cases[4].fen, nullptr);
}

// Arguments are leaves and elapsed microseconds, and the result is truncated to whole leaves per
// second. For 16777217 leaves in one second, single precision first rounds the leaves to 16777216.
// The quotient then becomes about 16.77721596, which scaled by a million and truncated gives
// 16777215.
TEST(PerftSpeed, SinglePrecisionQuotientScaledInDouble) {
  EXPECT_EQ(perft_speed(1000000, 1000000), 1000000);
  EXPECT_EQ(perft_speed(1, 3), 333333);
  // Single precision drops the odd leaf: double arithmetic would give 16777217.
  EXPECT_EQ(perft_speed(16777217, 1000000), 16777215);
  EXPECT_EQ(perft_speed(119060324, 1234567), 96438926);
}

// Rates too large for the result are clamped to INT32_MAX: 3000000000 leaves in 1000 microseconds
// would be 3000000000000 per second. The last call's 4000000000 microseconds exceed a 32-bit
// signed integer, so only a positive result is required there, not the exact rate.
TEST(PerftSpeed, EdgesGiveASaneFigure) {
  EXPECT_EQ(perft_speed(0, 0), 0);
  EXPECT_EQ(perft_speed(5, 0), 5000000);   // no time measured counts as one microsecond
  EXPECT_EQ(perft_speed(5, -7), 5000000);  // a clock that went backwards too
  EXPECT_EQ(perft_speed(UINT64_MAX, 1), INT32_MAX);
  EXPECT_EQ(perft_speed(3000000000ULL, 1000), INT32_MAX);
  // Beyond 35 minutes the elapsed time saturates instead of wrapping negative.
  EXPECT_GT(perft_speed(1000000000000ULL, 4000000000LL), 0);
}

}  // namespace
