// Helpers shared by the evaluation tests: a board set up from FEN and an
// empty workspace on it, so that one term can be run alone.
#pragma once

#include <string>

#include "eval/evaluate.h"
#include "tests/test_util.h"

struct TermCase {
  const char* fen;
  PhaseScore white;
  PhaseScore black;
};

inline EvalWorkspace empty_workspace(const Board& board) { return EvalWorkspace{&board, {}}; }

inline std::string phase_text(PhaseScore s) { return "{" + std::to_string(s.op) + ", " + std::to_string(s.eg) + "}"; }

// Runs one term on an empty workspace and compares both colours' sums.
template <typename Term>
void expect_term(const TermCase& c, Term term) {
  const Board& board = test_board(c.fen);
  EvalWorkspace ws = empty_workspace(board);
  term(ws);
  EXPECT_EQ(phase_text(ws.score[WHITE]), phase_text(c.white)) << "white, " << c.fen;
  EXPECT_EQ(phase_text(ws.score[BLACK]), phase_text(c.black)) << "black, " << c.fen;
}
