// Line input from standard input. A reader thread, started by the first call,
// reads the input with plain blocking reads and queues its lines, so that an
// unlimited search can ask whether a line is waiting without ever blocking,
// whatever kind of file standard input is (pipe, console, terminal, file).
#pragma once

#include <string>

// Reads the next line without its line end; false at the end of input.
// Lines longer than MAX_INPUT_LINE (uci/line_reader.h) are dropped whole.
bool read_input_line(std::string& line);

// True when read_input_line would return at once: a line is queued, or the
// input has ended. Never blocks.
bool input_line_ready();
