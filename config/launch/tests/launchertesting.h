#pragma once
// Shared by the launcher, help-page and editor tests: a private folder, an
// environment variable set for one test, and a fake xdg-open first on PATH
// that records each argument it gets as a line "[argument]".
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/tempfolder.h"

class EnvGuard {
 public:
  EnvGuard(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvGuard() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class TestFolder {
 public:
  TestFolder() : path_(testing_files::MakeTempFolder("zudaz-launch-")) {}
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The current folder changed for the object's life.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits (30 s at the most) until count programs have noted themselves in
// pidsFile, each a line "<its pid> <its parent's pid>", and they, with a
// parent between this process and them (setsid), are gone: ended and
// reaped, so that what their end brings is on its way.
inline void WaitUntilNotedEnded(const std::string& pidsFile, size_t count) {
  const auto ended = [&] {
    std::istringstream lines(ReadWholeFile(pidsFile));
    size_t seen = 0;
    for (int pid = 0, parent = 0; lines >> pid >> parent; ++seen)
      for (const int p : {pid, parent})
        if (p != static_cast<int>(::getpid()) && std::filesystem::exists("/proc/" + std::to_string(p))) return false;
    return seen >= count;
  };
  for (int i = 0; i < 1500 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// xdg-open in its own folder put first on PATH; Log() is what it was given.
// It fails (exit 4) for the argument "fail". Help does not wait for it:
// SortedLog waits for the lines it is to have. It outlives the runs it
// saw, so that none finds PATH without it.
class FakeXdgOpen {
 public:
  FakeXdgOpen() : path_("PATH", folder_.Path() + ":/usr/bin:/bin") {
    const std::string script = folder_.Path() + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\necho $$ $PPID >> '" << PidsPath()
                          << "'\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" << LogPath()
                          << "'; done\n[ \"$1\" != fail ] || exit 4\n";
    ::chmod(script.c_str(), 0700);
  }
  ~FakeXdgOpen() { WaitUntilNotedEnded(PidsPath(), 0); }
  FakeXdgOpen(const FakeXdgOpen&) = delete;
  FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;
  std::string LogPath() const { return folder_.Path() + "/log"; }
  std::string Log() const { return ReadWholeFile(LogPath()); }
  // The log once it has lines lines and the runs that wrote them ended (30 s
  // at the most), its lines sorted: runs at once write in any order.
  std::string SortedLog(size_t lines) const {
    const auto sorted = [this] {
      std::vector<std::string> found;
      std::istringstream log(Log());
      for (std::string line; std::getline(log, line);) found.push_back(line + "\n");
      std::sort(found.begin(), found.end());
      return found;
    };
    for (int i = 0; i < 1500 && sorted().size() < lines; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WaitUntilNotedEnded(PidsPath(), lines);
    std::string log;
    for (const std::string& line : sorted()) log += line;
    return log;
  }

 private:
  std::string PidsPath() const { return folder_.Path() + "/pids"; }

  TestFolder folder_;
  EnvGuard path_;
};
