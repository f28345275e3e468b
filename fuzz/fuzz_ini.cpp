// The in-memory ini file over any text (the safe ini file reads text the
// same way): every listed key of a listed section exists, and the text written
// from what was read reads again to the same text.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "platform/inifiles.h"
#include "platform/register.h"

namespace {
std::string Written(const TMemIniFile& ini) {
  TStringList lines;
  ini.GetStrings(lines);
  return lines.Text();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringList text;
  text.SetText(std::string(reinterpret_cast<const char*>(data), size));
  TMemIniFile ini("");
  try {
    ini.SetStrings(text);
    TStringList sections;
    ini.ReadSections(sections);
    for (int32_t s = 0; s < sections.Count(); ++s) {
      TStringList keys, values;
      ini.ReadSection(sections[s], keys);
      FUZZ_CHECK(keys.Count() == 0 || ini.SectionExists(sections[s]), sections[s]);
      ini.ReadSectionValues(sections[s], values);
      for (int32_t k = 0; k < keys.Count(); ++k) {
        FUZZ_CHECK(ini.ValueExists(sections[s], keys[k]), sections[s] + "/" + keys[k]);
        ini.ReadString(sections[s], keys[k], "");
      }
    }
  } catch (const Exception&) {
    return 0;
  }
  const std::string written = Written(ini);
  TStringList lines;
  lines.SetText(written);
  TMemIniFile again("");
  again.SetStrings(lines);
  FUZZ_CHECK(Written(again) == written, written + "\n---\n" + Written(again));
  return 0;
}
