// The services of these tests, named in the REGISTER list before
// RegisterFrameworkLibraries, since the first registration of an interface
// wins: the real ini store over a throw-away data directory (for the
// editing defaults), the framework's recording log fake, and the tests' own
// site registrar.
#include "hl7/core/identifiertests/site_registrar.h"

#include "framework/app/tests/fakes.h"
#include "framework/core/registrar.h"
#include "framework/settings/tests/temp_store.h"
#include "platform/classes.h"

void RegisterHL7IdentifierTestServices() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/hl7_identifier_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterClass<testing_site::TSiteRegistrar>("TSiteRegistrar");
  Registrar()->RegisterService("IHL7Registrar", "TSiteRegistrar", "ANY", kindInterfacedObject);
}
