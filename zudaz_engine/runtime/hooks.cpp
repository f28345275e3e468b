#include "zudaz_engine/runtime/hooks.h"

#include <atomic>

#include "zudaz_engine/types/zudaztypes.h"

namespace Zudaz {

namespace {
// Installed before the threads that read them start; atomic all the same, so
// that a host registering late does not race a running program.
std::atomic<const TZudazEngineHooks*> gHooks{nullptr};
}  // namespace

void InstallZudazEngineHooks(const TZudazEngineHooks& hooks) { gHooks.store(&hooks, std::memory_order_release); }

const TZudazEngineHooks& ZudazEngineHooks() {
  const TZudazEngineHooks* hooks = gHooks.load(std::memory_order_acquire);
  if (!hooks) throw ZudazTypes::EZudazException("the ZUDAZ engine is not registered (RegisterZudazEngine)");
  return *hooks;
}

}  // namespace Zudaz
