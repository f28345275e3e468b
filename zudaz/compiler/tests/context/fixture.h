#pragma once
// The compile-context tests' fixture: a fresh class registry and package
// cache per test, a temporary folder for package files, and a compiler whose
// diagnostics and status lines are recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/tests/capture.h"

namespace context_test {

// Installs a test action for one production for the life of the object.
class TActionOverride {
 public:
  TActionOverride(int32_t production, TZudazAction action)
      : production_(production), previous_(SetZudazAction(production, action)) {}
  ~TActionOverride() { SetZudazAction(production_, previous_); }
  TActionOverride(const TActionOverride&) = delete;
  TActionOverride& operator=(const TActionOverride&) = delete;

 private:
  int32_t production_;
  TZudazAction previous_;
};

class CompileContext : public ::testing::Test {
 protected:
  CompileContext() {
    InitOCLClassRegistry();
    ClearZudazPackageCache();
    dir_ = std::filesystem::temp_directory_path() / ("zudaz_context_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~CompileContext() override {
    ClearZudazPackageCache();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A compiler recording into messages (Messages) and status (OnMessage).
  Ref<TZudazV1_1Parser> NewCompiler() {
    Ref<TZudazV1_1Parser> p(new TZudazV1_1Parser);
    Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
    c.Messages = &messages_;
    c.OnMessage = [this](const std::string& line) { status_.push_back(line); };
    c.SearchPath = Dir();
    return p;
  }

  std::string Dir() const { return dir_.string(); }
  std::string PathOf(const std::string& fileName) const { return (dir_ / fileName).string(); }

  void Write(const std::string& fileName, const std::string& text) {
    std::ofstream out(dir_ / fileName, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // Moves the file's date by seconds from now.
  void Age(const std::string& fileName, int seconds) {
    std::filesystem::last_write_time(dir_ / fileName,
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }
  bool Exists(const std::string& fileName) const { return std::filesystem::exists(dir_ / fileName); }

  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < messages_.Count(); ++i) lines.push_back(messages_[i]);
    return lines;
  }

  TDiagnosticCapture diagnostics_;  // the registry's and the symbols' own log lines
  std::filesystem::path dir_;
  TStringList messages_;
  std::vector<std::string> status_;
};

}  // namespace context_test
