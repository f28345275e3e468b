#include "ide/launch.h"

#include "config/launch/launcher.h"
#include "ide/about.h"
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

void ShellOpenDocument(const std::string& target) {
  if (!OpenDocument(target)) throw EProcessError("Unable to open \"" + target + "\"", 0);
}

void RunRemoteAssistance(const std::string& mainDir) {
  const TAssistanceLaunch launch = AssistanceLaunch(mainDir);
  if (launch.StartTool)
    StartProgramInItsFolder(launch.Target);
  else
    ShellOpenDocument(launch.Target);
}
