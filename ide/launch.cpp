#include "ide/launch.h"

#include <cerrno>

#include "config/launch/launcher.h"
#include "ide/about.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/sysutils.h"

void StartProgramInItsFolder(const std::string& programPath, const std::vector<std::string>& arguments) {
  // Resolved before its folder becomes the working folder, which would
  // otherwise take a relative path a second time.
  const std::string program = ResolveProgramPath(programPath);
  TProcessOptions options;
  options.workDir = ExtractFilePath(program);
  // The child goes on alone; its end is reaped in the background.
  TChildProcess child(program, arguments, options);
}

namespace {

std::string UnableToOpen(const std::string& target) { return "Unable to open \"" + target + "\": "; }

// What xdg-open's exit code tells.
std::string OpenerFailure(int code) {
  const std::string why = code == 2   ? "it does not exist"
                          : code == 3 ? "no program was found to open it"
                          : code == 4 ? "the program for it failed"
                                      : "xdg-open failed";
  return why + " (xdg-open exit code " + std::to_string(code) + ")";
}

}  // namespace

void ShellOpenDocument(const std::string& target) {
  try {
    OpenDocument(target, [target](int code) {
      MessageBox(UnableToOpen(target) + OpenerFailure(code), ApplicationTitle(), MB_OK | MB_ICONERROR);
    });
  } catch (const EProcessError& e) {
    if (e.Error() == ENOENT)
      throw EProcessError(UnableToOpen(target) + "xdg-open, which hands it to the desktop, is not installed", e.Error());
    throw EProcessError(UnableToOpen(target) + e.Message(), e.Error());
  }
}

void RunRemoteAssistance(const std::string& mainDir) {
  const TAssistanceLaunch launch = AssistanceLaunch(mainDir);
  if (launch.StartTool)
    StartProgramInItsFolder(launch.Target);
  else
    ShellOpenDocument(launch.Target);
}
