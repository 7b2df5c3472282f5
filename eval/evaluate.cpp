#include "eval/evaluate.h"

#include <cstdlib>

#include "eval/mobility.h"
#include "eval/patterns.h"
#include "eval/pawns.h"

PawnScoreCache pawn_score_cache;

int pawnless_eg_integer(int stronger_eg, int weaker_eg) { return stronger_eg - std::abs(stronger_eg - weaker_eg) / 2; }

int pawnless_eg_float(int stronger_eg, int weaker_eg) {
  return static_cast<int>(stronger_eg - std::abs(stronger_eg - weaker_eg) * 0.5);
}

void add_material_terms(EvalWorkspace& ws) {
  const Board& board = *ws.board;
  for (Color c = WHITE; c <= BLACK; ++c) {
    ws.score[c] += board.state->psq[c];
    if (several_bits(board.piece_bb[c][BISHOP])) ws.score[c] += BISHOP_PAIR_BONUS;
  }

  // Without pawns a material lead is harder to convert: meet the other side
  // halfway in the endgame.
  const Color stronger = ws.score[BLACK].eg > ws.score[WHITE].eg ? BLACK : WHITE;
  if (!board.piece_bb[stronger][PAWN]) {
    int& eg = ws.score[stronger].eg;
#if defined(VANTRAL_WIN32_FLOAT_PAWNLESS)
    eg = pawnless_eg_float(eg, ws.score[stronger ^ 1].eg);
#else
    eg = pawnless_eg_integer(eg, ws.score[stronger ^ 1].eg);
#endif
  }
}

void add_pawn_terms(EvalWorkspace& ws) {
  const PlyState& st = *ws.board->state;
  PawnScoreEntry& entry = pawn_score_cache.entry_for(st.pawn_king_key);

  // Only the difference between the colours reaches the result, so a hit
  // credits the whole net value to white.
  Bitboard passed;
  if (entry.key == st.pawn_king_key) {
    ws.score[WHITE].op += entry.op;
    ws.score[WHITE].eg += entry.eg;
    passed = entry.passed;
  } else {
    const PhaseScore white_before = ws.score[WHITE];
    const PhaseScore black_before = ws.score[BLACK];
    passed = score_pawn_structure(ws);
    entry.key = st.pawn_king_key;
    entry.op = (ws.score[WHITE].op - white_before.op) - (ws.score[BLACK].op - black_before.op);
    entry.eg = (ws.score[WHITE].eg - white_before.eg) - (ws.score[BLACK].eg - black_before.eg);
    entry.passed = passed;
  }

  while (passed) score_passed_pawn(ws, pop_lsb(passed));
}

int material_phase(const EvalWorkspace& ws) {
  const PlyState& st = *ws.board->state;
  return ((st.piece_psq[WHITE] + st.piece_psq[BLACK]) * PHASE_SCALE) / PHASE_TOTAL;
}

// Not clamped: with more pieces than the start position has, the phase passes
// the scale and the endgame difference enters with a negative weight.
int blend_phase_scores(const EvalWorkspace& ws, int phase) {
  const Color us = ws.board->turn;
  const Color them = us ^ 1;
  const int dop = ws.score[us].op - ws.score[them].op;
  const int deg = ws.score[us].eg - ws.score[them].eg;
  return (phase * dop + (PHASE_SCALE - phase) * deg) / PHASE_SCALE;
}

int evaluate_position(const Board& board) {
  EvalWorkspace ws{&board, {}};
  add_material_terms(ws);
  score_mobility(ws);
  add_pawn_terms(ws);
  score_king_attacks(ws);
  score_piece_patterns(ws);
  return blend_phase_scores(ws, material_phase(ws));
}
