// Move generation and make/unmake speed, apart from the self-test's fixed run.
#include <benchmark/benchmark.h>

#include "board/movegen.h"
#include "board/perft.h"
#include "board/psqt.h"

namespace {

const char* const bench_fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
};

// Every benchmark here shares this one static board. set_fen clears it on each call, so a new call
// also changes the position behind references returned earlier.
Board& bench_board(const char* fen) {
  static Board board;
  static bool ready = false;
  if (!ready) {
    init_bitboard_tables();
    init_piece_square_tables();
    ready = true;
  }
  board.set_fen(fen);
  return board;
}

void BM_GenerateLegalMoves(benchmark::State& state) {
  Board& board = bench_board(bench_fens[state.range(0)]);
  MoveList list;
  for (auto _ : state) {
    list.fill([&board](Move* first) { return generate_legal_moves(board, first); });
    benchmark::DoNotOptimize(list.size());
  }
}
// DenseRange includes both ends, so 0 to 3 covers the four entries of bench_fens; the range must
// follow the array's size, as it is used as an unchecked index.
BENCHMARK(BM_GenerateLegalMoves)->DenseRange(0, 3);

void BM_CountLegalMoves(benchmark::State& state) {
  Board& board = bench_board(bench_fens[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(count_legal_moves(board));
}
BENCHMARK(BM_CountLegalMoves)->DenseRange(0, 3);

void BM_PlayUndo(benchmark::State& state) {
  Board& board = bench_board(bench_fens[state.range(0)]);
  // Generated once, outside the timing. The list stays valid because each undo_move restores the
  // position before the next move is played.
  const MoveList legal(board);
  for (auto _ : state)
    for (const Move m : legal) {
      board.play_move(m);
      board.undo_move();
    }
  // An item is one play and undo pair: the starting position has 20 legal moves, so it counts 20
  // items per iteration.
  state.SetItemsProcessed(state.iterations() * legal.size());
}
BENCHMARK(BM_PlayUndo)->DenseRange(0, 3);

void BM_Perft(benchmark::State& state) {
  Board& board = bench_board(bench_fens[state.range(0)]);
  uint64_t leaves = 0;
  for (auto _ : state) leaves += perft_leaves(board, 4, 1);  // below the root: no listing
  // leaves already sums over all iterations, so it is not multiplied by their number as in
  // BM_PlayUndo.
  state.SetItemsProcessed(static_cast<int64_t>(leaves));
}
BENCHMARK(BM_Perft)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
