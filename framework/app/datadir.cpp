#include "framework/app/datadir.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "framework/settings/safeini.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/sysutils.h"

namespace {
std::string CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}
}  // namespace

std::string ResolveDataDirectory(const std::vector<std::string>& args, const std::string& exePath, bool perUser) {
  std::string target;
  if (GetTargetOption(args, target)) {
    const std::string folder = ExtractFilePath(target);
    // A bare file name lies in the current folder, not in the root.
    return IncludeTrailingPathDelimiter(folder.empty() ? CurrentFolder() : folder);
  }
  if (perUser) {
    const std::string dir = IncludeTrailingPathDelimiter(GetMyDocumentsFolder()) +
                            ChangeFileExt(ExtractFileName(exePath), "") + PathDelim;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw EInOutError("Cannot create the data directory \"" + dir + "\": " + ec.message());
    return dir;
  }
  // A missing Redirect.ini reads as empty.
  const std::string exeFolder = ExtractFilePath(exePath);
  TSafeMemIniFile redirect(exeFolder + "Redirect.ini");
  const std::string mainDir = redirect.ReadString(ExtractFileName(exePath), "MainDir", exeFolder);
  // An empty MainDir would make the data directory the current folder.
  return mainDir.empty() ? exeFolder : IncludeTrailingPathDelimiter(mainDir);
}
