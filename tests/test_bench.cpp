/*
 * Checks the benchmark's text output by running it inside the test and splitting what it wrote.
 * The tests rely on one layout: for each position a FEN line, its "info" lines and an empty line,
 * then a signature line and a time line. They cover the shape at depth one, the signature against
 * the node counts, repeatability, and a depth below zero.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "search/bench.h"
#include "search/search.h"
#include "search/tt.h"
#include "tests/test_util.h"

namespace {

std::vector<std::string> bench_lines(int depth) {
  std::ostringstream out;
  run_benchmark(depth, out);
  return lines_of(out.str());
}

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The signature is the line before last; "signature = 123" gives 123. There must be at least two
// lines.
uint64_t signature_of(const std::vector<std::string>& lines) {
  return std::stoull(lines[lines.size() - 2].substr(std::string("signature = ").size()));
}

// Per position: its FEN line, then its "info" lines, until the empty line.
std::vector<std::vector<std::string>> blocks_of(const std::vector<std::string>& lines) {
  // Leaves out the two closing lines. An empty line opens a new block, so the one after the last
  // position leaves an empty block behind, which is dropped at the end. Writing i + 2 on the left
  // avoids unsigned wraparound when there are fewer than two lines.
  std::vector<std::vector<std::string>> blocks(1);
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].empty())
      blocks.emplace_back();
    else
      blocks.back().push_back(lines[i]);
  }
  blocks.pop_back();
  return blocks;
}

TEST(Bench, DepthOneGivesOneInfoLinePerPosition) {
  const std::vector<std::string> lines = bench_lines(1);
  // Three lines for each position (FEN, one "info", empty) and the two closing ones.
  ASSERT_EQ(lines.size(), size_t(BENCH_POSITION_COUNT) * 3 + 2);
  const auto blocks = blocks_of(lines);
  ASSERT_EQ(blocks.size(), size_t(BENCH_POSITION_COUNT));
  for (const auto& b : blocks) {
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(starts_with(b[1], "info score cp ")) << b[1];
    EXPECT_NE(b[1].find(" depth 1 "), std::string::npos) << b[1];
  }
  // The FEN lines as the tolerant reader takes the texts.
  EXPECT_EQ(blocks[0][0], "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1");
  EXPECT_EQ(blocks[3][0], "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19");
  EXPECT_EQ(blocks[17][0], "r2q1rk1/1b1nbppp/4p3/3pP3/p1pP4/PpP2N1P/1P3PP1/R1BQRNK1 b - - 0 1");
  EXPECT_TRUE(starts_with(lines.back(), "time = "));
}

TEST(Bench, SignatureIsTheSumOfTheLastNodeCounts) {
  const std::vector<std::string> first = bench_lines(4);
  uint64_t sum = 0;
  for (const auto& block : blocks_of(first)) {
    // The last "info" line holds the count that enters the signature; earlier ones are not added.
    const std::string& last = block.back();
    const size_t at = last.find(" nodes ");
    ASSERT_NE(at, std::string::npos) << last;
    // Skips the seven characters of " nodes "; the number ends at the first character that is no
    // digit.
    sum += std::stoull(last.substr(at + 7));
  }
  EXPECT_EQ(signature_of(first), sum);
  // The run must leave the table at its default size, at 16384 clusters per megabyte.
  EXPECT_EQ(transposition_table.cluster_count, size_t(DEFAULT_HASH_MB) << 14);

  // A second run reports the same, the time line and the times of the info lines aside.
  const std::vector<std::string> second = bench_lines(4);
  ASSERT_EQ(second.size(), first.size());
  // Cuts the word and its value, so "nodes 20 time 5 pv e2e4" becomes "nodes 20 pv e2e4". Lines
  // without a time come back unchanged.
  auto without_time = [](std::string s) {
    const size_t at = s.find(" time ");
    if (at == std::string::npos) return s;
    const size_t after = s.find(' ', at + 6);
    return s.substr(0, at) + (after == std::string::npos ? "" : s.substr(after));
  };
  // Stops before the last line, which is the total time; the signature line is still compared.
  for (size_t i = 0; i + 1 < first.size(); ++i) EXPECT_EQ(without_time(first[i]), without_time(second[i])) << i;
}

TEST(Bench, NegativeDepthSearchesNothing) {
  const std::vector<std::string> lines = bench_lines(-3);
  // Without a search there is no "info" line, which leaves the FEN and the empty line for each
  // position.
  ASSERT_EQ(lines.size(), size_t(BENCH_POSITION_COUNT) * 2 + 2);
  for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
    EXPECT_FALSE(lines[2 * i].empty());
    EXPECT_TRUE(lines[2 * i + 1].empty());
  }
  EXPECT_EQ(lines[lines.size() - 2], "signature = 0");
}

}  // namespace
