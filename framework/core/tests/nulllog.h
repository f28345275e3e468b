#pragma once
// A log service that keeps nothing: test logs derive from it and override
// the operations whose records they check.
#include <cstdint>
#include <exception>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/ieblog.h"

namespace testing_log {

class TNullLog : public Implements<TebInterfacedObject, IebLog> {
 public:
  explicit TNullLog(int32_t level = 2) : level_(level) {}
  int32_t GetLogLevel() override { return level_; }
  void SetLogLevel(int32_t level) override { level_ = level; }
  void LogInteger(int32_t, const std::string&, int32_t) override {}
  void LogMemoryStatus(int32_t) override {}
  void Log(int32_t, const std::string&, const std::string&) override {}
  void EnterMethod(const TObject*, const std::string&) override {}
  void ExitMethod(const TObject*, const std::string&) override {}
  void LogException(const std::exception*, const std::string&) override {}
  std::string GetLogFileName() override { return {}; }
  void Reserved() override {}
  void LogStrings(int32_t, const std::string&, const TStringList&) override {}
  std::string GetFirstPartText() override { return {}; }
  void SendStackTrace(int32_t, const std::string&) override {}
  void LogXML(int32_t, const std::string&, const std::string&) override {}

 private:
  int32_t level_;
};

}  // namespace testing_log
