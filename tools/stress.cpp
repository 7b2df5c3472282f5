// Stress and soak runs of the engine program over its standard streams.
//
//   vantral_stress sessions PROGRAM [COUNT [JOBS [SEED]]]
//       COUNT random sessions (default 2000), JOBS at a time (default: the
//       cores), each a fresh process: random and corrupted FENs, legal and
//       illegal move lists, "go" words with extreme values (always with a
//       node or depth limit, or a "stop" after them), option values, raw
//       bytes and move lists past the board's state stack. Every session
//       must exit normally, write nothing on standard error, answer every
//       "go", "eval", "uci" and "isready", and end with "readyok"; every
//       "bestmove" must be a legal move of the position its "go" searched
//       ("0000" only when there is none), followed here line by line.
//   vantral_stress large-hash PROGRAM
//       One session with the largest table sizes, run alone.
//   vantral_stress soak PROGRAM [SEARCHES [SEED]]
//       One long session of SEARCHES searches (default 3000), each answered
//       with a legal move; the process's resident memory, sampled as it
//       goes, must stay flat once warm.
//   vantral_stress perft
//       The perft self-test over its four positions at reduced depths.
//
// A failing session's input is written to stress-failure-<seed>-<n>.txt.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "board/psqt.h"
#include "eval/evaluate.h"
#include "search/bench.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// ---- the program as a child process ------------------------------------------

class Child {
 public:
  // Starts the program with its standard streams on three pipes. If a pipe or the process cannot
  // be made, the whole tool ends with status 2. The path is used as given, with no search through
  // PATH.
  explicit Child(const std::string& program) {
    int in[2], out[2], err[2];
    // Session workers spawn at the same time. Without O_CLOEXEC a sibling process could inherit
    // the write end of this program's input and hold it open, and the program would never see its
    // input end. The copies made by dup2 lose the flag and stay open in the child.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
      std::perror("pipe2");
      std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
      std::perror(program.c_str());
      std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies of these ends. If this process kept out[1] or err[1] open, read
    // would not report the end of the output after the child exited, and pump_until would wait
    // until its deadline.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    // A blocking write of more than the pipe can take would stop here, while the child may itself
    // be stuck writing output that nobody is reading.
    fcntl(in_, F_SETFL, O_NONBLOCK);
  }
  // Kills a process that has not been reaped, such as one past its deadline, and waits so that no
  // zombie is left. wait_exit sets pid_ to -1 once it has reaped the process, so a pid the system
  // may have reused is not signalled.
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
      if (fd >= 0) close(fd);
  }

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }

  // send and close_input only note what is to be done; pump_until does the writing, and closes the
  // pipe once the queued text is gone.
  void send(const std::string& text) { pending_ += text; }
  void close_input() { closing_ = true; }
  void drop_output(size_t count) { output_.erase(0, count); }

  // Moves data until the output holds `marker` after `from`, or (with an
  // empty marker) until the program has closed its output. False at the deadline.
  bool pump_until(const std::string& marker, size_t from, Clock::time_point deadline) {
    // Each round serves whichever pipes are ready, so neither side can block the other: a session
    // of several hundred kilobytes goes out in pieces while the replies come in.
    for (;;) {
      if (!marker.empty() && output_.find(marker, from) != std::string::npos) return true;
      if (marker.empty() && out_ < 0 && err_ < 0) return true;
      // The input is closed only after the last queued byte is written. This is how a program that
      // was sent no "quit" learns that the session is over.
      if (in_ >= 0 && pending_.empty() && closing_) {
        close(in_);
        in_ = -1;
      }
      pollfd fds[3];
      int n = 0;
      // Polled only while there is text to send: an idle pipe is nearly always writable, so poll
      // would return at once each time and the loop would become a busy wait.
      if (in_ >= 0 && !pending_.empty()) fds[n++] = {in_, POLLOUT, 0};
      if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
      if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
      if (n == 0) return marker.empty();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      if (poll(fds, n, static_cast<int>(std::min<long long>(left, 1000))) < 0 && errno != EINTR) return false;
      for (int i = 0; i < n; ++i) {
        if (!fds[i].revents) continue;
        if (fds[i].fd == in_) {
          // The pipe may take less than offered, and what it took is cut from the front of
          // pending_. EAGAIN and EINTR leave the text queued for a later round; any other error,
          // such as EPIPE after the program has exited, gives it up.
          const ssize_t wrote = write(in_, pending_.data(), std::min<size_t>(pending_.size(), 65536));
          if (wrote > 0) {
            pending_.erase(0, static_cast<size_t>(wrote));
          } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
            pending_.clear();  // the program stopped reading
            closing_ = true;
          }
        } else {
          // A reference, so that closing the pipe below also marks the member as closed. Both out_
          // and err_ being -1 is what ends a wait with an empty marker.
          int& fd = fds[i].fd == out_ ? out_ : err_;
          std::string& into = fds[i].fd == out_ ? output_ : errors_;
          char buffer[65536];
          const ssize_t got = read(fd, buffer, sizeof(buffer));
          if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
          } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            close(fd);
            fd = -1;
          }
        }
      }
    }
  }

  // The exit status, or -1 when the program did not exit normally by the deadline.
  int wait_exit(Clock::time_point deadline) {
    // Polls every two milliseconds, since waitpid has no time limit of its own. A process ended by
    // a signal is reaped too but yields -1, so callers need only compare with 0.
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (Clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string pending_, output_, errors_;
  bool closing_ = false;
};

size_t count_lines_starting(const std::string& text, const std::string& prefix) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (text.compare(pos, prefix.size(), prefix) == 0) ++count;
    const size_t end = text.find('\n', pos);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return count;
}

std::string last_line(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  const size_t start = t.rfind('\n');
  return start == std::string::npos ? t : t.substr(start + 1);
}

// ---- the position of every "go" ------------------------------------------------

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The program's position, followed through the lines it reads the way its
// command loop sets it: a FEN that cannot be played keeps the position before
// it, and a move list ends at its first word that is no legal move. Each
// "go" notes the legal moves of the position it searches.
class PositionModel {
 public:
  // The two boards take turns: boards_[current_] is the position in force, and the other is where
  // the next "position" line is built, so a refused FEN leaves the current one untouched.
  PositionModel() : boards_{std::make_unique<Board>(), std::make_unique<Board>()} { boards_[0]->set_fen(START_FEN); }

  // Follows the lines of text (up to a "quit"), noting each "go"'s legal moves in answers.
  void follow(const std::string& text, std::vector<std::vector<std::string>>& answers) {
    std::istringstream lines(text);
    for (std::string line; !quit_ && std::getline(lines, line);) {
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command == "position") position(words);
      // Taken as the "go" is read, before later lines move the position on. Replies are expected
      // in the same order, so the n-th entry belongs to the n-th "bestmove".
      if (command == "go") answers.push_back(legal_move_texts(*boards_[current_]));
      if (command == "quit") quit_ = true;
    }
  }

 private:
  static std::vector<std::string> legal_move_texts(const Board& board) {
    Move list[MAX_MOVES];
    const Move* const end = generate_legal_moves(board, list);
    std::vector<std::string> texts;
    for (const Move* m = list; m != end; ++m) texts.push_back(move_to_uci(*m));
    return texts;
  }

  // After "startpos" one more word is swallowed, normally "moves"; after "fen" words are collected
  // up to "moves". Either way the stream is left at the first move. Any other word changes
  // nothing.
  void position(std::istringstream& words) {
    std::string word, fen;
    words >> word;
    if (word == "startpos") {
      fen = START_FEN;
      words >> word;
    } else if (word == "fen") {
      while (words >> word && word != "moves") fen += word + ' ';
    } else {
      return;
    }
    Board& next = *boards_[1 - current_];
    if (!next.set_fen(fen)) return;
    while (words >> word) {
      const Move m = parse_move(next, word);
      // The moves before the bad word stay played, and those after it are ignored even if they
      // would be legal: "e2e4 e2e5 d7d5" ends after e2e4.
      if (m.is_none() || !is_legal_move(next, m)) break;
      if (next.free_states() < 1) {
        // Only the position matters here, not its history or its clocks.
        const std::string now = next.to_fen();
        // Cuts the FEN at its second-last space and puts fresh clocks there: "... w KQkq - 99 512"
        // becomes "... w KQkq - 0 1".
        next.set_fen(now.substr(0, now.rfind(' ', now.rfind(' ') - 1)) + " 0 1");
      }
      next.play_move(m);
    }
    current_ = 1 - current_;
  }

  std::unique_ptr<Board> boards_[2];
  int current_ = 0;
  bool quit_ = false;
};

// Checks the "bestmove" lines of output against the answers noted for them,
// from answers[next] on; next moves past the ones checked. Empty when all
// are legal, else what was wrong.
std::string check_bestmoves(const std::string& output, const std::vector<std::vector<std::string>>& answers,
                            size_t& next) {
  // Only the replies present are judged. A "go" left without one goes unnoticed here, so callers
  // compare the number of replies as well.
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 9, "bestmove ") != 0) continue;
    std::string move = line.substr(9);
    while (!move.empty() && (move.back() == '\r' || move.back() == ' ')) move.pop_back();
    if (next >= answers.size()) return "a bestmove without its go";
    // Moved on before the check, so the message below counts searches from 1, and the soak run's
    // next batch resumes after this answer.
    const std::vector<std::string>& legal = answers[next++];
    const bool ok = legal.empty() ? move == "0000" : std::find(legal.begin(), legal.end(), move) != legal.end();
    if (!ok)
      return "\"" + line + "\" for go " + std::to_string(next) + ", " +
             (legal.empty() ? std::string("which has no legal move") : std::to_string(legal.size()) + " legal moves");
  }
  return "";
}

// ---- random sessions -----------------------------------------------------------

const char* const EXTRA_FENS[] = {
    START_FEN,
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "8/4P3/8/8/8/8/k7/4K3 w - - 0 1",
    "r3k2r/8/8/8/3p4/8/4P3/R3K2R w KQkq - 0 1",
    "4k3/8/8/8/8/8/8/4K3 w KQkq e3 0 1",
    "rnbqkbnr/pppp1ppp/8/4pP2/8/8/PPPPP1PP/RNBQKBNR w KQkq e6 0 3",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/k7/K7 w - - 0 1",
    "1k6/8/8/8/8/8/8/K7 w - - 99 200",
    "8/8/8/8/8/8/6k1/4K2R w K - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 100000000 100000000",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "8/P7/8/8/8/8/p7/K6k w - - 0 1",
    "k7/8/1Q6/8/8/8/8/7K b - - 0 1",
};

// Values at and just past the 32-bit and 64-bit limits (2147483647 and 2147483648,
// 18446744073709551615 and 18446744073709551616), lone signs, other notations and words that are
// no numbers. The empty one leaves a field without a value.
const char* const NUMBER_WORDS[] = {
    "0", "-0", "1", "-1", "2", "-2147483648", "2147483647", "2147483648", "-2147483649", "4294967295",
    "4294967296", "9223372036854775807", "18446744073709551615", "18446744073709551616",
    "99999999999999999999999", "abc", "1e9", "0x10", "+5", "12abc", "--3", "", "nan", "1.5", "-", "+",
};

const char* const GO_FIELDS[] = {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth", "nodes",
                                 "infinite", "ponder", "mate", "searchmoves", "e2e4"};

const char* const COMMAND_WORDS[] = {"uci", "isready", "ucinewgame", "position", "go", "setoption", "eval", "quit",
                                     "stop", "startpos", "fen", "moves", "name", "value", "Hash", "Clear",
                                     "depth", "nodes", "wtime", "e2e4", "e7e5", "g1f3", "KQkq", "-", "w", "b"};

// Words the loop dispatches on; a raw line that starts with one is changed.
bool is_command(const std::string& word) {
  for (const char* c : {"uci", "isready", "ucinewgame", "position", "go", "setoption", "eval", "quit"})
    if (word == c) return true;
  return false;
}

std::string first_word_of(const std::string& line) {
  std::istringstream words(line);
  std::string w;
  words >> w;
  return w;
}

// Writes one random session into `input` and counts the replies it must bring. Each line that
// calls for a reply has to raise its counter, or a correct program would be reported as failing.
// Input and counters only grow, so one builder makes one session.
struct SessionBuilder {
  std::mt19937_64 rng;
  std::string input;
  size_t gos = 0, evals = 0, ucis = 0, readies = 0;

  explicit SessionBuilder(uint64_t seed) : rng(seed) {}

  // A plain remainder, because the results of the library's distributions differ between standard
  // libraries. It gives 0 to n - 1, so below(80) is 0 to 79, and n must be above 0.
  int below(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }

  void line(const std::string& text) { input += text + '\n'; }

  std::string random_fen() {
    if (chance(50)) return bench_positions[below(BENCH_POSITION_COUNT)];
    if (chance(30)) return perft_test_cases[below(4)].fen;
    return pick(EXTRA_FENS);
  }

  // Makes one to four edits, each on the result of the one before, so a later one may meet an
  // empty text. `at` is then 0, and the cases that need a character do nothing.
  std::string corrupt(std::string text) {
    static const char alphabet[] = "pnbrqkPNBRQK123456789/ -wbKQkqabcdefgh0x\t";
    const int edits = 1 + below(4);
    for (int i = 0; i < edits; ++i) {
      const size_t at = text.empty() ? 0 : static_cast<size_t>(below(static_cast<int>(text.size())));
      const char ch = alphabet[below(sizeof(alphabet) - 1)];
      switch (below(9)) {
        case 0: if (!text.empty()) text[at] = ch; break;
        case 1: if (!text.empty()) text.erase(at, 1); break;
        case 2: text.insert(at, 1, ch); break;
        case 3: text.resize(at); break;
        case 4: text.insert(at, text.substr(at, 9)); break;
        case 5: text += std::string(" ") + pick(NUMBER_WORDS) + " " + pick(NUMBER_WORDS); break;
        case 6: text.insert(at, "/8/8"); break;
        case 7: text = text.substr(0, text.find(' ')) + (chance(50) ? " w " : " b ") + pick(NUMBER_WORDS); break;
        default: text.insert(at, 1, static_cast<char>(1 + below(255))); break;
      }
    }
    // The default case can insert a newline, which would split the line and let its tail reach the
    // program as a command of its own.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }

  // Legal moves played from the position, some words spoiled on the way.
  std::string move_list(const std::string& fen, int length) {
    Board board;
    if (!board.set_fen(fen)) board.set_fen(START_FEN);
    std::string words;
    // `length` is an upper bound: the list also stops at mate or stalemate, or when the board runs
    // short of states.
    for (int i = 0; i < length && board.free_states() > 1; ++i) {
      Move list[MAX_MOVES];
      Move* const end = generate_legal_moves(board, list);
      if (end == list) break;
      const Move m = list[below(static_cast<int>(end - list))];
      words += ' ' + move_to_uci(m);
      board.play_move(m);
    }
    if (chance(30)) {
      static const char* const bad[] = {"e2",   "e2e4x", "e7e8k", "a0a1", "E2E4", "0000", "e1g1", "a1a1",
                                        "h8h1", "e2e5",  "i2i4",  "e9e7", "e1c1", "a7a8q", "b2b1n"};
      // Some of these can be legal, such as e1g1 where White may castle. That does no harm, as
      // PositionModel decides by the position and not by this list. The two moves that may follow
      // check that nothing after a bad word is played.
      words += std::string(" ") + pick(bad);
      if (chance(50)) words += " e2e4 d7d5";
    }
    return words;
  }

  void position() {
    switch (below(10)) {
      case 0: line("position startpos" + std::string(chance(80) ? " moves" : "") + move_list(START_FEN, below(80))); break;
      case 1: line(chance(50) ? "position" : chance(50) ? "position bogus e2e4" : "position fen"); break;
      case 2: {  // past the end of the state stack
        static const int lengths[] = {800, 884, 885, 886, 887, 1022, 1023, 1024, 1025, 2000, 5000};
        const int n = pick(lengths);
        static const char* const shuffle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
        // From the start position, once with the fifty-move clock already high.
        std::string text = chance(50) ? "position startpos moves"
                                      : "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 99 1 moves";
        // The knights go out and back, which restores the same placement every four moves, so a
        // list of any length stays legal where a random game might end sooner.
        for (int i = 0; i < n; ++i) text += shuffle[i % 4];
        line(text);
        break;
      }
      case 3: {
        const std::string fen = random_fen();
        line("position fen " + fen + " moves" + move_list(fen, 1200));  // a long random game
        break;
      }
      case 4: case 5: line("position fen " + corrupt(random_fen()) + (chance(50) ? " moves" + move_list(START_FEN, below(6)) : "")); break;
      default: {
        const std::string fen = random_fen();
        line("position fen " + fen + (chance(70) ? " moves" + move_list(fen, below(40)) : ""));
        break;
      }
    }
  }

  void go() {
    // Counted once up here, because each path below writes exactly one "go".
    ++gos;
    if (chance(5)) {  // unlimited, ended by "stop"; lines before it wait their turn
      static const char* const unlimited[] = {"go infinite", "go", "go depth 200", "go nodes -1", "go wtime x"};
      line(pick(unlimited));
      if (chance(50)) {
        line("isready");
        ++readies;
      }
      line("stop");
      return;
    }
    if (chance(5)) {
      line("go movetime " + std::to_string(1 + below(30)));
      return;
    }
    if (chance(5)) {  // an empty clock: the shortest time limit
      static const char* const empty[] = {"go wtime 0 btime 0 winc 0 binc 0", "go wtime -100 btime -100",
                                          "go movetime 0", "go movetime -5", "go wtime 0 btime 0 winc 500 binc 500"};
      line(pick(empty));
      return;
    }
    std::string text = "go";
    const bool by_nodes = chance(60);
    text += by_nodes ? " nodes " + std::to_string(1 + below(chance(80) ? 3000 : 30000))
                     : " depth " + std::to_string(1 + below(4));
    const int fields = below(7);
    for (int i = 0; i < fields; ++i) {
      std::string field = pick(GO_FIELDS);
      // A second value for the field that bounds the search might lift the bound. The other one
      // may still appear: "go nodes 1200 depth 1e9" keeps its node limit.
      if (field == (by_nodes ? "nodes" : "depth")) continue;  // the limit stays as given
      text += ' ' + field;
      if (chance(85)) text += std::string(" ") + pick(NUMBER_WORDS);
    }
    line(text);
  }

  void setoption() {
    // Sizes that read as the largest table are left to the large-hash run:
    // many sessions at once cannot each hold one.
    static const char* const hash_values[] = {"0",  "-1",       "-99999", "abc", "1.5", "-99999999999999999999",
                                              "", "16 extra", "+8",     "0x20"};
    switch (below(8)) {
      case 0: line("setoption name Hash value " + std::to_string(1 + below(64))); break;
      case 1: line(std::string("setoption name Hash value ") + pick(hash_values)); break;
      case 2: line("setoption name Clear Hash"); break;
      case 3: line("setoption name clear hash value 3"); break;
      case 4: line("setoption Hash value 1"); break;
      case 5: line("setoption name"); break;
      case 6: line("setoption name Hash"); break;
      default: {
        const std::string name = pick(COMMAND_WORDS);
        const std::string value = pick(NUMBER_WORDS);
        // More than four characters without a leading minus sign counts as a size too large for
        // many sessions at once: "2147483648" becomes "64", and so does "12abc", while "-1" and
        // "abc" are sent as they are.
        const bool large = value.size() > 4 && value[0] != '-';
        line("setoption name " + name + " value " + (name == "Hash" && large ? "64" : value));
        break;
      }
    }
  }

  std::string raw_bytes(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) {
      char ch = static_cast<char>(below(256));
      // Any other byte may occur, zero included, but a newline would end the line early and could
      // start a command that no counter knows of.
      if (ch == '\n') ch = ' ';
      bytes += ch;
    }
    return bytes;
  }

  void noise() {
    std::string text;
    switch (below(6)) {
      case 0: text = raw_bytes(static_cast<size_t>(below(300))); break;
      case 1: text = raw_bytes(static_cast<size_t>(50000 + below(150000))); break;
      case 2:
        for (int i = below(20); i >= 0; --i) text += std::string(pick(COMMAND_WORDS)) + (chance(80) ? " " : "\t\r");
        break;
      case 3: text = std::string(static_cast<size_t>(below(100)), chance(50) ? ' ' : '\t'); break;
      case 4: text = "position fen " + raw_bytes(static_cast<size_t>(below(120))); break;
      default: text = "go nodes 500 " + raw_bytes(static_cast<size_t>(below(120))); ++gos; break;
    }
    const std::string first = first_word_of(text);
    // A random line that starts with a command word could bring a reply no counter expects, so it
    // gets an "x" in front: "eval go" turns into "xeval go". The "go nodes 500" line is exempt,
    // having been counted. Leading blanks do not hide a command, since first_word_of skips them.
    if (text.compare(0, 13, "go nodes 500 ") != 0 && is_command(first)) text = "x" + text;
    line(text);
  }

  std::string build() {
    const int commands = 2 + below(12);
    for (int i = 0; i < commands; ++i) {
      switch (below(12)) {
        case 0: case 1: case 2: position(); break;
        case 3: case 4: case 5: go(); break;
        case 6: setoption(); break;
        case 7: line("eval"); ++evals; break;
        case 8:
          if (chance(50)) {
            line("isready");
            ++readies;
          } else {
            line("ucinewgame");
          }
          break;
        case 9: line("uci"); ++ucis; break;
        default: noise(); break;
      }
    }
    // Ending on "readyok" shows that the program got through everything before it. No "quit"
    // follows: the session ends when its input is closed.
    line("isready");
    ++readies;
    return input;
  }
};

struct Outcome {
  bool ok = true;
  std::string why;
};

// Runs one session and gathers all complaints in one text, so a failure shows everything that went
// wrong. Of `expect` only the counters are read, which must be final by now.
Outcome check_session(const std::string& program, const std::string& input, const SessionBuilder& expect,
                      int timeout_s) {
  Outcome result;
  Child child(program);
  child.send(input);
  child.close_input();
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_s);
  // The empty marker waits for both outputs to close. At the deadline the session is given up, and
  // Child's destructor kills the process on return.
  if (!child.pump_until("", 0, deadline)) {
    result.ok = false;
    result.why = "no end within " + std::to_string(timeout_s) + " s";
    return result;
  }
  const int status = child.wait_exit(deadline);
  const std::string& out = child.output();
  std::ostringstream why;
  if (status != 0) why << "exit status " << status << "; ";
  if (!child.errors().empty()) why << "standard error: " << child.errors().substr(0, 4000) << "; ";
  if (last_line(out) != "readyok") why << "last line \"" << last_line(out).substr(0, 200) << "\"; ";
  const size_t bestmoves = count_lines_starting(out, "bestmove "), evals = count_lines_starting(out, "eval = "),
               uciok = count_lines_starting(out, "uciok"), readyok = count_lines_starting(out, "readyok");
  if (bestmoves != expect.gos) why << bestmoves << " bestmove for " << expect.gos << " go; ";
  if (evals != expect.evals) why << evals << " eval replies for " << expect.evals << "; ";
  if (uciok != expect.ucis) why << uciok << " uciok for " << expect.ucis << "; ";
  if (readyok != expect.readies) why << readyok << " readyok for " << expect.readies << "; ";
  PositionModel model;
  std::vector<std::vector<std::string>> answers;
  model.follow(input, answers);
  size_t checked = 0;
  const std::string illegal = check_bestmoves(out, answers, checked);
  if (!illegal.empty()) why << "illegal answer: " << illegal << "; ";
  result.why = why.str();
  result.ok = result.why.empty();
  return result;
}

// The name carries the seed and the index, which together identify the session. Binary mode keeps
// its raw bytes just as they were sent.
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
    // The atomic increment gives each index to exactly one worker, and a worker that draws one
    // past the end stops.
    for (int i; (i = next++) < count;) {
      // Each session has its own seed, so its text does not depend on which worker runs it or on
      // the number of jobs. Seed 1 begins at 1000003 and seed 2 at 2000006, so runs of up to
      // 1000003 sessions have no seed in common.
      SessionBuilder builder(seed * 1000003 + static_cast<uint64_t>(i));
      const std::string input = builder.build();
      lines += static_cast<int>(std::count(input.begin(), input.end(), '\n'));
      gos += static_cast<int>(builder.gos);
      const Outcome outcome = check_session(program, input, builder, 300);
      if (!outcome.ok) {
        ++failed;
        // Keeps the reports of two failing sessions from mixing; the counters are atomic and need
        // no lock.
        std::lock_guard<std::mutex> lock(report);
        save_failure(seed, i, input, outcome.why);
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
  // Used for its counters alone; nothing is built. They must match the "go" and "isready" lines in
  // the text above, while evals and ucis stay 0.
  SessionBuilder expect(0);
  expect.gos = 3;
  expect.readies = 4;
  const auto start = Clock::now();
  const Outcome outcome = check_session(program, input, expect, 600);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "large hash: 8192 MB three times, then 1 MB, in " << seconds << " s: " << (outcome.ok ? "passed" : "failed")
            << std::endl;
  if (!outcome.ok) std::cerr << outcome.why << std::endl;
  return outcome.ok ? 0 : 1;
}

// Reads the Linux status file of the process line by line: the first word is the key, and the rest
// is skipped unless the key is VmRSS, whose value is in kB. Without such a line the result is -1.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = -1;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      break;
    }
    status.ignore(1 << 20, '\n');
  }
  return value;
}

// Sends searches in batches that end with "isready". At each "readyok" the memory is sampled while
// the program has nothing left to do, and the output so far is checked and dropped.
int run_soak(const std::string& program, int searches, uint64_t seed) {
  Child child(program);
  SessionBuilder words(seed);
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::seconds(3600);
  std::vector<long> samples;
  size_t seen = 0;
  // Aims at about a hundred samples: one every 30 searches for 3000, and one after each search for
  // fewer than 200.
  const int every = std::max(1, searches / 100);
  bool ok = true;
  size_t bestmoves = 0;
  PositionModel model;
  std::vector<std::vector<std::string>> answers;
  size_t answered = 0;
  std::string illegal;
  child.send("setoption name Hash value 16\n");
  for (int i = 1; i <= searches && ok; ++i) {
    const std::string fen = words.random_fen();
    std::string batch;
    switch (words.below(4)) {
      case 0: batch = "position fen " + fen + " moves" + words.move_list(fen, words.below(30)) + "\n"; break;
      case 1: batch = "position startpos moves" + words.move_list(START_FEN, words.below(900)) + "\n"; break;
      case 2: batch = "ucinewgame\nposition fen " + fen + "\neval\n"; break;
      // The spoiled FEN may be refused, and this search then runs on the position of an earlier
      // batch. The model keeps its position between calls for the same reason.
      default: batch = "position fen " + words.corrupt(fen) + "\n"; break;
    }
    batch += words.chance(50) ? "go nodes " + std::to_string(1000 + words.below(20000)) + "\n"
                              : "go depth " + std::to_string(1 + words.below(6)) + "\n";
    child.send(batch);
    model.follow(batch, answers);
    // The last search always closes a batch, so its reply is checked even when `searches` is no
    // multiple of `every`.
    if (i % every == 0 || i == searches) {
      child.send("isready\n");
      if (!child.pump_until("readyok\n", seen, deadline)) {
        ok = false;
        break;
      }
      samples.push_back(resident_kb(child.pid()));
      // Count the replies so far and let their text go: a long soak writes a lot.
      const size_t done = child.output().rfind("readyok\n") + 8;
      // `done` lies just past the 8 characters of "readyok\n", so only whole lines are counted and
      // then dropped.
      bestmoves += count_lines_starting(child.output().substr(0, done), "bestmove ");
      if (illegal.empty()) illegal = check_bestmoves(child.output().substr(0, done), answers, answered);
      child.drop_output(done);
      seen = 0;
    }
  }
  child.send("quit\n");
  child.close_input();
  // Evaluated from left to right: after an earlier failure the program is not waited for, and its
  // exit status is asked for only once its outputs have closed.
  ok = ok && child.pump_until("", 0, deadline) && child.wait_exit(deadline) == 0 && child.errors().empty();
  bestmoves += count_lines_starting(child.output(), "bestmove ");
  if (illegal.empty()) illegal = check_bestmoves(child.output(), answers, answered);
  if (bestmoves != static_cast<size_t>(searches) || !illegal.empty()) ok = false;

  // Flat: past the first quarter, which warms the caches and stacks, the
  // resident size may not grow by more than a megabyte.
  const size_t warm = samples.size() / 4;
  // With 100 samples the baseline is samples[25]. If that is 21000 kB, a later peak of 21900 means
  // a growth of 900 and passes, while 22100 means 1100 and fails.
  long warm_kb = samples.empty() ? 0 : samples[warm], max_kb = 0, first_kb = samples.empty() ? 0 : samples.front();
  for (size_t i = warm; i < samples.size(); ++i) max_kb = std::max(max_kb, samples[i]);
  const long growth = max_kb - warm_kb;
  // A run without samples shows nothing about memory and counts as failed.
  const bool flat = !samples.empty() && growth <= 1024;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "soak: " << bestmoves << " of " << searches << " searches answered in " << seconds
            << " s; resident " << first_kb << " kB at the start, " << warm_kb << " kB once warm, at most " << max_kb
            << " kB after (" << samples.size() << " samples, growth " << growth << " kB): "
            << (ok && flat ? "passed" : "failed") << std::endl;
  if (!child.errors().empty()) std::cerr << child.errors().substr(0, 4000) << std::endl;
  if (!illegal.empty()) std::cerr << "illegal answer: " << illegal << std::endl;
  return ok && flat ? 0 : 1;
}

int run_reduced_perft() {
  // The self-test's positions, each one ply short of its full depth.
  static const uint64_t expected[4] = {4865609ULL, 4085603ULL, 11030083ULL, 15833292ULL};
  PerftTestCase cases[5];
  for (int i = 0; i < 4; ++i) cases[i] = {perft_test_cases[i].fen, perft_test_cases[i].depth - 1, expected[i]};
  // The call passes no count, so an entry with a null FEN closes the list.
  cases[4] = {nullptr, 0, 0};
  return run_perft_test(cases) ? 0 : 1;
}

int usage() {
  std::cerr << "usage: vantral_stress sessions PROGRAM [COUNT [JOBS [SEED]]]\n"
               "       vantral_stress large-hash PROGRAM\n"
               "       vantral_stress soak PROGRAM [SEARCHES [SEED]]\n"
               "       vantral_stress perft\n";
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Moves are generated in this process too, to build sessions and to check answers. The tables
  // are filled here, before run_sessions starts the threads that use them.
  init_bitboard_tables();
  init_piece_square_tables();
  init_evaluation_tables();
  // Writing to a program that has exited would otherwise end this tool. With the signal ignored,
  // write fails with EPIPE and pump_until carries on.
  signal(SIGPIPE, SIG_IGN);
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  // An argument left out takes the fallback. atoll yields 0 for text that is no number, so JOBS
  // given as "x" becomes 0, which the max below turns into one worker.
  auto number = [&](int index, long long fallback) { return argc > index ? std::atoll(argv[index]) : fallback; };
  // Needs no PROGRAM, so it comes before the check for one.
  if (mode == "perft") return run_reduced_perft();
  if (argc < 3) return usage();
  const std::string program = argv[2];
  if (mode == "sessions") {
    // hardware_concurrency may return 0 when the number of cores is not known, hence the lower
    // bound of 1.
    const int jobs = static_cast<int>(number(4, std::max(1u, std::thread::hardware_concurrency())));
    return run_sessions(program, static_cast<int>(number(3, 2000)), std::max(1, jobs),
                        static_cast<uint64_t>(number(5, 1)));
  }
  if (mode == "large-hash") return run_large_hash(program);
  if (mode == "soak") return run_soak(program, static_cast<int>(number(3, 3000)), static_cast<uint64_t>(number(4, 1)));
  return usage();
}
