// Mobility of knights, bishops, rooks and queens, and king safety.
#pragma once

#include "eval/evaluate.h"

// Indexed by the number of safe squares reached.
constexpr int knight_mobility[9] = {-3, -2, -1, 0, 1, 2, 3, 4, 4};
constexpr int bishop_mobility[14] = {-4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 5, 6, 6, 7};
constexpr int rook_mobility[15] = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 6, 7, 7};

// [opening / endgame][Piece]
constexpr int mobility_weight[2][6] = {{0, 4, 5, 2, 1, 0}, {0, 4, 5, 4, 2, 0}};

constexpr int KNIGHT_ATTACK_WEIGHT = 3;
constexpr int LINE_ATTACK_WEIGHT = 4;
constexpr int DIAGONAL_ATTACK_WEIGHT = 3;

void score_mobility(EvalWorkspace& ws);
void score_king_attacks(EvalWorkspace& ws);
