#pragma once
// The thread manager (TThreadmanager, registered as "TThreadManager" for
// IThreadManager in mode "ANY"): the table of running and recently finished
// background tasks, the status-line count of running tasks, the "Thread
// Status" tabular reply and the orderly stop of all background work at
// shutdown, with the "Closing Background Processes" window
// (platform/closewindow.h) shown on the main thread while it waits.
//
//   Ref<IThreadManager> tm = GetFramework()->GetThreadManager();
//   tm->AddTask(this, "Refresh certificates");     // status line "1 Task Active"
//   tm->EndTask(this, true, "3 refreshed");
//   if (!tm->CloseAll()) ...                        // tasks still ran ~20 s later
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "framework/app/threadmanagerintf.h"
#include "platform/closewindow.h"
#include "platform/datetime.h"
#include "platform/interface.h"
#include "platform/syncobjs.h"

// Task states.
enum : uint8_t { kTaskRunning = 0, kTaskSucceeded = 2, kTaskFailed = 3 };

// The clock the table stamps times with (Now by default).
using TTaskClock = std::function<TDateTime()>;

struct IThreadInfo : IInterface {
  static constexpr TGUID IID = MakeGUID("{FC9859D3-3016-4D32-9572-CAE7407E2AC0}");
  using Parent = IInterface;
  virtual TThread* GetThread() = 0;
  // Also takes the thread's id as decimal text.
  virtual void SetThread(TThread* thread) = 0;
  virtual std::string GetTask() = 0;
  virtual void SetTask(const std::string& text) = 0;
  virtual std::string GetInfo() = 0;
  virtual void SetInfo(const std::string& text) = 0;
  virtual uint8_t GetStatus() = 0;
  virtual void SetStatus(uint8_t status) = 0;
  virtual std::string GetThreadID() = 0;
  virtual TDateTime GetEndTime() = 0;
  virtual TDateTime GetStartTime() = 0;
  virtual void SetEndTime(TDateTime time) = 0;
  virtual void SetStartTime(TDateTime time) = 0;
  // Whole seconds from the start to the end, or to now while running.
  virtual int32_t GetExecutionSeconds() = 0;
};

// One task. The thread is not counted; it is compared by identity.
class TThreadInfo : public Implements<TebInterfacedObject, IThreadInfo> {
 public:
  explicit TThreadInfo(TTaskClock clock);
  TThread* GetThread() override { return thread_; }
  void SetThread(TThread* thread) override;
  std::string GetTask() override { return task_; }
  void SetTask(const std::string& text) override { task_ = text; }
  std::string GetInfo() override { return info_; }
  void SetInfo(const std::string& text) override { info_ = text; }
  uint8_t GetStatus() override { return status_; }
  void SetStatus(uint8_t status) override { status_ = status; }
  std::string GetThreadID() override { return threadId_; }
  TDateTime GetEndTime() override { return endTime_; }
  TDateTime GetStartTime() override { return startTime_; }
  void SetEndTime(TDateTime time) override { endTime_ = time; }
  void SetStartTime(TDateTime time) override { startTime_ = time; }
  int32_t GetExecutionSeconds() override;

 private:
  TTaskClock clock_;
  TThread* thread_ = nullptr;
  std::string threadId_;
  std::string task_;
  std::string info_;
  uint8_t status_ = kTaskRunning;
  TDateTime startTime_ = 0;
  TDateTime endTime_ = 0;
};

// A list of interface references behind its own critical section.
class TThreadIntf : public TObject {
 public:
  ~TThreadIntf() override;
  // Enters the section and answers the list; Unlock leaves it.
  std::vector<Ref<IThreadInfo>>& Lock();
  void Unlock();

 private:
  TCriticalSection section_;
  std::vector<Ref<IThreadInfo>> list_;
};

// The waits of CloseAll, in milliseconds.
struct TCloseTimings {
  uint32_t ShutdownWait = 10000;   // for the tasks to end by themselves
  uint32_t TerminatePause = 200;   // after asking them to stop
  uint32_t TerminateWait = 10000;  // for the rest after that
};

class TThreadmanager : public Implements<TebInterfacedObject, IThreadManager> {
 public:
  TThreadmanager();
  TThreadmanager(TTaskClock clock, TCloseTimings timings);
  ~TThreadmanager() override;

  int32_t GetTaskCount() override;
  void TerminateAll() override;
  bool CloseAll() override;
  void AddTask(TThread* thread, const std::string& description) override;
  void EndTask(TThread* thread, bool success, const std::string& message) override;
  void UpdateTask(TThread* thread, const std::string& info, uint8_t status) override;
  std::string GetStatusMessage() override;
  void AddStatusToMessage(TdmTBR& message) override;
  bool CloseAllAndReset() override;
  void ResetClosing() override;

  // The finished tasks kept, at most.
  static constexpr size_t kFinishedKept = 20;

 private:
  // Each row's seven fields: running tasks newest first, then finished ones newest first.
  std::vector<std::vector<std::string>> Rows();
  // Waits up to milliseconds for ShutdownEvent, letting the window paint between slices.
  bool WaitForShutdown(uint32_t milliseconds, TCloseWindow* window);

  TTaskClock clock_;
  TCloseTimings timings_;
  TThreadIntf active_;
  std::vector<Ref<IThreadInfo>> finished_;  // oldest first; under active_'s lock
  TMclEvent shutdownEvent_;
  bool closing_ = false;  // under active_'s lock
};

// "No Tasks Active", "1 Task Active", "<n> Tasks Active".
std::string TaskCountText(int32_t count);

// The transport's drop of every client connection, called while background
// work is stopped; nothing without one. An empty hook removes it.
void SetCloseAllConnectionsHook(std::function<void()> hook);
void CloseAllConnections();

// Registers TThreadmanager as "TThreadManager", the service for
// IThreadManager in mode "ANY"; called by the framework's registration.
void RegisterThreadManager();
