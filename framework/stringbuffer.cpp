/*
 * Collects text in a byte store that grows on demand: the append methods call Grow until the new
 * bytes fit behind length_, and GetText cuts the store down to what was written.
 */
#include "framework/stringbuffer.h"

#include <cstring>

TStringBuffer::TStringBuffer(int32_t initialCapacity, int32_t growthStep)
    : growthStep_(SaneStep(growthStep)) {
  capacity_ = initialCapacity > 0 ? initialCapacity : growthStep_;
  text_.resize(static_cast<size_t>(capacity_));
}

void TStringBuffer::Reset(int32_t capacity, int32_t growthStep) {
  capacity_ = capacity > 0 ? capacity : 0;
  text_.assign(static_cast<size_t>(capacity_), '\0');
  growthStep_ = SaneStep(growthStep);
  growthCount_ = 1;
  length_ = 0;
  mark_ = 0;
}

void TStringBuffer::Grow() {
  // Each growth adds one step more than the last: with growthStep_ at 100 after Reset, the growths
  // add 100, 200, then 300.
  capacity_ += growthStep_ * growthCount_;
  text_.resize(static_cast<size_t>(capacity_));
  ++growthCount_;
}

void TStringBuffer::AppendLine(const std::string& text) {
  Append(text);
  AppendChar('\r');
  AppendChar('\n');
}

void TStringBuffer::AppendBuffer(const void* memory, int32_t count) {
  if (count <= 0) return;
  while (length_ + count > capacity_) Grow();
  std::memcpy(text_.data() + length_, memory, static_cast<size_t>(count));
  length_ += count;
}

std::string TStringBuffer::GetText() {
  text_.resize(static_cast<size_t>(length_));
  text_.shrink_to_fit();
  // Must match the trimmed store, or a later append would write past its end.
  capacity_ = length_;
  return text_;
}

void TStringBuffer::SetLength(int32_t n) {
  if (n < 0) n = 0;
  while (n > capacity_) Grow();
  length_ = n;
}
