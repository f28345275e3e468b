#include "hl7/core/editingdefaults.h"

#include <mutex>

#include "framework/settings/globalread.h"
#include "platform/nodestructor.h"

namespace {

struct TSource {
  std::mutex lock;  // guards source
  TEditingDefaultsSource source;
};
// Never destroyed: threads may ask for the defaults while the process ends.
TSource& Source() {
  static TNoDestructor<TSource> source;
  return *source;
}

const char kSection[] = "EDITING_DEFAULTS";
const char kAreaCodeDefault[] = "07";
const char kCountryCodeDefault[] = "61";

// Both keys in one read of the global storage.
TEditingDefaults ReadStored() {
  const TEditingDefaults defaults{kAreaCodeDefault, kCountryCodeDefault};
  return ReadGlobalStorage(defaults, [](IebStorage& s) {
    return TEditingDefaults{s.ReadString(kSection, "AREA_CODE", kAreaCodeDefault),
                            s.ReadString(kSection, "COUNTRY_CODE", kCountryCodeDefault)};
  });
}

}  // namespace

void SetEditingDefaultsSource(TEditingDefaultsSource source) {
  std::lock_guard<std::mutex> g(Source().lock);
  Source().source = std::move(source);
}

TEditingDefaults EditingDefaults() {
  TEditingDefaultsSource source;
  {
    std::lock_guard<std::mutex> g(Source().lock);
    source = Source().source;
  }
  return source ? source() : ReadStored();
}
