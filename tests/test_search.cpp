#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/movetext.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "tests/test_util.h"

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The number after a word of an "info" line.
long long field(const std::string& line, const std::string& word) {
  std::istringstream in(line);
  for (std::string w; in >> w;)
    if (w == word) {
      long long v = 0;
      in >> v;
      return v;
    }
  return -999999;
}

struct BoardShape {
  std::string fen;
  Key key;
  const PlyState* state;
  explicit BoardShape(const Board& b) : fen(b.to_fen()), key(b.position_key()), state(b.state) {}
  bool operator==(const BoardShape& o) const { return fen == o.fen && key == o.key && state == o.state; }
};

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    transposition_table.allocate(uint64_t(4) << 20);
  }

  Move run(Board& board, SearchLimits limits, std::vector<std::string>* lines = nullptr) {
    std::ostringstream out;
    const BoardShape before(board);
    const Move best = search_best_move(board, limits, out);
    EXPECT_TRUE(BoardShape(board) == before) << "the search must leave the board as it found it";
    if (lines) *lines = lines_of(out.str());
    return best;
  }

  static SearchLimits depth_limit(int depth) {
    SearchLimits limits{};
    limits.depth = depth;
    return limits;
  }
};

TEST_F(Search, NodeLimitIsCheckedAtMultiplesOf1024) {
  struct Case {
    uint64_t limit, stops_at;
  };
  for (const Case c : {Case{1, 1024}, Case{1000, 1024}, Case{1024, 1024}, Case{1025, 2048}, Case{5000, 5120}}) {
    Board& board = test_board(START_FEN);
    SearchLimits limits{};
    limits.nodes = c.limit;
    const Move best = run(board, limits);
    EXPECT_EQ(search_state.node_count, c.stops_at) << c.limit;
    EXPECT_FALSE(best.is_none()) << "depth 1 completes in far fewer nodes";
  }
}

// A search that ends before it completes a depth still answers a legal move
// whenever there is one: the best that the interrupted depth had found, or
// else the move the root's ordering hands out first.
TEST_F(Search, NoCompletedDepthStillGivesALegalMove) {
  struct Case {
    const char* name;
    const char* fen;
    uint64_t nodes;
    int depth;
    bool stop_at_first_poll;
  };
  const Case cases[] = {
      // Queens everywhere: depth 1 alone needs far more than 1024 nodes.
      {"node limit in a crowded position", "rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w KQkq - 0 1", 1, 5, false},
      // 48 legal moves; depth 1 needs 1035 nodes.
      {"node limit just short of depth 1", "1q2r1k1/3B1n2/p5Pp/P7/2p5/7r/6K1/4Q3 b - - 1 60", 1000, 0, false},
      {"stopped at the first poll", "rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w KQkq - 0 1", 0, 0, true},
      {"negative depth", START_FEN, 0, -1, false},
      {"negative depth, one legal move", "7k/8/8/8/8/8/6q1/7K w - - 0 1", 0, -3, false},
  };
  for (const Case& c : cases) {
    Board& board = test_board(c.fen);
    SearchLimits limits{};
    limits.nodes = c.nodes;
    limits.depth = c.depth;
    bool (*const stop_at_once)() = [] { return true; };
    limits.stop_requested = c.stop_at_first_poll ? stop_at_once : nullptr;
    std::vector<std::string> lines;
    const Move best = run(board, limits, &lines);
    EXPECT_TRUE(lines.empty()) << c.name;
    ASSERT_FALSE(best.is_none()) << c.name;
    EXPECT_TRUE(is_legal_move(board, best)) << c.name << " " << move_to_uci(best);
  }
}

TEST_F(Search, WithoutASearchedMoveTheRootOrderingAnswers) {
  // A negative depth searches nothing: the answer is the first move of the
  // root's ordering, which puts a legal table move first and passes over an
  // illegal one (a key collision).
  Board& board = test_board("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const Move table_moves[] = {Move(), parse_move(board, "a2a3"), Move(E2, E4)};
  for (const Move table_move : table_moves) {
    transposition_table.clear();
    if (!table_move.is_none()) transposition_table.record(board.position_key(), SCORE_AT_LEAST, 3, 0, 0, table_move);
    move_history.clear();
    const Move killers[2] = {Move(), Move()};
    MoveSelector ordering(board, SELECT_ALL_MOVES, killers, table_move, PV_NODE, &move_history);
    int see_value;
    const Move first = ordering.next(see_value);
    const Move best = run(board, depth_limit(-1));
    EXPECT_EQ(search_state.node_count, 0u);
    EXPECT_EQ(best, first) << move_to_uci(table_move);
    if (!table_move.is_none()) {
      EXPECT_EQ(best == table_move, is_legal_move(board, table_move));
    }
  }

  // Without a legal move there is nothing to answer.
  for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
    Board& mated = test_board(fen);
    EXPECT_TRUE(run(mated, depth_limit(-1)).is_none()) << fen;
    SearchLimits limits = depth_limit(4);
    limits.nodes = 1;
    EXPECT_TRUE(run(mated, limits).is_none()) << fen;
  }
}

TEST_F(Search, SingleLegalMoveIsReturnedWithoutOutput) {
  Board& board = test_board("7k/8/8/8/8/8/6q1/7K w - - 0 1");
  std::vector<std::string> lines;
  EXPECT_EQ(move_to_uci(run(board, depth_limit(8), &lines)), "h1g2");
  EXPECT_TRUE(lines.empty());
}

TEST_F(Search, RootWithoutMoves) {
  struct Case {
    const char* fen;
    int score;
  };
  for (const Case c : {Case{"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", -32000}, Case{"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0}}) {
    Board& board = test_board(c.fen);
    std::vector<std::string> lines;
    EXPECT_TRUE(run(board, depth_limit(3), &lines).is_none()) << c.fen;
    ASSERT_EQ(lines.size(), 3u) << c.fen;
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(lines[d].rfind("info score cp " + std::to_string(c.score) + " depth " + std::to_string(d + 1) + " nodes ", 0),
                0u)
          << lines[d];
      EXPECT_TRUE(ends_with(lines[d], " pv")) << lines[d];
    }
  }
}

TEST_F(Search, DepthLimits) {
  Board& board = test_board(START_FEN);
  std::vector<std::string> lines;
  const Move best = run(board, depth_limit(1), &lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(field(lines[0], "depth"), 1);
  EXPECT_EQ(lines[0].substr(lines[0].find(" pv ") + 4, 4), move_to_uci(best));

  // A negative depth runs no iteration (the front end reads it as depth 1).
  EXPECT_FALSE(run(board, depth_limit(-1), &lines).is_none());
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(search_state.node_count, 0u);

  // Every depth prints a line whose node count includes all earlier depths.
  run(board, depth_limit(4), &lines);
  ASSERT_EQ(lines.size(), 4u);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(field(lines[d], "depth"), d + 1);
  for (int d = 1; d < 4; ++d) EXPECT_GE(field(lines[d], "nodes"), field(lines[d - 1], "nodes"));
  EXPECT_EQ(static_cast<uint64_t>(field(lines[3], "nodes")), search_state.node_count);
}

TEST_F(Search, AspirationFailurePrintsBoundAndSearchesTheDepthAgain) {
  transposition_table.allocate(uint64_t(DEFAULT_HASH_MB) << 20);  // as the bench finds it
  Board& board = test_board("r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
  std::vector<std::string> lines;
  run(board, depth_limit(6), &lines);
  ASSERT_FALSE(lines.empty());
  int bounds = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool bound = ends_with(line, " lowerbound") || ends_with(line, " upperbound");
    if (!bound) {
      EXPECT_NE(line.find(" pv"), std::string::npos) << line;
      continue;
    }
    // A bound line carries no variation, and the same depth follows it, searched further.
    ++bounds;
    EXPECT_EQ(line.find(" pv"), std::string::npos) << line;
    ASSERT_LT(i + 1, lines.size()) << "the last depth ends in a bound: " << line;
    EXPECT_EQ(field(lines[i + 1], "depth"), field(line, "depth")) << lines[i + 1];
    EXPECT_GT(field(lines[i + 1], "nodes"), field(line, "nodes")) << lines[i + 1];
  }
  EXPECT_GT(bounds, 0) << "this position no longer leaves the window: pick one that does";
  // Every depth is there, in order, and the last is the one asked for.
  long long depth = 0;
  for (const std::string& line : lines) {
    const long long d = field(line, "depth");
    EXPECT_TRUE(d == depth || d == depth + 1) << line;
    depth = d;
  }
  EXPECT_EQ(depth, 6);
}

TEST_F(Search, TimeAllowances) {
  struct Case {
    int time_left, increment, move_time, moves_to_go;
    bool time_exhausted;
    int allowance, allowance_max;
  };
  const Case cases[] = {
      {60000, 0, 0, 0, false, 2000, 3750},
      {1000, 0, 0, 0, false, 33, 62},
      {101, 0, 0, 0, false, 1, 1},
      {50, 0, 0, 0, false, 1, 1},
      {0, 500, 0, 0, false, 1, 1},
      {0, 0, 500, 0, false, 500, 500},
      {60000, 0, 500, 0, false, 500, 500},
      {0, 0, 0, 0, false, 0, 0},
      {60000, 1000, 0, 10, false, 7000, 11000},
      {60000, 0, 0, -5, false, 2000, 3750},
      {-100, 0, 0, 0, false, 0, 0},
      {2147483647, 2147483647, 0, 0, false, 2147483547, 2147483547},
      // A clock or move time given at 0 or below: the shortest limit, whatever else is given.
      {0, 0, 0, 0, true, 1, 1},
      {-100, 0, 0, 0, true, 1, 1},
      {0, 5000, 0, 0, true, 1, 1},
      {60000, 1000, 0, 0, true, 1, 1},
      {0, 0, 500, 0, true, 1, 1},
  };
  for (const Case& c : cases) {
    SearchLimits limits{};
    limits.time_left = c.time_left;
    limits.increment = c.increment;
    limits.move_time = c.move_time;
    limits.moves_to_go = c.moves_to_go;
    limits.time_exhausted = c.time_exhausted;
    set_time_allowances(limits);
    const std::string context = std::to_string(c.time_left) + " " + std::to_string(c.increment) + " " +
                                std::to_string(c.move_time) + (c.time_exhausted ? " exhausted" : "");
    EXPECT_EQ(search_state.time_allowance, c.allowance) << context;
    EXPECT_EQ(search_state.time_allowance_max, c.allowance_max) << context;
  }
  for (const auto& [ms, half] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {2000, 1000}})
    EXPECT_EQ(halved_time_allowance(ms), half) << ms;
}

TEST_F(Search, PrincipalVariationPlaysOnlyLegalExactMoves) {
  Board& board = test_board(START_FEN);
  board.root_state = board.state;
  const BoardShape before(board);
  const char* moves[] = {"e2e4", "e7e5", "g1f3"};
  for (const char* text : moves) {
    const Move m = parse_move(board, text);
    transposition_table.record(board.position_key(), SCORE_EXACT, 1, 0, 0, m);
    board.play_move(m);
  }
  // The position after g1f3 holds a move of another position.
  transposition_table.record(board.position_key(), SCORE_EXACT, 1, 0, 0, Move(E2, E4));
  while (board.state != board.root_state) board.undo_move();

  std::ostringstream out;
  write_principal_variation(out, board);
  EXPECT_EQ(out.str(), " pv e2e4 e7e5 g1f3\n");
  EXPECT_TRUE(BoardShape(board) == before);

  // A bound that is not exact ends the walk at once.
  transposition_table.record(board.position_key(), SCORE_AT_LEAST, 1, 0, 0, Move());
  std::ostringstream cut;
  write_principal_variation(cut, board);
  EXPECT_EQ(cut.str(), " pv\n");
}

TEST_F(Search, PrincipalVariationStopsAtADrawAndAfter128Moves) {
  Board& board = test_board("6k1/8/8/8/8/8/8/1R4K1 w - - 0 1");
  board.root_state = board.state;
  // A cycle of rook and king moves: the fifth position repeats the root.
  const char* cycle[] = {"b1b2", "g8h8", "b2b1", "h8g8"};
  for (const char* text : cycle) {
    const Move m = parse_move(board, text);
    transposition_table.record(board.position_key(), SCORE_EXACT, 1, 0, 0, m);
    board.play_move(m);
  }
  while (board.state != board.root_state) board.undo_move();
  std::ostringstream out;
  write_principal_variation(out, board);
  EXPECT_EQ(out.str(), " pv b1b2 g8h8 b2b1 h8g8\n");
  EXPECT_EQ(board.state, board.root_state);

  // An endless exact chain without repetitions: the walk stops at 128 moves.
  Board& runner = test_board("r3k3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1");
  runner.root_state = runner.state;
  transposition_table.clear();
  std::string expected = " pv";
  uint32_t lcg = 12345;
  for (int i = 0; i < 140; ++i) {
    // A quiet move to a position not seen yet; a pawn move before the
    // fifty-move rule could end the walk.
    Move fresh[MAX_MOVES];
    int count = 0;
    for (const Move m : MoveList(runner)) {
      if (runner.piece_on[m.to()] != NO_PIECE || m.flag() != NORMAL) continue;
      runner.play_move(m);
      const bool unseen = transposition_table.lookup(runner.position_key()) == nullptr && !runner.is_draw();
      runner.undo_move();
      if (!unseen) continue;
      const bool pawn = runner.piece_on[m.from()] == PAWN;
      if (runner.state->rule50 > 90 && !pawn) continue;
      fresh[count++] = m;
    }
    ASSERT_GT(count, 0) << i;
    lcg = lcg * 1103515245u + 12345u;
    const Move pick = fresh[(lcg >> 16) % count];
    transposition_table.record(runner.position_key(), SCORE_EXACT, 1, 0, 0, pick);
    if (i < MAX_PV_MOVES) expected += " " + move_to_uci(pick);
    runner.play_move(pick);
  }
  const int walked = static_cast<int>(runner.state - runner.root_state);
  while (runner.state != runner.root_state) runner.undo_move();
  ASSERT_GT(walked, MAX_PV_MOVES);
  std::ostringstream long_walk;
  write_principal_variation(long_walk, runner);
  EXPECT_EQ(long_walk.str(), expected + "\n");
}

// Frames set up as the driver does, for calling the searches directly.
struct Frames {
  SearchFrame f[SEARCH_FRAME_COUNT];
  Frames() {
    for (int i = 0; i < SEARCH_FRAME_COUNT; ++i) f[i] = SearchFrame{Move(), Move(), {Move(), Move()}, i, 0, 0, false, false};
    search_state.node_count = 0;
    search_state.node_limit = 0;
    search_state.iteration_time_limit = 0;
    search_state.stop_requested = nullptr;
    move_history.clear();
  }
};

TEST_F(Search, QuiescenceLeavesAndMates) {
  Frames frames;
  {
    // Not in check, nothing to take: the stand-pat value, stored.
    Board& board = test_board("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    board.root_state = board.state;
    const int eval = evaluate_position(board);
    EXPECT_EQ(search_quiescence(board, -1000, 1000, 0, PV_NODE, &frames.f[3]), eval + TEMPO_BONUS);
    const TTEntry* e = transposition_table.lookup(board.position_key());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->score, eval + TEMPO_BONUS);
    EXPECT_EQ(e->static_eval, eval);
    EXPECT_EQ(e->bound(), SCORE_EXACT);
    // Standing pat at beta: returned without a search or a store.
    transposition_table.clear();
    EXPECT_EQ(search_quiescence(board, -1000, eval, -3, CUT_NODE, &frames.f[3]), eval + TEMPO_BONUS);
    EXPECT_EQ(transposition_table.lookup(board.position_key()), nullptr);
  }
  {
    // Mated at ply 5: a mate score counted from the root, nothing stored.
    Board& board = test_board("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    board.root_state = board.state;
    EXPECT_EQ(search_quiescence(board, -32767, 32767, 0, PV_NODE, &frames.f[5]), -31995);
    EXPECT_EQ(transposition_table.lookup(board.position_key()), nullptr);
  }
}

TEST_F(Search, LastFrameIsALeaf) {
  Frames frames;
  // White to move can take a queen, and is in no check: the last frame only stands pat.
  Board& board = test_board("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
  board.root_state = board.state;
  const int eval = evaluate_position(board);
  EXPECT_EQ(search_quiescence(board, -1000, 1000, -2, PV_NODE, &frames.f[SEARCH_FRAME_COUNT - 1]), eval + TEMPO_BONUS);
  EXPECT_EQ(search_state.node_count, 1u);
  // One frame higher the capture is searched.
  search_state.node_count = 0;
  transposition_table.clear();
  EXPECT_GT(search_quiescence(board, -1000, 1000, -2, PV_NODE, &frames.f[SEARCH_FRAME_COUNT - 2]), eval + 500);
  EXPECT_GT(search_state.node_count, 1u);
  EXPECT_EQ(board.state, board.root_state);
}

TEST_F(Search, FullStateStackEndsTheSearchInsteadOfOverrunning) {
  Board& board = test_board("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  // Stand as if a long game lay below: only three more moves fit.
  PlyState* top = &board.state_stack[STATE_STACK_SIZE - 4];
  *top = *board.state;
  board.state = top;
  ASSERT_EQ(board.free_states(), 3);
  std::vector<std::string> lines;
  const Move best = run(board, depth_limit(6), &lines);
  EXPECT_FALSE(best.is_none());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(field(lines.back(), "depth"), 6);
  EXPECT_EQ(board.state, top);
  // The variation holds no more moves than the stack has room for.
  for (const std::string& l : lines) EXPECT_LE(std::count(l.begin(), l.end(), ' ') - 10, 3) << l;
}

TEST_F(Search, StopRequestEndsAnUnlimitedSearch) {
  Board& board = test_board(START_FEN);
  static int polls;
  polls = 0;
  SearchLimits limits{};
  limits.stop_requested = [] { return ++polls == 3; };
  run(board, limits);
  EXPECT_EQ(search_state.node_count, 3u * 1024);
}

}  // namespace
