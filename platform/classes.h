#pragma once
// Byte streams: the abstract TStream that readers and writers take, and the
// in-memory TMemoryStream / TStringStream that hold their bytes in a string.
#include <cstdint>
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

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;

  void Clear() {
    data_.clear();
    position_ = 0;
  }
  const char* Memory() const { return data_.data(); }

 protected:
  std::string data_;
  int64_t position_ = 0;
};

// A memory stream over text; the position starts at 0.
class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(std::string text = {}) { data_ = std::move(text); }
  const std::string& DataString() const { return data_; }
};
