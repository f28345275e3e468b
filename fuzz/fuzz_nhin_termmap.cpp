// The term-map reader over any file text: the rows have non-empty trimmed
// keys in order ignoring case, none two equal ignoring case; each key finds
// its own row, and the wizard's listing under a key's first part holds only
// keys with that exact prefix, each item's part -1 that first part.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "platform/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<kzvmr::TNhinTermMap> map = kzvmr::TNhinTermMap::FromText(text);
  const auto& rows = map->Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& key = rows[i].first;
    FUZZ_CHECK(!key.empty() && key == Trim(key), "key \"" + key + "\"");
    if (i > 0) FUZZ_CHECK(CompareText(rows[i - 1].first, key) < 0, "order at " + key);
    const kzvmr::TNhinMapCode* code = nullptr;
    FUZZ_CHECK(map->Find(key, code) && code == &rows[i].second, "find " + key);
    FUZZ_CHECK(map->Find(UpperCase(key), code) && code == &rows[i].second, "find upper " + key);
    for (int32_t c = kzvmr::TNhinMapCode::kFirstColumn; c <= kzvmr::TNhinMapCode::kLastColumn; ++c)
      FUZZ_CHECK(code->Column(c), "column " + std::to_string(c) + " of " + key);
  }
  if (rows.empty()) return 0;
  // The first part of a middle row's key.
  const std::string& key = rows[rows.size() / 2].first;
  const std::string part = key.substr(0, key.find(':'));
  Ref<IZudazWizardLookupList> list;
  FUZZ_CHECK(map->GetValues(part, list) && list, "no list for " + part);
  for (int32_t i = 0; i < list->Count(); ++i) {
    Ref<IZudazWizardLookupItem> item = list->GetItems(i);
    FUZZ_CHECK(item->GetText().compare(0, part.size() + 1, part + ":") == 0, item->GetText() + " under " + part);
    FUZZ_CHECK(item->GetValue(-1) == part, item->GetText());
    FUZZ_CHECK(item->GetValue(0) == item->GetText(), item->GetText());
  }
  return 0;
}
