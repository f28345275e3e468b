#pragma once
// The crash reporter: what reaches the top of the main loop or of a thread
// is passed to HandleException. The registered exception handlers may take
// it (a dialog, for example); otherwise a report file is written and the
// send-report action is offered to the action handlers (there is no report
// window: the action runs as its default button would). Without a taker
// the report stays on disk.
//
// InstallCrashHandlers adds a terminate handler and handlers of the fatal
// signals that write a report with async-signal-safe calls only and then
// end the process as it would have ended without them.
//
// A report holds the exception, its class, message, call stack, the
// program's version, the thread and the time; nothing of the environment,
// the settings or memory.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

// What reached the top.
struct TCrashContext {
  const std::exception* E = nullptr;  // none for exceptions of other types
  std::string ClassName;
  std::string Message;
  uint32_t ThreadId = 0;
  bool MainThread = false;
};

enum TCrashAction { caSendReport };

// True: the exception is handled; no report is written.
using TCrashExceptionHandler = std::function<bool(const TCrashContext& context)>;
// True: the handler did the action.
using TCrashActionHandler =
    std::function<bool(TCrashAction action, const TCrashContext& context, const std::string& report)>;

// Handlers run in the order they were added; the ids remove them.
int32_t AddCrashExceptionHandler(TCrashExceptionHandler handler);
void RemoveCrashExceptionHandler(int32_t id);
int32_t AddCrashActionHandler(TCrashActionHandler handler);
void RemoveCrashActionHandler(int32_t id);

// The folder of report files; the temporary folder ($TMPDIR, else /tmp) until set.
void SetCrashReportFolder(const std::string& folder);
std::string CrashReportFolder();
// The program's version text written into reports.
void SetCrashVersionText(const std::string& text);

// Hands an exception that reached the top to the handlers. Answers the
// report file's name, or empty when a handler took it, when it is the silent
// EAbort, or when no report could be written.
std::string HandleException(std::exception_ptr e);
// HandleException of the exception being handled; call inside a catch block.
std::string HandleCurrentException();

// The report text of context with the given call-stack text.
std::string CrashReportText(const TCrashContext& context, const std::string& stack);

// The calling thread's call stack, one frame a line, innermost first;
// skip drops that many frames above the caller.
std::string CurrentStackText(int skip = 0);

// The terminate handler and the fatal-signal handlers (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT). Installing again does nothing.
void InstallCrashHandlers();

// A signal stack of the calling thread's own for the fatal-signal handlers,
// held for the object's life, so that a stack overflow on that thread is
// still reported. Every TThread holds one while it runs; a thread started
// otherwise makes one first thing. A thread that already has a signal stack
// (the one that installed the handlers, or a sanitizer's) keeps its own.
class TThreadCrashStack {
 public:
  TThreadCrashStack();
  ~TThreadCrashStack();
  TThreadCrashStack(const TThreadCrashStack&) = delete;
  TThreadCrashStack& operator=(const TThreadCrashStack&) = delete;

 private:
  void* stack_ = nullptr;
};
