#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#if defined(__linux__) && defined(__x86_64__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "search/search.h"
#include "search/tt.h"
#include "tests/resident_memory.h"

namespace {

constexpr uint64_t MB = uint64_t(1) << 20;

TEST(TranspositionTableSize, ClusterCountIsLargestPowerOfTwoThatFits) {
  const bool narrow = sizeof(size_t) < 8;
  struct Case {
    uint64_t bytes;
    size_t clusters;
  };
  const std::vector<Case> cases = {
      {0, 1},  // too small for a cluster: one all the same
      {63, 1},
      {64, 1},
      {127, 1},
      {128, 2},
      {1 * MB, 16384},
      {3 * MB, 32768},
      {32 * MB, 524288},
      {8192 * MB, narrow ? size_t(1) << 24 : size_t(134217728)},
      {~uint64_t(0), narrow ? size_t(1) << 24 : size_t(1) << 57},
  };
  for (const Case& c : cases) EXPECT_EQ(tt_cluster_count_for(c.bytes), c.clusters) << c.bytes;
}

uintptr_t address_of(const TTEntry* e) { return reinterpret_cast<uintptr_t>(e); }

// Each table follows a filled one of the same or another size, so memory
// handed back and had again must come empty too.
TEST(TranspositionTableSize, AllocateGivesEmptyAlignedTableOfGenerationZero) {
  TranspositionTable tt;
  EXPECT_EQ(tt.cluster_count, 0u);
  EXPECT_EQ(tt.entries, nullptr);
  for (uint64_t bytes : {3 * MB, 3 * MB, uint64_t(1), uint64_t(64), 32 * MB, 4 * MB + 64, 1 * MB}) {
    tt.generation = 9;
    tt.allocate(bytes);
    ASSERT_NE(tt.entries, nullptr);
    EXPECT_EQ(tt.cluster_count, tt_cluster_count_for(bytes));
    EXPECT_EQ(tt.generation, 0);
    EXPECT_EQ(address_of(tt.entries) % 64, 0u) << "clusters must not straddle cache lines, " << bytes;
#ifdef __linux__
    // Room for transparent huge pages.
    if (bytes >= 2 * MB) {
      EXPECT_EQ(address_of(tt.entries) % (2 * MB), 0u) << bytes;
    }
#endif
    for (size_t i = 0; i < tt.cluster_count * 4; ++i) ASSERT_EQ(tt.entries[i].key_bound, 0u) << bytes << " #" << i;
    for (size_t i = 0; i < tt.cluster_count * 4; ++i)
      tt.record((Key(i) << 2) | 0x1234567890ABC000ULL, SCORE_EXACT, 3, 10, 20, Move(12, 28));
    ASSERT_NE(tt.lookup(0x1234567890ABC000ULL), nullptr);
  }
}

#ifdef VANTRAL_RESIDENT_MEMORY_KNOWN
// A table is paid for when it is sized, not page by page inside the first
// searches that use it.
TEST(TranspositionTableSize, AllocatedTableIsResident) {
  for (uint64_t bytes : {uint64_t(64), 1 * MB, 3 * MB, 64 * MB, 256 * MB}) {
    TranspositionTable tt;
    const int64_t before = resident_bytes();
    tt.allocate(bytes);
    const int64_t after = resident_bytes();
    ASSERT_GE(before, 0);
    EXPECT_GE(after - before, static_cast<int64_t>(tt.cluster_count * 64)) << bytes;
  }
}
#endif

#if defined(__linux__) && defined(__x86_64__)
// With the address space bounded, a request that cannot be served leaves a
// smaller table that works rather than none.
TEST(TranspositionTableSizeDeathTest, FailedAllocationFallsBackToSmallerTable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        rlimit limit;
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = 256 * MB;
        setrlimit(RLIMIT_AS, &limit);
        TranspositionTable tt;
        tt.allocate(4096 * MB);
        const bool ok = tt.entries != nullptr && tt.cluster_count >= 1 && tt.cluster_count < 4096 * MB / 64 &&
                        (tt.cluster_count & (tt.cluster_count - 1)) == 0 && address_of(tt.entries) % 64 == 0;
        tt.record(42 << 2, SCORE_AT_MOST, 1, 2, 3, Move());
        _exit(ok && tt.lookup(42 << 2) != nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

// A table of one cluster, so that every key competes for the same four entries.
struct Slot {
  bool current;  // written in the table's current generation
  int bound;
  int depth;
};

Key key_of(int i) { return Key(i + 1) << 20; }

// Fills the four entries (keys 0..3) and records key 4; returns the entry it took.
int replaced_entry(const Slot (&slots)[4]) {
  TranspositionTable tt;
  tt.allocate(64);
  for (int i = 0; i < 4; ++i) {
    tt.generation = slots[i].current ? 5 : 4;
    tt.record(key_of(i), slots[i].bound, static_cast<int8_t>(slots[i].depth), 0, 0, Move(1, 2));
  }
  tt.generation = 5;
  tt.record(key_of(4), SCORE_AT_LEAST, 1, 0, 0, Move());
  for (int i = 0; i < 4; ++i)
    if ((tt.entries[i].key_bound >> 2) == (key_of(4) >> 2)) return i;
  return -1;
}

TEST(TranspositionTableRecord, ReplacementChoice) {
  struct Case {
    Slot slots[4];
    int expected;
    const char* what;
  };
  const Case cases[] = {
      {{{true, SCORE_AT_LEAST, 6}, {true, SCORE_AT_LEAST, 3}, {true, SCORE_AT_LEAST, 3}, {true, SCORE_AT_LEAST, 8}},
       1, "current generation: shallowest, first of equals"},
      {{{false, SCORE_AT_MOST, 2}, {false, SCORE_AT_LEAST, 5}, {false, SCORE_AT_MOST, 1}, {false, SCORE_AT_LEAST, 1}},
       2, "earlier generations, not exact: shallowest"},
      {{{false, SCORE_EXACT, 4}, {false, SCORE_EXACT, 2}, {false, SCORE_EXACT, 7}, {false, SCORE_EXACT, 2}},
       0, "earlier generations, exact: the first stays chosen"},
      {{{true, SCORE_AT_MOST, 1}, {false, SCORE_EXACT, 0}, {false, SCORE_AT_MOST, 9}, {true, SCORE_AT_MOST, 0}},
       1, "an old exact entry displaces a current one"},
      {{{false, SCORE_AT_MOST, 0}, {false, SCORE_AT_MOST, -3}, {false, SCORE_AT_MOST, 2}, {false, SCORE_AT_MOST, -1}},
       1, "depths compare signed"},
      {{{true, SCORE_AT_MOST, 2}, {false, SCORE_AT_MOST, 7}, {true, SCORE_AT_MOST, 1}, {true, SCORE_AT_MOST, 0}},
       1, "an old entry beats current ones however deep"},
  };
  for (const Case& c : cases) EXPECT_EQ(replaced_entry(c.slots), c.expected) << c.what;
}

TEST(TranspositionTableRecord, FirstEmptyOrSameKeyIsTaken) {
  TranspositionTable tt;
  tt.allocate(64);
  tt.record(key_of(0), SCORE_EXACT, 1, 0, 0, Move(1, 2));
  tt.record(key_of(1), SCORE_EXACT, 1, 0, 0, Move(1, 3));
  tt.record(key_of(2), SCORE_EXACT, 9, 0, 0, Move(1, 4));
  tt.record(key_of(3), SCORE_EXACT, 9, 0, 0, Move(1, 5));
  EXPECT_EQ(tt.entries[0].key_bound, key_of(0));
  EXPECT_EQ(tt.entries[3].key_bound, key_of(3));

  // Same position in entry 2: overwritten whatever the depth, its move kept.
  tt.record(key_of(2) | 3, SCORE_AT_MOST, -2, -7, 11, Move());
  const TTEntry& e = tt.entries[2];
  EXPECT_EQ(e.key_bound, key_of(2) | SCORE_AT_MOST);
  EXPECT_EQ(e.depth, -2);
  EXPECT_EQ(e.score, -7);
  EXPECT_EQ(e.static_eval, 11);
  EXPECT_EQ(e.move, Move(1, 4));
  EXPECT_EQ(tt.lookup(key_of(2)), &tt.entries[2]);

  // Another position's entry replaced with no move: no move is left there.
  tt.advance_generation();
  tt.record(key_of(7), SCORE_AT_LEAST, 0, 1, 1, Move());
  int found = 0;
  for (int i = 0; i < 4; ++i)
    if ((tt.entries[i].key_bound >> 2) == (key_of(7) >> 2)) {
      ++found;
      EXPECT_TRUE(tt.entries[i].move.is_none());
      EXPECT_EQ(tt.entries[i].bound(), SCORE_AT_LEAST);
      EXPECT_EQ(tt.entries[i].generation, 1);
    }
  EXPECT_EQ(found, 1);
}

TEST(TranspositionTableLookup, MatchesOnHighBitsAndChangesNothing) {
  TranspositionTable tt;
  tt.allocate(4 * 64);  // four clusters: the low two bits pick the cluster
  const Key key = 0xFEDCBA9876543211ULL;
  tt.record(key, SCORE_AT_LEAST, 4, 31995, -12, Move(8, 16));
  TTEntry* e = tt.lookup(key);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->bound(), SCORE_AT_LEAST);
  EXPECT_EQ(e->score, 31995);  // stored exactly as given: mate scores are the searches' business
  EXPECT_EQ(e->generation, 0);
  EXPECT_EQ(tt.lookup(key ^ (Key(1) << 40)), nullptr);
  EXPECT_EQ(tt.lookup(key ^ 1), nullptr);  // another cluster
  tt.advance_generation();
  EXPECT_EQ(tt.lookup(key)->generation, 0);
}

TEST(TranspositionTableGeneration, WrapsAndClears) {
  TranspositionTable tt;
  tt.allocate(1 * MB);
  for (int i = 0; i < 255; ++i) tt.advance_generation();
  EXPECT_EQ(tt.generation, 255);
  tt.advance_generation();
  EXPECT_EQ(tt.generation, 0);
  tt.advance_generation();
  tt.record(77 << 2, SCORE_EXACT, 1, 1, 1, Move(3, 4));
  tt.clear();
  EXPECT_EQ(tt.generation, 0);
  EXPECT_EQ(tt.lookup(77 << 2), nullptr);
  // After a clear the first record of a cluster lands in its entry 0.
  tt.record(77 << 2, SCORE_EXACT, 1, 1, 1, Move(3, 4));
  EXPECT_EQ(tt.lookup(77 << 2), &tt.entries[((77 << 2) & (tt.cluster_count - 1)) * 4]);
}

// A table that nothing was recorded in since it was emptied is empty still:
// emptying it again takes no pass over it. Entries written behind the
// table's back show whether a pass was made.
TEST(TranspositionTableGeneration, ClearPassesOverTheTableOnlyAfterARecord) {
  TranspositionTable tt;
  tt.allocate(1 * MB);
  TTEntry& last = tt.entries[tt.cluster_count * 4 - 1];
  const Key planted = Key(0x5A5A) << 2;
  const Key recorded = Key(77) << 2;
  struct Step {
    const char* what;
    bool record_first;
    bool planted_survives;
  };
  const Step steps[] = {
      {"a new table", false, true},
      {"a cleared table", false, true},
      {"after a record", true, false},
      {"cleared after a record", false, true},
  };
  for (const Step& step : steps) {
    last.key_bound = planted;
    if (step.record_first) tt.record(recorded, SCORE_EXACT, 1, 1, 1, Move(3, 4));
    tt.generation = 9;
    tt.clear();
    EXPECT_EQ(tt.generation, 0) << step.what;
    EXPECT_EQ(last.key_bound == planted, step.planted_survives) << step.what;
    EXPECT_EQ(tt.lookup(recorded), nullptr) << step.what;
  }
}

TEST(MateScores, CountedFromTheStoringNode) {
  struct Case {
    int score, ply, stored;
  };
  const Case cases[] = {
      {31992, 3, 31995}, {-31992, 3, -31995}, {31871, 9, 31871}, {-31871, 9, -31871},
      {31872, 2, 31874}, {-31872, 2, -31874}, {0, 50, 0},          {-500, 4, -500},
  };
  for (const Case& c : cases) EXPECT_EQ(score_to_tt(c.score, c.ply), c.stored) << c.score << " @" << c.ply;
  EXPECT_EQ(score_from_tt(31995, 7), 31988);  // mate five plies below the probing node, as before
  EXPECT_EQ(score_from_tt(-31995, 7), -31988);
  EXPECT_EQ(score_from_tt(31871, 7), 31871);
  for (int s : {31900, -31900, 100})
    for (int ply : {0, 1, 60}) EXPECT_EQ(score_from_tt(score_to_tt(s, ply), ply), s);
}

}  // namespace
