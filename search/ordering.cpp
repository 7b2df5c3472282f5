#include "search/ordering.h"

#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/predicates.h"
#include "board/see.h"

MoveHistory move_history;

void MoveHistory::add(const Board& board, Move m, int bonus) {
  int32_t& entry = values[board.turn][board.piece_on[m.from()]][m.to()];
  entry += bonus;
  if (std::abs(entry) >= HISTORY_LIMIT) {
    int32_t* all = &values[0][0][0];
    for (int i = 0; i < 2 * 6 * 64; ++i) all[i] /= 2;
  }
}

void MoveHistory::clear() { std::memset(values, 0, sizeof(values)); }

MoveSelector::MoveSelector(const Board& b, int k, const Move* killer_moves, Move table_move, int type,
                           MoveHistory* h)
    : board(&b), kind(k), killers(killer_moves), tt_move(table_move), node_type(type), history(h), index(0), count(0) {
  if (b.state->checkers) kind = SELECT_ALL_MOVES;
  MoveBuffer buffer;
  Move* const list = buffer.moves;
  count = static_cast<int32_t>(generate(list) - list);
  score_range(list);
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
  for (int i = index; i < count; ++i) {
    moves[i].move = list[i - index];
    score_move(moves[i]);
  }
}

void MoveSelector::score_move(RankedMove& rm) const {
  const Move m = rm.move;
  rm.see = SEE_UNKNOWN;
  if (m == tt_move) {
    rm.score = 32767;
  } else if (is_capture_or_promotion(*board, m)) {
    if (kind != SELECT_ALL_MOVES) {
      rm.score = mvv_lva(*board, m);
    } else if (node_type == ALL_NODE) {
      rm.score = mvv_lva(*board, m) + 2000;
    } else {
      const int s = see(*board, m);
      rm.see = s;
      rm.score = s >= 0 ? s + 2000 : s - 2000;
    }
  } else if (!killers) {
    rm.score = history->get(*board, m);
  } else if (m == killers[0]) {
    rm.score = 1999;
  } else if (m == killers[1]) {
    rm.score = 1998;
  } else {
    rm.score = history->get(*board, m);
  }
}

Move MoveSelector::next(int& see_out) {
  const Move m = next_lazy(see_out);
  if (see_out == SEE_UNKNOWN && !m.is_none()) see_out = see(*board, m);
  return m;
}

Move MoveSelector::next_lazy(int& see_out) {
  if (index >= count) return Move();
  // One maximum over keys that order by score and then by the earlier
  // position, so the first of equal scores wins: a scan without branches.
  int32_t best_key = selection_key(index);
  for (int j = index + 1; j < count; ++j) {
    const int32_t key = selection_key(j);
    best_key = key > best_key ? key : best_key;
  }
  const int best = key_position(best_key);
  const RankedMove chosen = moves[best];
  moves[best] = moves[index];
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
