#pragma once
// The IDE's command line: options begin with "-", every other argument
// names a file to open.
#include <functional>
#include <string>
#include <vector>

struct TIdeCommandLine {
  // "-enable_delphi_export", exactly (case-sensitive).
  bool EnableDelphiExport = false;
  // The files to open, in argument order: the argument when such a file
  // exists, else the argument with ".zudaz" when that exists; others are
  // left out without a message, as are unknown options.
  std::vector<std::string> Files;
};

TIdeCommandLine ParseIdeCommandLine(const std::vector<std::string>& arguments,
                                    const std::function<bool(const std::string&)>& fileExists);
// Over the real file system.
TIdeCommandLine ParseIdeCommandLine(const std::vector<std::string>& arguments);
