#include "ide/commandline.h"

#include "platform/sysutils.h"

TIdeCommandLine ParseIdeCommandLine(const std::vector<std::string>& arguments,
                                    const std::function<bool(const std::string&)>& fileExists) {
  TIdeCommandLine line;
  for (const std::string& arg : arguments) {
    if (!arg.empty() && arg[0] == '-') {
      if (arg.substr(1) == "enable_delphi_export") line.EnableDelphiExport = true;
      continue;
    }
    if (arg.empty()) continue;
    const std::string name = fileExists(arg) ? arg : arg + ".zudaz";
    if (fileExists(name)) line.Files.push_back(name);
  }
  return line;
}

TIdeCommandLine ParseIdeCommandLine(const std::vector<std::string>& arguments) {
  return ParseIdeCommandLine(arguments, [](const std::string& name) { return FileExists(name); });
}
