#include "config/register.h"

#include <exception>
#include <mutex>
#include <string_view>

#include "config/frameworkconfig.h"
#include "config/listener.h"
#include "framework/core/framework.h"
#include "framework/log/cslog.h"
#include "framework/settings/secretvalue.h"
#include "hl7/core/editingdefaults.h"
#include "hl7/datetime/hl7datetime.h"

void RegisterConfig() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(100, "ConfigObjects", nullptr, [] { ReleaseFrameworkConfig(); });
    // The store seals these when it takes in a classic ini file: the tables'
    // secrets of fixed sections, and each listener's password.
    size_t count = 0;
    const TConfigAccessorTable* const* tables = ConfigAccessorTables(count);
    for (size_t t = 0; t < count; ++t)
      for (size_t r = 0; r < tables[t]->count; ++r) {
        const TConfigAccessor& row = tables[t]->rows[r];
        if (std::string_view(row.kind) == "Secret" && std::string_view(row.section) != "*")
          SecretValue::RegisterSecretKey(row.section, row.key);
      }
    SecretValue::RegisterSecretKey(kListenerSectionPrefix, "PASSWORD");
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
