#include <gtest/gtest.h>

#include "eval/pawns.h"
#include "tests/test_eval_util.h"

TEST(DistanceTables, KingDistance) {
  EXPECT_EQ(board_distance(A1, A1), 0);
  EXPECT_EQ(board_distance(E4, E4), 0);
  EXPECT_EQ(board_distance(A1, H8), 7);
  EXPECT_EQ(board_distance(H8, A1), 7);
  EXPECT_EQ(board_distance(A1, B3), 2);
  EXPECT_EQ(board_distance(D4, H5), 4);
  EXPECT_EQ(board_distance(H1, A2), 7);
}

TEST(DistanceTables, KingHomeDistanceCountsFromB1AndE1) {
  const int first_rank[8] = {1, 0, 1, 1, 0, 1, 2, 3};
  for (int file = 0; file < 8; ++file) {
    EXPECT_EQ(king_home_distance[WHITE][make_square(file, 0)], first_rank[file]) << file;
    EXPECT_EQ(king_home_distance[BLACK][make_square(file, 7)], first_rank[file]) << file;
  }
  EXPECT_EQ(king_home_distance[WHITE][A4], 3);
  EXPECT_EQ(king_home_distance[BLACK][A5], 3);
  EXPECT_EQ(king_home_distance[WHITE][H8], 7);
  EXPECT_EQ(king_home_distance[BLACK][G1], 7);
  EXPECT_EQ(king_home_distance[BLACK][G6], 2);
}

TEST(KingShelter, ShelterAndStormPenalties) {
  struct Case {
    const char* fen;
    Color side;
    int penalty;
  };
  const Case cases[] = {
      // Full shelter on f2-h2, no enemy pawns: storm 10 on each of three files.
      {"k7/8/8/8/8/8/5PPP/6K1 w - - 0 1", WHITE, 30},
      {"k7/8/8/8/8/8/5P1P/6K1 w - - 0 1", WHITE, 85},  // no g-pawn: 55 more
      {"k7/8/8/8/8/5P2/6PP/6K1 w - - 0 1", WHITE, 37},  // f3 on a neighbouring file: 15 >> 1
      // The rearmost own pawn shelters: g2 counts, not g4.
      {"k7/8/8/8/6P1/8/5PPP/6K1 w - - 0 1", WHITE, 30},
      // Black pawn on g3: 55 for the missing g-pawn plus a storm of 40.
      {"k7/8/8/8/8/6p1/5P1P/6K1 w - - 0 1", WHITE, 115},
      // The storming pawn is the one nearest our back rank: g3, not g6.
      {"k7/8/6p1/8/8/6p1/5P1P/6K1 w - - 0 1", WHITE, 115},
      // Blocked by g2: the storm is halved to 20.
      {"k7/8/8/8/8/6p1/5PPP/6K1 w - - 0 1", WHITE, 40},
      // Edge files look at two files only.
      {"7k/8/8/8/8/8/PP6/K7 w - - 0 1", WHITE, 20},
      {"7k/8/8/8/8/8/PP6/K7 w - - 0 1", BLACK, 102},
      // Black's directions: the rearmost pawn is the highest, a white pawn
      // on g6 storms at 40 and g7 blocks it.
      {"6k1/5ppp/8/6p1/8/8/8/K7 b - - 0 1", BLACK, 30},
      {"6k1/5ppp/6P1/8/8/8/8/K7 b - - 0 1", BLACK, 40},
      {"6k1/5ppp/6P1/8/8/6P1/8/K7 b - - 0 1", BLACK, 40},
      {"6k1/5p1p/6P1/8/8/8/8/K7 b - - 0 1", BLACK, 115},
      // No pawns at all: 27 + 55 + 27 and 3 * 10.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, 139},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", BLACK, 139},
  };
  for (const Case& c : cases) EXPECT_EQ(king_shelter_penalty(test_board(c.fen), c.side), c.penalty) << c.fen;
}

namespace {

// The structure terms alone: the shelter part is put back.
void structure_terms(EvalWorkspace& ws) {
  score_pawn_structure(ws);
  ws.score[WHITE].op += king_shelter_penalty(*ws.board, WHITE);
  ws.score[BLACK].op += king_shelter_penalty(*ws.board, BLACK);
}

}  // namespace

TEST(PawnStructure, StructureTerms) {
  const TermCase cases[] = {
      // d3 and e5 each attack the other's stop square: both backward and open.
      {"k7/8/8/4p3/8/3P4/8/K7 w - - 0 1", {-16, -10}, {-16, -10}},
      // Isolated on a closed file: -10/-20 each.
      {"k7/8/3p4/8/3P4/8/8/K7 w - - 0 1", {-10, -20}, {-10, -20}},
      // Unconnected and backward (e6 attacks d5): never a candidate.
      {"k7/8/4p3/8/3P4/8/8/K7 w - - 0 1", {-16, -10}, {-16, -10}},
      // d4 connected through e3 with one sentry (e6): candidate, rank 3 squared.
      // e3 is neither backward (d4 beside its stop) nor isolated; e6 is
      // backward on a closed file.
      {"k7/8/4p3/8/3P4/4P3/8/K7 w - - 0 1", {5, 9}, {-8, -10}},
      // The enemy king one nearer than our own king takes one rank off.
      {"8/2k5/4p3/8/3P4/4P3/8/7K w - - 0 1", {5, 4}, {-8, -10}},
      // Three nearer: nothing left of the candidate bonus.
      {"7K/8/4p3/8/2kP4/4P3/8/8 w - - 0 1", {5, 0}, {-8, -10}},
      // Two sentries (c6, e6): only the +5.
      {"k7/8/2p1p3/8/3P4/4P3/8/K7 w - - 0 1", {5, 0}, {-24, -20}},
  };
  for (const TermCase& c : cases) expect_term(c, structure_terms);
}

TEST(PawnStructure, PassedPawnTerms) {
  const TermCase cases[] = {
      // Isolated passer on d4: -20/-20, then op 16, eg 20 + 2*2*3 - 2*4 - (2*5)/2.
      {"k7/8/8/8/3P4/8/8/K7 w - - 0 1", {-4, -1}, {0, 0}},
      // c4 passed with its stop defended by d4 (8N); d4 a candidate (sentry e6).
      {"k7/8/4p3/8/2PP4/8/8/K7 w - - 0 1", {26, 44}, {-16, -10}},
      // d5 defended by c4 (5N); c4's neighbour stands ahead of it: no
      // support term for c4.
      {"k7/8/8/3P4/2P5/8/8/K7 w - - 0 1", {69, 62}, {0, 0}},
      // d5 with a neighbour behind and no enemy pawn beside or behind it (2N).
      {"k7/8/8/3P4/8/8/2P5/K7 w - - 0 1", {48, 38}, {0, 0}},
      // d5 with an enemy pawn beside and behind it (e4) gets no support term;
      // c2 on the second rank scores eg +4 only; e4 is an isolated black passer.
      {"k7/8/8/3P4/4p3/8/2P5/K7 w - - 0 1", {48, 32}, {28, 20}},
      // Connected passers on the second rank: +5 and eg +4 each.
      {"k7/8/8/8/8/8/PP6/K7 w - - 0 1", {10, 8}, {0, 0}},
      // On the seventh the stop is the last rank: no square beyond it is read.
      // Isolated -20/-20; op 160; eg 104 + 2*20*7 - 20*7.
      {"8/4P3/8/8/8/8/8/K6k w - - 0 1", {140, 224}, {0, 0}},
      // Black's seventh is rank 2.
      {"k6K/8/8/8/8/8/4p3/8 b - - 0 1", {0, 0}, {140, 224}},
  };
  for (const TermCase& c : cases) expect_term(c, structure_terms);
}

TEST(PawnStructure, ReturnsThePassedPawnsOfBothColours) {
  struct Case {
    const char* fen;
    Bitboard passed;
  };
  const Case cases[] = {
      {"k7/8/8/3P4/4p3/8/2P5/K7 w - - 0 1", bb({C2, D5, E4})},
      {"k7/8/4p3/8/2PP4/8/8/K7 w - - 0 1", bb({C4})},
      {"k7/8/4p3/8/3P4/4P3/8/K7 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {START_FEN, 0},
  };
  for (const Case& c : cases) {
    EvalWorkspace ws = empty_workspace(test_board(c.fen));
    EXPECT_EQ(score_pawn_structure(ws), c.passed) << c.fen;
  }
}

TEST(PassedPawn, PathToPromotion) {
  struct Case {
    const char* fen;
    Square pawn;
    int white_eg;
    int black_eg;
  };
  const Case cases[] = {
      // Lone king races the a-pawn: 6 against 7 wins, with black to move 6 against 6 does not.
      {"7k/8/8/8/8/8/P7/K7 w - - 0 1", A2, 549, 0},
      {"7k/8/8/8/8/8/P7/K7 b - - 0 1", A2, 0, 0},
      {"2k5/8/8/8/8/8/P7/K7 w - - 0 1", A2, 0, 0},
      {"k7/8/8/8/8/8/p7/7K w - - 0 1", A2, 0, 549},
      {"7k/8/8/P7/8/8/8/1K6 w - - 0 1", A5, 549, 0},
      // The race comes first, also with the stop square occupied.
      {"7k/8/K7/P7/8/8/8/8 w - - 0 1", A5, 549, 0},
      {"1k6/8/K7/P7/8/8/8/8 w - - 0 1", A5, 0, 0},
      // A black knight stops the race: free path, not all defended: 6k.
      {"7k/8/8/P7/8/8/8/1K5n w - - 0 1", A5, 36, 0},
      // Enemy rook behind, own rook in front: the enemy rule (3k).
      {"4R3/8/7k/4P3/8/8/K7/4r3 w - - 0 1", E5, 18, 0},
      // Own rook behind and no attacker: 7k (the king is one step too slow).
      {"8/8/7k/4P3/8/8/K7/4R3 w - - 0 1", E5, 42, 0},
      {"8/8/7k/4P3/8/8/K7/4R3 b - - 0 1", E5, 42, 0},
      // e7 attacked by the a3 bishop and defended by the h7 rook: 5k; without the rook 3k.
      {"k7/7R/8/4P3/8/b7/8/6K1 w - - 0 1", E5, 30, 0},
      {"k7/8/8/4P3/8/b7/8/6K1 w - - 0 1", E5, 18, 0},
      // Blocked by a piece on the stop square: nothing.
      {"8/8/4n2k/4P3/8/8/K7/8 w - - 0 1", E5, 0, 0},
      // Relative third rank: k is 0.
      {"7k/8/8/8/8/4P3/8/K6n w - - 0 1", E3, 0, 0},
  };
  for (const Case& c : cases) {
    EvalWorkspace ws = empty_workspace(test_board(c.fen));
    score_passed_pawn(ws, c.pawn);
    EXPECT_EQ(ws.score[WHITE].eg, c.white_eg) << c.fen;
    EXPECT_EQ(ws.score[BLACK].eg, c.black_eg) << c.fen;
    EXPECT_EQ(ws.score[WHITE].op, 0) << c.fen;
    EXPECT_EQ(ws.score[BLACK].op, 0) << c.fen;
  }
}
