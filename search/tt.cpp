#include "search/tt.h"

#include <cstdint>
#include <cstring>
#include <new>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__linux__)
#include <sys/mman.h>
#endif

TranspositionTable transposition_table;

namespace {

// Used only when not even one cluster can be had from the allocator, so that
// probing and storing stay valid whatever happened.
TTCluster spare_cluster;

constexpr bool narrow_address_space = SIZE_MAX <= UINT32_MAX;

// The table's array comes straight from the operating system where it can:
// its pages arrive zeroed, so a new table needs no pass over memory before
// the first search, and on Linux it can sit on transparent huge pages, which
// spares the search most of its TLB misses on large tables.
#if defined(_WIN32)

constexpr bool fresh_memory_is_zero = true;

// Large pages need a privilege an ordinary user lacks: plain pages, which
// come 64 KB aligned.
void* obtain_table_memory(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}
void return_table_memory(void* memory, size_t) { VirtualFree(memory, 0, MEM_RELEASE); }

#elif defined(__linux__)

constexpr bool fresh_memory_is_zero = true;
constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;

void* map_pages(size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

// Only a huge-page-aligned range can be backed by huge pages: map one huge
// page more than asked and give back the ragged ends.
void* map_huge_page_aligned(size_t bytes) {
  if (bytes > SIZE_MAX - HUGE_PAGE_BYTES) return nullptr;
  char* const raw = static_cast<char*>(map_pages(bytes + HUGE_PAGE_BYTES));
  if (!raw) return nullptr;
  const size_t head = (HUGE_PAGE_BYTES - reinterpret_cast<uintptr_t>(raw) % HUGE_PAGE_BYTES) % HUGE_PAGE_BYTES;
  char* const aligned = raw + head;
  if (head > 0) munmap(raw, head);
  munmap(aligned + bytes, HUGE_PAGE_BYTES - head);
#ifdef MADV_HUGEPAGE
  madvise(aligned, bytes, MADV_HUGEPAGE);  // a hint: without it the table still works, on small pages
#endif
  return aligned;
}

// Tables below one huge page get plain pages; where the huge-page alignment
// cannot be had (a crowded 32-bit address space), plain pages too, before
// the table is made any smaller.
void* obtain_table_memory(size_t bytes) {
  void* memory = bytes >= HUGE_PAGE_BYTES ? map_huge_page_aligned(bytes) : nullptr;
  return memory ? memory : map_pages(bytes);
}
void return_table_memory(void* memory, size_t bytes) { munmap(memory, bytes); }

#else

constexpr bool fresh_memory_is_zero = false;

void* obtain_table_memory(size_t bytes) {
  return ::operator new(bytes, std::align_val_t(TT_CLUSTER_BYTES), std::nothrow);
}
void return_table_memory(void* memory, size_t) { ::operator delete(memory, std::align_val_t(TT_CLUSTER_BYTES)); }

#endif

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
  if (entries && entries != spare_cluster.entry) return_table_memory(entries, cluster_count * sizeof(TTCluster));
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
  void* fresh = nullptr;
  while (count > 0 && !(fresh = obtain_table_memory(count * sizeof(TTCluster)))) count /= 2;
  if (fresh) {
    entries = static_cast<TTCluster*>(fresh)->entry;
    cluster_count = count;
    if (fresh_memory_is_zero) {
      generation = 0;
      return;
    }
  } else {
    entries = spare_cluster.entry;
    cluster_count = 1;
  }
  clear();
}

void TranspositionTable::clear() {
  if (entries) std::memset(static_cast<void*>(entries), 0, cluster_count * sizeof(TTCluster));
  generation = 0;
}
