/*
 * Fills the engine's tables once per test run, through a googletest environment registered during
 * static initialisation, and gives the tests one shared board and small text helpers.
 */
#include "tests/test_util.h"

#include <cctype>
#include <sstream>

#include "eval/evaluate.h"

namespace {

// The engine's start-up initialisers, run once before any test.
class EngineTables : public ::testing::Environment {
 public:
  void SetUp() override {
    init_bitboard_tables();
    init_piece_square_tables();
    init_evaluation_tables();
  }
};

::testing::Environment* const engine_tables = ::testing::AddGlobalTestEnvironment(new EngineTables);

}  // namespace

Board& shared_test_board() {
  static Board board;
  return board;
}

Board& test_board(const std::string& fen) {
  Board& board = shared_test_board();
  EXPECT_TRUE(board.set_fen(fen)) << fen;
  return board;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string test_name_of(const std::string& description) {
  std::string name;
  bool gap = false;
  for (const char ch : description) {
    // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      // Written only before the next letter or digit, so a gap at either end leaves no '_'.
      if (gap && !name.empty()) name += '_';
      name += ch;
      gap = false;
    } else if (ch != '\'') {
      gap = true;
    }
  }
  return name;
}
