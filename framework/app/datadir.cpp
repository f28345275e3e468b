#include "framework/app/datadir.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/process.h"
#include "platform/shell.h"
#include "platform/sysutils.h"

bool GetTargetOption(const std::vector<std::string>& args, std::string& path) {
  for (const std::string& arg : args) {
    std::string option = arg;
    if (!option.empty() && (option[0] == '-' || option[0] == '/')) option.erase(0, 1);
    // The option name compares without case; the path stays as typed, since
    // Linux file names are case-sensitive.
    const std::string lower = LowerCase(option);
    if (lower.rfind("target=", 0) == 0 || lower.rfind("t=", 0) == 0) {
      path = Trim(option.substr(option.find('=') + 1));
      return true;
    }
  }
  return false;
}

bool GetTargetOption(std::string& path) { return GetTargetOption(CommandLineArguments(), path); }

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
  return ExtractFilePath(exePath);
}
