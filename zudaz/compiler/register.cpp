#include "zudaz/compiler/register.h"

#include <mutex>

void RegisterZudaz_rev2a_norwGrammar();

void RegisterZudazCompiler() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterZudaz_rev2a_norwGrammar(); });
}
