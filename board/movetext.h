// Moves and squares as text: UCI coordinates in and out, short algebraic out.
#pragma once

#include <string>

#include "board/board.h"

std::string square_to_string(Square sq);
std::string move_to_uci(Move m);
// Returns the move the text names in this position, or the null Move when the
// text is not a well-formed coordinate move.
Move parse_move(const Board& board, const std::string& text);
std::string move_to_san(const Board& board, Move m);
