#include "board/movegen.h"

namespace {

constexpr Bitboard NOT_FILE_A = ~FILE_A_BB;
constexpr Bitboard NOT_FILE_H = ~(FILE_A_BB << 7);

// Writes one NORMAL move from `from` to every square of `destinations`.
inline Move* write_moves(Square from, Bitboard destinations, Move* list) {
  while (destinations) *list++ = Move(from, pop_lsb(destinations));
  return list;
}

// The en-passant square as the generators may use it: NO_SQUARE unless the
// pieces agree with it (on our sixth rank, empty, an enemy pawn in front of
// it and the square it came from empty). Positions reached by play always
// agree; a contradicting FEN must not produce a capture of nothing.
template <Color Us>
inline Square usable_ep_square(const Board& board) {
  const Square ep = board.state->ep_square;
  if (ep == NO_SQUARE) return NO_SQUARE;
  constexpr Color Them = Us ^ 1;
  constexpr int FORWARD = Us == WHITE ? 8 : -8;
  if (rank_of(ep) != (Us == WHITE ? 5 : 2)) return NO_SQUARE;
  const Bitboard occ = board.state->occupied;
  if ((occ & square_bb(ep)) || (occ & square_bb(ep + FORWARD))) return NO_SQUARE;
  if (!(board.piece_bb[Them][PAWN] & square_bb(ep - FORWARD))) return NO_SQUARE;
  return ep;
}

// Where a pawn answers a check by the knight or pawn on `checker`: on its
// square, or behind a checking pawn that has just made its double step.
// Play gives a pawn check with an en-passant square only by that step, but a
// FEN may pair the check with another pawn's step, which taking does not end.
template <Color Us>
inline Bitboard pawn_targets_against(const Board& board, Square checker) {
  const Square ep = usable_ep_square<Us>(board);
  const bool takes_checker = ep != NO_SQUARE && ep - (Us == WHITE ? 8 : -8) == checker;
  return square_bb(checker) | (takes_checker ? square_bb(ep) : 0);
}

// Everything the pawn writer needs, read once per generator call.
struct PawnContext {
  Square ksq;
  Square ep;
  Bitboard pinned;
  Bitboard occupied;
};

template <Color Us>
inline Move* write_pawn_move(const Board& board, const PawnContext& ctx, Square from, Square to, Move* list,
                             bool all_promotions) {
  constexpr Color Them = Us ^ 1;
  if ((ctx.pinned & square_bb(from)) && !(ray_through[ctx.ksq][from] & square_bb(to))) return list;

  int kind = NORMAL;
  if (to == ctx.ep) {
    kind = EN_PASSANT;
    const Square victim = to + (Us == WHITE ? -8 : 8);
    const Bitboard after = (ctx.occupied & ~square_bb(from) & ~square_bb(victim)) | square_bb(to);
    if ((rook_attacks(ctx.ksq, after) & board.rooks_and_queens(Them)) ||
        (bishop_attacks(ctx.ksq, after) & board.bishops_and_queens(Them)))
      return list;
  }

  if (square_bb(to) & promotion_rank[Us]) {
    *list++ = Move(from, to, PROMOTION, QUEEN);
    if (all_promotions) {
      *list++ = Move(from, to, PROMOTION, KNIGHT);
      *list++ = Move(from, to, PROMOTION, ROOK);
      *list++ = Move(from, to, PROMOTION, BISHOP);
    }
    return list;
  }
  *list++ = Move(from, to, kind);
  return list;
}

// Where a set of our pawns can go, one set per way of moving: single and
// double pushes onto empty squares, captures toward the a- and the h-file.
struct PawnDestinations {
  Bitboard single, twice, cap_a, cap_h;
};

template <Color Us>
inline PawnDestinations pawn_destinations(Bitboard pawns, Bitboard empty, Bitboard enemies) {
  PawnDestinations d;
  if (Us == WHITE) {
    d.single = (pawns << 8) & empty;
    d.twice = ((d.single & rank_bb(2)) << 8) & empty;
    d.cap_a = ((pawns & NOT_FILE_A) << 7) & enemies;
    d.cap_h = ((pawns & NOT_FILE_H) << 9) & enemies;
  } else {
    d.single = (pawns >> 8) & empty;
    d.twice = ((d.single & rank_bb(5)) >> 8) & empty;
    d.cap_a = ((pawns & NOT_FILE_A) >> 9) & enemies;
    d.cap_h = ((pawns & NOT_FILE_H) >> 7) & enemies;
  }
  return d;
}

template <Color Us>
inline Move* pawn_moves(const Board& board, Bitboard targets, Move* list, bool all_promotions) {
  constexpr Color Them = Us ^ 1;
  constexpr int FORWARD = Us == WHITE ? 8 : -8;
  // Origin offsets of the two captures, seen from the destination.
  constexpr int FROM_A_SIDE = Us == WHITE ? -7 : 9;   // capture toward the a-file
  constexpr int FROM_H_SIDE = Us == WHITE ? -9 : 7;   // capture toward the h-file
  const PlyState& st = *board.state;
  const PawnContext ctx{board.king_square[Us], usable_ep_square<Us>(board), st.pinned, st.occupied};

  const Bitboard pawns = board.piece_bb[Us][PAWN];
  const Bitboard empty = ~st.occupied;
  Bitboard enemies = board.color_bb[Them];
  if (ctx.ep != NO_SQUARE) enemies |= square_bb(ctx.ep);

  auto [single, twice, cap_a, cap_h] = pawn_destinations<Us>(pawns, empty, enemies);

  Bitboard destinations = targets & (single | twice | cap_a | cap_h);
  while (destinations) {
    const Square d = pop_lsb(destinations);
    const Bitboard d_bb = square_bb(d);
    if (single & d_bb) {
      list = write_pawn_move<Us>(board, ctx, d - FORWARD, d, list, all_promotions);
    } else if (twice & d_bb) {
      list = write_pawn_move<Us>(board, ctx, d - 2 * FORWARD, d, list, all_promotions);
    } else {
      if (cap_a & d_bb) list = write_pawn_move<Us>(board, ctx, d + FROM_A_SIDE, d, list, all_promotions);
      if (cap_h & d_bb) list = write_pawn_move<Us>(board, ctx, d + FROM_H_SIDE, d, list, all_promotions);
    }
  }
  return list;
}

template <Color Us>
inline Move* piece_moves(const Board& board, Bitboard targets, Move* list, bool with_king) {
  const PlyState& st = *board.state;
  const Square ksq = board.king_square[Us];
  const Bitboard pinned = st.pinned;
  const Bitboard occ = st.occupied;

  // A pinned knight can never stay on its pin line.
  for (Bitboard b = board.piece_bb[Us][KNIGHT] & ~pinned; b;) {
    const Square from = pop_lsb(b);
    list = write_moves(from, knight_attacks[from] & targets, list);
  }
  for (Bitboard b = board.rooks_and_queens(Us); b;) {
    const Square from = pop_lsb(b);
    Bitboard to = rook_attacks(from, occ) & targets;
    if (pinned & square_bb(from)) to &= ray_through[ksq][from];
    list = write_moves(from, to, list);
  }
  for (Bitboard b = board.bishops_and_queens(Us); b;) {
    const Square from = pop_lsb(b);
    Bitboard to = bishop_attacks(from, occ) & targets;
    if (pinned & square_bb(from)) to &= ray_through[ksq][from];
    list = write_moves(from, to, list);
  }
  if (with_king) list = write_moves(ksq, king_attacks[ksq] & targets & ~st.attacked, list);
  return list;
}

// Castling only from the home square with the own rook on its corner: rights
// read from a FEN may contradict the pieces, and play never does.
template <Color Us>
inline Move* castling_moves(const Board& board, Move* list) {
  constexpr Square HOME = king_home(Us);
  constexpr int OO = Us == WHITE ? WHITE_OO : BLACK_OO;
  constexpr int OOO = Us == WHITE ? WHITE_OOO : BLACK_OOO;
  const PlyState& st = *board.state;
  if (!(st.castling & (OO | OOO)) || board.king_square[Us] != HOME) return list;
  const Bitboard rooks = board.piece_bb[Us][ROOK];
  const Bitboard blocked = st.attacked | st.occupied;
  if ((st.castling & OO) && (rooks & square_bb(HOME + 3)) &&
      !(blocked & (square_bb(HOME + 1) | square_bb(HOME + 2))))
    *list++ = Move(HOME, HOME + 2, CASTLING);
  if ((st.castling & OOO) && (rooks & square_bb(HOME - 4)) &&
      !(st.attacked & (square_bb(HOME - 1) | square_bb(HOME - 2))) &&
      !(st.occupied & (square_bb(HOME - 1) | square_bb(HOME - 2) | square_bb(HOME - 3))))
    *list++ = Move(HOME, HOME - 2, CASTLING);
  return list;
}

template <Color Us>
inline Move* evasions(const Board& board, Move* list) {
  const PlyState& st = *board.state;
  const Square ksq = board.king_square[Us];
  const Bitboard checkers = st.checkers;

  // The king hides the continuation of a slider's line behind it from `attacked`.
  Bitboard king_to = king_attacks[ksq] & ~board.color_bb[Us] & ~st.attacked;
  for (Bitboard b = checkers; b;) {
    const Square c = pop_lsb(b);
    const Piece p = board.piece_on[c];
    if (p == BISHOP || p == ROOK || p == QUEEN) king_to &= ~ray_through[c][ksq];
  }
  list = write_moves(ksq, king_to, list);
  if (several_bits(checkers)) return list;

  const Square checker = lsb(checkers);
  const Piece kind = board.piece_on[checker];
  if (kind == BISHOP || kind == ROOK || kind == QUEEN) {
    const Bitboard block = segment_to[ksq][checker];
    list = piece_moves<Us>(board, block, list, false);
    return pawn_moves<Us>(board, block, list, true);
  }
  list = piece_moves<Us>(board, square_bb(checker), list, false);
  return pawn_moves<Us>(board, pawn_targets_against<Us>(board, checker), list, true);
}

template <Color Us>
inline Move* legal_moves(const Board& board, Move* list) {
  if (board.state->checkers) return evasions<Us>(board, list);
  list = castling_moves<Us>(board, list);
  const Bitboard targets = ~board.color_bb[Us];
  list = piece_moves<Us>(board, targets, list, true);
  return pawn_moves<Us>(board, targets, list, true);
}

template <Color Us>
Move* quiet_checks(const Board& board, Move* list) {
  constexpr Color Them = Us ^ 1;
  const PlyState& st = *board.state;
  const Square ksq = board.king_square[Us];
  const Square eksq = board.king_square[Them];
  const Bitboard occ = st.occupied;
  const Bitboard empty = ~occ;

  if (board.piece_bb[Us][PAWN] & knight_attacks[eksq] & pawn_attack_span[Them][eksq]) {
    const Bitboard checking_squares = king_front_zone[Them][eksq] & adjacent_files[file_of(eksq)] & empty;
    if (checking_squares) list = pawn_moves<Us>(board, checking_squares, list, false);
  }

  constexpr Piece KINDS[4] = {KNIGHT, BISHOP, ROOK, QUEEN};
  for (Piece kind : KINDS) {
    const Bitboard checks_from = piece_attacks(kind, eksq, occ);
    for (Bitboard b = board.piece_bb[Us][kind]; b;) {
      const Square from = pop_lsb(b);
      const Bitboard reach = piece_attacks(kind, from, occ);
      Bitboard to = (st.discovered_checkers & square_bb(from))
                        ? (reach & ~ray_through[eksq][from]) | (reach & checks_from)
                        : reach & checks_from;
      to &= empty;
      if (st.pinned & square_bb(from)) to &= ray_through[ksq][from];
      list = write_moves(from, to, list);
    }
  }
  return list;
}

// Moves of the given pawns with destinations in `allowed`, en passant aside;
// a promotion counts four moves.
template <Color Us>
inline int count_pawn_moves(Bitboard pawns, Bitboard empty, Bitboard enemies, Bitboard allowed) {
  auto [single, twice, cap_a, cap_h] = pawn_destinations<Us>(pawns, empty, enemies);
  // Pushes land on empty squares and captures on enemy pieces, so those two
  // sets never overlap; the two capture directions may share a destination.
  const Bitboard last = promotion_rank[Us];
  single &= allowed;
  cap_a &= allowed;
  cap_h &= allowed;
  return count_bits(twice & allowed) + count_bits((single | cap_a) & ~last) + count_bits(cap_h & ~last) +
         4 * (count_bits((single | cap_a) & last) + count_bits(cap_h & last));
}

// Counts what legal_moves writes without writing it: destination sets are
// counted whole, and only the moves that need a test of their own (en
// passant, castling, evasions) go through the writers.
template <Color Us>
inline int count_moves(const Board& board) {
  const PlyState& st = *board.state;
  Move scratch[MAX_MOVES];
  if (st.checkers) return static_cast<int>(evasions<Us>(board, scratch) - scratch);

  constexpr Color Them = Us ^ 1;
  const Square ksq = board.king_square[Us];
  const Bitboard pinned = st.pinned;
  const Bitboard occ = st.occupied;
  const Bitboard targets = ~board.color_bb[Us];

  int count = static_cast<int>(castling_moves<Us>(board, scratch) - scratch);
  for (Bitboard b = board.piece_bb[Us][KNIGHT] & ~pinned; b;) count += count_bits(knight_attacks[pop_lsb(b)] & targets);
  for (Bitboard b = board.rooks_and_queens(Us); b;) {
    const Square from = pop_lsb(b);
    Bitboard to = rook_attacks(from, occ) & targets;
    if (pinned & square_bb(from)) to &= ray_through[ksq][from];
    count += count_bits(to);
  }
  for (Bitboard b = board.bishops_and_queens(Us); b;) {
    const Square from = pop_lsb(b);
    Bitboard to = bishop_attacks(from, occ) & targets;
    if (pinned & square_bb(from)) to &= ray_through[ksq][from];
    count += count_bits(to);
  }
  count += count_bits(king_attacks[ksq] & targets & ~st.attacked);

  const Bitboard pawns = board.piece_bb[Us][PAWN];
  const Bitboard empty = ~occ;
  const Bitboard enemies = board.color_bb[Them];
  count += count_pawn_moves<Us>(pawns & ~pinned, empty, enemies, ~Bitboard(0));
  for (Bitboard b = pawns & pinned; b;) {
    const Square from = pop_lsb(b);
    count += count_pawn_moves<Us>(square_bb(from), empty, enemies, ray_through[ksq][from]);
  }

  const Square ep = usable_ep_square<Us>(board);
  if (ep != NO_SQUARE) {
    const PawnContext ctx{ksq, ep, pinned, occ};
    Move* end = scratch;
    for (Bitboard b = pawns & pawn_attacks[Them][ep]; b;) end = write_pawn_move<Us>(board, ctx, pop_lsb(b), ep, end, true);
    count += static_cast<int>(end - scratch);
  }
  return count;
}

// Whether the generators above would write m, decided from m's squares alone
// instead of by generating: the same tests in the same terms, so that the
// answer is membership in what generate_legal_moves writes.
template <Color Us>
inline bool generates(const Board& board, Move m) {
  constexpr Color Them = Us ^ 1;
  const PlyState& st = *board.state;
  const Square from = m.from(), to = m.to();
  const int flag = m.flag();
  const Bitboard from_bb = square_bb(from), to_bb = square_bb(to);
  const Bitboard own = board.color_bb[Us];
  if (!(own & from_bb) || (own & to_bb)) return false;
  // Only promotions carry a promotion piece other than the knight's zero.
  if (flag != PROMOTION && (m.bits >> 12) & 3) return false;

  const Piece piece = board.piece_on[from];
  const Square ksq = board.king_square[Us];
  const Bitboard occ = st.occupied;
  const Bitboard checkers = st.checkers;

  if (flag == CASTLING) {
    if (checkers || piece != KING) return false;
    Move list[2];
    const Move* end = castling_moves<Us>(board, list);
    for (const Move* it = list; it != end; ++it)
      if (*it == m) return true;
    return false;
  }

  if (piece == KING) {
    if (flag != NORMAL || from != ksq) return false;
    Bitboard king_to = king_attacks[ksq] & ~own & ~st.attacked;
    for (Bitboard b = checkers; b;) {
      const Square c = pop_lsb(b);
      const Piece p = board.piece_on[c];
      if (p == BISHOP || p == ROOK || p == QUEEN) king_to &= ~ray_through[c][ksq];
    }
    return king_to & to_bb;
  }

  // Destinations that answer a check: blocking or taking a single checker.
  Bitboard targets = ~own;
  Bitboard pawn_targets = ~own;
  if (checkers) {
    if (several_bits(checkers)) return false;
    const Square checker = lsb(checkers);
    const Piece kind = board.piece_on[checker];
    if (kind == BISHOP || kind == ROOK || kind == QUEEN) {
      targets = pawn_targets = segment_to[ksq][checker];
    } else {
      targets = square_bb(checker);
      pawn_targets = pawn_targets_against<Us>(board, checker);
    }
  }
  const bool pinned = st.pinned & from_bb;

  if (piece != PAWN) {
    if (flag != NORMAL) return false;
    Bitboard reach;
    if (piece == KNIGHT) {
      if (pinned) return false;
      reach = knight_attacks[from];
    } else {
      reach = 0;
      if (piece == ROOK || piece == QUEEN) reach |= rook_attacks(from, occ);
      if (piece == BISHOP || piece == QUEEN) reach |= bishop_attacks(from, occ);
      if (pinned) reach &= ray_through[ksq][from];
    }
    return reach & targets & to_bb;
  }

  if (!(pawn_targets & to_bb)) return false;
  const Square ep = usable_ep_square<Us>(board);
  Bitboard enemies = board.color_bb[Them];
  if (ep != NO_SQUARE) enemies |= square_bb(ep);
  auto [single, twice, cap_a, cap_h] = pawn_destinations<Us>(from_bb, ~occ, enemies);
  if (!((single | twice | cap_a | cap_h) & to_bb)) return false;
  // The pawn writer's own tests: the pin line and the en-passant discovery.
  const PawnContext ctx{ksq, ep, st.pinned, occ};
  Move list[4];
  const Move* end = write_pawn_move<Us>(board, ctx, from, to, list, true);
  for (const Move* it = list; it != end; ++it)
    if (*it == m) return true;
  return false;
}

// At least two legal moves: the king's steps and the knights' moves, which
// need no test beyond their destinations, usually show it; otherwise count.
template <Color Us>
inline bool several_moves(const Board& board) {
  const PlyState& st = *board.state;
  if (st.checkers) {
    Move scratch[MAX_MOVES];
    return evasions<Us>(board, scratch) - scratch >= 2;
  }
  const Bitboard targets = ~board.color_bb[Us];
  bool found = false;
  auto adds_second = [&found](Bitboard destinations) {
    if (!destinations) return false;
    if (found || several_bits(destinations)) return true;
    found = true;
    return false;
  };
  if (adds_second(king_attacks[board.king_square[Us]] & targets & ~st.attacked)) return true;
  for (Bitboard b = board.piece_bb[Us][KNIGHT] & ~st.pinned; b;)
    if (adds_second(knight_attacks[pop_lsb(b)] & targets)) return true;
  return count_moves<Us>(board) >= 2;
}

}  // namespace

Move* generate_legal_moves(const Board& board, Move* list) {
  return board.turn == WHITE ? legal_moves<WHITE>(board, list) : legal_moves<BLACK>(board, list);
}

Move* generate_piece_moves(const Board& board, Bitboard targets, Move* list, bool with_king) {
  return board.turn == WHITE ? piece_moves<WHITE>(board, targets, list, with_king)
                             : piece_moves<BLACK>(board, targets, list, with_king);
}

Move* generate_pawn_moves(const Board& board, Bitboard targets, Move* list, bool all_promotions) {
  return board.turn == WHITE ? pawn_moves<WHITE>(board, targets, list, all_promotions)
                             : pawn_moves<BLACK>(board, targets, list, all_promotions);
}

Move* generate_quiet_checks(const Board& board, Move* list) {
  return board.turn == WHITE ? quiet_checks<WHITE>(board, list) : quiet_checks<BLACK>(board, list);
}

int count_legal_moves(const Board& board) {
  return board.turn == WHITE ? count_moves<WHITE>(board) : count_moves<BLACK>(board);
}

bool has_several_legal_moves(const Board& board) {
  return board.turn == WHITE ? several_moves<WHITE>(board) : several_moves<BLACK>(board);
}

bool is_legal_move(const Board& board, Move m) {
  return board.turn == WHITE ? generates<WHITE>(board, m) : generates<BLACK>(board, m);
}
