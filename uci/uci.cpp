#include "uci/uci.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

#include "board/board.h"
#include "board/game.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/input.h"

namespace {

const char* const START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

constexpr uint64_t MIN_HASH_MB = 1;
constexpr uint64_t MAX_HASH_MB = 8192;

// The room that the moves of a "position" command leave on the board's state
// stack for the search above them.
constexpr int SEARCH_STATE_RESERVE = SEARCH_FRAME_COUNT + 1;

// The current position lives in one of two boards: a "position" command
// builds the other one and switches only when its FEN is playable.
Board boards[2];
Board* current = &boards[0];

// Lines that arrived during an unlimited search, run once it has ended. A
// flood of them beyond this weight is dropped, so that memory stays bounded
// whatever the input holds; each line weighs its bytes and a fixed overhead.
constexpr std::size_t MAX_QUEUED_WEIGHT = std::size_t(8) << 20;
constexpr std::size_t QUEUED_LINE_OVERHEAD = 64;
std::deque<std::string> queued_lines;
std::size_t queued_weight = 0;

void queue_line(const std::string& line) {
  const std::size_t weight = line.size() + QUEUED_LINE_OVERHEAD;
  if (queued_weight + weight > MAX_QUEUED_WEIGHT) return;
  queued_weight += weight;
  queued_lines.push_back(line);
}

bool quit_requested = false;

bool next_line(std::string& line) {
  if (!queued_lines.empty()) {
    line = std::move(queued_lines.front());
    queued_lines.pop_front();
    queued_weight -= line.size() + QUEUED_LINE_OVERHEAD;
    return true;
  }
  return read_input_line(line);
}

std::string first_word(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  return word;
}

// A line that arrives while a search without any limit runs, or while its
// answer is held: true when it ends the search. "stop" ends the search,
// "quit" (or the end of input) the search and the program. Other lines wait
// for their turn; "isready" is answered at once, as a GUI expects.
bool ends_unlimited_search(bool line_read, const std::string& line) {
  if (!line_read) {
    quit_requested = true;
    return true;
  }
  const std::string command = first_word(line);
  if (command == "stop") return true;
  if (command == "quit") {
    quit_requested = true;
    return true;
  }
  if (command == "isready")
    std::cout << "readyok" << std::endl;
  else
    queue_line(line);
  return false;
}

bool stopped_by_input = false;

bool stop_requested_by_input() {
  while (input_line_ready()) {
    std::string line;
    const bool line_read = read_input_line(line);
    if (ends_unlimited_search(line_read, line)) return stopped_by_input = true;
  }
  return false;
}

// An unlimited search can end by itself (a single legal move, none, or the
// deepest depth done), but its answer still waits for "stop" or "quit".
void wait_for_stop() {
  std::string line;
  for (;;) {
    const bool line_read = read_input_line(line);
    if (ends_unlimited_search(line_read, line)) return;
  }
}

void handle_position(std::istringstream& words) {
  std::string word, fen;
  words >> word;
  if (word == "startpos") {
    fen = START_POSITION;
    words >> word;  // "moves"
  } else if (word == "fen") {
    while (words >> word && word != "moves") fen += word + ' ';
  } else {
    return;
  }

  Board& next = current == &boards[0] ? boards[1] : boards[0];
  if (!next.set_fen(fen)) return;
  while (words >> word) {
    const Move m = parse_move(next, word);
    if (m.is_none() || !is_legal_move(next, m) || !play_game_move(next, m, SEARCH_STATE_RESERVE)) break;
  }
  current = &next;
}

// The number a word begins with: an optional sign and decimal digits, what
// follows them ignored. A value beyond the range of the field reads as the
// nearest end of that range, a negative one for an unsigned field as 0.
// False when the word does not begin with a number.
template <typename T>
bool read_number(const std::string& word, T& value) {
  static_assert(std::is_integral<T>::value && sizeof(T) <= sizeof(uint64_t), "a field of at most 64 bits");
  using Limits = std::numeric_limits<T>;
  std::size_t i = 0;
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) ++i;
  const auto is_digit = [&](std::size_t at) { return at < word.size() && word[at] >= '0' && word[at] <= '9'; };
  if (!is_digit(i)) return false;
  // The magnitude, held at its largest once it no longer fits.
  constexpr uint64_t LARGEST = std::numeric_limits<uint64_t>::max();
  uint64_t magnitude = 0;
  for (; is_digit(i); ++i) {
    const uint64_t digit = static_cast<uint64_t>(word[i] - '0');
    magnitude = magnitude > (LARGEST - digit) / 10 ? LARGEST : magnitude * 10 + digit;
  }
  if (!negative) {
    value = magnitude >= static_cast<uint64_t>(Limits::max()) ? Limits::max() : static_cast<T>(magnitude);
  } else if (std::is_unsigned<T>::value) {
    value = 0;
  } else {
    // The smallest value's magnitude is one more than the largest one's.
    const uint64_t smallest = static_cast<uint64_t>(Limits::max()) + 1;
    value = magnitude >= smallest ? Limits::min() : static_cast<T>(-static_cast<int64_t>(magnitude));
  }
  return true;
}

// The number after a "go" word; false when the word is missing or is not a
// number. A count with a minus sign is no number.
template <typename T>
bool read_go_value(std::istringstream& words, T& field) {
  std::string word;
  if (words >> word && !(std::is_unsigned<T>::value && word[0] == '-') && read_number(word, field)) return true;
  field = 0;
  return false;
}

void handle_go(std::istringstream& words) {
  SearchLimits limits = read_go_limits(words, current->turn);
  const bool unlimited = limits.depth == 0 && limits.nodes == 0 && limits.move_time <= 0 && limits.time_left <= 0 &&
                         limits.increment <= 0 && !limits.time_exhausted;
  stopped_by_input = false;
  if (unlimited) limits.stop_requested = stop_requested_by_input;
  const Move best = search_best_move(*current, limits);
  if (unlimited && !stopped_by_input) wait_for_stop();
  std::cout << "bestmove " << move_to_uci(best) << std::endl;
}

void handle_setoption(std::istringstream& words) {
  std::string word, name;
  if (!(words >> word) || word != "name") return;
  while (words >> word && word != "value") name += word;
  if (name == "Hash") {
    uint64_t megabytes = 0;
    if (read_hash_megabytes(words, megabytes)) transposition_table.allocate(megabytes << 20);
  } else if (name == "ClearHash") {
    transposition_table.clear();
  }
}

void handle_eval() {
  const int score = evaluate_position(*current);
  print_board(std::cout, *current) << "eval = " << score << std::endl;
}

}  // namespace

SearchLimits read_go_limits(std::istringstream& words, Color side_to_move) {
  SearchLimits limits{};
  const bool white = side_to_move == WHITE;
  std::string word;
  bool reading = true;
  while (reading && words >> word) {
    if (word == (white ? "wtime" : "btime")) {
      reading = read_go_value(words, limits.time_left);
      if (reading && limits.time_left <= 0) limits.time_exhausted = true;
    } else if (word == (white ? "winc" : "binc")) {
      reading = read_go_value(words, limits.increment);
    } else if (word == "movestogo") {
      reading = read_go_value(words, limits.moves_to_go);
    } else if (word == "movetime") {
      reading = read_go_value(words, limits.move_time);
      if (reading && limits.move_time <= 0) limits.time_exhausted = true;
    } else if (word == "depth") {
      reading = read_go_value(words, limits.depth);
    } else if (word == "nodes") {
      reading = read_go_value(words, limits.nodes);
    }
  }
  // A negative depth asks for the least search there is, one depth. Beyond
  // the deepest depth there is no depth limit at all; so read, the go counts
  // as unlimited and its input is watched.
  if (limits.depth < 0) limits.depth = 1;
  if (limits.depth > MAX_SEARCH_DEPTH) limits.depth = 0;
  return limits;
}

bool read_hash_megabytes(std::istringstream& words, uint64_t& megabytes) {
  std::string word;
  uint64_t value = 0;
  if (!(words >> word) || !read_number(word, value)) return false;
  megabytes = std::min(MAX_HASH_MB, std::max(MIN_HASH_MB, value));
  return true;
}

bool handle_uci_line(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  if (!(words >> command)) return true;
  if (command == "quit") return false;
  if (command == "uci") {
    std::cout << "id name Vantral 4.0.0\n"
                 "id author Hestrel\n"
                 "option name Hash type spin default 32 min 1 max 8192\n"
                 "option name Clear Hash type button\n"
                 "uciok"
              << std::endl;
  } else if (command == "isready") {
    std::cout << "readyok" << std::endl;
  } else if (command == "ucinewgame") {
    transposition_table.clear();
  } else if (command == "position") {
    handle_position(words);
  } else if (command == "go") {
    handle_go(words);
  } else if (command == "setoption") {
    handle_setoption(words);
  } else if (command == "eval") {
    handle_eval();
  }
  return !quit_requested;
}

const Board& uci_position() { return *current; }

void run_uci_loop() {
  transposition_table.allocate(uint64_t(DEFAULT_HASH_MB) << 20);
  current->set_fen(START_POSITION);  // "go" and "eval" before any "position"

  std::string line;
  while (!quit_requested && next_line(line)) {
    if (!handle_uci_line(line)) break;
  }
}
