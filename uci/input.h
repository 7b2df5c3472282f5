// Line input from standard input with a non-blocking readiness test, so that
// an unlimited search can notice a "stop" without blocking on the read.
// Lines are read through one buffer of our own: a readiness test on the
// descriptor alone would miss lines already buffered by a stream.
#pragma once

#include <string>

// Reads the next line without its line end; false at the end of input.
bool read_input_line(std::string& line);

// True when read_input_line would return at once: a whole line is buffered,
// or input (or its end) is waiting. Never blocks.
bool input_line_ready();
