// King distances, king shelter and pawn storms, pawn structure and passed
// pawns.
#pragma once

#include "eval/evaluate.h"

extern int board_distance_table[64][64];
// Distance to the nearer of the king's two home squares (b1/e1, b8/e8).
extern int king_home_distance[2][64];

// Indexed by the relative rank of the pawn; 0 also stands for no pawn.
constexpr int shelter_penalty[8] = {55, 0, 15, 40, 50, 55, 55, 0};
constexpr int storm_penalty[8] = {10, 0, 40, 20, 10, 0, 0, 0};

inline int board_distance(Square a, Square b) { return board_distance_table[a][b]; }

// The opening penalty that king shelter and pawn storms give colour us on
// the king's file and its neighbours (a positive number, subtracted by
// score_pawn_structure).
int king_shelter_penalty(const Board& board, Color us);

// Adds shelter, storm, structure and passed-pawn rank terms for both colours
// and returns the passed pawns of both.
Bitboard score_pawn_structure(EvalWorkspace& ws);

// The endgame bonus of the passed pawn on sq for its path to promotion.
void score_passed_pawn(EvalWorkspace& ws, Square sq);
