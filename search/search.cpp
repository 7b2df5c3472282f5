#include "search/search.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>

#include "board/movegen.h"
#include "board/predicates.h"
#include "board/see.h"
#include "eval/evaluate.h"
#include "search/ordering.h"

SearchState search_state;

namespace {

// Quiescence futility counts what a move takes at its endgame value. An
// en-passant capture lands on an empty square, so its pawn is added apart; a
// promotion gives up its pawn, at exchange value, for the new piece.
constexpr int EN_PASSANT_GAIN = piece_value[PAWN].eg;
constexpr int PROMOTING_PAWN_VALUE = see_value[PAWN];
static_assert(EN_PASSANT_GAIN == 100 && PROMOTING_PAWN_VALUE == 85, "futility gains of en passant and promotion");

// Bad quiet moves that a node searches before it prunes the rest by count.
constexpr int move_count_limit(int depth) { return depth * depth + 2; }
// Bad quiet moves that a node reduces by BAD_MOVE_REDUCTION before it reduces
// the later ones by LATE_BAD_QUIET_REDUCTION.
constexpr int late_reduction_start(int depth) { return 8 / depth + 2; }
constexpr int BAD_MOVE_REDUCTION = 1;
constexpr int LATE_BAD_QUIET_REDUCTION = 2;

// The limits are looked at once every NODE_POLL_INTERVAL nodes only.
[[gnu::noinline]] void check_search_limits(Board& board) {
  const SearchState& st = search_state;
  if (st.node_limit != 0 && st.node_count >= st.node_limit) unwind_and_abort(board);
  if (st.iteration_time_limit != 0 && search_elapsed_ms() > st.iteration_time_limit) unwind_and_abort(board);
  if (st.stop_requested && st.stop_requested()) unwind_and_abort(board);
}

inline void poll_search_limits(Board& board) {
  ++search_state.node_count;
  if ((search_state.node_count & (NODE_POLL_INTERVAL - 1)) == 0) check_search_limits(board);
}

// The frame of the node's parent. The root has none and never asks: it is a
// PV node, which makes no null move, and no null move leads to it.
inline const SearchFrame& parent_frame(const SearchFrame* ss) {
  assert(ss->ply > 0);
  return ss[-1];
}

// Pieces of the side to move that stand en prise: attacked and undefended,
// or a piece attacked by an enemy pawn.
Bitboard hanging_pieces(const Board& board) {
  const Color us = board.turn;
  const Color them = us ^ 1;
  const PlyState& st = *board.state;
  const Bitboard own = board.color_bb[us];
  return (own & st.attacks[them][ALL_PIECES] & ~st.attacks[us][ALL_PIECES]) |
         (own & ~board.piece_bb[us][PAWN] & st.attacks[them][PAWN]);
}

// Makes m and starts loading what the child reads first: its table cluster,
// asked for before the move so that the load overlaps with making it, and
// the pawn-structure cache entry that its evaluation will look up.
inline void play_prefetching(Board& board, Move m) {
  transposition_table.prefetch(board.key_after(m));
  board.play_move(m);
  pawn_score_cache.prefetch(board.state->pawn_king_key);
}

// The static evaluation of a node that the table does not know.
int fresh_static_eval(const Board& board, const SearchFrame* ss, bool in_check) {
  if (in_check) return -SCORE_INFINITE;
  if (ss->after_null_move) return -parent_frame(ss).static_eval;
  return evaluate_position(board);
}

int search_moves(Board& board, int caller_alpha, int alpha, int beta, int depth, int node_type, SearchFrame* ss,
                 bool in_check, Key key, Move threat);

}  // namespace

int64_t clock_microseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void unwind_and_abort(Board& board) {
  while (board.state > board.root_state) board.undo_move();
  throw AbortSearch();
}

bool table_cuts_node(TTEntry& e, int depth, int beta, int ply, int node_type, int& score) {
  const int s = score_from_tt(e.score, ply);
  const int bound = e.bound();
  bool cut;
  if (node_type == PV_NODE) {
    cut = e.depth >= depth && bound == SCORE_EXACT;
  } else {
    const bool usable = e.depth >= depth || s >= std::max(beta, MATE_THRESHOLD) || s < std::min(beta, -MATE_THRESHOLD);
    cut = usable && ((bound == SCORE_AT_LEAST && s >= beta) || (bound == SCORE_AT_MOST && s < beta));
  }
  if (!cut) return false;
  e.generation = transposition_table.generation;
  score = s;
  return true;
}

int search_quiescence(Board& board, int alpha, int beta, int depth, int node_type, SearchFrame* ss) {
  poll_search_limits(board);
  const bool in_check = board.state->checkers != 0;
  ss->best_move = Move();
  if (board.is_draw()) return 0;

  const Key key = board.position_key();
  if (TTEntry* e = transposition_table.lookup(key)) {
    int stored;
    if (table_cuts_node(*e, depth, beta, ss->ply, node_type, stored)) return stored;
    ss->static_eval = e->static_eval;
    ss->best_move = e->move;
  } else {
    ss->static_eval = fresh_static_eval(board, ss, in_check);
  }

  const int caller_alpha = alpha;
  int best;
  if (!in_check) {
    const int stand = ss->static_eval + TEMPO_BONUS;
    best = stand;
    alpha = std::max(alpha, stand);
    if (alpha >= beta) return alpha;
  } else {
    best = -SCORE_INFINITE;
  }

  // The last frame of the stack, or a board without room for another move:
  // the node is a leaf.
  if (ss->ply >= SEARCH_FRAME_COUNT - 1 || board.free_states() < 1)
    return in_check ? evaluate_position(board) + TEMPO_BONUS : best;

  MoveSelector selector(board, depth >= 0 ? SELECT_TACTICAL_AND_CHECKS : SELECT_TACTICAL, nullptr, ss->best_move,
                        node_type, &move_history, TABLE_MOVE_FIRST);
  const int futility = ss->static_eval + DELTA_MARGIN;
  const bool see_leaf = depth < QSEARCH_SEE_LEAF_DEPTH && !in_check;

  while (alpha < beta) {
    int exchange_value = SEE_UNKNOWN;
    const Move m = selector.next_lazy(exchange_value);
    if (m.is_none()) break;
    ss->move = m;
    // Many moves here are dropped before their exchange value matters, and
    // whether a move checks matters only for the moves that would be dropped.
    auto exchange = [&]() {
      if (exchange_value == SEE_UNKNOWN) exchange_value = see(board, m);
      return exchange_value;
    };
    int check = -1;
    auto gives_check = [&]() {
      if (check < 0) check = move_gives_check(board, m);
      return check;
    };

    if (!in_check && node_type != PV_NODE) {
      int gain = futility + piece_value[board.piece_on[m.to()]].eg;
      if (m.flag() == EN_PASSANT) gain += EN_PASSANT_GAIN;
      if (m.flag() == PROMOTION) gain += piece_value[m.promotion()].eg - PROMOTING_PAWN_VALUE;
      if (gain <= alpha && gives_check() == NO_CHECK) {
        best = std::max(best, gain);
        continue;
      }
      if (futility <= alpha && depth < 0 && exchange() <= 0 && gives_check() == NO_CHECK) {
        best = std::max(best, futility);
        continue;
      }
    }
    if (!in_check && exchange() < 0 && gives_check() != DISCOVERED_CHECK) continue;

    int v;
    if (see_leaf) {
      v = ss->static_eval + exchange();
    } else {
      play_prefetching(board, m);
      v = -search_quiescence(board, -beta, -alpha, depth - 1, -node_type, ss + 1);
      board.undo_move();
    }
    if (v > best) {
      best = v;
      alpha = std::max(alpha, v);
      ss->best_move = m;
    }
  }

  if (in_check && selector.count == 0) return ss->ply - MATE_SCORE;

  const int bound = best <= caller_alpha ? SCORE_AT_MOST : best >= beta ? SCORE_AT_LEAST : SCORE_EXACT;
  transposition_table.record(key, bound, static_cast<int8_t>(depth), static_cast<int16_t>(score_to_tt(best, ss->ply)),
                             static_cast<int16_t>(ss->static_eval), ss->best_move);
  return best;
}

int search_node(Board& board, int alpha, int beta, int depth, int node_type, SearchFrame* ss) {
  // A board without room for one more move can only be scored as it stands.
  if (depth <= 0 || ss->ply > MAX_SEARCH_DEPTH || board.free_states() < 1)
    return search_quiescence(board, alpha, beta, depth, node_type, ss);

  poll_search_limits(board);

  const bool root = ss->ply == 0;
  const bool in_check = board.state->checkers != 0;
  ss->best_move = Move();
  if (!root && board.is_draw()) return 0;

  const int caller_alpha = alpha;
  alpha = std::max(alpha, ss->ply - MATE_SCORE);
  beta = std::min(beta, MATE_SCORE - 1 - ss->ply);
  if (beta <= alpha) return alpha;

  const Key key = board.position_key();
  if (TTEntry* e = transposition_table.lookup(key)) {
    int stored;
    if (!root && table_cuts_node(*e, depth, beta, ss->ply, node_type, stored)) return stored;
    ss->static_eval = e->static_eval;
    if (e->depth >= 0) ss->best_move = e->move;
  } else {
    ss->static_eval = fresh_static_eval(board, ss, in_check);
  }

  const Color us = board.turn;
  const bool has_pieces = board.state->piece_psq[us] != 0;
  const bool quiet_window = std::abs(beta) <= MATE_BOUND;

  if (node_type != PV_NODE && depth <= SHALLOW_PRUNING_DEPTH && !in_check && quiet_window) {
    const int margin = static_pruning_margin[depth];
    if (ss->static_eval + TEMPO_BONUS >= beta + margin && has_pieces && !several_bits(hanging_pieces(board)))
      return ss->static_eval + TEMPO_BONUS - margin;

    const int razor_bound = beta - razor_margin[depth];
    if (ss->static_eval < razor_bound) {
      const int v = search_quiescence(board, razor_bound - 1, razor_bound, 0, ALL_NODE, ss + 1);
      if (v < razor_bound) return v + TEMPO_BONUS;
    }
  }

  Move threat = Move();
  if (node_type != PV_NODE && !in_check && !ss->no_null_move && quiet_window && ss->static_eval >= beta &&
      has_pieces) {
    const int reduction = NULL_MOVE_BASE_REDUCTION + depth / NULL_MOVE_DEPTH_DIVISOR +
                          (ss->static_eval - NULL_MOVE_EVAL_MARGIN > beta ? 1 : 0);
    transposition_table.prefetch(board.key_after(Move()));
    board.play_move(Move());
    (ss + 1)->after_null_move = true;
    const int v = -search_node(board, -beta, -alpha, depth - reduction, ALL_NODE, ss + 1);
    (ss + 1)->after_null_move = false;
    board.undo_move();
    if (v >= beta) return v > MATE_BOUND ? beta : v;
    threat = (ss + 1)->best_move;
    // Passing runs into a mate: a reduced move may have hidden a real threat.
    if (v < -MATE_BOUND && parent_frame(ss).reduction != 0) depth += 1;
  }

  if (ss->best_move.is_none()) {
    int iid_depth = 0;
    if (node_type == PV_NODE) {
      if (depth > IID_PV_DEPTH) iid_depth = depth - IID_PV_REDUCTION;
    } else if (depth > IID_NON_PV_DEPTH && (node_type == CUT_NODE || ss->static_eval + IID_ALL_NODE_MARGIN >= beta)) {
      iid_depth = depth / 2;
    }
    if (iid_depth) {
      ss->no_null_move = true;
      search_node(board, alpha, beta, iid_depth, node_type, ss);
      ss->no_null_move = false;
    }
  }

  return search_moves(board, caller_alpha, alpha, beta, depth, node_type, ss, in_check, key, threat);
}

namespace {

// The move loop of search_node and what follows it. Kept out of line so that
// the selector's storage exists only while moves are searched, not in the
// nested internal-deepening calls that precede the loop.
[[gnu::noinline]] int search_moves(Board& board, int caller_alpha, int alpha, int beta, int depth, int node_type,
                                   SearchFrame* ss, bool in_check, Key key, Move threat) {
  // Many nodes cut off on their first move, the table move or a capture that
  // outranks every quiet move: out of check it is searched before the other
  // moves are generated, and a cheap test for a second legal move stands in
  // for their count.
  MoveSelector selector(board, SELECT_ALL_MOVES, ss->killers, ss->best_move, node_type, &move_history,
                        in_check ? GENERATE_ALL : TABLE_MOVE_FIRST);
  const bool single_reply = selector.rest_pending ? !has_several_legal_moves(board) : selector.count == 1;
  int best = -SCORE_INFINITE;
  int tried = 0;
  int bad_quiets = 0;

  for (;;) {
    int exchange_value = SEE_UNKNOWN;
    const Move m = selector.next_lazy(exchange_value);
    if (m.is_none()) break;
    ss->move = m;
    ++tried;
    const int check = move_gives_check(board, m);
    // Most moves are decided without their exchange value.
    auto exchange = [&]() {
      if (exchange_value == SEE_UNKNOWN) exchange_value = see(board, m);
      return exchange_value;
    };

    int new_depth;
    if (check != NO_CHECK)
      new_depth = single_reply || exchange() >= 0 ? depth : depth - 1;
    else
      new_depth = single_reply ? depth : depth - 1;

    const bool tactical = is_capture_or_promotion(board, m);
    const bool exempt = check != NO_CHECK || single_reply || m == ss->killers[0] || m == ss->killers[1] ||
                        m.flag() == CASTLING || (is_passed_pawn_push(board, m) && exchange() >= 0);

    if (!tactical && !exempt && !in_check) {
      const bool pruned =
          (node_type != PV_NODE && depth <= MOVE_COUNT_PRUNING_DEPTH && bad_quiets > move_count_limit(depth) &&
           alpha >= -MATE_BOUND && (exchange() < 0 || !counters_threat(board, m, threat))) ||
          (new_depth <= SEE_PRUNING_DEPTH && exchange() < 0);
      if (pruned) {
        best = std::max(best, std::min(alpha, ss->static_eval + exchange()));
        continue;
      }
    }

    auto is_bad = [&]() {
      if (tactical) return exchange() < 0;
      const int history_value = selector.history->get(board, m);
      return history_value < 0 || (history_value == 0 && exchange() < 0);
    };
    int reduction = 0;
    if (tried != 1 && !exempt && is_bad()) {
      if (tactical) {
        reduction = BAD_MOVE_REDUCTION;
      } else {
        ++bad_quiets;
        reduction = bad_quiets > late_reduction_start(depth) ? LATE_BAD_QUIET_REDUCTION : BAD_MOVE_REDUCTION;
      }
    }
    ss->reduction = reduction;

    play_prefetching(board, m);
    int v;
    if (tried == 1) {
      v = -search_node(board, -beta, -alpha, new_depth, -node_type, ss + 1);
    } else {
      v = -search_node(board, -alpha - 1, -alpha, new_depth - reduction, CUT_NODE, ss + 1);
      if (v > alpha && reduction != 0) v = -search_node(board, -alpha - 1, -alpha, new_depth, ALL_NODE, ss + 1);
      if (node_type == PV_NODE && v > alpha) v = -search_node(board, -beta, -alpha, new_depth, PV_NODE, ss + 1);
    }
    board.undo_move();

    if (v > best) {
      best = v;
      alpha = std::max(alpha, v);
      ss->best_move = m;
      if (alpha >= beta) break;
    }
  }

  if (selector.count == 0) return in_check ? ss->ply - MATE_SCORE : 0;
  if (ss->ply == 0 && single_reply) throw ForcedMove();

  const int bound = best <= caller_alpha ? SCORE_AT_MOST : best >= beta ? SCORE_AT_LEAST : SCORE_EXACT;
  transposition_table.record(key, bound, static_cast<int8_t>(depth), static_cast<int16_t>(score_to_tt(best, ss->ply)),
                             static_cast<int16_t>(ss->static_eval), ss->best_move);

  const Move best_move = ss->best_move;
  if (!best_move.is_none() && !is_capture_or_promotion(board, best_move)) {
    if (ss->killers[0] != best_move) {
      ss->killers[1] = ss->killers[0];
      ss->killers[0] = best_move;
    }
    const int bonus = depth * depth;
    for (Move m = selector.previous(); !m.is_none(); m = selector.previous()) {
      if (is_capture_or_promotion(board, m)) continue;
      selector.history->add(board, m, m == best_move ? bonus : -bonus);
    }
  }
  return best;
}

}  // namespace
