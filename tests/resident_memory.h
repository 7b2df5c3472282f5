// How much of a process is in memory now, where the platform tells.
#pragma once

#include <cstdint>

#if defined(__linux__) || defined(_WIN32)
#define VANTRAL_RESIDENT_MEMORY_KNOWN 1

// The bytes of this process in memory; -1 when they cannot be read.
int64_t resident_bytes();
#endif

#if defined(__linux__)
// The same of another process.
int64_t resident_bytes(int pid);
#endif
