/*
 * Wraps one kernel event per TEvent: the constructor creates the handle or raises, the methods
 * pass it on, and the destructor closes it.
 */
#include "platform/syncobjs.h"

TEvent::TEvent(bool manualReset, bool initialState) : handle_(CreateEvent(manualReset, initialState, "")) {
  if (!handle_) RaiseLastOSError();
}

TEvent::~TEvent() { CloseHandle(handle_); }

// The handle is the object's own: the calls below cannot fail.
void TEvent::SetEvent() { ::SetEvent(handle_); }

void TEvent::ResetEvent() { ::ResetEvent(handle_); }

TWaitResult TEvent::WaitFor(int32_t timeoutMs) {
  // A negative time is caught before the cast, which would turn -5 into a huge finite wait.
  switch (WaitForSingleObject(handle_, timeoutMs < 0 ? INFINITE : static_cast<uint32_t>(timeoutMs))) {
    case WAIT_OBJECT_0:
      return wrSignaled;
    case WAIT_TIMEOUT:
      return wrTimeout;
    case WAIT_ABANDONED_0:
      return wrAbandoned;
  }
  return wrError;
}
