#include "framework/core/bufferstream.h"

#include <algorithm>
#include <cstring>

TS_BufferStream::~TS_BufferStream() {
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report it; callers that care call Flush first.
  }
}

void TS_BufferStream::Flush() {
  if (pending_ == 0) return;
  int32_t n = pending_;
  pending_ = 0;
  if (inner_.Write(buffer_, n) != n) throw EWriteError("Stream write error");
}

void TS_BufferStream::DropReadAhead() {
  if (readLen_ > readPos_) inner_.Seek(readPos_ - readLen_, soCurrent);
  readPos_ = readLen_ = 0;
}

int32_t TS_BufferStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  Flush();
  auto* out = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    if (readPos_ == readLen_) {
      if (count - done >= kBufferSize) {  // large reads bypass the buffer
        int32_t n = inner_.Read(out + done, count - done);
        if (n <= 0) break;
        done += n;
        continue;
      }
      readLen_ = std::max(inner_.Read(buffer_, kBufferSize), 0);
      readPos_ = 0;
      if (readLen_ == 0) break;
    }
    int32_t n = std::min(count - done, readLen_ - readPos_);
    std::memcpy(out + done, buffer_ + readPos_, static_cast<size_t>(n));
    readPos_ += n;
    done += n;
  }
  return done;
}

int32_t TS_BufferStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  DropReadAhead();
  const auto* in = static_cast<const char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    int32_t n = std::min(count - done, kBufferSize - pending_);
    std::memcpy(buffer_ + pending_, in + done, static_cast<size_t>(n));
    pending_ += n;
    done += n;
    if (pending_ == kBufferSize) Flush();
  }
  return done;
}

int64_t TS_BufferStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (origin != soBeginning && origin != soCurrent && origin != soEnd) throw EStreamError("S_InvalidOrigin");
  const int64_t here = inner_.Seek(0, soCurrent) + pending_ - (readLen_ - readPos_);
  if (origin == soCurrent && offset == 0) return here;
  if (origin == soBeginning && offset == here) return here;
  try {
    Flush();
  } catch (const EStreamError&) {
    throw EStreamError("S_SeekError");
  }
  DropReadAhead();
  if (origin == soCurrent) return inner_.Seek(here + offset, soBeginning);
  return inner_.Seek(offset, origin);
}

void TS_BufferStream::SetSize(int64_t size) {
  Flush();
  DropReadAhead();
  inner_.SetSize(size);
}

int64_t TS_BufferStream::Size() {
  Flush();
  DropReadAhead();
  return inner_.Size();
}

void TS_BufferStream::PutBack(char c) {
  if (readPos_ == 0) throw EPutBackOverFlow("S_PutBackOverflow");
  buffer_[--readPos_] = c;
}
