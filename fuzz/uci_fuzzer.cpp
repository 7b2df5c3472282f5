// Fuzz target: any bytes as lines of UCI commands, run one by one against
// the command loop's state. Searches and table sizes are kept small here so
// that every input ends quickly: a "go" whose own limits would let it run
// long is replaced by one with the same fields and a node limit, and a
// "Hash" size above a few megabytes is brought down. The loop's replies go
// to a stream that drops them.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/psqt.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "uci/uci.h"

namespace {

constexpr uint64_t NODE_CAP = 1024;
constexpr uint64_t HASH_CAP_MB = 4;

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
    if (l.nodes >= 1 && l.nodes <= NODE_CAP) return line;
    l.nodes = NODE_CAP;
    std::ostringstream go;
    go << "go " << (white ? "wtime " : "btime ") << l.time_left << (white ? " winc " : " binc ") << l.increment
       << " movestogo " << l.moves_to_go << " movetime " << l.move_time << " depth " << l.depth << " nodes "
       << l.nodes;
    return go.str();
  }
  if (command == "setoption") {
    std::string word, name;
    if (!(words >> word) || word != "name") return line;
    while (words >> word && word != "value") name += word;
    if (name != "Hash") return line;
    std::string value;
    uint64_t megabytes = 0;
    if (!(words >> value) || value[0] == '-' || !(std::istringstream(value) >> megabytes) ||
        megabytes <= HASH_CAP_MB)
      return line;
    return "setoption name Hash value " + std::to_string(HASH_CAP_MB);
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  init_bitboard_tables();
  init_piece_square_tables();
  init_evaluation_tables();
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
    if (!handle_uci_line(bounded_line(input.substr(start, end - start)))) break;
    start = end + 1;
  }
  // The loop must still answer.
  return handle_uci_line("isready") ? 0 : (__builtin_trap(), 0);
}
