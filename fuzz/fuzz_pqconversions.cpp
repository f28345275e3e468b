// The analyte conversion file ("PQConversions.xml") over any text: each
// input is read into a table of its own, which then writes itself and is
// looked up. Input loads or raises; nothing else.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/xml/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz_engine/terminology/pqconversions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkXml();
  SetDiagnosticHook([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ZudazPQConversions::TPQConversionfactorManager;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TPQConversionfactorManager table{TPQConversionfactorManager::TEmpty{}};
  try {
    table.LoadFromText(text);
  } catch (const Exception&) {
    return 0;
  }
  // Rows read from a file come with their codes: indexing asks no server.
  table.BuildIndex();
  const std::string again = table.SaveToText();
  if (table.ConversionCount() > 0) {
    ZudazPQConversions::TPQConversion* row = table.GetConversionAt(0);
    table.LookupFactor(row->Snomedcode, row->Fromunit, row->ToUnit);
    table.FindConversionByCode(row->Snomedcode);
  }
  // What it writes reads back to as many rows.
  TPQConversionfactorManager copy{TPQConversionfactorManager::TEmpty{}};
  copy.LoadFromText(again);
  if (copy.ConversionCount() != table.ConversionCount()) __builtin_trap();
  return 0;
}
