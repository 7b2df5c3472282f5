// The static evaluation, in centipawns for the side to move.
#pragma once

#include "board/board.h"

struct EvalWorkspace {
  const Board* board;
  PhaseScore score[2];
};

// Fills the distance tables (eval/pawns.cpp); called once at start-up after
// the piece-square tables.
void init_evaluation_tables();
int evaluate_position(const Board& board);

constexpr PhaseScore BISHOP_PAIR_BONUS = {40, 50};
// Twice the opening value of two knights, two bishops, two rooks and a queen.
constexpr int PHASE_TOTAL = 2 * (2 * piece_value[KNIGHT].op + 2 * piece_value[BISHOP].op +
                                 2 * piece_value[ROOK].op + piece_value[QUEEN].op);
static_assert(PHASE_TOTAL == 6796, "the phase scale of the starting material");
constexpr int PHASE_SCALE = 1024;

// One cached pawn-structure result: the net white-minus-black value of the
// term and the passed pawns it found.
struct PawnScoreEntry {
  Key key;
  int32_t op;
  int32_t eg;
  Bitboard passed;
};

constexpr int PAWN_CACHE_ENTRIES = 65536;

// Direct-mapped on the low 16 bits of the pawn-and-king key; always replaces.
struct PawnScoreCache {
  PawnScoreEntry entries[PAWN_CACHE_ENTRIES];

  PawnScoreCache() : entries() {}
  PawnScoreEntry& entry_for(Key key) { return entries[key & (PAWN_CACHE_ENTRIES - 1)]; }
  // Starts loading a position's entry ahead of its evaluation.
  void prefetch(Key key) const { __builtin_prefetch(&entries[key & (PAWN_CACHE_ENTRIES - 1)]); }
};

// Lives for the whole run and is never cleared after start-up.
extern PawnScoreCache pawn_score_cache;

// The steps of evaluate_position, in the order it runs them.
// Material and placement sums, bishop pair, then the softened lead of a
// stronger side without pawns.
void add_material_terms(EvalWorkspace& ws);
// Pawn structure (through the cache) and every passed pawn's path term.
void add_pawn_terms(EvalWorkspace& ws);
int material_phase(const EvalWorkspace& ws);
int blend_phase_scores(const EvalWorkspace& ws, int phase);

// The new endgame sum of a stronger side that has no pawns: the mean of the
// two sums, rounded up (integer rule) or toward zero (the win32 floating-point
// rule). evaluate_position uses the one its build selects.
int pawnless_eg_integer(int stronger_eg, int weaker_eg);
int pawnless_eg_float(int stronger_eg, int weaker_eg);
