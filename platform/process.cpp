/*
 * Reads facts about the running process from /proc and starts child processes with posix_spawn. A
 * child's constructor sets up its pipe, handles and signals, starts it and writes as much input as
 * the pipe takes at once; the rest flows while Wait runs, which polls the child and the pipe
 * together. OpenDocument joins this to the main thread's queue: a worker thread waits for the
 * opener, and a failure travels as a posted object to ReportOpenFailure. The executable path and
 * the arguments are read once and kept.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/mainthread.h"
#include "platform/nodestructor.h"
#include "platform/sysutils.h"

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

// The tenth character of the line's label is its colon, so substr(10) holds the number:
// "TracerPid:" followed by a tab and 0 gives false, by 4321 true. An unreadable file also gives
// false.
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
    // Splitting at each NUL keeps empty arguments: prog, -x and an empty string, each ended by a
    // NUL, give three entries, and erasing the first leaves "-x" and "".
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

// On Linux the first thread's id equals the process id, which is what IsMainThread relies on.
uint32_t MainThreadId() { return static_cast<uint32_t>(::getpid()); }

const std::string& ExecutableFileName() {
  static const std::string path = [] {
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length. A
    // failure gives an empty path.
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

// Returns a copy made under the lock, so a title set at the same moment cannot change the text
// while the caller reads it.
std::string ApplicationTitle() {
  std::lock_guard<std::mutex> guard(TitleLock());
  return TitleStore().empty() ? ExecutableName() : TitleStore();
}

void SetApplicationTitle(const std::string& title) {
  std::lock_guard<std::mutex> guard(TitleLock());
  TitleStore() = title;
}

// Only a blank outside quotes ends a word, so adjoining pieces join: a'b c'"d" '' gives two
// arguments, "ab cd" and an empty one. inWord rather than the word's length decides whether there
// is an argument to add.
std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::string word;
  bool inWord = false;  // also true for a word that is only "" or ''
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord) args.push_back(std::move(word));
      // A moved-from string has no defined content, so it is emptied before the next word.
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '\'') {
      const size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) throw EConvertError("Unclosed quote in command line");
      word.append(line, i + 1, close - i - 1);
      inWord = true;
      i = close + 1;
    } else if (c == '"') {
      inWord = true;
      ++i;
      for (;;) {
        if (i >= n) throw EConvertError("Unclosed quote in command line");
        const char q = line[i];
        if (q == '"') break;
        // Before any other character the backslash is kept: "a\nb" gives the four characters a, \,
        // n and b.
        if (q == '\\' && i + 1 < n &&
            (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == '$' || line[i + 1] == '`')) {
          word.push_back(line[i + 1]);
          i += 2;
        } else {
          word.push_back(q);
          ++i;
        }
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= n) throw EConvertError("Trailing backslash in command line");
      word.push_back(line[i + 1]);
      inWord = true;
      i += 2;
    } else {
      word.push_back(c);
      inWord = true;
      ++i;
    }
  }
  if (inWord) args.push_back(std::move(word));
  return args;
}

namespace {
// Owns the spawn attribute objects for one start.
struct TSpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  TSpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

// Resetting the handle to -1 makes a second call harmless; otherwise it could close an unrelated
// file that had been given the same number.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// An exit with status 3 gives 3; an end by SIGKILL, signal 9, gives 137, as a shell reports it.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

[[noreturn]] void RaiseStartError(const std::string& program, int error) {
  throw EProcessError("Cannot start " + program + ": " + SysErrorMessage(error), error);
}
}  // namespace

TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const TProcessOptions& options) {
  if (program.empty()) RaiseStartError(program, ENOENT);
  TSpawnSetup setup;
  int inputRead = -1;
  if (options.input) {
    int fds[2];
    // Close-on-exec keeps the pipe's ends out of other children started meanwhile; one holding the
    // write end would keep this child from seeing the end of its input. The duplicate made on
    // handle 0 does not inherit the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) RaiseStartError(program, errno);
    inputRead = fds[0];
    inputFd_ = fds[1];
    posix_spawn_file_actions_adddup2(&setup.actions, inputRead, 0);
  }
  // The child performs these actions in the order they are added, so the duplicates must come
  // before everything from handle 3 up is closed.
  if (options.outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&setup.actions, options.outputFd, 1);
    posix_spawn_file_actions_adddup2(&setup.actions, options.outputFd, 2);
  }
  // Only the three standard handles reach the child, whatever the caller
  // left open without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  // The folder changes before the program is executed, so a relative path such as "bin/tool" is
  // resolved from workDir.
  if (!options.workDir.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, options.workDir.c_str());
  // A clean signal state: the caller may ignore SIGPIPE or block signals.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &all);
  // The mask and the default set take effect only when their flags are given.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.newSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&setup.attr, flags);

  std::vector<char*> argv;
  // The pointers refer to the caller's strings, which outlive the spawn call; the null pointer at
  // the end marks where the list stops.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool isPath = program.find('/') != std::string::npos;
  // posix_spawn returns the error number instead of setting errno, so rc goes into the exception.
  const int rc = isPath ? posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ)
                        : posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  // With a read end still open here, writing after the child has gone would not report a broken
  // pipe.
  CloseFd(inputRead);
  if (rc != 0) {
    // The destructor does not run when a constructor throws, so the write end is closed by hand.
    CloseFd(inputFd_);
    RaiseStartError(program, rc);
  }
  pid_ = pid;
  if (inputFd_ >= 0) {
    // The text is copied because options may be gone by the time Wait sends the rest. The write
    // end is made non-blocking, so input larger than the pipe cannot stall the constructor.
    input_ = *options.input;
    ::fcntl(inputFd_, F_SETFL, ::fcntl(inputFd_, F_GETFL) | O_NONBLOCK);
    FeedInput();
  }
  // Without pidfds (older kernels) Wait polls instead.
  pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidFd_ >= 0) ::fcntl(pidFd_, F_SETFD, FD_CLOEXEC);
}

TChildProcess::~TChildProcess() {
  // Input not yet sent is given up here; the child sees the end of its input.
  CloseInput();
  CloseFd(pidFd_);
  if (finished_ || pid_ < 0) return;
  int status = 0;
  // 0 means the child still runs. Its pid means it was reaped just now, and -1 that the call
  // failed, so neither needs the thread below.
  if (::waitpid(pid_, &status, WNOHANG) != 0) return;
  // No zombie left behind: the child may run much longer than this object.
  const pid_t pid = pid_;
  std::thread([pid] {
    int s = 0;
    while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void TChildProcess::CloseInput() { CloseFd(inputFd_); }

void TChildProcess::FeedInput() {
  if (inputFd_ < 0) return;
  // A child that ends without reading must not end us with SIGPIPE: block
  // it on this thread while writing and take away one we caused.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  // A SIGPIPE that was already pending belongs to someone else and must stay pending.
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  bool broken = false;
  // Empty input skips the loop and goes straight to CloseInput, so the child reads end of input at
  // once.
  while (inputSent_ < input_.size()) {
    const ssize_t n = ::write(inputFd_, input_.data() + inputSent_, input_.size() - inputSent_);
    if (n > 0) {
      inputSent_ += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN only means that the pipe is full: the handle stays open and Wait returns here once
      // there is room.
      broken = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
      break;
    }
  }
  if (broken && !wasPending) {
    // The zero timeout takes the pending signal without waiting. This must come before the old
    // mask returns, as unblocking would deliver it.
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // All written, or the child closed its end: end of input for it.
  if (broken || inputSent_ >= input_.size()) CloseInput();
}

// Each round checks for the child's end first, then the deadline, and only then sleeps. Wait(0) is
// therefore a single check that sends no input.
TWaitResult TChildProcess::Wait(uint32_t timeoutMs) {
  if (finished_) return wrSignaled;
  if (pid_ < 0) return wrError;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Once reaped, the pid may be given to another process; finished_ keeps later calls and the
      // destructor from waiting on it.
      finished_ = true;
      exitCode_ = ExitCodeOf(status);
      CloseInput();
      return wrSignaled;
    }
    if (r < 0 && errno != EINTR) return wrError;
    int waitMs = -1;
    if (timeoutMs != kInfiniteWait) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return wrTimeout;
      // poll takes an int, while timeoutMs can exceed INT_MAX; a longer wait simply takes more
      // than one round.
      waitMs = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    // Without a pidfd nothing wakes poll when the child ends, so it sleeps at most 10 ms before
    // waitpid looks again: 500 becomes 10, 3 stays 3.
    if (pidFd_ < 0 && (waitMs < 0 || waitMs > 10)) waitMs = 10;
    pollfd fds[2];
    nfds_t count = 0;
    if (pidFd_ >= 0) fds[count++] = pollfd{pidFd_, POLLIN, 0};
    const bool feeding = inputFd_ >= 0;
    if (feeding) fds[count++] = pollfd{inputFd_, POLLOUT, 0};
    const int p = ::poll(fds, count, waitMs);
    if (p < 0 && errno != EINTR) return wrError;
    // The pipe is added after the pidfd, so it is the last entry with or without one. An error
    // there means the child closed its end, and the unsent input is dropped.
    if (p > 0 && feeding && fds[count - 1].revents != 0) {
      if (fds[count - 1].revents & (POLLERR | POLLHUP | POLLNVAL))
        CloseInput();
      else
        FeedInput();
    }
  }
}

namespace {

// A failure of an opener travelling to the main thread with a post.
class TOpenFailure final : public IInterface {
 public:
  TOpenFailure(TOpenFailed failed, int code) : Failed(std::move(failed)), Code(code) {}
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  int32_t _AddRef() override { return ++count_; }
  int32_t _Release() override {
    // Kept in a local because the object, count included, may be deleted before the return.
    const int32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }
  const TOpenFailed Failed;
  const int Code;

 private:
  ~TOpenFailure() = default;
  std::atomic<int32_t> count_{0};
};

// On the main thread: the failures one after another, never one inside
// another (a box that tells one pumps the queue, which may bring the next).
void ReportOpenFailure(const TPostedMessage& message) {
  static TNoDestructor<std::deque<Ref<IInterface>>> waiting;
  static bool reporting = false;
  if (!message.Object) return;
  waiting->push_back(message.Object);
  // If the handler for one failure pumps the queue and a second arrives, the nested call only
  // stores it; the outer loop tells it once the first handler has returned.
  if (reporting) return;
  reporting = true;
  // Clears the flag even when a handler throws. Failures still waiting are then told when the next
  // one arrives.
  struct TDone {
    ~TDone() { reporting = false; }
  } done;
  while (!waiting->empty()) {
    const Ref<IInterface> next = waiting->front();
    waiting->pop_front();
    // The cast is unchecked, so nothing but TOpenFailure may be posted to this receiver.
    const auto* failure = static_cast<const TOpenFailure*>(next.get());
    failure->Failed(failure->Code);
  }
}

// Made once and kept for the process's life: a worker may post to it at
// any time (the queue takes nothing once stopped at shutdown).
TWindowHandle OpenFailureReceiver() {
  static const TWindowHandle receiver = AllocateReceiver(ReportOpenFailure);
  return receiver;
}

}  // namespace

void OpenDocument(const std::string& target, TOpenFailed failed) {
  TProcessOptions options;
  options.newSession = true;
  // Started on the caller's thread, so a failure to start is raised to the caller before any
  // worker exists.
  auto opener = std::make_unique<TChildProcess>("xdg-open", std::vector<std::string>{target}, options);
  const TWindowHandle receiver = OpenFailureReceiver();
  // The worker owns all it uses; an opener still running when it gives up
  // is reaped in the background once it ends.
  std::thread([opener = std::move(opener), failed = std::move(failed), receiver] {
    // Quiet when the opener still runs or the wait failed, when it ended with 0, or when no
    // handler was given; exit code 4, for instance, is posted.
    if (opener->Wait(kOpenerWaitMs) != wrSignaled || opener->ExitCode() == 0 || !failed) return;
    PostMessage(receiver, 0, Ref<IInterface>(new TOpenFailure(failed, opener->ExitCode())), 0);
  }).detach();
}
