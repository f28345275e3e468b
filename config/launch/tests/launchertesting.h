#pragma once
// Shared by the launcher, help-page and editor tests: a private folder, an
// environment variable set for one test, and a fake xdg-open first on PATH
// that records each argument it gets as a line "[argument]".
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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
  TestFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zudaz-launch-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TestFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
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

// xdg-open in its own folder put first on PATH; Log() is what it was given.
// It fails (exit 4) for the argument "fail".
class FakeXdgOpen {
 public:
  FakeXdgOpen() : path_("PATH", folder_.Path() + ":/usr/bin:/bin") {
    const std::string script = folder_.Path() + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" << LogPath()
                          << "'; done\n[ \"$1\" != fail ] || exit 4\n";
    ::chmod(script.c_str(), 0700);
  }
  std::string LogPath() const { return folder_.Path() + "/log"; }
  std::string Log() const { return ReadWholeFile(LogPath()); }

 private:
  TestFolder folder_;
  EnvGuard path_;
};
