/*
 * Runs or opens what a launcher's settings name and waits for it. Execute resets the last run's
 * results and checks the file, then takes one of two paths: shell mode starts the program or hands
 * the name to xdg-open, and capture mode feeds the input lines to the program and reads its output
 * back from a temporary file. Both paths end in WaitFor, which sets the exit code and fires the
 * events. Failures to start leave as EWinExError.
 */
#include "config/launch/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>

EWinExError WinExError(int32_t code) { return EWinExError("Errorcode: " + IntToStr(code), code); }

namespace {
bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExecutableFile(const std::string& path) { return FileExists(path) && ::access(path.c_str(), X_OK) == 0; }

// The user's own temporary folder first: nobody else can even list it.
std::string UserTempFolder() {
  // A variable that is unset, empty or names no folder is passed over for the next one.
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* dir = std::getenv(name);
    if (dir && *dir && IsFolder(dir)) return dir;
  }
  return "/tmp";
}

// Closes the descriptor and removes the file when the run ends, however it ends.
struct TTempOutput {
  std::string path;
  int fd = -1;
  // The path is set before the file is opened, so a failed open still removes the file.
  ~TTempOutput() {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
  }
};
}  // namespace

std::string NewTempFileName(const std::string& prefix) {
  // mkostemp writes the final name over the six X in place, so this string becomes the result.
  std::string name = IncludeTrailingPathDelimiter(UserTempFolder()) + prefix + "XXXXXX";
  // mkostemp makes the file with O_EXCL and mode 0600.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot create a temporary file in " + UserTempFolder() + ": " + SysErrorMessage(errno));
  ::close(fd);
  return name;
}

TebLauncher::TebLauncher(TComponent* owner) : TComponent(owner) {}

void TebLauncher::Execute() {
  // Cleared before any check can raise, so a failed run never shows the results of the one before.
  processId_ = 0;
  exitCode_ = 0;
  output_.Clear();
  if (!checked_) {
    if (FileExists(fileName_))
      checked_ = true;
    else if (checkExists_)
      throw EWinExError("Could not Find Executable: " + fileName_);
  }
  if (captureScreen_)
    ExecuteCaptured();
  else
    ExecuteShell();
}

std::vector<std::string> TebLauncher::Arguments() const {
  try {
    return SplitCommandLine(parameters_);
  } catch (const EConvertError& e) {
    throw EWinExError(e.Message() + ": " + parameters_, -1);
  }
}

std::string ResolveProgramPath(const std::string& fileName) {
  if (fileName.empty() || fileName[0] == '/') return fileName;
  std::string here(PATH_MAX, '\0');
  if (!::getcwd(here.data(), here.size())) throw EInOutError("Cannot read the current folder: " + SysErrorMessage(errno));
  here.resize(std::strlen(here.c_str()));
  // With /work current, "./tool" and "tool" both give "/work/tool"; "../tool" stays as
  // "/work/../tool".
  return IncludeTrailingPathDelimiter(here) + (fileName.rfind("./", 0) == 0 ? fileName.substr(2) : fileName);
}

std::string TebLauncher::ProgramPath() const { return ResolveProgramPath(fileName_); }

void TebLauncher::ExecuteShell() {
  // An empty action counts as "Open", and case does not matter.
  if (!action_.empty() && !SameText(action_, "Open")) throw EWinExError("Action not supported: " + action_, -1);
  TProcessOptions options;
  options.workDir = startDir_;
  std::optional<TChildProcess> child;
  try {
    if (IsExecutableFile(fileName_))
      child.emplace(ProgramPath(), Arguments(), options);
    else
      // A document or an address: the desktop's program for it, which takes
      // no parameters of ours. A document is the file the check found.
      child.emplace("xdg-open", std::vector<std::string>{FileExists(fileName_) ? ProgramPath() : fileName_}, options);
  } catch (const EProcessError& e) {
    throw WinExError(e.Error());
  }
  processId_ = child->Pid();
  WaitFor(*child);
}

void TebLauncher::ExecuteCaptured() {
  // The folder stays set for later runs, even under another FileName. A bare name has no folder,
  // so this stays empty and the check below is skipped.
  if (startDir_.empty()) startDir_ = ExtractFilePath(fileName_);
  if (!startDir_.empty() && !IsFolder(startDir_))
    throw EWinExError("Starting Directory '" + startDir_ + "' does not exist.");
  // Split before the temporary file is made, so malformed parameters raise with nothing to remove.
  const std::vector<std::string> args = Arguments();
  TTempOutput out;
  out.path = NewTempFileName("PGP");
  out.fd = ::open(out.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (out.fd < 0) throw EInOutError("Cannot open " + out.path + ": " + SysErrorMessage(errno));
  // The input may hold a pass phrase: it goes through a pipe, never a file.
  TProcessOptions options;
  options.workDir = startDir_;
  options.outputFd = out.fd;
  std::string input;
  // Each line ends in a carriage return, an empty one too: "a" and "" give "a\r\r".
  for (int32_t i = 0; i < keyboardInput_.Count(); ++i) input += keyboardInput_[i] + '\r';
  options.input = std::move(input);
  std::optional<TChildProcess> child;
  try {
    child.emplace(ProgramPath(), args, options);
  } catch (const EProcessError&) {
    // Capture mode reports each failed start as -1, where shell mode passes on the system's error
    // number.
    throw WinExError(-1);
  }
  processId_ = child->Pid();
  WaitFor(*child);
  ::close(out.fd);
  // Keeps the destructor from closing the same descriptor number a second time.
  out.fd = -1;
  std::ifstream in(out.path, std::ios::binary);
  if (in) {
    output_.SetText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  } else {
    output_.Clear();
    output_.Add("Error code: " + IntToStr(exitCode_) + " on leaving Application");
  }
}

// The handlers run before ExecuteCaptured reads the file, so Output() is still empty inside them.
// A timeout leaves the exit code at 0.
void TebLauncher::WaitFor(TChildProcess& child) {
  switch (child.Wait(timeout_)) {
    case wrSignaled:
      exitCode_ = child.ExitCode();
      if (OnFinished) OnFinished(this);
      break;
    case wrTimeout:
      if (OnTimeout) OnTimeout(this);
      break;
    default:
      break;
  }
}
