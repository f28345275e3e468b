#include "platform/classes.h"

#include <algorithm>
#include <cstring>

int64_t TStream::Size() {
  int64_t position = Position();
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  int64_t available = size_ - position_;
  if (count <= 0 || available <= 0) return 0;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(count, available));
  std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  int64_t end = position_ + count;
  if (end > capacity_) SetCapacity(std::max(end, capacity_ * 2));
  if (position_ > size_) std::memset(memory_ + size_, 0, static_cast<size_t>(position_ - size_));
  std::memcpy(memory_ + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  size_ = std::max(size_, end);
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning: position_ = offset; break;
    case TSeekOrigin::soCurrent: position_ += offset; break;
    case TSeekOrigin::soEnd: position_ = size_ + offset; break;
  }
  if (position_ < 0) position_ = 0;
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  size = std::max<int64_t>(size, 0);
  if (size > capacity_) SetCapacity(size);
  if (size > size_) std::memset(memory_ + size_, 0, static_cast<size_t>(size - size_));
  size_ = size;
  position_ = std::min(position_, size_);
}

void TMemoryStream::SetCapacity(int64_t capacity) {
  capacity = std::max(capacity, size_);
  if (capacity == capacity_) return;
  // realloc moves large blocks by remapping pages, without copying them.
  void* grown = capacity == 0 ? nullptr : std::realloc(memory_, static_cast<size_t>(capacity));
  if (capacity != 0 && grown == nullptr) throw EStreamError("Out of memory while expanding memory stream");
  if (capacity == 0) std::free(memory_);
  memory_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void TMemoryStream::Clear() {
  size_ = position_ = 0;
  SetCapacity(0);
}

TStringStream::TStringStream(const std::string& text) {
  WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  position_ = 0;
}
