#pragma once
// IebLog: the one logging interface of the system, reached through the
// framework (GetFramework()->GetLog()). A call of level L is kept when L is at
// or below the log level; exceptions are logged whatever the level.
//
//   Ref<IebLog> log = GetFramework()->GetLog();
//   log->Log(2, "Started", "reader");
//   try { ... } catch (const Exception& e) { log->LogException(&e, "TReader.Run"); }
#include <cstdint>
#include <exception>
#include <string>

#include "platform/classes.h"
#include "platform/interface.h"

struct IebLog : IInterface {
  static constexpr TGUID IID = MakeGUID("{F2E5D184-6D95-11D5-88D9-0010A497C634}");
  using Parent = IInterface;
  virtual int32_t GetLogLevel() = 0;
  virtual void SetLogLevel(int32_t level) = 0;
  virtual void LogInteger(int32_t level, const std::string& caption, int32_t value) = 0;
  virtual void LogMemoryStatus(int32_t level) = 0;
  virtual void Log(int32_t level, const std::string& caption, const std::string& text) = 0;
  // Only above level 3; sender may be nullptr.
  virtual void EnterMethod(const TObject* sender, const std::string& methodName) = 0;
  virtual void ExitMethod(const TObject* sender, const std::string& methodName) = 0;
  // No level test; e may be nullptr (only the stack trace is written then).
  // Raises nothing, so handlers may call it freely.
  virtual void LogException(const std::exception* e, const std::string& location) = 0;
  virtual std::string GetLogFileName() = 0;
  // Kept for the slot order; does nothing.
  virtual void Reserved() = 0;
  virtual void LogStrings(int32_t level, const std::string& caption, const TStringList& strings) = 0;
  // The whole first part file; raises when it does not exist.
  virtual std::string GetFirstPartText() = 0;
  virtual void SendStackTrace(int32_t level, const std::string& caption) = 0;
  virtual void LogXML(int32_t level, const std::string& caption, const std::string& xml) = 0;
};
