#pragma once
// Per-thread free lists for the engine's small objects (lexemes and stack
// elements), which are made and freed at the rate of tokens. Blocks are
// kept by size class (multiples of 16 bytes up to 256) and reused by the
// thread that frees them; larger sizes go to the global heap.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

namespace grammar_pool {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16;

struct Block {
  Block* next;
};

// Trivially destructible, so they stay usable while other thread-local and
// static objects are destroyed; the blocks are given back at thread end.
extern thread_local constinit Block* tHeads[kClasses];
extern thread_local constinit bool tClosed;

void* AllocateNew(std::size_t size);

inline void* Allocate(std::size_t size) {
  std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (c < kClasses)
    if (Block* b = tHeads[c]) {
      tHeads[c] = b->next;
      return b;
    }
  return AllocateNew(size);
}

inline void Free(void* p, std::size_t size) noexcept {
  std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (!p) return;
  if (c >= kClasses || tClosed) {
    ::operator delete(p);
    return;
  }
  Block* b = static_cast<Block*>(p);
  b->next = tHeads[c];
  tHeads[c] = b;
}

}  // namespace grammar_pool

// Base of the engine's per-token objects: a plain count (a parse belongs to
// one thread, so no atomics on the hot path) and storage from the free lists.
// Derived is the class deleted when the count reaches 0.
template <class Derived>
class TPooledCounted {
 public:
  int32_t _AddRef() { return ++refs_; }
  int32_t _Release() {
    const int32_t r = --refs_;
    assert(r >= 0 && "released more often than referenced");
    if (r == 0) delete static_cast<Derived*>(this);
    return r;
  }
  int32_t RefCount() const { return refs_; }

  static void* operator new(std::size_t size) { return grammar_pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { grammar_pool::Free(p, size); }

 protected:
  TPooledCounted() = default;
  ~TPooledCounted() = default;

 private:
  int32_t refs_ = 0;
};
