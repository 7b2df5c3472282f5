// Games longer than the board's state stack: the oldest positions make room
// once the draw rules can no longer see them.
#pragma once

#include "board/board.h"

// Drops the positions below the oldest one that Board::is_draw can still
// reach from here or from any position after it. The repetition walk looks
// back no further than the last move that reset the half-move clock, and a
// clock of 100 or more is a draw whatever the walk finds, so the current
// position keeps min(clock, 100) positions below it. The state pointers
// follow their entries; a search must not be running.
void forget_unreachable_history(Board& board);

// Plays m so that at least `room` entries of the stack stay free above the
// position it reaches, forgetting history first when needed. False, with m
// not played, when that room cannot be made.
bool play_game_move(Board& board, Move m, int room);
