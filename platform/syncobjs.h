#pragma once
// Synchronisation objects of the platform: a re-entrant critical section and
// an event that threads wait on with a time-out.
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Re-entrant: the owning thread may enter again and leaves as often.
// lock()/unlock() make it usable with std::lock_guard and std::unique_lock.
class TCriticalSection {
 public:
  void Enter() { m_.lock(); }
  void Leave() { m_.unlock(); }
  bool TryEnter() { return m_.try_lock(); }
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

 private:
  std::recursive_mutex m_;
};

enum TWaitResult { wrSignaled, wrTimeout };

// A manual-reset event stays signalled until ResetEvent; an auto-reset one
// lets one waiter through and resets. SetEvent wakes every thread waiting at
// that moment, even when ResetEvent follows at once.
class TEvent {
 public:
  explicit TEvent(bool manualReset = true, bool initialState = false)
      : manual_(manualReset), signalled_(initialState) {}
  void SetEvent();
  void ResetEvent();
  // timeoutMs < 0 waits without limit.
  TWaitResult WaitFor(int32_t timeoutMs);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  const bool manual_;
  bool signalled_;
  uint64_t pulses_ = 0;  // SetEvent count: lets a set-then-reset wake its waiters
};
