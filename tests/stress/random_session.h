// Random UCI sessions for the stress runs: random and corrupted FENs, legal
// and illegal move lists, "go" words with extreme values (always with a node
// or depth limit, or a "stop" after them), option values, raw bytes and move
// lists past the board's state stack. The same seed gives the same session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

// The replies a session's commands must each draw, one for one.
struct ExpectedReplies {
  std::size_t bestmoves = 0;  // one per "go"
  std::size_t evals = 0;
  std::size_t uciok = 0;
  std::size_t readyok = 0;
};

class SessionBuilder {
 public:
  explicit SessionBuilder(uint64_t seed) : rng_(seed) {}

  // A whole session: a few random commands, then "isready".
  std::string build();
  const ExpectedReplies& expected() const { return expected_; }

  // The pieces a session is made of, for runs that write their own.
  int below(int n);
  bool chance(int percent);
  std::string random_fen();
  std::string corrupt(std::string text);
  // Legal moves played from the position, some words spoiled on the way.
  std::string move_list(const std::string& fen, int length);

 private:
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
  void line(const std::string& text);
  void position();
  void go();
  void setoption();
  std::string raw_bytes(std::size_t size);
  void noise();

  std::mt19937_64 rng_;
  std::string input_;
  ExpectedReplies expected_;
};
