/*
 * Turns the RDT rows of ICD-10 replies into concepts and lists that a tree view can walk. The
 * cache sends each request through a new TMFQSnomed, copies the rows into concepts and files them
 * in a list, grouping search results one level deep. A concept asks the cache for its children
 * when ChildCount first finds none, so ChildCount must come before GetChild on a concept that
 * nothing has filled. Concepts and lists answer IICDTreeData through an inner face object that
 * they create, own and delete.
 */
#include "terminology/snomed/icdobjects.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "hl7/core/hl7combobase.h"
#include "platform/sysutils.h"
#include "terminology/snomed/mfqsnomed.h"

namespace {

constexpr const char* kNotFoundCode = "-1";
constexpr int32_t kSearchRows = 100;
// Columns 0 to 20 are read whether the row has them or not.
constexpr int32_t kColumnsRead = 21;

[[noreturn]] void IndexError(int32_t index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The rows of the builder's reply, each a new concept, in row order.
std::vector<Ref<IICDConcept>> Concepts(TMFQSnomed& builder) {
  std::vector<Ref<IICDConcept>> concepts;
  for (int32_t i = 0; i < builder.RowCount(); ++i)
    concepts.push_back(Ref<IICDConcept>(new TICDConcept(builder.GetRow(i).get())));
  return concepts;
}

Ref<IICDTreeData> AsTree(IInterface* object) {
  Ref<IICDTreeData> tree = Supports<IICDTreeData>(object);
  if (!tree) throw EIntfCastError("The ICD object does not answer IICDTreeData");
  return tree;
}

}  // namespace

// Each unit has its own offset, 10 for weeks, 100 for months and 200 for years: 13 gives "3
// Weeks", 111 gives "11 Months" and 324 gives "124 Years". Codes in the gaps (7 to 10, 14 to 100,
// 112 to 200) fall through to the empty text. The ranges must match those in ICDAgeCodeDays.
std::string ICDAgeCodeText(int32_t code) {
  auto plural = [](int32_t n, const char* unit) { return std::to_string(n) + unit; };
  if (code == 1) return "1 Day";
  if (code >= 2 && code <= 6) return plural(code, " Days");
  if (code == 11) return "1 Week";
  if (code >= 12 && code <= 13) return plural(code - 10, " Weeks");
  if (code == 101) return "1 Month";
  if (code >= 102 && code <= 111) return plural(code - 100, " Months");
  if (code == 201) return "1 Year";
  if (code >= 202 && code <= 324) return plural(code - 200, " Years");  // 300 reads "100 Years" too
  return "";
}

// Months count as 30 days and years as 365, so the result is a round figure: 13 gives 21, 103
// gives 90 and 202 gives 730.
int32_t ICDAgeCodeDays(int32_t code) {
  if (code >= 1 && code <= 6) return code;
  if (code >= 11 && code <= 13) return (code - 10) * 7;
  if (code >= 101 && code <= 111) return (code - 100) * 30;
  if (code >= 201 && code <= 324) return (code - 200) * 365;
  return 0;
}

// ---- TICDConcept -------------------------------------------------------------

// The concept's IICDTreeData face: its GetChild answers tree nodes, which the
// concept's own GetChild (answering concepts) cannot share a name with.
class TICDConcept::TTreeFace : public Implements<TebDelegatingObject, IICDTreeData> {
 public:
  explicit TTreeFace(TICDConcept& owner) : owner_(owner) {}
  int32_t ChildCount() override { return owner_.ChildCount(); }
  std::string GetNodeId() override { return owner_.GetNodeId(); }
  std::string DisplayString(bool shortForm) override { return owner_.DisplayString(shortForm); }
  Ref<IICDTreeData> GetChild(int32_t index) override { return AsTree(owner_.GetChild(index).get()); }
  bool isLeaf() override { return owner_.isLeaf(); }

 private:
  TICDConcept& owner_;
};

TICDConcept::TICDConcept(IRDT* row) {
  if (!row) throw EHL7ParameterError("An ICD icdConcept needs a row");
  // A row of 5 columns still gives 21 entries; a longer row keeps its extra ones.
  const int32_t count = std::max(row->GetColumnCount(), kColumnsRead);
  for (int32_t c = 0; c < count; ++c) columns_.push_back(row->GetColumn(c));
  // Must follow the copying, since isLeaf reads column 18. ChildCount relies on it: a concept that
  // is no leaf has a list from here on, if only an empty one.
  if (!isLeaf()) children_ = Ref<TICDConceptList>(new TICDConceptList);
  tree_ = CreateAggregated<TTreeFace>(static_cast<IICDConcept*>(this), *this);
}

TICDConcept::~TICDConcept() { delete tree_; }

bool TICDConcept::GetInterface(const TGUID& iid, void** obj) {
  if (Implements::GetInterface(iid, obj)) return true;
  // The tree interface is not among the class's own bases; without this branch AsTree would refuse
  // the concept.
  if (iid == IICDTreeData::IID) {
    *obj = static_cast<IICDTreeData*>(tree_);
    return true;
  }
  return false;
}

// Spaces around the number are allowed: " 202 " gives 202, while an empty or non-numeric column
// gives the caller's default.
int32_t TICDConcept::ColumnNumber(size_t c, int32_t otherwise) const {
  int32_t value = 0;
  return TryStrToInt(Trim(Column(c)), value) ? value : otherwise;
}

Ref<IICDConcept> TICDConcept::GetChild(int32_t index) {
  // Nothing is loaded here: a concept without a list refuses every index, and otherwise the list
  // checks it against the children already held.
  if (!children_) IndexError(index);
  return children_->GetChild(index);
}

int32_t TICDConcept::AddChild(IICDConcept* icdConcept) {
  if (!children_) children_ = Ref<TICDConceptList>(new TICDConceptList);
  return children_->Add(icdConcept);
}

int32_t TICDConcept::ChildCount() {
  if (isLeaf()) return 0;
  // A search may have filed children already; those are all it shows.
  if (children_->GetCount() == 0 && !childrenAsked_) {
    // Set before the request, so an empty reply or one that throws is not asked for again by this
    // concept.
    childrenAsked_ = true;
    GetICDCache()->LoadChildren(this);
  }
  return children_->GetCount();
}

int32_t TICDConcept::GetKind() {
  const std::string kind = Column(20);
  if (kind == "DISEASE") return 2;
  if (kind == "PROCEDURE") return 1;
  return 0;
}

std::string TICDConcept::GetAgeRangeText() {
  // A limit of 0, which an empty or non-numeric column also gives, counts as absent. Codes 11 and
  // 103 give "Ages: 1 Week..3 Months"; 0 and 103 give "Ages: Under 3 Months".
  const int32_t low = ColumnNumber(7, 0);
  const int32_t high = ColumnNumber(8, 0);
  std::string range;
  if (low != 0 && high != 0)
    range = ICDAgeCodeText(low) + ".." + ICDAgeCodeText(high);
  else if (low != 0)
    range = "Over " + ICDAgeCodeText(low);
  else if (high != 0)
    range = "Under " + ICDAgeCodeText(high);
  else
    return "";
  return "Ages: " + range;
}

std::string TICDConcept::DisplayString(bool shortForm) {
  // Tested before the short form, so the placeholder shows this message in both forms and its own
  // description in neither.
  if (GetNodeId() == kNotFoundCode) return "No matching items found!";
  if (shortForm) return GetDescription();
  std::string text = GetDescription() + " (" + GetNodeId() + ") " + GetAgeRangeText();
  const std::string sex = Column(5);
  if (sex == "1") text += " Males only";
  if (sex == "2") text += " Females only";
  return text;
}

// ---- TICDConceptList -----------------------------------------------------------

class TICDConceptList::TTreeFace : public Implements<TebDelegatingObject, IICDTreeData> {
 public:
  explicit TTreeFace(TICDConceptList& owner) : owner_(owner) {}
  int32_t ChildCount() override { return owner_.GetCount(); }
  std::string GetNodeId() override { return kNotFoundCode; }
  std::string DisplayString(bool) override { return owner_.DisplayString(); }
  Ref<IICDTreeData> GetChild(int32_t index) override { return AsTree(owner_.GetChild(index).get()); }
  bool isLeaf() override { return owner_.GetCount() == 0; }

 private:
  TICDConceptList& owner_;
};

TICDConceptList::TICDConceptList(std::string name) : name_(std::move(name)) {
  tree_ = CreateAggregated<TTreeFace>(static_cast<IICDConceptList*>(this), *this);
}

TICDConceptList::~TICDConceptList() { delete tree_; }

bool TICDConceptList::GetInterface(const TGUID& iid, void** obj) {
  if (Implements::GetInterface(iid, obj)) return true;
  if (iid == IICDTreeData::IID) {
    *obj = static_cast<IICDTreeData*>(tree_);
    return true;
  }
  return false;
}

int32_t TICDConceptList::Add(IICDConcept* icdConcept) {
  if (!icdConcept) throw EHL7ParameterError("An ICD list takes concepts only");
  const std::string code = icdConcept->GetNodeId();
  // Looked up first so that a repeated code changes nothing: adding J45 twice answers the first
  // one's index both times.
  const int32_t at = items_.IndexOf(code);
  return at >= 0 ? at : items_.Add(code, icdConcept);
}

Ref<IICDConcept> TICDConceptList::GetChild(int32_t index) {
  if (index < 0 || index >= items_.Count()) IndexError(index);
  return Supports<IICDConcept>(items_.GetItem(index));
}

// ---- TICDCache -------------------------------------------------------------------

void TICDCache::LoadChildren(IICDConcept* icdConcept) {
  TMFQSnomed builder(nullptr);
  // Only kind 1 takes the procedure request; diseases and rows of unknown kind share the other.
  if (icdConcept->GetKind() == 1)
    builder.ICD10ProcedureChildren(icdConcept->GetNodeId());
  else
    builder.ICD10Children(icdConcept->GetNodeId());
  for (const Ref<IICDConcept>& child : Concepts(builder)) icdConcept->AddChild(child.get());
}

void TICDCache::Search(ISMQuery* query, Ref<IICDTreeData>& result) {
  if (!query) throw EHL7ParameterError("An ICD search needs a query");
  Ref<TICDConceptList> list(new TICDConceptList(query->GetKey()));
  TMFQSnomed builder(nullptr);
  builder.ICD10Search(kSearchRows, query);
  const std::vector<Ref<IICDConcept>> rows = Concepts(builder);
  if (rows.empty()) {
    // The placeholder goes through the same constructor as a server row. Its column 18 is not set
    // to "Y", so it is a leaf and no children are asked for.
    Ref<IRDT> row = Supports<IRDT>(CreateHL7Segment("RDT", nullptr));
    if (!row) throw EIntfCastError("The RDT segment class does not answer IRDT");
    row->SetColumn(0, kNotFoundCode);
    row->SetColumn(1, "Not Found");
    list->Add(Ref<IICDConcept>(new TICDConcept(row.get())).get());
  }
  // Only top-level results are filed: a row is grouped under one of them.
  std::map<std::string, Ref<IICDConcept>> filed;
  // A parent must come earlier in the reply. With rows A, B under A, and C under B, B goes into
  // A's children; B itself was never filed, so C joins the top level.
  for (const Ref<IICDConcept>& icdConcept : rows) {
    const std::string parent = icdConcept->GetParentCode();
    const auto found = parent.empty() ? filed.end() : filed.find(parent);
    if (found != filed.end()) {
      found->second->AddChild(icdConcept.get());
    } else {
      list->Add(icdConcept.get());
      // List and map both keep the first of a repeated code, so later children go to the concept
      // the list shows.
      filed.emplace(icdConcept->GetNodeId(), icdConcept);
    }
  }
  result = AsTree(static_cast<IICDConceptList*>(list.get()));
}

Ref<ISMQuery> TICDCache::NewQuery() { return Ref<ISMQuery>(new TsmQuery); }

Ref<IICDTreeData> TICDCache::GetTopLevel() {
  Ref<TICDConceptList> list(new TICDConceptList);
  TMFQSnomed builder(nullptr);
  builder.ICD10TopLevel();
  for (const Ref<IICDConcept>& icdConcept : Concepts(builder)) list->Add(icdConcept.get());
  return AsTree(static_cast<IICDConceptList*>(list.get()));
}

Ref<IICDTreeData> TICDCache::GetProcedureTopLevel() {
  Ref<TICDConceptList> list(new TICDConceptList);
  TMFQSnomed builder(nullptr);
  builder.ICD10ProcedureTopLevel();
  for (const Ref<IICDConcept>& icdConcept : Concepts(builder)) list->Add(icdConcept.get());
  return AsTree(static_cast<IICDConceptList*>(list.get()));
}

// ---- The process's cache ------------------------------------------------------------

namespace {
TebCreationLock gICDCacheLock;
std::atomic<bool> gICDCacheMade{false};
Ref<IICDCache> gICDCache;  // written only under gICDCacheLock
}  // namespace

Ref<IICDCache> GetICDCache() {
  if (!gICDCacheMade.load(std::memory_order_acquire)) {
    std::lock_guard<TebCreationLock> guard(gICDCacheLock);
    // Tested again because another thread may have made the cache while this one waited for the
    // lock.
    if (!gICDCacheMade.load(std::memory_order_relaxed)) {
      gICDCache = Ref<IICDCache>(new TICDCache);
      // Stored after the pointer and with release order, so a thread that reads true outside the
      // lock also sees the pointer.
      gICDCacheMade.store(true, std::memory_order_release);
    }
  }
  return gICDCache;
}

void ReleaseICDCache() {
  // Declared before the guard, so it is destroyed after the lock is let go, and a cache that dies
  // with it does so outside the lock.
  Ref<IICDCache> old;
  std::lock_guard<TebCreationLock> guard(gICDCacheLock);
  gICDCacheMade.store(false, std::memory_order_release);
  old = std::move(gICDCache);
}
