/*
 * Keeps queued items as single files in one folder and hands them out one at a time. A writer
 * fills and syncs a hidden file under an flock, then gives it its visible name, so a listing shows
 * whole files. A round lists the names once; for each it locks the file, passes it to the consumer
 * and removes, renames or leaves it by the verdict. The list may be out of date by then, so taking
 * a file checks that its name still leads to the inode that was locked.
 */
#include "transport/queuefolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "platform/process.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

namespace {

constexpr char kTempExtension[] = ".tmp";

// Closes a descriptor when the scope ends.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : fd_(fd) {}
  ~TFileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over; this no longer closes it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes now; false (errno set) when the close failed.
  bool Close() {
    // The member is cleared first so the destructor cannot close the same number again, which
    // another thread may have been given by then.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

[[noreturn]] void RaiseCreate(const std::string& fileName, int error) {
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(error));
}

void WriteAllTo(int fd, const std::string& fileName, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take fewer bytes than offered: of 10 bytes with 4 taken, done becomes 4 and the
    // next call offers the other 6.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseCreate(fileName, n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// ---- TQueueFolder ------------------------------------------------------

TQueueFolder::TQueueFolder(std::string folder) : folder_(IncludeTrailingPathDelimiter(folder)) {}

void TQueueFolder::Prepare() const {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) RaiseCreate(folder_, error.value());
  if (::chmod(folder_.c_str(), 0700) != 0) RaiseCreate(folder_, errno);
}

std::string TQueueFolder::Add(const std::function<std::string()>& newName, std::string_view text) const {
  Prepare();
  // Each retry asks newName again, so it must give a new name per call; a fixed name already in
  // use would loop forever.
  for (;;) {
    const std::string name = newName();
    const std::string final = folder_ + name;
    // Hidden, so no reader lists a file still being written.
    const std::string temp = folder_ + "." + name + kTempExtension;
    TFileHandle file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) {
      if (errno == EEXIST) continue;
      RaiseCreate(temp, errno);
    }
    // Held until the close: RemoveLeftovers takes only files nobody holds.
    ::flock(file.get(), LOCK_EX);
    try {
      WriteAllTo(file.get(), temp, text);
      if (::fsync(file.get()) != 0) RaiseCreate(temp, errno);
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
    // link, unlike rename, never replaces a file of that name.
    const int linked = ::link(temp.c_str(), final.c_str());
    // Saved here because the unlink and close below may overwrite errno.
    const int linkError = errno;
    ::unlink(temp.c_str());
    // The data were synced before the link: a late close error loses nothing.
    file.Close();
    if (linked != 0) {
      // ENOENT: a cleaner took the temporary file between our open and our lock.
      if (linkError == EEXIST || linkError == ENOENT) continue;
      RaiseCreate(final, linkError);
    }
    SyncFolderOf(final);
    return name;
  }
}

std::vector<std::string> TQueueFolder::Names(const std::string& extension) const {
  std::vector<std::string> names;
  std::error_code error;
  // A missing folder sets error at once and gives an empty list; an error midway keeps the names
  // found so far.
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The extension test also drops failed files: with ".oru", "a.oru.Failed" does not match.
    if (name.empty() || name[0] == '.' || !EndsWith(name, extension)) continue;
    if (!it->is_regular_file(error)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

size_t TQueueFolder::RemoveLeftovers() const {
  size_t removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 2 || name[0] != '.' || !EndsWith(name, kTempExtension)) continue;
    const std::string path = folder_ + name;
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW refuses a symbolic link.
    TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.get() < 0) continue;
    // A writer still at work holds its lock.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Unlinked with the lock held: a writer caught between its open and its lock waits, finds the
    // name gone when it links, and starts again in Add.
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  if (removed > 0) Sync();
  return removed;
}

void TQueueFolder::Sync() const { SyncFolderOf(folder_ + "."); }

// ---- TQueueNamer -------------------------------------------------------

std::string TQueueNamer::Next() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  // Fixed widths make text order equal time order: 2026-03-05 07:08:09.045 UTC becomes
  // 20260305070809045.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%03d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  std::lock_guard<std::mutex> guard(lock_);
  // A stamp not later than the last is dropped, and the count alone then orders the names. The
  // count is not reset with a new stamp.
  if (lastStamp_ < stamp) lastStamp_ = stamp;
  char name[96];
  std::snprintf(name, sizeof name, "%s-%07u-%06u", lastStamp_.c_str(), GetCurrentProcessId(), ++count_);
  return name;
}

// ---- TQueuedFile -------------------------------------------------------

TQueuedFile::~TQueuedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// name_ and path_ are set even when this returns false; an earlier file is closed, and so
// unlocked, first.
bool TQueuedFile::Take(const TQueueFolder& folder, const std::string& name) {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  name_ = name;
  path_ = folder.Path() + name;
  TFileHandle file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (file.get() < 0) return false;  // done and removed by another holder meanwhile
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // It may have been finished between our open and our lock: the name must still be this file.
  struct stat opened {}, named {};
  // After another holder's Replace the name leads to a new inode while the old one is locked here.
  // lstat, not stat, so a symbolic link put there does not match either.
  if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || ::lstat(path_.c_str(), &named) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return false;
  }
  fd_ = file.Release();
  return true;
}

bool TQueuedFile::Read(std::string& text, size_t limit) const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || static_cast<uint64_t>(info.st_size) > limit) return false;
  text.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < text.size()) {
    // pread leaves the file position alone, so Read can be called again and starts from byte 0. A
    // file that ends early leaves text cut to what was read.
    const ssize_t n = ::pread(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  return true;
}

bool TQueuedFile::Remove() {
  if (::unlink(path_.c_str()) != 0) return false;
  SyncFolderOf(path_);
  return true;
}

// path_ keeps the old name afterwards, so later calls on this object do not reach the renamed
// file.
bool TQueuedFile::MarkFailed() {
  if (::rename(path_.c_str(), (path_ + kQueueFailedSuffix).c_str()) != 0) return false;
  SyncFolderOf(path_);
  return true;
}

bool TQueuedFile::Replace(std::string_view text) {
  const int error = ReplaceEach({{this, text}}).front();
  if (error != 0) {
    errno = error;
    return false;
  }
  SyncFolderOf(path_);
  return true;
}

// Three passes, write, sync and rename, share the index i; a null handle marks a file that has
// failed, which the later passes skip while the others go on.
std::vector<int> TQueuedFile::ReplaceEach(const std::vector<std::pair<TQueuedFile*, std::string_view>>& files) {
  std::vector<int> errors(files.size(), 0);
  std::vector<std::string> temps;
  // Each held until the end: RemoveLeftovers takes only files nobody holds.
  std::vector<std::unique_ptr<TFileHandle>> handles;
  const auto fail = [&](size_t i) {
    // errno is read before unlink can change it; 0 would mean success, so EIO takes its place.
    errors[i] = errno != 0 ? errno : EIO;
    ::unlink(temps[i].c_str());
    handles[i].reset();
  };
  for (const auto& [file, text] : files) {
    const size_t i = temps.size();
    // The path without the name is the folder: "q/a.oru" gives "q/.a.oru.tmp".
    temps.push_back(file->path_.substr(0, file->path_.size() - file->name_.size()) + "." + file->name_ +
                    kTempExtension);
    handles.push_back(std::make_unique<TFileHandle>(
        ::open(temps[i].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)));
    if (handles[i]->get() < 0) {
      errors[i] = errno;
      handles[i].reset();
      continue;  // not ours to remove
    }
    ::flock(handles[i]->get(), LOCK_EX);
    try {
      WriteAllTo(handles[i]->get(), temps[i], text);
    } catch (const EFCreateError&) {
      fail(i);
    }
  }
  // The data reach the disk before any name does: for several files one
  // sync of the file system, where a sync of each would flush the disk's
  // cache once per file.
  const auto open = std::find_if(handles.begin(), handles.end(), [](const auto& h) { return h != nullptr; });
  // syncfs covers the whole file system, so any open handle serves, provided the files share one.
  // A failed sync fails every file still open before any rename, and the old files stay.
  if (open != handles.end() && (files.size() == 1 ? ::fsync((*open)->get()) : ::syncfs((*open)->get())) != 0)
    for (size_t i = 0; i < files.size(); ++i)
      if (handles[i]) fail(i);
  // The handle stays open past the rename, so the new file is locked until this function returns.
  for (size_t i = 0; i < files.size(); ++i)
    if (handles[i] && ::rename(temps[i].c_str(), files[i].first->path_.c_str()) != 0) fail(i);
  return errors;
}

// ---- The round ---------------------------------------------------------

TQueueCounts RunQueueRound(const TQueueFolder& folder, const TQueueRoundWords& words,
                           const std::function<bool()>& stopped, const TQueueConsumer& consume) {
  TQueueCounts counts;
  // The names are a snapshot: files added during the round wait for the next.
  for (const std::string& name : folder.Names(words.Extension)) {
    if (stopped && stopped()) break;
    // Declared inside the loop, so the lock goes at the end of each pass, after the removal or
    // renaming.
    TQueuedFile file;
    if (!file.Take(folder, name)) continue;  // done by another holder, or at it now
    const TQueueVerdict verdict = consume(file);
    switch (verdict.Outcome) {
      case TQueueOutcome::Done:
        ++counts.Sent;
        if (!file.Remove())
          LogToFramework(1, words.Item + " " + words.Done + " but not removed: " + name, SysErrorMessage(errno));
        break;
      case TQueueOutcome::Failed:
        ++counts.Failed;
        LogToFramework(verdict.Level, words.Item + " failed: " + name, verdict.Reason);
        if (!file.MarkFailed())
          LogToFramework(1, words.Item + " failed but not renamed: " + name, SysErrorMessage(errno));
        break;
      case TQueueOutcome::Skip:
        ++counts.Left;
        LogToFramework(verdict.Level, words.Item + " not " + words.Done + ": " + name, verdict.Reason);
        break;
      case TQueueOutcome::Kept: ++counts.Left; break;
      case TQueueOutcome::Wait:
        ++counts.Left;
        LogToFramework(verdict.Level, words.Item + " not " + words.Done + " yet: " + name, verdict.Reason);
        // A break would leave only the switch. With files a, b and c, Done for a and Wait for b
        // give Sent 1 and Left 1; c is not counted.
        return counts;
    }
  }
  return counts;
}
