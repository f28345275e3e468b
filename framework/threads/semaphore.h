#pragma once
// A counting semaphore over the platform's kernel semaphore that gives up
// after a fixed wait: the gate of the fixed pools (framework/threads/pool.h).
#include <cstddef>
#include <cstdint>

#include "platform/interface.h"
#include "platform/kernel.h"
#include "platform/sysutils.h"

class ESemaphoreError : public Exception {
 public:
  using Exception::Exception;
};

// Counts from poolSize (its maximum) down; each Acquire takes one count,
// each Release gives one back.
class TebSemaphore : public TObject {
 public:
  // Raises EOSError when the kernel refuses the semaphore.
  TebSemaphore(size_t poolSize, uint32_t timeoutMs);
  ~TebSemaphore() override;
  TebSemaphore(const TebSemaphore&) = delete;
  TebSemaphore& operator=(const TebSemaphore&) = delete;

  // Waits up to the time-out; raises ESemaphoreError "The time out was
  // reached while waiting for a semaphore resource." when no count came.
  virtual void Acquire();
  // As Acquire, but answers false at once when the event cancel is
  // signalled first (a pool that shuts down lets its waiters go).
  bool AcquireOrCancel(THandle cancel);
  // Gives back a count that Acquire took.
  virtual void Release();

  uint32_t TimeoutMs() const { return timeoutMs_; }

 private:
  THandle handle_;
  uint32_t timeoutMs_;
};
