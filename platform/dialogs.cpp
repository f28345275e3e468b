#include "platform/dialogs.h"

#include <cstdio>
#include <mutex>

#include "platform/nodestructor.h"

namespace {
std::mutex& HookLock() {
  static TNoDestructor<std::mutex> lock;
  return *lock;
}
TMessageBoxHook& Hook() {
  static TNoDestructor<TMessageBoxHook> hook;
  return *hook;
}
}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) {
  std::lock_guard<std::mutex> g(HookLock());
  Hook() = std::move(hook);
}

int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  TMessageBoxHook hook;
  {
    std::lock_guard<std::mutex> g(HookLock());
    hook = Hook();
  }
  if (hook) return hook(text, caption, flags);
  return ConsoleMessageBox(text, caption, flags);
}

int32_t ConsoleMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  switch (flags & kMBButtonMask) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

namespace {
TDiagnosticHook& DiagnosticReceiver() {
  static TNoDestructor<TDiagnosticHook> hook;
  return *hook;
}
}  // namespace

TDiagnosticHook SetDiagnosticHook(TDiagnosticHook hook) {
  std::lock_guard<std::mutex> g(HookLock());
  std::swap(DiagnosticReceiver(), hook);
  return hook;
}

void DiagnosticLog(const std::string& text) {
  TDiagnosticHook hook;
  {
    std::lock_guard<std::mutex> g(HookLock());
    hook = DiagnosticReceiver();
  }
  if (hook) {
    hook(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}
