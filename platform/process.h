#pragma once
// The running process: its executable and its threads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/syncobjs.h"
#include "platform/sysutils.h"

// The id of the running process.
uint32_t GetCurrentProcessId();
// True while a debugger (any tracer) is attached to the process.
bool DebuggerPresent();

// The process's command-line arguments, without the program's own name, as
// the kernel holds them (read once).
const std::vector<std::string>& CommandLineArguments();
// Their number, and ParamStr(1..ParamCount()); ParamStr(0) is the
// executable's full path, any other index "".
int ParamCount();
std::string ParamStr(int index);

// The kernel's id of the calling thread (never 0).
uint32_t GetCurrentThreadId();
// The id of the thread that started the process.
uint32_t MainThreadId();

// Full path of the running executable ("/opt/zudaz/bin/zudaz_ide").
const std::string& ExecutableFileName();
// Its file name without folder ("zudaz_ide").
std::string ExecutableName();
// Its folder with a trailing "/".
std::string ExecutableDir();

// The application's title, shown in captions and version texts; the
// executable's name until the program sets one.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);

// Child processes. A program starts from an argument list and never through
// a shell, so text from settings or users cannot add commands:
//   TChildProcess child("gpg", SplitCommandLine(parameters), options);
//   if (child.Wait(5000) == wrSignaled) code = child.ExitCode();

// Wait for ever.
constexpr uint32_t kInfiniteWait = 0xFFFFFFFFu;

// A program could not be started; Error() (and ErrorCode()) is the errno value.
class EProcessError : public EOSError {
 public:
  EProcessError(std::string message, int error) : EOSError(std::move(message), static_cast<uint32_t>(error)) {}
  int Error() const { return static_cast<int>(ErrorCode()); }
};

// Splits a command line into arguments the way a POSIX shell groups words,
// expanding nothing: blanks separate; '...' keeps its text as it stands;
// "..." keeps its text but for \" \\ \$ \` ; a backslash outside quotes keeps
// the next character; "" and '' give an empty argument. Raises EConvertError
// on an unclosed quote or a trailing backslash.
std::vector<std::string> SplitCommandLine(const std::string& line);

struct TProcessOptions {
  // The child's working folder; "" keeps the caller's.
  std::string workDir;
  // Fed to the child's standard input through a pipe, which is then closed;
  // without it the child shares the caller's standard input.
  std::optional<std::string> input;
  // The child's standard output and standard error; -1 shares the caller's.
  int outputFd = -1;
  // The child leads a session of its own: neither it nor a program it
  // starts shares the caller's terminal and the signals sent to it.
  bool newSession = false;
};

class TChildProcess {
 public:
  // program is a path when it holds a "/", else a name looked up on PATH;
  // args follow the program's own name. Raises EProcessError when the
  // program cannot be started (missing, not executable, no such workDir).
  TChildProcess(const std::string& program, const std::vector<std::string>& args,
                const TProcessOptions& options = {});
  // A child still running goes on; it is reaped in the background when it ends.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  int Pid() const { return pid_; }
  // Waits up to timeoutMs (kInfiniteWait: for ever) for the child to end,
  // feeding its input meanwhile. wrSignaled: it ended (ExitCode() is set);
  // wrTimeout: still running; wrError: the wait failed.
  TWaitResult Wait(uint32_t timeoutMs);
  bool Finished() const { return finished_; }
  // The exit status, or 128 + the signal number that ended it; -1 while running.
  int ExitCode() const { return exitCode_; }

 private:
  void FeedInput();
  void CloseInput();

  int pid_ = -1;
  int pidFd_ = -1;
  int inputFd_ = -1;
  std::string input_;
  size_t inputSent_ = 0;
  bool finished_ = false;
  int exitCode_ = -1;
};

// What OpenDocument reports when xdg-open ended with an error: its exit
// code (2: no such file, 3: no program found for the target, 4: the program
// failed).
using TOpenFailed = std::function<void(int exitCode)>;
// How long OpenDocument's worker waits for xdg-open's exit code.
constexpr uint32_t kOpenerWaitMs = 2000;

// Opens a document, folder or web address in the user's chosen program
// through xdg-open (target passed as one argument, in a session of its own)
// and returns at once. xdg-open hands the target to a running program, or
// fails, within moments, while a program it runs itself (its generic road,
// or $BROWSER) goes on for as long as the user keeps it: so the opener is
// waited for on a worker, kOpenerWaitMs at most (one still running has
// handed the target over), and when it ended with an error failed runs on
// the main thread (its queue, platform/mainthread.h), one failure after
// another. Raises EProcessError when xdg-open cannot be started.
void OpenDocument(const std::string& target, TOpenFailed failed);
