// The term-map reader over any bytes: it loads or raises its header error.
// A loaded map holds only trimmed, non-empty bounds of the three code
// systems, its taxonomies in name order ignoring case, and every range
// whose bounds are in order answers for both its bounds.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "models/iso21090/termmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<TTermMapper> mapper(new TTermMapper);
  try {
    mapper->LoadFromText(text);
  } catch (const EKZUnitMapBadHeader&) {
    FUZZ_CHECK(mapper->Taxonomies().empty(), "a header error after taxonomies were added");
    return 0;
  }
  const auto& taxonomies = mapper->Taxonomies();
  auto trimmed = [](const std::string& s) {
    return !s.empty() && static_cast<unsigned char>(s.front()) > 32 && static_cast<unsigned char>(s.back()) > 32;
  };
  for (size_t i = 0; i < taxonomies.size(); ++i) {
    const std::string& name = taxonomies[i].first;
    FUZZ_CHECK(trimmed(name), "name \"" + name + "\"");
    FUZZ_CHECK(name == taxonomies[i].second->name, name);
    if (i > 0) FUZZ_CHECK(CompareText(taxonomies[i - 1].first, name) <= 0, "order at " + name);
    // A lookup finds the first of names equal ignoring case.
    const bool first = i == 0 || !SameText(taxonomies[i - 1].first, name);
    for (const auto& r : taxonomies[i].second->ranges) {
      FUZZ_CHECK(r->codeSystem == "ICD9" || r->codeSystem == "ICD0" || r->codeSystem == "CPT", r->codeSystem);
      FUZZ_CHECK(trimmed(r->low) && trimmed(r->high), "bounds \"" + r->low + "\" \"" + r->high + "\"");
      FUZZ_CHECK(r->low.size() <= 10 && r->high.size() <= 10, "a bound wider than its columns");
      if (first && r->low <= r->high) {
        FUZZ_CHECK(mapper->ContainsCode(r->low, r->codeSystem, name), "low " + r->low + " of " + name);
        FUZZ_CHECK(mapper->ContainsCode(r->high, r->codeSystem, name), "high " + r->high + " of " + name);
      }
    }
  }
  return 0;
}
