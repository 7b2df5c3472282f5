// Placement patterns: rooks hemmed in by their own king, knights and bishops
// trapped in the enemy's corners, and hanging pieces.
#pragma once

#include "eval/evaluate.h"

// a7, h7, a8, h8 for white; a1, h1, a2, h2 for black.
constexpr Bitboard knight_trap_squares[2] = {0x8181000000000000ULL, 0x8181ULL};
// a7, h7 for white; a2, h2 for black.
constexpr Bitboard bishop_trap_squares[2] = {0x0081000000000000ULL, 0x8100ULL};

void score_piece_patterns(EvalWorkspace& ws);
