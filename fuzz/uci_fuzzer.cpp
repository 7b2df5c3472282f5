// Fuzz target: any bytes as lines of UCI commands, run one by one against
// the command loop's state. Searches and table sizes are kept small here so
// that every input ends quickly: a "go" whose own limits would let it run
// long is replaced by one with the same limits and a node limit, and a
// "Hash" size above a few megabytes is brought down. Every "go" must answer
// a legal move of the position whenever it has one, "0000" only when it has
// none; the loop's other replies go to a stream that drops them.
//
// With VANTRAL_FUZZ_CLOCKLESS set (CI's bounded runs), the clock limits of a
// "go" are dropped as well and node and depth limits alone end a search: how
// far a search gets within a few milliseconds depends on the machine, and
// with it the branches an input reaches, so a run with a fixed seed would
// not always take the same path. Open-ended runs keep the clocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/psqt.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "uci/uci.h"

namespace {

constexpr uint64_t NODE_CAP = 1024;
constexpr uint64_t HASH_CAP_MB = 4;
bool clockless = false;

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string bounded_line(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "go") {
    const bool white = uci_position().turn == WHITE;
    SearchLimits l = read_go_limits(words, uci_position().turn);
    const bool nodes_within_cap = l.nodes >= 1 && l.nodes <= NODE_CAP;
    if (nodes_within_cap && !clockless) return line;
    // The limits as read, only those given; an exhausted clock as a move time of 0.
    std::ostringstream go;
    go << "go nodes " << (nodes_within_cap ? l.nodes : NODE_CAP);
    if (clockless) {
      if (l.depth) go << " depth " << l.depth;
      return go.str();
    }
    if (l.time_left) go << (white ? " wtime " : " btime ") << l.time_left;
    if (l.increment) go << (white ? " winc " : " binc ") << l.increment;
    if (l.moves_to_go) go << " movestogo " << l.moves_to_go;
    if (l.move_time) go << " movetime " << l.move_time;
    if (l.depth) go << " depth " << l.depth;
    if (l.time_exhausted) go << " movetime 0";
    return go.str();
  }
  if (command == "setoption") {
    std::string word, name;
    if (!(words >> word) || word != "name") return line;
    while (words >> word && word != "value") name += word;
    if (name != "Hash") return line;
    uint64_t megabytes = 0;
    if (!read_hash_megabytes(words, megabytes) || megabytes <= HASH_CAP_MB) return line;
    return "setoption name Hash value " + std::to_string(HASH_CAP_MB);
  }
  return line;
}

// Runs a "go" line and checks its answer against the position it searched.
bool go_answers_a_legal_move(const std::string& line, bool& more) {
  std::ostringstream replies;
  std::streambuf* const dropped = std::cout.rdbuf(replies.rdbuf());
  more = handle_uci_line(line);
  std::cout.rdbuf(dropped);

  const std::string text = replies.str();
  const size_t at = text.rfind("bestmove ");
  if (at == std::string::npos) return false;
  const std::string answer = text.substr(at + 9, text.find('\n', at) - at - 9);
  const Board& board = uci_position();
  const MoveList legal(board);
  if (legal.empty()) return answer == "0000";
  const Move m = parse_move(board, answer);
  return legal.contains(m) && move_to_uci(m) == answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  init_bitboard_tables();
  init_piece_square_tables();
  init_evaluation_tables();
  clockless = std::getenv("VANTRAL_FUZZ_CLOCKLESS") != nullptr;
  static NullBuffer null_buffer;
  std::cout.rdbuf(&null_buffer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every input starts from the same state: a fresh small table and the start position.
  handle_uci_line("setoption name Hash value 1");
  handle_uci_line("position startpos");

  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = bounded_line(input.substr(start, end - start));
    std::istringstream words(line);
    std::string command;
    bool more = true;
    if (words >> command && command == "go") {
      if (!go_answers_a_legal_move(line, more)) __builtin_trap();
    } else {
      more = handle_uci_line(line);
    }
    if (!more) break;
    start = end + 1;
  }
  // The loop must still answer.
  return handle_uci_line("isready") ? 0 : (__builtin_trap(), 0);
}
