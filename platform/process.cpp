#include "platform/process.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/nodestructor.h"
#include "platform/sysutils.h"

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

bool DebuggerPresent() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    int32_t tracer = 0;
    if (line.rfind("TracerPid:", 0) == 0) return TryStrToInt(Trim(line.substr(10)), tracer) && tracer != 0;
  }
  return false;
}

const std::vector<std::string>& CommandLineArguments() {
  static const std::vector<std::string> args = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // NUL-terminated strings, the program's own name first.
    std::vector<std::string> all;
    size_t start = 0;
    while (start < raw.size()) {
      size_t end = raw.find('\0', start);
      if (end == std::string::npos) end = raw.size();
      all.push_back(raw.substr(start, end - start));
      start = end + 1;
    }
    if (!all.empty()) all.erase(all.begin());
    return all;
  }();
  return args;
}

int ParamCount() { return static_cast<int>(CommandLineArguments().size()); }

std::string ParamStr(int index) {
  if (index == 0) return ExecutableFileName();
  if (index < 0 || index > ParamCount()) return "";
  return CommandLineArguments()[static_cast<size_t>(index - 1)];
}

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
std::mutex& TitleLock() {
  static TNoDestructor<std::mutex> lock;
  return *lock;
}
std::string& TitleStore() {
  static TNoDestructor<std::string> title;
  return *title;
}
}  // namespace

std::string ApplicationTitle() {
  std::lock_guard<std::mutex> guard(TitleLock());
  return TitleStore().empty() ? ExecutableName() : TitleStore();
}

void SetApplicationTitle(const std::string& title) {
  std::lock_guard<std::mutex> guard(TitleLock());
  TitleStore() = title;
}
