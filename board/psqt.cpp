/*
 * Builds piece_square from the small weight tables in the header, adding material to placement.
 * init_piece_square_tables must run before psq_entry is used.
 */
#include "board/psqt.h"

PhaseScore piece_square[6][64];

namespace {

bool on_long_diagonal(int rank, int file) { return rank == file || rank + file == 7; }

// Takes rank before file, the reverse of make_square. A knight on d4 has c = 1 + 1 = 2, so it gets
// {5 * 2 + 5 * 1, 5 * 2} = {15, 10}.
PhaseScore positional_part(Piece p, int rank, int file) {
  const int c = center_weight[rank] + center_weight[file];
  const Square s = make_square(file, rank);
  switch (p) {
    case PAWN: {
      int op = 5 * center_weight[file];
      if (s == make_square(3, 3) || s == make_square(4, 3)) op += 20;
      if (s == make_square(3, 2) || s == make_square(4, 2) || s == make_square(3, 4) || s == make_square(4, 4))
        op += 10;
      return {op, 0};
    }
    case KNIGHT: return {5 * c + 5 * knight_rank_bonus[rank], 5 * c};
    case BISHOP:
      return {2 * c + (on_long_diagonal(rank, file) ? 4 : 0) - (rank == 0 ? 10 : 0), 3 * c};
    case ROOK: return {3 * center_weight[file] + (rank == 6 ? 8 : 0), rank == 6 ? 8 : 0};
    case QUEEN: return {rank == 0 ? -5 : 0, 4 * c};
    default: return {10 * (king_file_bonus[file] + king_rank_bonus[rank]), 12 * c};
  }
}

}  // namespace

void init_piece_square_tables() {
  for (Piece p = PAWN; p <= KING; ++p)
    for (Square s = 0; s < 64; ++s) {
      PhaseScore entry = positional_part(p, rank_of(s), file_of(s));
      // King entries hold placement only, so the 20000 never enters the sums.
      if (p != KING) entry += piece_value[p];
      piece_square[p][s] = entry;
    }
}
