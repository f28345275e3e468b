// The services of these tests, named in the REGISTER list before
// RegisterFrameworkLibraries, since the first registration of an interface
// wins: the real ini store over a throw-away data directory (the default
// phone codes read the editing defaults), the recording log fake, and the
// identifier tests' site registrar (the identifier kinds ask it).
#include "framework/app/tests/fakes.h"
#include "framework/core/registrar.h"
#include "framework/settings/tests/temp_store.h"
#include "hl7/core/identifiertests/site_registrar.h"
#include "platform/classes.h"

void RegisterZudazClinicalTestServices() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/zudaz_engine_clinical_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterClass<testing_site::TSiteRegistrar>("TSiteRegistrar");
  Registrar()->RegisterService("IHL7Registrar", "TSiteRegistrar", "ANY", kindInterfacedObject);
}
