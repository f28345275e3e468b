/*
 * Guards the diagnostic writers with one process-wide atomic flag, tested before any entry text is
 * put together.
 */
#include "zudaz_engine/types/trace.h"

#include <atomic>

#include "platform/dialogs.h"
#include "platform/sysutils.h"

namespace Zudaz {

namespace {
std::atomic<bool> gTraceOn{false};
}  // namespace

bool SetZudazTrace(bool on) { return gTraceOn.exchange(on); }

// Relaxed order is enough because the flag publishes no other data; another thread may notice a
// switch slightly late.
bool ZudazTraceOn() { return gTraceOn.load(std::memory_order_relaxed); }

void ZudazTrace(const std::string& caption, const std::string& text) {
  if (!ZudazTraceOn()) return;
  DiagnosticLog(caption + ": " + text);
}

void ZudazTraceLines(const std::string& title, const std::vector<std::string>& lines) {
  if (!ZudazTraceOn()) return;
  std::string text = title;
  for (const std::string& line : lines) text += "\n  " + line;
  DiagnosticLog(text);
}

void ZudazTraceException(const std::string& caption, const std::exception& e) {
  if (!ZudazTraceOn()) return;
  // Null for exceptions outside the Exception hierarchy, which get the fixed name.
  const auto* known = dynamic_cast<const Exception*>(&e);
  DiagnosticLog(caption + ": " + (known ? known->ClassName() : std::string("std::exception")) + ": " + e.what());
}

}  // namespace Zudaz
