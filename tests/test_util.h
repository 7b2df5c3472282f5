// Helpers shared by the tests: square names, square sets, a board set up
// from FEN, output split into lines and a test for each case of a table.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <set>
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

// A case's description as a test name: its letters and digits, with one '_'
// for each run of anything else but apostrophes ("black's clock at zero"
// gives blacks_clock_at_zero).
std::string test_name_of(const std::string& description);

// Registers one test per case, named suite.<the case's name>, that runs
// `check` on it. For cases that start the program: its runners name their
// files after the test, and the '/' of a parameterized test's name would
// make that a path into a folder that does not exist.
template <typename Case>
class CaseTest : public ::testing::Test {
 public:
  // No check: the case's name was taken by an earlier case.
  CaseTest(const Case& c, void (*check)(const Case&)) : case_(c), check_(check) {}
  void TestBody() override {
    if (!check_) FAIL() << "an earlier case of the table has the same name";
    check_(case_);
  }

 private:
  const Case& case_;
  void (*check_)(const Case&);
};

// A case for which `runs_here` is false is not registered at all: a test that
// cannot run on this platform is left out rather than reported as skipped.
template <typename Case, std::size_t N>
bool register_case_tests(const char* suite, const Case (&cases)[N], void (*check)(const Case&),
                         bool (*runs_here)(const Case&) = nullptr) {
  std::set<std::string> names;
  for (const Case& c : cases) {
    if (runs_here && !runs_here(c)) continue;
    std::string name = test_name_of(c.name);
    const bool unique = names.insert(name).second;
    if (!unique) name += "_named_again";
    const Case* one = &c;
    void (*const run)(const Case&) = unique ? check : nullptr;
    ::testing::RegisterTest(suite, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [one, run]() -> ::testing::Test* { return new CaseTest<Case>(*one, run); });
  }
  return true;
}
