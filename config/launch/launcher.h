#pragma once
// The program launcher: starts a program, or opens a document or web
// address, and waits for it. In shell mode "Open" runs an executable file
// with its parameters and hands anything else to the desktop (xdg-open); in
// capture mode the program runs with Keyboard_Input on its standard input
// and its output (standard output and error) collected in Output().
//
//   TebLauncher gpg(nullptr);
//   gpg.SetFileName("/usr/bin/gpg");
//   gpg.SetParameters("--batch --passphrase-fd 0 -d '" + file + "'");
//   gpg.SetCaptureScreen(true);
//   gpg.SetKeyboardInput(lines);
//   gpg.Execute();  // then gpg.Output(), gpg.ExitCode()
//
// No shell sees the command line: Parameters is split into arguments
// (quotes group, nothing is expanded), so settings cannot add commands.
#include <cstdint>
#include <string>

#include "platform/classes.h"
#include "platform/process.h"

// A failure to start; Code() is the number of "Errorcode: <n>" texts.
class EWinExError : public Exception {
 public:
  explicit EWinExError(std::string message, int32_t code = 0) : Exception(std::move(message)), code_(code) {}
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

// "Errorcode: <code>" with that code.
EWinExError WinExError(int32_t code);

// Kept with the settings; the desktop decides how a program's window opens.
enum TebShowMode { smNormal, smMaximized, smMinimized, smHide };

// A new empty file (mode 0600, made exclusively, never through a link) in
// the user's own temporary folder ($XDG_RUNTIME_DIR, else $TMPDIR, else
// /tmp), its name starting with prefix. Raises EInOutError.
std::string NewTempFileName(const std::string& prefix);

// The file a program or document name means, whatever working folder the
// child is given: an absolute path as it is, any other name (a bare name
// too) the file of that name in the current folder, made absolute so that
// a start folder cannot choose another. "" stays "". Every launch of a
// program by path goes through it.
std::string ResolveProgramPath(const std::string& fileName);

class TebLauncher : public TComponent {
 public:
  explicit TebLauncher(TComponent* owner);

  // Raises EWinExError: "Could not Find Executable: <FileName>", "Starting
  // Directory '<StartDir>' does not exist.", "Errorcode: <n>", or an
  // unsupported Action or malformed Parameters.
  void Execute();

  const std::string& Action() const { return action_; }
  void SetAction(const std::string& v) { action_ = v; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& v) { fileName_ = v; }
  const std::string& Parameters() const { return parameters_; }
  void SetParameters(const std::string& v) { parameters_ = v; }
  TebShowMode ShowMode() const { return showMode_; }
  void SetShowMode(TebShowMode v) { showMode_ = v; }
  // Capture mode sets it to FileName's folder when it is empty.
  const std::string& StartDir() const { return startDir_; }
  void SetStartDir(const std::string& v) { startDir_ = v; }
  // Milliseconds; kInfiniteWait waits for ever.
  uint32_t Timeout() const { return timeout_; }
  void SetTimeout(uint32_t v) { timeout_ = v; }
  bool CaptureScreen() const { return captureScreen_; }
  void SetCaptureScreen(bool v) { captureScreen_ = v; }
  const TStringList& KeyboardInput() const { return keyboardInput_; }
  void SetKeyboardInput(const TStringList& lines) { keyboardInput_.Assign(&lines); }
  TNotifyEvent OnFinished;
  TNotifyEvent OnTimeout;

  // Off: FileName need not be a file (web addresses).
  void SetCheckExists(bool check) { checkExists_ = check; }
  // What the last capture-mode run wrote.
  const TStringList& Output() const { return output_; }
  // The last run's exit code; 0 until it ended.
  int32_t ExitCode() const { return exitCode_; }
  // The last started process's id; 0 when none was started.
  int ProcessId() const { return processId_; }

 private:
  void ExecuteShell();
  void ExecuteCaptured();
  std::vector<std::string> Arguments() const;
  // ResolveProgramPath(FileName): the file the existence check found.
  std::string ProgramPath() const;
  void WaitFor(TChildProcess& child);

  std::string action_ = "Open";
  std::string fileName_;
  std::string parameters_;
  TebShowMode showMode_ = smNormal;
  std::string startDir_;
  uint32_t timeout_ = kInfiniteWait;
  bool captureScreen_ = false;
  TStringList keyboardInput_;
  TStringList output_;
  bool checked_ = false;
  bool checkExists_ = true;
  int32_t exitCode_ = 0;
  int processId_ = 0;
};
