/*
 * Feeds command text to the chess program, mostly through run_program in one go, and checks what
 * it prints and its exit status. Most tests are rows of a table: register_case_tests ties the
 * table to a function that runs one row, filters out "info" lines where their number may vary, and
 * matches the rest in order. One group needs the process alive while its memory is measured and
 * holds a ProgramSession open instead. The last two tests skip the process and call the readers of
 * "go" limits and hash sizes directly. Tables must stand above the constants that register them,
 * since initialisation runs from top to bottom.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/movetext.h"
#include "search/search.h"
#include "search/tt.h"
#include "tests/program_runner.h"
#include "tests/program_session.h"
#include "tests/resident_memory.h"
#include "tests/test_util.h"
#include "uci/uci.h"

namespace {

// The non-capturing group keeps the alternation together when this is appended to other text.
// Without it, "bestmove " plus the pattern would also match a bare "0000".
const char* const MOVE = "(?:[a-h][1-8][a-h][1-8][nbrq]?|0000)";
// A line ends in one of three ways: a bound word, or "pv" with any number of moves. The list may
// be empty, as a mated root has no move to show.
const char* const INFO = "info score cp -?[0-9]+ depth [0-9]+ nodes [0-9]+ time [0-9]+( upperbound| lowerbound| pv( [a-h][1-8][a-h][1-8][nbrq]?)*)";

// Drops search progress, whose line count depends on timing and depth, and keeps the order of the
// rest. Comparing five characters from position 0 also works for shorter and empty lines, which
// are then kept.
std::vector<std::string> without_info(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    if (line.compare(0, 5, "info ") != 0) kept.push_back(line);
  return kept;
}

// Every output line matches its expected pattern, in order, none left over.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& patterns,
                  const std::string& context) {
  // An expectation rather than an assertion, so that after a wrong count the lines both sides have
  // are still compared and the first difference is reported. The loop below therefore has to stop
  // at the shorter of the two lists.
  EXPECT_EQ(got.size(), patterns.size()) << context;
  for (size_t i = 0; i < got.size() && i < patterns.size(); ++i)
    EXPECT_TRUE(std::regex_match(got[i], std::regex(patterns[i])))
        << context << "\nline " << i << ": \"" << got[i] << "\" does not match " << patterns[i];
}

// Builds the bulky inputs that fill the program's input queue, where a literal would be
// unreadable.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Searches count from 0. The result is 0 when the output holds too few "bestmove" lines, which a
// caller can tell from a real search by asserting a positive count.
uint64_t last_node_count(const std::vector<std::string>& lines, size_t nth_search) {
  // The node count of the last "info" line before the nth "bestmove".
  uint64_t nodes = 0;
  size_t searches = 0;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex("^info .* nodes ([0-9]+)"))) nodes = std::stoull(m[1]);
    // The count rises only on "bestmove" lines, because the left side of && is tested first, and
    // the old value is compared. With nth_search 1, the first such line compares 0 and moves on;
    // the second compares 1 and returns the nodes of the second search.
    if (line.compare(0, 9, "bestmove ") == 0 && searches++ == nth_search) return nodes;
  }
  return 0;
}

// Sessions whose output, "info" lines aside, is known line by line.
struct Session {
  // Handed to expect_lines as context, so a failure names the session.
  const char* name;
  std::string input;
  // Each entry is a regular expression for a whole line; plain words such as "readyok" match only
  // themselves.
  std::vector<std::string> expected;  // output without "info" lines
};

// Has to be defined before the tables that copy it: objects of one source file are initialised in
// order of definition, and a table built earlier would copy a string not yet constructed.
const std::string BESTMOVE = std::string("bestmove ") + MOVE;
// The reply to "uci", as patterns.
const std::vector<std::string> UCI_REPLY = {"id name Vantral 4\\.0\\.0", "id author Hestrel",
                                            "option name Hash type spin default 32 min 1 max 8192",
                                            "option name Clear Hash type button", "uciok"};

// Takes the first list by value and extends that copy, so a shared list such as UCI_REPLY can be
// passed without being changed.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The position of "readyok" relative to the best move is part of each check. After "go infinite"
// an "isready" is answered while the search runs, so "readyok" comes first; after "stop" it comes
// behind the move. In the hash row, four depth-2 searches must give four best moves, which shows
// that a size of 0, -5 or "lots" still leaves a table to search with.
const Session sessions[] = {
    {"identification", "uci\n", UCI_REPLY},
    {"blank lines and spaces", "\n   \n\t\nisready\n\n", {"readyok"}},
    {"unknown commands are ignored", "stop\nponderhit\nxyzzy 1 2\nisready\n", {"readyok"}},
    {"quit with words after it", "isready\nquit now please\nisready\n", {"readyok"}},
    {"quit after spaces", "   quit\nisready\n", {}},
    {"end of input without a line end", "isready", {"readyok"}},
    {"carriage returns", "isready\r\nquit\r\n", {"readyok"}},
    {"go before any position searches the start position", "go depth 2\n", {BESTMOVE}},
    {"mated root", "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\n", {"bestmove 0000"}},
    {"stalemated root", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo depth 2\n", {"bestmove 0000"}},
    {"black uses its own clock", "position startpos moves e2e4\ngo wtime 100000000 winc 0 btime 150 binc 0\nisready\n",
     {BESTMOVE, "readyok"}},
    {"a go of unknown words searches until stop", "position startpos\ngo foo bar\nstop\nisready\n",
     {BESTMOVE, "readyok"}},
    {"an unlimited search answers isready at once", "go infinite\nisready\nstop\nisready\n",
     {"readyok", BESTMOVE, "readyok"}},
    {"quit ends an unlimited search and the program", "go infinite\nquit\nisready\n", {BESTMOVE}},
    {"the end of input ends an unlimited search", "go infinite\n", {BESTMOVE}},
    {"go with a word that is not a number", "go depth x movetime 1\nstop\n", {BESTMOVE}},
    {"hash sizes out of range keep a working table",
     "setoption name Hash value 0\ngo depth 2\nsetoption name Hash value -5\ngo depth 2\n"
     "setoption name Hash value lots\ngo depth 2\nsetoption name Hash\nsetoption name Hash value 64\ngo depth 2\n"
     "setoption Hash value 1\nisready\n",
     {BESTMOVE, BESTMOVE, BESTMOVE, BESTMOVE, "readyok"}},
};

// Status 0 is required of sessions without "quit" too, so the end of input has to count as a
// normal exit.
void expect_session_output(const Session& s) {
  const ProgramRun run = run_program("", s.input);
  EXPECT_EQ(run.exit_status, 0);
  expect_lines(without_info(run.lines), s.expected, s.name);
  // The lines filtered out above are checked here for form alone, since how many there are is not
  // fixed. The match covers the whole line, so extra text after a bound or variation fails.
  for (const std::string& line : run.lines) {
    if (line.compare(0, 5, "info ") == 0) {
      EXPECT_TRUE(std::regex_match(line, std::regex(INFO))) << line;
    }
  }
}

// Initialising this constant is what registers the tests, before main starts running them; its
// value is not used. It has to follow the table, which must be built by then.
const bool sessions_registered = register_case_tests("UciSessions", sessions, expect_session_output);

// Each session ends in "eval"; its FEN line shows the position reached.
struct PositionSession {
  const char* name;
  std::string input;
  // Compared as literal text, not as a pattern, so the en passant square, clocks and castling
  // rights must agree to the character.
  const char* fen;
};

// The position after e2e4 from the start. Rows that send a bad command after this move expect it
// unchanged, which tells "kept the old position" apart from "went back to the start position".
const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// Move lists are played up to the first word that is no legal move, and what was played stays:
// "e2e4 e2e4 d7d5" stops at the second word, so d7d5 is not made although it would be legal. The
// counters are checked as well. In the castling row Black moves twice, taking the move number from
// 1 to 3, and the final pawn capture leaves the half-move clock at 0. In "fen with moves" the pawn
// move resets that clock and the king move makes it 1, giving "1 2".
const PositionSession position_sessions[] = {
    {"eval before any position", "eval\n", START_FEN},
    {"startpos with moves", "position startpos moves e2e4 e7e5\neval\n",
     "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
    {"startpos without moves drops the next word", "position startpos e2e4\neval\n", START_FEN},
    {"a word other than startpos or fen", "position startpos moves e2e4\nposition bogus d2d4\neval\n", AFTER_E4},
    {"position without words", "position startpos moves e2e4\nposition\neval\n", AFTER_E4},
    {"fen with moves", "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d7\neval\n",
     "8/3k4/8/8/4P3/8/8/4K3 w - - 1 2"},
    {"fen of four fields", "position fen 4k3/8/8/8/8/8/4P3/4K3 b - -\neval\n", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"},
    {"a lone placement gives black to move", "position fen 4k3/8/8/8/8/8/4P3/4K3\neval\n",
     "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"},
    {"an unplayable fen keeps the position", "position startpos moves e2e4\nposition fen 8/8/8/8/8/8/8/8 w - -\neval\n",
     AFTER_E4},
    {"an fen off the board keeps the position",
     "position startpos moves e2e4\nposition fen 4k3/8/8/8/8/8/8/4K3/RRRRRRRR/ w - -\neval\n", AFTER_E4},
    {"an illegal move ends the list", "position startpos moves e2e4 e2e4 d7d5\neval\n", AFTER_E4},
    {"malformed move words end the list", "position startpos moves e2e4 e7 zz99 d7d5\neval\n", AFTER_E4},
    {"a promotion needs its letter", "position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves e7e8 a2a3\neval\n",
     "8/4P3/8/8/8/8/k7/4K3 w - - 0 1"},
    {"castling and en passant from text",
     "position fen r3k2r/8/8/8/3p4/8/4P3/R3K2R w KQkq - 0 1 moves e1g1 e8c8 e2e4 d4e3\neval\n",
     "2kr3r/8/8/8/8/4p3/8/R4RK1 w - - 0 3"},
    {"en passant that leaves another pawn's check is refused",
     "position fen b3k3/8/8/2pP4/2p5/1B1K1N2/6Np/8 w - c6 0 1 moves d5c6\neval\n",
     "b3k3/8/8/2pP4/2p5/1B1K1N2/6Np/8 w - c6 0 1"},
    {"castling without its rook is refused", "position fen 4k3/8/8/8/8/8/8/4K3 w K - 0 1 moves e1g1\neval\n",
     "4k3/8/8/8/8/8/8/4K3 w K - 0 1"},
    {"lines during an unlimited search wait their turn", "go infinite\nposition startpos moves a2a3\nstop\neval\n",
     "rnbqkbnr/pppppppp/8/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq - 0 1"},
    // The input piles up behind a limited search until its reader waits for
    // room, holding a line heavier than the one batch the loop has taken (the
    // line over the cap is dropped, and only keeps that batch small). The
    // search after it must still get the lines, "stop" among them.
    {"input held up behind a limited search reaches the unlimited one after it",
     "go depth 10\ngo infinite\n" + std::string(2 << 20, 'y') + "\n" + repeated(std::string(100000, 'x') + "\n", 40) +
         "position startpos moves a2a3\nstop\neval\n",
     "rnbqkbnr/pppppppp/8/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq - 0 1"},
    // 130,000 short lines weigh more than the queue takes: the move after them is dropped.
    {"a flood of lines during an unlimited search is cut off",
     "go infinite\n" + repeated("x\n", 130000) + "position startpos moves a2a3\nstop\neval\n", START_FEN},
};

void expect_position_reached(const PositionSession& s) {
  const ProgramRun run = run_program("", s.input);
  EXPECT_EQ(run.exit_status, 0);
  const std::vector<std::string> lines = without_info(run.lines);
  // "eval" prints ten lines: eight ranks, the FEN and the score. The assertion must come before
  // the subtraction below, which is unsigned and would wrap to a huge index on shorter output.
  ASSERT_GE(lines.size(), 10u);
  // Counted from the end, because best moves from earlier searches in the same session may come
  // before the diagram.
  const size_t diagram = lines.size() - 10;
  for (size_t rank = 0; rank < 8; ++rank)
    EXPECT_TRUE(std::regex_match(lines[diagram + rank], std::regex("( [PNBRQKpnbrqk.*]){8}"))) << lines[diagram + rank];
  EXPECT_EQ(lines[lines.size() - 2], s.fen);
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("eval = -?[0-9]+"))) << lines.back();
}

const bool position_sessions_registered =
    register_case_tests("UciPositionCommands", position_sessions, expect_position_reached);

// Looks at the unfiltered output: one "info" line for each of the two depths and then the best
// move. Since the patterns end at "pv" and must match the whole line, a variation with any move in
// it fails.
TEST(Uci, MatedRootPrintsOnlyEmptyVariations) {
  const ProgramRun run = run_program("", "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo depth 2\n");
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(run.lines[0], std::regex("info score cp -32000 depth 1 nodes [0-9]+ time [0-9]+ pv")));
  EXPECT_TRUE(std::regex_match(run.lines[1], std::regex("info score cp -32000 depth 2 nodes [0-9]+ time [0-9]+ pv")));
}

// A second identical search profits from the table unless it was cleared.
struct ClearingSession {
  const char* name;
  const char* between;  // the lines between the two searches
  // Whether the second search must visit exactly as many nodes as the first.
  bool same_as_first;
};

// The first row is the control: with nothing in between the counts must differ, or equal counts in
// other rows would say nothing about clearing. "clear hash" in small letters must not clear, so
// option names are matched by exact case. A new size counts as clearing, and the count must repeat
// even though 64 is twice the default of 32.
const ClearingSession clearing_sessions[] = {
    {"nothing between", "", false},
    {"clear hash", "setoption name Clear Hash\n", true},
    {"ucinewgame", "ucinewgame\n", true},
    {"a new hash size", "setoption name Hash value 64\n", true},
    {"an option name in other letters", "setoption name clear hash\n", false},
    {"clear hash with a value", "setoption name Clear Hash value\n", true},
};

void expect_cleared_table_repeats(const ClearingSession& c) {
  // The position is sent again with each search, so both start from the same place even after
  // "ucinewgame". A depth limit, unlike a clock, keeps the node count independent of the machine's
  // speed.
  const std::string search = "position startpos moves e2e4 c7c5 g1f3\ngo depth 7\n";
  const ProgramRun run = run_program("", search + c.between + search);
  const uint64_t first = last_node_count(run.lines, 0), second = last_node_count(run.lines, 1);
  ASSERT_GT(first, 0u);
  // Works both ways: a row with false fails when the counts are equal, just as a row with true
  // fails when they differ.
  EXPECT_EQ(first == second, c.same_as_first) << first << " " << second;
}

const bool clearing_sessions_registered =
    register_case_tests("UciClearingTheTableRepeatsTheNodeCounts", clearing_sessions, expect_cleared_table_repeats);

#if defined(__linux__)
// By "readyok" the table's memory is the program's: a GUI that waits for it
// before a timed "go" leaves the search nothing of the table to pay for.
struct ResidentSession {
  const char* name;
  const char* sizing;  // sent before "isready", when set
  // The least resident memory expected, in megabytes, counting the table alone.
  int64_t table_mb;
};

const ResidentSession resident_sessions[] = {
    {"the table at start-up", nullptr, DEFAULT_HASH_MB},
    {"a table sized by the option", "setoption name Hash value 256", 256},
};

// The process must still be running when its memory is read, so lines are sent one at a time and
// the program is ended only after the measurement.
void expect_table_resident_at_readyok(const ResidentSession& s) {
  ProgramSession session(InputKind::PIPE);
  ASSERT_TRUE(session.started());
  if (s.sizing) session.send(s.sizing);
  session.send("isready");
  // Waiting here fixes the moment of measurement. Reading the size right after sending could catch
  // the program while it is still setting up the table.
  ASSERT_EQ(session.wait_for_line("readyok"), "readyok");
  // The shift turns megabytes into bytes: 256 << 20 is 268,435,456. It is a lower bound, since the
  // program's own code and data are resident too.
  EXPECT_GE(resident_bytes(session.pid()), s.table_mb << 20);
  session.send("quit");
  EXPECT_EQ(session.wait_for_exit(), 0);
}

const bool resident_sessions_registered =
    register_case_tests("UciTableIsResidentAtReadyok", resident_sessions, expect_table_resident_at_readyok);
#endif

// Two words on the command line are a command, run instead of the UCI loop;
// any other number of them leaves the program reading commands.
struct CommandLine {
  const char* name;
  const char* arguments;
  const char* input;
  std::vector<std::string> expected;
};

// Rows with "isready" as input show which way the program went: "readyok" means it entered the
// command loop, and empty output means it took the two words as a command and ended without
// reading its input. Even unknown pairs must exit with status 0.
const CommandLine command_lines[] = {
    {"no arguments and no input", "", "", {}},
    {"no arguments", "", "isready\n", {"readyok"}},
    {"bench alone reads commands", "bench", "isready\n", {"readyok"}},
    {"three words read commands", "bench 3 extra", "isready\n", {"readyok"}},
    {"perft alone reads commands", "perft", "isready\n", {"readyok"}},
    {"two unknown words end at once", "foo bar", "isready\n", {}},
    {"a near miss of bench ends at once", "bench-x 3", "isready\n", {}},
};

void expect_command_line_output(const CommandLine& c) {
  const ProgramRun run = run_program(c.arguments, c.input);
  EXPECT_EQ(run.exit_status, 0);
  // The output is compared unfiltered, so a stray "info" line fails here, unlike in the session
  // tests.
  expect_lines(run.lines, c.expected, c.arguments);
}

const bool command_lines_registered = register_case_tests("UciCommandLine", command_lines, expect_command_line_output);

// Only the last two lines have a fixed form; whatever comes before them is left open. The
// signature must not be zero or start with one, and the time may be written with an exponent, as
// in 1.5e-05.
TEST(Uci, BenchOnTheCommandLineEndsWithSignatureAndTime) {
  const ProgramRun bench = run_program("bench 3", "");
  EXPECT_EQ(bench.exit_status, 0);
  ASSERT_GE(bench.lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(bench.lines[bench.lines.size() - 2], std::regex("signature = [1-9][0-9]*")));
  EXPECT_TRUE(std::regex_match(bench.lines.back(), std::regex("time = [0-9.e+-]+")));
}

TEST(Uci, LinesEndTheWayThePlatformWritesText) {
  // Checked on raw_output, the bytes as written, because a list of lines no longer shows how each
  // one ended.
  const ProgramRun run = run_program("", "isready\nisready\n");
#if defined(_WIN32)
  EXPECT_EQ(run.raw_output, "readyok\r\nreadyok\r\n");
#else
  EXPECT_EQ(run.raw_output, "readyok\nreadyok\n");
#endif
}

// Whenever the position has a legal move, every "go" answers one: also when
// a limit ends the search before depth 1 is done, when a clock is empty, and
// when a limitless search ends by itself (its answer then waits for "stop").
// An "isready" after the go tells a search that is served to its end
// (bestmove first) from one that watches its input (readyok first).
struct GoSession {
  const char* name;
  const char* fen;
  std::string input;                  // after "position fen" with the FEN
  std::vector<std::string> expected;  // output without "info" lines
};

// Node limits of 1000 and 1 both run out before the 1035 nodes are reached, so the answer cannot
// come from a finished depth.
const char* const CROWDED = "1q2r1k1/3B1n2/p5Pp/P7/2p5/7r/6K1/4Q3 b - - 1 60";  // depth 1 needs 1035 nodes
const char* const BUSY = "2kr1r2/p1p1qpb1/bn1ppnpB/3PN3/1pB1P3/1PN3Q1/P1P2PpP/R3K2R b KQ - 1 5";
// The queen on g2 gives check, covers g1 and h2, and has no protector, so taking it with h1g2 is
// the only legal move.
const char* const ONE_MOVE = "7k/8/8/8/8/8/6q1/7K w - - 0 1";
// The queen on g7 gives check and is protected by its king, so Black has no legal move and the
// answer is "0000".
const char* const MATED = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";

// Rows that expect "readyok" first need a "stop", a "quit" or the end of input to release the best
// move. That makes them the proof that no limit was read: "go nodes -1" must run on, while a node
// count too large to hold still lets the "depth 3" after it end the search. BESTMOVE accepts any
// well-formed move here, since expect_legal_answers checks legality on its own.
const GoSession go_sessions[] = {
    {"a node limit short of depth 1", CROWDED, "go nodes 1000\nisready\n", {BESTMOVE, "readyok"}},
    {"a node limit far short of depth 1", CROWDED, "go nodes 1\nisready\n", {BESTMOVE, "readyok"}},
    {"a move time too short for depth 1 on a slow machine", BUSY, "go movetime 10\nisready\n", {BESTMOVE, "readyok"}},
    {"clocks too short for depth 1 on a slow machine", BUSY, "go wtime 200 btime 200\nisready\n",
     {BESTMOVE, "readyok"}},
    // The en-passant capture looks best and leaves the other pawn's check.
    {"check by one pawn, en passant of another", "4k3/8/8/1ppP4/2p5/3K4/8/8 w - c6 0 1", "go depth 6\nisready\n",
     {BESTMOVE, "readyok"}},
    {"a negative depth searches depth 1", START_FEN, "go depth -1\nisready\n", {BESTMOVE, "readyok"}},
    {"clocks at zero", START_FEN, "go wtime 0 btime 0 winc 0 binc 0\nisready\n", {BESTMOVE, "readyok"}},
    {"clocks below zero", START_FEN, "go wtime -100 btime -100\nisready\n", {BESTMOVE, "readyok"}},
    {"the side to move's clock alone at zero", START_FEN, "go wtime 0 btime 60000 winc 0 binc 0\nisready\n",
     {BESTMOVE, "readyok"}},
    {"black's clock at zero", AFTER_E4,
     "go wtime 60000 btime 0 binc 1000\nisready\n", {BESTMOVE, "readyok"}},
    {"a move time of zero", START_FEN, "go movetime 0\nisready\n", {BESTMOVE, "readyok"}},
    {"a move time below zero", START_FEN, "go movetime -5\nisready\n", {BESTMOVE, "readyok"}},
    {"a zero clock with a depth", START_FEN, "go depth 30 wtime 0\nisready\n", {BESTMOVE, "readyok"}},
    {"the other side's empty clock is not ours", START_FEN, "go btime 0 wtime 200\nisready\n", {BESTMOVE, "readyok"}},
    {"a clock word without a number reads no limit", START_FEN, "go wtime x\nisready\nstop\n", {"readyok", BESTMOVE}},
    {"a negative node count is no number", START_FEN, "go nodes -1\nisready\nstop\nisready\n",
     {"readyok", BESTMOVE, "readyok"}},
    {"a node count below the 32-bit range", START_FEN, "go nodes -2147483649\nisready\nstop\nisready\n",
     {"readyok", BESTMOVE, "readyok"}},
    {"a depth beyond the deepest is no depth limit", START_FEN, "go depth 200\nisready\nstop\nisready\n",
     {"readyok", BESTMOVE, "readyok"}},
    {"a huge depth is no depth limit", START_FEN, "go depth 2147483647\nisready\nquit\n", {"readyok", BESTMOVE}},
    // Numbers too large for their field still limit the search: each answers before "isready".
    {"a 30-day clock", START_FEN, "go wtime 2592000000 btime 2592000000 depth 3\nisready\n", {BESTMOVE, "readyok"}},
    {"the largest clock", START_FEN, "go wtime 2147483647 btime 2147483647 depth 3\nisready\n",
     {BESTMOVE, "readyok"}},
    {"a move time too large to hold", START_FEN, "go movetime 99999999999 depth 3\nisready\n", {BESTMOVE, "readyok"}},
    {"a node count too large to hold", START_FEN, "go nodes 99999999999999999999 depth 3\nisready\n",
     {BESTMOVE, "readyok"}},
    {"a depth below the 32-bit range searches depth 1", START_FEN, "go depth -2147483649\nisready\n",
     {BESTMOVE, "readyok"}},
    {"a limited search with one legal move answers at once", ONE_MOVE, "go depth 5\nisready\n",
     {"bestmove h1g2", "readyok"}},
    {"an infinite search holds its only move until stop", ONE_MOVE, "go infinite\nisready\nstop\nisready\n",
     {"readyok", "bestmove h1g2", "readyok"}},
    {"a go without limits holds its only move too", ONE_MOVE, "go\nisready\nisready\nstop\n",
     {"readyok", "readyok", "bestmove h1g2"}},
    {"an infinite search holds 0000 until stop", MATED, "go infinite\nisready\nstop\nisready\n",
     {"readyok", "bestmove 0000", "readyok"}},
    {"quit ends a held answer", ONE_MOVE, "go infinite\nquit\nisready\n", {"bestmove h1g2"}},
    {"the end of input ends a held answer", ONE_MOVE, "go infinite\nisready\n", {"readyok", "bestmove h1g2"}},
    {"other lines wait for a held answer", ONE_MOVE, "go infinite\nuci\nstop\n",
     joined({"bestmove h1g2"}, UCI_REPLY)},
};

// Two checks in one run: the order of the lines against the table, and then each best move against
// the legal moves of the position the session was given.
void expect_legal_answers(const GoSession& s) {
  const ProgramRun run = run_program("", std::string("position fen ") + s.fen + "\n" + s.input);
  EXPECT_EQ(run.exit_status, 0);
  const std::vector<std::string> lines = without_info(run.lines);
  expect_lines(lines, s.expected, s.name);
  Board& board = test_board(s.fen);
  const MoveList legal(board);
  for (const std::string& line : lines) {
    if (line.compare(0, 9, "bestmove ") != 0) continue;
    const std::string text = line.substr(9);
    // With no legal move the null answer is the only right one, and there is no move to parse, so
    // the loop goes on to the next line.
    if (legal.empty()) {
      EXPECT_EQ(text, "0000");
      continue;
    }
    const Move m = parse_move(board, text);
    // Being legal is not enough: writing the parsed move back must give the same text, so a move
    // spelled in another way than move_to_uci writes it fails too.
    EXPECT_TRUE(legal.contains(m) && move_to_uci(m) == text) << line;
  }
}

const bool go_sessions_registered = register_case_tests("UciEveryGoAnswersALegalMove", go_sessions, expect_legal_answers);

TEST(Uci, GoLimitsFromWords) {
  struct Case {
    const char* words;
    Color side;
    // Filled by position: time left, increment, move time, depth, moves to go, nodes, and whether
    // time is exhausted.
    SearchLimits expected;
  };
  // A word without a number ends the reading: in "movetime - depth 3" the depth stays 0. A number
  // that is merely too large is clamped and reading continues, so "wtime 2592000000 ... depth 3"
  // gives 2147483647 and depth 3. The lowest int is written as -2147483647 - 1 because 2147483648
  // does not fit an int literal. For depth, 127 is kept, 128 becomes 0 for no limit, and negative
  // values become 1.
  const Case cases[] = {
      {"wtime 60000 btime 50000 winc 1000 binc 900 movestogo 20", WHITE, {60000, 1000, 0, 0, 20, 0, false}},
      {"wtime 60000 btime 50000 winc 1000 binc 900", BLACK, {50000, 900, 0, 0, 0, 0, false}},
      {"movetime 500 depth 12 nodes 100000", WHITE, {0, 0, 500, 12, 0, 100000, false}},
      {"nodes 18446744073709551615", WHITE, {0, 0, 0, 0, 0, 18446744073709551615ULL, false}},
      // Clocks and move times at zero or below: the shortest time limit.
      {"wtime 0 btime 0 winc 0 binc 0", WHITE, {0, 0, 0, 0, 0, 0, true}},
      {"wtime -100 btime -100", BLACK, {-100, 0, 0, 0, 0, 0, true}},
      {"movetime 0", WHITE, {0, 0, 0, 0, 0, 0, true}},
      {"movetime -1 wtime 5000", WHITE, {5000, 0, -1, 0, 0, 0, true}},
      {"btime 0 wtime 100", WHITE, {100, 0, 0, 0, 0, 0, false}},  // not the side to move's clock
      {"winc 0 wtime 100", WHITE, {100, 0, 0, 0, 0, 0, false}},   // an increment of 0 is no empty clock
      {"wtime x", WHITE, {0, 0, 0, 0, 0, 0, false}},              // no number, no clock
      // A negative node count is no number: the field stays 0 and the reading ends.
      {"nodes -1 depth 5", WHITE, {0, 0, 0, 0, 0, 0, false}},
      {"depth 5 nodes -2147483649 movetime 10", WHITE, {0, 0, 0, 5, 0, 0, false}},
      {"nodes -99999999999999999999 depth 5", WHITE, {0, 0, 0, 0, 0, 0, false}},
      // Numbers beyond their field read as its nearest end, and the reading goes on.
      {"nodes 18446744073709551616 depth 5", WHITE, {0, 0, 0, 5, 0, 18446744073709551615ULL, false}},
      {"nodes 99999999999999999999 depth 3", WHITE, {0, 0, 0, 3, 0, 18446744073709551615ULL, false}},
      {"wtime 2592000000 btime 2592000000 depth 3", WHITE, {2147483647, 0, 0, 3, 0, 0, false}},
      {"wtime 1000 btime 99999999999999999999999 binc 2147483648 depth 3", BLACK,
       {2147483647, 2147483647, 0, 3, 0, 0, false}},
      {"wtime -2147483649 depth 3", WHITE, {-2147483647 - 1, 0, 0, 3, 0, 0, true}},
      {"winc -99999999999 movestogo 99999999999 depth 3", WHITE, {0, -2147483647 - 1, 0, 3, 2147483647, 0, false}},
      {"movetime 99999999999 depth 3", WHITE, {0, 0, 2147483647, 3, 0, 0, false}},
      {"movetime -99999999999 depth 3", WHITE, {0, 0, -2147483647 - 1, 3, 0, 0, true}},
      {"movetime +40 depth 3", WHITE, {0, 0, 40, 3, 0, 0, false}},
      {"movetime 40ms depth 3", WHITE, {0, 0, 40, 3, 0, 0, false}},  // digits up to the first other character
      {"movetime - depth 3", WHITE, {0, 0, 0, 0, 0, 0, false}},
      // Depths: below 0 one depth, beyond the deepest no limit.
      {"depth -1", WHITE, {0, 0, 0, 1, 0, 0, false}},
      {"depth -2147483648", WHITE, {0, 0, 0, 1, 0, 0, false}},
      {"depth 127", WHITE, {0, 0, 0, 127, 0, 0, false}},
      {"depth 128", WHITE, {0, 0, 0, 0, 0, 0, false}},
      {"depth 2147483647 nodes 50", WHITE, {0, 0, 0, 0, 0, 50, false}},
      {"depth 2147483648 nodes 50", WHITE, {0, 0, 0, 0, 0, 50, false}},
      {"depth 99999999999999999999 nodes 50", WHITE, {0, 0, 0, 0, 0, 50, false}},
      {"depth -2147483649 nodes 50", WHITE, {0, 0, 0, 1, 0, 50, false}},
  };
  for (const Case& c : cases) {
    std::istringstream words(c.words);
    // The side chooses which clock and increment are used: with the same words White gets wtime
    // and winc, Black gets btime and binc.
    const SearchLimits got = read_go_limits(words, c.side);
    const SearchLimits& e = c.expected;
    EXPECT_EQ(got.time_left, e.time_left) << c.words;
    EXPECT_EQ(got.increment, e.increment) << c.words;
    EXPECT_EQ(got.move_time, e.move_time) << c.words;
    EXPECT_EQ(got.depth, e.depth) << c.words;
    EXPECT_EQ(got.moves_to_go, e.moves_to_go) << c.words;
    EXPECT_EQ(got.nodes, e.nodes) << c.words;
    // The flag carries what the numbers cannot. "wtime 0" and "wtime x" both leave time_left at 0,
    // but only the first is an empty clock and must set it.
    EXPECT_EQ(got.time_exhausted, e.time_exhausted) << c.words;
  }
}

TEST(Uci, HashSizesAreBroughtIntoRange) {
  struct Case {
    const char* words;
    bool read;
    uint64_t megabytes;
  };
  // Any readable number ends up between 1 and 8192, the range announced in the reply to "uci":
  // 8193 becomes 8192, while 0, -0 and -5 become 1. Only text without a digit at its start, after
  // an optional sign, is refused.
  const Case cases[] = {
      {"64", true, 64},
      {"1", true, 1},
      {"8192", true, 8192},
      {"8193", true, 8192},
      {"0", true, 1},
      {"-5", true, 1},
      {"18446744073709551615", true, 8192},
      {"99999999999999999999", true, 8192},  // too large to read
      {"-99999999999999999999", true, 1},
      {"+16", true, 16},
      {"-0", true, 1},
      {"64MB", true, 64},  // digits up to the first other character
      {"lots", false, 0},
      {"-", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    std::istringstream words(c.words);
    // Starts at 0, which no accepted row expects, so a reader that reports success without storing
    // a value is caught.
    uint64_t megabytes = 0;
    EXPECT_EQ(read_hash_megabytes(words, megabytes), c.read) << c.words;
    // After a refusal the value is left unchecked; only the returned false matters there.
    if (c.read) {
      EXPECT_EQ(megabytes, c.megabytes) << c.words;
    }
  }
}

}  // namespace
