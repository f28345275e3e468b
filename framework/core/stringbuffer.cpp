/*
 * Keeps text in one malloc'd block that grows in ever larger steps. Appends write into the free
 * room and turn to GrowFor only when it runs out; that works out the new capacity and leaves
 * moving the block to Reallocate.
 */
#include "framework/core/stringbuffer.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "platform/sysutils.h"

TStringBuffer::TStringBuffer(size_t initialCapacity, int64_t growthStep) : growthStep_(SaneStep(growthStep)) {
  Reallocate(initialCapacity > 0 ? initialCapacity : growthStep_);
}

TStringBuffer::TStringBuffer(const TStringBuffer& other)
    : length_(other.length_),
      growthStep_(other.growthStep_),
      growthCount_(other.growthCount_),
      mark_(other.mark_),
      maxLength_(other.maxLength_) {
  // text_ is still null here, so realloc allocates a new block.
  Reallocate(other.capacity_);
  if (length_ > 0) std::memcpy(text_, other.text_, length_);
}

TStringBuffer::TStringBuffer(TStringBuffer&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)),
      growthStep_(other.growthStep_),
      growthCount_(std::exchange(other.growthCount_, 1)),
      mark_(std::exchange(other.mark_, 0)),
      maxLength_(other.maxLength_) {}

// The parameter is already a separate value, so swapping cannot fail and self-assignment works;
// the old block is freed with other.
TStringBuffer& TStringBuffer::operator=(TStringBuffer other) noexcept {
  std::swap(text_, other.text_);
  std::swap(capacity_, other.capacity_);
  std::swap(length_, other.length_);
  std::swap(growthStep_, other.growthStep_);
  std::swap(growthCount_, other.growthCount_);
  std::swap(mark_, other.mark_);
  std::swap(maxLength_, other.maxLength_);
  return *this;
}

TStringBuffer::~TStringBuffer() { std::free(text_); }

void TStringBuffer::Reallocate(size_t capacity) {
  // One spare byte so that an empty buffer still owns a block.
  char* p = static_cast<char*>(std::realloc(text_, capacity + 1));
  // A failed realloc leaves the old block in place, so text_ and capacity_ still match.
  if (!p) throw std::bad_alloc();
  text_ = p;
  capacity_ = capacity;
}

void TStringBuffer::Reset(size_t capacity, int64_t growthStep) {
  Reallocate(capacity);
  growthStep_ = SaneStep(growthStep);
  growthCount_ = 1;
  length_ = 0;
  mark_ = 0;
}

void TStringBuffer::GrowFor(size_t count) {
  // Comparing with the room left avoids overflow in length_ + count.
  if (count > maxLength_ - length_) throw Exception("text too long");
  const size_t needed = length_ + count;
  // Apply every growth step first, then move the block once; the last step
  // stops at the longest length, which the text then still fits in.
  size_t capacity = capacity_;
  size_t growths = growthCount_;
  // With step 100, capacity 100 and growth count 1, a need of 350 goes to 200, then 400, and
  // leaves the count at 3. Dividing room by the step avoids an overflowing product.
  while (capacity < needed) {
    const size_t room = maxLength_ - capacity;
    capacity = growths > room / growthStep_ ? maxLength_ : capacity + growthStep_ * growths;
    ++growths;
  }
  Reallocate(capacity);
  growthCount_ = growths;
}

void TStringBuffer::AppendLine(const std::string& text) {
  Append(text);
  AppendBuffer("\r\n", 2);
}

std::string TStringBuffer::GetText() {
  // Leaves no free room, so the next append has to grow the block again.
  Reallocate(length_);
  return std::string(text_, length_);
}

void TStringBuffer::SetLength(size_t n) {
  if (n > capacity_) GrowFor(n - length_);
  length_ = n;
}
