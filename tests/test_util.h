// Helpers shared by the tests: square names, square sets, a board set up
// from FEN and output split into lines.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "board/board.h"

// clang-format off
enum : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

inline Bitboard bb(std::initializer_list<int> squares) {
  Bitboard result = 0;
  for (int s : squares) result |= square_bb(s);
  return result;
}

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Boards are large; tests share one static board rather than put one on the
// stack. Every call hands out that same board.
Board& shared_test_board();
// The shared board set up from `fen`, which it must accept.
Board& test_board(const std::string& fen);

std::vector<std::string> lines_of(const std::string& text);
