// The record conversions over any extract the reader takes, seeded like the
// extract harness, with the shipped term map: each list the record builds
// is answered or refused with an exception; once answered a second read
// answers the same object, once refused a second read is refused again.
#include <cstdint>
#include <string>

#include "framework/app/register.h"
#include "fuzz/check.h"
#include "iso21090/iso21090.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "models/patient_record/plugin.h"
#include "models/patient_record/extract/extractreader.h"
#include "models/patient_record/register.h"
#include "models/patient_record/vmr/medications.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/register.h"
#include "zudaz/units/register.h"
#include "zudaz/wizardlookup.h"

namespace {

// Calls read twice and holds the second outcome against the first. If the first call returns, its
// result must not be null and the second must equal it, so a getter that builds a new list on each
// call fails. If the first throws, the second must throw as well.
template <class Read>
void ReadTwice(const char* name, Read&& read) {
  // Takes whatever type the getter returns, and stands outside the try so that the result is still
  // there for the comparison at the end.
  decltype(read()) first;
  try {
    first = read();
  } catch (const Exception&) {
    // A malformed entry is refused, and stays refused: no partial list.
    try {
      read();
      FUZZ_CHECK(false, std::string(name) + " answered after a refusal");
    } catch (const Exception&) {
    }
    return;
  }
  FUZZ_CHECK(first, std::string(name) + " answered nothing");
  // Runs outside the try: a getter that answers once and then throws is not excused as a refusal,
  // the exception leaves the harness.
  FUZZ_CHECK(read() == first, std::string(name) + " built twice");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterZudazUnits();
  RegisterZudazWizard();
  RegisterPatientRecord();
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  RegisterIsoDatatypeClasses();
  nhin::RegisterNHINClasses();
  RegisterDorvexCacheClasses();
  kzvmr::RegisterKZVMRClasses();
  LoadKZUnits();  // the body-mass index's unit
  // Set once for the process, so every input is converted with the same map.
  kzvmr::SetNhinTermMapForTesting(NHIN_TERMMAP_SAMPLE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ref<nhin::Tresults> extract;
  try {
    extract = ReadExtractText(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;
  }
  // A new record for each input, so that what one input's record has kept cannot answer for the
  // next.
  Ref<kzvmr::TSinglePatient> root = kzvmr::TSinglePatient::Create();
  root->load_raw(Ref<IOCLAny>(extract.get()));
  // The getter is passed as a lambda so that it first runs inside ReadTwice, where a throw is
  // caught; called here, it would end the run.
  ReadTwice("allergies", [&] { return root->GetAllergies(); });
  ReadTwice("problems", [&] { return root->GetProblemList(); });
  ReadTwice("radiology", [&] { return root->GetRadiology(); });
  ReadTwice("procedures", [&] { return root->GetProcedures(); });
  ReadTwice("surgery", [&] { return root->GetSurgery(); });
  ReadTwice("immunizations", [&] { return root->GetImmunizations(); });
  ReadTwice("visits", [&] { return root->GetVisits(); });
  ReadTwice("conditions", [&] { return root->GetConditions(); });
  ReadTwice("observations", [&] { return root->GetObservation(); });
  ReadTwice("vital signs", [&] { return root->GetVitals(); });
  ReadTwice("health factors", [&] { return root->GetHealthFactors(); });
  ReadTwice("medications", [&] { return root->GetSubstanceAdministration(); });
  ReadTwice("active medications", [&] { return root->GetActiveMedication(); });
  ReadTwice("planned care", [&] { return root->GetScheduled(); });
  // Must be null whatever the extract holds, so it cannot go through ReadTwice, which demands an
  // object.
  FUZZ_CHECK(!root->GetFamilyHistory(), "a family history");
  if (Ref<nhin::Tmeds> meds = extract->Getmeds()) {
    Ref<nhin::TSequence_med_> list = meds->Getmed();
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
      if (!list->GetItem(i)) continue;
      // Each entry has its own try: if the second of three is refused, the third is still
      // converted.
      try {
        FUZZ_CHECK(kzvmr::ConvertMedication(*root, list->GetItem(i)), "no medication");
      } catch (const Exception&) {
      }
    }
  }
  return 0;
}
