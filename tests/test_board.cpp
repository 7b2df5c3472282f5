#include <gtest/gtest.h>

#include <sstream>

#include "board/board.h"
#include "tests/test_util.h"

TEST(Fen, InitialPositionRoundTripAndKey) {
  const Board& board = test_board(START_FEN);
  EXPECT_EQ(board.to_fen(), START_FEN);
  Key expected = 0;
  for (Square s = 0; s < 64; ++s)
    if (board.piece_on[s] != NO_PIECE)
      expected ^= zobrist_piece[(board.color_bb[WHITE] & square_bb(s)) ? WHITE : BLACK][board.piece_on[s]][s];
  EXPECT_EQ(board.state->key, expected);
  EXPECT_EQ(board.state->castling, WHITE_OO | WHITE_OOO | BLACK_OO | BLACK_OOO);
  EXPECT_EQ(board.state->ep_square, NO_SQUARE);
  EXPECT_EQ(board.king_square[WHITE], E1);
  EXPECT_EQ(board.king_square[BLACK], E8);
  EXPECT_EQ(board.state, board.state_stack);
  EXPECT_EQ(board.root_state, board.state_stack);
}

TEST(Fen, TolerantReadings) {
  struct Case {
    const char* text;
    const char* written_back;
  };
  const Case cases[] = {
      // Missing clocks keep 0 and 1.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", START_FEN},
      // Castling and en-passant fields missing: "0" is castling text, "1" a failed square.
      {"r2q1rk1/1b1nbppp/4p3/3pP3/p1pP4/PpP2N1P/1P3PP1/R1BQRNK1 b 0 1",
       "r2q1rk1/1b1nbppp/4p3/3pP3/p1pP4/PpP2N1P/1P3PP1/R1BQRNK1 b - - 0 1"},
      // Castling letters other than KQkq are passed over, in any order.
      {"r3k2r/8/8/8/8/8/8/R3K2R w qabKc - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
      // The en-passant square is taken as read, with or without a pawn to capture.
      {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", "4k3/8/8/8/8/8/8/4K3 b - e3 0 1"},
      // Only the 'E' is consumed, so the clocks are read from "3 0 1".
      {"4k3/8/8/8/8/8/8/4K3 b - E3 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 3 0"},
      {"4k3/8/8/8/8/8/8/4K3 b - e9 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      // '0', '9' and letters that are not pieces take one square each.
      {"4k3/8/8/8/8/8/8/0x2K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"4k3/8/8/8/8/8/8/9K6 w - - 0 1", "4k3/8/8/8/8/8/8/1K6 w - - 0 1"},
      // A doubled space: the second space is the side field (black), 'w' the separator.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR  w KQkq - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1"},
      // A lone placement: the side test falls on the last character read.
      {"4k3/8/8/8/8/8/8/4K3 ", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      // Numbers are read as a text stream reads them.
      {"4k3/8/8/8/8/8/8/4K3 w - - 5", "4k3/8/8/8/8/8/8/4K3 w - - 5 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - -   12\t 40  ", "4k3/8/8/8/8/8/8/4K3 w - - 12 40"},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 7", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 3 x", "4k3/8/8/8/8/8/8/4K3 w - - 3 0"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 7x 9", "4k3/8/8/8/8/8/8/4K3 w - - 7 0"},
      {"4k3/8/8/8/8/8/8/4K3 w - - +4 -2", "4k3/8/8/8/8/8/8/4K3 w - - 4 -2"},
  };
  for (const Case& c : cases) EXPECT_EQ(test_board(c.text).to_fen(), c.written_back) << c.text;
}

TEST(Fen, EnPassantSquareEntersThePositionKeyOnly) {
  const Board& with_square = test_board("4k3/8/8/8/8/8/8/4K3 b - e3 0 1");
  const Key key = with_square.state->key, position_key = with_square.position_key();
  EXPECT_EQ(position_key, key ^ zobrist_castling[0] ^ zobrist_ep[E3]);
  const Board& without = test_board("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(without.state->key, key);
  EXPECT_EQ(without.position_key(), key ^ zobrist_castling[0]);
}

TEST(Fen, RefusesTextsTheEngineCannotPlay) {
  const char* refused[] = {
      "",
      "8/8/8/8/8/8/8/8 w - - 0 1",                        // no kings
      "4k3/8/8/8/8/8/8/8 w - - 0 1",                      // no white king
      "4k3/8/8/8/8/8/8/K3K3 w - - 0 1",                   // two white kings
      "rnbqkbnrp/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",   // runs off the top of the board
      "4k3/8/8/8/8/8/8/4K3/R7 w - - 0 1",                 // a surplus rank below rank 1
      "4k3/8/8/8/8/8/8/4K3//////////R w - - 0 1",         // surplus slashes
      "k7/8/8/8/8/8/8/N3K3/8N w - - 0 1",                 // a second piece onto a1
      "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",                  // the side not to move is in check
      "8/8/8/8/8/8/4k3/4K3 b - - 0 1",                    // kings side by side
      "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",                   // pawn on the first rank
      "p3k3/8/8/8/8/8/8/4K3 w - - 0 1",                   // pawn on the last rank
      "QQQQQQQQ/QQ6/8/8/8/8/8/k3K3 w - - 0 1",            // ten queens
      "4k3/8/8/8/8/8/PPPPPPPP/NNN1K3 w - - 0 1",          // a third knight beside eight pawns
      "4k3/8/8/8/8/8/8/4K3 w - - 0 200000000",            // a move number that could overflow
      "4k3/8/8/8/8/8/8/4K3 w - - -200000000 1",           // likewise the clock
  };
  for (const char* text : refused) EXPECT_FALSE(shared_test_board().set_fen(text)) << text;

  const char* accepted[] = {
      "4k3/8/8/8/8/8/8/4R2K b - - 0 1",                   // the side to move may be in check
      "QQQQQQQQ/Q7/8/8/8/8/8/k3K3 b - - 0 1",             // nine queens, every pawn promoted
      "4k3/8/8/8/8/8/8/4K3 w KQkq c6 0 1",                // rights and square kept as read
  };
  for (const char* text : accepted) test_board(text);
}

TEST(Fen, PinsDiscoveredCheckersAndCheckers) {
  struct Case {
    const char* fen;
    Bitboard pinned, discovered, checkers;
  };
  const Case cases[] = {
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", bb({E2}), 0, 0},
      {"4k3/4r3/8/8/4P3/8/4N3/4K3 w - - 0 1", 0, 0, 0},          // two pieces between
      {"4k3/4r3/8/8/4p3/8/4N3/4K3 w - - 0 1", 0, 0, 0},          // one of either colour
      {"4k3/4r3/8/8/8/8/4n3/4K3 w - - 0 1", 0, 0, 0},            // a lone enemy piece
      {"4k3/8/8/8/8/8/4N3/4R2K w - - 0 1", 0, bb({E2}), 0},
      {"4k3/8/8/8/8/8/2B5/Q3K3 w - - 0 1", 0, 0, 0},             // the bishop is off the line
      {"6k1/8/8/3N4/8/8/Q7/4K3 w - - 0 1", 0, bb({D5}), 0},      // diagonal a2-g8
      {"4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1", 0, 0, bb({E8, D3})},
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", 0, 0, bb({D2})},
  };
  for (const Case& c : cases) {
    const Board& board = test_board(c.fen);
    EXPECT_EQ(board.state->pinned, c.pinned) << c.fen;
    EXPECT_EQ(board.state->discovered_checkers, c.discovered) << c.fen;
    EXPECT_EQ(board.state->checkers, c.checkers) << c.fen;
  }
}

TEST(Fen, AttackMaps) {
  const Board& board = test_board("4k3/8/8/8/3q4/8/1P6/R3K3 w - - 0 1");
  const PlyState& st = *board.state;
  EXPECT_EQ(st.attacks[WHITE][PAWN], bb({A3, C3}));
  EXPECT_EQ(st.attacks[WHITE][ROOK], bb({A2, A3, A4, A5, A6, A7, A8, B1, C1, D1, E1}));
  EXPECT_EQ(st.attacks[WHITE][KING], king_attacks[E1]);
  EXPECT_EQ(st.attacks[BLACK][BISHOP], bishop_attacks(D4, st.occupied));  // the queen's diagonals
  EXPECT_EQ(st.attacks[BLACK][ROOK], rook_attacks(D4, st.occupied));
  for (Color c : {WHITE, BLACK}) EXPECT_EQ(st.attacks[c][QUEEN], 0u);
  EXPECT_EQ(st.attacked, st.attacks[BLACK][ALL_PIECES]);
  EXPECT_EQ(st.attacks[BLACK][ALL_PIECES], st.attacks[BLACK][BISHOP] | st.attacks[BLACK][ROOK] | king_attacks[E8]);
  EXPECT_EQ(st.occupied, board.color_bb[WHITE] | board.color_bb[BLACK]);
  EXPECT_TRUE(board.verify_keys());
  EXPECT_TRUE(board.verify_psq_sums());
}

TEST(Fen, PrintBoardMarksTheEnPassantSquare) {
  const Board& board = test_board("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  std::ostringstream out;
  EXPECT_EQ(&print_board(out, board), &out);
  EXPECT_EQ(out.str(),
            " . . . . k . . .\n"
            " . . . . . . . .\n"
            " . . . * . . . .\n"
            " . . . p P . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . K . . .\n"
            "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\n");
}
