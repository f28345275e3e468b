#include "framework/register.h"

#include <mutex>

void RegisterJSONGrammar();

void RegisterFramework() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterJSONGrammar();
  });
}
