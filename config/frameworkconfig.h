#pragma once
// The process's configurations: one for the default framework, made on first
// use and released at shutdown (entry 100 "ConfigObjects"), and one for the
// named framework asked for last.
//
//   Ref<IFrameworkConfig> config = GetFrameworkConfig();          // the default framework's
//   std::string name = config->GetServerParameters()->GetDisplayName();
//   Ref<IFrameworkConfig> other = GetFrameworkConfig(named);      // a named framework's
#include "config/gen/framework.h"

// A framework with a name gets GetNamedFrameworkConfig; none, or one with an
// empty name (even when it is not the default framework), the default
// configuration.
Ref<IFrameworkConfig> GetFrameworkConfig(IFramework* framework = nullptr);
// The named configuration when it was made for a framework of that name
// (names compared exactly); otherwise a new one for this framework replaces it.
Ref<IFrameworkConfig> GetNamedFrameworkConfig(IFramework* framework);
// Releases the default configuration: the next GetFrameworkConfig makes a new one.
void ReleaseFrameworkConfig();
