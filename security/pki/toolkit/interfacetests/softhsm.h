#pragma once
// softhsm2 tokens of the test process's own: a token folder and
// SOFTHSM2_CONF made once, with the tokens "Ward B" and "Spare B" (user PIN
// kPin), before softhsm2 is first loaded (it reads its folder then).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process.h"

namespace softhsmtest {

inline const char* const kPin = "1234";

// "" once the tokens are ready, else what failed.
inline std::string SoftHsmSetup() {
  static const std::string error = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_hsmintf_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::string("no temporary folder");
    static const std::string folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    std::filesystem::create_directory(folder + "/tokens");
    std::ofstream(folder + "/softhsm2.conf") << "directories.tokendir = " << folder << "/tokens\n"
                                             << "objectstore.backend = file\nlog.level = ERROR\n";
    ::setenv("SOFTHSM2_CONF", (folder + "/softhsm2.conf").c_str(), 1);
    for (const char* label : {"Ward B", "Spare B"}) {
      TChildProcess tool("softhsm2-util",
                         {"--init-token", "--free", "--label", label, "--so-pin", "5678", "--pin", kPin});
      if (tool.Wait(30000) != wrSignaled || tool.ExitCode() != 0) return std::string("softhsm2-util failed");
    }
    return std::string();
  }();
  return error;
}

}  // namespace softhsmtest
