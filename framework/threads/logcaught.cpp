/*
 * Takes errors caught by background code to a log, or to standard error when no log can take them.
 * One shared slot holds the provider function that answers the log. The mutex guards only that
 * slot: reports copy the pointer out and call the provider after unlocking, so it may run slowly
 * or install another provider without deadlock.
 */
#include "framework/threads/logcaught.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/nodestructor.h"
#include "platform/sysutils.h"

namespace {

std::mutex& ProviderLock() {
  static TNoDestructor<std::mutex> m;
  return *m;
}

// Copied out under the lock so that a call never runs a provider being replaced.
std::shared_ptr<const std::function<Ref<IebLog>()>>& Provider() {
  static TNoDestructor<std::shared_ptr<const std::function<Ref<IebLog>()>>> p;
  return *p;
}

void WriteToStandardError(const std::exception& e, const std::string& location, const char* why) noexcept {
  const auto* ex = dynamic_cast<const Exception*>(&e);
  const std::string className = ex ? ex->ClassName() : "std::exception";
  std::fprintf(stderr, "%s: %s: %s (%s)\n", location.c_str(), className.c_str(), e.what(), why);
}

}  // namespace

void SetCaughtExceptionLog(std::function<Ref<IebLog>()> provider) {
  // An empty function is stored as a null pointer, so one null test in the readers covers both
  // "not installed yet" and "taken away again".
  auto p = provider ? std::make_shared<const std::function<Ref<IebLog>()>>(std::move(provider)) : nullptr;
  std::lock_guard<std::mutex> g(ProviderLock());
  Provider() = std::move(p);
}

void LogCaughtException(const std::exception& e, const std::string& location) noexcept {
  try {
    std::shared_ptr<const std::function<Ref<IebLog>()>> provider;
    {
      std::lock_guard<std::mutex> g(ProviderLock());
      provider = Provider();
    }
    Ref<IebLog> log = provider ? (*provider)() : Ref<IebLog>();
    if (!log) {
      WriteToStandardError(e, location, "no log");
      return;
    }
    log->LogException(&e, location);
  } catch (const std::exception& noLog) {
    try {
      WriteToStandardError(e, location, noLog.what());
    } catch (...) {
    }
  } catch (...) {
    // Reporting must not end a thread that already handled its error.
  }
}

Ref<IebLog> BackgroundLog() noexcept {
  try {
    std::shared_ptr<const std::function<Ref<IebLog>()>> provider;
    {
      std::lock_guard<std::mutex> g(ProviderLock());
      provider = Provider();
    }
    // The provider is asked afresh on each call, and one that raises counts as no log.
    return provider ? (*provider)() : Ref<IebLog>();
  } catch (...) {
    return {};
  }
}
