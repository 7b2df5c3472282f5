// Runs the built program as a user would: arguments on its command line,
// input from a file on its standard input, output captured.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int exit_status = -1;
  std::string raw_output;            // as written, line ends included
  std::vector<std::string> lines;    // standard output split into lines, line ends removed
  std::string error_output;
};

ProgramRun run_program(const std::string& arguments, const std::string& input);
