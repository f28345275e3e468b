#include "framework/core/valuepool.h"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

namespace {
// Blocks grow from the first size to the largest, so that a small document
// takes little and a large one few blocks. They are mapped pages rather than
// heap blocks: a large heap request first sorts every small block freed
// before it, work that belongs to whoever freed them. The blocks of pools
// that are gone are kept for the next pools, up to kKeptBytes.
constexpr size_t kFirstBlock = 16 * 1024;
constexpr size_t kLargestBlock = 4 * 1024 * 1024;

// Blocks of pools that are gone, kept for the next pools up to a bound:
// fresh mapped pages cost a fault each on first use.
// Never destroyed: pools may go while the process ends.
constexpr size_t kKeptBytes = 32 * 1024 * 1024;
struct TKept {
  std::mutex lock;
  std::vector<std::pair<void*, size_t>> blocks;
  size_t bytes = 0;
};
TKept& Kept() {
  static TKept* const kept = new TKept;
  return *kept;
}
}  // namespace

thread_local constinit TValuePool* TValuePoolFilling::tCurrent = nullptr;

namespace {
// A kept block of at least size bytes, or a new mapping.
std::pair<void*, size_t> TakeBlock(size_t size) {
  {
    TKept& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    for (size_t i = 0; i < kept.blocks.size(); ++i)
      if (kept.blocks[i].second >= size) {
        const auto block = kept.blocks[i];
        kept.blocks[i] = kept.blocks.back();
        kept.blocks.pop_back();
        kept.bytes -= block.second;
        return block;
      }
  }
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  return {base, size};
}

void GiveBlock(void* base, size_t size) {
  {
    TKept& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.bytes + size <= kKeptBytes) try {
        kept.blocks.emplace_back(base, size);
        kept.bytes += size;
        return;
      } catch (const std::bad_alloc&) {  // then the pages go back
      }
  }
  ::munmap(base, size);
}
}  // namespace

TValuePool::TValuePool() = default;

TValuePool::~TValuePool() {
  for (const Block& b : blocks_) GiveBlock(b.base, b.size);
}

void TValuePool::NewBlock(size_t size) {
  const size_t step = std::min(kLargestBlock, kFirstBlock << std::min<size_t>(blocks_.size(), 16));
  const size_t page = 4096;
  const size_t bytes = (std::max(size, step) + page - 1) & ~(page - 1);
  blocks_.reserve(blocks_.size() + 1);
  const auto [base, got] = TakeBlock(bytes);
  blocks_.push_back(Block{base, got});
  next_ = static_cast<char*>(base);
  left_ = got;
}

void TValuePool::Seal() { holds_.fetch_add(made_ + 1 - kFilling, std::memory_order_acq_rel); }

TValuePoolFilling::TValuePoolFilling() : pool_(new TValuePool()), outer_(tCurrent) { tCurrent = pool_; }

TValuePoolFilling::~TValuePoolFilling() {
  tCurrent = outer_;
  pool_->Seal();
  pool_->Drop();
}
