/*
 * Runs a program once on a given input and gathers its output, errors and exit status. Input is
 * sent and closed before the wait, and results are read after it.
 */
#include "tests/stress/session_run.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <sstream>

// The process id keeps parallel processes apart, the atomic counter the threads within one.
std::string new_file_stem() {
  static std::atomic<int> sessions{0};
  const std::string name = "vantral-stress-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  return (std::filesystem::temp_directory_path() / name).string();
}

bool send_lines(ProgramSession& session, const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!session.send(line)) return false;
  return true;
}

FinishedSession run_session(const std::string& program, const std::string& input, std::chrono::seconds limit) {
  ProgramSession session(program, new_file_stem(), limit);
  FinishedSession run;
  run.started = session.started();
  if (!run.started) return run;
  // A program that stops reading early shows it in what it answered.
  send_lines(session, input);
  // No "quit" is added here, so the end of input is what tells the program to finish; waiting
  // before closing could last until the deadline.
  session.close_input();
  run.exit_status = session.wait_for_exit();
  run.ended = !session.timed_out();
  run.lines = session.remaining_lines();
  run.errors = session.error_output();
  return run;
}
