// The search driver: iterative deepening with aspiration windows, the time
// allowance, and the "info" lines of every searched depth.
#pragma once

#include <cstdint>
#include <iostream>

#include "board/board.h"

// The "go" parameters; 0 in any field means the limit is not given.
struct SearchLimits {
  int32_t time_left;  // side to move, milliseconds
  int32_t increment;
  int32_t move_time;
  int32_t depth;  // below 0: no depth is searched
  int32_t moves_to_go;
  uint64_t nodes;
  // A clock or move time given at 0 or below: the shortest time limit, since
  // the flag is about to fall (the fields above hold 0 for "not given").
  bool time_exhausted;
  // Asked at every poll when set: a true answer ends the search like a
  // reached limit. Lets the front end stop a search that has no limit.
  bool (*stop_requested)() = nullptr;
};

constexpr int ASPIRATION_DELTA = 16;
constexpr int TIME_RESERVE_MS = 100;
constexpr int DEFAULT_MOVES_TO_GO = 30;
constexpr int MAX_PV_MOVES = 128;
// Depths up to this one are searched with the full window; the later ones
// start inside an aspiration window around the previous score.
constexpr int FULL_WINDOW_DEPTHS = 3;

// Sets the search state's two time allowances from the limits.
void set_time_allowances(const SearchLimits& limits);
// The allowance of a depth whose previous best move wins material: half,
// but never so little that it would read as no limit.
int halved_time_allowance(int ms);

// Writes " pv" and the moves of the exact table entries from the board's
// position, then the line end; the board is left at its root state.
void write_principal_variation(std::ostream& out, Board& board);

// Searches the board's position (which it leaves as it found it) and returns
// the best move of the last completed depth. A search that ends without one
// (stopped before its first depth was done, or given a negative depth)
// returns the best move the interrupted depth had found, or else the first
// move of the root's ordering: 0 only when there is no legal move.
Move search_best_move(Board& board, const SearchLimits& limits, std::ostream& out = std::cout);
