// Move ordering: the history table and the selector that hands a node's
// moves out best first, each with its static exchange value.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/types.h"

enum : int { SELECT_ALL_MOVES = 0, SELECT_TACTICAL_AND_CHECKS = 1, SELECT_TACTICAL = 2 };

// How a selector starts: every move generated and scored at once, or the
// first move alone (a legal table move, else the best capture when it beats
// every quiet move), the rest generated when the search asks for more.
enum : int { GENERATE_ALL = 0, TABLE_MOVE_FIRST = 1 };

constexpr int SEE_UNKNOWN = -32767;
constexpr int HISTORY_LIMIT = 2000;

// Ordering bands of a node of the main search: the table move first; captures
// and promotions that lose nothing at CAPTURE_BAND and above (every one of
// them at an all-node); the killers just below; quiet moves by history; the
// losing captures below -CAPTURE_BAND.
constexpr int TABLE_MOVE_SCORE = 32767;
constexpr int CAPTURE_BAND = 2000;
constexpr int FIRST_KILLER_SCORE = CAPTURE_BAND - 1;
constexpr int SECOND_KILLER_SCORE = CAPTURE_BAND - 2;
static_assert(FIRST_KILLER_SCORE == 1999 && SECOND_KILLER_SCORE == 1998, "killers rank just below the even captures");

// Scores by which quiet moves of one shape (side, piece, destination) did well.
struct MoveHistory {
  using Table = int32_t[2][6][64];
  Table values;

  int get(const Board& board, Move m) const { return entry(values, board, m); }
  static int entry(const Table& table, const Board& board, Move m) {
    return table[board.turn][board.piece_on[m.from()]][m.to()];
  }
  void add(const Board& board, Move m, int bonus);
  void clear();

  // A selector that scores its other moves only after its first move was
  // searched must see the values of before that search. It pins them; the
  // first change after a pin copies the table, once for every pin taken
  // since the change before. Pins are released in the reverse order.
  int pin();  // a slot, or -1 when all are in use
  void release(int slot);
  const Table& pinned_values(int slot) const {
    return pinned[slot].version == version ? values : pinned[slot].values;
  }

  struct Pinned {
    uint64_t version;
    int32_t users;
    Table values;
  };
  static constexpr int PIN_SLOTS = 160;  // more than the search has plies

  uint64_t version;  // changes so far
  int32_t peak;      // no entry is above it
  bool copy_pending;  // the newest pin has not been copied yet
  int32_t pinned_count;
  Pinned pinned[PIN_SLOTS];

 private:
  void before_change();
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
  // Written by the constructor before anything reads it, and left unset
  // until then: a pass over all MAX_MOVES entries would cost every node.
  RankedMove moves[MAX_MOVES];
  // selection_key of every position from index to count, side by side so
  // that finding the best is one vector maximum.
  int32_t keys[MAX_MOVES];
  int32_t index;
  int32_t count;  // moves generated so far: 1 while only the first move is known
  bool rest_pending;
  int32_t pin_slot;  // -1: none held
  // While the rest is pending: which of the captures was handed out first
  // (-1: the table move), and how many of them wait at the top of moves.
  int32_t first_capture;
  int32_t capture_count;

  // With TABLE_MOVE_FIRST the moves come out in exactly the order that
  // GENERATE_ALL gives.
  MoveSelector(const Board& board, int kind, const Move* killers, Move tt_move, int node_type, MoveHistory* history,
               int start = GENERATE_ALL);
  MoveSelector(const MoveSelector&) = delete;
  MoveSelector& operator=(const MoveSelector&) = delete;
  ~MoveSelector() {
    if (pin_slot >= 0) history->release(pin_slot);
  }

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
  void score_move(RankedMove& rm) const { score_move(rm, history->values); }
  void score_move(RankedMove& rm, const MoveHistory::Table& history_values) const;
  void place(int position, Move m, const MoveHistory::Table& history_values) {
    moves[position].move = m;
    score_move(moves[position], history_values);
    keys[position] = selection_key(position);
  }

 private:
  void generate_all();
  void stage_first(const RankedMove& first);
  bool generated_with_others(Move m) const;
  void start_with_capture();
  int merge_captures(const Move* list, const MoveHistory::Table& history_values);
  void generate_rest();
};
