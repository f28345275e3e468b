#include "framework/settings/writelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sysutils.h"

namespace TSettingsWriteLock {

namespace {

// One per lock file in this process: threads queue on the mutex, and only
// the outermost bracket of the holding thread touches the file.
struct TEntry {
  std::recursive_mutex mutex;
  size_t depth = 0;  // guarded by mutex
  int fd = -1;       // guarded by mutex
  std::atomic<std::thread::id> holder{};
};

TEntry& EntryOf(const std::string& lockFile) {
  // Never destroyed: a bracket may end while the process ends.
  static std::mutex* const lock = new std::mutex;
  static auto* const entries = new std::map<std::string, std::unique_ptr<TEntry>>;
  std::lock_guard<std::mutex> g(*lock);
  std::unique_ptr<TEntry>& entry = (*entries)[lockFile];
  if (!entry) entry = std::make_unique<TEntry>();
  return *entry;
}

int LockFile(const std::string& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int error = errno;
    throw EInOutError("Cannot open the settings lock \"" + lockFile + "\": " + SysErrorMessage(error));
  }
  while (::flock(fd, LOCK_EX) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    ::close(fd);
    throw EInOutError("Cannot lock the settings lock \"" + lockFile + "\": " + SysErrorMessage(error));
  }
  return fd;
}

}  // namespace

void Acquire(const std::string& lockFile) {
  TEntry& entry = EntryOf(lockFile);
  std::unique_lock<std::recursive_mutex> hold(entry.mutex);
  if (entry.depth == 0) {
    entry.fd = LockFile(lockFile);  // raises with the mutex given back
    entry.holder = std::this_thread::get_id();
  }
  ++entry.depth;
  hold.release();  // held until the matching Release
}

void Release(const std::string& lockFile) {
  TEntry& entry = EntryOf(lockFile);
  assert(HeldByThisThread(lockFile) && "Release without Acquire on this thread");
  if (--entry.depth == 0) {
    entry.holder = std::thread::id();
    // Closing the only descriptor of the open file ends the flock.
    ::close(entry.fd);
    entry.fd = -1;
  }
  entry.mutex.unlock();
}

bool HeldByThisThread(const std::string& lockFile) {
  return EntryOf(lockFile).holder.load() == std::this_thread::get_id();
}

}  // namespace TSettingsWriteLock
