/*
 * Builds the thread pool's settings from the store and hands the pool a reader that fetches them
 * when called, not at registration.
 */
#include "framework/app/poolsettings.h"

#include <mutex>

#include "framework/app/displayformats.h"
#include "framework/app/framework.h"

namespace {
constexpr const char* kSection = "THREADING";
}  // namespace

TThreadPoolSettings ReadThreadingSettings(IebStore& store) {
  TThreadPoolSettings settings;
  store.BeginRead();
  try {
    Ref<IebGlobalStorage> storage = store.GetGlobalStorage();
    settings.MinimumThreads = storage->ReadInteger(kSection, "MINIMUMTHREADS", 2);
    settings.MaximumThreads = storage->ReadInteger(kSection, "MAXIMUMTHREADS", 30);
    const int32_t timeout = storage->ReadInteger(kSection, "THREADTIMEOUT", 10000);
    // A negative value would turn into a huge unsigned timeout; -1 becomes 0 instead.
    settings.ThreadTimeout = timeout < 0 ? 0 : static_cast<uint32_t>(timeout);
  } catch (...) {
    // Closes the read bracket on the failing path too, before the caller sees the exception.
    store.EndRead();
    throw;
  }
  store.EndRead();
  // Runs after EndRead and leaves settings alone, so the values written here count only from the
  // next read.
  WriteStoreDefaultInteger(store, kSection, "MINIMUMTHREADS", 5);
  WriteStoreDefaultInteger(store, kSection, "MAXIMUMTHREADS", 30);
  WriteStoreDefaultInteger(store, kSection, "THREADTIMEOUT", 20000);
  return settings;
}

void RegisterPoolSettings() {
  static std::once_flag once;
  std::call_once(once, [] { SetThreadPoolSettingsReader([] { return ReadThreadingSettings(*RequiredStore()); }); });
}
