/*
 * Keeps the process's table of unit conversion factors and answers the factor for a code and two
 * unit texts, in either direction. The rows come from an XML file in the framework's main
 * directory or, when there is none, from a built-in resource. An index over them is built by the
 * first factor lookup at the latest, since a built-in row must ask the terminology for its codes.
 * One mutex guards rows, index and flags; methods ending in Locked expect the caller to hold it.
 * The table is made on first demand, and shutdown writes an indexed built-in one to the file for
 * later starts.
 */
#include "zudaz_engine/terminology/pqconversions.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include "framework/core/creationlock.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "framework/xml/xmldoc.h"
#include "platform/resources.h"
#include "platform/sysutils.h"
#include "terminology/snomed/smobjects.h"
#include "zudaz_engine/types/trace.h"

namespace ZudazPQConversions {

namespace {

constexpr char kFileName[] = "PQConversions.xml";

// Codes sort and compare ignoring case, as the table always has.
bool CodeLess(const std::string& a, const std::string& b) { return CompareText(a, b) < 0; }

// Only A to Z change, so the bytes of a non-ASCII letter in a unit pass through as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The index key: code|from|to, lower-cased so that lookups ignore case.
std::string MakeKey(const std::string& code, const std::string& from, const std::string& to) {
  // Code 123 from mg/dL to mmol/L gives "123|mg/dl|mmol/l". FindKeyLocked spells out the same text
  // by hand, so the two must change together.
  std::string key = code + "|" + from + "|" + to;
  for (char& c : key) c = Lower(c);
  return key;
}

// Numbers in the file are written with "." whatever the locale; files of
// older versions wrote the process's separator, which was often ",".
bool ReadNumber(const std::string& text, double& value) {
  long double v = 0;
  const std::string trimmed = Trim(text);
  if (!TryDecimalTextToFloat(trimmed, '.', v) && !TryDecimalTextToFloat(trimmed, ',', v)) return false;
  // Beyond a Double's range is no number the table can hold (or write).
  value = static_cast<double>(v);
  // By now value is overwritten even when the answer is false, so a caller has to drop or reset
  // it, as ReadRows does with a weight.
  return std::isfinite(value);
}

// Uses ".", the separator ReadNumber tries first, so a saved table reads back under another
// locale.
std::string WriteNumber(double value) { return FloatToGeneralText(value, 15, -4, '.'); }

// Brackets a read or write of the shared file with the framework's sync.
class TSyncBracket {
 public:
  TSyncBracket(Ref<ISync> sync, bool write) : sync_(std::move(sync)), write_(write) {
    // Without a sync object the bracket does nothing.
    if (!sync_) return;
    write_ ? sync_->BeginWrite() : sync_->BeginRead();
  }
  // Runs on an exception too, so a load or save that raises does not leave the file held.
  ~TSyncBracket() {
    if (!sync_) return;
    write_ ? sync_->EndWrite() : sync_->EndRead();
  }
  // A copy would end the same read or write a second time.
  TSyncBracket(const TSyncBracket&) = delete;
  TSyncBracket& operator=(const TSyncBracket&) = delete;

 private:
  Ref<ISync> sync_;
  bool write_;
};

}  // namespace

// ---- TPQConversion ---------------------------------------------------------

TPQConversion::TPQConversion(std::string snomedcode, std::string displayname, std::string fromunit,
                             std::string toUnit, double factor, double molecularWeight)
    : Displayname(std::move(displayname)),
      Factor(factor),
      Fromunit(std::move(fromunit)),
      MolecularWeight(molecularWeight),
      Snomedcode(std::move(snomedcode)),
      ToUnit(std::move(toUnit)) {}

// Keeps codes_ sorted and free of duplicates, ignoring case, as the binary searches need. False
// means the code was already there, which ReadConcept uses as its record of visited concepts.
bool TPQConversion::AddCode(const std::string& code) {
  auto at = std::lower_bound(codes_.begin(), codes_.end(), code, CodeLess);
  if (at != codes_.end() && SameText(*at, code)) return false;
  codes_.insert(at, code);
  return true;
}

const std::vector<std::string>& TPQConversion::GetCodes() {
  // Rows read from the file have the flag set and never get past this line. If GetConcept raises,
  // the flag stays false and the next call asks again.
  if (CodesLoaded) return codes_;
  Ref<ISMConcept> top = GetSMCache()->GetConcept(Snomedcode);
  ReadConcept(top.get());
  CodesLoaded = true;
  return codes_;
}

void TPQConversion::ReadConcept(ISMConcept* smConcept) {
  assert(smConcept);
  // Walked with a stack of its own, not by recursion: the hierarchy comes
  // from a server, and a concept met again (a cycle, or a second parent)
  // is not walked twice.
  struct TFrame {
    Ref<ISMConcept> node;
    int32_t next = 0;
  };
  // The top concept is recorded before the walk, so a cycle leading back to it is refused like any
  // other known code.
  AddCode(smConcept->GetConceptId());
  std::vector<TFrame> stack;
  stack.push_back({Ref<ISMConcept>(smConcept), 0});
  while (!stack.empty()) {
    // This reference is good only until the stack changes: push_back may move the frames, so each
    // round takes it afresh.
    TFrame& top = stack.back();
    Ref<ISMConcept> child;
    try {
      if (top.next >= top.node->ChildCount()) {
        stack.pop_back();
        continue;
      }
      child = top.node->GetChild(top.next++);
    } catch (const Exception& e) {
      // This concept's remaining children are skipped; its siblings go on.
      std::string term;
      // The term only serves the trace text, so failing to fetch it must not end the walk.
      try {
        term = top.node->GetPreferredTerm();
      } catch (const Exception&) {
      }
      Zudaz::ZudazTraceException("TPQConversion.ReadConcept " + top.node->GetConceptId() + " " + term, e);
      stack.pop_back();
      continue;
    }
    // With B and C both parents of D, D is pushed under B; under C AddCode answers false and D is
    // not walked again.
    if (child && AddCode(child->GetConceptId())) stack.push_back({child, 0});
  }
}

// ---- TPQConversionfactorManager -------------------------------------------

TPQConversionfactorManager::TPQConversionfactorManager() {
  // False means only that there is no file. A bad factor in an existing file raises out of the
  // constructor instead, so built-in rows do not silently replace that file's table.
  if (!LoadFromFile()) {
    AddBuiltInConversions();
    // Taken only now because AddConversion locks the same non-recursive mutex for each row.
    std::lock_guard<std::mutex> g(lock_);
    builtInUsed_ = true;
  }
}

TPQConversionfactorManager::~TPQConversionfactorManager() = default;

std::string TPQConversionfactorManager::FileName() { return GetFramework()->GetMainDir() + kFileName; }

void TPQConversionfactorManager::AddBuiltInConversions() {
  // The rows' text: a tab-separated table with a header line and "#"
  // comments; the seventh column names each row's source.
  const std::string text = platform::LoadResourceText("TXT", "PQCONVERSIONS");
  size_t start = 0;
  bool header = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
      // Two tabs in a row give an empty field, and so does a tab at the end of the line, where
      // from equals the length and substr still accepts it.
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    double factor = 0, weight = 0;
    // The first six columns are required. An unreadable weight is an error here, whereas ReadRows
    // takes it as 0.
    if (fields.size() < 6 || !ReadNumber(fields[4], factor) || !ReadNumber(fields[5], weight))
      throw Exception("The built-in conversion row \"" + line + "\" is malformed");
    AddConversion(fields[0], fields[1], fields[2], fields[3], factor, weight);
  }
}

void TPQConversionfactorManager::AddConversion(const std::string& snomedcode, const std::string& displayname,
                                               const std::string& fromunit, const std::string& toUnit, double factor,
                                               double molecularWeight) {
  std::lock_guard<std::mutex> g(lock_);
  AddConversionLocked(
      std::make_unique<TPQConversion>(snomedcode, displayname, fromunit, toUnit, factor, molecularWeight));
}

// Before the index exists a row is merely stored, which needs no terminology. Afterwards it is
// indexed at once, so lookups see it without a rebuild.
void TPQConversionfactorManager::AddConversionLocked(std::unique_ptr<TPQConversion> row) {
  conversions_.push_back(std::move(row));
  if (indexBuilt_) IndexRowLocked(conversions_.back().get());
}

// Entries hold plain pointers to rows. These stay good while conversions_ grows, because the
// vector moves its unique_ptrs and not the rows.
void TPQConversionfactorManager::IndexRowLocked(TPQConversion* row) {
  for (const std::string& code : row->GetCodes()) {
    // The first row of a key answers; a row's own key comes before any
    // other row's reverse key.
    auto [at, added] = index_.emplace(MakeKey(code, row->Fromunit, row->ToUnit), TIndexEntry{row, false});
    // Say a row mg/dL to mmol/L also left a reversed entry for mmol/L to mg/dL. A later row that
    // states mmol/L to mg/dL itself takes that entry over; a second such row changes nothing.
    if (!added && at->second.reversed) at->second = TIndexEntry{row, false};
    index_.emplace(MakeKey(code, row->ToUnit, row->Fromunit), TIndexEntry{row, true});
  }
}

void TPQConversionfactorManager::BuildIndex() {
  std::lock_guard<std::mutex> g(lock_);
  BuildIndexLocked();
}

void TPQConversionfactorManager::BuildIndexLocked() {
  if (indexBuilt_) return;
  for (const std::unique_ptr<TPQConversion>& row : conversions_) IndexRowLocked(row.get());
  // Set last: if fetching a row's codes raises, the next lookup starts over, and keys already
  // entered stay as they are.
  indexBuilt_ = true;
}

size_t TPQConversionfactorManager::ConversionCount() {
  std::lock_guard<std::mutex> g(lock_);
  return conversions_.size();
}

TPQConversion* TPQConversionfactorManager::GetConversionAt(size_t index) {
  std::lock_guard<std::mutex> g(lock_);
  if (index >= conversions_.size()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  // The table keeps ownership. The pointer outlives the lock but not the table, nor a
  // LoadFromFile, which clears the rows.
  return conversions_[index].get();
}

bool TPQConversionfactorManager::IndexBuilt() {
  std::lock_guard<std::mutex> g(lock_);
  return indexBuilt_;
}

bool TPQConversionfactorManager::BuiltInUsed() {
  std::lock_guard<std::mutex> g(lock_);
  return builtInUsed_;
}

const TPQConversionfactorManager::TIndexEntry* TPQConversionfactorManager::FindKeyLocked(const std::string& code,
                                                                                       const std::string& from,
                                                                                       const std::string& to) {
  // The key's text in a buffer on the stack: a lookup allocates nothing.
  const size_t size = code.size() + from.size() + to.size() + 2;
  // Keys of up to 256 characters fit here; a longer one goes to the heap string, so length is not
  // limited.
  char buffer[256];
  std::string heap;
  char* key = buffer;
  if (size > sizeof buffer) {
    heap.resize(size);
    key = heap.data();
  }
  char* at = key;
  for (char c : code) *at++ = Lower(c);
  *at++ = '|';
  for (char c : from) *at++ = Lower(c);
  *at++ = '|';
  for (char c : to) *at++ = Lower(c);
  assert(static_cast<size_t>(at - key) == size);
  auto found = index_.find(std::string_view(key, size));
  // Points into index_, so it may be used only while the caller still holds the lock.
  return found == index_.end() ? nullptr : &found->second;
}

double TPQConversionfactorManager::LookupFactorLocked(const std::string& code, const std::string& fromUnit,
                                                      const std::string& toUnit) {
  BuildIndexLocked();
  const TIndexEntry* entry = FindKeyLocked(code, fromUnit, toUnit);
  // Equal units are no special case: without a row for them they get kNoFactor, not 1.
  if (!entry) return kNoFactor;
  // A row mg/dL to mmol/L with factor 0.05 answers 0.05 here; asked for mmol/L to mg/dL, it goes
  // on to give 1 / 0.05 = 20.
  if (!entry->reversed) return entry->row->Factor;
  // The reverse of the first row of the other direction; 0 has none.
  return entry->row->Factor != 0 ? 1 / entry->row->Factor : kNoFactor;
}

double TPQConversionfactorManager::LookupFactor(const std::string& code, const std::string& fromUnit,
                                                const std::string& toUnit) {
  std::lock_guard<std::mutex> g(lock_);
  return LookupFactorLocked(code, fromUnit, toUnit);
}

double TPQConversionfactorManager::FactorForCode(const std::string& code, const std::string& codeSystem,
                                                 const std::string& fromUnit, const std::string& toUnit) {
  if (codeSystem != "LN") return LookupFactor(code, fromUnit, toUnit);
  // Locks and unlocks by itself, so it has to come before the guard below.
  BuildIndex();
  // Asked without the table's lock: the terminology may take its time.
  Ref<ISMConceptList> mapped = GetSMCache()->LoincToSnomed(code);
  std::lock_guard<std::mutex> g(lock_);
  for (int32_t i = 0; i < mapped->Count(); ++i) {
    const double factor = LookupFactorLocked(mapped->GetItem(i)->GetConceptId(), fromUnit, toUnit);
    // One LOINC code may map to several concepts; the first in the list's order with a factor
    // decides.
    if (factor != kNoFactor) return factor;
  }
  return kNoFactor;
}

// Returns the first row in table order that carries the code. Unlike the factor lookups, it heeds
// case and does not build the index.
TPQConversion* TPQConversionfactorManager::FindConversionByCodeLocked(const std::string& code) {
  for (const std::unique_ptr<TPQConversion>& row : conversions_) {
    if (row->Snomedcode == code) return row.get();
    const std::vector<std::string>& codes = row->Codes();
    auto at = std::lower_bound(codes.begin(), codes.end(), code, CodeLess);
    // Equal ignoring case sort together; the match must be exact.
    for (; at != codes.end() && SameText(*at, code); ++at)
      if (*at == code) return row.get();
  }
  return nullptr;
}

TPQConversion* TPQConversionfactorManager::FindConversionByCode(const std::string& code) {
  std::lock_guard<std::mutex> g(lock_);
  return FindConversionByCodeLocked(code);
}

TPQConversion* TPQConversionfactorManager::FindConversion(const std::string& code, const std::string& codeSystem) {
  if (codeSystem != "LN") return FindConversionByCode(code);
  Ref<ISMConceptList> mapped = GetSMCache()->LoincToSnomed(code);
  std::lock_guard<std::mutex> g(lock_);
  for (int32_t i = 0; i < mapped->Count(); ++i)
    if (TPQConversion* row = FindConversionByCodeLocked(mapped->GetItem(i)->GetConceptId())) return row;
  return nullptr;
}

void TPQConversionfactorManager::ReadRows(TXMLNode* root) {
  // Element names are not checked: every child element of the root is a
  // row, every child element of a row a code.
  std::vector<std::unique_ptr<TPQConversion>> rows;
  // A null root yields no rows and no error.
  for (int32_t i = 0; root && i < root->Children().ElementCount(); ++i) {
    TXMLNode* element = root->Children().GetElement(i);
    auto row = std::make_unique<TPQConversion>();
    row->Snomedcode = element->GetAttribute("Snomedcode");
    row->Displayname = element->GetAttribute("Displayname");
    row->Fromunit = element->GetAttribute("Fromunit");
    row->ToUnit = element->GetAttribute("ToUnit");
    const std::string factor = element->GetAttribute("Factor");
    // Rows are gathered before any is added, so a bad factor here leaves the table without even
    // the good rows of this text.
    if (!ReadNumber(factor, row->Factor)) throw EConvertError("'" + factor + "' is not a valid floating point value");
    if (!ReadNumber(element->GetAttribute("MolecularWeight"), row->MolecularWeight)) row->MolecularWeight = 0;
    for (int32_t j = 0; j < element->Children().ElementCount(); ++j)
      row->AddCode(element->Children().GetElement(j)->GetAttribute("SnomedCode"));
    // Marks the listed codes as complete, so the terminology is not asked. The index uses only
    // these codes, not Snomedcode, so a row without code elements is not found by factor lookups.
    row->CodesLoaded = true;
    rows.push_back(std::move(row));
  }
  std::lock_guard<std::mutex> g(lock_);
  for (std::unique_ptr<TPQConversion>& row : rows) AddConversionLocked(std::move(row));
}

// Adds to the rows already present, where LoadFromFile replaces them.
void TPQConversionfactorManager::LoadFromText(const std::string& text) {
  TXMLDoc doc;
  doc.LoadFromString(text);
  ReadRows(doc.Root());
}

bool TPQConversionfactorManager::LoadFromFile() {
  const std::string path = FileName();
  if (!FileExists(path)) return false;
  {
    std::lock_guard<std::mutex> g(lock_);
    // Index and rows go under one lock, as the entries point at the rows.
    index_.clear();
    conversions_.clear();
    indexBuilt_ = false;
  }
  TXMLDoc doc;
  {
    TSyncBracket read(GetFramework()->GetSync(), false);
    doc.LoadFromFile(path);
  }
  ReadRows(doc.Root());
  BuildIndex();  // every row's codes came with it: no terminology query
  return true;
}

std::string TPQConversionfactorManager::SaveToText() {
  TXMLDoc doc("PQManager");
  {
    std::lock_guard<std::mutex> g(lock_);
    for (const std::unique_ptr<TPQConversion>& row : conversions_) {
      TXMLNode* element = doc.GetRoot()->AddChild("Conversion");
      element->AddAttribute("Snomedcode", row->Snomedcode);
      element->AddAttribute("Displayname", row->Displayname);
      element->AddAttribute("Fromunit", row->Fromunit);
      element->AddAttribute("ToUnit", row->ToUnit);
      element->AddAttribute("Factor", WriteNumber(row->Factor));
      element->AddAttribute("MolecularWeight", WriteNumber(row->MolecularWeight));
      // Names must match what ReadRows asks for: "SnomedCode" on a code, but "Snomedcode" on the
      // row.
      for (const std::string& code : row->Codes()) element->AddChild("Othercode")->AddAttribute("SnomedCode", code);
    }
  }
  return doc.AsXML();
}

void TPQConversionfactorManager::SaveToFile() {
  // Loads the codes of each row first. ReadRows takes the saved codes as complete, so a row
  // written without them would be lost to factor lookups.
  BuildIndex();
  // The text is made before the bracket opens, so the shared file is held only for the write
  // itself.
  const std::string text = SaveToText();
  const std::string path = FileName();
  TSyncBracket write(GetFramework()->GetSync(), true);
  SaveStringToFile(path, text);  // replaced at once: a reader never sees half a file
}

// ---- The process's table ---------------------------------------------------

namespace {

// Separate from gInstanceLock, so that taking the current table away need not wait for a slow
// load.
TebCreationLock gCreationLock;
std::mutex gInstanceLock;  // guards gInstance
Ref<IPQConversionfactorManager>* gInstance = new Ref<IPQConversionfactorManager>;  // never destroyed

Ref<IPQConversionfactorManager> Current() {
  std::lock_guard<std::mutex> g(gInstanceLock);
  // The caller gets a reference of its own, which keeps the table alive after TakeCurrent empties
  // the slot.
  return *gInstance;
}

Ref<IPQConversionfactorManager> TakeCurrent() {
  std::lock_guard<std::mutex> g(gInstanceLock);
  // The old table is handed out, so its destruction happens after the lock is released.
  return std::exchange(*gInstance, nullptr);
}

}  // namespace

Ref<IPQConversionfactorManager> GetPQConversionfactorManager() {
  if (Ref<IPQConversionfactorManager> table = Current()) return table;
  std::lock_guard<TebCreationLock> creating(gCreationLock);
  // Another thread may have made the table while this one waited for the creation lock.
  if (Ref<IPQConversionfactorManager> table = Current()) return table;
  // A table that fails to load raises here and is not kept.
  Ref<IPQConversionfactorManager> table(new TPQConversionfactorManager);
  std::lock_guard<std::mutex> g(gInstanceLock);
  *gInstance = table;
  return table;
}

// Drops the table without saving it; the next request loads a new one.
void ReleasePQConversionfactorManager() { TakeCurrent(); }

void ShutdownPQConversionfactorManager() {
  Ref<IPQConversionfactorManager> table = TakeCurrent();
  auto* manager = dynamic_cast<TPQConversionfactorManager*>(table.get());
  // The cast also gives null when no table was ever made, so shutdown does not create one just to
  // save it.
  if (!manager || !manager->BuiltInUsed() || !manager->IndexBuilt()) return;
  // A table read from the file is never written back; a built-in one that
  // was never indexed has nothing the built-in rows do not.
  try {
    // The index is already built, so this asks the terminology nothing.
    manager->SaveToFile();
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "Writing " + std::string(kFileName));
  }
}

void RegisterPQConversions() {
  static std::once_flag once;
  // Before the terminology caches (600 to 602) go: shutdown runs the
  // highest priority first.
  std::call_once(once, [] { GetFrameworkReg().Register(700, "ZudazPQConversions", nullptr, ShutdownPQConversionfactorManager); });
}

}  // namespace ZudazPQConversions
