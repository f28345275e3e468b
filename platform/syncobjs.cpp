#include "platform/syncobjs.h"

#include <chrono>

void TEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> g(m_);
    signalled_ = true;
    ++pulses_;
  }
  cv_.notify_all();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> g(m_);
  signalled_ = false;
}

TWaitResult TEvent::WaitFor(int32_t timeoutMs) {
  std::unique_lock<std::mutex> g(m_);
  const uint64_t start = pulses_;
  bool woken = false;
  // An auto-reset event admits one waiter per SetEvent: the pulse count
  // alone would let every waiter through.
  auto ready = [&] { return signalled_ || (manual_ && pulses_ != start); };
  if (timeoutMs < 0) {
    cv_.wait(g, ready);
    woken = true;
  } else {
    woken = cv_.wait_for(g, std::chrono::milliseconds(timeoutMs), ready);
  }
  if (!woken) return wrTimeout;
  if (!manual_) signalled_ = false;
  return wrSignaled;
}
