// The search's own vocabulary: the score scale and the expected node types.
#pragma once

// Scores are centipawns for the side to move. Being mated at ply p scores
// p - MATE_SCORE; scores beyond MATE_BOUND either way are mate scores.
constexpr int SCORE_INFINITE = 32767;
constexpr int MATE_SCORE = 32000;
constexpr int MATE_THRESHOLD = 31872;
constexpr int MATE_BOUND = MATE_THRESHOLD - 1;  // largest score that is not a mate score

// A child's type is the negated parent's: PV below PV, CUT and ALL alternate.
enum : int { PV_NODE = 0, CUT_NODE = 1, ALL_NODE = -1 };
