// The UCI command loop: reads commands from standard input and answers on
// standard output until "quit" or the end of input.
#pragma once

#include <cstdint>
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
// to move only, and a word that is not a number (a negative node count
// included) ends the reading. A number beyond the range of its field reads as
// the nearest end of that range. A clock or move time at 0 or below marks the
// time as exhausted; a negative depth reads as depth 1, one beyond the
// deepest depth as no depth limit.
SearchLimits read_go_limits(std::istringstream& words, Color side_to_move);

// The "Hash" value in megabytes, brought into the advertised range: a
// negative number counts as small and one too large for any field as large.
// False when the word is missing or is not a number.
bool read_hash_megabytes(std::istringstream& words, uint64_t& megabytes);

// The position the loop's commands work on.
const Board& uci_position();
