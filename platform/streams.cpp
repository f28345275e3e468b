/*
 * Implements byte streams on top of Read, Write, Seek and SetSize. TStream adds the exact-count,
 * large-size and copying operations, which turn a short count into EReadError or EWriteError.
 * TMemoryStream moves a position over a string, and TFileStream passes the calls to a file
 * descriptor that it owns. Reads and writes advance the stream's one position without a lock, so
 * threads that share a stream must take turns.
 */
#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Finds the end by seeking there and then goes back; TFileStream relies on this version.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  // On a short read the bytes that did arrive are already in buffer, and the position has moved
  // past them.
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

namespace {
// Fits int32_t, so the casts below keep the value: 2.5 GiB goes as two pieces of 1 GiB and one of
// 0.5 GiB.
constexpr size_t kLargestPiece = 1u << 30;
}

void TStream::ReadAll(void* buffer, size_t count) {
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kLargestPiece);
    ReadBuffer(static_cast<char*>(buffer) + done, static_cast<int32_t>(n));
    done += n;
  }
}

void TStream::WriteAll(const void* buffer, size_t count) {
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kLargestPiece);
    WriteBuffer(static_cast<const char*>(buffer) + done, static_cast<int32_t>(n));
    done += n;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  char buf[65536];
  int64_t left = count;
  while (left > 0) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, sizeof buf));
    // Raises EReadError if source runs out early; the pieces before that have been written by
    // then. 150000 bytes go as 65536, 65536 and 18928.
    source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    left -= n;
  }
  return count;
}

// ---- TMemoryStream -----------------------------------------------------

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  const int64_t avail = Size() - position_;
  // Seek allows a position past the end; avail is then negative and the read gives 0 bytes.
  if (count <= 0 || avail <= 0) return 0;
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, avail));
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  const int64_t end = position_ + count;
  if (position_ == Size()) {
    // Appending: copy once, without filling the new room first.
    data_.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  } else {
    // Only grows, so an overwrite inside the data keeps the tail. Past the end, resize fills the
    // gap with zeros: with 3 bytes, position 5 and count 2, bytes 3 and 4 become 0.
    if (end > Size()) data_.resize(static_cast<size_t>(end));
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  }
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
  position_ = std::max<int64_t>(0, base + offset);
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  position_ = std::min(position_, Size());
}

// ---- TFileStream -------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
  // Compared whole and first: the low two bits of fmCreate are 0 and would otherwise pass for
  // fmOpenRead.
  if (mode == fmCreate) {
    fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(errno));
    return;
  }
  // The low two bits pick the access and the sharing flags drop out: 0x0042 gives 2, read and
  // write.
  const int access = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  fd_ = ::open(fileName.c_str(), access | O_CLOEXEC);
  if (fd_ < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(errno));
  struct stat st {};
  // Linux lets a folder be opened for reading, so the type is checked here. The destructor does
  // not run when a constructor throws, hence the close by hand.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(EISDIR));
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    // One call may deliver fewer bytes than asked, so the loop goes on until count is reached or
    // the file ends; EINTR repeats the call.
    const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Cannot read file \"" + fileName_ + "\". " + SysErrorMessage(errno));
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EWriteError("Cannot write file \"" + fileName_ + "\". " + SysErrorMessage(errno));
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(fd_, offset, whence);
}

void TFileStream::SetSize(int64_t size) {
  Seek(size, soBeginning);
  if (::ftruncate(fd_, size) != 0) throw EStreamError("Cannot set the size of \"" + fileName_ + "\". " + SysErrorMessage(errno));
}
