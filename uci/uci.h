// The UCI command loop: reads commands from standard input and answers on
// standard output until "quit" or the end of input.
#pragma once

#include <sstream>
#include <string>

#include "board/types.h"
#include "search/driver.h"

void run_uci_loop();

// Runs one command line against the loop's state (the current position and
// the table, which the caller must have sized). False once the loop should
// end: the line was "quit", or the end of input arrived during a search.
bool handle_uci_line(const std::string& line);

// The limits of a "go" from the words after it: the clock words of the side
// to move only, and a word that is not a number ends the reading.
SearchLimits read_go_limits(std::istringstream& words, Color side_to_move);

struct Board;
// The position the loop's commands work on.
const Board& uci_position();
