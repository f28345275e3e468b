#include "framework/core/stringbuffer.h"

#include <cstdlib>
#include <new>
#include <utility>

TStringBuffer::TStringBuffer(int32_t initialCapacity, int32_t growthStep) : growthStep_(SaneStep(growthStep)) {
  Reallocate(initialCapacity > 0 ? initialCapacity : growthStep_);
}

TStringBuffer::TStringBuffer(const TStringBuffer& other)
    : length_(other.length_), growthStep_(other.growthStep_), growthCount_(other.growthCount_), mark_(other.mark_) {
  Reallocate(other.capacity_);
  if (length_ > 0) std::memcpy(text_, other.text_, static_cast<size_t>(length_));
}

TStringBuffer::TStringBuffer(TStringBuffer&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)),
      growthStep_(other.growthStep_),
      growthCount_(std::exchange(other.growthCount_, 1)),
      mark_(std::exchange(other.mark_, 0)) {}

TStringBuffer& TStringBuffer::operator=(TStringBuffer other) noexcept {
  std::swap(text_, other.text_);
  std::swap(capacity_, other.capacity_);
  std::swap(length_, other.length_);
  std::swap(growthStep_, other.growthStep_);
  std::swap(growthCount_, other.growthCount_);
  std::swap(mark_, other.mark_);
  return *this;
}

TStringBuffer::~TStringBuffer() { std::free(text_); }

void TStringBuffer::Reallocate(int32_t capacity) {
  // One spare byte so that an empty buffer still owns a block.
  char* p = static_cast<char*>(std::realloc(text_, static_cast<size_t>(capacity) + 1));
  if (!p) throw std::bad_alloc();
  text_ = p;
  capacity_ = capacity;
}

void TStringBuffer::Reset(int32_t capacity, int32_t growthStep) {
  Reallocate(capacity > 0 ? capacity : 0);
  growthStep_ = SaneStep(growthStep);
  growthCount_ = 1;
  length_ = 0;
  mark_ = 0;
}

void TStringBuffer::Grow() {
  const int32_t newCapacity = capacity_ + growthStep_ * growthCount_;
  Reallocate(newCapacity);
  ++growthCount_;
}

void TStringBuffer::GrowFor(int32_t count) {
  // Apply every growth step first, then move the block once.
  int32_t capacity = capacity_;
  while (length_ + count > capacity) capacity += growthStep_ * growthCount_++;
  Reallocate(capacity);
}

void TStringBuffer::AppendLine(const std::string& text) {
  Append(text);
  AppendBuffer("\r\n", 2);
}

std::string TStringBuffer::GetText() {
  Reallocate(length_);
  return std::string(text_, static_cast<size_t>(length_));
}

void TStringBuffer::SetLength(int32_t n) {
  if (n < 0) n = 0;
  if (n > capacity_) GrowFor(n - length_);
  length_ = n;
}
