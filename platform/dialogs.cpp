#include "platform/dialogs.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gLock;
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}
}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) {
  std::lock_guard<std::mutex> g(gLock);
  Hook() = std::move(hook);
}

int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  TMessageBoxHook hook;
  {
    std::lock_guard<std::mutex> g(gLock);
    hook = Hook();
  }
  if (hook) return hook(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return IDOK;
}
