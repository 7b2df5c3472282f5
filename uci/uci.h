// The UCI command loop: reads commands from standard input and answers on
// standard output until "quit" or the end of input.
#pragma once

#include <string>

void run_uci_loop();

// Runs one command line against the loop's state (the current position and
// the table, which the caller must have sized). False once the loop should
// end: the line was "quit", or the end of input arrived during a search.
bool handle_uci_line(const std::string& line);

struct Board;
// The position the loop's commands work on.
const Board& uci_position();
