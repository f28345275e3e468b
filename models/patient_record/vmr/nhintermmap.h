#pragma once
// The term map: local codes of record items to SNOMED CT and LOINC codes,
// read once from the comma-separated "NhinTermMap.txt" beside the
// executable. The record conversions look a key up with Find; the template
// wizard lists the rows under a key as the lookup "NHIN_term_mapper".
//
//   const TNhinMapCode* code = nullptr;
//   if (GetNhinTermMap()->Find("#problem.icd:250.00:DIABETES", code)) use(code->Column(2));
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/csvfile.h"
#include "framework/core/ebobject.h"
#include "zudaz/runtime/oclintf.h"
#include "zudaz/wizardlookup.h"

namespace kzvmr {

// One row's data: the texts of columns 2 to 12 (2 and 3 the SNOMED CT code
// and its display name, 8 and 9 the LOINC code and its display name), each
// a String, empty for an empty or missing column.
class TNhinMapCode {
 public:
  static constexpr int32_t kFirstColumn = 2;
  static constexpr int32_t kLastColumn = 12;

  explicit TNhinMapCode(const TcsFile& row);
  // The String of a column from 2 to 12; absent outside them.
  Ref<IOCLString> Column(int32_t column) const;
  // Its text; empty outside the columns.
  std::string Text(int32_t column) const;

 private:
  Ref<IOCLString> columns_[kLastColumn - kFirstColumn + 1];
};

struct INhinTermMap : IZudazWizardLookup {
  static constexpr TGUID IID = MakeGUID("{9C3E51A7-2D84-4B6F-A0E9-61F7C2D85B34}");
  using Parent = IZudazWizardLookup;
  // The row of key, compared ignoring case (ASCII): true and code set;
  // false and code as it was.
  virtual bool Find(const std::string& key, const TNhinMapCode*& code) = 0;
};

class TNhinTermMap final : public Implements<TebInterfacedObject, INhinTermMap> {
 public:
  // Reads the file: a missing file gives an empty map, one that cannot be
  // read raises the reader's error.
  explicit TNhinTermMap(const std::string& fileName);
  // The same from the file's text, for the fuzz harness.
  static Ref<TNhinTermMap> FromText(const std::string& text);

  // "NHIN_term_mapper".
  std::string GetName() override;
  // No interactive choice: false and no item.
  bool Lookup(Ref<IZudazWizardLookupItem>& item) override;
  // A new list of the rows whose keys begin with text + ":" exactly (case
  // included), in key order; always true.
  bool GetValues(const std::string& text, Ref<IZudazWizardLookupList>& list) override;
  bool Find(const std::string& key, const TNhinMapCode*& code) override;

  // The rows, sorted by key ignoring case.
  const std::vector<std::pair<std::string, TNhinMapCode>>& Rows() const { return rows_; }
  // A row's key from its column 0: the text before the last ":", trimmed;
  // empty without a ":" or with one only at the start.
  static std::string KeyOf(const std::string& column0);

 private:
  TNhinTermMap() = default;
  // The rows of the file's lines.
  void ReadRows();

  TcsFile file_;
  std::vector<std::pair<std::string, TNhinMapCode>> rows_;
};

// One row as a wizard result: its key (the item's text) and its data,
// shared with the map, which outlives the item through the reference kept.
class TNhinMapLookupItem final : public Implements<TebInterfacedObject, IZudazWizardLookupItem> {
 public:
  TNhinMapLookupItem(std::string key, const TNhinMapCode* code, Ref<INhinTermMap> map);

  // Does nothing.
  void AddValue(const std::string& value) override;
  // 0: the key; 2 to 12: that column; a negative n: part -n-1 (from 0) of
  // the key split at ":"; anything else, and a part beyond the last, empty.
  std::string GetValue(int32_t index) override;
  std::string GetText() override { return text_; }
  void SetText(const std::string& value) override { text_ = value; }

 private:
  std::string text_;
  const TNhinMapCode* code_;
  Ref<INhinTermMap> map_;
};

// The process-wide map: the first call reads "NhinTermMap.txt" in the
// executable's folder; a read that fails raises, and the next call reads
// again.
Ref<INhinTermMap> GetNhinTermMap();
// The process-wide map registered with the template wizard, and removed;
// the map stays.
void RegisterNhinTermMapLookup();
void UnregisterNhinTermMapLookup();

// Tests only: the map read from fileName becomes the process-wide one (an
// empty name drops it, so the next call reads beside the executable). Not
// while another thread uses the map.
void SetNhinTermMapForTesting(const std::string& fileName);

}  // namespace kzvmr
