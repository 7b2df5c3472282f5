// What a stress session must show once it has run: a normal exit, nothing
// on standard error, a reply to every "go", "eval", "uci" and "isready", the
// last line "readyok", and every "bestmove" a legal move of its position.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/stress/random_session.h"
#include "tests/stress/session_run.h"

// Empty when the session answered its input as it must, else what was wrong.
std::string check_session(const std::string& input, const ExpectedReplies& expected, const FinishedSession& run,
                          std::chrono::seconds limit);

std::size_t count_lines_starting(const std::vector<std::string>& lines, const std::string& prefix);
