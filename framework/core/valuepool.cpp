#include "framework/core/valuepool.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace {
// Blocks grow from the first size to the largest, so that a small document
// takes little and a large one few blocks. They are mapped pages rather than
// heap blocks: a large heap request first sorts every small block freed
// before it, work that belongs to whoever freed them.
constexpr size_t kFirstBlock = 16 * 1024;
constexpr size_t kLargestBlock = 4 * 1024 * 1024;
}  // namespace

thread_local constinit TValuePool* TValuePoolFilling::tCurrent = nullptr;

TValuePool::TValuePool() = default;

TValuePool::~TValuePool() {
  for (const Block& b : blocks_) ::munmap(b.base, b.size);
}

void TValuePool::NewBlock(size_t size) {
  const size_t step = std::min(kLargestBlock, kFirstBlock << std::min<size_t>(blocks_.size(), 16));
  const size_t page = 4096;
  const size_t bytes = (std::max(size, step) + page - 1) & ~(page - 1);
  blocks_.reserve(blocks_.size() + 1);
  void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  blocks_.push_back(Block{base, bytes});
  next_ = static_cast<char*>(base);
  left_ = bytes;
}

void TValuePool::Seal() { holds_.fetch_add(made_ + 1 - kFilling, std::memory_order_acq_rel); }

TValuePoolFilling::TValuePoolFilling() : pool_(new TValuePool()), outer_(tCurrent) { tCurrent = pool_; }

TValuePoolFilling::~TValuePoolFilling() {
  tCurrent = outer_;
  pool_->Seal();
  pool_->Drop();
}
