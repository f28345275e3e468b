#include "framework/grammar/pool.h"

namespace grammar_pool {

constinit thread_local Block* heads[kClasses]{};
constinit thread_local bool closed = false;

namespace {

struct Owner {
  ~Owner() {
    closed = true;
    for (Block*& head : heads)
      while (Block* b = head) {
        head = b->next;
        ::operator delete(b);
      }
  }
};
thread_local Owner owner;

}  // namespace

void* AllocateNew(std::size_t size) {
  std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (c >= kClasses) return ::operator new(size);
  (void)&owner;  // makes sure this thread gives its blocks back when it ends
  return ::operator new((c + 1) * kGranule);
}

}  // namespace grammar_pool
