#include "framework/app/threadmanager.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>

#include "framework/app/services.h"
#include "framework/app/tabularresponse.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "platform/classes.h"
#include "platform/nodestructor.h"
#include "platform/process.h"

namespace {

std::mutex& HookLock() {
  static TNoDestructor<std::mutex> lock;
  return *lock;
}
std::function<void()>& ConnectionsHook() {
  static TNoDestructor<std::function<void()>> hook;
  return *hook;
}

constexpr double kMillisecondsPerDay = 86400000.0;

// The running-task count on the framework's status line; nothing while
// there is no framework. What the status manager raises reaches the caller.
void ShowTaskCount(int32_t count) {
  Ref<IStatusManager> status;
  try {
    status = GetFramework()->GetStatusManager();
  } catch (const Exception&) {
    return;
  }
  if (status) status->SetGlyph(TaskCountText(count), 2, count);
}

// HL7 date-time to the second without a zone; the null date-time gives "".
std::string HL7Time(TDateTime time) { return time == 0 ? "" : FormatDateTime("yyyymmddhhnnss", time); }

struct TColumn {
  const char* name;
  const char* type;
  const char* width;
};
constexpr TColumn kColumns[] = {
    {"ThreadID", "ST", "10"},         {"Status", "NM", "12"},          {"Task", "ST", "40"},
    {"Info", "", "40"},               {"Start Execution", "TS", "20"}, {"End Execution", "TS", "20"},
    {"Execution Time", "NM", "6"},
};

void DescribeColumns(ITabularColumns& rdf) {
  rdf.SetColumnCount(std::to_string(std::size(kColumns)));
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    rdf.SetColumn(i, kColumns[i].name, kColumns[i].type, kColumns[i].width);
  }
}

void FillRow(ITabularRow& rdt, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) rdt.SetField(i, fields[i]);
}

// Released on every path out of a lock of the table.
class TTableLock {
 public:
  explicit TTableLock(TThreadIntf& table) : table_(table), list_(table.Lock()) {}
  ~TTableLock() { table_.Unlock(); }
  std::vector<Ref<IThreadInfo>>& List() { return list_; }

 private:
  TThreadIntf& table_;
  std::vector<Ref<IThreadInfo>>& list_;
};

}  // namespace

std::string TaskCountText(int32_t count) {
  if (count == 0) return "No Tasks Active";
  if (count == 1) return "1 Task Active";
  return std::to_string(count) + " Tasks Active";
}

void SetCloseAllConnectionsHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(HookLock());
  ConnectionsHook() = std::move(hook);
}

void CloseAllConnections() {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> g(HookLock());
    hook = ConnectionsHook();
  }
  if (hook) hook();
}

// ---- TThreadInfo -------------------------------------------------------

TThreadInfo::TThreadInfo(TTaskClock clock) : clock_(std::move(clock)) {}

void TThreadInfo::SetThread(TThread* thread) {
  thread_ = thread;
  threadId_ = thread ? std::to_string(thread->ThreadID()) : "0";
}

int32_t TThreadInfo::GetExecutionSeconds() {
  // A task without an end (UpdateTask may give it any status) runs on:
  // measured to now, not to the null date-time of 1899.
  const TDateTime end = status_ == kTaskRunning || endTime_ == 0 ? clock_() : endTime_;
  // Through whole milliseconds first: 5 s as a day fraction may read 4.999... s.
  const double seconds = std::trunc(std::round((end - startTime_) * kMillisecondsPerDay) / 1000);
  return static_cast<int32_t>(std::clamp<double>(seconds, INT32_MIN, INT32_MAX));
}

// ---- TThreadIntf -------------------------------------------------------

TThreadIntf::~TThreadIntf() {
  std::lock_guard<TCriticalSection> g(section_);
  list_.clear();
}

std::vector<Ref<IThreadInfo>>& TThreadIntf::Lock() {
  section_.Enter();
  return list_;
}

void TThreadIntf::Unlock() { section_.Leave(); }

// ---- TThreadmanager ----------------------------------------------------

TThreadmanager::TThreadmanager() : TThreadmanager(Now, TCloseTimings{}) {}

// The event is named as the system names it; the kernel layer keeps names
// inside the process, so nothing outside can signal or reset it.
TThreadmanager::TThreadmanager(TTaskClock clock, TCloseTimings timings)
    : clock_(clock ? std::move(clock) : TTaskClock(Now)),
      timings_(timings),
      shutdownEvent_(false, true, "APPLICATION_SHUTDOWN") {}

TThreadmanager::~TThreadmanager() {
  TTableLock lock(active_);
  finished_.clear();
}

int32_t TThreadmanager::GetTaskCount() {
  TTableLock lock(active_);
  return static_cast<int32_t>(lock.List().size());
}

void TThreadmanager::TerminateAll() {
  TTableLock lock(active_);
  for (const Ref<IThreadInfo>& info : lock.List()) {
    if (TThread* thread = info->GetThread()) thread->Terminate();
  }
}

void TThreadmanager::AddTask(TThread* thread, const std::string& description) {
  int32_t count;
  {
    TTableLock lock(active_);
    if (closing_) throw EAbort();
    Ref<IThreadInfo> info(new TThreadInfo(clock_));
    info->SetThread(thread);
    info->SetTask(description);
    info->SetStatus(kTaskRunning);
    info->SetStartTime(clock_());
    lock.List().push_back(info);
    count = static_cast<int32_t>(lock.List().size());
  }
  ShowTaskCount(count);
}

void TThreadmanager::EndTask(TThread* thread, bool success, const std::string& message) {
  int32_t count;
  {
    TTableLock lock(active_);
    std::vector<Ref<IThreadInfo>>& active = lock.List();
    auto it = std::find_if(active.begin(), active.end(),
                           [thread](const Ref<IThreadInfo>& info) { return info->GetThread() == thread; });
    if (it != active.end()) {
      Ref<IThreadInfo> info = *it;
      info->SetStatus(success ? kTaskSucceeded : kTaskFailed);
      info->SetInfo(message);
      info->SetEndTime(clock_());
      active.erase(it);
      finished_.push_back(info);
      if (finished_.size() > kFinishedKept) finished_.erase(finished_.begin());
      if (active.empty() && closing_) shutdownEvent_.SetEvent();
    }
    count = static_cast<int32_t>(active.size());
  }
  ShowTaskCount(count);
}

void TThreadmanager::UpdateTask(TThread* thread, const std::string& info, uint8_t status) {
  TTableLock lock(active_);
  for (const Ref<IThreadInfo>& entry : lock.List()) {
    if (entry->GetThread() == thread) {
      entry->SetInfo(info);
      entry->SetStatus(status);
      return;
    }
  }
}

bool TThreadmanager::WaitForShutdown(uint32_t milliseconds, TCloseWindow* window) {
  if (!window) return shutdownEvent_.WaitFor(milliseconds) == WAIT_OBJECT_0;
  // Short slices, so that the window's timer paints while the main thread waits.
  constexpr uint32_t kSlice = 25;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const uint32_t slice = static_cast<uint32_t>(std::clamp<int64_t>(left.count(), 0, kSlice));
    if (shutdownEvent_.WaitFor(slice) == WAIT_OBJECT_0) return true;
    window->ProcessEvents();
    if (slice == 0 || std::chrono::steady_clock::now() >= deadline) return false;
  }
}

bool TThreadmanager::CloseAll() {
  {
    TTableLock lock(active_);
    closing_ = true;
    if (lock.List().empty()) return true;
    shutdownEvent_.ResetEvent();
  }
  // The window belongs to the main thread's user interface.
  std::unique_ptr<TCloseWindow> window;
  if (GetCurrentThreadId() == MainThreadId()) window = ShowCloseThreadsWindow();
  bool result = true;
  if (GetTaskCount() > 0 && !WaitForShutdown(timings_.ShutdownWait, window.get())) {
    shutdownEvent_.ResetEvent();
    // Ask first, then cut: a task woken by its closed connection finds itself
    // asked to stop, instead of starting another send on a new connection
    // that nothing would close.
    TerminateAll();
    CloseAllConnections();
    std::this_thread::sleep_for(std::chrono::milliseconds(timings_.TerminatePause));
    if (GetTaskCount() > 0 && !WaitForShutdown(timings_.TerminateWait, window.get())) result = false;
  }
  return result;
}

bool TThreadmanager::CloseAllAndReset() {
  const bool result = CloseAll();
  ResetClosing();
  return result;
}

void TThreadmanager::ResetClosing() {
  TTableLock lock(active_);
  closing_ = false;
}

std::vector<std::vector<std::string>> TThreadmanager::Rows() {
  std::vector<std::vector<std::string>> rows;
  auto add = [&rows](IThreadInfo& info) {
    rows.push_back({info.GetThreadID(), std::to_string(info.GetStatus()), info.GetTask(), info.GetInfo(),
                    HL7Time(info.GetStartTime()), HL7Time(info.GetEndTime()),
                    std::to_string(info.GetExecutionSeconds())});
  };
  TTableLock lock(active_);
  for (auto it = lock.List().rbegin(); it != lock.List().rend(); ++it) add(**it);
  for (auto it = finished_.rbegin(); it != finished_.rend(); ++it) add(**it);
  return rows;
}

std::string TThreadmanager::GetStatusMessage() {
  Ref<ITabularResponse> reply = NewTabularResponse();
  Ref<ITabularColumns> rdf = reply->BeginResponse("AA");
  reply->SetQueryAcknowledgement("Thread Status", "OK");
  DescribeColumns(*rdf);
  // The table is read under its lock; the builder is written outside it.
  for (const std::vector<std::string>& row : Rows()) FillRow(*reply->AddRDT(), row);
  return reply->GetHL7MessageText();
}

void TThreadmanager::AddStatusToMessage(TdmTBR& message) {
  Ref<ITabularSegments> segments = TabularSegmentsOf(message);
  DescribeColumns(*segments->AddRDF());
  for (const std::vector<std::string>& row : Rows()) FillRow(*segments->AddRDT(), row);
}

void RegisterThreadManager() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TThreadmanager>("TThreadManager");
    Registrar()->RegisterService("IThreadManager", "TThreadManager", "ANY", kindInterfacedObject);
  });
}
