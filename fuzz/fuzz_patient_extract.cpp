// The patient-record extract reader over the extract model, seeded with
// the shipped sample extract: any bytes are read or refused, progress ends
// at the text's size, and an extract read writes a form that reads again
// to the same form.
#include <cstdint>
#include <string>

#include "framework/app/register.h"
#include "fuzz/check.h"
#include "models/patient_record/extract/extractreader.h"
#include "models/patient_record/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/register.h"

namespace {

std::string Written(const std::string& text) { return ReadExtractText(text)->GetasXML(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterPatientRecord();
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  nhin::RegisterNHINClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int64_t last = -1, total = -1;
  std::string first;
  try {
    Ref<nhin::Tresults> root = ReadExtractText(text, [&](const std::string&, int64_t done, int64_t all) {
      FUZZ_CHECK(done > last && done <= all, "progress went back or past the size");
      last = done;
      total = all;
    });
    FUZZ_CHECK(root && root->GetInstanceType() == nhin::Tresults::ClassSymbol, "no extract root");
    first = root->GetasXML();
  } catch (const Exception&) {
    return 0;  // refusing bad input is a correct answer
  }
  FUZZ_CHECK(last == static_cast<int64_t>(size) && total == static_cast<int64_t>(size), "progress did not end");
  // The first reading settles the texts (number forms, Latin-1); from then
  // on an extract reads to itself.
  std::string second, third;
  try {
    second = Written(first);
    third = Written(second);
  } catch (const Exception& e) {
    FUZZ_CHECK(false, "written extract refused: " + e.Message() + "\n" + first);
  }
  FUZZ_CHECK(third == second, second + "\n---\n" + third);
  return 0;
}
