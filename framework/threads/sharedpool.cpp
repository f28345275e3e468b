/*
 * Makes one process-wide thread pool on demand and stops it for good at shutdown. GetThreadPool
 * looks for a pool, then takes the creation lock, looks again, and builds one from the settings.
 * The state lock is held just to read or change the pool and its flag, so a shutdown need not wait
 * for a pool being built.
 */
#include "framework/threads/sharedpool.h"

#include <mutex>

#include "framework/core/creationlock.h"
#include "framework/core/framework.h"
#include "platform/nodestructor.h"

namespace {

std::mutex& ReaderLock() {
  static TNoDestructor<std::mutex> lock;
  return *lock;
}
std::function<TThreadPoolSettings()>& Reader() {
  static TNoDestructor<std::function<TThreadPoolSettings()>> reader;
  return *reader;
}

// Never destroyed: pool threads may still ask while the process ends.
struct TSharedPool {
  TebCreationLock creationLock;
  std::mutex lock;  // guards pool and shutDown
  Ref<IPoolController> pool;
  bool shutDown = false;
};
TSharedPool& Shared() {
  static TNoDestructor<TSharedPool> shared;
  return *shared;
}

// Pool and flag are read under one lock, so an empty pool can be told apart as not yet made or
// shut down.
Ref<IPoolController> Current(bool& shutDown) {
  TSharedPool& s = Shared();
  std::lock_guard<std::mutex> g(s.lock);
  shutDown = s.shutDown;
  return s.pool;
}

}  // namespace

void SetThreadPoolSettingsReader(std::function<TThreadPoolSettings()> reader) {
  std::lock_guard<std::mutex> g(ReaderLock());
  Reader() = std::move(reader);
}

TThreadPoolSettings SharedPoolSettings() {
  std::function<TThreadPoolSettings()> reader;
  {
    std::lock_guard<std::mutex> g(ReaderLock());
    // Copied so that the reader runs without the lock and may take its time or install another
    // reader.
    reader = Reader();
  }
  TThreadPoolSettings settings = reader ? reader() : TThreadPoolSettings{};
  if (settings.MaximumThreads == 15) settings.MaximumThreads = 30;
  return settings;
}

Ref<IPoolController> GetThreadPool() {
  bool shutDown = false;
  Ref<IPoolController> pool = Current(shutDown);
  if (pool || shutDown) return pool;
  TSharedPool& s = Shared();
  std::lock_guard<TebCreationLock> creation(s.creationLock);
  // Another thread may have made the pool while this one waited for the creation lock.
  pool = Current(shutDown);
  if (pool || shutDown) return pool;
  const TThreadPoolSettings settings = SharedPoolSettings();
  pool = Ref<IPoolController>(new TMclGrowableThreadPool(settings.MinimumThreads, settings.MaximumThreads,
                                                         settings.ThreadTimeout, true));
  std::lock_guard<std::mutex> g(s.lock);
  if (s.shutDown) {
    pool->Shutdown();  // shut down while it was made
    return {};
  }
  s.pool = pool;
  return pool;
}

bool ThreadPoolAddJob(const Ref<IMclThreadHandler>& job) {
  Ref<IPoolController> pool = GetThreadPool();
  return pool && pool->Dispatch(job);
}

void ShutdownSharedThreadPool() {
  Ref<IPoolController> pool;
  {
    TSharedPool& s = Shared();
    std::lock_guard<std::mutex> g(s.lock);
    s.shutDown = true;
    // Taken out under the lock but stopped after it, so callers asking meanwhile get an empty
    // answer without waiting.
    pool.swap(s.pool);
  }
  if (pool) pool->Shutdown();
}

void RegisterSharedThreadPool() {
  static std::once_flag once;
  std::call_once(once, [] { GetFrameworkReg().Register(2, "ebMclPool", nullptr, ShutdownSharedThreadPool); });
}
