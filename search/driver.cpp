#include "search/driver.h"

#include <algorithm>
#include <cstdlib>

#include "board/movegen.h"
#include "board/movetext.h"
#include "board/see.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// The answer of a search that ends without a best move: a GUI forfeits a game
// on "bestmove 0000", so any legal move beats none. The move the interrupted
// depth held comes first, checked because it may be a table move of another
// position; else the move the root's ordering hands out first.
Move legal_fallback_move(Board& board, Move held, const SearchFrame& root) {
  if (!held.is_none() && is_legal_move(board, held)) return held;
  const TTEntry* e = transposition_table.lookup(board.position_key());
  const Move table_move = e && e->depth >= 0 ? e->move : Move();
  MoveSelector ordering(board, SELECT_ALL_MOVES, root.killers, table_move, PV_NODE, &move_history);
  int exchange_value;
  return ordering.next(exchange_value);
}

void write_search_line(std::ostream& out, int score, int depth) {
  out << "info score cp " << score << " depth " << depth << " nodes " << search_state.node_count << " time "
      << search_elapsed_ms();
}

}  // namespace

// A stored move is played only when it is legal here: a key collision can
// leave the move of another position.
void write_principal_variation(std::ostream& out, Board& board) {
  out << " pv";
  for (int i = 0; i < MAX_PV_MOVES; ++i) {
    const TTEntry* e = transposition_table.lookup(board.position_key());
    if (!e || e->bound() != SCORE_EXACT || e->move.is_none() || board.is_draw()) break;
    if (board.free_states() < 1 || !is_legal_move(board, e->move)) break;
    out << ' ' << move_to_uci(e->move);
    board.play_move(e->move);
  }
  out << std::endl;
  while (board.state != board.root_state) board.undo_move();
}

int halved_time_allowance(int ms) { return ms > 0 ? std::max(1, ms >> 1) : ms; }

void set_time_allowances(const SearchLimits& limits) {
  int32_t& time_allowance = search_state.time_allowance;
  int32_t& time_allowance_max = search_state.time_allowance_max;
  if (limits.time_exhausted) {
    time_allowance = time_allowance_max = 1;
  } else if (limits.move_time > 0) {
    time_allowance = time_allowance_max = limits.move_time;
  } else if (limits.time_left > 0 || limits.increment > 0) {
    const int moves_to_go = limits.moves_to_go > 0 ? limits.moves_to_go : DEFAULT_MOVES_TO_GO;
    // 64-bit intermediate: a huge clock plus a huge increment must not wrap.
    const int64_t reserve = int64_t(limits.time_left) - TIME_RESERVE_MS;
    const int64_t share = int64_t(limits.time_left / moves_to_go) + limits.increment;
    const int64_t share_max = int64_t(limits.time_left / (moves_to_go / 2 + 1)) + limits.increment;
    time_allowance = static_cast<int>(std::max<int64_t>(1, std::min(reserve, share)));
    time_allowance_max = static_cast<int>(std::max<int64_t>(1, std::min(reserve, share_max)));
  } else {
    time_allowance = time_allowance_max = 0;
  }
}

Move search_best_move(Board& board, const SearchLimits& limits, std::ostream& out) {
  SearchState& st = search_state;
  st.search_start_time = clock_microseconds();

  SearchFrame frames[SEARCH_FRAME_COUNT];
  for (int i = 0; i < SEARCH_FRAME_COUNT; ++i) {
    SearchFrame& f = frames[i];
    f.move = f.best_move = f.killers[0] = f.killers[1] = Move();
    f.ply = i;
    f.reduction = 0;
    f.static_eval = 0;
    f.no_null_move = f.after_null_move = false;
  }

  st.node_count = 0;
  st.node_limit = limits.nodes;
  st.stop_requested = limits.stop_requested;
  set_time_allowances(limits);
  move_history.clear();
  transposition_table.advance_generation();
  board.root_state = board.state;

  const int deepest = limits.depth != 0 ? std::min<int>(limits.depth, MAX_SEARCH_DEPTH) : MAX_SEARCH_DEPTH;
  Move best = Move();
  int alpha = -SCORE_INFINITE;
  int beta = SCORE_INFINITE;

  for (int depth = 1; depth <= deepest; ++depth) {
    st.iteration_time_limit = st.time_allowance;
    // A winning capture needs less thought; halving never drops the limit.
    if (!best.is_none() && see(board, best) > 0) st.iteration_time_limit = halved_time_allowance(st.time_allowance);

    int delta = ASPIRATION_DELTA;
    int score;
    for (;;) {
      try {
        score = search_node(board, alpha, beta, depth, PV_NODE, frames);
      } catch (const AbortSearch&) {
        return best.is_none() ? legal_fallback_move(board, frames[0].best_move, frames[0]) : best;
      } catch (const ForcedMove&) {
        return legal_fallback_move(board, frames[0].best_move, frames[0]);
      }
      write_search_line(out, score, depth);
      if (alpha < score && score < beta) break;
      if (score <= alpha) {
        alpha -= delta;
        out << " upperbound" << std::endl;
      } else {
        beta += delta;
        out << " lowerbound" << std::endl;
      }
      st.iteration_time_limit = st.time_allowance_max;
      delta *= 2;
    }

    if (depth > FULL_WINDOW_DEPTHS && std::abs(score) < MATE_THRESHOLD) {
      alpha = score - delta;
      beta = score + delta;
    }
    best = frames[0].best_move;
    write_principal_variation(out, board);
  }
  // A completed depth can still end without a move when exchange pruning
  // passed over every root move.
  return best.is_none() ? legal_fallback_move(board, best, frames[0]) : best;
}
