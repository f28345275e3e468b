/*
 * Checks how exceptions and fatal signals turn into crash reports on disk. A nonfatal exception
 * goes through the registered exception handlers in order; when none takes it, a report file is
 * written and the action handlers get the same text. Fatal ends run in a child process, and the
 * test reads the file the child left in the shared folder. The fixture undoes its settings after
 * each test because the folder, version text and handlers are process-wide.
 */
#include "platform/crashreport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/sysutils.h"
#include "platform/thread.h"

namespace fs = std::filesystem;

namespace {

class CrashReports : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    SetCrashReportFolder(dir_.string());
    SetCrashVersionText("Test : 1.0 [SysV-64-x86_64]");
  }
  void TearDown() override {
    // The handlers refer to local variables of the test that added them, so they may not stay
    // registered when the next test reports an exception.
    for (int32_t id : exceptionHandlers_) RemoveCrashExceptionHandler(id);
    for (int32_t id : actionHandlers_) RemoveCrashActionHandler(id);
    SetCrashReportFolder("");
    SetCrashVersionText("");
    fs::remove_all(dir_);
  }
  void OnException(TCrashExceptionHandler h) { exceptionHandlers_.push_back(AddCrashExceptionHandler(std::move(h))); }
  void OnAction(TCrashActionHandler h) { actionHandlers_.push_back(AddCrashActionHandler(std::move(h))); }
  std::vector<std::string> Reports() const {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::ifstream in(entry.path());
      std::stringstream s;
      s << in.rdbuf();
      texts.push_back(s.str());
    }
    return texts;
  }

  fs::path dir_ = fs::path(testing::TempDir()) / ("crash_" + std::to_string(::getpid()));
  std::vector<int32_t> exceptionHandlers_, actionHandlers_;
};

// A report starts with its fields in this order and carries at least one frame.
void ExpectReport(const std::string& report, const std::string& className, const std::string& message) {
  size_t at = 0;
  for (const std::string& label : {std::string("exception: "), "class: " + className + "\n", "message: " + message + "\n",
                                   std::string("version: Test : 1.0 [SysV-64-x86_64]\n"), std::string("thread: "),
                                   std::string("time: "), std::string("stack:\n")}) {
    const size_t found = report.find(label, at);
    ASSERT_NE(found, std::string::npos) << label << " in\n" << report;
    at = found + label.size();
  }
  EXPECT_NE(report.find("[0x", at), std::string::npos) << "no frame in\n" << report;
  EXPECT_EQ(report.find("PATH="), std::string::npos);
}

TEST_F(CrashReports, HandlersTakeExceptionsInOrderOrAReportIsWritten) {
  std::vector<std::string> seen;
  OnException([&](const TCrashContext& c) {
    seen.push_back("first:" + c.ClassName);
    // True takes the exception: the later handler is not asked and no report is written. For
    // "taken" HandleException therefore returns an empty name, while the two-line message goes on
    // to both handlers and then to a file.
    return c.Message == "taken";
  });
  OnException([&](const TCrashContext& c) {
    seen.push_back("second:" + c.ClassName);
    EXPECT_TRUE(c.MainThread);
    return false;
  });
  std::vector<std::string> reports;
  OnAction([&](TCrashAction action, const TCrashContext& c, const std::string& report) {
    EXPECT_EQ(action, caSendReport);
    reports.push_back(report);
    return true;
  });

  EXPECT_EQ(HandleException(std::make_exception_ptr(EConvertError("taken"))), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"first:EConvertError"}));
  EXPECT_TRUE(Reports().empty());

  seen.clear();
  const std::string file = HandleException(std::make_exception_ptr(EListError("line one\nline two")));
  EXPECT_EQ(seen, (std::vector<std::string>{"first:EListError", "second:EListError"}));
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fs::path(file).parent_path(), dir_);
  ASSERT_EQ(Reports().size(), 1u);
  ExpectReport(Reports()[0], "EListError", "line one\nline two");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Reports()[0]);

  // The silent exception reaches neither the handlers nor a report.
  seen.clear();
  EXPECT_EQ(HandleException(std::make_exception_ptr(EAbort())), "");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(CrashReports, OtherThreadsAndOtherTypesAreReported) {
  bool mainThread = true;
  OnException([&](const TCrashContext& c) {
    mainThread = c.MainThread;
    return false;
  });
  std::string file;
  std::thread([&] { file = HandleException(std::make_exception_ptr(Exception("in a worker"))); }).join();
  EXPECT_FALSE(mainThread);
  EXPECT_FALSE(file.empty());
  try {
    throw 42;
  } catch (...) {
    // An int is not derived from any exception class and carries no message, so the report has the
    // type's name and an empty message field.
    file = HandleCurrentException();
  }
  ASSERT_EQ(Reports().size(), 2u);
  for (const std::string& r : Reports()) {
    // The order of a folder's entries is unspecified, so the class line tells the two reports
    // apart; the int was thrown on the main thread.
    if (r.find("class: int") != std::string::npos) {
      ExpectReport(r, "int", "");
      EXPECT_EQ(r.find("(main thread)") == std::string::npos, false);
    } else {
      ExpectReport(r, "Exception", "in a worker");
      EXPECT_EQ(r.find("(main thread)"), std::string::npos);
    }
  }
  // Removed handlers are not asked again.
  RemoveCrashExceptionHandler(exceptionHandlers_.back());
  exceptionHandlers_.pop_back();
  // The removed handler would set this to true, as the next exception is handled on the main
  // thread.
  mainThread = false;
  HandleException(std::make_exception_ptr(Exception("x")));
  EXPECT_FALSE(mainThread);
}

TEST(CrashStack, CurrentStackNamesTheCallers) {
#ifdef ZUDAZ_SANITIZED
  GTEST_SKIP() << "the sanitizers' instrumentation changes the frames the stack text leaves out";
#endif
  // The test body itself has internal linkage; its callers are named, demangled.
  const std::string stack = CurrentStackText();
  EXPECT_NE(stack.find("testing::Test::Run()"), std::string::npos) << stack;
  EXPECT_EQ(stack.find("CurrentStackText"), std::string::npos) << stack;
}

[[noreturn]] void ThrowFromThread() {
  // An exception leaving a thread's function calls std::terminate. Thrown directly in the death
  // test's statement, it would be caught by the test framework instead.
  std::thread([] { throw EConvertError("not a number"); }).join();
  std::abort();
}

void Segfault() {
  // Volatile on both the pointer and its target keeps the compiler from dropping the store or
  // reasoning about the null.
  volatile int* volatile p = nullptr;
  *p = 1;
}

// Runs until the thread's stack is gone.
int Overflow(int depth) {
  // The volatile kilobyte makes each call use stack, and reading it after the recursive call keeps
  // the recursion from becoming a loop.
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return Overflow(depth + 1) + frame[0];
}

class TOverflowingThread : public TThread {
 protected:
  // A signal handler cannot run on a stack that is used up; it needs an alternate signal stack,
  // which is set per thread. This class shows whether threads started through TThread have one.
  void Execute() override { Overflow(0); }
};

[[noreturn]] void OverflowOnAPlatformThread() {
  TOverflowingThread thread;
  thread.Start();
  thread.WaitFor();
  std::abort();
}

TEST_F(CrashReports, FatalEndsLeaveAReportWithAStack) {
#ifdef ZUDAZ_SANITIZED
  GTEST_SKIP() << "AddressSanitizer takes the fatal signals for its own report";
#endif
  // The fast style forks, so the child keeps the dir_ already computed here. A child that started
  // the program afresh would have another process id and so another folder, and its report would
  // not be found.
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Row {
    const char* what;
    std::function<void()> crash;
    const char* stderrPattern;
    const char* className;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"abort", [] { std::abort(); }, "Fatal error: fatal signal \\(SIGABRT\\)", "SIGABRT", "Aborted"},
      {"uncaught throw", ThrowFromThread, "Fatal error: uncaught exception \\(EConvertError\\)", "EConvertError",
       "not a number"},
      {"segmentation fault", Segfault, "Fatal error: fatal signal \\(SIGSEGV\\)", "SIGSEGV", "Segmentation fault"},
      {"stack overflow", [] { Overflow(0); }, "Fatal error: fatal signal \\(SIGSEGV\\)", "SIGSEGV",
       "Segmentation fault"},
      {"stack overflow on a platform thread", OverflowOnAPlatformThread, "Fatal error: fatal signal \\(SIGSEGV\\)",
       "SIGSEGV", "Segmentation fault"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    EXPECT_DEATH(
        {
          InstallCrashHandlers();
          row.crash();
        },
        row.stderrPattern);
    const auto reports = Reports();
    // One only, even for the uncaught throw, where std::terminate by default goes on to raise
    // SIGABRT.
    ASSERT_EQ(reports.size(), 1u);
    ExpectReport(reports[0], row.className, row.message);
  }
}

}  // namespace
