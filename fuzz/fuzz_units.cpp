// The units-of-measure language over any text, after the built-in
// definitions: a text loads, gives syntax errors or raises; nothing else.
// The registries live for the process, so what one input defines is there
// for the next, as when several files load in turn.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/units/register.h"
#include "zudaz/units/unitsparser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterZudazUnits();
  LoadBaseUnits();
  SetDiagnosticHook([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    NewUnitsParser()->Parse(text);
  } catch (const Exception&) {
  }
  // The same bytes as a unit text a value form carries.
  try {
    ReadZudazUnits(text);
  } catch (const Exception&) {
  }
  return 0;
}
