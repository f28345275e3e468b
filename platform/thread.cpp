#include "platform/thread.h"

#include <cassert>
#include <future>

#include "platform/crashreport.h"
#include "platform/process.h"

namespace {
THandle NewThreadObject() {
  const THandle h = CreateThreadObject();
  if (!h) RaiseLastOSError();
  return h;
}
}  // namespace

TThread::TThread() : handle_(NewThreadObject()) {}

TThread::~TThread() {
  if (!started_) {
    SignalThreadEnd(handle_);  // nobody waits in vain on an object that never ran
  } else if (threadId_ == GetCurrentThreadId()) {
    thread_.detach();  // freeing itself at its end
  } else {
    Terminate();
    std::lock_guard<std::mutex> g(joinLock_);
    if (thread_.joinable()) thread_.join();
  }
  CloseHandle(handle_);
}

void TThread::Start() {
  if (started_.exchange(true)) throw EThread("Cannot call Start on a running or finished thread");
  // The new thread holds at the gate until thread_ is set, so that an object
  // that frees itself cannot go while Start still uses it.
  std::promise<uint32_t> id;
  std::future<uint32_t> idKnown = id.get_future();
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  thread_ = std::thread([this, id = std::move(id), open]() mutable {
    id.set_value(GetCurrentThreadId());
    open.wait();
    const TThreadCrashStack crashStack;  // outlives Run, which may free this object
    Run();
  });
  threadId_ = idKnown.get();
  gate.set_value();
}

int32_t TThread::WaitFor() {
  assert(!freeOnTerminate_);
  if (!started_) throw EThread("Cannot call WaitFor on a thread that was not started");
  if (threadId_ == GetCurrentThreadId()) throw EThread("Cannot call WaitFor on the thread itself");
  WaitForSingleObject(handle_, INFINITE);
  std::lock_guard<std::mutex> g(joinLock_);
  if (thread_.joinable()) thread_.join();
  return returnValue_;
}

void TThread::DoTerminate() {
  if (OnTerminate) OnTerminate(*this);
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    fatalException_ = std::current_exception();
  }
  try {
    DoTerminate();
  } catch (...) {
    if (!fatalException_) fatalException_ = std::current_exception();
  }
  const bool freeSelf = freeOnTerminate_;
  finished_ = true;
  AbandonOwnedMutexes();
  SignalThreadEnd(handle_);  // from here on an awaiting owner may delete the object
  if (freeSelf) delete this;
}
