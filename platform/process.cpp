#include "platform/process.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "platform/sysutils.h"

// Not cached: a forked child's thread has a new id.
uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

uint32_t MainThreadId() { return static_cast<uint32_t>(::getpid()); }

const std::string& ExecutableFileName() {
  static const std::string path = [] {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }();
  return path;
}

std::string ExecutableName() { return ExtractFileName(ExecutableFileName()); }

std::string ExecutableDir() { return ExtractFilePath(ExecutableFileName()); }

namespace {
std::mutex titleLock;
std::string& TitleStore() {
  static std::string title;
  return title;
}
}  // namespace

std::string ApplicationTitle() {
  std::lock_guard<std::mutex> guard(titleLock);
  return TitleStore().empty() ? ExecutableName() : TitleStore();
}

void SetApplicationTitle(const std::string& title) {
  std::lock_guard<std::mutex> guard(titleLock);
  TitleStore() = title;
}
