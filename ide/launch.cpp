#include "ide/launch.h"

#include "ide/about.h"
#include "platform/process.h"
#include "platform/sysutils.h"

void StartProgramInItsFolder(const std::string& programPath, const std::vector<std::string>& arguments) {
  TProcessOptions options;
  options.workDir = ExtractFilePath(programPath);
  // The child goes on alone; its end is reaped in the background.
  TChildProcess child(programPath, arguments, options);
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
