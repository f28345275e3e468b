#include "config/frameworkconfig.h"

#include <mutex>

#include "framework/core/creationlock.h"

namespace {

// The two process-wide references. refs guards reading and replacing them;
// the creation lock makes sure one thread makes each.
struct TConfigs {
  std::mutex refs;
  Ref<IFrameworkConfig> defaultConfig;
  Ref<IFrameworkConfig> namedConfig;
};

// Never destroyed: a configuration may be asked for while the process ends.
TConfigs& Configs() {
  static TConfigs* const configs = new TConfigs;
  return *configs;
}

Ref<IFrameworkConfig> Current(Ref<IFrameworkConfig> TConfigs::*which) {
  TConfigs& c = Configs();
  std::lock_guard<std::mutex> hold(c.refs);
  return c.*which;
}

}  // namespace

Ref<IFrameworkConfig> GetFrameworkConfig(IFramework* framework) {
  if (framework && !framework->GetName().empty()) return GetNamedFrameworkConfig(framework);
  if (Ref<IFrameworkConfig> config = Current(&TConfigs::defaultConfig)) return config;
  std::lock_guard<TebCreationLock> creating(ConfigCreationLock());
  if (Ref<IFrameworkConfig> config = Current(&TConfigs::defaultConfig)) return config;
  Ref<IFrameworkConfig> made(new TFrameworkConfig(GetFramework()));
  TConfigs& c = Configs();
  std::lock_guard<std::mutex> hold(c.refs);
  c.defaultConfig = made;
  return made;
}

Ref<IFrameworkConfig> GetNamedFrameworkConfig(IFramework* framework) {
  const std::string name = framework->GetName();
  Ref<IFrameworkConfig> config = Current(&TConfigs::namedConfig);
  if (config && config->GetFrameworkName() == name) return config;
  Ref<IFrameworkConfig> replaced;
  {
    std::lock_guard<TebCreationLock> creating(ConfigCreationLock());
    config = Current(&TConfigs::namedConfig);
    if (config && config->GetFrameworkName() == name) return config;
    config = new TFrameworkConfig(Ref<IFramework>(framework));
    TConfigs& c = Configs();
    std::lock_guard<std::mutex> hold(c.refs);
    replaced = std::exchange(c.namedConfig, config);
  }
  return config;  // the one replaced is released outside the locks
}

void ReleaseFrameworkConfig() {
  Ref<IFrameworkConfig> released;
  TConfigs& c = Configs();
  std::lock_guard<std::mutex> hold(c.refs);
  released = std::exchange(c.defaultConfig, nullptr);
  // released goes after hold: declared first, destroyed last.
}

bool TFrameworkConfig::IsNotDefaultFramework() { return framework_.get() != GetFramework().get(); }

std::string TFrameworkConfig::GetFrameworkName() { return framework_->GetName(); }
