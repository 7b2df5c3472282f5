/*
 * Builds one session's input text from a single seeded generator and counts, alongside, the
 * replies that text must draw. build() picks random commands; their helpers append to the input
 * through line() and raise the expected counts as they do so. The two must stay in step, or a
 * correct program is reported as failing. Adding, removing or reordering a draw changes what
 * existing seeds produce.
 */
#include "tests/stress/random_session.h"

#include <algorithm>
#include <sstream>

#include "board/board.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "search/bench.h"
#include "tests/stress/start_fen.h"

namespace {

// Edge positions, among them checkmate, stalemate, castling rights without rooks, an en passant
// square without a pawn, boards full of queens, and move clocks near or far past their usual
// range.
const char* const EXTRA_FENS[] = {
    START_FEN,
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "8/4P3/8/8/8/8/k7/4K3 w - - 0 1",
    "r3k2r/8/8/8/3p4/8/4P3/R3K2R w KQkq - 0 1",
    "4k3/8/8/8/8/8/8/4K3 w KQkq e3 0 1",
    "rnbqkbnr/pppp1ppp/8/4pP2/8/8/PPPPP1PP/RNBQKBNR w KQkq e6 0 3",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/k7/K7 w - - 0 1",
    "1k6/8/8/8/8/8/8/K7 w - - 99 200",
    "8/8/8/8/8/8/6k1/4K2R w K - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 100000000 100000000",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "8/P7/8/8/8/8/p7/K6k w - - 0 1",
    "k7/8/1Q6/8/8/8/8/7K b - - 0 1",
};

// Values on both sides of the signed and unsigned 32-bit limits and the unsigned 64-bit one,
// beside words that are malformed or no number. The empty one leaves a field with no value.
const char* const NUMBER_WORDS[] = {
    "0", "-0", "1", "-1", "2", "-2147483648", "2147483647", "2147483648", "-2147483649", "4294967295",
    "4294967296", "9223372036854775807", "18446744073709551615", "18446744073709551616",
    "99999999999999999999999", "abc", "1e9", "0x10", "+5", "12abc", "--3", "", "nan", "1.5", "-", "+",
};

const char* const GO_FIELDS[] = {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth", "nodes",
                                 "infinite", "ponder", "mate", "searchmoves", "e2e4"};

// "Hash" is among these, so setoption() can pick it as an option name and has to limit the value
// it then sends.
const char* const COMMAND_WORDS[] = {"uci", "isready", "ucinewgame", "position", "go", "setoption", "eval", "quit",
                                     "stop", "startpos", "fen", "moves", "name", "value", "Hash", "Clear",
                                     "depth", "nodes", "wtime", "e2e4", "e7e5", "g1f3", "KQkq", "-", "w", "b"};

// Words the loop dispatches on; a raw line that starts with one is changed.
bool is_command(const std::string& word) {
  // Compares the whole word: "go" matches, "xgo" does not, which is what lets noise() disarm a
  // line with one letter.
  for (const char* c : {"uci", "isready", "ucinewgame", "position", "go", "setoption", "eval", "quit"})
    if (word == c) return true;
  return false;
}

std::string first_word_of(const std::string& line) {
  std::istringstream words(line);
  std::string w;
  words >> w;
  return w;
}

}  // namespace

// Gives 0 to n - 1. n must be above zero, since zero would divide by zero and a negative n would
// turn into a huge unsigned one.
int SessionBuilder::below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
bool SessionBuilder::chance(int percent) { return below(100) < percent; }

// The text must hold no newline of its own, or one command would become two and the expected
// counts could be off.
void SessionBuilder::line(const std::string& text) { input_ += text + '\n'; }

// Half the draws come from the bench positions, 15 in 100 from the perft cases (30% of the other
// half), and the remaining 35 from the list above.
std::string SessionBuilder::random_fen() {
  if (chance(50)) return bench_positions[below(BENCH_POSITION_COUNT)];
  if (chance(30)) return perft_test_cases[below(4)].fen;
  return pick(EXTRA_FENS);
}

// Makes one to four edits, each on the result of the one before. The position is 0 for an empty
// text and otherwise below its size, so insert, resize and substr stay in range; replacing or
// erasing a character needs a text that is not empty.
std::string SessionBuilder::corrupt(std::string text) {
  static const char alphabet[] = "pnbrqkPNBRQK123456789/ -wbKQkqabcdefgh0x\t";
  const int edits = 1 + below(4);
  for (int i = 0; i < edits; ++i) {
    const size_t at = text.empty() ? 0 : static_cast<size_t>(below(static_cast<int>(text.size())));
    const char ch = alphabet[below(sizeof(alphabet) - 1)];
    switch (below(9)) {
      case 0: if (!text.empty()) text[at] = ch; break;
      case 1: if (!text.empty()) text.erase(at, 1); break;
      case 2: text.insert(at, 1, ch); break;
      case 3: text.resize(at); break;
      case 4: text.insert(at, text.substr(at, 9)); break;
      case 5: text += std::string(" ") + pick(NUMBER_WORDS) + " " + pick(NUMBER_WORDS); break;
      case 6: text.insert(at, "/8/8"); break;
      // Keeps the first field and replaces the rest: "4k3/8 w - - 0 1" can become "4k3/8 b 0x10".
      case 7: text = text.substr(0, text.find(' ')) + (chance(50) ? " w " : " b ") + pick(NUMBER_WORDS); break;
      default: text.insert(at, 1, static_cast<char>(1 + below(255))); break;
    }
  }
  // The last kind of edit inserts byte values 1 to 255, newline included, which would split the
  // command in two.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Plays the moves on its own board so that each is legal where it stands. The length is an upper
// bound: the list ends early at mate or stalemate, or when the board's state stack is nearly full.
// A FEN the board refuses is replaced by the start position.
std::string SessionBuilder::move_list(const std::string& fen, int length) {
  Board board;
  if (!board.set_fen(fen)) board.set_fen(START_FEN);
  std::string words;
  for (int i = 0; i < length && board.free_states() > 1; ++i) {
    const MoveList legal(board);
    if (legal.empty()) break;
    const Move m = legal[below(legal.size())];
    words += ' ' + move_to_uci(m);
    board.play_move(m);
  }
  // A spoiling word may be followed by plausible moves, which must be ignored once the list has
  // ended. Some of these words, such as "e1g1", can happen to be legal; PositionModel judges them
  // on the board, so nothing is assumed here.
  if (chance(30)) {
    static const char* const bad[] = {"e2",   "e2e4x", "e7e8k", "a0a1", "E2E4", "0000", "e1g1", "a1a1",
                                      "h8h1", "e2e5",  "i2i4",  "e9e7", "e1c1", "a7a8q", "b2b1n"};
    words += std::string(" ") + pick(bad);
    if (chance(50)) words += " e2e4 d7d5";
  }
  return words;
}

void SessionBuilder::position() {
  switch (below(10)) {
    // Without " moves" the first move sits where that word belongs and is swallowed: in "position
    // startpos e2e4 e7e5" the model skips e2e4, then stops at e7e5, which White cannot play.
    case 0: line("position startpos" + std::string(chance(80) ? " moves" : "") + move_list(START_FEN, below(80))); break;
    case 1: line(chance(50) ? "position" : chance(50) ? "position bogus e2e4" : "position fen"); break;
    case 2: {  // past the end of the state stack
      static const int lengths[] = {800, 884, 885, 886, 887, 1022, 1023, 1024, 1025, 2000, 5000};
      const int n = pick(lengths);
      // Four knight moves bring back the same position, so the list stays legal at whatever length
      // is picked, and with no capture or pawn move the fifty-move clock keeps rising.
      static const char* const shuffle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
      // From the start position, once with the fifty-move clock already high.
      std::string text = chance(50) ? "position startpos moves"
                                    : "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 99 1 moves";
      for (int i = 0; i < n; ++i) text += shuffle[i % 4];
      line(text);
      break;
    }
    case 3: {
      const std::string fen = random_fen();
      line("position fen " + fen + " moves" + move_list(fen, 1200));  // a long random game
      break;
    }
    // The moves are drawn from the start position, not from the corrupted one, so they may well be
    // illegal there.
    case 4: case 5: line("position fen " + corrupt(random_fen()) + (chance(50) ? " moves" + move_list(START_FEN, below(6)) : "")); break;
    default: {
      const std::string fen = random_fen();
      line("position fen " + fen + (chance(70) ? " moves" + move_list(fen, below(40)) : ""));
      break;
    }
  }
}

void SessionBuilder::go() {
  // Counted up front because each path below sends exactly one "go".
  ++expected_.bestmoves;
  if (chance(5)) {  // unlimited, ended by "stop"; lines before it wait their turn
    static const char* const unlimited[] = {"go infinite", "go", "go depth 200", "go nodes -1", "go wtime x"};
    line(pick(unlimited));
    if (chance(50)) {
      line("isready");
      ++expected_.readyok;
    }
    line("stop");
    return;
  }
  if (chance(5)) {
    line("go movetime " + std::to_string(1 + below(30)));
    return;
  }
  if (chance(5)) {  // an empty clock: the shortest time limit
    static const char* const empty[] = {"go wtime 0 btime 0 winc 0 binc 0", "go wtime -100 btime -100",
                                        "go movetime 0", "go movetime -5", "go wtime 0 btime 0 winc 500 binc 500"};
    line(pick(empty));
    return;
  }
  std::string text = "go";
  const bool by_nodes = chance(60);
  text += by_nodes ? " nodes " + std::to_string(1 + below(chance(80) ? 3000 : 30000))
                   : " depth " + std::to_string(1 + below(4));
  const int fields = below(7);
  for (int i = 0; i < fields; ++i) {
    std::string field = pick(GO_FIELDS);
    // A second "nodes" or "depth" could lift the limit, as in "go nodes 500 nodes 4294967295", and
    // leave a search that takes far too long.
    if (field == (by_nodes ? "nodes" : "depth")) continue;  // the limit stays as given
    text += ' ' + field;
    // Without a number, the next field name stands where the value would be.
    if (chance(85)) text += std::string(" ") + pick(NUMBER_WORDS);
  }
  line(text);
}

void SessionBuilder::setoption() {
  // Sizes that read as the largest table are left to the large-hash run:
  // many sessions at once cannot each hold one.
  static const char* const hash_values[] = {"0",  "-1",       "-99999", "abc", "1.5", "-99999999999999999999",
                                            "", "16 extra", "+8",     "0x20"};
  switch (below(8)) {
    case 0: line("setoption name Hash value " + std::to_string(1 + below(64))); break;
    case 1: line(std::string("setoption name Hash value ") + pick(hash_values)); break;
    case 2: line("setoption name Clear Hash"); break;
    case 3: line("setoption name clear hash value 3"); break;
    case 4: line("setoption Hash value 1"); break;
    case 5: line("setoption name"); break;
    case 6: line("setoption name Hash"); break;
    default: {
      const std::string name = pick(COMMAND_WORDS);
      const std::string value = pick(NUMBER_WORDS);
      // Five or more characters without a minus sign count as large, so "4294967295" becomes "64"
      // for Hash, while "1e9" and "-2147483648" go through unchanged.
      const bool large = value.size() > 4 && value[0] != '-';
      line("setoption name " + name + " value " + (name == "Hash" && large ? "64" : value));
      break;
    }
  }
}

std::string SessionBuilder::raw_bytes(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    char ch = static_cast<char>(below(256));
    // A newline would end the line early and turn the remaining bytes into a command of their own.
    if (ch == '\n') ch = ' ';
    bytes += ch;
  }
  return bytes;
}

void SessionBuilder::noise() {
  std::string text;
  switch (below(6)) {
    case 0: text = raw_bytes(static_cast<size_t>(below(300))); break;
    case 1: text = raw_bytes(static_cast<size_t>(50000 + below(150000))); break;
    case 2:
      for (int i = below(20); i >= 0; --i) text += std::string(pick(COMMAND_WORDS)) + (chance(80) ? " " : "\t\r");
      break;
    case 3: text = std::string(static_cast<size_t>(below(100)), chance(50) ? ' ' : '\t'); break;
    case 4: text = "position fen " + raw_bytes(static_cast<size_t>(below(120))); break;
    default: text = "go nodes 500 " + raw_bytes(static_cast<size_t>(below(120))); ++expected_.bestmoves; break;
  }
  // A line that happened to start with a command could draw a reply that was not counted, so "uci
  // go" is sent as "xuci go". The "go nodes 500" line is exempt because its answer has been
  // counted.
  const std::string first = first_word_of(text);
  if (text.compare(0, 13, "go nodes 500 ") != 0 && is_command(first)) text = "x" + text;
  line(text);
}

// Writes 2 to 13 commands; of twelve equal draws, three give a position and three a search. Call
// it once per builder, as the input and counts are not reset, and read expected() afterwards.
std::string SessionBuilder::build() {
  const int commands = 2 + below(12);
  for (int i = 0; i < commands; ++i) {
    switch (below(12)) {
      case 0: case 1: case 2: position(); break;
      case 3: case 4: case 5: go(); break;
      case 6: setoption(); break;
      case 7: line("eval"); ++expected_.evals; break;
      case 8:
        if (chance(50)) {
          line("isready");
          ++expected_.readyok;
        } else {
          line("ucinewgame");
        }
        break;
      case 9: line("uci"); ++expected_.uciok; break;
      default: noise(); break;
    }
  }
  // Gives the session a known last reply, which check_session() insists on.
  line("isready");
  ++expected_.readyok;
  return input_;
}
