/*
 * Keeps one process-wide hook and passes status texts to it.
 */
#include "framework/threads/statusline.h"

#include <mutex>

#include "platform/nodestructor.h"

namespace {
struct THook {
  std::mutex lock;  // guards text
  TStatusTextHook text;
};
THook& Hook() {
  static TNoDestructor<THook> hook;
  return *hook;
}
}  // namespace

void SetStatusTextHook(TStatusTextHook text) {
  THook& h = Hook();
  std::lock_guard<std::mutex> g(h.lock);
  h.text = std::move(text);
}

void ShowStatusText(const std::string& text, int32_t tag) {
  TStatusTextHook hook;
  {
    THook& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    // Copied so the call runs without the lock; a hook that sets another hook would otherwise
    // deadlock.
    hook = h.text;
  }
  if (hook) hook(text, tag);
}
