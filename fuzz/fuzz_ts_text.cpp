// The TS timestamp text reader over any text: a text is read or refused
// with an exception, and a TS that was read leaves the one before it
// untouched on a refusal. What a TS writes reads back to the same text and
// precision letter; only a text whose fields add up past the last year
// cannot be written.
#include <cstdint>
#include <string>

#include "framework/app/register.h"
#include "fuzz/check.h"
#include "iso21090/TTS.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/symbols/register.h"
#include "zudaz/units/register.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterZudazUnits();
  SetDiagnosticHook([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<TTS> ts(TTS::CreateFromString("19750228183005"));
  const std::string before = ts->GetasString();
  try {
    ts->SetasString(text);
  } catch (const Exception&) {
    FUZZ_CHECK(ts->GetasString() == before, "a refused text changed the TS: " + text);
    return 0;
  }
  std::string written;
  try {
    written = ts->GetasString();
  } catch (const Exception& e) {
    // Hours, minutes and seconds add up past 9999-12-31 23:59:59.
    FUZZ_CHECK(e.Message() == "TS conversion error: value is too large.", "cannot write what was read: " + text);
    return 0;
  }
  Ref<TTS> back(TTS::CreateFromString(written));
  FUZZ_CHECK(back->GetasString() == written, "written \"" + written + "\" reads back as \"" + back->GetasString() + "\"");
  FUZZ_CHECK(back->Getprecision()->GetasString() == ts->Getprecision()->GetasString(), written);
  return 0;
}
