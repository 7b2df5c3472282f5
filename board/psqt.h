// Material values and piece-square tables, as {opening, endgame} pairs seen
// from white's side. A black piece on s reads the entry of s ^ 56.
#pragma once

#include "board/types.h"

constexpr PhaseScore piece_value[7] = {{85, 100},   {325, 325},     {325, 325}, {549, 549},
                                       {1000, 1000}, {20000, 20000}, {0, 0}};

constexpr int center_weight[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int knight_rank_bonus[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
constexpr int king_file_bonus[8] = {3, 4, 2, 0, 0, 2, 4, 3};
constexpr int king_rank_bonus[8] = {1, 0, -2, -3, -4, -5, -6, -7};

extern PhaseScore piece_square[6][64];

void init_piece_square_tables();

// The entry for a piece of colour c on square s.
inline PhaseScore psq_entry(Color c, Piece p, Square s) { return piece_square[p][c == WHITE ? s : s ^ 56]; }
