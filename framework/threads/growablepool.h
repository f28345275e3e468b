#pragma once
// A growable pool of worker threads running IMclThreadHandler jobs handed to
// it from any thread: at least Minimum threads, more on demand up to
// Maximum, surplus threads ending after an idle time-out. Callers hold the
// container (TMclGrowableThreadPool); the threads run in its working pool.
//
//   Ref<IPoolController> pool(new TMclGrowableThreadPool(2, 30, 100000, true));
//   if (!pool->Dispatch(job)) ...   // shut down, or all 30 threads busy
//   pool->Shutdown();
//
// Counts are exact: one idle token per worker that waits for a job and one
// JobCount unit per queued job, so an accepted job runs at most once and
// Dispatch refuses only while shutting down or with Maximum threads busy.
// Shutdown wins over queued jobs: a worker that finds both the shutdown and
// a job ends, so jobs accepted but not yet started when Shutdown comes never
// run. Their number is logged ("Accepted jobs not run", level 2) when the
// last worker has gone.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

class EMclPoolError : public Exception {
 public:
  using Exception::Exception;
};

struct IPoolController : IInterface {
  static constexpr TGUID IID = MakeGUID("{175DC917-6834-4A88-ADE2-F21F7906CB08}");
  using Parent = IInterface;
  virtual void Shutdown() = 0;
  // false when the job was not taken.
  virtual bool Dispatch(const Ref<IMclThreadHandler>& job) = 0;
  virtual void Restart(int32_t minimum, int32_t maximum, uint32_t idleTimeout) = 0;
  virtual bool IsActive() = 0;
};

// The container's idle time-out is never below this (milliseconds).
constexpr uint32_t kMinimumPoolIdleTimeout = 100000;

// Job interfaces in a TMclQueue; the queue holds one reference per job.
class TMclSuperDispatchQueue : public TObject {
 public:
  ~TMclSuperDispatchQueue() override;
  // false when the queue refused it (the reference is given back).
  bool Push(const Ref<IMclThreadHandler>& job);
  bool Pop(Ref<IMclThreadHandler>& job, uint32_t milliseconds, const TMclWaitableObject* stop = nullptr);
  size_t Count() const { return queue_.Count(); }

 private:
  TMclQueue queue_;
};

// The worker threads, by identity.
class TMclThreadList : public TObject {
 public:
  void Add(TThread* thread);
  void Remove(TThread* thread);
  size_t Count() const { return list_.Count(); }

 private:
  TMclLinkedList list_;
};

// Makes a suspended thread without a handler.
using TMclThreadFactory = std::function<TMclThread*()>;

// The working pool. Every worker holds a reference to it, so it lives
// until its last thread has ended. Its class name is "_TMclGrowableThreadPool".
class TMclWorkingThreadPool : public Implements<TebInterfacedObject, IPoolController, IMclThreadHandler> {
 public:
  // maximum is at least 1 and minimum within 0..maximum. Without a factory
  // the pool makes its threads itself. shutdownPolls: 50 ms polls Shutdown
  // waits for the threads.
  TMclWorkingThreadPool(int32_t minimum, int32_t maximum, uint32_t idleTimeout, TMclThreadFactory factory,
                        uint32_t shutdownPolls = 200);
  ~TMclWorkingThreadPool() override;

  void Shutdown() override;
  bool Dispatch(const Ref<IMclThreadHandler>& job) override;
  // Only the container offers these: EMclPoolError.
  void Restart(int32_t minimum, int32_t maximum, uint32_t idleTimeout) override;
  bool IsActive() override;

  // The worker loop, once per worker thread.
  void Execute(TThread& thread) override;
  std::string GetClassName() override { return "_TMclGrowableThreadPool"; }

  int32_t ThreadCount();
  size_t LiveThreads() const { return threads_.Count(); }

 private:
  // Makes, starts and counts one thread; the caller holds lock_.
  void AddThread();
  // Takes one idle token when there is one.
  bool TryTakeToken();

  TMclCriticalSection lock_;
  TMclEvent shutdownEvent_;
  uint32_t idleTimeout_;
  TMclSuperDispatchQueue jobs_;
  TMclSemaphore jobCount_;
  int32_t minimum_;
  int32_t maximum_;
  int32_t threadCount_ = 0;  // under lock_
  TMclThreadList threads_;
  // Only ever tried and released, never waited on: a count, not a kernel object.
  std::atomic<int32_t> idleTokens_{0};
  std::atomic<bool> shuttingDown_{false};
  TMclThreadFactory threadFactory_;  // under lock_; cleared by Shutdown
  uint32_t shutdownPolls_;
};

class TMclGrowableThreadPool : public Implements<TebInterfacedObject, IPoolController> {
 public:
  // idleTimeout below kMinimumPoolIdleTimeout becomes exactly that.
  TMclGrowableThreadPool(int32_t minimum, int32_t maximum, uint32_t idleTimeout, bool createNow,
                         uint32_t shutdownPolls = 200);
  ~TMclGrowableThreadPool() override;

  void Shutdown() override;
  bool Dispatch(const Ref<IMclThreadHandler>& job) override;
  void Restart(int32_t minimum, int32_t maximum, uint32_t idleTimeout) override;
  bool IsActive() override;

  // A suspended TMclThread without a handler; every worker is made here.
  virtual TMclThread* CreateThread();

  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  uint32_t IdleTimeout() const { return idleTimeout_; }
  // The working pool, or null.
  Ref<IPoolController> WorkingPool();

 private:
  void CreatePool();

  std::mutex lock_;  // guards pool_ and the values
  Ref<IPoolController> pool_;
  int32_t minimum_;
  int32_t maximum_;
  uint32_t idleTimeout_;
  bool createNow_;
  uint32_t shutdownPolls_;
};
