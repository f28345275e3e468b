/*
 * Replaces global new and delete with malloc and free, counting each call to new.
 */
#include "bench/support/countingnew.h"

#include <cstdlib>
#include <new>

std::atomic<size_t> gAllocations{0};

void* operator new(size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would throw here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
