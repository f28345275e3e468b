#include "platform/closewindow.h"

#include <mutex>

namespace {
std::mutex gLock;
TCloseWindowHook& Hook() {
  static TCloseWindowHook hook;
  return hook;
}
}  // namespace

void SetCloseThreadsWindowHook(TCloseWindowHook hook) {
  std::lock_guard<std::mutex> g(gLock);
  Hook() = std::move(hook);
}

std::unique_ptr<TCloseWindow> ShowCloseThreadsWindow() {
  TCloseWindowHook hook;
  {
    std::lock_guard<std::mutex> g(gLock);
    hook = Hook();
  }
  return hook ? hook() : nullptr;
}
