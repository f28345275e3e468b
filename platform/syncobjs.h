#pragma once
// Synchronisation objects of the platform: a re-entrant critical section and
// an event that threads wait on with a time-out.
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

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
