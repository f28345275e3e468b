// The record conversions over any extract the reader accepts: each of the
// sixteen properties of a record answers or raises, and raises again on
// the next read rather than answering what it built before the error; a
// property that answered answers the same object again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/register.h"
#include "fuzz/check.h"
#include "iso21090/iso21090.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "models/patient_record/cache/plugin.h"
#include "models/patient_record/extract/extractreader.h"
#include "models/patient_record/register.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/register.h"
#include "zudaz/units/register.h"

// Setup runs once per process; each input is then parsed into an extract, handed to a fresh record
// and read through a table of property getters. Every getter runs twice in a row on that one
// record, and the first outcome decides what the second must be. Properties are read in table
// order, so later ones meet whatever state the earlier reads left, raised ones included.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterZudazUnits();
  RegisterPatientRecord();
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  RegisterIsoDatatypeClasses();
  nhin::RegisterNHINClasses();
  RegisterDorvexCacheClasses();
  kzvmr::RegisterKZVMRClasses();
  LoadKZUnits();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ref<nhin::Tresults> raw;
  try {
    // The view covers the fuzzer's own buffer with an explicit size, since the bytes carry no
    // terminating zero and may hold zeros inside.
    raw = ReadExtractText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;  // not an extract
  }
  Ref<kzvmr::TSinglePatient> record = kzvmr::TSinglePatient::Create();
  // This is outside the try: once the reader has accepted an extract, an exception while loading
  // it into the record counts as a crash, not a refusal.
  record->load_raw(Ref<IOCLAny>(raw.get()));
  using TRead = std::function<const void*()>;
  kzvmr::TSinglePatient& r = *record;
  // The getters' results are reduced to plain addresses so that one signature fits them all. The
  // addresses are only compared, never dereferenced.
  const std::vector<std::pair<const char*, TRead>> properties = {
      {"Allergies", [&] { return r.GetAllergies().get(); }},
      {"Patient", [&] { return r.GetPatient().get(); }},
      {"ProblemList", [&] { return r.GetProblemList().get(); }},
      {"FamilyHistory", [&] { return r.GetFamilyHistory().get(); }},
      {"Vitals", [&] { return r.GetVitals().get(); }},
      {"Procedures", [&] { return r.GetProcedures().get(); }},
      {"Scheduled", [&] { return r.GetScheduled().get(); }},
      {"ActiveMedication", [&] { return r.GetActiveMedication().get(); }},
      {"Conditions", [&] { return r.GetConditions().get(); }},
      {"HealthFactors", [&] { return r.GetHealthFactors().get(); }},
      {"SubstanceAdministration", [&] { return r.GetSubstanceAdministration().get(); }},
      {"Immunizations", [&] { return r.GetImmunizations().get(); }},
      {"Observation", [&] { return r.GetObservation().get(); }},
      {"Radiology", [&] { return r.GetRadiology().get(); }},
      {"Surgery", [&] { return r.GetSurgery().get(); }},
      {"Visits", [&] { return r.GetVisits().get(); }},
  };
  for (const auto& [name, read] : properties) {
    const void* first = nullptr;
    bool raised = false;
    try {
      first = read();
    } catch (const Exception&) {
      raised = true;
    }
    try {
      // If the first read raised, only the catch below is a pass; if it returned address A, the
      // second must return A too. A null answer passes when it comes back null again, as nothing
      // here asks for an object.
      const void* second = read();
      FUZZ_CHECK(!raised, std::string(name) + " answered after raising");
      FUZZ_CHECK(second == first, std::string(name) + " answered another object");
    } catch (const Exception&) {
      FUZZ_CHECK(raised, std::string(name) + " raised after answering");
    }
  }
  return 0;
}
