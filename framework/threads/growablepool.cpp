#include "framework/threads/growablepool.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>
#include <thread>

#include "framework/threads/logcaught.h"
#include "framework/threads/statusline.h"

namespace {

// One unit per queued job, whatever their number.
constexpr int32_t kJobCountMaximum = std::numeric_limits<int32_t>::max();
constexpr uint32_t kShutdownPollMs = 50;
constexpr int kSpins = 16;


bool SameThread(void*, TMclData value, TMclData item) { return value == item; }

// Answers the job's reference (if any) and the thread's place in the list
// on every way out of the worker loop.
class TWorkerExit {
 public:
  TWorkerExit(TMclThreadList& threads, TThread& thread) : threads_(threads), thread_(thread) {}
  ~TWorkerExit() {
    if (Ref<IebLog> log = BackgroundLog()) {
      try {
        log->LogInteger(3, "ThreadID: " + std::to_string(thread_.ThreadID()) + " finished - Jobs Handled",
                        static_cast<int32_t>(jobsHandled));
      } catch (...) {
        // The thread ends either way.
      }
    }
    threads_.Remove(&thread_);
  }
  size_t jobsHandled = 0;

 private:
  TMclThreadList& threads_;
  TThread& thread_;
};

}  // namespace

// ---- TMclSuperDispatchQueue --------------------------------------------

TMclSuperDispatchQueue::~TMclSuperDispatchQueue() {
  Ref<IMclThreadHandler> job;
  while (Pop(job, 0)) job.reset();
}

bool TMclSuperDispatchQueue::Push(const Ref<IMclThreadHandler>& job) {
  IMclThreadHandler* raw = job.get();
  if (raw) raw->_AddRef();
  if (queue_.Push(reinterpret_cast<TMclData>(raw))) return true;
  if (raw) raw->_Release();
  return false;
}

bool TMclSuperDispatchQueue::Pop(Ref<IMclThreadHandler>& job, uint32_t milliseconds, const TMclWaitableObject* stop) {
  TMclData data = 0;
  if (!queue_.Pop(data, milliseconds, stop)) return false;
  job = Ref<IMclThreadHandler>::adopt(reinterpret_cast<IMclThreadHandler*>(data));
  return true;
}

// ---- TMclThreadList ----------------------------------------------------

void TMclThreadList::Add(TThread* thread) { list_.PutOnTailOfList(reinterpret_cast<TMclData>(thread)); }

void TMclThreadList::Remove(TThread* thread) {
  TMclData removed = 0;
  list_.RemoveMatching(reinterpret_cast<TMclData>(thread), removed, SameThread, nullptr);
}

// ---- TMclWorkingThreadPool ---------------------------------------------

TMclWorkingThreadPool::TMclWorkingThreadPool(int32_t minimum, int32_t maximum, uint32_t idleTimeout,
                                             TMclThreadFactory factory, uint32_t shutdownPolls)
    : shutdownEvent_(true, false, ""),
      idleTimeout_(idleTimeout),
      jobCount_(0, kJobCountMaximum, ""),
      minimum_(std::clamp(minimum, 0, std::max(maximum, 1))),
      maximum_(std::max(maximum, 1)),
      threadFactory_(std::move(factory)),
      shutdownPolls_(shutdownPolls) {
  int32_t made = 0;
  {
    std::lock_guard<TCriticalSection> guard(lock_.Section());
    while (threadCount_ < minimum_) {
      AddThread();
      ++made;
    }
  }
  idleTokens_ += made;
}

TMclWorkingThreadPool::~TMclWorkingThreadPool() {
  // The last worker has gone: what is still queued was accepted and will
  // never run, because shutdown wins over queued jobs.
  const size_t notRun = jobs_.Count();
  if (notRun == 0) return;
  if (Ref<IebLog> log = BackgroundLog()) {
    try {
      log->LogInteger(2, "Accepted jobs not run", static_cast<int32_t>(std::min<size_t>(notRun, INT32_MAX)));
    } catch (...) {
      // The jobs are released either way.
    }
  }
}

void TMclWorkingThreadPool::AddThread() {
  TMclThread* thread = threadFactory_ ? threadFactory_() : new TMclThread(nullptr, true);
  thread->SetHandler(Ref<IMclThreadHandler>(this));
  thread->SetFreeOnTerminate(true);
  threads_.Add(thread);
  ++threadCount_;
  try {
    thread->Start();
  } catch (...) {
    --threadCount_;
    threads_.Remove(thread);
    delete thread;
    throw;
  }
}

bool TMclWorkingThreadPool::TryTakeToken() {
  int32_t tokens = idleTokens_.load();
  while (tokens > 0) {
    if (idleTokens_.compare_exchange_weak(tokens, tokens - 1)) return true;
  }
  return false;
}

int32_t TMclWorkingThreadPool::ThreadCount() {
  std::lock_guard<TCriticalSection> guard(lock_.Section());
  return threadCount_;
}

bool TMclWorkingThreadPool::Dispatch(const Ref<IMclThreadHandler>& job) {
  if (shuttingDown_) return false;
  // A token claims one waiting worker; without one a new thread is made
  // already claimed, so the tokens keep matching the waiting workers.
  if (!TryTakeToken()) {
    std::lock_guard<TCriticalSection> guard(lock_.Section());
    if (shuttingDown_ || threadCount_ >= maximum_) return false;
    AddThread();
  }
  if (!jobs_.Push(job)) {
    ++idleTokens_;  // the claimed worker waits again
    return false;
  }
  jobCount_.Release(1);
  return true;
}

void TMclWorkingThreadPool::Restart(int32_t, int32_t, uint32_t) {
  throw EMclPoolError("Should only be called on container");
}

bool TMclWorkingThreadPool::IsActive() { throw EMclPoolError("Active Designed to run on the container"); }

void TMclWorkingThreadPool::Execute(TThread& thread) {
  TWorkerExit exit(threads_, thread);
  const THandle handles[] = {shutdownEvent_.GetHandle(), jobCount_.GetHandle()};
  for (;;) {
    // A job usually follows soon after the last: look a few times before
    // sleeping in the kernel, which costs a wake-up per job.
    int32_t result = WAIT_TIMEOUT;
    for (int spin = 0; spin < kSpins && result == WAIT_TIMEOUT; ++spin) {
      result = WaitForMultipleObjects(2, handles, false, 0);
      if (result == WAIT_TIMEOUT) std::this_thread::yield();
    }
    if (result == WAIT_TIMEOUT) result = WaitForMultipleObjects(2, handles, false, idleTimeout_);
    if (result == WAIT_TIMEOUT) {
      std::lock_guard<TCriticalSection> guard(lock_.Section());
      // A surplus worker leaves only with its own token: when a dispatcher
      // has just taken it, that dispatcher's job is on its way here.
      if (threadCount_ > minimum_ && TryTakeToken()) {
        --threadCount_;
        return;
      }
      continue;
    }
    if (result == WAIT_OBJECT_0 + 1) {
      Ref<IMclThreadHandler> job;
      jobs_.Pop(job, INFINITE);
      try {
        if (job) job->Execute(thread);
      } catch (const std::exception& e) {
        LogCaughtException(e, "_TMclGrowableThreadPool.ExecuteInThread");
        std::lock_guard<TCriticalSection> guard(lock_.Section());
        --threadCount_;
        return;
      }
      job.reset();
      ++exit.jobsHandled;
      ++idleTokens_;
      continue;
    }
    std::lock_guard<TCriticalSection> guard(lock_.Section());
    --threadCount_;
    if (result == WAIT_OBJECT_0) thread.Terminate();
    return;
  }
}

void TMclWorkingThreadPool::Shutdown() {
  {
    std::lock_guard<TCriticalSection> guard(lock_.Section());
    shuttingDown_ = true;
    threadFactory_ = nullptr;  // the container may go
  }
  shutdownEvent_.SetEvent();
  for (uint32_t i = 0; i < shutdownPolls_ && threads_.Count() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kShutdownPollMs));
  }
  const size_t alive = threads_.Count();
  if (alive == 0) return;
  if (Ref<IebLog> log = BackgroundLog()) log->LogInteger(2, "Threads still alive", static_cast<int32_t>(alive));
  ShowStatusText("Threads still alive! " + std::to_string(alive), 0);
}

// ---- TMclGrowableThreadPool --------------------------------------------

TMclGrowableThreadPool::TMclGrowableThreadPool(int32_t minimum, int32_t maximum, uint32_t idleTimeout,
                                               bool createNow, uint32_t shutdownPolls)
    : minimum_(minimum),
      maximum_(maximum),
      idleTimeout_(std::max(idleTimeout, kMinimumPoolIdleTimeout)),
      createNow_(createNow),
      shutdownPolls_(shutdownPolls) {
  if (createNow_) CreatePool();
}

TMclGrowableThreadPool::~TMclGrowableThreadPool() { Shutdown(); }

TMclThread* TMclGrowableThreadPool::CreateThread() { return new TMclThread(nullptr, true); }

void TMclGrowableThreadPool::CreatePool() {
  std::lock_guard<std::mutex> g(lock_);
  pool_ = Ref<IPoolController>(new TMclWorkingThreadPool(
      minimum_, maximum_, idleTimeout_, [this] { return CreateThread(); }, shutdownPolls_));
}

Ref<IPoolController> TMclGrowableThreadPool::WorkingPool() {
  std::lock_guard<std::mutex> g(lock_);
  return pool_;
}

void TMclGrowableThreadPool::Shutdown() {
  Ref<IPoolController> pool;
  {
    std::lock_guard<std::mutex> g(lock_);
    pool.swap(pool_);
  }
  if (pool) pool->Shutdown();
}

bool TMclGrowableThreadPool::Dispatch(const Ref<IMclThreadHandler>& job) {
  Ref<IPoolController> pool = WorkingPool();
  return pool && pool->Dispatch(job);
}

void TMclGrowableThreadPool::Restart(int32_t minimum, int32_t maximum, uint32_t idleTimeout) {
  Shutdown();
  {
    std::lock_guard<std::mutex> g(lock_);
    minimum_ = minimum;
    maximum_ = maximum;
    idleTimeout_ = std::max(idleTimeout, kMinimumPoolIdleTimeout);
  }
  CreatePool();
}

bool TMclGrowableThreadPool::IsActive() { return WorkingPool() != nullptr; }
