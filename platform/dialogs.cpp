#include "platform/dialogs.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_lock;
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}
}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) {
  std::lock_guard<std::mutex> g(g_lock);
  Hook() = std::move(hook);
}

int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  TMessageBoxHook hook;
  {
    std::lock_guard<std::mutex> g(g_lock);
    hook = Hook();
  }
  if (hook) return hook(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return IDOK;
}
