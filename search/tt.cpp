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

#include <cerrno>
#endif

TranspositionTable transposition_table;

namespace {

// Used only when not even one cluster can be had from the allocator, so that
// probing and storing stay valid whatever happened.
TTCluster spare_cluster;

constexpr bool narrow_address_space = SIZE_MAX <= UINT32_MAX;

// The smallest page of every target.
constexpr size_t PAGE_BYTES = 4096;

// One write per page makes the system back each page now rather than at its
// first use. The memory is fresh from the system, so writing zero keeps it
// as it came.
void touch_pages(void* memory, size_t bytes) {
  volatile char* const first = static_cast<volatile char*>(memory);
  for (size_t offset = 0; offset < bytes; offset += PAGE_BYTES) first[offset] = 0;
}

// The table's array comes straight from the operating system where it can:
// its pages arrive zeroed, so a new table needs no clearing pass, and on
// Linux it can sit on transparent huge pages, which spares the search most of
// its TLB misses on large tables. The system hands such memory out lazily,
// page by page as it is first written, and a first search on a large table
// would spend much of its time limit on that: the array is made resident
// while it is sized, which is before the GUI hears "readyok".
#if defined(_WIN32)

constexpr bool fresh_memory_is_zero = true;

// Large pages need a privilege an ordinary user lacks: plain pages, which
// come 64 KB aligned. Committed pages still arrive on first use.
void* obtain_table_memory(size_t bytes) {
  void* const memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory) touch_pages(memory, bytes);
  return memory;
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

// Kernels from 5.14 on back a whole range in one call. Older ones do not know
// the advice, and an emulator may take it and do nothing: there, and only
// there, one write per page does it. False when the memory cannot be had.
bool make_resident(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (madvise(memory, bytes, MADV_POPULATE_WRITE) == 0) {
    unsigned char first_page = 0;
    if (mincore(memory, 1, &first_page) == 0 && (first_page & 1)) return true;
  } else if (errno != EINVAL) {
    return false;
  }
#endif
  touch_pages(memory, bytes);
  return true;
}

// Tables below one huge page get plain pages; where the huge-page alignment
// cannot be had (a crowded 32-bit address space), plain pages too, before
// the table is made any smaller.
void* obtain_table_memory(size_t bytes) {
  void* memory = bytes >= HUGE_PAGE_BYTES ? map_huge_page_aligned(bytes) : nullptr;
  if (!memory) memory = map_pages(bytes);
  if (memory && !make_resident(memory, bytes)) {
    munmap(memory, bytes);
    return nullptr;
  }
  return memory;
}
void return_table_memory(void* memory, size_t bytes) { munmap(memory, bytes); }

#else

// The clearing pass that follows makes the array resident too.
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
  dirty = false;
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
    dirty = !fresh_memory_is_zero;
  } else {
    entries = spare_cluster.entry;
    cluster_count = 1;
    dirty = true;  // may hold what an earlier table recorded
  }
  clear();
}

void TranspositionTable::clear() {
  if (dirty) std::memset(static_cast<void*>(entries), 0, cluster_count * sizeof(TTCluster));
  dirty = false;
  generation = 0;
}
