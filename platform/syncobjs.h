#pragma once
// Synchronisation objects of the platform: a re-entrant critical section and
// an event that threads wait on with a time-out.
#include <cstdint>
#include <mutex>

#include "platform/kernel.h"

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

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A kernel event (platform/kernel.h) owned by the object; Handle() joins it
// to multi-object waits. A manual-reset event stays signalled until
// ResetEvent; an auto-reset one lets one waiter through and resets. SetEvent
// wakes every thread waiting at that moment, even when ResetEvent follows at once.
class TEvent {
 public:
  explicit TEvent(bool manualReset = true, bool initialState = false);
  ~TEvent();
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;
  void SetEvent();
  void ResetEvent();
  // timeoutMs < 0 waits without limit.
  TWaitResult WaitFor(int32_t timeoutMs);
  THandle Handle() const { return handle_; }

 private:
  THandle handle_;
};
