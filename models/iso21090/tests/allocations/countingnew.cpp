#include "countingnew.h"

#include <cstdlib>
#include <new>

namespace {
// Plain data, so reading it needs no thread-local initialisation, which
// could itself allocate.
thread_local size_t* gCounter = nullptr;

void* Allocate(size_t size) noexcept {
  if (gCounter) ++*gCounter;
  return std::malloc(size ? size : 1);
}
void* AllocateOrThrow(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

TAllocationCount::TAllocationCount() : outer_(gCounter) { gCounter = &count_; }
TAllocationCount::~TAllocationCount() { gCounter = outer_; }

// Every form that pairs with the replaced delete: a form left to the
// sanitizer's runtime would free memory of malloc as memory of new.
void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
