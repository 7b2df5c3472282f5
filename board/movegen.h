// Legal move generation. Every generator writes legal moves only, in a fixed
// order that the search's tie-breaks and the perft listing depend on, and
// returns the end of what it wrote.
#pragma once

#include "board/board.h"

// Room for the moves of one position. A plain Move array would first set all
// MAX_MOVES entries to the null move, a cost paid at every node for entries
// the generators overwrite or never reach; as a union member the array is
// left unset.
struct MoveBuffer {
  union {
    Move moves[MAX_MOVES];
  };
  MoveBuffer() {}
};

Move* generate_legal_moves(const Board& board, Move* list);
Move* generate_piece_moves(const Board& board, Bitboard targets, Move* list, bool with_king);
Move* generate_pawn_moves(const Board& board, Bitboard targets, Move* list, bool all_promotions);
Move* generate_quiet_checks(const Board& board, Move* list);

// The number of moves generate_legal_moves writes, counted without writing
// them: the last ply of perft.
int count_legal_moves(const Board& board);
// Whether count_legal_moves would be 2 or more, mostly without counting.
bool has_several_legal_moves(const Board& board);

// Whether m is one of the moves generate_legal_moves writes, decided without
// generating them: how text and stored moves, which may come from anywhere
// (a key collision in the table gives another position's move), are checked
// before they are played.
bool is_legal_move(const Board& board, Move m);
