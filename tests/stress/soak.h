// One long session of many searches, each answered with a legal move, while
// the program's resident memory, sampled as it goes, stays flat once warm.
#pragma once

#include <cstdint>
#include <string>

// The exit status for the stress program: 0 when the soak passed.
int run_soak(const std::string& program, int searches, uint64_t seed);
