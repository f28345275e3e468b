/*
 * Runs the grammar registration once, however many threads call it.
 */
#include "framework/json/register.h"

#include <mutex>

void RegisterJSONGrammar();

void RegisterFrameworkJson() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterJSONGrammar(); });
}
