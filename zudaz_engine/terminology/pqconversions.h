#pragma once
// The analyte conversion table: per laboratory measurement (a SNOMED CT
// concept) the factor that takes a value from a conventional unit to an SI
// unit, and the analyte's molecular weight where it has one. A row applies
// to its concept and every descendant of it, found through the terminology
// cache the first time the table is indexed; LOINC codes ("LN") are mapped
// to SNOMED CT concepts first.
//
// One table per process, read from "PQConversions.xml" in the data
// directory when that file exists, else the built-in rows (resource TXT
// "PQCONVERSIONS", resources/pqconversions.tsv). A built-in table that was
// indexed is written to that file by the framework's shutdown, so later
// runs need not ask the terminology server again.
//
//   Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
//   table->LookupFactor("36048009", "mg/dL", "mmol/L");   // 0.0555
//   table->LookupFactor("36048009", "mmol/L", "mg/dL");   // 1 / 0.0555
//
// Lookups may come from several threads: one lock guards the rows' codes
// and the index, which a lookup may fill.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/ebobject.h"

struct ISMConcept;
class TXMLNode;

namespace ZudazPQConversions {

// "no factor"
inline constexpr double kNoFactor = -1;

// One row. The six fields never change once the row is in a table; the
// codes are filled once, under the table's lock.
class TPQConversion {
 public:
  TPQConversion() = default;
  TPQConversion(std::string snomedcode, std::string displayname, std::string fromunit, std::string toUnit,
                double factor, double molecularWeight);

  std::string Displayname;
  double Factor = 0;  // a value in Fromunit times Factor is the value in ToUnit
  std::string Fromunit;
  bool CodesLoaded = false;
  double MolecularWeight = 0;  // grams per mole; 0 for none
  std::string Snomedcode;
  std::string ToUnit;

  // The codes the row applies to: the concept and its descendants, sorted
  // ignoring case, each once. The first call asks the terminology cache;
  // its failure propagates and leaves the codes unloaded.
  const std::vector<std::string>& GetCodes();
  // The codes as they are, loaded or not.
  const std::vector<std::string>& Codes() const { return codes_; }
  // Adds code unless it is there (ignoring case); whether it was added.
  bool AddCode(const std::string& code);
  // Adds the concept and every concept below it. A failure while walking
  // one concept's children is logged under "TPQConversion.ReadConcept" with
  // the concept's id and term; its remaining children are skipped.
  void ReadConcept(ISMConcept* smConcept);

 private:
  std::vector<std::string> codes_;
};

struct IPQConversionfactorManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{51803403-7E3B-4EAD-BC18-12EEC4666BAC}");
  using Parent = IInterface;
  // The factor for the code in its code system (LOINC codes, "LN", mapped
  // to SNOMED CT concepts first); kNoFactor when none.
  virtual double FactorForCode(const std::string& code, const std::string& codeSystem, const std::string& fromUnit,
                               const std::string& toUnit) = 0;
  // The row for the code in its code system, or nullptr. Rows belong to the
  // table and live as long as it does.
  virtual TPQConversion* FindConversion(const std::string& code, const std::string& codeSystem) = 0;
  // The factor of the row keyed code|fromUnit|toUnit (units ignoring case),
  // else 1 over that of the reverse key when it is not 0, else kNoFactor.
  virtual double LookupFactor(const std::string& code, const std::string& fromUnit, const std::string& toUnit) = 0;
  // The first row that is this SNOMED CT code or lists it among its loaded
  // codes (case-sensitive), or nullptr; never asks the terminology.
  virtual TPQConversion* FindConversionByCode(const std::string& code) = 0;
};

// Index keys ("code|from|to", lower-cased) are looked up by a view of the
// lower-cased text, which need not be a std::string.
struct TPQKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};
struct TPQKeyEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

class TPQConversionfactorManager : public Implements<TebInterfacedObject, IPQConversionfactorManager> {
 public:
  // The rows of the file, else the built-in rows.
  TPQConversionfactorManager();
  // Without rows, for tests and tools that fill a table themselves.
  struct TEmpty {};
  explicit TPQConversionfactorManager(TEmpty) {}
  ~TPQConversionfactorManager() override;

  double FactorForCode(const std::string& code, const std::string& codeSystem, const std::string& fromUnit,
                       const std::string& toUnit) override;
  TPQConversion* FindConversion(const std::string& code, const std::string& codeSystem) override;
  double LookupFactor(const std::string& code, const std::string& fromUnit, const std::string& toUnit) override;
  TPQConversion* FindConversionByCode(const std::string& code) override;

  // Appends the built-in rows.
  virtual void AddBuiltInConversions();
  void AddConversion(const std::string& snomedcode, const std::string& displayname, const std::string& fromunit,
                     const std::string& toUnit, double factor, double molecularWeight);
  // Expands every row's codes and keys them; a failure propagates and
  // leaves the index unbuilt (the next lookup tries again).
  void BuildIndex();
  size_t ConversionCount();
  TPQConversion* GetConversionAt(size_t index);
  // Replaces the rows with those of the file; false (nothing changed) when
  // there is none. Malformed XML or a Factor that is no number raises.
  bool LoadFromFile();
  // Writes every row with its expanded codes, replacing the file at once.
  void SaveToFile();
  // Reads rows from the text of a "PQConversions.xml" file into the table
  // (the file reader's core, which the fuzz harness drives).
  void LoadFromText(const std::string& text);
  // The file's text for the rows as they are (codes as loaded).
  std::string SaveToText();

  bool IndexBuilt();
  bool BuiltInUsed();
  // The file's path: the data directory and "PQConversions.xml".
  static std::string FileName();

 private:
  struct TIndexEntry;
  void AddConversionLocked(std::unique_ptr<TPQConversion> row);
  void IndexRowLocked(TPQConversion* row);
  void BuildIndexLocked();
  double LookupFactorLocked(const std::string& code, const std::string& fromUnit, const std::string& toUnit);
  TPQConversion* FindConversionByCodeLocked(const std::string& code);
  const TIndexEntry* FindKeyLocked(const std::string& code, const std::string& from, const std::string& to);
  void ReadRows(TXMLNode* root);

  std::mutex lock_;  // guards everything below, and the rows' codes
  std::vector<std::unique_ptr<TPQConversion>> conversions_;
  // code|from|to, lower-cased, to the first row with that key; where no
  // row has it, to the first row with the reverse key code|to|from. One
  // lookup answers either way.
  struct TIndexEntry {
    TPQConversion* row;
    bool reversed;
  };
  std::unordered_map<std::string, TIndexEntry, TPQKeyHash, TPQKeyEqual> index_;
  bool indexBuilt_ = false;
  bool builtInUsed_ = false;
};

// The process's table, made on first use under its creation lock. A table
// that fails to load is not kept: the next call tries again.
Ref<IPQConversionfactorManager> GetPQConversionfactorManager();
// The shutdown routine: writes a built-in, indexed table to its file (a
// failure is logged, never raised), then lets the table go.
void ShutdownPQConversionfactorManager();
// Lets the table go without writing it; the next use makes a new one.
void ReleasePQConversionfactorManager();
// Registers the shutdown routine with the framework (before it starts).
void RegisterPQConversions();

}  // namespace ZudazPQConversions
