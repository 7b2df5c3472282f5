// Fuzz target: any bytes as a FEN text. A playable position must survive
// move generation, the move predicates, making and taking back moves, the
// exchange evaluation, the static evaluation and a FEN round trip; the
// board's incremental keys and sums must match a recomputation throughout.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/predicates.h"
#include "board/psqt.h"
#include "board/see.h"
#include "eval/evaluate.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

void check_position(Board& board) {
  require(board.verify_keys() && board.verify_psq_sums());
  const MoveList moves(board);
  require(count_legal_moves(board) == moves.size());
  for (const Move m : moves) {
    move_gives_check(board, m);
    is_passed_pawn_push(board, m);
    see(board, m);
    mvv_lva(board, m);
    move_to_san(board, m);
    require(parse_move(board, move_to_uci(m)) == m);
  }
  evaluate_position(board);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  init_bitboard_tables();
  init_piece_square_tables();
  init_evaluation_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Board board;
  static Board copy;
  const std::string fen(reinterpret_cast<const char*>(data), size);
  if (!board.set_fen(fen)) return 0;

  // Whatever the text held, what the board writes must read back the same.
  const std::string written = board.to_fen();
  require(copy.set_fen(written) && copy.to_fen() == written);
  std::ostringstream diagram;
  print_board(diagram, board);

  // A walk of a few moves chosen by the input bytes, then all taken back.
  check_position(board);
  int played = 0;
  for (size_t i = 0; i < size && played < 8; ++i) {
    const MoveList moves(board);
    if (moves.empty()) break;
    const Move m = moves[data[i] % moves.size()];
    require(is_legal_move(board, m));
    board.play_move(m);
    ++played;
    board.is_draw();
    check_position(board);
  }
  // A null move where one could be made, as the search does.
  if (!board.in_check()) {
    board.play_move(Move());
    check_position(board);
    board.undo_move();
  }
  while (played-- > 0) board.undo_move();
  require(board.to_fen() == written);
  return 0;
}
