/*
 * Reads comma-separated rows into a vector of keys and codes, sorted ignoring case, and answers
 * exact lookups and prefix listings from it by binary search. The rows are built once while a map
 * is made and not changed afterwards, so code pointers handed out stay valid as long as that map
 * lives. One map serves the process: it is made under a lock at first use, held by one counted
 * reference in an atomic pointer, and swapped or dropped through Install.
 */
#include "models/patient_record/vmr/nhintermmap.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "framework/core/creationlock.h"
#include "framework/core/strutils.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

const char* const kLookupName = "NHIN_term_mapper";

// Must order keys the way the sort in ReadRows does, or the binary searches miss rows.
bool KeyLess(const std::pair<std::string, TNhinMapCode>& row, const std::string& key) {
  return CompareText(row.first, key) < 0;
}

}  // namespace

// Copies from the row the file currently stands on; column c goes to slot c - 2, so column 8 lands
// in slot 6.
TNhinMapCode::TNhinMapCode(const TcsFile& row) {
  for (int32_t c = kFirstColumn; c <= kLastColumn; ++c) columns_[c - kFirstColumn] = TOCLString::Create(row.GetField(c));
}

Ref<IOCLString> TNhinMapCode::Column(int32_t column) const {
  if (column < kFirstColumn || column > kLastColumn) return nullptr;
  return columns_[column - kFirstColumn];
}

std::string TNhinMapCode::Text(int32_t column) const {
  Ref<IOCLString> s = Column(column);
  return s ? s->GetasString() : "";
}

// LastPos counts from 1: for "a:b:c" it gives 4, and the first 3 characters, "a:b", are the key.
std::string TNhinTermMap::KeyOf(const std::string& column0) {
  const int32_t p = LastPos(":", column0);
  if (p <= 1) return "";
  return Trim(column0.substr(0, static_cast<size_t>(p) - 1));
}

TNhinTermMap::TNhinTermMap(const std::string& fileName) {
  if (!FileExists(fileName)) return;
  file_.LoadFromFile(fileName);
  ReadRows();
}

Ref<TNhinTermMap> TNhinTermMap::FromText(const std::string& text) {
  Ref<TNhinTermMap> map(new TNhinTermMap);
  map->file_.Lines().SetText(text);
  map->ReadRows();
  return map;
}

void TNhinTermMap::ReadRows() {
  std::vector<std::pair<std::string, TNhinMapCode>> rows;
  for (int32_t r = 0; r < file_.RowCount(); ++r) {
    file_.SetRow(r);
    std::string key = KeyOf(file_.GetField(0));
    if (!key.empty()) rows.emplace_back(std::move(key), TNhinMapCode(file_));
  }
  // File order among keys equal ignoring case, so the first one stays.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
  // unique drops only neighbours, so it relies on the sort above; Find then has at most one match
  // for a key.
  rows.erase(std::unique(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return SameText(a.first, b.first); }),
             rows.end());
  rows_ = std::move(rows);
}

std::string TNhinTermMap::GetName() { return kLookupName; }

bool TNhinTermMap::Lookup(Ref<IZudazWizardLookupItem>& item) {
  item = nullptr;
  return false;
}

bool TNhinTermMap::GetValues(const std::string& text, Ref<IZudazWizardLookupList>& list) {
  // The added colon ends the last part: "a:b" lists "a:b:c" but neither "a:bc:d" nor the key "a:b"
  // itself.
  const std::string prefix = text + ":";
  Ref<TZudazWizardLookupList> found(new TZudazWizardLookupList);
  Ref<INhinTermMap> self(this);
  for (auto it = std::lower_bound(rows_.begin(), rows_.end(), prefix, KeyLess);
       it != rows_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    found->Add(Ref<IZudazWizardLookupItem>(new TNhinMapLookupItem(it->first, &it->second, self)));
  list = found;
  return true;
}

bool TNhinTermMap::Find(const std::string& key, const TNhinMapCode*& code) {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), key, KeyLess);
  // The search stops at the first key not below the wanted one, which may be a larger key, so
  // equality is checked.
  if (it == rows_.end() || !SameText(it->first, key)) return false;
  code = &it->second;
  return true;
}

TNhinMapLookupItem::TNhinMapLookupItem(std::string key, const TNhinMapCode* code, Ref<INhinTermMap> map)
    : text_(std::move(key)), code_(code), map_(std::move(map)) {}

void TNhinMapLookupItem::AddValue(const std::string&) {}

std::string TNhinMapLookupItem::GetValue(int32_t index) {
  if (index == 0) return text_;
  if (index >= TNhinMapCode::kFirstColumn && index <= TNhinMapCode::kLastColumn) return code_->Text(index);
  if (index >= 0) return "";
  // Part -index-1 of the key; counted without splitting the whole key.
  const int64_t wanted = -static_cast<int64_t>(index) - 1;
  // For "a:b:c" and index -2, wanted is 1: one colon is skipped and "b" is returned.
  size_t start = 0;
  for (int64_t part = 0; part < wanted; ++part) {
    const size_t colon = text_.find(':', start);
    if (colon == std::string::npos) return "";
    start = colon + 1;
  }
  const size_t end = text_.find(':', start);
  return text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

namespace {

// The process-wide map, released when the process ends.
std::atomic<INhinTermMap*> gMap{nullptr};
TebCreationLock gMapLock;

// Takes over the caller's reference to map and gives up the one held on the old map.
void Install(INhinTermMap* map) {
  if (INhinTermMap* old = gMap.exchange(map, std::memory_order_acq_rel)) old->_Release();
}

struct TRelease {
  ~TRelease() { Install(nullptr); }
} gRelease;

}  // namespace

Ref<INhinTermMap> GetNhinTermMap() {
  if (!gMap.load(std::memory_order_acquire)) {
    std::lock_guard<TebCreationLock> guard(gMapLock);
    // Another thread may have made the map while this one waited for the lock.
    if (!gMap.load(std::memory_order_relaxed)) {
      Ref<INhinTermMap> made(new TNhinTermMap(IncludeTrailingPathDelimiter(ExecutableDir()) + "NhinTermMap.txt"));
      Install(made.detach());
    }
  }
  return Ref<INhinTermMap>(gMap.load(std::memory_order_acquire));
}

void RegisterNhinTermMapLookup() { RegisterZudazWizardLookup(GetNhinTermMap()); }

void UnregisterNhinTermMapLookup() { UnregisterZudazWizardLookup(GetNhinTermMap()); }

void SetNhinTermMapForTesting(const std::string& fileName) {
  if (fileName.empty()) {
    Install(nullptr);
    return;
  }
  // The file is read before the swap, so a read that raises leaves the current map in place.
  Ref<INhinTermMap> made(new TNhinTermMap(fileName));
  Install(made.detach());
}

}  // namespace kzvmr
