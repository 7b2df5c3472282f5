// Legal move generation. Every generator writes legal moves only, in a fixed
// order that the search's tie-breaks and the perft listing depend on, and
// returns the end of what it wrote.
#pragma once

#include <type_traits>

#include "board/board.h"

Move* generate_legal_moves(const Board& board, Move* list);
Move* generate_piece_moves(const Board& board, Bitboard targets, Move* list, bool with_king);
Move* generate_pawn_moves(const Board& board, Bitboard targets, Move* list, bool all_promotions);
Move* generate_quiet_checks(const Board& board, Move* list);

// The moves of one position in the order the generators wrote them. The
// entries past the end stay unset: clearing all MAX_MOVES of them first
// would cost every node of the search and of perft.
class MoveList {
 public:
  MoveList() : size_(0) {}
  // All legal moves of the side to move.
  explicit MoveList(const Board& board) : size_(static_cast<int>(generate_legal_moves(board, moves_) - moves_)) {}
  // Replaces the list by what `write` puts into it: like the generators,
  // `write` takes the first entry and returns the end of what it wrote.
  template <typename Writer>
  void fill(Writer write) {
    size_ = static_cast<int>(write(moves_) - moves_);
  }
  // A copy is a pass over the whole array; pass lists by reference.
  MoveList(const MoveList&) = delete;
  MoveList& operator=(const MoveList&) = delete;

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Move* begin() { return moves_; }
  Move* end() { return moves_ + size_; }
  const Move* begin() const { return moves_; }
  const Move* end() const { return moves_ + size_; }
  Move& operator[](int i) { return moves_[i]; }
  Move operator[](int i) const { return moves_[i]; }
  bool contains(Move m) const {
    for (const Move listed : *this)
      if (listed == m) return true;
    return false;
  }

 private:
  static_assert(std::is_trivially_default_constructible<Move>::value, "a list must not clear its entries");
  Move moves_[MAX_MOVES];
  int size_;
};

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
