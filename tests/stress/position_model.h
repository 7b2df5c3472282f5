// The position the program searches at each "go", followed through the lines
// it reads the way its command loop sets it: a FEN that cannot be played
// keeps the position before it, and a move list ends at its first word that
// is no legal move. Every "bestmove" must be a legal move of its position,
// "0000" only when there is none.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct Board;

class PositionModel {
 public:
  PositionModel();
  ~PositionModel();

  // Follows the lines of text (up to a "quit"), noting the legal moves of
  // the position of each "go".
  void follow(const std::string& text);

  // Checks the "bestmove" lines among the output lines against the "go"s
  // followed, in order, from the first one not yet checked. Empty when all
  // are legal, else what was wrong.
  std::string check_bestmoves(const std::vector<std::string>& lines);

 private:
  void position(std::istringstream& words);

  std::unique_ptr<Board> boards_[2];
  int current_ = 0;
  bool quit_ = false;
  std::vector<std::vector<std::string>> legal_moves_;  // the uci texts, per "go"
  std::size_t next_go_ = 0;                          // the first one not yet checked
};
