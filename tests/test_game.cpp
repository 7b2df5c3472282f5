// Games longer than the board's state stack, move by move against a record
// of the whole game kept apart from any board.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/game.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/predicates.h"
#include "tests/program_runner.h"
#include "tests/test_util.h"

namespace {

// How a generated game chooses its moves; captures only when nothing else is
// legal, and mate or stalemate only when nothing else is left.
struct Style {
  int back_percent;  // a piece returns to where it came from two plies before (repetitions)
  int pawn_percent;  // a pawn move, when one is legal (resets the clock)
};

// A whole game: its moves, and after each ply the position's FEN, its key,
// its clock and whether it is a draw by the rules as they read on a stack
// without end. A repetition counts from the last clock reset, never before
// the set-up position, and a clock of 100 or more is a draw.
struct GameRecord {
  std::vector<std::string> moves;
  std::vector<std::string> fens;
  std::vector<Key> keys;
  std::vector<int> clocks;
  std::vector<bool> draws;

  bool repeats(size_t ply) const {
    const size_t reach = std::min<size_t>(static_cast<size_t>(std::max(clocks[ply], 0)), ply);
    for (size_t back = 4; back <= reach; back += 2)
      if (keys[ply - back] == keys[ply]) return true;
    return false;
  }

  // The draw by material alone, read from a board that holds no history.
  static bool material_draw(const std::string& fen) {
    static Board fresh;
    const std::string placement_to_ep = fen.substr(0, fen.rfind(' ', fen.rfind(' ') - 1));
    fresh.set_fen(placement_to_ep + " 0 1");
    return fresh.is_draw();
  }

  void note(const Board& board) {
    fens.push_back(board.to_fen());
    keys.push_back(board.state->key);
    clocks.push_back(board.state->rule50);
    const size_t ply = keys.size() - 1;
    draws.push_back(clocks[ply] > 99 || repeats(ply) || material_draw(fens[ply]));
  }
};

// Plays a game of `plies` moves from fen on a board that starts afresh from
// its own FEN whenever its stack fills, noting every position.
GameRecord generate_game(const std::string& fen, int plies, Style style, uint32_t seed) {
  static Board board;
  EXPECT_TRUE(board.set_fen(fen));
  GameRecord game;
  game.note(board);
  std::vector<Move> played;
  uint32_t lcg = seed;
  auto below = [&lcg](int n) {
    lcg = lcg * 1103515245u + 12345u;
    return static_cast<int>((lcg >> 8) % static_cast<uint32_t>(n));
  };
  for (int ply = 0; ply < plies; ++ply) {
    if (board.free_states() < 2) {
      EXPECT_TRUE(board.set_fen(board.to_fen()));
    }
    const MoveList moves(board);
    if (moves.empty()) break;
    std::vector<Move> pawn_moves, piece_moves, captures, game_enders;
    for (const Move m : moves) {
      board.play_move(m);
      const bool ends_game = MoveList(board).empty();
      board.undo_move();
      if (ends_game)
        game_enders.push_back(m);
      else if (is_capture_or_promotion(board, m))
        captures.push_back(m);
      else if (board.piece_on[m.from()] == PAWN)
        pawn_moves.push_back(m);
      else
        piece_moves.push_back(m);
    }
    Move pick = Move();
    if (played.size() >= 2 && below(100) < style.back_percent) {
      const Move before = played[played.size() - 2];
      for (const Move m : piece_moves)
        if (m.from() == before.to() && m.to() == before.from()) pick = m;
    }
    if (pick.is_none() && !pawn_moves.empty() && (piece_moves.empty() || below(100) < style.pawn_percent))
      pick = pawn_moves[below(static_cast<int>(pawn_moves.size()))];
    if (pick.is_none() && !piece_moves.empty()) pick = piece_moves[below(static_cast<int>(piece_moves.size()))];
    if (pick.is_none() && !captures.empty()) pick = captures[below(static_cast<int>(captures.size()))];
    if (pick.is_none()) pick = game_enders[0];
    game.moves.push_back(move_to_uci(pick));
    played.push_back(pick);
    board.play_move(pick);
    game.note(board);
  }
  return game;
}

struct GameCase {
  const char* name;
  const char* fen;
  int plies;
  Style style;
  uint32_t seed;
};

const GameCase game_cases[] = {
    {"knight shuffles with pawn moves", START_FEN, 1000, {70, 3}, 1},
    {"knight shuffles with pawn moves", START_FEN, 2000, {70, 3}, 2},
    {"knight shuffles with pawn moves", START_FEN, 5000, {70, 3}, 3},
    {"wandering pieces, rare pawn moves", START_FEN, 5000, {10, 1}, 4},
    {"repetitions and fifty-move stretches", START_FEN, 2000, {90, 1}, 5},
    {"a high clock in the set-up position", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 90 40", 2000, {60, 2}, 6},
    {"a clock past 100 in the set-up position", "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 b - - 150 80", 1000, {60, 2}, 7},
    {"a negative clock in the set-up position", "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - -30 1", 1000, {80, 1}, 8},
    {"a clock negative for longer than the stack", "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - -2000 1", 3000, {80, 1}, 9},
};

TEST(LongGames, EveryPlySeesTheWholeHistory) {
  // The room the search needs, and rooms so large that history is forgotten
  // every few plies, at every clock value.
  const int rooms[] = {138, 900, 922};
  for (const GameCase& c : game_cases) {
    const GameRecord game = generate_game(c.fen, c.plies, c.style, c.seed);
    ASSERT_EQ(game.moves.size(), static_cast<size_t>(c.plies)) << c.name;
    int draws = 0;
    for (const bool d : game.draws) draws += d;
    EXPECT_GT(draws, 0) << c.name;
    for (const int room : rooms) {
      static Board board;
      ASSERT_TRUE(board.set_fen(c.fen));
      EXPECT_EQ(board.is_draw(), game.draws[0]) << c.name;
      for (size_t ply = 1; ply <= game.moves.size(); ++ply) {
        const std::string context = std::string(c.name) + ", room " + std::to_string(room) + ", ply " +
                                    std::to_string(ply) + ", " + game.moves[ply - 1];
        const Move m = parse_move(board, game.moves[ply - 1]);
        ASSERT_TRUE(is_legal_move(board, m)) << context;
        ASSERT_TRUE(play_game_move(board, m, room)) << context;
        ASSERT_GE(board.free_states(), room) << context;
        ASSERT_EQ(board.state->key, game.keys[ply]) << context;
        ASSERT_EQ(board.to_fen(), game.fens[ply]) << context;
        ASSERT_EQ(board.is_draw(), game.draws[ply]) << context;
      }
    }
  }
}

TEST(LongGames, NoRoomLeavesTheBoardAsItWas) {
  Board& board = test_board(START_FEN);
  EXPECT_FALSE(play_game_move(board, parse_move(board, "e2e4"), STATE_STACK_SIZE));
  EXPECT_EQ(board.state, board.state_stack);
  EXPECT_EQ(board.to_fen(), START_FEN);
}

// The program reaches the end of every game a line can hold, and searches it.
TEST(LongGames, PositionCommandPlaysTheWholeGame) {
  struct Case {
    const char* name;
    GameRecord game;
  };
  std::vector<Case> cases;
  // 886 plies of knights out and back: one past where the moves once stopped.
  GameRecord shuffle;
  {
    static Board board;
    board.set_fen(START_FEN);
    shuffle.note(board);
    const char* const words[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 886; ++i) {
      shuffle.moves.push_back(words[i % 4]);
      board.play_move(parse_move(board, words[i % 4]));
      shuffle.note(board);
      if (board.free_states() < 2) board.set_fen(board.to_fen());
    }
  }
  cases.push_back({"886 plies of knight shuffles", shuffle});
  for (const GameCase& c : game_cases)
    if (std::string(c.fen) == START_FEN) cases.push_back({c.name, generate_game(c.fen, c.plies, c.style, c.seed)});

  for (const Case& c : cases) {
    std::string input = "position startpos moves";
    for (const std::string& m : c.game.moves) input += " " + m;
    input += "\neval\ngo depth 1\n";
    const ProgramRun run = run_program("", input);
    const std::string context = std::string(c.name) + ", " + std::to_string(c.game.moves.size()) + " plies";
    EXPECT_EQ(run.exit_status, 0) << context;
    std::string fen, bestmove;
    for (size_t i = 0; i < run.lines.size(); ++i) {
      if (run.lines[i].compare(0, 7, "eval = ") == 0 && i > 0) fen = run.lines[i - 1];
      if (run.lines[i].compare(0, 9, "bestmove ") == 0) bestmove = run.lines[i].substr(9);
    }
    EXPECT_EQ(fen, c.game.fens.back()) << context;
    Board& board = test_board(c.game.fens.back());
    const Move m = parse_move(board, bestmove);
    EXPECT_TRUE(!m.is_none() && is_legal_move(board, m) && move_to_uci(m) == bestmove) << context << ": " << bestmove;
  }
}

}  // namespace
