/*
 * Checks how input lines reach the program, first on the line reader alone and then through the
 * running program. The reader test feeds fixed texts in reads of several sizes and compares the
 * lines that come out, including those dropped for length. The session tables go to
 * register_case_tests, which pairs them with a check function. The cap sessions send their whole
 * input at once and look at the output afterwards, while the search sessions exchange lines with a
 * live process, where the order of sends and waits matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/program_runner.h"
#include "tests/program_session.h"
#include "tests/test_util.h"
#include "uci/line_reader.h"

namespace {

// Hands out `text` in pieces of at most `piece` bytes, as reads of a pipe do.
LineReader::Source pieces_of(const std::string& text, std::size_t piece) {
  // The read position sits behind a shared pointer because the lambda cannot change its own
  // captures, and copies of the lambda then continue from the same place.
  auto offset = std::make_shared<std::size_t>(0);
  return [text, piece, offset](char* buffer, std::size_t size) {
    // Once the text is used up the count is 0, which stands for the end of input, and later calls
    // give 0 again. The 8 bytes of "abc\ndef\n" in pieces of 3 come as 3, 3, 2, 0.
    const std::size_t count = std::min({piece, size, text.size() - *offset});
    std::memcpy(buffer, text.data() + *offset, count);
    *offset += count;
    return count;
  };
}

std::vector<std::string> all_lines(LineReader& reader) {
  std::vector<std::string> lines;
  for (std::string line; reader.next_line(line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(LineReader, SplitsLinesAndDropsThoseOverTheCap) {
  constexpr std::size_t CAP = 8;
  const std::string long_line(5000, 'x');
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"lines", "abc\ndef\n", {"abc", "def"}},
      {"empty input", "", {}},
      {"empty lines", "\n\n", {"", ""}},
      {"a last line without a line end", "abc\ndef", {"abc", "def"}},
      {"carriage returns stay for the word splitting", "abc\r\ndef\r\n", {"abc\r", "def\r"}},
      {"a line at the cap is kept", "12345678\nnext\n", {"12345678", "next"}},
      {"a line of the cap with its carriage return is over it", "12345678\r\nnext\n", {"next"}},
      {"a line over the cap is dropped whole", "123456789\nnext\n", {"next"}},
      {"a long line over many reads", "a\n" + long_line + "\nb\n", {"a", "b"}},
      {"long lines in a row", long_line + "\n" + long_line + "\n\nc", {"", "c"}},
      {"a last line over the cap", "a\n" + long_line, {"a"}},
      {"bytes of every value", std::string("\0\x01\xff\n", 4), {std::string("\0\x01\xff", 3)}},
  };
  for (const Case& c : cases) {
    // Reads of 1 and 3 bytes split lines across calls. 100000 exceeds the longest input, about
    // 10000 bytes, so there the size the reader asks for sets the limit.
    for (const std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(100000)}) {
      LineReader reader(pieces_of(c.input, piece), CAP);
      EXPECT_EQ(all_lines(reader), c.lines) << c.name << ", reads of " << piece << " bytes";
      std::string line = "untouched";
      EXPECT_FALSE(reader.next_line(line)) << c.name << ": the end stays the end";
    }
  }
}

namespace {

// Trailing spaces change a command's length but not its words, so a padded line that is read still
// plays its move. A line longer than `length` would be cut.
std::string padded(std::string line, std::size_t length) {
  line.resize(length, ' ');
  return line;
}

// Each session ends in "eval": its FEN line shows which "position" lines were played.
struct CapSession {
  const char* name;
  std::string input;
  std::string fen;
};

// These strings must stay above the table, whose entries are built from them during static
// initialization in order of definition.
const std::string PLAY_E4 = "position startpos moves e2e4";
const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

const CapSession cap_sessions[] = {
    {"a line at the cap is read", padded(PLAY_E4, MAX_INPUT_LINE) + "\neval\n", AFTER_E4},
    {"a line over the cap is dropped, the next one read", padded(PLAY_E4, MAX_INPUT_LINE + 1) + "\neval\n", START_FEN},
    {"a huge line is dropped", PLAY_E4 + std::string(8 * MAX_INPUT_LINE, 'x') + "\neval\n", START_FEN},
    {"a dropped line ends at its carriage return and line feed", padded(PLAY_E4, MAX_INPUT_LINE + 1) + "\r\neval\r\n",
     START_FEN},
    {"a last line without its line end", PLAY_E4 + "\neval", AFTER_E4},
};

void expect_position_after_long_lines(const CapSession& c) {
  const ProgramRun run = run_program("", c.input);
  EXPECT_EQ(run.exit_status, 0);
  // The FEN is the last line but one, so this check also keeps the unsigned subtraction below from
  // wrapping.
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[run.lines.size() - 2], c.fen);
}

// The constant exists for its initializer, which makes the call before main runs; it must follow
// the table it passes.
const bool cap_sessions_registered =
    register_case_tests("InputLinesAtAndOverTheCapThroughTheProgram", cap_sessions, expect_position_after_long_lines);

// A limitless search keeps searching while it watches its input, answers
// "isready" at once and ends on "stop"; "quit", or the end of input, then
// ends the program even though it is still reading.
struct InputSession {
  const char* name;
  InputKind kind;
  bool ends_with_quit;  // else with the end of input
};

const InputSession input_sessions[] = {
    {"pipe", InputKind::PIPE, true},
    {"pipe closed", InputKind::PIPE, false},
    {"non-blocking pipe", InputKind::NONBLOCKING_PIPE, true},
    {"non-blocking pipe closed", InputKind::NONBLOCKING_PIPE, false},
    {"terminal or console", InputKind::TERMINAL, true},
    {"Unix pipe under wine", InputKind::UNIX_PIPE_UNDER_WINE, true},
    {"Unix pipe under wine closed", InputKind::UNIX_PIPE_UNDER_WINE, false},
};

bool input_kind_available(const InputSession& c) {
  std::string why;
  return ProgramSession::available(c.kind, why);
}

void expect_unlimited_search_to_hear(const InputSession& c) {
  ProgramSession session(c.kind);
  ASSERT_TRUE(session.started());
  // This first exchange shows that the program is up and answering before the search begins.
  session.send("isready");
  EXPECT_EQ(session.wait_for_line("readyok"), "readyok");

  session.send("go infinite");
  // Depth 8 comes in a moment; a program blocked in a read never gets there.
  const std::regex deep_search("info .* depth ([89]|[1-9][0-9]+) .*");
  std::string info;
  // The loop ends on a deep enough line or on an empty string, meaning no info line came. "depth
  // 7" keeps it waiting; "depth 8" and "depth 12" end it.
  do {
    info = session.wait_for_line("info ");
  } while (!info.empty() && !std::regex_match(info, deep_search));
  EXPECT_FALSE(info.empty()) << "the search stalled";

  session.send("isready");
  EXPECT_EQ(session.wait_for_line("readyok"), "readyok");
  session.send("stop");
  EXPECT_EQ(session.wait_for_line("bestmove ").substr(0, 9), "bestmove ");
  // A "bestmove" sent before "stop" would turn up among the skipped lines and fail here.
  for (const std::string& line : session.skipped()) EXPECT_EQ(line.compare(0, 5, "info "), 0) << "\"" << line << "\"";

  if (c.ends_with_quit)
    session.send("quit");
  else
    session.close_input();
  EXPECT_EQ(session.wait_for_exit(), 0);
}

const bool input_sessions_registered =
    register_case_tests("InputUnlimitedSearchHearsEveryKindOfInput", input_sessions, expect_unlimited_search_to_hear,
                        input_kind_available);

}  // namespace
