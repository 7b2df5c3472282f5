// The transposition table: search results by position key, in clusters of
// four 16-byte entries that share one 64-byte line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"

enum : int { SCORE_EXACT = 0, SCORE_AT_MOST = 1, SCORE_AT_LEAST = 2 };

constexpr int DEFAULT_HASH_MB = 32;
constexpr int TT_CLUSTER_SIZE = 4;
constexpr uint64_t TT_CLUSTER_BYTES = 64;

// A 32-bit address space cannot hold a table of 2 GB or more; larger
// requests are served with this many bytes there.
constexpr uint64_t TT_MAX_BYTES_32BIT = uint64_t(1024) << 20;

struct TTEntry {
  uint64_t key_bound;  // key with its two low bits replaced by the bound; 0 when empty
  uint8_t generation;
  int8_t depth;
  int16_t score;
  int16_t static_eval;
  Move move;

  int bound() const { return static_cast<int>(key_bound & 3); }
};
static_assert(sizeof(TTEntry) == 16, "four entries must fill one 64-byte cluster");

// Aligned to its size, so that a probe touches one cache line, not two.
struct alignas(TT_CLUSTER_BYTES) TTCluster {
  TTEntry entry[TT_CLUSTER_SIZE];
};
static_assert(sizeof(TTCluster) == TT_CLUSTER_BYTES, "a cluster is one cache line");

// The number of clusters a table of this many bytes gets on this build: the
// largest power of two that fits, at least one, bounded by what the address
// space can hold.
size_t tt_cluster_count_for(uint64_t bytes);

struct TranspositionTable {
  size_t cluster_count = 0;
  uint8_t generation = 0;
  TTEntry* entries = nullptr;

  TranspositionTable() = default;
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // Replaces the array by an empty one of the largest power-of-two cluster
  // count that fits in the size, every cluster on a cache line of its own.
  // The whole array is resident on return, so that no search pays for its
  // pages. When memory runs short the count is halved until an array can be
  // had, so the table is always usable afterwards.
  void allocate(uint64_t bytes);
  // Empties the table; a table that nothing has been recorded in since it was
  // last emptied is left as it is.
  void clear();
  void advance_generation() { generation = static_cast<uint8_t>(generation + 1); }

  TTEntry* lookup(Key key) const;
  // Starts loading the cluster of a key that will be probed soon.
  void prefetch(Key key) const { __builtin_prefetch(cluster(key)); }
  void record(Key key, int bound, int8_t depth, int16_t score, int16_t static_eval, Move move);

 private:
  bool dirty = false;  // recorded in since the array was last zeroed

  TTEntry* cluster(Key key) const { return entries + (static_cast<size_t>(key) & (cluster_count - 1)) * TT_CLUSTER_SIZE; }
  void release();
};

extern TranspositionTable transposition_table;

inline TTEntry* TranspositionTable::lookup(Key key) const {
  TTEntry* e = cluster(key);
  for (int i = 0; i < TT_CLUSTER_SIZE; ++i)
    if (((key ^ e[i].key_bound) >> 2) == 0) return &e[i];
  return nullptr;
}

inline void TranspositionTable::record(Key key, int bound, int8_t depth, int16_t score, int16_t static_eval,
                                       Move move) {
  TTEntry* const first = cluster(key);
  TTEntry* target = nullptr;
  for (int i = 0; i < TT_CLUSTER_SIZE; ++i) {
    TTEntry* e = first + i;
    if (e->key_bound == 0 || ((key ^ e->key_bound) >> 2) == 0) {
      // A result without a move must not erase the move of the same position.
      if (move.is_none()) move = e->move;
      target = e;
      break;
    }
  }
  if (!target) {
    // Prefer entries of earlier searches without an exact score, then shallow ones.
    target = first;
    for (int i = 1; i < TT_CLUSTER_SIZE; ++i) {
      const TTEntry* e = first + i;
      const int preference = (target->generation == generation ? 2 : 0) -
                             (e->generation == generation || e->bound() == SCORE_EXACT ? 2 : 0) +
                             (e->depth < target->depth ? 1 : 0);
      if (preference > 0) target = first + i;
    }
  }
  dirty = true;
  target->key_bound = (key & ~Key(3)) | static_cast<Key>(bound);
  target->generation = generation;
  target->depth = depth;
  target->score = score;
  target->static_eval = static_eval;
  target->move = move;
}
