// The services of these tests, named in the REGISTER list before
// RegisterFrameworkLibraries, since the first registration of an interface
// wins: the real ini store over a throw-away data directory, the recording
// log fake, and the site settings the transport's registrar is made over.
#include "framework/app/tests/fakes.h"
#include "framework/core/registrar.h"
#include "framework/settings/tests/temp_store.h"
#include "hl7/core/identifiertests/site_fixture.h"
#include "platform/classes.h"

void RegisterRebuildTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/hl7_processing_rebuild_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterClass<testing_site::TFixedSiteSettings>("TFixedSiteSettings");
  Registrar()->RegisterService("IHL7SiteSettings", "TFixedSiteSettings", "ANY", kindInterfacedObject);
}
