#include "board/board.h"

#include <algorithm>
#include <sstream>

namespace {

// The kind whose letter in c's set is ch; NO_PIECE for any other character.
Piece piece_of_letter(Color c, char ch) {
  for (Piece p = PAWN; p <= KING; ++p)
    if (piece_letters[c][p] == ch) return p;
  return NO_PIECE;
}

bool is_fen_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Clocks beyond this could overflow while moves are played on top of them.
constexpr long long FEN_NUMBER_LIMIT = 100000000;

// Piece counts that promotions can produce from the initial material; beyond
// them a position could outgrow the move lists.
bool material_is_reachable(const Board& board, Color c) {
  const int pawns = count_bits(board.piece_bb[c][PAWN]);
  const int extra = std::max(0, count_bits(board.piece_bb[c][KNIGHT]) - 2) +
                    std::max(0, count_bits(board.piece_bb[c][BISHOP]) - 2) +
                    std::max(0, count_bits(board.piece_bb[c][ROOK]) - 2) +
                    std::max(0, count_bits(board.piece_bb[c][QUEEN]) - 1);
  return pawns <= 8 && extra <= 8 - pawns;
}

// Reads one of the FEN's two counters (the half-move clock and the move
// number) the way a text stream does. Returns false when the
// text has ended (the field keeps its value); a field that is not a number
// reads as 0 and ends the reading.
bool read_fen_counter(std::istringstream& in, int& field, bool& in_range) {
  in >> std::ws;
  if (in.eof()) return false;
  long long value = 0;
  in >> value;
  if (value > FEN_NUMBER_LIMIT || value < -FEN_NUMBER_LIMIT) in_range = false;
  field = static_cast<int>(std::max(-FEN_NUMBER_LIMIT, std::min(FEN_NUMBER_LIMIT, value)));
  return !in.fail();
}

}  // namespace

void Board::clear() {
  turn = WHITE;
  color_bb[WHITE] = color_bb[BLACK] = 0;
  king_square[WHITE] = king_square[BLACK] = 0;
  for (Piece& p : piece_on) p = NO_PIECE;
  for (auto& by_color : piece_bb)
    for (Bitboard& b : by_color) b = 0;
  state = root_state = &state_stack[0];
  *state = PlyState();
  state->ep_square = NO_SQUARE;
  move_number = 1;
}

bool Board::set_fen(const std::string& fen) {
  clear();
  size_t pos = 0;
  const size_t end = fen.size();
  char last_read = 0;
  bool playable = true;
  int kings[2] = {0, 0};

  // Piece placement. The index is wide enough that no text held in memory
  // can overflow it: each character moves it by at most 16.
  for (long long index = 56; pos < end;) {
    const char ch = fen[pos++];
    last_read = ch;
    if (is_fen_space(ch)) break;
    if (ch >= '1' && ch <= '8') {
      index += ch - '0';
      continue;
    }
    if (ch == '/') {
      index -= 16;
      continue;
    }
    const Color c = (ch >= 'A' && ch <= 'Z') ? WHITE : BLACK;
    const Piece kind = piece_of_letter(c, ch);
    if (kind != NO_PIECE) {
      if (index < 0 || index > 63 || piece_on[index] != NO_PIECE) {
        playable = false;  // off the board, or a second piece on one square
      } else {
        const Square sq = static_cast<Square>(index);
        put_piece(c, kind, sq, true);
        if (kind == KING) {
          king_square[c] = sq;
          ++kings[c];
        }
      }
    }
    ++index;
  }

  // Side to move: at the end of the text the test falls on the last character read.
  if (pos < end) last_read = fen[pos++];
  turn = last_read == 'w' ? WHITE : BLACK;
  if (turn == BLACK) {
    state->key ^= zobrist_turn;
    state->pawn_king_key ^= zobrist_turn;
  }

  if (pos < end) ++pos;  // separator

  while (pos < end) {
    const char ch = fen[pos++];
    if (is_fen_space(ch)) break;
    if (ch == 'K') state->castling |= WHITE_OO;
    if (ch == 'Q') state->castling |= WHITE_OOO;
    if (ch == 'k') state->castling |= BLACK_OO;
    if (ch == 'q') state->castling |= BLACK_OOO;
  }

  if (pos < end) {
    const char file = fen[pos++];
    if (file >= 'a' && file <= 'h' && pos < end) {
      const char rank = fen[pos++];
      if (rank >= '1' && rank <= '8') state->ep_square = (file - 'a') + 8 * (rank - '1');
    }
  }

  std::istringstream numbers(fen.substr(pos));
  if (read_fen_counter(numbers, state->rule50, playable)) read_fen_counter(numbers, move_number, playable);

  state->pinned = compute_blockers(true, turn);
  state->discovered_checkers = compute_blockers(false, turn);
  const Bitboard our_attacks = compute_attacks(turn);
  state->attacked = compute_attacks(turn ^ 1);
  state->checkers = (state->attacked & square_bb(king_square[turn])) ? compute_checkers(turn) : 0;

  if (kings[WHITE] != 1 || kings[BLACK] != 1) return false;
  if ((piece_bb[WHITE][PAWN] | piece_bb[BLACK][PAWN]) & (rank_bb(0) | rank_bb(7))) return false;
  if (our_attacks & square_bb(king_square[turn ^ 1])) return false;  // the side not to move is in check
  if (!material_is_reachable(*this, WHITE) || !material_is_reachable(*this, BLACK)) return false;
  return playable;
}

std::string Board::to_fen() const {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const Square s = make_square(file, rank);
      if (piece_on[s] == NO_PIECE) {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += piece_letters[(color_bb[WHITE] & square_bb(s)) ? WHITE : BLACK][piece_on[s]];
    }
    if (empty) fen += char('0' + empty);
    if (rank > 0) fen += '/';
  }
  fen += turn == WHITE ? " w " : " b ";
  const int castling = state->castling;
  if (!castling) fen += '-';
  if (castling & WHITE_OO) fen += 'K';
  if (castling & WHITE_OOO) fen += 'Q';
  if (castling & BLACK_OO) fen += 'k';
  if (castling & BLACK_OOO) fen += 'q';
  fen += ' ';
  if (state->ep_square >= 0 && state->ep_square < 64) {
    fen += char('a' + file_of(state->ep_square));
    fen += char('1' + rank_of(state->ep_square));
  } else {
    fen += '-';
  }
  fen += ' ' + std::to_string(state->rule50) + ' ' + std::to_string(move_number);
  return fen;
}

std::ostream& print_board(std::ostream& out, const Board& board) {
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      const Square s = make_square(file, rank);
      char ch = '.';
      if (board.piece_on[s] != NO_PIECE)
        ch = piece_letters[(board.color_bb[WHITE] & square_bb(s)) ? WHITE : BLACK][board.piece_on[s]];
      else if (s == board.state->ep_square)
        ch = '*';
      out << ' ' << ch;
    }
    out << std::endl;
  }
  out << board.to_fen() << std::endl;
  return out;
}
