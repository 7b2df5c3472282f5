#include "tests/test_util.h"

#include <gtest/gtest.h>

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

Board& test_board(const std::string& fen) {
  static Board board;
  EXPECT_TRUE(board.set_fen(fen)) << fen;
  return board;
}
