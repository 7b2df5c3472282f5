#include <gtest/gtest.h>

#include "eval/patterns.h"
#include "tests/test_eval_util.h"

TEST(PiecePatterns, HemmedInRook) {
  const TermCase cases[] = {
      // The a-rooks behind the kings, a-pawns ahead, castling rights kept.
      {START_FEN, {-20, 0}, {-20, 0}},
      {"k7/8/8/8/8/8/7P/6KR w - - 0 1", {-40, 0}, {0, 0}},
      {"k7/8/8/8/8/8/7P/6KR w K - 0 1", {-20, 0}, {0, 0}},
      {"k7/8/8/8/8/8/7P/6KR w Q - 0 1", {-20, 0}, {0, 0}},
      {"k7/8/8/8/8/8/7P/6KR w k - 0 1", {-40, 0}, {0, 0}},  // black's right does not help
      {"k7/8/8/8/8/8/7P/5K1R w - - 0 1", {-40, 0}, {0, 0}},
      {"k7/8/8/8/8/8/7P/4K2R w - - 0 1", {-40, 0}, {0, 0}},
      {"k7/8/8/8/8/8/8/6KR w - - 0 1", {-20, 0}, {0, 0}},
      {"k7/8/8/7P/8/8/8/6KR w - - 0 1", {-20, 0}, {0, 0}},  // h5 is beyond the own half
      {"k7/8/8/8/7P/8/8/6KR w - - 0 1", {-40, 0}, {0, 0}},
      // a1 is not hemmed with the king beyond e1; h1 is: one penalty.
      {"3k4/8/8/8/8/8/8/R4K1R w - - 0 1", {-20, 0}, {0, 0}},
      // Both rooks hemmed by the king on e1: only the first (a1, no pawn) pays.
      {"3k4/8/8/8/8/8/7P/R3K2R w - - 0 1", {-20, 0}, {0, 0}},
      // A rook on e1 is never hemmed.
      {"k7/8/8/8/8/8/8/3KR3 w - - 0 1", {0, 0}, {0, 0}},
      // Rooks off the back rank are not looked at.
      {"k7/8/8/8/8/8/6KR/8 w - - 0 1", {0, 0}, {0, 0}},
      // Black, with a right left: 40 / 2.
      {"r3k3/p7/8/8/8/8/8/4K3 b q - 0 1", {0, 0}, {-20, 0}},
      {"4k2r/7p/8/8/8/8/8/4K3 b - - 0 1", {0, 0}, {-40, 0}},
  };
  for (const TermCase& c : cases) expect_term(c, score_piece_patterns);
}

TEST(PiecePatterns, TrappedKnightsAndBishops) {
  const TermCase cases[] = {
      // a8 knight: b6 taken by the a7 pawn, c7 covered by the king.
      {"N2k4/p7/8/8/8/8/8/K7 w - - 0 1", {-85, -100}, {0, 0}},
      // c7 covered by the queen instead: the endgame test fails.
      {"N6k/p7/8/2q5/8/8/8/K7 w - - 0 1", {-85, 0}, {0, 0}},
      // c7 uncovered: free.
      {"N6k/p7/8/8/8/8/8/K7 w - - 0 1", {0, 0}, {0, 0}},
      // The own d6 pawn defends c7: the enemy's cover there does not count.
      {"N2k4/p7/3P4/8/8/8/8/K7 w - - 0 1", {0, 0}, {0, 0}},
      // Black knight on h1: g3 taken by the h2 pawn, f2 covered by the king.
      {"7k/8/8/8/8/8/4K2P/7n b - - 0 1", {0, 0}, {-85, -100}},
      // a7 bishop behind b6, which c7 defends.
      {"7k/B1p5/1p6/8/8/8/8/K7 w - - 0 1", {-85, 0}, {0, 0}},
      // The king on c8 covers b8 as well.
      {"2k5/B1p5/1p6/8/8/8/8/K7 w - - 0 1", {-85, -100}, {0, 0}},
      // On a8 the king also attacks the bishop, which then hangs (14/18).
      {"k7/B1p5/1p6/8/8/8/8/K7 w - - 0 1", {-99, -118}, {0, 0}},
      // b6 undefended: no trap (b6 itself hangs for black).
      {"7k/B7/1p6/8/8/8/8/K7 w - - 0 1", {0, 0}, {-6, -11}},
      // Black bishop on h2 behind g3, defended by f2.
      {"k7/8/8/8/8/6P1/5P1b/K7 b - - 0 1", {0, 0}, {-85, 0}},
  };
  for (const TermCase& c : cases) expect_term(c, score_piece_patterns);
}

TEST(PiecePatterns, HangingPieces) {
  const TermCase cases[] = {
      // A pawn's defence does not help against a pawn's attack: the queen
      // hangs (35/39), and so does the undefended e5 pawn (6/11).
      {"k7/8/8/4p3/3Q4/2P5/8/K7 w - - 0 1", {-35, -39}, {-6, -11}},
      // Attacked by a knight, defended by a pawn: safe.
      {"k7/8/8/5n2/3Q4/2P5/8/K7 w - - 0 1", {0, 0}, {0, 0}},
      // Defended by the king only: hangs.
      {"k7/8/8/5n2/3Q4/2K5/8/8 w - - 0 1", {-35, -39}, {0, 0}},
      // Pawns are defended by any piece.
      {"k7/8/8/4p3/3P4/8/8/K2R4 w - - 0 1", {0, 0}, {-6, -11}},
      // Every hanging piece counts: rook 21/25 and knight 14/18; the e1
      // knight attacks c2 back.
      {"7k/8/8/8/8/8/2n5/R3N2K b - - 0 1", {-35, -43}, {-14, -18}},
      // A king in check by a knight with no pawn beside it: 629/633.
      {"k7/8/8/8/8/1n6/8/K7 w - - 0 1", {-629, -633}, {0, 0}},
      // Checked by a pawn, the king hangs although the c2 pawn defends it.
      {"k7/8/8/8/4p3/3K4/2P5/8 w - - 0 1", {-629, -633}, {-6, -11}},
  };
  for (const TermCase& c : cases) expect_term(c, score_piece_patterns);
}
