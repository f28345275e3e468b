// Included by the main() zudaz_add_tests generates: the user's settings and
// data folders are not the tests'. XDG_CONFIG_HOME and XDG_DATA_HOME point
// into a folder of the run under TMPDIR (Qt's file dialogs keep their
// history in QtProject.conf there), removed when the tests end. A program
// the tests start again (a death test's child, a helper) inherits the
// folder and leaves it to the first.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TTestHome {
 public:
  TTestHome() {
    if (getenv("ZUDAZ_TEST_HOME")) return;
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/test-home-XXXXXX";
    if (!mkdtemp(folder.data())) return;  // the tests then run with the user's folders
    folder_ = folder;
    setenv("ZUDAZ_TEST_HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  }
  ~TTestHome() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TTestHome(const TTestHome&) = delete;
  TTestHome& operator=(const TTestHome&) = delete;

 private:
  std::string folder_;
};
