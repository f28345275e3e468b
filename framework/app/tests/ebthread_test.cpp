// The background-thread base against a journalled thread manager and log,
// registered with the test process's framework.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app/ebthread.h"
#include "framework/app/tests/fakes.h"

namespace {
using Journal = std::vector<std::string>;

// A thread whose work is a function supplied by the test. The function receives the thread itself,
// so it can set fields such as SuccessText.
class TWorkThread : public TebThread {
 public:
  explicit TWorkThread(std::function<void(TWorkThread&)> work) : work_(std::move(work)) {}
  // Waiting here, not in a base destructor, matters: work_ is destroyed right after this body, and
  // a thread still running would be using it.
  ~TWorkThread() override { WaitFor(); }
  bool Ran = false;

 protected:
  void DoExecute() override {
    // Set before the work starts, so it is true even when the work throws.
    Ran = true;
    work_(*this);
  }

 private:
  std::function<void(TWorkThread&)> work_;
};

// Registers the fakes once for the whole process, then clears refusal and journal on each call so
// that no test sees what an earlier one left.
void UseFakes() {
  static std::once_flag once;
  std::call_once(once, [] {
    fakes::RegisterFake("IThreadManager", "TFakeThreadManager", "ANY");
    fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  });
  fakes::TFakeThreadManager::Refuse() = false;
  fakes::ClearJournal();
}

// Names the class of the exception that escaped the thread's body, or "none". Rethrowing is the
// way to look inside a stored exception pointer.
std::string FatalClass(const TThread& t) {
  if (!t.FatalException()) return "none";
  try {
    std::rethrow_exception(t.FatalException());
  } catch (const std::exception& e) {
    return ExceptionClassName(e);
  }
}

// An Exception is logged and handled within the thread, so nothing is left as fatal. A
// std::runtime_error escapes as the fatal exception, with no error log and no ErrorText, yet the
// task is still ended as failed.
TEST(TebThreadTest, ReportsItsStartAndEndToTheThreadManager) {
  const struct {
    const char* name;
    const char* description;
    std::function<void(TWorkThread&)> work;
    bool succeeded;
    // The lines of a message become comma-separated items, quoted where they hold a blank or
    // comma: "Disk full" and "file a,b" get quotes, retry does not.
    const char* errorText;
    Journal journal;
    const char* fatal;
  } rows[] = {
      {"plain success", "", [](TWorkThread&) {}, true, "",
       {"AddTask Unspecified Background Process", "Log 4 Starting Thread: TWorkThread", "EndTask ok Task successfull"},
       "none"},
      {"success with its text", "Refresh certificates", [](TWorkThread& t) { t.SuccessText = "3 refreshed"; }, true,
       "",
       {"AddTask Refresh certificates", "Log 4 Starting Thread: TWorkThread", "EndTask ok 3 refreshed"},
       "none"},
      {"failure of several lines", "Import", [](TWorkThread&) { throw EInOutError("Disk full\r\nfile a,b\r\nretry"); },
       false, "\"Disk full\",\"file a,b\",retry",
       {"AddTask Import", "Log 4 Starting Thread: TWorkThread", "Log 2 Error in Thread: TWorkThread",
        "LogException TebThread.Execute: EInOutError Disk full\r\nfile a,b\r\nretry",
        "EndTask failed \"Disk full\",\"file a,b\",retry"},
       "none"},
      {"failure without a message", "Import", [](TWorkThread&) { throw Exception(""); }, false, "",
       {"AddTask Import", "Log 4 Starting Thread: TWorkThread", "Log 2 Error in Thread: TWorkThread",
        "LogException TebThread.Execute: Exception ", "EndTask failed Unspecified Thread Error"},
       "none"},
      {"foreign exception", "Import", [](TWorkThread&) { throw std::runtime_error("bad"); }, false, "",
       {"AddTask Import", "Log 4 Starting Thread: TWorkThread", "EndTask failed Unspecified Thread Error"},
       "runtime_error"},
  };
  for (const auto& r : rows) {
    UseFakes();
    TWorkThread t(r.work);
    // Set before Start because the thread reports it in AddTask; an empty one is reported as
    // "Unspecified Background Process".
    t.TaskDescription = r.description;
    t.Start();
    // The fields and the journal are complete only once the thread has ended.
    t.WaitFor();
    EXPECT_TRUE(t.Ran) << r.name;
    EXPECT_EQ(t.Succeeded, r.succeeded) << r.name;
    EXPECT_EQ(t.ErrorText, r.errorText) << r.name;
    EXPECT_EQ(fakes::Journal(), r.journal) << r.name;
    EXPECT_EQ(FatalClass(t), r.fatal) << r.name;
  }
}

// The refusal comes before the start is logged, so the journal stays empty: no start line, no
// EndTask, and the work never runs. The EAbort remains as the fatal exception.
TEST(TebThreadTest, RefusedTaskNeverRunsAndEndsTheThread) {
  UseFakes();
  // Has to follow UseFakes, which clears the flag.
  fakes::TFakeThreadManager::Refuse() = true;
  TWorkThread t([](TWorkThread&) {});
  t.Start();
  t.WaitFor();
  fakes::TFakeThreadManager::Refuse() = false;
  EXPECT_FALSE(t.Ran);
  EXPECT_EQ(fakes::Journal(), Journal{});
  EXPECT_EQ(FatalClass(t), "EAbort");
}
}  // namespace
