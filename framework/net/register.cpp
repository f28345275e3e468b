#include "framework/net/register.h"

#include <mutex>

#include "framework/net/tsl_socket.h"
#include "platform/crashreport.h"
#include "platform/dialogs.h"
#include "platform/process.h"

namespace {

// A lost server connection is the user's to know, not a crash: shown on the
// main thread and counted as handled.
bool PresentSocketError(const TCrashContext& context) {
  if (!context.MainThread) return false;
  auto* e = dynamic_cast<const EtslSocketError*>(context.E);
  if (!e) return false;
  MessageBox("Server connection problem\r\n" + e->Message(), ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
  return true;
}

}  // namespace

void RegisterFrameworkNet() {
  static std::once_flag once;
  std::call_once(once, [] { AddCrashExceptionHandler(PresentSocketError); });
}
