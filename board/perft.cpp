/*
 * Counts the leaves of the legal-move tree by playing and undoing moves on one board, and checks
 * the totals against known positions. perft_leaves prints a line per root move and hands the rest
 * to the silent count_leaves. run_perft_test sums the leaves over its table and turns them into a
 * speed.
 */
#include "board/perft.h"

#include <chrono>
#include <cstdint>
#include <iostream>

#include "board/movegen.h"
#include "board/movetext.h"

// Each row holds a position, a depth and the leaf count expected there. The null FEN ends the loop
// in run_perft_test, so it must stay last.
const PerftTestCase perft_test_cases[5] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 6, 119060324ULL},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5, 193690690ULL},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 7, 178633661ULL},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -", 6, 706045033ULL},
    {nullptr, 0, 0},
};

namespace {

// Below the root nothing is printed, and the last ply is counted, not made.
uint64_t count_leaves(Board& board, int depth) {
  if (depth <= 1) return static_cast<uint64_t>(count_legal_moves(board));
  uint64_t sum = 0;
  // The list is built before the first move is played, and each move is undone before the next is
  // tried, so every move starts from the position it was generated for.
  for (const Move m : MoveList(board)) {
    board.play_move(m);
    sum += count_leaves(board, depth - 1);
    board.undo_move();
  }
  return sum;
}

// A steady clock never runs backwards, so a change of the system time cannot spoil the difference
// of two readings.
int64_t now_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

uint64_t perft_leaves(Board& board, int depth, int ply) {
  // Only the root call, with ply 0, prints.
  if (ply > 0) return count_leaves(board, depth);

  const MoveList moves(board);
  if (depth <= 1) {
    for (const Move m : moves) std::cout << move_to_uci(m) << std::endl;
    return static_cast<uint64_t>(moves.size());
  }
  uint64_t sum = 0;
  for (const Move m : moves) {
    board.play_move(m);
    const uint64_t count = count_leaves(board, depth - 1);
    board.undo_move();
    sum += count;
    std::cout << move_to_uci(m) << '\t' << count << std::endl;
  }
  return sum;
}

// For example, 50 leaves in 0 microseconds give 50 / 1 * 1000000 = 50000000, while 3000 leaves in
// 1 microsecond would be 3000000000 and return INT32_MAX.
int32_t perft_speed(uint64_t leaves, int64_t elapsed_us) {
  // A run too fast for the clock counts as one microsecond; beyond the 32-bit
  // ranges the figure saturates.
  if (elapsed_us < 1) elapsed_us = 1;
  if (elapsed_us > INT32_MAX) elapsed_us = INT32_MAX;
  const int32_t elapsed = static_cast<int32_t>(elapsed_us);
  // Stored through volatile so that x87 targets round each step to its
  // stated width instead of keeping extended precision.
  volatile float leaves_f = static_cast<float>(leaves);
  volatile float elapsed_f = static_cast<float>(elapsed);
  volatile float per_us = leaves_f / elapsed_f;
  volatile double per_second = static_cast<double>(per_us) * 1000000.0;
  if (per_second >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(per_second);
}

bool run_perft_test() { return run_perft_test(perft_test_cases); }

// Stops at the first wrong count, so the speed line appears only when every row matched. The time
// measured includes setting up the positions and printing the root moves.
bool run_perft_test(const PerftTestCase* cases) {
  static Board board;
  const int64_t start = now_microseconds();
  uint64_t total = 0;
  for (const PerftTestCase* c = cases; c->fen; ++c) {
    std::cout << c->fen << std::endl;
    board.set_fen(c->fen);
    const uint64_t leaves = perft_leaves(board, c->depth, 0);
    if (leaves != c->expected) {
      std::cerr << "Incorrect perft" << std::endl;
      return false;
    }
    total += leaves;
  }
  const int64_t elapsed = now_microseconds() - start;
  std::cout << "speed: " << perft_speed(total, elapsed) << " leaf/sec" << std::endl;
  return true;
}
