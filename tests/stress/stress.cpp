// Stress and soak runs of the engine program over its standard streams.
//
//   vantral_stress sessions PROGRAM [COUNT [JOBS [SEED]]]
//       COUNT random sessions (default 2000), JOBS at a time (default: the
//       cores), each a fresh process (random_session.h), each checked as
//       session_check.h tells.
//   vantral_stress large-hash PROGRAM
//       One session with the largest table sizes, run alone.
//   vantral_stress soak PROGRAM [SEARCHES [SEED]]
//       One long session of SEARCHES searches (default 3000), as soak.h tells.
//
// A failing session's input is written to stress-failure-<seed>-<n>.txt.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/bitboard.h"
#include "board/psqt.h"
#include "eval/evaluate.h"
#include "tests/stress/random_session.h"
#include "tests/stress/session_check.h"
#include "tests/stress/session_run.h"
#include "tests/stress/soak.h"

namespace {

using Clock = std::chrono::steady_clock;

// What went wrong in the session, or empty.
std::string session_fault(const std::string& program, const std::string& input, const ExpectedReplies& expected,
                          std::chrono::seconds limit) {
  return check_session(input, expected, run_session(program, input, limit), limit);
}

void save_failure(uint64_t seed, int index, const std::string& input, const std::string& why) {
  const std::string name = "stress-failure-" + std::to_string(seed) + "-" + std::to_string(index) + ".txt";
  std::ofstream(name, std::ios::binary) << input;
  std::cerr << "session " << index << " failed: " << why << "\n  input saved as " << name << std::endl;
}

int run_sessions(const std::string& program, int count, int jobs, uint64_t seed) {
  std::atomic<int> next{0}, failed{0}, lines{0}, gos{0};
  std::mutex report;
  const auto start = Clock::now();
  auto worker = [&] {
    for (int i; (i = next++) < count;) {
      SessionBuilder builder(seed * 1000003 + static_cast<uint64_t>(i));
      const std::string input = builder.build();
      lines += static_cast<int>(std::count(input.begin(), input.end(), '\n'));
      gos += static_cast<int>(builder.expected().bestmoves);
      const std::string why = session_fault(program, input, builder.expected(), std::chrono::seconds(300));
      if (!why.empty()) {
        ++failed;
        std::lock_guard<std::mutex> lock(report);
        save_failure(seed, i, input, why);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "stress: " << count << " sessions (seed " << seed << ", " << lines << " command lines, " << gos
            << " searches) in " << seconds << " s: " << (count - failed) << " passed, " << failed << " failed"
            << std::endl;
  return failed == 0 ? 0 : 1;
}

int run_large_hash(const std::string& program) {
  // Sizes clamped to the largest table (the last one too large to read), then back to a small one.
  const char* const input =
      "setoption name Hash value 8192\nisready\nposition startpos moves e2e4\ngo nodes 3000\n"
      "setoption name Hash value 18446744073709551615\nisready\ngo depth 2\n"
      "setoption name Hash value 99999999999999999999\nisready\ngo nodes 2000\n"
      "setoption name Hash value 1\nisready\n";
  ExpectedReplies expected;
  expected.bestmoves = 3;
  expected.readyok = 4;
  const auto start = Clock::now();
  const std::string why = session_fault(program, input, expected, std::chrono::seconds(600));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "large hash: 8192 MB three times, then 1 MB, in " << seconds << " s: " << (why.empty() ? "passed" : "failed")
            << std::endl;
  if (!why.empty()) std::cerr << why << std::endl;
  return why.empty() ? 0 : 1;
}

int usage() {
  std::cerr << "usage: vantral_stress sessions PROGRAM [COUNT [JOBS [SEED]]]\n"
               "       vantral_stress large-hash PROGRAM\n"
               "       vantral_stress soak PROGRAM [SEARCHES [SEED]]\n";
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  init_bitboard_tables();
  init_piece_square_tables();
  init_evaluation_tables();
  std::signal(SIGPIPE, SIG_IGN);
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  const std::string program = argv[2];
  auto number = [&](int index, long long fallback) { return argc > index ? std::atoll(argv[index]) : fallback; };
  if (mode != "sessions" && mode != "large-hash" && mode != "soak") return usage();
  if (access(program.c_str(), X_OK) != 0) {
    std::perror(program.c_str());
    return 2;
  }
  if (mode == "sessions") {
    const int jobs = static_cast<int>(number(4, std::max(1u, std::thread::hardware_concurrency())));
    return run_sessions(program, static_cast<int>(number(3, 2000)), std::max(1, jobs),
                        static_cast<uint64_t>(number(5, 1)));
  }
  if (mode == "large-hash") return run_large_hash(program);
  return run_soak(program, static_cast<int>(number(3, 3000)), static_cast<uint64_t>(number(4, 1)));
}
