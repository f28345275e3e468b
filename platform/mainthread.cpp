/*
 * Carries posted messages and blocking calls from other threads to the main thread through one
 * locked queue. Queuing appends an item, notifies the condition variable and then calls the wake
 * hook; the pump takes items from the front one by one and runs them with the lock released, so
 * the work may itself queue more. A call's record is shared by the queue and the waiting thread,
 * and its state tells the waiter whether it ran or was dropped. Pump and waiters sleep on the same
 * condition variable, so it is signalled with notify_all: a single wake-up could reach the wrong
 * sleeper.
 */
#include "platform/mainthread.h"

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/nodestructor.h"
#include "platform/process.h"

namespace {

struct TCall {
  enum TState { csWaiting, csRan, csDropped };
  std::function<void()> Call;
  TState State = csWaiting;
  std::exception_ptr Error;
};

struct TItem {
  TWindowHandle Handle = kNoWindow;
  TPostedMessage Message;
  std::shared_ptr<TCall> Call;  // set for a call, empty for a post
};

struct TQueue {
  std::mutex Lock;  // guards everything below
  std::condition_variable Changed;
  std::deque<TItem> Items;
  std::map<TWindowHandle, std::shared_ptr<TMessageReceiver>> Receivers;
  TWindowHandle Next = 1;
  bool Stopped = false;
  std::function<void()> Wake;
};

// Never destroyed: workers may still post while the process ends.
TQueue& Queue() {
  static TNoDestructor<TQueue> queue;
  return *queue;
}

// Copies the hook under the lock but calls it after release: the mutex is not recursive, so a hook
// that posts or replaces itself would otherwise lock up.
void Wake() {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> guard(Queue().Lock);
    wake = Queue().Wake;
  }
  if (wake) wake();
}

void LogUnrun() { DiagnosticLog("A call for the main thread was not run: the main thread has stopped pumping"); }

void Deliver(TItem& item) {
  // Holding a share of the receiver keeps it alive while it runs, even if it deallocates its own
  // handle.
  std::shared_ptr<TMessageReceiver> receiver;
  {
    std::lock_guard<std::mutex> guard(Queue().Lock);
    const auto found = Queue().Receivers.find(item.Handle);
    if (found != Queue().Receivers.end()) receiver = found->second;
  }
  // A receiver gone meanwhile: the post is dropped with its object.
  if (!receiver) return;
  // Nobody waits for a post, so its exception ends here and the pump goes on with the next item.
  try {
    (*receiver)(item.Message);
  } catch (const std::exception& e) {
    DiagnosticLog(std::string("A posted message's receiver failed: ") + e.what());
  } catch (...) {
    DiagnosticLog("A posted message's receiver failed");
  }
}

void Run(TCall& call) {
  try {
    call.Call();
  } catch (...) {
    call.Error = std::current_exception();
  }
  // Error is stored before the state changes under the lock, so a waiter that sees csRan finds the
  // exception in place and cannot miss the wake-up.
  std::lock_guard<std::mutex> guard(Queue().Lock);
  call.State = TCall::csRan;
  Queue().Changed.notify_all();
}

}  // namespace

TWindowHandle AllocateReceiver(TMessageReceiver receiver) {
  std::lock_guard<std::mutex> guard(Queue().Lock);
  const TWindowHandle handle = Queue().Next++;
  Queue().Receivers[handle] = std::make_shared<TMessageReceiver>(std::move(receiver));
  return handle;
}

void DeallocateReceiver(TWindowHandle handle) {
  std::vector<TItem> dropped;  // released outside the lock: an object may post again as it goes
  std::shared_ptr<TMessageReceiver> receiver;
  {
    std::lock_guard<std::mutex> guard(Queue().Lock);
    const auto found = Queue().Receivers.find(handle);
    if (found == Queue().Receivers.end()) return;
    receiver = std::move(found->second);
    Queue().Receivers.erase(found);
    // Rebuilds the queue in its old order. Calls belong to no receiver and stay, whatever the
    // handle.
    std::deque<TItem> kept;
    for (TItem& item : Queue().Items) {
      if (!item.Call && item.Handle == handle)
        dropped.push_back(std::move(item));
      else
        kept.push_back(std::move(item));
    }
    Queue().Items.swap(kept);
  }
}

bool PostMessage(TWindowHandle handle, uint32_t msg, Ref<IInterface> object, int32_t param) {
  {
    std::lock_guard<std::mutex> guard(Queue().Lock);
    if (Queue().Stopped || Queue().Receivers.count(handle) == 0) return false;
    TItem item;
    item.Handle = handle;
    item.Message.Msg = msg;
    item.Message.Object = std::move(object);
    item.Message.Param = param;
    Queue().Items.push_back(std::move(item));
    Queue().Changed.notify_all();
  }
  Wake();
  return true;
}

bool IsMainThread() { return GetCurrentThreadId() == MainThreadId(); }

bool RunOnMainThread(const std::function<void()>& call) {
  // Queuing here would block for ever: the main thread would wait for a pump that it alone can
  // run.
  if (IsMainThread()) {
    call();
    return true;
  }
  auto waiting = std::make_shared<TCall>();
  waiting->Call = call;
  {
    std::lock_guard<std::mutex> guard(Queue().Lock);
    if (Queue().Stopped) {
      LogUnrun();
      return false;
    }
    TItem item;
    item.Call = waiting;
    Queue().Items.push_back(std::move(item));
    Queue().Changed.notify_all();
  }
  Wake();
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(Queue().Lock);
    // The predicate matters because every change to the queue wakes this thread, not just the end
    // of its own call.
    Queue().Changed.wait(lock, [&] { return waiting->State != TCall::csWaiting; });
    if (waiting->State == TCall::csDropped) {
      lock.unlock();
      LogUnrun();
      return false;
    }
    // Taken out under the lock: the pump may free the call record on its
    // thread, and the exception then belongs to this thread alone.
    error = std::move(waiting->Error);
    waiting->Error = nullptr;
  }
  if (error) std::rethrow_exception(error);
  return true;
}

size_t ProcessMainThreadQueue(uint32_t waitMs) {
  assert(IsMainThread() && "the main thread pumps its queue");
  size_t todo = 0;
  {
    std::unique_lock<std::mutex> lock(Queue().Lock);
    if (Queue().Items.empty() && waitMs > 0)
      Queue().Changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                               [] { return !Queue().Items.empty() || Queue().Stopped; });
    todo = Queue().Items.size();
  }
  size_t done = 0;
  for (; done < todo; ++done) {
    TItem item;
    {
      std::lock_guard<std::mutex> guard(Queue().Lock);
      if (Queue().Items.empty()) break;  // stopped or dropped meanwhile
      item = std::move(Queue().Items.front());
      Queue().Items.pop_front();
    }
    if (item.Call)
      Run(*item.Call);
    else
      Deliver(item);
  }
  return done;
}

void StopMainThreadQueue() {
  // Declared outside the locked block, so the dropped objects are released after the mutex and may
  // post again as they go.
  std::deque<TItem> dropped;
  {
    std::lock_guard<std::mutex> guard(Queue().Lock);
    Queue().Stopped = true;
    // A call the pump has already taken out is no longer in Items, so it still finishes as csRan.
    for (TItem& item : Queue().Items)
      if (item.Call) item.Call->State = TCall::csDropped;
    dropped.swap(Queue().Items);
    Queue().Changed.notify_all();
  }
}

// Receivers and the wake hook outlast a stop, so handles given out earlier work again.
void RestartMainThreadQueue() {
  std::lock_guard<std::mutex> guard(Queue().Lock);
  Queue().Stopped = false;
}

void SetMainThreadWakeHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(Queue().Lock);
  Queue().Wake = std::move(hook);
}
