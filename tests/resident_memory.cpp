#include "tests/resident_memory.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h. Version 2 names the call that kernel32 holds: nothing more to link.
#define PSAPI_VERSION 2
#include <psapi.h>

int64_t resident_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
  return static_cast<int64_t>(counters.WorkingSetSize);
}

#elif defined(__linux__)
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// The second figure of statm: resident pages.
int64_t resident_bytes_from(const std::string& statm_path) {
  std::ifstream statm(statm_path);
  int64_t size = 0, resident = -1;
  statm >> size >> resident;
  return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

int64_t resident_bytes() { return resident_bytes_from("/proc/self/statm"); }
int64_t resident_bytes(int pid) { return resident_bytes_from("/proc/" + std::to_string(pid) + "/statm"); }

#endif
