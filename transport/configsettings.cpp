/*
 * Answers the registrar's site questions straight from the framework configuration. Facilities and
 * file prefix are looked up again on each call and no copy is kept, so callers see the
 * configuration as it stands at that moment.
 */
#include "transport/configsettings.h"

#include <mutex>

#include "config/frameworkconfig.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"
#include "hl7/core/defaultvalues.h"
#include "platform/classes.h"

void TConfigSiteSettings::ConfigureAuthorities(IHL7HD* /*quendrix*/, IHL7HD* home) {
  if (home) GetFrameworkConfig()->GetHL7Identity()->LoadAssigningFacility(home);
}

int32_t TConfigSiteSettings::GetLocalAuthorityCount() {
  return GetFrameworkConfig()->GetHL7Identity()->GetOtherAssigningFacilities()->GetCount();
}

Ref<IHL7HD> TConfigSiteSettings::GetLocalAuthority(int32_t index) {
  Ref<IHDDecoder> list = GetFrameworkConfig()->GetHL7Identity()->GetOtherAssigningFacilities();
  // With two facilities stored, 0 and 1 pass, while -1 and 2 raise before the list is touched.
  if (index < 0 || index >= list->GetCount())
    E_Factory()->RaiseError<EHL7FailedMethod>(this, "No local authority " + std::to_string(index));
  Ref<IHL7HD> item = list->GetItem(index);
  return Ref<IHL7HD>(new TDefaultHD(item->GetNameSpaceID(), item->GetUniversalID(), item->GetUniversalIDType()));
}

bool TConfigSiteSettings::IsLOINCComment(const std::string& /*code*/) { return false; }

std::string TConfigSiteSettings::GetFilePrefix() {
  return GetFrameworkConfig()->GetServerParameters()->GetFilePrefix();
}

void RegisterTransportConfigSettings() {
  // Later or simultaneous calls find the flag used and do not register a second time.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TConfigSiteSettings>();
    Registrar()->RegisterService("IHL7SiteSettings", "TConfigSiteSettings", "ANY", kindInterfacedObject);
  });
}
