#include "framework/grammar/pool.h"

namespace grammar_pool {

constinit thread_local Block* tHeads[kClasses]{};
constinit thread_local bool tClosed = false;

namespace {

struct Owner {
  ~Owner() {
    tClosed = true;
    for (Block*& head : tHeads)
      while (Block* b = head) {
        head = b->next;
        ::operator delete(b);
      }
  }
};
thread_local Owner tOwner;

}  // namespace

void* AllocateNew(std::size_t size) {
  std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (c >= kClasses) return ::operator new(size);
  (void)&tOwner;  // makes sure this thread gives its blocks back when it ends
  return ::operator new((c + 1) * kGranule);
}

}  // namespace grammar_pool
