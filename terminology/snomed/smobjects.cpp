/*
 * Turns the rows of SNOMED CT replies into concepts, concept lists, trees and canonical forms, and
 * shares them through one process-wide cache. A request runs on a TMFQSnomed builder, and Register
 * makes a concept of a row or hands back the first one made for that identifier, so callers share
 * its loaded children and ancestors. A concept turns to GetSMCache() when its children, ancestors
 * or canonical form are first needed. Tree nodes, the not-found placeholder and relationship rows
 * are made without being registered. Requests run outside the cache's lock, which covers the map
 * of concepts and the remembered searches.
 */
#include "terminology/snomed/smobjects.h"

#include <algorithm>
#include <cassert>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/threads/sharedpool.h"
#include "hl7/core/hl7combobase.h"
#include "platform/sysutils.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/smfilecache.h"

namespace {

constexpr const char* kDefault = "DEFAULT";
// The root concept of SNOMED CT; the TsmConcept constructor marks it as having children whatever
// its row says.
constexpr const char* kRootConcept = "138875005";
constexpr const char* kTopLevelKey = "TOP_LEVEL_CONCEPTS";

Ref<IRDT> NewRow() {
  Ref<IRDT> row = Supports<IRDT>(CreateHL7Segment("RDT", nullptr));
  if (!row) throw EIntfCastError("The RDT segment class does not answer IRDT");
  return row;
}

// Canonical columns use "(" to separate name from identifier, so names must not contain one.
// "Asthma (disorder)(12)" would be read as identifier "disorder", while the stripped "Asthma
// disorder(12)" gives "12".
std::string WithoutParentheses(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')'; }), text.end());
  return text;
}

// Holds a critical section for a scope without the allocation AutoLock makes.
class TSectionGuard {
 public:
  explicit TSectionGuard(TMclCriticalSection& section) : section_(section) { section_.Enter(); }
  ~TSectionGuard() { section_.Leave(); }
  TSectionGuard(const TSectionGuard&) = delete;
  TSectionGuard& operator=(const TSectionGuard&) = delete;

 private:
  TMclCriticalSection& section_;
};

// A count of 3 admits indexes 0 to 2, and a count of 0 admits none. Lists that have a lock call
// this while holding it, so the index is still valid for the read that follows.
void CheckIndex(int32_t index, size_t count) {
  if (index < 0 || static_cast<size_t>(index) >= count)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// ---- Tconcept ------------------------------------------------------------

// The concept's ISMTreeData face: its own GetChild answers tree nodes, which
// the concept's GetChild (answering concepts) cannot share a name with.
class TsmConcept::TTreeFace : public Implements<TebDelegatingObject, ISMTreeData> {
 public:
  // Holds a plain reference, not a counted one: the concept creates the face and deletes it, so
  // the owner outlives it.
  explicit TTreeFace(TsmConcept& owner) : owner_(owner) {}
  int32_t ChildCount() override { return owner_.ChildCount(); }
  std::string GetNodeId() override { return owner_.GetConceptId(); }
  std::string DisplayString(bool full) override { return owner_.DisplayString(full); }
  Ref<ISMTreeData> GetChild(int32_t index) override { return Supports<ISMTreeData>(owner_.GetChild(index)); }
  bool isLeaf() override { return owner_.isLeaf(); }

 private:
  TsmConcept& owner_;
};

TsmConcept::TsmConcept(bool treeNode, IRDT* row) : row_(row), treeNode_(treeNode) {
  // Must come before the columns are copied, because isLeaf reads the copy. Without the "Y" a tree
  // node would count as a leaf and ChildCount would answer 0 even after children were added.
  if (treeNode || row_->GetColumn(1) == kRootConcept) row_->SetColumn(7, "Y");
  constexpr int32_t kColumnsRead = 14;
  // Copies at least columns 0 to 13, since 13 (the relationship target) is the highest one read by
  // a fixed number.
  const int32_t count = std::max(row_->GetColumnCount(), kColumnsRead);
  for (int32_t c = 0; c < count; ++c) columns_.push_back(row_->GetColumn(c));
  hasChildList_ = Column(7) == "Y";
  tree_ = CreateAggregated<TTreeFace>(static_cast<ISMConcept*>(this), *this);
}

TsmConcept::~TsmConcept() { delete tree_; }

// The concept does not inherit ISMTreeData itself, so a request for it is answered with the
// aggregated face after the inherited interfaces have been tried.
bool TsmConcept::GetInterface(const TGUID& iid, void** obj) {
  if (Implements::GetInterface(iid, obj)) return true;
  if (iid == ISMTreeData::IID) {
    *obj = static_cast<ISMTreeData*>(tree_);
    return true;
  }
  return false;
}

// Runs at most one successful fill. A second thread waits on fill_ and then finds childrenLoaded_
// set. Leaves and tree nodes return at once, so walking a tree sends no requests.
void TsmConcept::EnsureChildren() {
  if (isLeaf() || treeNode_) return;
  std::lock_guard<std::recursive_mutex> g(fill_);
  if (childrenLoaded_) return;
  bool empty;
  {
    // data_ is held just for this test. LoadChildren calls back into AddChild, which locks data_
    // itself, and a std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> d(data_);
    empty = children_.empty();
  }
  if (empty) GetSMCache()->LoadChildren(this);
  // Set after the load returns, so a request that throws is tried again on the next call. Children
  // added by hand beforehand also count as loaded.
  childrenLoaded_ = true;
}

// Answers the child's position. A child whose identifier is already there, ignoring case, is not
// added again, and the position of the earlier one comes back.
int32_t TsmConcept::AddChild(ISMConcept* child) {
  const std::string id = child->GetConceptId();
  std::lock_guard<std::mutex> d(data_);
  hasChildList_ = true;
  for (size_t i = 0; i < children_.size(); ++i)
    if (SameText(children_[i]->GetConceptId(), id)) return static_cast<int32_t>(i);
  children_.push_back(Ref<ISMConcept>(child));
  return static_cast<int32_t>(children_.size() - 1);
}

int32_t TsmConcept::ChildCount() {
  if (isLeaf()) return 0;
  EnsureChildren();
  std::lock_guard<std::mutex> d(data_);
  return static_cast<int32_t>(children_.size());
}

// A leaf has nothing loaded, so without children added by hand any index raises EListError here.
Ref<ISMConcept> TsmConcept::GetChild(int32_t index) {
  EnsureChildren();
  std::lock_guard<std::mutex> d(data_);
  CheckIndex(index, children_.size());
  return children_[index];
}

int32_t TsmConcept::IndexOfChild(const std::string& conceptId) {
  if (isLeaf()) return -1;
  EnsureChildren();
  std::lock_guard<std::mutex> d(data_);
  for (size_t i = 0; i < children_.size(); ++i)
    if (SameText(children_[i]->GetConceptId(), conceptId)) return static_cast<int32_t>(i);
  return -1;
}

// Text that is not a number, a negative number or one above csError all come back as csError, so
// the cast below stays within the range 0 to csError.
TComponentStatus TsmConcept::GetStatus() {
  int32_t status = 0;
  if (!TryStrToInt(Column(2), status) || status < 0 || status > csError) return csError;
  return static_cast<TComponentStatus>(status);
}

// Kinds 0 and 1 give the preferred term and 3 the fully specified name, both from the row. Kind 2
// asks for the synonyms and ends each with a line break, so "a" and "b" give "a\r\nb\r\n". Other
// kinds give the first synonym of that kind, or an empty text.
std::string TsmConcept::GetDescription(int32_t kind) {
  switch (kind) {
    case 0:
    case 1: return GetPreferredTerm();
    case 2: {
      TStringList synonyms;
      GetSMCache()->GetSynonyms(GetConceptId(), synonyms);
      std::string text;
      for (int32_t i = 0; i < synonyms.Count(); ++i) text += synonyms[i] + "\r\n";
      return text;
    }
    case 3: return GetFullySpecifiedName();
    default: {
      TStringList kinds, synonyms;
      kinds.Add(std::to_string(kind));
      GetSMCache()->GetSpecificSynonyms(GetConceptId(), kinds, synonyms);
      return synonyms.Count() > 0 ? synonyms[0] : "";
    }
  }
}

// With full set, the answer is the preferred term, marked "(limited)" unless the status is
// current. Otherwise it is the longer line with name, identifier and status. Identifier "-1" is
// the placeholder made by NotFoundConcept.
std::string TsmConcept::DisplayString(bool full) {
  if (GetConceptId() == "-1") return "No matching items found!";
  if (full) return GetPreferredTerm() + (GetStatus() != csCurrent ? " (limited)" : "");
  std::string text = GetFullySpecifiedName() + " (" + GetConceptId() + ") Status: " + ComponentStatusName(GetStatus());
  const std::string target = Column(13);
  // The target is shown with full set, which returns before reaching this line, so a chain of
  // relationships is not followed further.
  if (!target.empty()) text += " Relationship: " + GetSMCache()->GetConcept(target)->DisplayString(true);
  return text;
}

// The reference stays usable after fill_ is released because the list is filled once and not
// changed afterwards. Identifiers are gathered in a local list first, so a failed request leaves
// ancestors_ untouched and the next call asks again.
const TStringList& TsmConcept::GetAncestorIds() {
  std::lock_guard<std::recursive_mutex> g(fill_);
  if (!ancestorsLoaded_) {
    TStringList ids;
    GetSMCache()->GetParentIds(this, ids);
    // Sorting and the duplicate rule are set before the first Add, so repeated identifiers are
    // dropped as they arrive.
    ancestors_.SetSorted(true);
    ancestors_.SetDuplicates(dupIgnore);
    for (int32_t i = 0; i < ids.Count(); ++i) ancestors_.Add(ids[i]);
    ancestorsLoaded_ = true;
  }
  return ancestors_;
}

bool TsmConcept::HasAncestor(const std::string& conceptId) { return GetAncestorIds().IndexOf(conceptId) >= 0; }

// A column 9 that is empty or holds only spaces falls back to the fully specified name in column
// 3.
std::string TsmConcept::GetPreferredTerm() {
  const std::string term = Column(9);
  return term.find_first_not_of(' ') == std::string::npos ? Column(3) : term;
}

// Fetched once and then shared: callers get the same list object, so a pair added or changed
// through one reference is seen through the others.
Ref<IsmCanonicalList> TsmConcept::GetCanonicalForm() {
  std::lock_guard<std::recursive_mutex> g(fill_);
  if (!canonicalLoaded_) {
    canonical_ = GetSMCache()->GetCanonicalForm(GetConceptId(), true);
    canonicalLoaded_ = true;
  }
  return canonical_;
}

TsmRefinability TsmConcept::GetRefinability() {
  int32_t value = 0;
  if (!TryStrToInt(Column(10), value) || value < 0 || value > rfUnknown) return rfUnknown;
  return static_cast<TsmRefinability>(value);
}

// Relationship rows carry a number in column 9, where GetPreferredTerm looks for a term. Text that
// is not a number from 0 to rtUnknown gives rtUnknown.
TsmRelationShipType TsmConcept::GetCharacteristicType() {
  int32_t value = 0;
  if (!TryStrToInt(Column(9), value) || value < 0 || value > rtUnknown) return rtUnknown;
  return static_cast<TsmRelationShipType>(value);
}

// Meaningful for relationship rows only, where column 1 names the kind of relationship. The first
// two characters of the refinability and type names are cut off.
std::string TsmConcept::GetRelationshipText() {
  return "Relationship: " + ConceptIdToRelationshipName(Column(1)) + "  Refinability:" +
         RefinabilityName(GetRefinability()).substr(2) + " Type:" + RelationShipTypeName(GetCharacteristicType()).substr(2);
}

// Makes a new object on each call. Its "-1" is what DisplayString tests for, and code that counts
// results must allow for this entry.
Ref<ISMConcept> NotFoundConcept() {
  Ref<IRDT> row = NewRow();
  row->SetColumn(0, "CONCEPT");
  row->SetColumn(1, "-1");
  row->SetColumn(3, "Not Found");
  return Ref<ISMConcept>(new TsmConcept(false, row.get()));
}

// ---- TconceptList --------------------------------------------------------

int32_t TsmConceptList::Count() {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<int32_t>(concepts_.size());
}

// Fills the list without building the identifier index, which EnsureIndex does when Add, Remove or
// IndexOf first needs it. The caller vouches that no identifier occurs twice, as nothing here
// checks it.
void TsmConceptList::AssignDistinct(const std::vector<Ref<ISMConcept>>& concepts) {
  std::lock_guard<std::mutex> g(lock_);
  assert(concepts_.empty());
  concepts_ = concepts;
  at_.clear();
  indexed_ = concepts_.empty();
}

// Returns a copy, so what the cache remembers does not change when this list is later added to or
// removed from.
std::vector<Ref<ISMConcept>> TsmConceptList::Items() {
  std::lock_guard<std::mutex> g(lock_);
  return concepts_;
}

// The caller holds lock_, which is not re-entrant, so no public method of the list may be called
// from here. Once indexed_ is set, at_ must be kept in step with concepts_ by whoever changes
// either.
void TsmConceptList::EnsureIndex() {
  if (indexed_) return;
  for (size_t i = 0; i < concepts_.size(); ++i)
    at_.emplace(UpperCase(concepts_[i]->GetConceptId()), static_cast<int32_t>(i));
  indexed_ = true;
}

// The identifier is entered with the position the concept would get, and the concept is stored
// only if the entry is new. After "A" and "B", adding "a" stores nothing and answers 0. The index
// has to be complete first, or a duplicate would go unnoticed.
int32_t TsmConceptList::Add(ISMConcept* smConcept) {
  std::string id = UpperCase(smConcept->GetConceptId());
  std::lock_guard<std::mutex> g(lock_);
  EnsureIndex();
  auto [at, added] = at_.emplace(std::move(id), static_cast<int32_t>(concepts_.size()));
  if (added) concepts_.push_back(Ref<ISMConcept>(smConcept));
  return at->second;
}

// Positions behind the removed concept move down by one: removing B from A=0, B=1, C=2 leaves A=0,
// C=1. The position is copied out first because erasing the entry invalidates the iterator.
bool TsmConceptList::Remove(const std::string& conceptId) {
  std::lock_guard<std::mutex> g(lock_);
  EnsureIndex();
  auto found = at_.find(UpperCase(conceptId));
  if (found == at_.end()) return false;
  const int32_t position = found->second;
  concepts_.erase(concepts_.begin() + position);
  at_.erase(found);
  for (auto& entry : at_)
    if (entry.second > position) --entry.second;
  return true;
}

Ref<ISMConcept> TsmConceptList::GetItem(int32_t index) {
  std::lock_guard<std::mutex> g(lock_);
  CheckIndex(index, concepts_.size());
  return concepts_[index];
}

int32_t TsmConceptList::IndexOf(const std::string& conceptId) {
  std::lock_guard<std::mutex> g(lock_);
  EnsureIndex();
  auto found = at_.find(UpperCase(conceptId));
  return found == at_.end() ? -1 : found->second;
}

Ref<ISMTreeData> TsmConceptList::GetChild(int32_t index) { return Supports<ISMTreeData>(GetItem(index)); }

// ---- TRDTList --------------------------------------------------------------

TRDTList::TRDTList(TMFQSnomed& builder) {
  for (int32_t i = 0; i < builder.RowCount(); ++i) rows_.push_back(builder.GetRow(i));
}

Ref<IRDT> TRDTList::GetRow(int32_t index) {
  CheckIndex(index, rows_.size());
  return rows_[index];
}

// ---- Canonical forms -------------------------------------------------------

std::string CanonicalColumnId(const std::string& column) {
  // "Lung(12)" gives "12", a bare "12" is returned whole, and "Lung(12" without a closing
  // parenthesis gives everything after the opening one.
  const size_t open = column.find('(');
  if (open == std::string::npos) return column;
  const size_t close = column.find(')');
  if (close == std::string::npos || close < open) return column.substr(open + 1);
  return column.substr(open + 1, close - open - 1);
}

// With no "(" the search yields npos, which substr takes as "to the end", so the whole column is
// returned.
std::string CanonicalColumnName(const std::string& column) { return column.substr(0, column.find('(')); }

// Looks the value up through the cache, so building an item may send a request, and it throws when
// the value's concept is not found.
TsmCanonicalItem::TsmCanonicalItem(TsmRelationShip relationship, const std::string& valueId) : row_(NewRow()) {
  const std::string attributeId = RelationshipToConceptId(relationship);
  row_->SetColumn(0, WithoutParentheses(ConceptIdToRelationshipName(attributeId)) + "(" + attributeId + ")");
  const std::string valueName = WithoutParentheses(GetSMCache()->GetConcept(valueId)->GetPreferredTerm());
  row_->SetColumn(1, valueName + "(" + valueId + ")");
  for (int32_t c = 0; c < 3; ++c) columns_[c] = row_->GetColumn(c);
}

TsmCanonicalItem::TsmCanonicalItem(IRDT* row) : row_(row) {
  for (int32_t c = 0; c < 3; ++c) columns_[c] = row_->GetColumn(c);
}

std::string TsmCanonicalItem::Column(int32_t c) {
  std::lock_guard<std::mutex> g(lock_);
  return columns_[c];
}

// Copy and row change together under the lock. The text may be a bare identifier, which then
// serves as both the value's identifier and its name.
void TsmCanonicalItem::SetValue(const std::string& text) {
  std::lock_guard<std::mutex> g(lock_);
  columns_[1] = text;
  row_->SetColumn(1, text);
}

std::string TsmCanonicalItem::GetAttributeId() { return CanonicalColumnId(Column(0)); }
std::string TsmCanonicalItem::GetValueId() { return CanonicalColumnId(Column(1)); }

// Columns "Site(1)", "Lung(2)" and "x" give "Site : Lung x(1-2)". The lock is taken anew for each
// column read, so it must not be held here.
std::string TsmCanonicalItem::GetDisplayText(bool) {
  return CanonicalColumnName(Column(0)) + " : " + CanonicalColumnName(Column(1)) + " " + Column(2) + "(" +
         GetAttributeId() + "-" + GetValueId() + ")";
}

// Compares identifiers only; names and column 2 play no part.
bool TsmCanonicalItem::IsEqual(IsmCanonicalItem* item) {
  return GetAttributeId() == item->GetAttributeId() && GetValueId() == item->GetValueId();
}

// True when this pair is the same as, or narrower than, the given one: site = left lung is
// subsumed by site = lung, but not the other way round. The last step may send requests for the
// concept and its ancestors.
bool TsmCanonicalItem::IsSubsumedBy(IsmCanonicalItem* item) {
  if (GetAttributeId() != item->GetAttributeId()) return false;
  if (GetValueId() == item->GetValueId()) return true;
  // "Is a" pairs name the concept itself, not a refinement of it.
  if (GetRelationship() == rlIsA) return false;
  return GetSMCache()->GetConcept(GetValueId())->HasAncestor(item->GetValueId());
}

// Without merge the pair is simply appended. With merge the first pair of the same attribute
// decides: if the list holds site = lung, a narrower site = left lung takes its place, an
// unrelated site = heart is appended, and a broader value leaves the list as it is.
int32_t TsmCanonicalList::Add(IsmCanonicalItem* item, bool merge) {
  if (!merge) {
    items_.push_back(Ref<IsmCanonicalItem>(item));
    return static_cast<int32_t>(items_.size() - 1);
  }
  const std::string attribute = item->GetAttributeId();
  for (size_t k = 0; k < items_.size(); ++k) {
    if (items_[k]->GetAttributeId() != attribute) continue;
    Ref<ISMConcept> added = GetSMCache()->GetConcept(item->GetValueId());
    Ref<ISMConcept> existing = GetSMCache()->GetConcept(items_[k]->GetValueId());
    if (added->HasAncestor(items_[k]->GetValueId())) {
      // Changes the stored item itself, so the new value also shows for others holding that item.
      items_[k]->SetValue(item->GetValueId());
      return static_cast<int32_t>(k);
    }
    if (!existing->HasAncestor(item->GetValueId())) {
      items_.push_back(Ref<IsmCanonicalItem>(item));
      return static_cast<int32_t>(items_.size() - 1);
    }
    return static_cast<int32_t>(k);
  }
  return -1;
}

// Pairs already present by identifier are passed over first, which keeps Add from comparing a
// value with itself and drops repeats.
void TsmCanonicalList::AddAll(IsmCanonicalList* list, bool merge) {
  const int32_t count = list->Count();
  for (int32_t i = 0; i < count; ++i) {
    Ref<IsmCanonicalItem> item = list->GetItem(i);
    if (!Contains(item.get(), false)) Add(item.get(), merge);
  }
}

// The direction matters: with bySubsumption, one of this list's pairs must be equal to or narrower
// than the given pair.
bool TsmCanonicalList::Contains(IsmCanonicalItem* item, bool bySubsumption) {
  for (const Ref<IsmCanonicalItem>& mine : items_)
    if (bySubsumption ? mine->IsSubsumedBy(item) : mine->IsEqual(item)) return true;
  return false;
}

void TsmCanonicalList::WriteTo(TStringList& lines) {
  lines.Add("    Short Canonical Form for: " + caption_);
  for (const Ref<IsmCanonicalItem>& item : items_) lines.Add("    " + item->GetDisplayText(true));
  lines.Add("");
}

Ref<IsmCanonicalItem> TsmCanonicalList::GetItem(int32_t index) {
  CheckIndex(index, items_.size());
  return items_[index];
}

// True when each pair here has an equal one in the other list or, with bySubsumption, an equal or
// narrower one. The exact pass runs first because it compares identifiers without looking up
// concepts. An empty list is contained in any list.
bool TsmCanonicalList::IsContainedIn(IsmCanonicalList* list, bool bySubsumption) {
  auto all = [&](bool subsumption) {
    for (const Ref<IsmCanonicalItem>& item : items_)
      if (!list->Contains(item.get(), subsumption)) return false;
    return true;
  };
  if (all(false)) return true;
  return bySubsumption && all(true);
}

// Lists of different length never match. With bySubsumption either side may be the narrower one:
// {site = lung} and {site = left lung} match whichever list is asked, through the second pass or
// the final loop.
bool TsmCanonicalList::Matches(IsmCanonicalList* list, bool bySubsumption) {
  if (list->Count() != Count()) return false;
  auto everyMineIn = [&](bool subsumption) {
    for (const Ref<IsmCanonicalItem>& item : items_)
      if (!list->Contains(item.get(), subsumption)) return false;
    return true;
  };
  if (everyMineIn(false)) return true;
  if (!bySubsumption) return false;
  if (everyMineIn(true)) return true;
  for (int32_t i = 0; i < list->Count(); ++i)
    if (!Contains(list->GetItem(i).get(), true)) return false;
  return true;
}

// ---- TSMCache --------------------------------------------------------------

Ref<ISMConcept> TSMCache::Register(IRDT* row) {
  // The concept is built before locking, so the lock covers just the lookup and the insertion. If
  // the identifier is already registered, the new object is dropped and the columns of this row
  // are not used.
  Ref<ISMConcept> made(new TsmConcept(false, row));
  const std::string id = made->GetConceptId();
  TSectionGuard held(lock_);
  if (Ref<ISMConcept> first = Supports<ISMConcept>(concepts_.Find(id))) return first;
  concepts_.Add(id, made.get());
  return made;
}

Ref<ISMConcept> TSMCache::Fetch(const std::string& conceptId, int32_t scheme) {
  {
    // The lock is released before the request is sent. Two threads may therefore ask for the same
    // concept at once, and Register lets the first one win.
    TSectionGuard held(lock_);
    if (Ref<ISMConcept> known = Supports<ISMConcept>(concepts_.Find(conceptId))) return known;
  }
  TMFQSnomed builder(nullptr);
  Ref<IRDT> row;
  builder.ConceptById(conceptId, scheme, row, kDefault);
  // RaiseError has to throw, since the next line uses the row.
  if (!row) E_Factory()->RaiseError<EHL7FailedMethod>(this, "SNomed ID " + conceptId + " not found");
  return Register(row.get());
}

Ref<ISMConcept> TSMCache::GetConcept(const std::string& conceptId) { return Fetch(conceptId, 0); }

Ref<ISMConcept> TSMCache::GetConceptByCTV3Id(const std::string& ctv3Id) { return Fetch(ctv3Id, 2); }

Ref<ISMConcept> TSMCache::GetValidConcept(const std::string& conceptId) {
  // Tested before the cache or the server is asked.
  if (!IsValidSnomedId(conceptId)) E_Factory()->RaiseError<EHL7ParameterError>(this, "Invalid snomed ID");
  return GetConcept(conceptId);
}

Ref<ISMAttributeQuery> TSMCache::NewAttributeQuery(const std::string& conceptId) {
  Ref<ISMAttributeQuery> query(new TsmAttributeQuery);
  query->SetConceptId(conceptId);
  return query;
}

// Each PATH row lists identifiers from the root downwards, and paths with the same beginning share
// nodes: R,A,B and R,A,C give R with child A, which has children B and C. CONCEPT rows must come
// before the PATH rows that name them, as nodes are made from rows already collected.
Ref<ISMConceptList> TSMCache::BuildTreeForConcept(const std::string& conceptId, bool flag) {
  TMFQSnomed builder(nullptr);
  builder.BuildTreeForConcept(conceptId, flag, kDefault);
  GetFramework()->GetLog()->Log(3, "Return", builder.GetMessageText());
  Ref<TsmConceptList> list(new TsmConceptList);
  std::unordered_map<std::string, Ref<IRDT>> rows;
  Ref<ISMConcept> root;
  auto nodeFor = [&](const std::string& id) -> Ref<ISMConcept> {
    auto found = rows.find(id);
    if (found == rows.end()) return {};
    // A fresh, unregistered node for each place in the tree. A concept under two parents gets two
    // nodes, and the partial child lists of a tree stay out of the shared concepts.
    return Ref<ISMConcept>(new TsmConcept(true, found->second.get()));
  };
  for (int32_t i = 0; i < builder.RowCount(); ++i) {
    Ref<IRDT> row = builder.GetRow(i);
    const std::string marker = row->GetColumn(0);
    if (marker == "CONCEPT") {
      rows.emplace(row->GetColumn(1), row);
    } else if (marker == "PATH") {
      // The first PATH row whose concept is known sets the root. Later rows are hung below it
      // without their column 1 being compared.
      if (!root) root = nodeFor(row->GetColumn(1));
      if (!root) {
        GetFramework()->GetLog()->Log(2, "Tree path without its concept", row->GetColumn(1));
        continue;
      }
      Ref<ISMConcept> node = root;
      int32_t depth = 1;
      for (int32_t c = 2; c < row->GetColumnCount(); ++c, ++depth) {
        const std::string id = row->GetColumn(c);
        if (id.empty()) break;
        const int32_t at = node->IndexOfChild(id);
        if (at >= 0) {
          node = node->GetChild(at);
          continue;
        }
        // The server decides the depth, and a tree is freed (and shown) by
        // recursion: the rest of a deeper path is skipped.
        if (depth >= kSMTreeMaxDepth) {
          GetFramework()->GetLog()->Log(2, "Tree path deeper than " + std::to_string(kSMTreeMaxDepth) + " levels", id);
          break;
        }
        Ref<ISMConcept> child = nodeFor(id);
        if (!child) {
          // Left open by the server's format: the node and the rest of its path are skipped.
          GetFramework()->GetLog()->Log(2, "Tree path without its concept", id);
          break;
        }
        node->AddChild(child.get());
        node = child;
      }
    }
  }
  if (root) list->Add(root.get());
  return Ref<ISMConceptList>(list.get());
}

// Map and memo are emptied under one lock, so a repeated search cannot bring back concepts the map
// has forgotten. The file cache is cleared while the lock is held, which follows the lock order.
// Concepts that callers still hold stay alive through their references.
void TSMCache::ClearCache() {
  TSectionGuard held(lock_);
  results_.clear();
  concepts_.Clear();
  GetSMFileCache()->ClearAll();
}

int32_t TSMCache::ConceptCount() {
  TSectionGuard held(lock_);
  return concepts_.Count();
}

Ref<ISMConceptList> TSMCache::LoincToSnomed(const std::string& loincCode) {
  Ref<ISMConceptList> list(new TsmConceptList);
  TMFQSnomed builder(nullptr);
  builder.LoincToSnomed(loincCode, kDefault);
  for (int32_t i = 0; i < builder.RowCount(); ++i) list->Add(Register(builder.GetRow(i).get()).get());
  // No match gives a list of one placeholder, not an empty list.
  if (builder.RowCount() == 0) list->Add(NotFoundConcept().get());
  return list;
}

void TSMCache::LoadChildren(ISMConcept* smConcept) {
  if (smConcept->isLeaf()) return;
  TMFQSnomed builder(nullptr);
  builder.Children(smConcept->GetConceptId(), kDefault);
  // Children are attached only after the whole reply has been registered, so an error while
  // reading rows leaves the concept without a partial child list.
  std::vector<Ref<ISMConcept>> children;
  for (int32_t i = 0; i < builder.RowCount(); ++i) children.push_back(Register(builder.GetRow(i).get()));
  // Added outside the cache's lock: the concept's own lock comes first in
  // the lock order, and its fill holds it while it asks here.
  for (const Ref<ISMConcept>& child : children) smConcept->AddChild(child.get());
}

Ref<ISMConceptList> TSMCache::GetImmediateParents(const std::string& conceptId) {
  Ref<ISMConceptList> list(new TsmConceptList);
  TMFQSnomed builder(nullptr);
  builder.ImmediateParents(conceptId, kDefault);
  for (int32_t i = 0; i < builder.RowCount(); ++i) list->Add(Register(builder.GetRow(i).get()).get());
  return list;
}

void TSMCache::GetParentIds(ISMConcept* smConcept, TStringList& list) {
  TMFQSnomed builder(nullptr);
  builder.ParentIds(smConcept->GetConceptId(), list, kDefault);
}

Ref<IsmCanonicalList> TSMCache::GetCanonicalForm(const std::string& conceptId, bool flag) {
  Ref<IsmCanonicalList> list(new TsmCanonicalList(conceptId));
  TMFQSnomed builder(nullptr);
  builder.CanonicalForm(conceptId, flag, kDefault);
  for (int32_t i = 0; i < builder.RowCount(); ++i) {
    Ref<IsmCanonicalItem> item(new TsmCanonicalItem(builder.GetRow(i).get()));
    // Added without merging, so each row stays a pair of its own, in reply order, and no concept
    // lookups are needed.
    list->Add(item.get(), false);
  }
  return list;
}

Ref<ISMConceptList> TSMCache::GetConceptAttributes(ISMAttributeQuery* query) {
  Ref<ISMConceptList> list(new TsmConceptList(query->GetKey()));
  TMFQSnomed builder(nullptr);
  if (builder.FindAttributes(query, kDefault) > 0)
    for (int32_t i = 0; i < builder.RowCount(); ++i) list->Add(Register(builder.GetRow(i).get()).get());
  return list;
}

int32_t TSMCache::ExecuteSearch(TMFQSnomed& builder, ISMQuery* query) { return builder.ConceptSearch(query, kDefault); }

Ref<ISMConceptList> TSMCache::Remembered(const std::string& key, const std::string& caption, bool addNotFound,
                                        const std::function<int32_t(TMFQSnomed&)>& search) {
  Ref<TsmConceptList> list(new TsmConceptList(caption));
  // The registered concepts themselves are remembered: they stay registered
  // until ClearCache, which forgets the searches too, so this answers what
  // looking each identifier up again would. They are kept as the list
  // holds them, without duplicates, so a repeat fills its list at once.
  std::vector<Ref<ISMConcept>> found;
  {
    TSectionGuard held(lock_);
    auto at = results_.find(key);
    if (at != results_.end()) found = at->second;
  }
  if (!found.empty()) {
    list->AssignDistinct(found);
    return Ref<ISMConceptList>(list.get());
  }
  TMFQSnomed builder(nullptr);
  if (search(builder) > 0) {
    for (int32_t i = 0; i < builder.RowCount(); ++i) list->Add(Register(builder.GetRow(i).get()).get());
    TSectionGuard held(lock_);
    // A search without hits is not stored, so it is sent again next time, and the placeholder
    // never enters the memo. If another thread stored the same key meanwhile, emplace keeps the
    // earlier entry.
    results_.emplace(key, list->Items());
  } else if (addNotFound) {
    list->Add(NotFoundConcept().get());
  }
  return list;
}

Ref<ISMConceptList> TSMCache::RunQuery(ISMQuery* query, bool addNotFound) {
  const std::string key = query->GetKey();
  return Remembered(key, key, addNotFound, [&](TMFQSnomed& b) { return ExecuteSearch(b, query); });
}

Ref<ISMConceptList> TSMCache::GetTopLevelConcepts() {
  // Shares the memo with the searches of RunQuery, so no query may produce this key.
  return Remembered(kTopLevelKey, kTopLevelKey, true, [](TMFQSnomed& b) { return b.GetTopLevelConcepts(kDefault); });
}

std::string TSMCache::GetRelationshipText(const std::string& conceptId, const std::string& otherConceptId) {
  TMFQSnomed builder(nullptr);
  builder.RelationshipType(conceptId, otherConceptId, kDefault, nullptr);
  if (builder.RowCount() == 0) return "No Relationship";
  // Made directly, not through Register, which could answer with an earlier concept of the same
  // identifier and so lose this row's relationship columns.
  Ref<TsmConcept> smConcept(new TsmConcept(false, builder.GetRow(0).get()));
  return smConcept->GetRelationshipText();
}

// The job holds references to the cache and the query, which keeps both alive until it has run.
// The query is shared, so changing it before then changes the search.
bool TSMCache::RunQueryInBackground(ISMQuery* query, TWindowHandle window) {
  Ref<IMclThreadHandler> job(new TThreadedQueryObject(Ref<ISMCache>(this), Ref<ISMQuery>(query), window));
  return ThreadPoolAddJob(job);
}

TThreadedQueryObject::TThreadedQueryObject(Ref<ISMCache> cache, Ref<ISMQuery> query, TWindowHandle window)
    : cache_(std::move(cache)), query_(std::move(query)), window_(window) {}

void TThreadedQueryObject::Execute(TThread&) {
  // Asks for no placeholder, so a search without hits posts 0 and not 1.
  const int32_t count = cache_->RunQuery(query_.get(), false)->Count();
  PostMessage(window_, kSearchResultMessage, Ref<IInterface>(), count);
  GetFramework()->GetLog()->LogInteger(3, "Result count", count);
}

Ref<IRDTList> TSMCache::GetICD10Map(const std::string& conceptId) {
  TMFQSnomed builder(nullptr);
  builder.SnomedToICD10(conceptId);
  return Ref<IRDTList>(new TRDTList(builder));
}

void TSMCache::GetSynonyms(const std::string& conceptId, TStringList& list) {
  TMFQSnomed builder(nullptr);
  builder.SynonymOf(conceptId, kDefault);
  // Terms are added after whatever the caller's list already holds.
  for (int32_t i = 0; i < builder.RowCount(); ++i) list.Add(builder.GetRow(i)->GetColumn(0));
}

void TSMCache::GetSpecificSynonyms(const std::string& conceptId, const TStringList& kinds, TStringList& list) {
  TMFQSnomed builder(nullptr);
  builder.SynonymOfSpecific(conceptId, kinds, kDefault);
  for (int32_t i = 0; i < builder.RowCount(); ++i) list.Add(builder.GetRow(i)->GetColumn(0));
}

int32_t TSMCache::GetWordEquivalents(const std::string& word, TStringList& list) {
  TMFQSnomed builder(nullptr);
  return builder.WordEquivalents(word, list);
}

// ---- The process's cache ---------------------------------------------------

namespace {

std::mutex gCacheLock;
Ref<ISMCache> gCache;

}  // namespace

// Returns a counted reference, so a caller can go on using its cache after ReleaseSMCache; the
// next call here then makes a new, empty one.
Ref<ISMCache> GetSMCache() {
  std::lock_guard<std::mutex> g(gCacheLock);
  if (!gCache) gCache = Ref<ISMCache>(new TSMCache);
  return gCache;
}

void ReleaseSMCache() {
  // Declared before the guard so that it is destroyed after the guard. The cache and its concepts
  // are then freed with gCacheLock already released, and a GetSMCache call during that time is not
  // blocked.
  Ref<ISMCache> old;
  std::lock_guard<std::mutex> g(gCacheLock);
  old = std::move(gCache);
  gCache = Ref<ISMCache>();
}
