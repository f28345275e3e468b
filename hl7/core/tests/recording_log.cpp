/*
 * Keeps logged text in memory so that a test can run code and then compare what it logged.
 * RegisterHL7TestLog registers the log class as the IebLog service, and its Log method appends one
 * formatted line per call to a process-wide list. Entries and Clear work on that same list under
 * the same mutex. Lines stay until Clear is called, so a test that needs an exact list clears it
 * first.
 */
#include "hl7/core/tests/recording_log.h"

#include <mutex>

#include "framework/core/ebobject.h"
#include "framework/core/registrar.h"
#include "framework/log/ieblog.h"
#include "platform/classes.h"

namespace {

std::mutex gLock;
std::vector<std::string> gEntries;

class TRecordingHL7Log : public Implements<TebInterfacedObject, IebLog> {
 public:
  int32_t GetLogLevel() override { return 2; }
  void SetLogLevel(int32_t) override {}
  void LogInteger(int32_t, const std::string&, int32_t) override {}
  void LogMemoryStatus(int32_t) override {}
  void Log(int32_t level, const std::string& caption, const std::string& text) override {
    std::lock_guard<std::mutex> g(gLock);
    // The level is not compared with GetLogLevel, so no call is filtered out. Level 2, caption "A"
    // and text "b" give "2 A: b".
    gEntries.push_back(std::to_string(level) + " " + caption + ": " + text);
  }
  void EnterMethod(const TObject*, const std::string&) override {}
  void ExitMethod(const TObject*, const std::string&) override {}
  void LogException(const std::exception*, const std::string&) override {}
  std::string GetLogFileName() override { return ""; }
  void Reserved() override {}
  void LogStrings(int32_t, const std::string&, const TStringList&) override {}
  std::string GetFirstPartText() override { return ""; }
  void SendStackTrace(int32_t, const std::string&) override {}
  void LogXML(int32_t, const std::string&, const std::string&) override {}
};

}  // namespace

namespace recording_log {
std::vector<std::string> Entries() {
  std::lock_guard<std::mutex> g(gLock);
  // The copy is made under the lock, so the caller can read it while other threads log.
  return gEntries;
}
void Clear() {
  std::lock_guard<std::mutex> g(gLock);
  gEntries.clear();
}
}  // namespace recording_log

// Named in the test executable's REGISTER list, before RegisterFramework.
void RegisterHL7TestLog() {
  RegisterClass<TRecordingHL7Log>();
  Registrar()->RegisterService("IebLog", "TRecordingHL7Log", "ANY", kindInterfacedObject);
}
