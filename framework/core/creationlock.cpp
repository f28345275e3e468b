/*
 * Implements a lock for lazy creation on two atomics, the state and the holder's thread id. Enter
 * tries to move the state from free to held and otherwise sleeps briefly on an event common to all
 * locks; Leave and unlock both go through Release, which frees the state and wakes the sleepers.
 * Shutdown can overrule a hold, which the holder learns from Leave as an exception, while unlock
 * does not report it.
 */
#include "framework/core/creationlock.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/nodestructor.h"
#include "platform/process.h"
#include "platform/syncobjs.h"

namespace {
// Shared by every creation lock; only wakes waiters, never holds a state.
TEvent& WakeEvent() {
  static TNoDestructor<TEvent> e(true, false);
  return *e;
}

void WakeWaiters() {
  WakeEvent().SetEvent();
  WakeEvent().ResetEvent();
}
}  // namespace

void FatalApplicationError(const Exception& e) {
  MessageBox("Unrecoverable Fatal Application error - Programmer Please Fix! (" + e.Message() + ")",
             "Fatal Application Error", MB_OK);
  // Other threads may be inside the code that failed: end without running
  // static destructors, after flushing what was written.
  std::fflush(nullptr);
  std::_Exit(255);
}

void TebCreationLock::Enter() {
  const uint32_t self = GetCurrentThreadId();
  for (;;) {
    int32_t seen = kFree;
    if (state_.compare_exchange_strong(seen, kHeld)) {
      owner_ = self;
      return;
    }
    if (seen == kShutDown) throw ECreationLockError("singleton is shut down.");
    if (owner_ == self) {
      try {
        throw ECreationLockReentryError("TebCreationLock.Enter reentry in same thread");
      } catch (const ECreationLockReentryError& e) {
        FatalApplicationError(e);
      }
    }
    // The wake-up pulse can fall between the failed exchange and this wait; the 10 ms limit bounds
    // the delay before the next try.
    WakeEvent().WaitFor(10);
  }
}

int32_t TebCreationLock::Release() noexcept {
  // Cleared before the state is freed: the other order could wipe the id a new holder has just
  // stored.
  owner_ = 0;
  int32_t seen = kHeld;
  if (!state_.compare_exchange_strong(seen, kFree)) assert(seen == kShutDown);
  WakeWaiters();
  return seen;
}

void TebCreationLock::Leave() {
  if (owner_ != GetCurrentThreadId()) throw ECreationLockLeaveWithoutEntry("TebCreationLock.Leave attempted by non owner");
  if (Release() == kShutDown) throw ECreationLockError("singleton is shut down.");
}

void TebCreationLock::unlock() noexcept {
  assert(owner_ == GetCurrentThreadId() && "the caller holds this lock");
  Release();
}

void TebCreationLock::Shutdown() {
  int32_t seen = state_.load();
  while (seen != kShutDown && !state_.compare_exchange_weak(seen, kShutDown)) {
  }
  WakeWaiters();
}
