// The log service end to end: the calls, its start from the settings, the
// writer thread and the files it leaves, read back with the tests' decoder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "framework/core/registrar.h"
#include "framework/log/cslog.h"
#include "framework/log/tests/csl_testing.h"
#include "platform/process.h"

namespace {

using csltest::DecodeFile;
using csltest::TFakeStore;
using csltest::TFrameworkScope;
using csltest::TRecord;
using csltest::TTempDir;

// Each test runs inside a started fake framework whose settings come from store_ and whose data
// directory is dir_. A log made in a test is called "app" unless the test installs another name
// source.
class CsLogTest : public testing::Test {
 protected:
  void SetUp() override { SetLogNameSource([] { return std::string("app"); }); }
  // The name source outlives the fixture, so it is cleared here. Otherwise a later test would
  // inherit it.
  void TearDown() override { SetLogNameSource(nullptr); }

  // Puts a setting where the log looks for it, under the joined key "GENERAL/<key>". Call it
  // before making the log, which takes its settings when it starts.
  void Store(const std::string& key, const std::string& value) {
    store_->global->values[csltest::TMemoryStorage::Key("GENERAL", key)] = value;
  }
  // The records of the log's newest part (three by default), the start's
  // separator left out.
  std::vector<TRecord> Written(const std::string& fileName) {
    // Destroy the log before calling this, because records may still be queued until then. For
    // ".../app.csl" the part read is ".../app1.csl".
    std::vector<TRecord> recs = DecodeFile(TebCSFileDirect::PartName(fileName, 3, 1));
    EXPECT_FALSE(recs.empty());
    // EXPECT_FALSE reports an empty file but does not leave the function, so recs[0] and erase
    // need their own check.
    if (!recs.empty()) {
      EXPECT_EQ(recs[0].Type, 11) << "a log starts with a separator";
      recs.erase(recs.begin());
    }
    return recs;
  }

  TTempDir dir_;
  Ref<TFakeStore> store_{new TFakeStore};
  // Declared last because its initialiser uses store_ and dir_. Members are destroyed in reverse
  // order, so the framework stops while the store and the folder still exist.
  TFrameworkScope framework_{Ref<IebStore>(store_.get()), dir_.Path()};
};

// Gives the method records a sender with a known class name, as in "TFoo:Run".
class TFoo : public TObject {};

// Each row sets a level, makes one call and lists the records that must follow the separator. An
// empty list means that the level filtered the call out or that the call writes nothing.
TEST_F(CsLogTest, EachCallAtEachLevelWritesItsRecordOrNothing) {
  TFoo foo;
  EListError error("index 3 out of range");
  TStringList lines;
  lines.Add("one");
  lines.Add("two");
  struct Expect {
    int32_t type;
    std::string message;  // "*" at the end: the message starts so
    std::string detail;
  };
  // Levels 1, 2, 3 and 6 become record types 24, 25, 26 and 29, which is the level plus 23. Level
  // 0 becomes type 0, while 9 and -1 fall outside the range and become 30. A level of -1 still
  // passes a limit of 2.
  const struct {
    const char* name;
    int32_t level;
    std::function<void(IebLog&)> call;
    std::vector<Expect> records;
  } rows[] = {
      {"kept at the level", 2, [](IebLog& l) { l.Log(2, "Started", "x"); }, {{25, "Started = 'x'", ""}}},
      {"above the level", 2, [](IebLog& l) { l.Log(3, "Started", "x"); }, {}},
      {"security", 2, [](IebLog& l) { l.Log(1, "Security", "login"); }, {{24, "Security = 'login'", ""}}},
      {"level 0", 2, [](IebLog& l) { l.Log(0, "Zero", "z"); }, {{0, "Zero = 'z'", ""}}},
      {"integer filtered", 2, [](IebLog& l) { l.LogInteger(3, "Rows", 42); }, {}},
      {"integer", 6, [](IebLog& l) { l.LogInteger(6, "Rows", 42); }, {{29, "Rows = 42", ""}}},
      {"other level", 9, [](IebLog& l) { l.Log(9, "Deep", "d"); }, {{30, "Deep = 'd'", ""}}},
      {"negative level", 2, [](IebLog& l) { l.Log(-1, "Neg", "n"); }, {{30, "Neg = 'n'", ""}}},
      {"memory", 5, [](IebLog& l) { l.LogMemoryStatus(5); }, {{20, "Memory Status", "Heap Status=*"}}},
      {"memory filtered", 4, [](IebLog& l) { l.LogMemoryStatus(5); }, {}},
      {"strings", 3, [&](IebLog& l) { l.LogStrings(3, "Lines", lines); }, {{26, "Lines = 'one\r\ntwo\r\n'", ""}}},
      {"xml", 4, [](IebLog& l) { l.LogXML(4, "Reply", "<a/>"); }, {{35, "Reply", "<a/>"}}},
      {"xml filtered", 3, [](IebLog& l) { l.LogXML(4, "Reply", "<a/>"); }, {}},
      {"enter at 3", 3, [&](IebLog& l) { l.EnterMethod(&foo, "Run"); }, {}},
      {"enter at 4", 4, [&](IebLog& l) { l.EnterMethod(&foo, "Run"); }, {{9, "TFoo:Run", ""}}},
      {"exit without sender", 4, [](IebLog& l) { l.ExitMethod(nullptr, "Run"); }, {{10, "Nil:Run", ""}}},
      {"exception below every level", 2, [&](IebLog& l) { l.LogException(&error, "TReader.Run"); },
       {{2, "Exception = 'TReader.Run:EListError:index 3 out of range'", ""},
        {25, "Stack Trace = 'TReader.Run:EListError' = '*", ""}}},
      {"no exception", 2, [](IebLog& l) { l.LogException(nullptr, "TReader.Run"); },
       {{25, "nil Exception sent, location = TReader.Run = '*", ""}}},
      {"stack trace", 2, [](IebLog& l) { l.SendStackTrace(1, "Where"); }, {{24, "Where = '*", ""}}},
      {"reserved slot", 6, [](IebLog& l) { l.Reserved(); }, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Kept outside the block below because the file is read after the log has gone.
    std::string fileName;
    {
      // Leaving this block drops the last reference, and the log's destruction writes what is
      // still queued. Reading the file earlier would race with the writer thread.
      Ref<TebCSLog> log(new TebCSLog);
      log->SetLogLevel(r.level);
      r.call(*log);
      fileName = log->GetLogFileName();
    }
    const std::vector<TRecord> recs = Written(fileName);
    // Logs append to an existing file, so the part is removed to keep this row's records out of
    // the next row's count.
    std::filesystem::remove(TebCSFileDirect::PartName(fileName, 3, 1));
    // Must be an ASSERT: the loop below indexes r.records by the position in recs and would run
    // past its end if more records came back than expected.
    ASSERT_EQ(recs.size(), r.records.size());
    for (size_t i = 0; i < recs.size(); ++i) {
      const Expect& e = r.records[i];
      EXPECT_EQ(recs[i].Type, e.type);
      // With want "Heap Status=*" the star is cut off and rfind(..., 0) == 0 tests for the prefix.
      // Without a star the texts must be equal, so an empty want accepts nothing but an empty
      // text.
      const auto matches = [](const std::string& got, const std::string& want) {
        return !want.empty() && want.back() == '*' ? got.rfind(want.substr(0, want.size() - 1), 0) == 0 : got == want;
      };
      EXPECT_TRUE(matches(recs[i].Message, e.message)) << recs[i].Message;
      EXPECT_TRUE(matches(recs[i].Detail, e.detail)) << recs[i].Detail;
      EXPECT_EQ(recs[i].ThreadId, GetCurrentThreadId()) << "the caller's thread, not the writer's";
    }
  }
}

// The first fifty records are queued before the second thread starts, so that thread's record must
// come last, at index 50.
TEST_F(CsLogTest, RecordsCarryTheirCallersThreadAndTimeInQueueOrder) {
  std::string fileName;
  uint32_t other = 0;
  const TCslTimeStamp before = CslTimeStampNow();
  {
    Ref<TebCSLog> log(new TebCSLog);
    fileName = log->GetLogFileName();
    for (int i = 0; i < 50; ++i) log->LogInteger(2, "n", i);
    std::thread t([&] {
      other = GetCurrentThreadId();
      log->Log(2, "from", "other");
    });
    // Besides ending the thread, the join makes its write to other visible here.
    t.join();
  }
  const TCslTimeStamp after = CslTimeStampNow();
  const std::vector<TRecord> recs = Written(fileName);
  ASSERT_EQ(recs.size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(recs[static_cast<size_t>(i)].Message, "n = " + std::to_string(i));
  EXPECT_EQ(recs[50].ThreadId, other);
  for (const TRecord& r : recs) {
    // Day and millisecond are joined into one count so that the comparison holds across midnight.
    // It needs 64 bits: day 739446 times 86,400,000 is about 6.4e13.
    EXPECT_GE(int64_t(r.Date) * 86400000 + r.Time, int64_t(before.Date) * 86400000 + before.Time);
    EXPECT_LE(int64_t(r.Date) * 86400000 + r.Time, int64_t(after.Date) * 86400000 + after.Time);
    EXPECT_EQ(r.ProcessId, GetCurrentProcessId());
  }
}

// A stored level below 2 is raised to 2 and written back, so "0" and "-4" both end as "2" in the
// store. A missing key also gives level 2, but no key is created.
TEST_F(CsLogTest, StartReadsTheSettingsAndLiftsALowLevelToTwo) {
  const struct {
    const char* name;
    const char* stored;  // nullptr: no key
    int32_t level;
    const char* afterwards;  // nullptr: still no key
  } rows[] = {
      {"zero lifted", "0", 2, "2"}, {"one lifted", "1", 2, "2"},  {"negative lifted", "-4", 2, "2"},
      {"two kept", "2", 2, "2"},     {"five kept", "5", 5, "5"},  {"missing not written", nullptr, 2, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Drops what the previous row stored or the log wrote back. The row without a key depends on
    // this.
    store_->global->values.clear();
    if (r.stored) Store("LOGLEVEL", r.stored);
    Ref<TebCSLog> log(new TebCSLog);
    EXPECT_EQ(log->GetLogLevel(), r.level);
    const auto it = store_->global->values.find("GENERAL/LOGLEVEL");
    if (r.afterwards) {
      ASSERT_NE(it, store_->global->values.end());
      EXPECT_EQ(it->second, r.afterwards);
    } else {
      EXPECT_EQ(it, store_->global->values.end());
    }
  }
  EXPECT_EQ(store_->unbracketed, 0) << "the storage is read only inside the store's brackets";
  // Zero here means that as many brackets were closed as were opened.
  EXPECT_EQ(store_->openReads + store_->openWrites, 0);
  // Six rows start six logs, which makes one write bracket and one read bracket a start, even
  // where the stored level stays as it is.
  EXPECT_EQ(store_->writes, 6);
  EXPECT_EQ(store_->reads, 6);
}

// Angle brackets become square ones and the other characters tried here are dropped, so "Site<1>"
// gives "Site[1].csl". With no source installed the log takes the stored AF_NAMESPACEID, changed
// in the same way.
TEST_F(CsLogTest, TheLogIsNamedAfterTheNamespaceIdMadeSafe) {
  const struct {
    const char* name;
    std::function<void()> setup;
    std::string file;
  } rows[] = {
      {"installed source", [] { SetLogNameSource([] { return std::string("Site<1>"); }); }, "LOG/Site[1].csl"},
      {"unsafe characters", [] { SetLogNameSource([] { return std::string("a/b\\c:d*e?\"f|g"); }); },
       "LOG/abcdefg.csl"},
      {"empty", [] { SetLogNameSource([] { return std::string(); }); }, "LOG/.csl"},
      {"stored id without a source",
       [this] {
         SetLogNameSource(nullptr);
         store_->global->values["MASTER IDENTIFIERS/AF_NAMESPACEID"] = "Ward<7>";
       },
       "LOG/Ward[7].csl"},
      {"nothing stored",
       [this] {
         SetLogNameSource(nullptr);
         // The id stored by the row before is still there, because the store lives through the
         // whole test.
         store_->global->values.clear();
       },
       "LOG/.csl"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    r.setup();
    Ref<TebCSLog> log(new TebCSLog);
    EXPECT_EQ(log->GetLogFileName(), dir_.Path() + r.file);
    // Released first so that the separator is in the file. GetLogFileName gives the path without a
    // part number, hence PartName in the check below.
    log = nullptr;
    EXPECT_EQ(DecodeFile(TebCSFileDirect::PartName(dir_.Path() + r.file, 3, 1)).size(), 1u)
        << "the separator, in a folder the log made";
    // The next log then has to make the folder itself. It also keeps the two rows that share the
    // name ".csl" from adding their separators to one file.
    std::filesystem::remove_all(dir_.Path() + "LOG");
  }
}

// With one part the log writes to "app.csl" itself and there is no "app1.csl", so GetFirstPartText
// raises EFOpenError. The row with 100 parts covers names whose part number is padded with blanks.
TEST_F(CsLogTest, RotationSettingsReachTheWriterAndFirstPartTextReadsPartOne) {
  Store("LOGMAXSIZE", "1");
  const struct {
    const char* parts;
    bool firstPartExists;
  } rows[] = {{"3", true}, {"1", false}, {"100", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.parts);
    Store("LOGMAXPARTS", r.parts);
    std::string text;
    {
      Ref<TebCSLog> log(new TebCSLog);
      // Each record takes 218 bytes plus the 109 of "line = '...'", 327 in all. Twenty of them
      // come to 6540 bytes and pass the 1 KB limit several times. The 400 bytes allowed below
      // leave room for one such record.
      for (int i = 0; i < 20; ++i) log->Log(2, "line", std::string(100, 'a' + i % 26));
      log = nullptr;
    }
    Ref<TebCSLog> reader(new TebCSLog);
    if (r.firstPartExists) {
      text = reader->GetFirstPartText();
      const std::vector<TRecord> recs = csltest::Decode(text);
      ASSERT_FALSE(recs.empty());
      EXPECT_LE(text.size(), 1024u + 400u) << "a part passes the limit by one record at most";
    } else {
      EXPECT_THROW(reader->GetFirstPartText(), EFOpenError);
      EXPECT_GE(DecodeFile(reader->GetLogFileName()).size(), 1u);
    }
    // The reader is a full log with its own writer and separator, so it has to finish before its
    // folder is removed.
    reader = nullptr;
    std::filesystem::remove_all(dir_.Path() + "LOG");
  }
}

// Holds the log's writer before each record until the log stops, so what
// the test logs is still queued when the drain begins; each record then
// takes perRecord to write.
class TWriterHold {
 public:
  // The hook is static and is called on the writer threads. Create the hold before the log and let
  // it outlive the log, so that the hook is not changed while a writer may be using it.
  explicit TWriterHold(std::chrono::milliseconds perRecord) {
    TLoggingThread::BeforeWrite = [perRecord](const TLoggingThread& writer) {
      while (!writer.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(perRecord);
    };
  }
  ~TWriterHold() { TLoggingThread::BeforeWrite = nullptr; }
};

// The hold keeps the writer waiting until the log is being destroyed, so the records must come
// from the final drain and not from ordinary writing.
TEST_F(CsLogTest, DestructionWritesTheQueuedRecordsInOrder) {
  Store("LOGMAXSIZE", "0");  // one part holds them all
  TWriterHold hold(std::chrono::milliseconds(0));
  std::string fileName;
  {
    Ref<TebCSLog> log(new TebCSLog);
    fileName = log->GetLogFileName();
    for (int i = 0; i < 200; ++i) log->LogInteger(2, "queued", i);
  }
  const std::vector<TRecord> recs = Written(fileName);
  ASSERT_EQ(recs.size(), 200u);
  for (size_t i = 0; i < recs.size(); ++i) ASSERT_EQ(recs[i].Message, "queued = " + std::to_string(i));
}

// A drain that takes too long is cut off. The records that were written must be the oldest ones
// without a gap, so their numbers still run up from 0.
TEST_F(CsLogTest, ASlowDrainEndsAtItsBoundAndDropsTheRest) {
  Store("LOGMAXSIZE", "0");
  constexpr auto kPerRecord = std::chrono::milliseconds(100);
  TWriterHold hold(kPerRecord);
  std::string fileName;
  const auto start = std::chrono::steady_clock::now();
  {
    Ref<TebCSLog> log(new TebCSLog);
    fileName = log->GetLogFileName();
    for (int i = 0; i < 1000; ++i) log->LogInteger(2, "queued", i);
  }
  // Writing them all would take 100 s.
  const auto bound = std::chrono::milliseconds(TLoggingThread::kDrainMilliseconds) + std::chrono::seconds(20);
  // The clock covers the log's destruction, where the drain happens. The extra 20 seconds absorb a
  // slow machine and still stay far below the time that writing everything would need, as long as
  // the drain bound is short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
  const std::vector<TRecord> recs = Written(fileName);
  // The record held when the log stopped, and what the bound let through.
  EXPECT_LE(recs.size(), 2 + TLoggingThread::kDrainMilliseconds / kPerRecord.count());
  for (size_t i = 0; i < recs.size(); ++i) ASSERT_EQ(recs[i].Message, "queued = " + std::to_string(i));
}

TEST_F(CsLogTest, ItIsTheServiceRegisteredForIebLogAndByClassName) {
  Ref<IebLog> log = Supports<IebLog>(Registrar()->GetService("IebLog", "ANY", false));
  ASSERT_TRUE(log);
  EXPECT_EQ(log->GetLogFileName(), dir_.Path() + "LOG/app.csl");
  log = nullptr;
  std::optional<TClassInfo> info = GetClass("TebCSLog");
  ASSERT_TRUE(info && info->NewObject);
  // The class registry hands out a general object pointer, so the cast is needed to reach the base
  // that Supports can query.
  Ref<IebLog> byName = Supports<IebLog>(dynamic_cast<TebInterfacedObject*>(info->NewObject()));
  EXPECT_TRUE(byName);
}

// The file size limit stands in for a full disk. It applies to a whole process, so the scenario
// runs in a child and the test process keeps its own limit.
TEST_F(CsLogTest, AFullDiskCostsTheRecordsWrittenMeanwhileNotTheWriter) {
  std::string fileName = dir_.Path() + "LOG/app.csl";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // Made after the fork because a child keeps just the thread that called fork; a writer started
    // earlier would not run here.
    Ref<TebCSLog> log(new TebCSLog);
    // Room for the separator and a little more.
    rlimit rl{};
    getrlimit(RLIMIT_FSIZE, &rl);
    const rlim_t hard = rl.rlim_max;
    // The big record needs 218 + 2008 = 2226 bytes, so it cannot fit below 600, while the
    // separator can.
    rl.rlim_cur = 600;
    setrlimit(RLIMIT_FSIZE, &rl);
    log->Log(2, "big", std::string(2000, 'x'));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The write fails on the writer thread some time after Log returns. Lifting the limit before
    // the drop is counted could let the record through.
    while (log->DroppedRecords() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Covers the timeout, with nothing dropped, as well as more than one drop. The exit code
    // reaches the parent's check.
    if (log->DroppedRecords() != 1) _exit(2);
    rl.rlim_cur = hard;
    setrlimit(RLIMIT_FSIZE, &rl);
    log->Log(2, "after", "ok");
    // _exit runs no destructors, so the log must be released here for "after" to reach the file.
    log = nullptr;
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::vector<TRecord> recs = Written(fileName);
  // The decoder reports partial records, so this also shows that no piece of the big record was
  // left between the separator and "after".
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].Message, "after = 'ok'");
}

// Runs body in count children at once; answers how many did not exit with 0.
int FailedChildren(int count, const std::function<void(int)>& body) {
  // A body may leave through std::exit, which flushes stdio buffers. Emptying them before the fork
  // keeps inherited output from being printed again by each child.
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int c = 0; c < count; ++c) {
    const pid_t pid = fork();
    if (pid == 0) {
      body(c);
      // Without this a child would carry on with the loop and fork children of its own.
      _exit(0);
    }
    children.push_back(pid);
  }
  int failed = 0;
  // Waiting begins after all children have been started, so they run side by side.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

// Two program instances on one data directory share the log's file.
TEST_F(CsLogTest, TwoProgramInstancesOnOneDataDirectoryKeepEveryRecord) {
  Store("LOGMAXSIZE", "0");
  constexpr int kEach = 3000;
  const std::string fileName = dir_.Path() + "LOG/app.csl";
  ASSERT_EQ(FailedChildren(2,
                           [](int c) {
                             // Each child makes its own log and releases it when the body returns,
                             // which writes its queue before the _exit in FailedChildren.
                             Ref<TebCSLog> log(new TebCSLog);
                             for (int i = 0; i < kEach; ++i) {
                               log->Log(2, "child" + std::to_string(c), std::to_string(i));
                               if (i % 50 == 0) usleep(200);  // let the other in
                             }
                           }),
            0);
  // Written is not used here because there are two separators and the second may stand anywhere
  // among the records.
  const std::vector<TRecord> recs = DecodeFile(TebCSFileDirect::PartName(fileName, 3, 1));
  std::map<std::string, int> next;  // each child's records whole and in its order
  int separators = 0, outOfOrder = 0;
  for (const TRecord& r : recs) {
    if (r.Type == 11) {
      ++separators;
      continue;
    }
    const std::string who = r.Message.substr(0, r.Message.find(' '));
    // next counts the records seen for a child, so "child1 = '7'" must be that child's eighth.
    // After one lost record every later one of that child is counted as out of order.
    if (r.Message != who + " = '" + std::to_string(next[who]) + "'") ++outOfOrder;
    ++next[who];
  }
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(separators, 2);
  // Records missing at a child's end leave the order intact, so the totals are checked as well.
  EXPECT_EQ(next["child0"], kEach);
  EXPECT_EQ(next["child1"], kEach);
}

// The framework keeps its log service for the process's life, so the
// service is never destroyed: what it holds reaches the file through the
// "ebLogSiteInit" shutdown routine, or through the exit of a program that
// leaves without stopping the framework.
TEST_F(CsLogTest, RecordsLoggedBeforeTheProgramEndsReachTheFile) {
  Store("LOGMAXSIZE", "0");
  const std::vector<TFrameworkEntry> shutdown = GetFrameworkReg().ShutdownList();
  // The key is the priority in five digits, a dash and the registered name, so priority 0 gives
  // "00000-ebLogSiteInit".
  const auto routine = std::find_if(shutdown.begin(), shutdown.end(),
                                    [](const TFrameworkEntry& e) { return e.Key == "00000-ebLogSiteInit"; });
  ASSERT_NE(routine, shutdown.end());
  const TFrameworkProc stop = routine->Proc;
  constexpr int kRecords = 2000;
  // Whether a record is lost at exit can depend on timing, so a single complete run would show
  // little.
  constexpr int kRuns = 20;
  for (bool stopFramework : {true, false}) {
    SCOPED_TRACE(stopFramework ? "the framework stopped" : "exit alone");
    int incomplete = 0;
    for (int run = 0; run < kRuns; ++run) {
      std::filesystem::remove_all(dir_.Path() + "LOG");
      ASSERT_EQ(FailedChildren(1,
                               [&](int) {
                                 auto* log = new TebCSLog;  // kept, as the framework keeps it
                                 // This reference is not given back, so the log's destructor
                                 // cannot be what writes the records.
                                 log->_AddRef();
                                 for (int i = 0; i < kRecords; ++i) log->Log(2, "step", std::to_string(i));
                                 if (stopFramework) stop();
                                 // std::exit runs the exit handlers and static destructors, which
                                 // _exit would skip. With stopFramework false, the records depend
                                 // on that path.
                                 std::exit(0);
                               }),
                0);
      if (Written(dir_.Path() + "LOG/app.csl").size() != static_cast<size_t>(kRecords)) ++incomplete;
    }
    EXPECT_EQ(incomplete, 0) << "of " << kRuns << " runs";
  }
}

// Each service stops its own writer: one made and destroyed beside another
// (by class name, or a second GetService) leaves the other writing.
TEST_F(CsLogTest, DestroyingOneOfTwoServicesLeavesTheOtherWriting) {
  Store("LOGMAXSIZE", "0");
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    Ref<TebCSLog> kept(new TebCSLog);
    {
      Ref<TebCSLog> other(new TebCSLog);
      other->Log(2, "other", "x");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // both writers waiting
    }
    // Gives a stop that wrongly reached the kept writer time to take effect before the next
    // records are logged.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The round number in the caption tells the rounds apart, since all of them go into the same
    // file.
    for (int i = 0; i < 3; ++i) kept->Log(2, "kept" + std::to_string(round), std::to_string(i));
  }
  const std::string bytes = csltest::ReadAll(TebCSFileDirect::PartName(dir_.Path() + "LOG/app.csl", 3, 1));
  int ended = 0;
  // Looking for the last of the three records is enough to show that the writer was still running.
  // The " = " after the number keeps round 1 from matching "kept11".
  for (int round = 0; round < kRounds; ++round)
    if (bytes.find("kept" + std::to_string(round) + " = '2'") == std::string::npos) ++ended;
  EXPECT_EQ(ended, 0) << "rounds of " << kRounds << " whose kept service had stopped writing";
}

}  // namespace
