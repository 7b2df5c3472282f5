/*
 * Replays a session's input on real boards to learn which answers are legal. follow() reads the
 * lines, letting position() set up the board and storing the legal moves at each "go";
 * check_bestmoves() then consumes those stored lists in order. Board, quit flag and check index
 * persist between calls, so input and output may arrive in pieces, provided a "go" is followed
 * before its answer is checked.
 */
#include "tests/stress/position_model.h"

#include <algorithm>
#include <sstream>

#include "board/board.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "tests/stress/start_fen.h"

namespace {

std::vector<std::string> legal_move_texts(const Board& board) {
  std::vector<std::string> texts;
  for (const Move m : MoveList(board)) texts.push_back(move_to_uci(m));
  return texts;
}

}  // namespace

PositionModel::PositionModel() : boards_{std::make_unique<Board>(), std::make_unique<Board>()} {
  boards_[0]->set_fen(START_FEN);
}

PositionModel::~PositionModel() = default;

void PositionModel::follow(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; !quit_ && std::getline(lines, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "position") position(words);
    if (command == "go") legal_moves_.push_back(legal_move_texts(*boards_[current_]));
    if (command == "quit") quit_ = true;
  }
}

void PositionModel::position(std::istringstream& words) {
  std::string word, fen;
  words >> word;
  if (word == "startpos") {
    fen = START_FEN;
    words >> word;
  } else if (word == "fen") {
    while (words >> word && word != "moves") fen += word + ' ';
  } else {
    return;
  }
  // Work happens on the spare board, and the index flips only at the end, so a refused FEN leaves
  // the current position as it was.
  Board& next = *boards_[1 - current_];
  if (!next.set_fen(fen)) return;
  while (words >> word) {
    const Move m = parse_move(next, word);
    if (m.is_none() || !is_legal_move(next, m)) break;
    if (next.free_states() < 1) {
      // Only the position matters here, not its history or its clocks.
      const std::string now = next.to_fen();
      // Drops the last two FEN fields, so "... w - - 57 90" becomes "... w - - 0 1", and sets the
      // board afresh before the stack runs out.
      next.set_fen(now.substr(0, now.rfind(' ', now.rfind(' ') - 1)) + " 0 1");
    }
    next.play_move(m);
  }
  current_ = 1 - current_;
}

std::string PositionModel::check_bestmoves(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.compare(0, 9, "bestmove ") != 0) continue;
    std::string move = line.substr(9);
    while (!move.empty() && (move.back() == '\r' || move.back() == ' ')) move.pop_back();
    if (next_go_ >= legal_moves_.size()) return "a bestmove without its go";
    // The index moves on even when the answer is wrong, so the "go" number in the message counts
    // from one.
    const std::vector<std::string>& legal = legal_moves_[next_go_++];
    const bool ok = legal.empty() ? move == "0000" : std::find(legal.begin(), legal.end(), move) != legal.end();
    if (!ok)
      return "\"" + line + "\" for go " + std::to_string(next_go_) + ", " +
             (legal.empty() ? std::string("which has no legal move") : std::to_string(legal.size()) + " legal moves");
  }
  return "";
}
