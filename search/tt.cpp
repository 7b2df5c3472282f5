#include "search/tt.h"

#include <cstdint>
#include <cstring>
#include <new>

TranspositionTable transposition_table;

namespace {

// Used only when not even one cluster can be had from the allocator, so that
// probing and storing stay valid whatever happened.
TTEntry spare_cluster[TT_CLUSTER_SIZE];

constexpr bool narrow_address_space = SIZE_MAX <= UINT32_MAX;

}  // namespace

size_t tt_cluster_count_for(uint64_t bytes) {
  if (narrow_address_space && bytes > TT_MAX_BYTES_32BIT) bytes = TT_MAX_BYTES_32BIT;
  const uint64_t clusters = bytes / TT_CLUSTER_BYTES;
  if (clusters == 0) return 1;
  uint64_t power = 1;
  while (power <= clusters / 2) power <<= 1;
  // Bound what size_t arithmetic on the byte count can hold on this build.
  while (power > SIZE_MAX / TT_CLUSTER_BYTES) power >>= 1;
  return static_cast<size_t>(power);
}

void TranspositionTable::release() {
  if (entries != spare_cluster) delete[] entries;
  entries = nullptr;
  cluster_count = 0;
}

TranspositionTable::~TranspositionTable() {
  release();
  generation = 0;
}

void TranspositionTable::allocate(uint64_t bytes) {
  release();
  size_t count = tt_cluster_count_for(bytes);
  TTEntry* fresh = nullptr;
  while (count > 0 && !(fresh = new (std::nothrow) TTEntry[count * TT_CLUSTER_SIZE])) count /= 2;
  if (fresh) {
    entries = fresh;
    cluster_count = count;
  } else {
    entries = spare_cluster;
    cluster_count = 1;
  }
  clear();
}

void TranspositionTable::clear() {
  if (entries) std::memset(static_cast<void*>(entries), 0, cluster_count * TT_CLUSTER_SIZE * sizeof(TTEntry));
  generation = 0;
}
