/*
 * Runs the fixed positions through search_best_move one after another and adds up their node
 * counts. The searches share one transposition table, so the order of the positions can affect the
 * signature as well as their content.
 */
#include "search/bench.h"

#include <cstdint>

#include "board/board.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/tt.h"

// The array size is fixed by BENCH_POSITION_COUNT: an extra entry fails to compile, while a
// missing one leaves a null pointer that the loop would pass to set_fen.
const char* const bench_positions[BENCH_POSITION_COUNT] = {
    "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
    "r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
    "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16",
    "4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17",
    "2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11",
    "r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16",
    "3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22",
    "r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18",
    "4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22",
    "3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26",
    "2r5/8/1n6/1P1p1pkp/p2P4/R1P1PKP1/8/1R6 w - - 0 1",
    "r2q1rk1/1b1nbppp/4p3/3pP3/p1pP4/PpP2N1P/1P3PP1/R1BQRNK1 b 0 1",
    "1r1r4/3q2k1/3p1p2/p1pNpPp1/PpP1B1Pp/1P5P/2Q5/6K1 b 0 1",
    "r4rk1/1pp1q1pp/p2p4/3Pn3/1PP1Pp2/P7/3QB1PP/2R2RK1 b 0 1",
    "r2q1rk1/1ppbbpp1/2n2n1p/p3pP2/3pP3/3P3N/PPP1B1PP/RNBQ1RK1 w 0 1",
};

void run_benchmark(int depth, std::ostream& out) {
  static Board board;  // large: kept off the caller's stack
  // Zeroed limits leave depth as the only bound, so the machine's speed does not decide where a
  // search stops.
  SearchLimits limits{};
  limits.depth = depth == 0 ? BENCH_DEFAULT_DEPTH : depth;

  // Done before the clock is read, so the reported time leaves out the allocation.
  transposition_table.allocate(uint64_t(DEFAULT_HASH_MB) << 20);
  const int64_t start = clock_microseconds();
  uint64_t signature = 0;
  for (const char* fen : bench_positions) {
    board.set_fen(fen);
    out << board.to_fen() << std::endl;
    search_best_move(board, limits, out);
    out << std::endl;
    // search_best_move resets the counter when it starts, so each count must be added before the
    // next search.
    signature += search_state.node_count;
  }
  const int64_t elapsed = clock_microseconds() - start;
  out << "signature = " << signature << std::endl;
  // Microseconds to seconds: 2500000 prints as 2.5. The pass through float keeps only about seven
  // significant digits.
  out << "time = " << static_cast<double>(static_cast<float>(elapsed)) * 1e-6 << std::endl;
}
