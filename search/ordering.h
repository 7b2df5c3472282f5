// Move ordering: the history table and the selector that hands a node's
// moves out best first, each with its static exchange value.
#pragma once

#include <cstdint>

#include "board/board.h"

enum : int { SELECT_ALL_MOVES = 0, SELECT_TACTICAL_AND_CHECKS = 1, SELECT_TACTICAL = 2 };

constexpr int SEE_UNKNOWN = -32767;
constexpr int HISTORY_LIMIT = 2000;

// Scores by which quiet moves of one shape (side, piece, destination) did well.
struct MoveHistory {
  int32_t values[2][6][64];

  int get(const Board& board, Move m) const { return values[board.turn][board.piece_on[m.from()]][m.to()]; }
  void add(const Board& board, Move m, int bonus);
  void clear();
};

extern MoveHistory move_history;

struct RankedMove {
  Move move;
  int32_t score;
  int32_t see;
};

struct MoveSelector {
  const Board* board;
  int32_t kind;
  const Move* killers;  // two, newest first; null in the quiescence search
  Move tt_move;
  int32_t node_type;
  MoveHistory* history;
  // Written by the constructor before anything reads it; as a union member
  // it is not zeroed first (Move starts as the null move), which would cost
  // every node a pass over all MAX_MOVES entries.
  union {
    RankedMove moves[MAX_MOVES];
  };
  int32_t index;
  int32_t count;

  MoveSelector(const Board& board, int kind, const Move* killers, Move tt_move, int node_type, MoveHistory* history);
  MoveSelector(const MoveSelector&) = delete;
  MoveSelector& operator=(const MoveSelector&) = delete;

  // The best move not handed out yet, with its exchange value; 0 when none
  // is left (see is then untouched).
  Move next(int& see);
  // The same move as next, its exchange value left as SEE_UNKNOWN when it
  // has not been computed yet, for callers that often do without it.
  Move next_lazy(int& see);
  // Steps back over the handed-out moves, last first; 0 when none is left.
  Move previous();

  // Scores stay far inside +-2^23 (history entries halve beyond
  // HISTORY_LIMIT, exchange values are material sums), so score and
  // inverted position share one int32.
  int32_t selection_key(int position) const { return moves[position].score * MAX_MOVES + (MAX_MOVES - 1 - position); }
  static int key_position(int32_t key) { return MAX_MOVES - 1 - (key & (MAX_MOVES - 1)); }

  Move* generate(Move* list) const;
  void score_range(const Move* list);
  void score_move(RankedMove& rm) const;
};
