#pragma once
// Counts the allocations the calling thread makes while a TAllocationCount
// lives; this executable replaces every form of operator new for it.
#include <cstddef>

class TAllocationCount {
 public:
  TAllocationCount();
  ~TAllocationCount();
  TAllocationCount(const TAllocationCount&) = delete;
  TAllocationCount& operator=(const TAllocationCount&) = delete;
  size_t Count() const { return count_; }

 private:
  size_t count_ = 0;
  size_t* outer_;
};
