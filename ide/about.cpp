#include "ide/about.h"

#include "framework/core/moduleversion.h"
#include "platform/process.h"
#include "platform/sysutils.h"

std::string AboutCaption(const std::string& buildDescription, const std::string& applicationTitle) {
  return buildDescription.empty() ? "About[" + applicationTitle + "]" : buildDescription;
}

std::string AboutVersionText() { return TModuleVersion(ExecutableFileName()).VersionText(); }

TAssistanceLaunch AssistanceLaunch(const std::string& mainDir) {
  const std::string tool = IncludeTrailingPathDelimiter(mainDir) + kAssistanceTool;
  if (FileExists(tool)) return {true, tool};
  return {false, kAssistanceDownload};
}
