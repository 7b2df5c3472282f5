#include <gtest/gtest.h>

#include <vector>

#include "board/movegen.h"
#include "board/movetext.h"
#include "board/predicates.h"
#include "tests/test_util.h"

namespace {

struct MoveCase {
  const char* fen;
  const char* move;
  int expected;
};

TEST(MoveGivesCheck, KindsOfCheck) {
  const MoveCase cases[] = {
      // Uncovering the rook e1: the knight checks by discovery wherever it goes, also when it checks itself.
      {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4c3", DISCOVERED_CHECK},
      {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4f6", DISCOVERED_CHECK},
      // A pawn moving along the line keeps it closed; a capture off it opens it.
      {"4k3/8/8/3p4/4P3/8/8/K3R3 w - - 0 1", "e4e5", NO_CHECK},
      {"4k3/8/8/3p4/4P3/8/8/K3R3 w - - 0 1", "e4d5", DISCOVERED_CHECK},
      // The promoted piece checks through the square its pawn left.
      {"8/3P4/3k4/8/8/8/8/4K3 w - - 0 1", "d7d8q", DIRECT_CHECK},
      {"8/3P4/3k4/8/8/8/8/4K3 w - - 0 1", "d7d8r", DIRECT_CHECK},
      {"8/3P4/3k4/8/8/8/8/4K3 w - - 0 1", "d7d8n", NO_CHECK},
      {"8/3P4/3k4/8/8/8/8/4K3 w - - 0 1", "d7d8b", NO_CHECK},
      {"8/3P4/8/8/8/8/8/k3K3 w - - 0 1", "d7d8q", NO_CHECK},
      // En passant opening the fifth rank, and the capturing pawn checking itself.
      {"8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1", "e5d6", DISCOVERED_CHECK},
      {"8/2k5/8/3pP2R/8/8/8/4K3 w - d6 0 1", "e5d6", DIRECT_CHECK},
      {"8/8/8/3pP2R/k7/8/8/4K3 w - d6 0 1", "e5d6", NO_CHECK},
      // Castling: the rook on its new square checks along the file.
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", DIRECT_CHECK},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", DIRECT_CHECK},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", NO_CHECK},
      // Direct checks by pawn, knight and slider; quiet moves.
      {"8/8/3k4/8/4P3/8/8/4K3 w - - 0 1", "e4e5", DIRECT_CHECK},
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", NO_CHECK},
      {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", "f3d6", DIRECT_CHECK},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", DIRECT_CHECK},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", NO_CHECK},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", NO_CHECK},
  };
  for (const MoveCase& c : cases) {
    Board& board = test_board(c.fen);
    EXPECT_EQ(move_gives_check(board, parse_move(board, c.move)), c.expected) << c.fen << " " << c.move;
  }
}

// Every legal move of a small tree: a move gives check exactly when the side
// to move is in check once it is made, and a position answers the same after
// the moves below it have been made and taken back.
void expect_checks_as_played(Board& board, int depth) {
  const MoveList moves(board);
  std::vector<int> answers;
  for (const Move m : moves) {
    answers.push_back(move_gives_check(board, m));
    const std::string before = board.to_fen() + " " + move_to_uci(m);
    board.play_move(m);
    EXPECT_EQ(answers.back() != NO_CHECK, board.in_check()) << before;
    if (depth > 1) expect_checks_as_played(board, depth - 1);
    board.undo_move();
  }
  for (size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(move_gives_check(board, moves[i]), answers[i]) << board.to_fen() << " " << move_to_uci(moves[i]);
}

TEST(MoveGivesCheck, AgreesWithThePositionAfterTheMove) {
  const struct {
    const char* fen;
    int depth;
  } cases[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
      {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 2},
      // Castling with checks by the rook and discoveries by the king's departure.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2},
      {"2k2q2/8/8/8/8/8/6B1/R3K2R w KQ - 0 1", 2},
      // En passant next to the king, promotions with and without capture.
      {"8/8/8/K1pP3q/8/8/8/7k w - c6 0 1", 3},
      {"1r1q4/2P3k1/8/8/8/8/6p1/4K2R w - - 0 1", 2},
  };
  for (const auto& c : cases) {
    Board& board = test_board(c.fen);
    expect_checks_as_played(board, c.depth);
  }
}

TEST(IsCaptureOrPromotion, TacticalMovesOnly) {
  const MoveCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a5", false},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5e6", false},
      {"8/P7/8/8/8/8/8/k3K3 w - - 0 1", "a7a8q", true},
      {"8/P7/8/8/8/8/8/k3K3 w - - 0 1", "a7a8n", true},
  };
  for (const MoveCase& c : cases) {
    Board& board = test_board(c.fen);
    EXPECT_EQ(is_capture_or_promotion(board, parse_move(board, c.move)), c.expected != 0) << c.fen << " " << c.move;
  }
}

TEST(IsPassedPawnPush, OpponentsHalfAndNoPawnAheadOrBeside) {
  const MoveCase cases[] = {
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e4", false},   // still in its own half
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "e4e5", true},
      {"4k3/5p2/8/8/4P3/8/8/4K3 w - - 0 1", "e4e5", false},  // f7 can take it on its way
      {"4k3/8/3p4/8/4P3/8/8/4K3 w - - 0 1", "e4e5", false},
      {"4k3/2p5/8/8/4P3/8/8/4K3 w - - 0 1", "e4e5", true},   // c7 is two files away
      {"4k3/8/8/5p2/4P3/8/8/4K3 w - - 0 1", "e4e5", true},   // f5 is level, not ahead
      {"8/k3P3/8/8/4P3/8/8/4K3 w - - 0 1", "e4e5", false},   // an own pawn ahead blocks too
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4c5", false},    // not a pawn
      {"4k3/8/8/3p4/8/8/8/4K3 b - - 0 1", "d5d4", true},
      {"4k3/8/8/3p4/8/4P3/8/4K3 b - - 0 1", "d5d4", false},
      {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", "d5d4", true},   // e4 is level with d4
      {"4k3/8/8/3p4/8/8/3P4/4K3 b - - 0 1", "d5d4", false},
      {"2r5/3P4/8/8/8/8/8/k3K3 w - - 0 1", "d7d8q", true},   // the last rank always qualifies
      {"2r5/3P4/8/8/8/8/8/k3K3 w - - 0 1", "d7c8n", true},
  };
  for (const MoveCase& c : cases) {
    Board& board = test_board(c.fen);
    EXPECT_EQ(is_passed_pawn_push(board, parse_move(board, c.move)), c.expected != 0) << c.fen << " " << c.move;
  }
}

struct ThreatCase {
  const char* move;
  const char* threat;
  bool counters;
};

TEST(CountersThreat, BishopAttackingARook) {
  Board& board = test_board("7k/8/8/8/1b6/8/N1P5/4RK2 w - - 0 1");
  const ThreatCase cases[] = {
      {"c2c3", "0000", false},  // no threat
      {"e1e2", "b4e1", true},   // the rook steps away
      {"e1e4", "b4e1", true},   // even onto an attacked square
      {"c2c3", "b4e1", true},   // blocks the diagonal
      {"a2b4", "b4e1", false},  // taking the cheaper attacker does not count
      {"f1f2", "b4e1", false},  // a defender is no answer to a cheaper attacker
  };
  for (const ThreatCase& c : cases) {
    const Move threat = c.threat == std::string("0000") ? Move() : Move(parse_move(board, c.threat));
    EXPECT_EQ(counters_threat(board, parse_move(board, c.move), threat), c.counters) << c.move << " " << c.threat;
  }
}

TEST(CountersThreat, RookAttackingAKnight) {
  Board& board = test_board("R2rk3/8/1B6/8/3N4/8/3RP3/4K3 w - - 0 1");
  const ThreatCase cases[] = {
      {"a8d8", "d8d4", true},   // the rook on d8 would guard d4
      {"b6d8", "d8d4", false},  // the bishop on d8 would not
      {"e2e3", "d8d4", true},   // a pawn defends
      {"e2e4", "d8d4", false},
      {"d2d3", "d8d4", true},
      {"d2d1", "d8d4", false},  // moving straight away, the rook's own square still blocks
      {"d2c2", "d8d4", false},
      {"d4f5", "d8d4", true},
  };
  for (const ThreatCase& c : cases)
    EXPECT_EQ(counters_threat(board, parse_move(board, c.move), parse_move(board, c.threat)), c.counters)
        << c.move << " " << c.threat;
}

TEST(CountersThreat, PromotedPieceDefends) {
  // The black rook e8 threatens the rook e4; the new piece on a8 guards it along the diagonal only.
  Board& board = test_board("4r2k/P7/8/8/4R3/8/8/6K1 w - - 0 1");
  const Move threat = parse_move(board, "e8e4");
  EXPECT_TRUE(counters_threat(board, parse_move(board, "a7a8q"), threat));
  EXPECT_TRUE(counters_threat(board, parse_move(board, "a7a8b"), threat));
  EXPECT_FALSE(counters_threat(board, parse_move(board, "a7a8n"), threat));
  EXPECT_FALSE(counters_threat(board, parse_move(board, "a7a8r"), threat));
}

}  // namespace
