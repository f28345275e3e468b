#include "hl7/core/editingdefaults.h"

#include <mutex>

#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"

namespace {

std::mutex gSourceLock;
TEditingDefaultsSource gSource;

const char kSection[] = "EDITING_DEFAULTS";
const char kAreaCodeDefault[] = "07";
const char kCountryCodeDefault[] = "61";

// Both keys in one read of the global storage.
TEditingDefaults ReadStored() {
  TEditingDefaults values{kAreaCodeDefault, kCountryCodeDefault};
  Ref<IFramework> framework = GetFramework();
  Ref<IebStore> store = framework ? framework->GetStore() : Ref<IebStore>();
  if (!store) return values;
  store->BeginRead();
  try {
    if (Ref<IebGlobalStorage> global = store->GetGlobalStorage()) {
      values.AreaCode = global->ReadString(kSection, "AREA_CODE", kAreaCodeDefault);
      values.CountryCode = global->ReadString(kSection, "COUNTRY_CODE", kCountryCodeDefault);
    }
  } catch (...) {
    store->EndRead();
    throw;
  }
  store->EndRead();
  return values;
}

}  // namespace

void SetEditingDefaultsSource(TEditingDefaultsSource source) {
  std::lock_guard<std::mutex> g(gSourceLock);
  gSource = std::move(source);
}

TEditingDefaults EditingDefaults() {
  TEditingDefaultsSource source;
  {
    std::lock_guard<std::mutex> g(gSourceLock);
    source = gSource;
  }
  return source ? source() : ReadStored();
}
