#include <cstdlib>
#include <cstring>

#include "board/bitboard.h"
#include "board/perft.h"
#include "board/psqt.h"
#include "eval/evaluate.h"
#include "search/bench.h"
#include "uci/uci.h"

namespace {

// Leading white space, an optional sign and digits, as an int; anything else reads as 0.
int read_depth(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > 1000000) return 1000000;
  if (value < -1000000) return -1000000;
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char* argv[]) {
  init_bitboard_tables();
  init_piece_square_tables();
  init_evaluation_tables();

  if (argc == 3) {
    if (std::strcmp(argv[1], "bench") == 0)
      run_benchmark(read_depth(argv[2]));
    else if (std::strcmp(argv[1], "perft") == 0)
      run_perft_test();
    return 0;
  }
  run_uci_loop();
  return 0;
}
