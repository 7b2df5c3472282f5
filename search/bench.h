// The bench: a fixed set of positions searched to one depth, reporting the
// total node count as a signature of the engine's behaviour, and the time.
#pragma once

#include <iostream>

constexpr int BENCH_POSITION_COUNT = 21;
// Used for a depth of 0: otherwise every search would run to the deepest
// iteration with no limit to end it. Takes a few seconds on the reference build.
constexpr int BENCH_DEFAULT_DEPTH = 10;

extern const char* const bench_positions[BENCH_POSITION_COUNT];

void run_benchmark(int depth, std::ostream& out = std::cout);
