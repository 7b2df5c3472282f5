// The two recursive searches, the search stack they run on, the node poll
// that enforces the limits, and the mate-score conversion for the table.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/tt.h"

struct SearchFrame {
  Move move;
  Move best_move;
  Move killers[2];
  int32_t ply;
  int32_t reduction;
  int32_t static_eval;
  bool no_null_move;
  bool after_null_move;
};

constexpr int SEARCH_FRAME_COUNT = 137;
constexpr int MAX_SEARCH_DEPTH = 127;
constexpr uint64_t NODE_POLL_INTERVAL = 1024;
constexpr int DELTA_MARGIN = 50;
constexpr int QSEARCH_SEE_LEAF_DEPTH = -7;
constexpr int NULL_MOVE_EVAL_MARGIN = 84;
constexpr int IID_ALL_NODE_MARGIN = 85;
constexpr int static_pruning_margin[4] = {0, 100, 325, 1000};
constexpr int razor_margin[4] = {0, 200, 250, 300};

extern int64_t search_start_time;  // microseconds
extern uint64_t node_count;
extern uint64_t node_limit;           // 0: none
extern int32_t iteration_time_limit;  // milliseconds, 0: none

// Consulted at every poll when set: a true answer ends the search like a
// reached limit. Lets the front end stop a search that has no limit.
extern bool (*search_stop_requested)();

struct AbortSearch {};
struct ForcedMove {};

// Monotonic clock in microseconds, for every search and bench timing.
int64_t clock_microseconds();

void poll_search_limits(Board& board);
[[noreturn]] void unwind_and_abort(Board& board);

inline int score_to_tt(int s, int ply) {
  return s > MATE_THRESHOLD - 1 ? s + ply : s < -(MATE_THRESHOLD - 1) ? s - ply : s;
}
inline int score_from_tt(int s, int ply) {
  return s > MATE_THRESHOLD - 1 ? s - ply : s < -(MATE_THRESHOLD - 1) ? s + ply : s;
}

// Whether a stored result ends a node of this type, depth and beta at once;
// on a cut the entry is refreshed to the current generation and its score
// (seen from this ply) is written to score.
bool table_cuts_node(TTEntry& e, int depth, int beta, int ply, int node_type, int& score);

int search_quiescence(Board& board, int alpha, int beta, int depth, int node_type, SearchFrame* ss);
int search_node(Board& board, int alpha, int beta, int depth, int node_type, SearchFrame* ss);
