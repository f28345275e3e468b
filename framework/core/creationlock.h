#pragma once
// Guard for lazily created process-wide objects, refusing re-entry from the
// thread that holds it. Use it with a double check:
//
//   static std::atomic<TFoo*> g_foo;
//   static TebCreationLock g_fooLock;
//   if (!g_foo) {
//     g_fooLock.Enter();
//     try {
//       if (!g_foo) g_foo = new TFoo;
//     } catch (...) {
//       g_fooLock.Leave();
//       throw;
//     }
//     g_fooLock.Leave();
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

// All zero when free. State: 0 free, 1 held, 2 shut down (terminal; only the
// owner of a lock writes it, to refuse later use).
struct TebCreationLock {
  std::atomic<int32_t> State{0};
  std::atomic<uint32_t> Owner{0};  // thread id of the holder, 0 when free

  // Waits (10 ms at a time on a shared event) until the lock is free. Entering
  // again from the holding thread is a programming error that ends the
  // process (FatalApplicationError); a shut-down lock raises ECreationLockError
  // "singleton is shut down.".
  void Enter();
  // Only the holder may leave (ECreationLockLeaveWithoutEntry "TebCreationLock.Leave
  // attempted by non owner"); waiters are woken at once.
  void Leave();
};

// Shows "Unrecoverable Fatal Application error - Programmer Please Fix! (<message>)"
// in a message box captioned "Fatal Application Error" and ends the process
// with exit code 255.
[[noreturn]] void FatalApplicationError(const Exception& e);
