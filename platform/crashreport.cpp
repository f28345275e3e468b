/*
 * Turns uncaught exceptions and fatal signals into text reports, by two separate routes.
 * HandleException works in ordinary code: it runs the registered handlers, then writes a report
 * file, then runs the actions, with locks and strings at its disposal. OnFatalSignal and
 * OnTerminate go through WriteFatalReport, which uses fixed buffers and takes no lock. Both routes
 * share the folder and version buffers, the report counter, and the functions that name the file
 * and write its head. InstallCrashHandlers hooks up the fatal route once; the other route works
 * without it.
 */
#include "platform/crashreport.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/nodestructor.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace {

// ---- State ---------------------------------------------------------------

template <class H>
struct THandlerList {
  // In order of registration, which is also the order of the calls. Ids come from nextId and are
  // not reused after a removal, so an old id cannot remove a newer handler.
  std::vector<std::pair<int32_t, H>> items;
  int32_t nextId = 1;
};

// Guards both handler lists and the writes to the folder and version buffers. It is not recursive,
// so no handler may be called while it is held.
std::mutex& StateLock() {
  static TNoDestructor<std::mutex> lock;
  return *lock;
}
THandlerList<TCrashExceptionHandler>& ExceptionHandlers() {
  static TNoDestructor<THandlerList<TCrashExceptionHandler>> list;
  return *list;
}
THandlerList<TCrashActionHandler>& ActionHandlers() {
  static TNoDestructor<THandlerList<TCrashActionHandler>> list;
  return *list;
}

// Fixed buffers: the fatal paths read them without allocating or locking.
char folderBuffer[PATH_MAX];
char versionBuffer[1024];
// Shared by both routes, so two reports of one process never ask for the same number. A number is
// used up even when its file cannot be created.
std::atomic<uint32_t> reportCounter{0};
// Set by the first fatal report, so the abort that follows a terminate writes no second one.
std::atomic<bool> fatalReported{false};

// Cuts text to size - 1 bytes and terminates it; size must be at least 1. With the version buffer
// of 1024, a text of 2000 bytes keeps its first 1023.
void CopyInto(char* buffer, size_t size, const std::string& text) {
  const size_t n = std::min(size - 1, text.size());
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::string DefaultFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// ---- Async-signal-safe text ---------------------------------------------

// A fixed buffer that collects text without allocating; what does not fit is dropped.
class TSafeText {
 public:
  TSafeText& Add(const char* s) {
    while (s && *s && length_ < sizeof buffer_ - 1) buffer_[length_++] = *s++;
    // Terminated after every Add, so Text() is a valid C string at any moment, even when the
    // buffer is full at 4095 characters.
    buffer_[length_] = '\0';
    return *this;
  }
  // Adds at most n characters and stops early at a terminator. Each one goes through the other
  // Add, so the same length limit holds.
  TSafeText& Add(const char* s, size_t n) {
    for (size_t i = 0; i < n && s[i]; ++i) {
      const char c[2] = {s[i], '\0'};
      Add(c);
    }
    return *this;
  }
  // Digits are collected from the lowest up, padded with zeros to width, then reversed: Number(7,
  // 2) collects '7', '0' and adds "07". The do loop makes 0 give one digit. The largest 64-bit
  // value has 20 digits, so 24 places are enough.
  TSafeText& Number(uint64_t v, int width = 0) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v && n < 24);
    while (n < width && n < 24) digits[n++] = '0';
    char out[25];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return Add(out);
  }
  // "YYYY-MM-DD HH:MM:SS UTC", by arithmetic only.
  TSafeText& Time(int64_t seconds) {
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division rounds toward zero, so a time before 1970 leaves a negative rest. For -1 second
    // this gives day -1 and rest 86399, which is 23:59:59 of the day before.
    if (rest < 0) rest += 86400, --days;
    // Days to a civil date (proleptic Gregorian).
    const int64_t z = days + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
    // The year is counted from 1 March, which puts the leap day last. For day 0, z is 719468 and
    // era 4, so doe is 135080 and yoe 369.
    const int64_t doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // doy is the day within that March-based year and mp its month, with 0 for March. Day 0 goes
    // on with doy 306 and mp 10.
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    // Back to a January-based year: mp 10 becomes month 1, and January and February belong to the
    // next year. Day 0 ends as 369 + 1600 + 1 = 1970, month 1, day 1.
    const int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
    Number(static_cast<uint64_t>(y), 4).Add("-").Number(static_cast<uint64_t>(m), 2).Add("-");
    Number(static_cast<uint64_t>(d), 2).Add(" ").Number(static_cast<uint64_t>(rest / 3600), 2).Add(":");
    return Number(static_cast<uint64_t>(rest / 60 % 60), 2).Add(":").Number(static_cast<uint64_t>(rest % 60), 2).Add(" UTC");
  }
  const char* Text() const { return buffer_; }
  size_t Length() const { return length_; }

 private:
  char buffer_[4096] = {};
  size_t length_ = 0;
};

// A short write goes on with the remainder and an interrupted one is repeated. Any other failure
// ends it silently, leaving what was written so far, since a crash report has nobody to tell.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

int64_t NowSeconds() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

// Creates a new report file ("crash_<pid>_<n>.txt" in the folder), readable
// by the user only; answers its descriptor (-1 on failure) and its name.
int CreateReportFile(TSafeText& name) {
  const char* folder = folderBuffer[0] ? folderBuffer : nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    TSafeText candidate;
    if (folder) {
      candidate.Add(folder);
    } else {
      const char* tmp = std::getenv("TMPDIR");  // getenv only reads; safe here
      candidate.Add(tmp && *tmp ? tmp : "/tmp");
    }
    candidate.Add("/crash_").Number(static_cast<uint64_t>(::getpid())).Add("_");
    candidate.Number(reportCounter.fetch_add(1)).Add(".txt");
    // O_EXCL makes open fail on an existing name instead of overwriting it. If an earlier process
    // with the same pid left crash_1234_0.txt, the loop goes on to crash_1234_1.txt. Errors other
    // than EEXIST would repeat for every number, so they end the search.
    const int fd = ::open(candidate.Text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      name = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// The head of every report: the same labels for both writers.
void ReportHead(TSafeText& t, const char* exception, const char* className, const char* message, uint64_t thread,
                bool mainThread) {
  t.Add("exception: ").Add(exception).Add("\n");
  t.Add("class: ").Add(className).Add("\n");
  t.Add("message: ").Add(message).Add("\n");
  t.Add("version: ").Add(versionBuffer).Add("\n");
  t.Add("thread: ").Number(thread).Add(mainThread ? " (main thread)\n" : "\n");
  t.Add("time: ").Time(NowSeconds()).Add("\n");
  t.Add("stack:\n");
}

// The fatal report, written with async-signal-safe calls only.
void WriteFatalReport(const char* exception, const char* className, const char* message) {
  TSafeText name;
  const int fd = CreateReportFile(name);
  const uint64_t thread = static_cast<uint64_t>(::syscall(SYS_gettid));
  TSafeText head;
  // On Linux the main thread's id equals the process id, so this comparison needs no stored state.
  ReportHead(head, exception, className, message, thread, thread == static_cast<uint64_t>(::getpid()));
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  if (fd >= 0) {
    WriteAll(fd, head.Text(), head.Length());
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
  }
  // Goes to standard error even when no file could be created; it then lacks the file name, and
  // the stack is not written anywhere.
  TSafeText note;
  note.Add("Fatal error: ").Add(exception).Add(" (").Add(className).Add(")");
  if (fd >= 0) note.Add("; crash report ").Add(name.Text());
  note.Add("\n");
  WriteAll(STDERR_FILENO, note.Text(), note.Length());
}

// ---- Fatal handlers ------------------------------------------------------

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Same index as kFatalSignals. Filled at installation, and read by OnFatalSignal to hand the
// signal back.
struct sigaction previousActions[std::size(kFatalSignals)];
std::terminate_handler previousTerminate = nullptr;
// Allocated ahead with malloc, as __cxa_demangle requires of a buffer it may enlarge. OnTerminate
// stores back the pointer it returns, because the old one may have been released.
char* demangleBuffer = nullptr;
size_t demangleSize = 0;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

const char* SignalText(int sig) {
  switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Floating point exception";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "Aborted";
    default: return "Fatal signal";
  }
}

void OnFatalSignal(int sig, siginfo_t*, void*) {
  const int savedErrno = errno;
  // After OnTerminate has reported, its abort arrives here as SIGABRT. The flag is already set, so
  // the signal is only passed on.
  if (!fatalReported.exchange(true)) WriteFatalReport("fatal signal", SignalName(sig), SignalText(sig));
  // The action from before ours ends the process: the signal, blocked while
  // this handler runs, is delivered to it as soon as the handler returns.
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) ::sigaction(sig, &previousActions[i], nullptr);
  }
  ::raise(sig);
  errno = savedErrno;
}

void OnTerminate() {
  if (!fatalReported.exchange(true)) {
    const char* className = "unknown exception type";
    const char* message = "";
    if (std::type_info* type = abi::__cxa_current_exception_type()) {
      int status = -1;
      char* out = abi::__cxa_demangle(type->name(), demangleBuffer, &demangleSize, &status);
      if (status == 0 && out) {
        demangleBuffer = out;
        className = out;
      } else {
        className = type->name();
      }
      try {
        // Rethrowing is the way to reach what() of an exception whose type is unknown here. Types
        // not derived from std::exception keep the empty message.
        std::rethrow_exception(std::current_exception());
      } catch (const std::exception& e) {
        message = e.what();
      } catch (...) {
      }
    }
    WriteFatalReport("uncaught exception", className, message);
  }
  // A terminate handler is not expected to return; abort covers one that does, and the case of
  // none.
  if (previousTerminate) previousTerminate();
  std::abort();
}

// Frame text: "module(function+0x1f) [0x...]" with the function demangled.
std::string FrameText(const char* symbol) {
  std::string line = symbol;
  // The plus is searched from the parenthesis on, so one in the module's path is not taken for it,
  // as in "/opt/c++/app(_Z3foov+0x1f)". That frame becomes "/opt/c++/app(foo()+0x1f)".
  const size_t open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
  // A frame without a function name, such as "app(+0x1f)", is returned unchanged.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
  const std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = -1;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                              std::free);
  if (status == 0 && name) line.replace(open + 1, mangled.size(), name.get());
  return line;
}

// EAbort ends an operation quietly: it gets no handler call, report or action. A null e, meaning
// another exception type, is not silent.
bool IsSilent(const std::exception* e) { return e && dynamic_cast<const EAbort*>(e); }

}  // namespace

// ---- Handler lists -------------------------------------------------------

int32_t AddCrashExceptionHandler(TCrashExceptionHandler handler) {
  std::lock_guard<std::mutex> guard(StateLock());
  auto& list = ExceptionHandlers();
  list.items.emplace_back(list.nextId, std::move(handler));
  return list.nextId++;
}

void RemoveCrashExceptionHandler(int32_t id) {
  std::lock_guard<std::mutex> guard(StateLock());
  std::erase_if(ExceptionHandlers().items, [id](const auto& item) { return item.first == id; });
}

int32_t AddCrashActionHandler(TCrashActionHandler handler) {
  std::lock_guard<std::mutex> guard(StateLock());
  auto& list = ActionHandlers();
  list.items.emplace_back(list.nextId, std::move(handler));
  return list.nextId++;
}

void RemoveCrashActionHandler(int32_t id) {
  std::lock_guard<std::mutex> guard(StateLock());
  std::erase_if(ActionHandlers().items, [id](const auto& item) { return item.first == id; });
}

// An empty folder brings back the default, TMPDIR or /tmp.
void SetCrashReportFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(StateLock());
  CopyInto(folderBuffer, sizeof folderBuffer, folder);
}

std::string CrashReportFolder() {
  std::lock_guard<std::mutex> guard(StateLock());
  return folderBuffer[0] ? std::string(folderBuffer) : DefaultFolder();
}

void SetCrashVersionText(const std::string& text) {
  std::lock_guard<std::mutex> guard(StateLock());
  CopyInto(versionBuffer, sizeof versionBuffer, text);
}

// ---- Reports -------------------------------------------------------------

std::string CurrentStackText(int skip) {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  // backtrace_symbols returns the array and its strings in one malloc block, so a single free
  // releases it all. If it returns null, each frame is shown as "?".
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
  std::string text;
  // Frame 0 is this function.
  for (int i = 1 + std::max(skip, 0); i < count; ++i) {
    text += "  " + (symbols ? FrameText(symbols.get()[i]) : std::string("?")) + "\n";
  }
  return text;
}

std::string CrashReportText(const TCrashContext& context, const std::string& stack) {
  std::string head;
  {
    // Held because ReportHead reads the version buffer.
    std::lock_guard<std::mutex> guard(StateLock());
    TSafeText t;
    ReportHead(t, context.E ? "exception" : "exception of another type", context.ClassName.c_str(), "",
               context.ThreadId, context.MainThread);
    head = t.Text();
  }
  // The message may be longer than the fixed buffer and hold line breaks.
  const std::string label = "message: \n";
  const size_t at = head.find(label);
  // The head was made with an empty message, so its line is just the label and a line break. The
  // label has 10 characters, and inserting at offset 9 puts the message before the break.
  head.insert(at + label.size() - 1, context.Message);
  return head + stack;
}

std::string HandleException(std::exception_ptr e) {
  TCrashContext context;
  context.ThreadId = GetCurrentThreadId();
  context.MainThread = context.ThreadId == MainThreadId();
  try {
    if (e) std::rethrow_exception(e);
    // Reached only with a null e, which is still handled and reported under this class name.
    context.ClassName = "no exception";
  } catch (const std::exception& ex) {
    // The pointer is used after the catch block ends; e holds the exception for the whole call.
    context.E = &ex;
    context.ClassName = TypeNameOf(typeid(ex));
    context.Message = ex.what();
  } catch (...) {
    std::type_info* type = abi::__cxa_current_exception_type();
    context.ClassName = type ? TypeNameOf(*type) : "unknown exception type";
  }
  if (IsSilent(context.E)) return {};

  std::vector<std::pair<int32_t, TCrashExceptionHandler>> handlers;
  {
    std::lock_guard<std::mutex> guard(StateLock());
    // Handlers run from this copy, so one that is removed meanwhile may still be called in this
    // round.
    handlers = ExceptionHandlers().items;
  }
  // Outside the lock: a handler may add or remove handlers.
  for (const auto& [id, handler] : handlers) {
    // The first handler to answer true settles the exception: later handlers, the file, the
    // message on standard error and the actions are all skipped.
    if (handler(context)) return {};
  }

  // Skipping 1 leaves out this function's own frame besides that of CurrentStackText, so the stack
  // starts at the caller.
  const std::string report = CrashReportText(context, CurrentStackText(1));
  std::string fileName;
  {
    // If no file can be created, fileName stays empty, but the actions still receive the full
    // report text.
    TSafeText name;
    const int fd = CreateReportFile(name);
    if (fd >= 0) {
      WriteAll(fd, report.data(), report.size());
      ::close(fd);
      fileName = name.Text();
    }
  }
  std::fprintf(stderr, "Unhandled %s: %s%s%s\n", context.ClassName.c_str(), context.Message.c_str(),
               fileName.empty() ? "" : "; crash report ", fileName.c_str());

  std::vector<std::pair<int32_t, TCrashActionHandler>> actions;
  {
    std::lock_guard<std::mutex> guard(StateLock());
    actions = ActionHandlers().items;
  }
  for (const auto& [id, action] : actions) {
    // Actions are tried in order of registration until one answers true.
    if (action(caSendReport, context, report)) break;
  }
  return fileName;
}

// Meant for a catch block; elsewhere there is no current exception and the report says "no
// exception".
std::string HandleCurrentException() { return HandleException(std::current_exception()); }

namespace {
// Room for the handler's formatting and backtrace() besides the signal frame.
constexpr size_t kThreadCrashStackSize = 64 * 1024;
}  // namespace

TThreadCrashStack::TThreadCrashStack() {
  stack_t current{};
  // An alternate stack belongs to one thread, so the object must be created and destroyed on the
  // thread it serves. A stack that is already set up is left alone.
  if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  void* memory = ::mmap(nullptr, kThreadCrashStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;  // the thread runs on, only without a report of an overflow
  stack_t ss{};
  ss.ss_sp = memory;
  ss.ss_size = kThreadCrashStackSize;
  if (::sigaltstack(&ss, nullptr) != 0) {
    ::munmap(memory, kThreadCrashStackSize);
    return;
  }
  stack_ = memory;
}

TThreadCrashStack::~TThreadCrashStack() {
  if (!stack_) return;
  stack_t current{};
  // Switched off only if it is still this object's stack; one installed since then stays.
  // Switching off comes before unmapping, or a signal could be delivered onto released memory.
  if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == stack_) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    if (::sigaltstack(&off, nullptr) != 0) return;  // still in use: keep the memory rather than free it under it
  }
  ::munmap(stack_, kThreadCrashStackSize);
}

void InstallCrashHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The first backtrace loads the unwinder; do it here, not in a signal handler.
    void* frames[4];
    ::backtrace(frames, 4);
    // Allocated before the handlers are installed, so that OnTerminate normally has a buffer ready
    // for the class name.
    demangleSize = 1024;
    demangleBuffer = static_cast<char*>(std::malloc(demangleSize));
    if (!demangleBuffer) demangleSize = 0;

    // A stack of its own, so that a stack overflow can still be reported;
    // other threads make theirs (TThreadCrashStack).
    static char altStack[kThreadCrashStackSize];
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
      stack_t ss{};
      ss.ss_sp = altStack;
      ss.ss_size = sizeof altStack;
      ::sigaltstack(&ss, nullptr);
    }

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK moves the handler to the alternate stack; without it, a stack overflow would
    // leave the handler no room to run.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Other fatal signals stay unblocked. If writing a report for SIGABRT causes SIGSEGV, the
    // handler is entered again, finds fatalReported set and passes the signal on.
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
      ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
    }
    previousTerminate = std::set_terminate(OnTerminate);
  });
}
