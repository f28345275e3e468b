#pragma once
// Guard for lazily created process-wide objects, refusing re-entry from the
// thread that holds it. It is BasicLockable, so use it with a double check
// under std::lock_guard:
//
//   static std::atomic<TFoo*> gFoo;
//   static TebCreationLock gFooLock;
//   if (!gFoo) {
//     std::lock_guard<TebCreationLock> guard(gFooLock);
//     if (!gFoo) gFoo = new TFoo;
//   }
#include <atomic>
#include <cstdint>

#include "platform/sysutils.h"

class ECreationLockError : public Exception {
 public:
  using Exception::Exception;
};
class ECreationLockReentryError : public ECreationLockError {
 public:
  using ECreationLockError::ECreationLockError;
};
class ECreationLockLeaveWithoutEntry : public ECreationLockError {
 public:
  using ECreationLockError::ECreationLockError;
};

// All zero when free. Every change of the state is one compare-and-exchange,
// so a shut-down lock never reads as free to any thread.
class TebCreationLock {
 public:
  enum : int32_t { kFree = 0, kHeld = 1, kShutDown = 2 };

  // Waits (10 ms at a time on a shared event) until the lock is free. Entering
  // again from the holding thread is a programming error that ends the
  // process (FatalApplicationError); a shut-down lock raises ECreationLockError
  // "singleton is shut down.".
  void Enter();
  // Only the holder may leave (ECreationLockLeaveWithoutEntry "TebCreationLock.Leave
  // attempted by non owner"); waiters are woken at once. A lock shut down
  // while it was held stays shut down and raises "singleton is shut down.".
  void Leave();

  // BasicLockable. unlock() never throws (std::lock_guard calls it while
  // unwinding); only the holder may call it.
  void lock() { Enter(); }
  void unlock() noexcept;

  // Refuses every later Enter, also while a thread holds the lock. Terminal.
  void Shutdown();

  int32_t State() const { return state_.load(); }
  uint32_t Owner() const { return owner_.load(); }

 private:
  // Drops the hold of the calling thread; the state it found (kHeld or kShutDown).
  int32_t Release() noexcept;

  std::atomic<int32_t> state_{kFree};
  std::atomic<uint32_t> owner_{0};  // thread id of the holder, 0 when free
};

// Shows "Unrecoverable Fatal Application error - Programmer Please Fix! (<message>)"
// in a message box captioned "Fatal Application Error" and ends the process
// with exit code 255.
[[noreturn]] void FatalApplicationError(const Exception& e);
