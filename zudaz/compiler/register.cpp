#include "zudaz/compiler/register.h"

#include <mutex>

#include "zudaz/compiler/codegen.h"

void RegisterZudaz_rev2a_norwGrammar();

void RegisterZudazCompiler() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterZudaz_rev2a_norwGrammar();
    SetZudazCodeGenerator(GenerateZudazCode);
  });
}
