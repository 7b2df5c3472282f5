#include <gtest/gtest.h>

#include "eval/mobility.h"
#include "tests/test_eval_util.h"

TEST(Mobility, SafeSquaresOfEachPiece) {
  const TermCase cases[] = {
      // Corner knight: both squares safe (4 * -1), then none safe (4 * -3),
      // through own pawns or through black pawn attacks.
      {"k7/8/8/8/8/8/8/N6K w - - 0 1", {-4, -4}, {0, 0}},
      {"k7/8/8/8/8/1P6/2P5/N6K w - - 0 1", {-12, -12}, {0, 0}},
      {"k7/8/8/8/2p5/3p4/8/N6K w - - 0 1", {-12, -12}, {0, 0}},
      // A square holding an own knight counts: a1 reaches b3 and c2 (-4), b3
      // reaches six squares (4 * 3).
      {"k7/8/8/8/8/1N6/8/N6K w - - 0 1", {8, 8}, {0, 0}},
      // Free rook with 14 squares: 2 * 7 and 4 * 7.
      {"k7/8/8/8/3R4/8/8/7K w - - 0 1", {14, 28}, {0, 0}},
      // Queen with 14 line and 13 diagonal squares: 7 + 7 and 14 + 14.
      {"k7/8/8/8/3Q4/8/7K/8 w - - 0 1", {14, 28}, {0, 0}},
      // Rooks on one file see through each other: 14 squares each.
      {"k7/8/8/8/3R4/8/7K/3R4 w - - 0 1", {28, 56}, {0, 0}},
      // A rook stops at its own queen (10 squares: 2 * 5, 4 * 5); the queen
      // sees through the rook (14 line squares) and has 13 diagonal squares.
      {"k7/8/8/8/3Q4/8/7K/3R4 w - - 0 1", {24, 48}, {0, 0}},
      // The queen sees through its bishop on f6; the bishop stops at the
      // queen (8 squares: 5 * 4).
      {"k7/8/5B2/8/3Q4/8/7K/8 w - - 0 1", {34, 48}, {0, 0}},
      // Black: the knight on h8 reaches f7 and g6 (4 * -1); the rook on a8 is
      // shut in by its own pawn and king (2 * -5, 4 * -5).
      {"rk5n/p7/8/8/8/8/8/7K b - - 0 1", {0, 0}, {-14, -24}},
  };
  for (const TermCase& c : cases) expect_term(c, score_mobility);
}

TEST(KingAttacks, AttackWeightTimesAttackCount) {
  const TermCase cases[] = {
      // Knight on e4 hits f2 next to the king on g1: w 3, n 1 + 2.
      {"k7/8/8/8/4n3/8/8/6K1 w - - 0 1", {-9, 0}, {0, 0}},
      // f2 covered by the a2 rook: n drops by one.
      {"7k/8/8/8/4n3/8/R7/6K1 w - - 0 1", {-6, 0}, {0, 0}},
      // King on e1: d2 and f2, w 6, n 2 + 0.
      {"k7/8/8/8/4n3/8/8/4K3 w - - 0 1", {-12, 0}, {0, 0}},
      // King on h1: f2 and g3 are a knight's move away: w 6, n 2 + 3.
      {"k7/8/8/8/4n3/8/8/7K w - - 0 1", {-30, 0}, {0, 0}},
      // King on g2 with the knight hitting f3: w 3, n 1 + 2.
      {"k7/8/8/4n3/8/8/6K1/8 w - - 0 1", {-9, 0}, {0, 0}},
      // f3 attacked by the own e2 pawn, or held by an enemy pawn: not eligible.
      {"k7/8/8/4n3/8/8/4P1K1/8 w - - 0 1", {0, 0}, {0, 0}},
      {"k7/8/8/4n3/8/5p2/6K1/8 w - - 0 1", {0, 0}, {0, 0}},
      // Doubled rooks on the f-file both count on f1 and f2: w 16, n 4 + 2.
      {"k4r2/5r2/8/8/8/8/8/6K1 w - - 0 1", {-96, 0}, {0, 0}},
      // A queen counts in both passes: along the h-file on h1 and h2 (w 4
      // each), diagonally on f2 (w 3); n 3 + 2.
      {"k7/8/8/8/7q/8/8/6K1 w - - 0 1", {-55, 0}, {0, 0}},
      // No attacker: nothing, however far the king is from home.
      {"8/8/8/8/8/8/k7/7K w - - 0 1", {0, 0}, {0, 0}},
      // Black's king on g8: the d5 knight reaches e7 and f6, a knight's move
      // from the king: w 6, n 2 + 2.
      {"6k1/8/8/3N4/8/8/8/K7 b - - 0 1", {0, 0}, {-24, 0}},
  };
  for (const TermCase& c : cases) expect_term(c, score_king_attacks);
}
