// Start, stop and release of the default framework and the start-up and
// shutdown routines it runs. The default framework is process-wide, so each
// scenario runs in a child process, after dropping the framework that the
// test main started.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"

namespace {
using fakes::Report;

std::string gOrder;  // routines run, in order (one child each)
TFrameworkProc Runs(const std::string& what) {
  return [what] { gOrder += (gOrder.empty() ? "" : ",") + what; };
}
TFrameworkProc Raises(const std::string& what) {
  return [what] {
    Runs(what)();
    throw Exception(what + " failed");
  };
}

// Outcome of a call: "ok", or the class and message of what it raised.
std::string Outcome(const std::function<void()>& call) {
  try {
    call();
    return "ok";
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
}

// Back to the state before the program's start: no framework, not running.
void FromScratch() {
  ReleaseDefaultFramework();
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  fakes::ClearJournal();
}

std::string LogLines() {
  std::string s;
  for (const std::string& line : fakes::Journal()) s += "|" + line;
  return s;
}

TEST(FrameworkKeyTest, PriorityInFiveDigitsThenName) {
  const struct {
    int32_t priority;
    const char* name;
    const char* key;
  } rows[] = {
      {2, "ebEncrypt", "00002-ebEncrypt"},
      {0, "ebLogSiteInit", "00000-ebLogSiteInit"},
      {2530, "HL7MessageSourceExceptions", "02530-HL7MessageSourceExceptions"},
      {99999, "last", "99999-last"},
  };
  for (const auto& r : rows) EXPECT_EQ(FrameworkKey(r.priority, r.name), r.key) << r.name;
}

TEST(FrameworkLifecycleTest, StartupRunsAscendingWithoutCaseAndLogsFailures) {
  EXPECT_CHILD_REPORTS(
      {
        FromScratch();
        TFrameworkReg& reg = GetFrameworkReg();
        reg.Register(20, "PKIIntf", Runs("PKIIntf"), nullptr);
        reg.Register(20, "PGPIntf", Raises("PGPIntf"), nullptr);
        reg.Register(2, "ebMclPool", Runs("ebMclPool"), nullptr);
        reg.Register(2, "ebEncrypt", Runs("ebEncrypt"), nullptr);
        reg.Register(1, "hl7reg", Runs("hl7reg"), nullptr);
        reg.Register(5, "ShutdownOnly", nullptr, Runs("never at start-up"));
        StartDefaultFramework();
        const std::string first = gOrder;
        GetFramework()->Startup();  // start-up runs once
        Report(first + " / " + gOrder + LogLines());
      },
      "hl7reg,ebEncrypt,ebMclPool,PGPIntf,PKIIntf / hl7reg,ebEncrypt,ebMclPool,PGPIntf,PKIIntf"
      "|LogException Error in Startup of \"00020-PGPIntf\": Exception PGPIntf failed");
}

TEST(FrameworkLifecycleTest, WithoutALogAFailingStartupIsReportedAndTheRestStillRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ReleaseDefaultFramework();
        GetFrameworkReg().Register(1, "HL7Reg", Raises("HL7Reg"), nullptr);
        GetFrameworkReg().Register(2, "ebEncrypt", Runs("ebEncrypt"), nullptr);
        StartDefaultFramework();
        Report(gOrder);
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      fakes::Literally("Error in Startup of \"00001-HL7Reg\": Exception: HL7Reg failed "
                       "(Nothing to implement logging with)\nREPORT[HL7Reg,ebEncrypt]"));
}

TEST(FrameworkLifecycleTest, ShutdownRunsDescendingThenEmptiesTheRegistrarCache) {
  EXPECT_CHILD_REPORTS(
      {
        FromScratch();
        fakes::RegisterFake("IThreadManager", "TFakeThreadManager", "ANY");
        TFrameworkReg& reg = GetFrameworkReg();
        reg.Register(2, "ebEncrypt", nullptr, Runs("ebEncrypt"));
        reg.Register(2, "ebMclPool", nullptr, Runs("ebMclPool"));
        reg.Register(1, "HL7Reg", nullptr, Runs("HL7Reg"));
        reg.Register(500, "RoutingConnections", Runs("start"), nullptr);
        StartDefaultFramework();
        gOrder.clear();
        Ref<IInterface> cached = Registrar()->GetService("IThreadManager", "ANY", true);
        StopDefaultFramework();
        const bool cacheEmptied = Registrar()->GetService("IThreadManager", "ANY", true) != cached;
        Report(gOrder + (cacheEmptied ? " emptied" : " kept") + " " + Outcome([] { GetFramework(); }) + " " +
               (DefaultFrameworkRunning() ? "running" : "stopped"));
      },
      "ebMclPool,ebEncrypt,HL7Reg emptied ok stopped");
}

TEST(FrameworkLifecycleTest, ARaisingShutdownRoutineStopsTheRest) {
  EXPECT_CHILD_REPORTS(
      {
        FromScratch();
        TFrameworkReg& reg = GetFrameworkReg();
        reg.Register(1, "HL7Reg", nullptr, Runs("HL7Reg"));
        reg.Register(65, "EMailSender", nullptr, Raises("EMailSender"));
        reg.Register(90, "PKISignORU", nullptr, Runs("PKISignORU"));
        StartDefaultFramework();
        Report(Outcome(StopDefaultFramework) + " / " + gOrder);
      },
      "Exception: EMailSender failed / PKISignORU,EMailSender");
}

TEST(FrameworkLifecycleTest, ConfigFramesGoToTheInstalledRegistration) {
  RegisterApplicationConfigFrames();  // nothing installed: nothing happens
  IFramework* seen = nullptr;
  SetConfigFramesRegistration([&seen](const Ref<IFramework>& fw) { seen = fw.get(); });
  RegisterApplicationConfigFrames();
  SetConfigFramesRegistration(nullptr);
  EXPECT_EQ(seen, GetFramework().get());
}

// Each row: what the child does, and what it must report.
struct Scenario {
  const char* name;
  std::function<void()> body;
  const char* expected;
};

TEST(FrameworkLifecycleTest, StatesAndTheirErrors) {
  const Scenario rows[] = {
      {"GetFramework before the start", [] { Report(Outcome([] { FromScratch(); GetFramework(); })); },
       "EFrameworkShutdown: Framework is shutdown"},
      {"a second start",
       [] {
         FromScratch();
         StartDefaultFramework();
         Report(Outcome(StartDefaultFramework));
       },
       "EFrameworkAlreadyRunning: Application default framework already running"},
      {"a registration while running",
       [] {
         FromScratch();
         StartDefaultFramework();
         Report(Outcome([] { GetFrameworkReg().Register(7, "Late", Runs("late"), nullptr); }));
       },
       "EFrameworkAlreadyRunning: Cannot register \"00007-Late\": the framework is already running. The framework "
       "start unit (ebFrameInit) must be the last unit of the program"},
      {"the stopped framework stays",
       [] {
         FromScratch();
         StartDefaultFramework();
         IFramework* running = GetFramework().get();
         StopDefaultFramework();
         Report(GetFramework().get() == running ? "same" : "other");
       },
       "same"},
      {"a released framework is gone",
       [] {
         FromScratch();
         StartDefaultFramework();
         StopDefaultFramework();
         ReleaseDefaultFramework();
         Report(Outcome([] { GetFramework(); }));
       },
       "EFrameworkShutdown: Framework is shutdown"},
      {"a named framework", [] { Report(GetFramework("Other") ? "found" : "none"); }, "none"},
  };
  for (const Scenario& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_CHILD_REPORTS(row.body(), row.expected);
  }
}
}  // namespace
