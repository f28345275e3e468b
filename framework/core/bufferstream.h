#pragma once
// A stream that buffers another stream (not owned, left open) through one
// buffer of 8192 bytes: writes collect until the buffer fills, reads are
// served from read-ahead. Destroying it writes what is pending; call Flush
// to see a failed write.
#include <cstdint>

#include "platform/streams.h"

class EPutBackOverFlow : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class TS_BufferStream : public TStream {
 public:
  static constexpr int32_t kBufferSize = 8192;

  explicit TS_BufferStream(TStream& inner) : inner_(inner) {}
  ~TS_BufferStream() override;
  TS_BufferStream(const TS_BufferStream&) = delete;
  TS_BufferStream& operator=(const TS_BufferStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  // A failed write of a full buffer raises EWriteError.
  int32_t Write(const void* buffer, int32_t count) override;
  // Seeking to the current position does nothing; any other seek writes
  // pending output ("S_SeekError" when that fails) and drops read-ahead.
  // An unknown origin raises "S_InvalidOrigin".
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  int64_t Size() override;

  // Steps back one byte in the read buffer and stores c there;
  // EPutBackOverFlow "S_PutBackOverflow" at the start of the buffer.
  void PutBack(char c);
  // Writes pending output; EWriteError when the inner stream takes less.
  void Flush();

 private:
  // Gives read-ahead back to the inner stream's position.
  void DropReadAhead();

  TStream& inner_;
  char buffer_[kBufferSize];
  int32_t pending_ = 0;   // bytes written but not yet passed on
  int32_t readPos_ = 0;   // next byte of read-ahead
  int32_t readLen_ = 0;   // bytes of read-ahead in the buffer
};
