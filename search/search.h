// The two recursive searches, the search stack they run on, the node poll
// that enforces the limits, and the mate-score conversion for the table.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/tt.h"
#include "search/types.h"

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
// Added to the static evaluation wherever a node stands pat on it.
constexpr int TEMPO_BONUS = 4;
constexpr int DELTA_MARGIN = 50;
constexpr int QSEARCH_SEE_LEAF_DEPTH = -7;

// Static pruning and razoring apply up to this remaining depth.
constexpr int SHALLOW_PRUNING_DEPTH = 3;
constexpr int static_pruning_margin[SHALLOW_PRUNING_DEPTH + 1] = {0, 100, 325, 1000};
constexpr int razor_margin[SHALLOW_PRUNING_DEPTH + 1] = {0, 200, 250, 300};

// The null move reduces the depth by NULL_MOVE_BASE_REDUCTION plus
// depth / NULL_MOVE_DEPTH_DIVISOR, and by one more when the evaluation beats
// beta by more than NULL_MOVE_EVAL_MARGIN.
constexpr int NULL_MOVE_BASE_REDUCTION = 3;
constexpr int NULL_MOVE_DEPTH_DIVISOR = 4;
constexpr int NULL_MOVE_EVAL_MARGIN = 84;

// Internal iterative deepening, for a node without a table move: deeper than
// IID_PV_DEPTH a PV node searches itself IID_PV_REDUCTION plies shallower
// first; deeper than IID_NON_PV_DEPTH the other nodes search at half depth
// (an all-node only when its evaluation comes within the margin of beta).
constexpr int IID_PV_DEPTH = 3;
constexpr int IID_PV_REDUCTION = 2;
constexpr int IID_NON_PV_DEPTH = 6;
constexpr int IID_ALL_NODE_MARGIN = 85;

// Quiet moves are pruned by their count up to this remaining depth, and by a
// losing exchange when the move would leave at most SEE_PRUNING_DEPTH.
constexpr int MOVE_COUNT_PRUNING_DEPTH = 8;
constexpr int SEE_PRUNING_DEPTH = 1;

// What the running search keeps besides its stack: set by the driver at the
// start of every search (iteration_time_limit before every root search) and
// read by the node poll. The node count of the last search stays after it
// ends, for the bench.
struct SearchState {
  int64_t search_start_time;  // microseconds
  uint64_t node_count;
  uint64_t node_limit;           // 0: none
  int32_t iteration_time_limit;  // milliseconds, 0: none
  // Milliseconds for a depth, and for the rest of a depth once its window
  // has failed; 0 means no time limit.
  int32_t time_allowance;
  int32_t time_allowance_max;
  // Consulted at every poll when set: a true answer ends the search like a
  // reached limit.
  bool (*stop_requested)();
};

extern SearchState search_state;

struct AbortSearch {};
struct ForcedMove {};

// Monotonic clock in microseconds, for every search and bench timing.
int64_t clock_microseconds();

inline int64_t search_elapsed_ms() { return (clock_microseconds() - search_state.search_start_time) / 1000; }

[[noreturn]] void unwind_and_abort(Board& board);

inline int score_to_tt(int s, int ply) { return s > MATE_BOUND ? s + ply : s < -MATE_BOUND ? s - ply : s; }
inline int score_from_tt(int s, int ply) { return s > MATE_BOUND ? s - ply : s < -MATE_BOUND ? s + ply : s; }

// Whether a stored result ends a node of this type, depth and beta at once;
// on a cut the entry is refreshed to the current generation and its score
// (seen from this ply) is written to score.
bool table_cuts_node(TTEntry& e, int depth, int beta, int ply, int node_type, int& score);

int search_quiescence(Board& board, int alpha, int beta, int depth, int node_type, SearchFrame* ss);
int search_node(Board& board, int alpha, int beta, int depth, int node_type, SearchFrame* ss);
