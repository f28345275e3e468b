#include "framework/threads/logcaught.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/tests/nulllog.h"
#include "framework/threads/mclsync.h"

namespace {

class TRecordingLog : public testing_log::TNullLog {
 public:
  TRecordingLog() : TNullLog(0) {}
  void LogException(const std::exception* e, const std::string& location) override {
    std::lock_guard<std::mutex> g(lock);
    seen.push_back(location + ": " + (e ? e->what() : ""));
  }

  std::mutex lock;
  std::vector<std::string> seen;
};

class TFailingHandler : public TMclThreadHandler {
 public:
  void Execute(TThread&) override { throw EListError("handler failed"); }
};

// Restores "no log" whatever the test does.
struct LogScope {
  ~LogScope() { SetCaughtExceptionLog(nullptr); }
};

void RunFailingThread() {
  TMclThread thread(Ref<IMclThreadHandler>(new TFailingHandler), false);
  thread.WaitFor();
  EXPECT_FALSE(thread.FatalException());
}

}  // namespace

TEST(LogCaught, HandledErrorsReachTheLogAndNeverRaiseWithoutOne) {
  LogScope scope;
  Ref<TRecordingLog> log(new TRecordingLog);
  SetCaughtExceptionLog([&] { return Ref<IebLog>(log.get()); });
  RunFailingThread();
  EXPECT_EQ(log->seen, std::vector<std::string>{"TMclThread.Execute: handler failed"});

  // No log registered, the framework stopped, or the log itself failing: still no crash.
  const std::function<Ref<IebLog>()> missing[] = {
      nullptr,
      [] { return Ref<IebLog>(); },
      []() -> Ref<IebLog> { throw Exception("Framework is shutdown"); },
  };
  for (const auto& provider : missing) {
    SetCaughtExceptionLog(provider);
    RunFailingThread();
    LogCaughtException(EListError("direct"), "Test.Direct");
  }
}
