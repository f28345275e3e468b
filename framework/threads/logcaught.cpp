#include "framework/threads/logcaught.h"

#include <cstdio>

#include "platform/sysutils.h"

void LogCaughtException(const std::exception& e, const std::string& location) noexcept {
  try {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    const std::string className = ex ? ex->ClassName() : "std::exception";
    std::fprintf(stderr, "%s: %s: %s\n", location.c_str(), className.c_str(), e.what());
  } catch (...) {
    // Reporting must not end the thread that already handled its error.
  }
}
