// The task table against a clock the test moves, the "Thread Status" reply
// through a recording builder, the framework's status line, and CloseAll
// with real threads and short waits.
#include "framework/app/threadmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/services.h"
#include "framework/app/tabularresponse.h"
#include "framework/app/tests/fakes.h"
#include "platform/closewindow.h"

namespace {

using Fields = std::vector<std::string>;

// The framework's status manager logs every count the table shows.
void UseFakeLog() {
  static std::once_flag once;
  std::call_once(once, [] { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); });
}

// What happened, in order, from any thread.
class TNotes {
 public:
  void Note(const std::string& entry) {
    std::lock_guard<std::mutex> g(lock_);
    entries_.push_back(entry);
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> g(lock_);
    return entries_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> entries_;
};

// What a builder was told, segment by segment.
struct TRecord {
  std::string ack;
  std::string qak;
  std::string columnCount;
  std::vector<std::string> columns;  // "name^type^width"
  std::vector<Fields> rows;
  int texts = 0;
};

class TColumns : public Implements<TebInterfacedObject, ITabularColumns> {
 public:
  explicit TColumns(TRecord& r) : r_(r) {}
  void SetColumnCount(const std::string& count) override { r_.columnCount = count; }
  void SetColumn(size_t repetition, const std::string& name, const std::string& type,
                 const std::string& width) override {
    if (r_.columns.size() <= repetition) r_.columns.resize(repetition + 1);
    r_.columns[repetition] = name + "^" + type + "^" + width;
  }

 private:
  TRecord& r_;
};

class TRow : public Implements<TebInterfacedObject, ITabularRow> {
 public:
  explicit TRow(Fields& fields) : fields_(fields) {}
  void SetField(size_t index, const std::string& text) override {
    if (fields_.size() <= index) fields_.resize(index + 1);
    fields_[index] = text;
  }

 private:
  Fields& fields_;
};

class TResponse : public Implements<TebInterfacedObject, ITabularResponse, ITabularSegments> {
 public:
  explicit TResponse(TRecord& r) : r_(r) {}
  Ref<ITabularColumns> BeginResponse(const std::string& ack) override {
    r_.ack = ack;
    return Ref<ITabularColumns>(new TColumns(r_));
  }
  void SetQueryAcknowledgement(const std::string& tag, const std::string& status) override {
    r_.qak = tag + "|" + status;
  }
  Ref<ITabularRow> AddRDT() override {
    r_.rows.reserve(64);  // rows stay where TRow points
    r_.rows.emplace_back();
    return Ref<ITabularRow>(new TRow(r_.rows.back()));
  }
  Ref<ITabularColumns> AddRDF() override { return Ref<ITabularColumns>(new TColumns(r_)); }
  std::string GetHL7MessageText() override {
    ++r_.texts;
    return "TBR " + std::to_string(r_.rows.size());
  }

 private:
  TRecord& r_;
};

// A thread object that never runs: the table only compares identities.
class TIdle : public TThread {
 protected:
  void Execute() override {}
};

// Installs the recording builder for one test.
struct TBuilderScope {
  TRecord record;
  TBuilderScope() {
    SetTabularResponseFactory([this] { return Ref<ITabularResponse>(new TResponse(record)); });
    SetTabularSegmentsFactory([this](TdmTBR&) { return Ref<ITabularSegments>(new TResponse(record)); });
  }
  ~TBuilderScope() {
    SetTabularResponseFactory(nullptr);
    SetTabularSegmentsFactory(nullptr);
  }
};

const TDateTime kStart = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
constexpr double kSecond = 1.0 / 86400;

struct TClock {
  TDateTime now = kStart;
  TTaskClock Fn() {
    return [this] { return now; };
  }
};

const std::vector<std::string> kColumnsExpected = {
    "ThreadID^ST^10",         "Status^NM^12",        "Task^ST^40",         "Info^^40",
    "Start Execution^TS^20", "End Execution^TS^20", "Execution Time^NM^6",
};

}  // namespace

TEST(ThreadManagerTable, ReplyListsRunningThenFinishedNewestFirst) {
  UseFakeLog();
  TBuilderScope builder;
  TClock clock;
  Ref<TThreadmanager> tm(new TThreadmanager(clock.Fn(), {}));
  TIdle done, failed, running, updated;
  tm->AddTask(&done, "Copy files");
  tm->AddTask(&failed, "Send mail");
  clock.now += 5 * kSecond;
  tm->EndTask(&done, true, "Task successfull");
  clock.now += 2 * kSecond;
  tm->EndTask(&failed, false, "Server down");
  tm->AddTask(&running, "Watch folder");
  tm->AddTask(&updated, "Refresh");
  tm->UpdateTask(&updated, "half way", 1);
  TIdle stranger;
  tm->EndTask(&stranger, true, "ignored");
  tm->UpdateTask(&stranger, "ignored", 1);
  clock.now += 90 * kSecond;

  EXPECT_EQ(tm->GetStatusMessage(), "TBR 4");
  const TRecord& r = builder.record;
  EXPECT_EQ(r.ack, "AA");
  EXPECT_EQ(r.qak, "Thread Status|OK");
  EXPECT_EQ(r.columnCount, "7");
  EXPECT_EQ(r.columns, kColumnsExpected);
  const std::vector<Fields> expected = {
      {"0", "1", "Refresh", "half way", "20240305140716", "", "90"},
      {"0", "0", "Watch folder", "", "20240305140716", "", "90"},
      {"0", "3", "Send mail", "Server down", "20240305140709", "20240305140716", "7"},
      {"0", "2", "Copy files", "Task successfull", "20240305140709", "20240305140714", "5"},
  };
  EXPECT_EQ(r.rows, expected);
  EXPECT_EQ(tm->GetTaskCount(), 2);
}

TEST(ThreadManagerTable, KeepsTheLastTwentyFinishedAndARunningTaskKeepsCounting) {
  UseFakeLog();
  TBuilderScope builder;
  TClock clock;
  Ref<TThreadmanager> tm(new TThreadmanager(clock.Fn(), {}));
  std::vector<std::unique_ptr<TIdle>> threads;
  for (int i = 0; i < 25; ++i) {
    threads.push_back(std::make_unique<TIdle>());
    tm->AddTask(threads.back().get(), "task " + std::to_string(i));
    clock.now += kSecond;
    tm->EndTask(threads.back().get(), true, "ok");
  }
  TIdle running;
  tm->AddTask(&running, "long");
  std::vector<std::string> seconds;
  for (int step : {0, 3, 60}) {
    clock.now += step * kSecond;
    builder.record.rows.clear();
    tm->GetStatusMessage();
    ASSERT_EQ(builder.record.rows.size(), 21u);
    seconds.push_back(builder.record.rows[0][6]);
  }
  EXPECT_EQ(seconds, (std::vector<std::string>{"0", "3", "63"}));
  std::vector<std::string> tasks;
  for (size_t i = 1; i < builder.record.rows.size(); ++i) tasks.push_back(builder.record.rows[i][2]);
  std::vector<std::string> expected;
  for (int i = 24; i >= 5; --i) expected.push_back("task " + std::to_string(i));
  EXPECT_EQ(tasks, expected);
}

TEST(ThreadManagerTable, SegmentsGoIntoTheGivenMessageAndMissingBuildersAreNamed) {
  UseFakeLog();
  Ref<TThreadmanager> tm(new TThreadmanager);
  TIdle t;
  tm->AddTask(&t, "Index");
  {
    TBuilderScope builder;
    tm->AddStatusToMessage(*reinterpret_cast<TdmTBR*>(&t));  // the fake ignores the message
    EXPECT_EQ(builder.record.columns, kColumnsExpected);
    ASSERT_EQ(builder.record.rows.size(), 1u);
    EXPECT_EQ(builder.record.rows[0][2], "Index");
    EXPECT_EQ(builder.record.texts, 0);
  }
  const struct {
    const char* name;
    std::function<void()> call;
    const char* message;
  } rows[] = {
      {"reply", [&] { tm->GetStatusMessage(); }, "Nothing to implement tabular responses with"},
      {"segments", [&] { tm->AddStatusToMessage(*reinterpret_cast<TdmTBR*>(&t)); },
       "Nothing to implement message segments with"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      row.call();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), row.message);
    }
  }
}

// A status listener that asks the table from another thread deadlocks if
// the count is shown under the table's lock.
class TAskingListener : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  TAskingListener(TThreadmanager& tm, TNotes& notes) : tm_(tm), notes_(notes) {}
  void StatusGlyph(const std::string& text, int32_t glyph, int32_t value) override {
    auto asked = std::async(std::launch::async, [&] { return tm_.GetTaskCount(); });
    if (asked.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      stuck = true;
      return;
    }
    notes_.Note(text + " " + std::to_string(glyph) + " " + std::to_string(value) + " (" +
                std::to_string(asked.get()) + ")");
  }
  void StatusText(const std::string&, int32_t) override {}
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  std::atomic<bool> stuck{false};

 private:
  TThreadmanager& tm_;
  TNotes& notes_;
};

TEST(ThreadManagerStatusLine, CountsGoToTheFrameworksStatusLineOutsideTheTableLock) {
  UseFakeLog();
  Ref<TThreadmanager> tm(new TThreadmanager);
  TNotes notes;
  Ref<TAskingListener> listener(new TAskingListener(*tm, notes));
  Ref<IStatusManager> status = GetFramework()->GetStatusManager();
  status->AddListener(Ref<IStatusListener>(listener.get()));
  TIdle a, b, c;
  tm->AddTask(&a, "a");
  tm->AddTask(&b, "b");
  tm->AddTask(&c, "c");
  tm->EndTask(&b, true, "");
  tm->EndTask(&b, true, "");  // no longer registered: only the status line
  tm->EndTask(&a, false, "");
  tm->EndTask(&c, true, "");
  status->RemoveListener(Ref<IStatusListener>(listener.get()));
  ASSERT_FALSE(listener->stuck);
  EXPECT_EQ(notes.Entries(),
            (std::vector<std::string>{"1 Task Active 2 1 (1)", "2 Tasks Active 2 2 (2)", "3 Tasks Active 2 3 (3)",
                                      "2 Tasks Active 2 2 (2)", "2 Tasks Active 2 2 (2)", "1 Task Active 2 1 (1)",
                                      "No Tasks Active 2 0 (0)"}));
}

namespace {

// A task on its own thread: registers, then ends when released, when asked
// to terminate (unless it ignores that), or never.
class TTask : public TThread {
 public:
  enum TKind { kEndsAfter100ms, kEndsOnTerminate, kStuck };
  TTask(IThreadManager& tm, TKind kind) : tm_(tm), kind_(kind) {}
  ~TTask() override {
    released_ = true;
    WaitFor();
  }
  std::atomic<bool> released_{false};

 protected:
  void Execute() override {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      if (released_) break;
      if (kind_ == kEndsOnTerminate && Terminated()) break;
      if (kind_ == kEndsAfter100ms && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    tm_.EndTask(this, true, "done");
  }

 private:
  IThreadManager& tm_;
  TKind kind_;
};

// Records the window's life.
class TRecordingWindow : public TCloseWindow {
 public:
  explicit TRecordingWindow(TNotes& j) : j_(j) { j_.Note("shown"); }
  ~TRecordingWindow() override { j_.Note("closed after " + std::string(events_ > 0 ? "events" : "no events")); }
  void ProcessEvents() override { ++events_; }

 private:
  TNotes& j_;
  int events_ = 0;
};

}  // namespace

TEST(ThreadManagerClose, ClosingWaitsThenTerminatesThenGivesUp) {
  UseFakeLog();
  const struct {
    const char* name;
    int tasks;
    TTask::TKind kind;
    bool result;
    std::vector<std::string> journal;
  } rows[] = {
      {"nothing running", 0, TTask::kStuck, true, {}},
      {"a task that ends by itself", 1, TTask::kEndsAfter100ms, true, {"shown", "closed after events"}},
      {"tasks that end when asked", 2, TTask::kEndsOnTerminate, true,
       {"shown", "connections closed after every task was asked to stop", "closed after events"}},
      {"a stuck task", 1, TTask::kStuck, false,
       {"shown", "connections closed after every task was asked to stop", "closed after events"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TNotes j;
    SetCloseThreadsWindowHook([&j] { return std::make_unique<TRecordingWindow>(j); });
    std::vector<std::unique_ptr<TTask>> tasks;
    SetCloseAllConnectionsHook([&j, &tasks] {
      bool asked = true;
      for (const auto& t : tasks) asked = asked && t->Terminated();
      j.Note(asked ? "connections closed after every task was asked to stop" : "connections closed first");
    });
    Ref<TThreadmanager> tm(new TThreadmanager(Now, {300, 20, 300}));
    for (int i = 0; i < row.tasks; ++i) {
      tasks.push_back(std::make_unique<TTask>(*tm, row.kind));
      tm->AddTask(tasks.back().get(), "task");
      tasks.back()->Start();
    }
    EXPECT_EQ(tm->CloseAll(), row.result);
    EXPECT_EQ(j.Entries(), row.journal);
    for (auto& t : tasks) EXPECT_EQ(t->Terminated(), row.kind != TTask::kEndsAfter100ms);
    tasks.clear();
    SetCloseThreadsWindowHook(nullptr);
    SetCloseAllConnectionsHook(nullptr);
  }
}

TEST(ThreadManagerClose, TasksAreRefusedFromCloseUntilReset) {
  UseFakeLog();
  TIdle t;
  const struct {
    const char* name;
    std::function<void(IThreadManager&)> close;
    bool refused;
  } rows[] = {
      {"CloseAll", [](IThreadManager& tm) { tm.CloseAll(); }, true},
      {"CloseAll, then ResetClosing",
       [](IThreadManager& tm) {
         tm.CloseAll();
         tm.ResetClosing();
       },
       false},
      {"CloseAllAndReset", [](IThreadManager& tm) { EXPECT_TRUE(tm.CloseAllAndReset()); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TThreadmanager> tm(new TThreadmanager);
    row.close(*tm);
    if (row.refused) {
      EXPECT_THROW(tm->AddTask(&t, "late"), EAbort);
      EXPECT_EQ(tm->GetTaskCount(), 0);
    } else {
      tm->AddTask(&t, "late");
      EXPECT_EQ(tm->GetTaskCount(), 1);
    }
  }
}
