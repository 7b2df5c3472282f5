#include "search/ordering.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/predicates.h"
#include "board/see.h"

MoveHistory move_history;

void MoveHistory::before_change() {
  if (copy_pending) {
    std::memcpy(pinned[pinned_count - 1].values, values, sizeof(values));
    copy_pending = false;
  }
  ++version;
}

void MoveHistory::add(const Board& board, Move m, int bonus) {
  before_change();
  int32_t& entry = values[board.turn][board.piece_on[m.from()]][m.to()];
  entry += bonus;
  if (std::abs(entry) >= HISTORY_LIMIT) {
    int32_t* const all = &values[0][0][0];
    constexpr int entry_count = sizeof(Table) / sizeof(int32_t);
    for (int i = 0; i < entry_count; ++i) all[i] /= 2;
    peak /= 2;
  }
  peak = std::max(peak, entry);
}

void MoveHistory::clear() {
  before_change();
  std::memset(values, 0, sizeof(values));
  peak = 0;
}

int MoveHistory::pin() {
  // A newest pin without a change since shares its slot.
  if (pinned_count > 0 && pinned[pinned_count - 1].version == version) {
    ++pinned[pinned_count - 1].users;
    return pinned_count - 1;
  }
  if (pinned_count == PIN_SLOTS) return -1;
  Pinned& p = pinned[pinned_count];
  p.version = version;
  p.users = 1;
  copy_pending = true;
  return pinned_count++;
}

void MoveHistory::release(int slot) {
  if (--pinned[slot].users > 0) return;
  // Any older pin saw a change after it was taken, so it holds its copy.
  --pinned_count;
  copy_pending = false;
}

MoveSelector::MoveSelector(const Board& b, int k, const Move* killer_moves, Move table_move, int type,
                           MoveHistory* h, int start)
    : board(&b),
      kind(k),
      killers(killer_moves),
      tt_move(table_move),
      node_type(type),
      history(h),
      index(0),
      count(0),
      rest_pending(false),
      pin_slot(-1),
      first_capture(-1) {
  if (b.state->checkers) kind = SELECT_ALL_MOVES;
  if (start == TABLE_MOVE_FIRST) {
    if (generated_with_others(tt_move)) {
      if ((pin_slot = h->pin()) >= 0) {
        stage_first(RankedMove{tt_move, TABLE_MOVE_SCORE, SEE_UNKNOWN});
        return;
      }
    } else if (kind == SELECT_ALL_MOVES && !b.state->checkers) {
      start_with_capture();
      return;
    }
  }
  generate_all();
}

void MoveSelector::generate_all() {
  MoveList list;
  list.fill([this](Move* first) { return generate(first); });
  count = list.size();
  score_range(list.begin());
}

void MoveSelector::stage_first(const RankedMove& first) {
  moves[0] = first;
  keys[0] = selection_key(0);
  count = 1;
  rest_pending = true;
}

// Whether m is among what generate writes and would be handed out first.
bool MoveSelector::generated_with_others(Move m) const {
  if (m.is_none() || history->peak >= TABLE_MOVE_SCORE || !is_legal_move(*board, m)) return false;
  if (kind == SELECT_ALL_MOVES) return true;
  // The tactical generators: captures, en passant and queen promotions. A
  // quiet table move may still be a quiet check; that case generates all.
  return is_capture_or_promotion(*board, m) && (m.flag() != PROMOTION || m.promotion() == QUEEN);
}

// Without a table move, out of check: the captures and promotions, which
// generate_legal_moves writes in the same order among its other moves, are
// generated and scored first, into the top of moves. When the best of them
// scores above every quiet move it is handed out alone.
void MoveSelector::start_with_capture() {
  const Color us = board->turn;
  const Bitboard enemies = board->color_bb[us ^ 1];
  Bitboard pawn_targets = enemies | promotion_rank[us];
  if (board->state->ep_square != NO_SQUARE) pawn_targets |= square_bb(board->state->ep_square);
  MoveList list;
  list.fill([this, enemies, pawn_targets](Move* first) {
    return generate_pawn_moves(*board, pawn_targets, generate_piece_moves(*board, enemies, first, true), true);
  });
  capture_count = list.size();
  const int top = MAX_MOVES - capture_count;
  int32_t best_key = INT32_MIN;
  for (int i = 0; i < capture_count; ++i) {
    RankedMove& rm = moves[top + i];
    rm.move = list[i];
    score_move(rm, history->values);
    // The earliest of equal scores wins, as in the whole list.
    best_key = std::max(best_key, rm.score * MAX_MOVES + (MAX_MOVES - 1 - i));
  }
  if (capture_count > 0) {
    const int best = key_position(best_key);
    // A killer scores FIRST_KILLER_SCORE at most, any other quiet move its history value.
    if (moves[top + best].score > std::max(FIRST_KILLER_SCORE, history->peak) && (pin_slot = history->pin()) >= 0) {
      first_capture = best;
      stage_first(moves[top + best]);
      return;
    }
  }
  list.fill([this](Move* first) { return generate_legal_moves(*board, first); });
  count = list.size();
  merge_captures(list.begin(), history->values);
}

// Fills moves and keys from the whole list, taking the captures' entries,
// scored already, from the top of moves, which the writes never overtake.
// Returns the position of the first_capture-th capture.
int MoveSelector::merge_captures(const Move* list, const MoveHistory::Table& history_values) {
  const int top = MAX_MOVES - capture_count;
  int next_capture = 0;
  int first_capture_at = 0;
  for (int i = 0; i < count; ++i) {
    const Move m = list[i];
    if (next_capture < capture_count && moves[top + next_capture].move == m) {
      if (next_capture == first_capture) first_capture_at = i;
      const RankedMove scored = moves[top + next_capture++];
      moves[i] = scored;
      keys[i] = selection_key(i);
    } else {
      place(i, m, history_values);
    }
  }
  return first_capture_at;
}

// Generates everything after the first move was handed out, leaving each
// move where a selector that generated all at once would have it then: the
// first selection swapped the first move with the first generated move.
void MoveSelector::generate_rest() {
  rest_pending = false;
  MoveList list;
  list.fill([this](Move* first) { return generate(first); });
  const int n = list.size();
  const MoveHistory::Table& values = history->pinned_values(pin_slot);
  if (first_capture < 0) {
    int at = 0;
    while (at < n && list[at] != tt_move) ++at;
    if (at < n) list[at] = list[0];
    for (int i = 1; i < n; ++i) place(i, list[i], values);
    count = n;
  } else {
    const RankedMove first = moves[0];
    count = n;
    const int at = merge_captures(list.begin(), values);
    moves[at] = moves[0];
    keys[at] = selection_key(at);
    moves[0] = first;
  }
  history->release(pin_slot);
  pin_slot = -1;
}

Move* MoveSelector::generate(Move* list) const {
  if (kind == SELECT_ALL_MOVES) return generate_legal_moves(*board, list);
  const Color us = board->turn;
  const Bitboard enemies = board->color_bb[us ^ 1];
  list = generate_piece_moves(*board, enemies, list, true);
  Bitboard pawn_targets = enemies | promotion_rank[us];
  if (board->state->ep_square != NO_SQUARE) pawn_targets |= square_bb(board->state->ep_square);
  list = generate_pawn_moves(*board, pawn_targets, list, false);
  if (kind == SELECT_TACTICAL_AND_CHECKS) list = generate_quiet_checks(*board, list);
  return list;
}

void MoveSelector::score_range(const Move* list) {
  for (int i = index; i < count; ++i) place(i, list[i - index], history->values);
}

void MoveSelector::score_move(RankedMove& rm, const MoveHistory::Table& history_values) const {
  const Move m = rm.move;
  rm.see = SEE_UNKNOWN;
  if (m == tt_move) {
    rm.score = TABLE_MOVE_SCORE;
  } else if (is_capture_or_promotion(*board, m)) {
    if (kind != SELECT_ALL_MOVES) {
      rm.score = mvv_lva(*board, m);
    } else if (node_type == ALL_NODE) {
      rm.score = mvv_lva(*board, m) + CAPTURE_BAND;
    } else {
      const int s = see(*board, m);
      rm.see = s;
      rm.score = s >= 0 ? s + CAPTURE_BAND : s - CAPTURE_BAND;
    }
  } else if (killers && m == killers[0]) {
    rm.score = FIRST_KILLER_SCORE;
  } else if (killers && m == killers[1]) {
    rm.score = SECOND_KILLER_SCORE;
  } else {
    rm.score = MoveHistory::entry(history_values, *board, m);
  }
}

Move MoveSelector::next(int& see_out) {
  const Move m = next_lazy(see_out);
  if (see_out == SEE_UNKNOWN && !m.is_none()) see_out = see(*board, m);
  return m;
}

Move MoveSelector::next_lazy(int& see_out) {
  if (index >= count) {
    if (!rest_pending) return Move();
    generate_rest();
    if (index >= count) return Move();
  }
  // One maximum over keys that order by score and then by the earlier
  // position, so the first of equal scores wins: a scan without branches.
  int32_t best_key = keys[index];
  for (int j = index + 1; j < count; ++j) best_key = keys[j] > best_key ? keys[j] : best_key;
  const int best = key_position(best_key);
  const RankedMove chosen = moves[best];
  moves[best] = moves[index];
  keys[best] = selection_key(best);
  moves[index] = chosen;
  ++index;
  see_out = chosen.see;
  return chosen.move;
}

Move MoveSelector::previous() {
  if (index <= 0) return Move();
  --index;
  return moves[index].move;
}
