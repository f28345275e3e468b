#pragma once
// A broken invariant is reported like a crash: an abort, which libFuzzer
// records together with the input that caused it.
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition, detail)                                                              \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "invariant failed: %s\n%s\n", #condition, std::string(detail).c_str()); \
      std::abort();                                                                                \
    }                                                                                              \
  } while (0)
