// Included by the main() zudaz_add_tests generates: the user's settings and
// data folders are not the tests'. XDG_CONFIG_HOME and XDG_DATA_HOME point
// into a folder of the run under TMPDIR (Qt's file dialogs keep their
// history in QtProject.conf there), removed when the tests end. A program
// the tests start again (a death test's child, a helper) inherits the
// folder and leaves it to the first.
//
// The folders are set by starting the program again over the same process
// with them in its environment, not by setenv: after a setenv at the start
// the test programs' popen failed now and then (ENOMEM), while the same
// variables given from outside never did.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

class TTestHome {
 public:
  explicit TTestHome(char** argv) {
    if (const char* home = getenv("ZUDAZ_TEST_HOME")) {
      // The same process after the exec below keeps its pid; a child does not.
      const char* owner = getenv("ZUDAZ_TEST_HOME_OWNER");
      if (owner && std::to_string(getpid()) == owner) folder_ = home;
      return;
    }
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/test-home-XXXXXX";
    if (!mkdtemp(folder.data())) return;  // the tests then run with the user's folders
    std::vector<std::string> added = {"ZUDAZ_TEST_HOME=" + folder,
                                      "ZUDAZ_TEST_HOME_OWNER=" + std::to_string(getpid()),
                                      "XDG_CONFIG_HOME=" + folder + "/config", "XDG_DATA_HOME=" + folder + "/data"};
    std::vector<char*> environment;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
        environment.push_back(*e);
    for (std::string& a : added) environment.push_back(a.data());
    environment.push_back(nullptr);
    execve("/proc/self/exe", argv, environment.data());
    std::error_code ignored;  // not started again: the user's folders, as above
    std::filesystem::remove(folder, ignored);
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
