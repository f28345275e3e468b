#include "config/register.h"

#include <exception>
#include <mutex>

#include "config/frameworkconfig.h"
#include "framework/core/framework.h"
#include "framework/log/cslog.h"
#include "hl7/core/editingdefaults.h"
#include "hl7/datetime/hl7datetime.h"

void RegisterConfig() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(100, "ConfigObjects", nullptr, [] { ReleaseFrameworkConfig(); });
    // Both are asked from other threads (the log's writer among them), also
    // while the framework stops: then they answer what they answer unset.
    SetSiteTimeZoneSource([]() -> std::string {
      try {
        return GetFrameworkConfig()->GetServerParameters()->GetTimeZone();
      } catch (const std::exception&) {
        return "+1000";
      }
    });
    SetLogNameSource([]() -> std::string {
      try {
        return GetFrameworkConfig()->GetHL7Identity()->GetAssigningFacility()->GetNameSpaceID();
      } catch (const std::exception&) {
        return "";
      }
    });
    SetEditingDefaultsSource([]() -> TEditingDefaults {
      try {
        Ref<IEditingDefaults> defaults = GetFrameworkConfig()->GetEditingDefaults();
        return {defaults->GetAreaCode(), defaults->GetCountryCode()};
      } catch (const std::exception&) {
        return {"07", "61"};
      }
    });
  });
}
