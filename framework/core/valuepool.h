#pragma once
// Storage for the values a reader makes for one document (JSON values, XML
// nodes): blocks handed out in order, with no work per value when it is
// freed; the blocks go back when the last value made in them is gone, so a
// value taken out of its document stays valid (and keeps the blocks). A pool
// is filled by one thread; its values may be freed on any thread.
//
// A value class routes its storage through value_pool::Allocate and Free,
// which put a 16-byte head before each value naming its pool (or none: the
// heap). Under AddressSanitizer each value takes its own heap block, so that
// the sanitizer sees its lifetime.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZUDAZ_VALUE_POOL_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUDAZ_VALUE_POOL_HEAP 1
#endif
#endif

class TValuePool {
 public:
  TValuePool();
  TValuePool(const TValuePool&) = delete;
  TValuePool& operator=(const TValuePool&) = delete;

  // size a multiple of 16; only while the pool is being filled.
  void* Allocate(size_t size) {
#ifdef ZUDAZ_VALUE_POOL_HEAP
    // The sanitizer sees each value's own lifetime; the counting stays.
    void* p = ::operator new(size);
#else
    if (size > left_) NewBlock(size);
    void* p = next_;
    next_ += size;
    left_ -= size;
#endif
    ++made_;  // counted once it exists
    return p;
  }
  // Filling ends: from now on the pool lives while its values do, and the
  // filler's hold (given up by Drop) keeps it until then.
  void Seal();
  // Gives up a value's (or the filler's) hold.
  void Drop() {
    if (holds_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  ~TValuePool();
  // Holds while filling: never reaches 0 before Seal counts the values in.
  static constexpr int64_t kFilling = int64_t{1} << 62;
  void NewBlock(size_t size);

  std::atomic<int64_t> holds_{kFilling};
  int64_t made_ = 0;
  char* next_ = nullptr;
  size_t left_ = 0;
  struct Block {
    void* base;
    size_t size;
  };
  std::vector<Block> blocks_;
};

// A new pool for one document's values, sealed and given up when the scope
// ends (also on an exception). Current() is the pool being filled on this
// thread for the classes that take their storage from it implicitly.
class TValuePoolFilling {
 public:
  TValuePoolFilling();
  ~TValuePoolFilling();
  TValuePoolFilling(const TValuePoolFilling&) = delete;
  TValuePoolFilling& operator=(const TValuePoolFilling&) = delete;

  TValuePool& Pool() const { return *pool_; }
  static TValuePool* Current() { return tCurrent; }

 private:
  TValuePool* pool_;
  TValuePool* outer_;
  static thread_local constinit TValuePool* tCurrent;
};

namespace value_pool {
constexpr size_t kHead = 16;
inline void* Allocate(size_t size, TValuePool* pool) {
  const size_t total = (size + kHead + 15) & ~size_t{15};
  void* block = pool ? pool->Allocate(total) : ::operator new(total);
  *static_cast<TValuePool**>(block) = pool;
  return static_cast<char*>(block) + kHead;
}
inline void Free(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHead;
  TValuePool* pool = *static_cast<TValuePool**>(block);
#ifdef ZUDAZ_VALUE_POOL_HEAP
  ::operator delete(block);
  if (pool) pool->Drop();
#else
  if (pool)
    pool->Drop();
  else
    ::operator delete(block);
#endif
}
}  // namespace value_pool
