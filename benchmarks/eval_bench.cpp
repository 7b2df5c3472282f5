// Speed of the static evaluation over a fixed set of positions, with the
// pawn-structure cache warm (its usual state in a search) and cold.
#include <benchmark/benchmark.h>

#include "eval/evaluate.h"

namespace {

constexpr const char* BENCH_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "1r4k1/p4ppp/1p1q4/2pPp3/2P1P3/1P3Q1P/P5P1/5RK1 w - - 0 25",
    "r2q1rk1/1b1nbppp/4p3/3pP3/p1pP4/PpP2N1P/1P3PP1/R1BQRNK1 b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/pp3k2/2p1p1p1/3pP1P1/3P3P/2P5/PP3K2/8 b - - 0 40",
};
constexpr int BENCH_POSITIONS = sizeof(BENCH_FENS) / sizeof(BENCH_FENS[0]);

// Filled in place by set_up_positions, since Board deletes its copy operations: its state pointers
// point into the object itself.
Board boards[BENCH_POSITIONS];

// Each benchmark calls this before its timed loop, and the static flag makes later calls return at
// once. The tables come first because set_fen reads hash keys, piece-square values and attack
// tables while it places pieces.
void set_up_positions() {
  static bool done = false;
  if (done) return;
  init_bitboard_tables();
  init_piece_square_tables();
  init_evaluation_tables();
  for (int i = 0; i < BENCH_POSITIONS; ++i) boards[i].set_fen(BENCH_FENS[i]);
  done = true;
}

void report_rate(benchmark::State& state) {
  // One iteration is a pass over the whole array, so 1000 iterations count as 8000 evaluations;
  // kIsRate then divides by the elapsed time.
  state.counters["evals/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * BENCH_POSITIONS, benchmark::Counter::kIsRate);
}

void BM_EvaluateWarmPawnCache(benchmark::State& state) {
  set_up_positions();
  for (auto _ : state)
    for (const Board& board : boards) benchmark::DoNotOptimize(evaluate_position(board));
  report_rate(state);
}

void BM_EvaluateColdPawnCache(benchmark::State& state) {
  set_up_positions();
  for (auto _ : state)
    for (const Board& board : boards) {
      const Key key = board.state->pawn_king_key;
      // The complement differs from the real key in every bit, so the entry cannot match this
      // position when evaluate_position looks it up. The overwrite runs inside the timed loop and
      // is part of the cold figure.
      pawn_score_cache.entry_for(key).key = ~key;
      benchmark::DoNotOptimize(evaluate_position(board));
    }
  report_rate(state);
}

}  // namespace

BENCHMARK(BM_EvaluateWarmPawnCache);
BENCHMARK(BM_EvaluateColdPawnCache);
