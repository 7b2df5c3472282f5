/*
 * Judges a finished session by its exit, its error output, its reply counts and the legality of
 * its moves. A program that did not start or did not end is reported at once, since its output
 * would say little more; the other faults are gathered into one message, so a single failure shows
 * them together.
 */
#include "tests/stress/session_check.h"

#include <sstream>

#include "tests/stress/position_model.h"

namespace {

// Skips empty lines at the end; gives an empty text when nothing else was written.
std::string last_line(const std::vector<std::string>& lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    if (!line->empty()) return *line;
  return "";
}

}  // namespace

// A line shorter than the prefix does not match, and an empty prefix would match them all.
std::size_t count_lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::size_t count = 0;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) ++count;
  return count;
}

std::string check_session(const std::string& input, const ExpectedReplies& expected, const FinishedSession& run,
                          std::chrono::seconds limit) {
  if (!run.started) return "the program could not be started";
  if (!run.ended) return "no end within " + std::to_string(limit.count()) + " s";
  std::ostringstream why;
  if (run.exit_status != 0) why << "exit status " << run.exit_status << "; ";
  // Error output and the last line are cut short to keep the report readable.
  if (!run.errors.empty()) why << "standard error: " << run.errors.substr(0, 4000) << "; ";
  const std::string last = last_line(run.lines);
  if (last != "readyok") why << "last line \"" << last.substr(0, 200) << "\"; ";
  const std::size_t bestmoves = count_lines_starting(run.lines, "bestmove "),
                    evals = count_lines_starting(run.lines, "eval = "),
                    uciok = count_lines_starting(run.lines, "uciok"),
                    readyok = count_lines_starting(run.lines, "readyok");
  if (bestmoves != expected.bestmoves) why << bestmoves << " bestmove for " << expected.bestmoves << " go; ";
  if (evals != expected.evals) why << evals << " eval replies for " << expected.evals << "; ";
  if (uciok != expected.uciok) why << uciok << " uciok for " << expected.uciok << "; ";
  if (readyok != expected.readyok) why << readyok << " readyok for " << expected.readyok << "; ";
  // A fresh model replays the whole input, pairing the first "bestmove" with the first "go" and so
  // on. It does not notice answers that are absent; the count above does.
  PositionModel model;
  model.follow(input);
  const std::string illegal = model.check_bestmoves(run.lines);
  if (!illegal.empty()) why << "illegal answer: " << illegal << "; ";
  return why.str();
}
