/*
 * Converts squares and moves to text and reads coordinate moves back. Coordinates alone don't
 * carry the kind of move, so parse_move reads the board to tell en passant and castling from plain
 * moves; it does not test legality. move_to_san looks up the piece on the origin square, so it
 * must run before the move is played.
 */
#include "board/movetext.h"

#include "board/predicates.h"

std::string square_to_string(Square sq) {
  return std::string{static_cast<char>('a' + file_of(sq)), static_cast<char>('1' + rank_of(sq))};
}

std::string move_to_uci(Move m) {
  // UCI spells the null move as four zeros.
  if (m.is_none()) return "0000";
  std::string text = square_to_string(m.from()) + square_to_string(m.to());
  // UCI promotion letters are lower case, the only case parse_move accepts back, hence the BLACK
  // row.
  if (m.flag() == PROMOTION) text += piece_letters[BLACK][m.promotion()];
  return text;
}

namespace {

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

}  // namespace

Move parse_move(const Board& board, const std::string& text) {
  // Anything but four coordinate characters and an optional promotion letter
  // names no move; the caller decides what to do with the null move.
  if (text.size() < 4 || !is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) || !is_rank(text[3]))
    return Move();
  Piece promoted = NO_PIECE;
  if (text.size() > 4) {
    switch (text[4]) {
      case 'n': promoted = KNIGHT; break;
      case 'b': promoted = BISHOP; break;
      case 'r': promoted = ROOK; break;
      case 'q': promoted = QUEEN; break;
      default: return Move();
    }
  }

  const Square from = make_square(text[0] - 'a', text[1] - '1');
  const Square to = make_square(text[2] - 'a', text[3] - '1');
  const Piece mover = board.piece_on[from];
  if (promoted != NO_PIECE) return Move(from, to, PROMOTION, promoted);
  // Only a diagonal step onto the empty square is the capture: a FEN may name
  // an en-passant square that a pawn reaches by a push or by a plain capture.
  if (mover == PAWN && to == board.state->ep_square && file_of(from) != file_of(to) && board.piece_on[to] == NO_PIECE)
    return Move(from, to, EN_PASSANT);
  // A king otherwise steps one square, so two along the rank means castling: e1 is 4 and g1 is 6.
  if (mover == KING && (to == from + 2 || to == from - 2)) return Move(from, to, CASTLING);
  return Move(from, to);
}

std::string move_to_san(const Board& board, Move m) {
  const Square from = m.from(), to = m.to();
  const Piece piece = board.piece_on[from];
  // The landing square of an en-passant capture is empty, so the flag has to be tested as well.
  const bool capture = m.flag() == EN_PASSANT || board.piece_on[to] != NO_PIECE;
  std::string san;

  if (piece == PAWN) {
    if (capture) {
      san += static_cast<char>('a' + file_of(from));
      san += 'x';
    }
  } else if (m.flag() == CASTLING) {
    san = file_of(to) == 2 ? "OOO" : "OO";
  } else if (piece != NO_PIECE) {
    san += piece_letters[WHITE][piece];
    // Looking outward from the destination finds the pieces of this kind that could arrive there;
    // those in the pinned set are not counted as rivals.
    const Bitboard candidates = board.piece_bb[board.turn][piece] & ~board.state->pinned &
                                piece_attacks(piece, to, board.state->occupied);
    if (several_bits(candidates)) {
      const Square other = lsb(candidates & ~square_bb(from));
      // The file tells two pieces apart unless they share it: rooks on a1 and h1 give Rad1, rooks
      // on d1 and d8 give R1d4.
      san += file_of(other) == file_of(from) ? static_cast<char>('1' + rank_of(from))
                                             : static_cast<char>('a' + file_of(from));
    }
    if (capture) san += 'x';
  }

  if (piece == PAWN || m.flag() != CASTLING) {
    san += square_to_string(to);
    if (m.flag() == PROMOTION) san += piece_letters[WHITE][m.promotion()];
  }
  if (move_gives_check(board, m) != NO_CHECK) san += '+';
  return san;
}
