#pragma once
// Synchronisation objects of the platform: a re-entrant critical section and
// an event that threads wait on with a time-out.
#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/kernel.h"

// Re-entrant: the owning thread may enter again and leaves as often.
// lock()/unlock() make it usable with std::lock_guard and std::unique_lock.
class TCriticalSection {
 public:
  void Enter() {
    m_.lock();
    Entered();
  }
  void Leave() {
    assert(HeldByThisThread() && "only the holder leaves");
    if (--depth_ == 0) owner_ = std::thread::id();
    m_.unlock();
  }
  bool TryEnter() {
    if (!m_.try_lock()) return false;
    Entered();
    return true;
  }
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

  // For assert(): whether the calling thread holds the section.
  bool HeldByThisThread() const { return owner_.load() == std::this_thread::get_id(); }

 private:
  void Entered() {
    if (depth_++ == 0) owner_ = std::this_thread::get_id();
  }

  std::recursive_mutex m_;
  std::atomic<std::thread::id> owner_{};
  int32_t depth_ = 0;  // changed only by the holder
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
