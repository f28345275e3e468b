// The services of these tests, named in the REGISTER list before
// RegisterFrameworkLibraries, since the first registration of an interface
// wins: the real ini store over a throw-away data directory (the default
// phone codes read the editing defaults), the recording log fake, and the
// identifier tests' site registrar (the identifier kinds ask it), here also
// naming LOINC codes by their coded element's text for the series formatter.
#include "framework/app/tests/fakes.h"
#include "framework/core/registrar.h"
#include "framework/settings/tests/temp_store.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/identifiertests/site_registrar.h"
#include "platform/classes.h"

namespace {

class TTextNames : public Implements<TebInterfacedObject, ILOINCNameManager> {
 public:
  std::string GetLOINCName(IHL7CE* value) override { return value->GetText(); }
  void Clear() override {}
};

class TClinicalTestRegistrar : public testing_site::TSiteRegistrar {
 public:
  Ref<ILOINCNameManager> GetLOINCNameManager() override { return Ref<ILOINCNameManager>(new TTextNames); }
};

}  // namespace

void RegisterZudazClinicalTestServices() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/zudaz_engine_clinical_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterClass<TClinicalTestRegistrar>("TClinicalTestRegistrar");
  Registrar()->RegisterService("IHL7Registrar", "TClinicalTestRegistrar", "ANY", kindInterfacedObject);
}
