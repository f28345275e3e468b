#include "framework/core/creationlock.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/syncobjs.h"

namespace {
// Shared by every creation lock; only wakes waiters, never holds a state.
TEvent& WakeEvent() {
  static TEvent* const e = new TEvent(true, false);
  return *e;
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
    const int32_t old = State.exchange(1);
    if (old == 0) {
      Owner = self;
      return;
    }
    if (old == 1) {
      if (Owner == self) {
        try {
          throw ECreationLockReentryError("TebCreationLock.Enter reentry in same thread");
        } catch (const ECreationLockReentryError& e) {
          FatalApplicationError(e);
        }
      }
      WakeEvent().WaitFor(10);
      continue;
    }
    State = 2;
    throw ECreationLockError("singleton is shut down.");
  }
}

void TebCreationLock::Leave() {
  if (Owner != GetCurrentThreadId()) throw ECreationLockLeaveWithoutEntry("TebCreationLock.Leave attempted by non owner");
  Owner = 0;
  const int32_t old = State.exchange(0);
  if (old == 1) {
    WakeEvent().SetEvent();
    WakeEvent().ResetEvent();
  } else if (old == 0) {
    throw ECreationLockError("singleton is not acquired.");
  } else if (old == 2) {
    State = 2;
    throw ECreationLockError("singleton is shut down.");
  }
}
