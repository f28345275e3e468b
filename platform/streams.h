#pragma once
// Byte streams: the abstract stream and the memory, string and file streams.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/interface.h"
#include "platform/sysutils.h"

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFOpenError : public EStreamError {  // 'Cannot open file "<name>". <reason>'
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {  // 'Cannot create file "<name>". <reason>'
 public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {  // "Stream read error"
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {  // "Stream write error"
 public:
  using EStreamError::EStreamError;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Bytes actually read / written.
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // The new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  // A position past the new size moves to the new end.
  virtual void SetSize(int64_t size) = 0;
  virtual int64_t Size();

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t p) { Seek(p, soBeginning); }
  // All count bytes or EReadError / EWriteError.
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
  // The same for any size: Read and Write take 32-bit counts, so the bytes
  // go in pieces that fit them.
  void ReadAll(void* buffer, size_t count);
  void WriteAll(const void* buffer, size_t count);
  // Copies count bytes from source's position; count 0 copies all of source
  // from its start. Answers the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

// Bytes in memory; grows on write.
class TMemoryStream : public TStream {
 public:
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

  char* Memory() { return data_.data(); }
  // Room for size bytes without changing Size(), so appends up to it copy once.
  void SetCapacity(int64_t size) { data_.reserve(static_cast<size_t>(std::max<int64_t>(0, size))); }
  void Clear() { SetSize(0); }

 protected:
  std::string data_;
  int64_t position_ = 0;
};

// A memory stream whose bytes are a string.
class TStringStream : public TMemoryStream {
 public:
  TStringStream() = default;
  explicit TStringStream(std::string data) { data_ = std::move(data); }
  const std::string& DataString() const { return data_; }
};

enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  // Sharing flags are accepted for the callers' sake; Linux has no mandatory locks.
  fmShareDenyWrite = 0x0020,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,  // create or truncate, read and write
};

class TFileStream : public TStream {
 public:
  // Raises EFOpenError / EFCreateError naming the file (a folder cannot be
  // opened); a failing read or write raises EReadError / EWriteError naming it.
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  const std::string& FileName() const { return fileName_; }
  int Handle() const { return fd_; }

 private:
  std::string fileName_;
  int fd_ = -1;
};
