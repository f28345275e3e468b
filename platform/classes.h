#pragma once
// Byte streams: the abstract TStream that readers and writers take, and the
// in-memory TMemoryStream / TStringStream that hold their bytes in a string.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/interface.h"
#include "platform/sysutils.h"

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Both answer the number of bytes moved, which may be fewer than count.
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // Answers the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  // Growing fills with zero bytes; the position stays unless past the end.
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  // Whole-count forms: fewer bytes raise EStreamError.
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
};

// Bytes in one growable block; growth doubles the capacity.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override { std::free(memory_); }
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return size_; }
  void SetSize(int64_t size) override;

  // Frees the bytes.
  void Clear();
  int64_t Capacity() const { return capacity_; }
  // Never below the size.
  void SetCapacity(int64_t capacity);
  char* Memory() { return memory_; }
  const char* Memory() const { return memory_; }

 protected:
  char* memory_ = nullptr;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
  int64_t position_ = 0;
};

// A memory stream over text; the position starts at 0.
class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(const std::string& text = {});
  std::string DataString() const { return std::string(memory_, static_cast<size_t>(size_)); }
};
