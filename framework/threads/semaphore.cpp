#include "framework/threads/semaphore.h"

#include <cassert>
#include <limits>

namespace {

[[noreturn]] void TimedOut() {
  throw ESemaphoreError("The time out was reached while waiting for a semaphore resource.");
}

}  // namespace

TebSemaphore::TebSemaphore(size_t poolSize, uint32_t timeoutMs) : timeoutMs_(timeoutMs) {
  assert(poolSize > 0 && poolSize <= static_cast<size_t>(std::numeric_limits<int32_t>::max()));
  const auto count = static_cast<int32_t>(poolSize);
  handle_ = CreateSemaphore(count, count, "");
  if (handle_ == 0) RaiseLastOSError();
}

TebSemaphore::~TebSemaphore() { CloseHandle(handle_); }

void TebSemaphore::Acquire() {
  if (WaitForSingleObject(handle_, timeoutMs_) != WAIT_OBJECT_0) TimedOut();
}

bool TebSemaphore::AcquireOrCancel(THandle cancel) {
  // The cancel event first: a wait-any takes the lowest ready index, so a
  // shut-down pool hands out no count even when one is free.
  const THandle both[] = {cancel, handle_};
  switch (WaitForMultipleObjects(2, both, false, timeoutMs_)) {
    case WAIT_OBJECT_0:
      return false;
    case WAIT_OBJECT_0 + 1:
      return true;
    default:
      TimedOut();
  }
}

void TebSemaphore::Release() {
  [[maybe_unused]] const bool released = ReleaseSemaphore(handle_, 1, nullptr);
  assert(released && "Release without a matching Acquire");
}
