/*
 * Checks the conversions between moves and text: square names, coordinate text in both directions,
 * and short algebraic notation. Coordinate text is written from the move alone, but it does not
 * carry the move's kind, so parsing has to recover that from the board. The short algebraic cases
 * get their move through parse_move, so a parsing failure shows up there as well. Positions come
 * from FEN strings and no move is played on them.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/movegen.h"
#include "board/movetext.h"
#include "tests/test_util.h"

namespace {

TEST(SquareText, FileLetterThenRankDigit) {
  // Squares count from a1 along each rank: 28 is 3 * 8 + 4, so file e on rank 4.
  EXPECT_EQ(square_to_string(0), "a1");
  EXPECT_EQ(square_to_string(7), "h1");
  EXPECT_EQ(square_to_string(28), "e4");
  EXPECT_EQ(square_to_string(56), "a8");
  EXPECT_EQ(square_to_string(63), "h8");
}

TEST(UciText, KindsOfMove) {
  // A default-constructed move has its own text, not a pair of square names.
  EXPECT_EQ(move_to_uci(Move()), "0000");
  EXPECT_EQ(move_to_uci(Move(E2, E4)), "e2e4");
  EXPECT_EQ(move_to_uci(Move(E7, E8, PROMOTION, KNIGHT)), "e7e8n");
  EXPECT_EQ(move_to_uci(Move(E7, E8, PROMOTION, BISHOP)), "e7e8b");
  EXPECT_EQ(move_to_uci(Move(B2, A1, PROMOTION, ROOK)), "b2a1r");
  EXPECT_EQ(move_to_uci(Move(E7, D8, PROMOTION, QUEEN)), "e7d8q");
  EXPECT_EQ(move_to_uci(Move(E1, G1, CASTLING)), "e1g1");
  EXPECT_EQ(move_to_uci(Move(E8, C8, CASTLING)), "e8c8");
  EXPECT_EQ(move_to_uci(Move(E5, D6, EN_PASSANT)), "e5d6");
}

TEST(ParseMove, KindFollowsThePieceAndTheSquares) {
  Board& castle = test_board("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(parse_move(castle, "e1g1"), Move(E1, G1, CASTLING));
  EXPECT_EQ(parse_move(castle, "e1c1"), Move(E1, C1, CASTLING));
  EXPECT_EQ(parse_move(castle, "e8g8"), Move(E8, G8, CASTLING));  // the side to move is not looked at
  EXPECT_EQ(parse_move(castle, "e1f1"), Move(E1, F1));
  EXPECT_EQ(parse_move(castle, "a1c1"), Move(A1, C1));

  // Same squares as castling, but a rook stands on e1, so the kind stays NORMAL. The target holds
  // white's own king, which shows that parsing does not test legality.
  Board& rook = test_board("k7/8/8/8/8/8/8/4R1K1 w - - 0 1");
  EXPECT_EQ(parse_move(rook, "e1g1").flag(), NORMAL);

  Board& ep = test_board("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  EXPECT_EQ(parse_move(ep, "e5d6"), Move(E5, D6, EN_PASSANT));
  EXPECT_EQ(parse_move(ep, "e5e6"), Move(E5, E6));

  Board& promo = test_board("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(parse_move(promo, "e7e8q"), Move(E7, E8, PROMOTION, QUEEN));
  EXPECT_EQ(parse_move(promo, "e7e8n"), Move(E7, E8, PROMOTION, KNIGHT));
  EXPECT_EQ(parse_move(promo, "e7d8r"), Move(E7, D8, PROMOTION, ROOK));
  EXPECT_EQ(parse_move(promo, "e7e8bxyz"), Move(E7, E8, PROMOTION, BISHOP));  // text after the fifth is ignored
}

TEST(ParseMove, MalformedTextNamesNoMove) {
  Board& board = test_board(START_FEN);
  // Several entries start with the playable e2e4, so only the fifth character can reject them: it
  // must be a lowercase promotion letter.
  const char* texts[] = {"", "e", "e2", "e2e", "i2e4", "e9e4", "e0e4", "e2z4", "e2e9", "E2E4", "2e4e",
                         "e2e4k", "e2e4p", "e7e8Q", "e7e8N", "e2-e4", "e2e4 ", "e2e4\n"};
  for (const char* text : texts) EXPECT_TRUE(parse_move(board, text).is_none()) << '"' << text << '"';
  // Texts with bytes outside ASCII and embedded NULs.
  EXPECT_TRUE(parse_move(board, std::string("\xff\xfe\xfd\xfc")).is_none());
  // The explicit lengths keep the NULs inside the strings; without them the first would shrink to
  // a valid "e2e4".
  EXPECT_TRUE(parse_move(board, std::string("e2e4\0", 5)).is_none());
  EXPECT_TRUE(parse_move(board, std::string("e2\0\0", 4)).is_none());
}

TEST(ParseMove, GivesBackEveryGeneratedMove) {
  const char* fens[] = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
  };
  for (const char* fen : fens) {
    Board& board = test_board(fen);
    // The round trip must restore the flag too, for example castling and en passant, whose text
    // looks like a plain move.
    for (const Move m : MoveList(board)) EXPECT_EQ(parse_move(board, move_to_uci(m)), m) << fen << " " << move_to_uci(m);
  }
}

struct SanCase {
  const char* fen;
  const char* move;
  const char* san;
};

TEST(ShortAlgebraic, Examples) {
  // The expected texts write castling without hyphens and promotion without an equals sign. Rooks
  // on a1 and a5 share a file, so the rank tells them apart. With the black king on f8, castling
  // short puts the rook on f1 and gives check, while castling long puts it on d1 and does not.
  const SanCase cases[] = {
      {START_FEN, "e2e4", "e4"},
      {START_FEN, "g1f3", "Nf3"},
      {"4k3/8/8/8/8/8/3N4/4K1N1 w - - 0 1", "g1f3", "Ngf3"},
      {"4k3/8/8/8/8/8/3N4/4K1N1 w - - 0 1", "d2f3", "Ndf3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1", "g1f3", "Nf3"},  // the pinned knight is no candidate
      // Three knights reach d4; the character is chosen against the lowest other one (b3).
      {"4k3/8/8/1N6/8/1N3N2/8/4K3 w - - 0 1", "f3d4", "Nfd4"},
      {"4k3/8/8/1N6/8/1N3N2/8/4K3 w - - 0 1", "b5d4", "N5d4"},
      {"4k3/8/8/1N6/8/1N3N2/8/4K3 w - - 0 1", "b3d4", "Nbd4"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      {"4r3/3P4/8/8/8/k7/8/4K3 w - - 0 1", "d7e8q", "dxe8Q"},
      {"4r3/3P4/8/8/8/k7/8/4K3 w - - 0 1", "d7d8n", "d8N"},
      {"4r3/3P4/8/8/8/3k4/8/4K3 w - - 0 1", "d7d8q", "d8Q+"},
      {"5k2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "OO+"},
      {"5k2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "OOO"},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "OOO"},
      {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Rxa8+"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", "Kd2"},
      {"7k/8/8/8/8/8/4P3/4K1Q1 w - - 0 1", "g1a7", "Qa7"},
  };
  for (const SanCase& c : cases) {
    Board& board = test_board(c.fen);
    // The text is made from the position before the move, where the rival pieces and any captured
    // piece still stand.
    EXPECT_EQ(move_to_san(board, parse_move(board, c.move)), c.san) << c.fen << " " << c.move;
  }
}

}  // namespace
