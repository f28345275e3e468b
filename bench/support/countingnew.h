// Counts every operator new of the program, for benchmarks that report
// allocations per operation. An executable that includes this links
// bench/support/countingnew.cpp, which replaces the global operator new.
#pragma once

#include <atomic>
#include <cstddef>

extern std::atomic<size_t> gAllocations;
