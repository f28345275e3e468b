/*
 * Keeps one process-wide hook under a mutex and runs a copy of it on request.
 */
#include "platform/closewindow.h"

#include <mutex>

#include "platform/nodestructor.h"

namespace {
std::mutex& HookLock() {
  static TNoDestructor<std::mutex> lock;
  return *lock;
}
TCloseWindowHook& Hook() {
  static TNoDestructor<TCloseWindowHook> hook;
  return *hook;
}
}  // namespace

void SetCloseThreadsWindowHook(TCloseWindowHook hook) {
  std::lock_guard<std::mutex> g(HookLock());
  Hook() = std::move(hook);
}

std::unique_ptr<TCloseWindow> ShowCloseThreadsWindow() {
  TCloseWindowHook hook;
  {
    // Only the copy is made under the lock, so a hook may replace itself without deadlock.
    std::lock_guard<std::mutex> g(HookLock());
    hook = Hook();
  }
  return hook ? hook() : nullptr;
}
