/*
 * Slides the still reachable states down to the stack's base when a move would lack room.
 */
#include "board/game.h"

#include <algorithm>

void forget_unreachable_history(Board& board) {
  const int below = static_cast<int>(board.state - board.state_stack);
  const int kept = std::max(0, std::min(board.state->rule50, 100));
  const int dropped = below - kept;
  if (dropped <= 0) return;
  // The ranges may overlap; copying front to back works because dropped > 0 puts the destination
  // below the source.
  std::copy(board.state - kept, board.state + 1, board.state_stack);
  board.state -= dropped;
  board.root_state = board.state_stack;
}

bool play_game_move(Board& board, Move m, int room) {
  if (board.free_states() <= room) forget_unreachable_history(board);
  if (board.free_states() <= room) return false;
  board.play_move(m);
  return true;
}
