/*
 * Keeps one child program alive through a long run of seeded random searches, and passes only if
 * its answers stay legal and its memory stays level. Each round sends a batch ending in one "go"
 * and feeds the same text to the position model. At intervals an "isready" brings the child level
 * with the input, so that its memory can be sampled and the replies so far checked. The return
 * value is 0 for a pass and 1 for a failure.
 */
#include "tests/stress/soak.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

#include "tests/program_session.h"
#include "tests/resident_memory.h"
#include "tests/stress/position_model.h"
#include "tests/stress/random_session.h"
#include "tests/stress/session_check.h"
#include "tests/stress/session_run.h"
#include "tests/stress/start_fen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The -1 of a failed reading is passed on by itself, since dividing it by 1024 would give 0.
long resident_kb(int pid) {
  const int64_t bytes = resident_bytes(pid);
  return bytes < 0 ? -1 : static_cast<long>(bytes / 1024);
}

}  // namespace

int run_soak(const std::string& program, int searches, uint64_t seed) {
  // The 3600 seconds bound each single wait, not the whole soak.
  ProgramSession child(program, new_file_stem(), std::chrono::seconds(3600));
  SessionBuilder words(seed);
  const auto start = Clock::now();
  std::vector<long> samples;
  // About a hundred samples: 1000 searches give one every 10, and fewer than 200 give one after
  // each search.
  const int every = std::max(1, searches / 100);
  bool ok = child.started();
  size_t bestmoves = 0;
  PositionModel model;
  std::string illegal;
  child.send("setoption name Hash value 16");
  for (int i = 1; i <= searches && ok; ++i) {
    const std::string fen = words.random_fen();
    std::string batch;
    switch (words.below(4)) {
      case 0: batch = "position fen " + fen + " moves" + words.move_list(fen, words.below(30)) + "\n"; break;
      case 1: batch = "position startpos moves" + words.move_list(START_FEN, words.below(900)) + "\n"; break;
      case 2: batch = "ucinewgame\nposition fen " + fen + "\neval\n"; break;
      default: batch = "position fen " + words.corrupt(fen) + "\n"; break;
    }
    batch += words.chance(50) ? "go nodes " + std::to_string(1000 + words.below(20000)) + "\n"
                              : "go depth " + std::to_string(1 + words.below(6)) + "\n";
    send_lines(child, batch);
    model.follow(batch);
    if (i % every == 0 || i == searches) {
      child.send("isready");
      // Waiting here moves the lines before "readyok" into the skipped ones, which are taken
      // below.
      if (child.wait_for_line("readyok").empty()) {
        ok = false;
        break;
      }
      samples.push_back(resident_kb(child.pid()));
      // Check the replies so far and let their text go: a long soak writes a lot.
      const std::vector<std::string> replies = child.take_skipped();
      bestmoves += count_lines_starting(replies, "bestmove ");
      // Only the first illegal answer is kept. The model must already have followed these batches,
      // as it matches replies to "go"s in order.
      if (illegal.empty()) illegal = model.check_bestmoves(replies);
    }
  }
  child.send("quit");
  child.close_input();
  // After a failure the exit is not waited for; the session's destructor kills a child that still
  // runs.
  ok = ok && child.wait_for_exit() == 0 && child.error_output().empty();
  const std::vector<std::string> last_replies = child.remaining_lines();
  bestmoves += count_lines_starting(last_replies, "bestmove ");
  if (illegal.empty()) illegal = model.check_bestmoves(last_replies);
  if (bestmoves != static_cast<size_t>(searches) || !illegal.empty()) ok = false;

  // Flat: past the first quarter, which warms the caches and stacks, the
  // resident size may not grow by more than a megabyte.
  const size_t warm = samples.size() / 4;
  // With 100 samples the baseline is samples[25]. The maximum starts from that same sample, so a
  // shrinking process shows growth 0.
  long warm_kb = samples.empty() ? 0 : samples[warm], max_kb = 0, first_kb = samples.empty() ? 0 : samples.front();
  for (size_t i = warm; i < samples.size(); ++i) max_kb = std::max(max_kb, samples[i]);
  const long growth = max_kb - warm_kb;
  // A run without samples fails.
  const bool flat = !samples.empty() && growth <= 1024;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "soak: " << bestmoves << " of " << searches << " searches answered in " << seconds
            << " s; resident " << first_kb << " kB at the start, " << warm_kb << " kB once warm, at most " << max_kb
            << " kB after (" << samples.size() << " samples, growth " << growth << " kB): "
            << (ok && flat ? "passed" : "failed") << std::endl;
  const std::string errors = child.error_output();
  if (!errors.empty()) std::cerr << errors.substr(0, 4000) << std::endl;
  if (!illegal.empty()) std::cerr << "illegal answer: " << illegal << std::endl;
  return ok && flat ? 0 : 1;
}
