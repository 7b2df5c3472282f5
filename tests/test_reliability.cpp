// Regression tests for faults found by fuzzing and stress runs of the
// engine's inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/movetext.h"
#include "tests/program_runner.h"
#include "tests/test_util.h"

// A FEN may name an en-passant square that no pawn could just have passed;
// the pawn moves that reach it by a push or by an ordinary capture must still
// read back from their text as the moves they are.
TEST(Reliability, MoveTextOfMovesOntoAContradictingEnPassantSquare) {
  const char* const fens[] = {
      "4k3/8/8/4P3/8/8/8/4K3 w - e6 0 1",          // a push onto the square
      "4k3/8/3n4/4P3/8/8/8/4K3 w - d6 0 1",        // a capture of a piece standing on it
      "4k3/8/8/8/8/4p3/8/4K3 b - e2 0 1",          // the same for black
      "4k3/8/8/8/4p3/8/3N4/4K3 b - d3 0 1",
      "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",  // a real one stays en passant
  };
  for (const char* fen : fens) {
    Board& board = test_board(fen);
    const MoveList moves(board);
    ASSERT_FALSE(moves.empty()) << fen;
    for (const Move m : moves) EXPECT_EQ(parse_move(board, move_to_uci(m)), m) << fen << " " << move_to_uci(m);
  }
}

TEST(Reliability, PositionCommandPlaysAPushOntoAContradictingEnPassantSquare) {
  const ProgramRun run = run_program("", "position fen 4k3/8/8/4P3/8/8/8/4K3 w - e6 0 1 moves e5e6 e8d8\neval\n");
  EXPECT_EQ(run.exit_status, 0);
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[run.lines.size() - 2], "3k4/8/4P3/8/8/8/8/4K3 w - - 1 2");
}

// The placement's square index may wander far off the board and back; it is
// read exactly however long the text, and a piece off the board refuses it.
TEST(Reliability, PlacementIndexFarOffTheBoard) {
  struct Case {
    size_t slashes;    // in front of the rest, each 16 squares down
    std::string rest;
    const char* written_back;  // null: refused
  };
  const std::string kings = "k7/8/8/8/8/8/8/K7 w - - 0 1";
  const Case cases[] = {
      {140000000, " w - - 0 1", nullptr},
      {140000000, kings, nullptr},
      {16, std::string(32, '8') + kings, "k7/8/8/8/8/8/8/K7 w - - 0 1"},  // 256 squares down and back
      {0, std::string(10, '8') + std::string(5, '/') + kings, "k7/8/8/8/8/8/8/K7 w - - 0 1"},  // past h8 and back
  };
  for (const Case& c : cases) {
    static Board board;
    const bool playable = board.set_fen(std::string(c.slashes, '/') + c.rest);
    EXPECT_EQ(playable, c.written_back != nullptr) << c.slashes << " " << c.rest;
    if (playable && c.written_back) {
      EXPECT_EQ(board.to_fen(), c.written_back) << c.slashes << " " << c.rest;
    }
  }
}
