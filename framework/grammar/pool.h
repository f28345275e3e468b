#pragma once
// Per-thread free lists for the engine's small objects (lexemes and stack
// elements), which are made and freed at the rate of tokens. Blocks are
// kept by size class (multiples of 16 bytes up to 256) and reused by the
// thread that frees them; larger sizes go to the global heap.
#include <cstddef>
#include <new>

namespace grammar_pool {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16;

struct Block {
  Block* next;
};

// Trivially destructible, so they stay usable while other thread-local and
// static objects are destroyed; the blocks are given back at thread end.
extern thread_local Block* heads[kClasses];
extern thread_local bool closed;

void* AllocateNew(std::size_t size);

inline void* Allocate(std::size_t size) {
  std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (c < kClasses)
    if (Block* b = heads[c]) {
      heads[c] = b->next;
      return b;
    }
  return AllocateNew(size);
}

inline void Free(void* p, std::size_t size) noexcept {
  std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (!p) return;
  if (c >= kClasses || closed) {
    ::operator delete(p);
    return;
  }
  Block* b = static_cast<Block*>(p);
  b->next = heads[c];
  heads[c] = b;
}

}  // namespace grammar_pool
