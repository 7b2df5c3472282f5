// One stress session run to its end: the program started afresh, the
// session's lines written to its standard input, which then closes, and
// everything it wrote collected once it has exited.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/program_session.h"

struct FinishedSession {
  bool started = false;
  bool ended = false;  // false: still running at the deadline, and killed
  int exit_status = -1;
  std::vector<std::string> lines;  // standard output
  std::string errors;              // standard error
};

FinishedSession run_session(const std::string& program, const std::string& input, std::chrono::seconds limit);

// A file stem in the temporary folder that no other session of any stress
// process uses.
std::string new_file_stem();

// Writes each line of text; false when the program stopped taking them.
bool send_lines(ProgramSession& session, const std::string& text);
