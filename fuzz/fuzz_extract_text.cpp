// The extract's date and result texts over any text: a date is read, is
// nothing (the empty text) or is refused with one of its messages; a result
// text splits without raising, a single value into its low text alone, and
// what is split out is never longer than the text.
#include <cstdint>
#include <string>

#include "framework/app/register.h"
#include "fuzz/check.h"
#include "models/patient_record/vmr/extracttext.h"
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

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    Ref<ITS> ts = kzvmr::NHINDateTS(text);
    FUZZ_CHECK(!ts == text.empty(), "a timestamp for \"" + text + "\"");
  } catch (const Exception& e) {
    const std::string& m = e.Message();
    FUZZ_CHECK(m == "Bad NHIN date/time input string: " + text || m == "Bad NHIN date: too many digits" ||
                   m == "Bad NHIN date: not enough digits " || m == "Bad NHIN date: wrong number of digits" ||
                   m == "Bad NHIN time: too many digits" || StartsWith(m, ("Bad NHINDateTS(\"" + text + "\") -> ").c_str()),
               m);
  }
  std::string low, high;
  const kzvmr::TNumericResult kind = kzvmr::SplitNumericResult(text, low, high);
  FUZZ_CHECK(low.size() + high.size() <= text.size(), "more split out than read");
  if (kind == kzvmr::TNumericResult::Single) FUZZ_CHECK(!low.empty() && high.empty(), low + "|" + high);
  if (kind == kzvmr::TNumericResult::Range) FUZZ_CHECK(!low.empty(), low + "|" + high);
  return 0;
}
