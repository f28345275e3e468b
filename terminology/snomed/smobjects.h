#pragma once
// SNOMED CT concept objects and the concept cache. A concept (TsmConcept)
// wraps one RDT row of a terminology reply and shows it as a concept, a tree
// node, an HL7 coded element and, for relationship rows, a relationship; its
// children, ancestors, synonyms and canonical form are fetched on first use
// through the concept cache. The cache (ISMCache, GetSMCache) is the one way
// the program asks SNOMED CT questions: it builds the request (TMFQSnomed),
// which the reply file cache may answer, and keeps every concept it made and
// every search's result for the rest of the run. Short canonical forms
// (TsmCanonicalItem, TsmCanonicalList) compare concepts by their
// attribute-value pairs.
//
//   Ref<ISMConcept> c = GetSMCache()->GetConcept("22298006");
//   c->GetPreferredTerm();
//   c->HasAncestor("404684003");
//
// Lock order: the lookup service's, the concept cache's, the file cache's;
// a concept's own locks are taken before the cache's and never while it is
// held. Server requests run without the cache's lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/interfacemap.h"
#include "framework/threads/mclsync.h"
#include "platform/mainthread.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/tabular.h"
#include "terminology/snomed/smquery.h"
#include "terminology/snomed/smtypes.h"

class TMFQSnomed;

// The raw rows of one reply.
struct IRDTList : IInterface {
  static constexpr TGUID IID = MakeGUID("{F74C536F-503E-470C-96C9-3588D00AEE5E}");
  using Parent = IInterface;
  virtual Ref<IRDT> GetRow(int32_t index) = 0;
  virtual int32_t Count() = 0;
};

// SNOMED CT is about 30 levels deep.
inline constexpr int32_t kSMTreeMaxDepth = 1024;

struct ISMCache : IInterface {
  static constexpr TGUID IID = MakeGUID("{F8158872-2F63-4290-A965-4D8FA11C2524}");
  using Parent = IInterface;
  // The registered concept, else the server's (one row) registered;
  // EHL7FailedMethod "SNomed ID <id> not found" otherwise.
  virtual Ref<ISMConcept> GetConcept(const std::string& conceptId) = 0;
  virtual Ref<ISMAttributeQuery> NewAttributeQuery(const std::string& conceptId) = 0;
  // The root of the PATH rows' tree, at most kSMTreeMaxDepth levels deep: the
  // rest of a longer path is skipped and logged.
  virtual Ref<ISMConceptList> BuildTreeForConcept(const std::string& conceptId, bool flag) = 0;
  // Forgets every concept and search, and empties the reply file cache.
  virtual void ClearCache() = 0;
  virtual int32_t ConceptCount() = 0;
  virtual Ref<ISMConceptList> LoincToSnomed(const std::string& loincCode) = 0;
  virtual Ref<IInterface> NullLookup(const std::string& text) = 0;
  virtual Ref<ISMQuery> NewQuery() = 0;
  virtual void LoadChildren(ISMConcept* smConcept) = 0;
  virtual Ref<ISMConcept> GetConceptByCTV3Id(const std::string& ctv3Id) = 0;
  // EHL7ParameterError "Invalid snomed ID" when the check digit fails.
  virtual Ref<ISMConcept> GetValidConcept(const std::string& conceptId) = 0;
  virtual Ref<ISMConceptList> GetImmediateParents(const std::string& conceptId) = 0;
  virtual void GetParentIds(ISMConcept* smConcept, TStringList& list) = 0;
  virtual Ref<IsmCanonicalList> GetCanonicalForm(const std::string& conceptId, bool flag) = 0;
  virtual Ref<ISMConceptList> GetConceptAttributes(ISMAttributeQuery* query) = 0;
  // The search's concepts, from memory when the same key ran before.
  virtual Ref<ISMConceptList> RunQuery(ISMQuery* query, bool addNotFound) = 0;
  virtual std::string GetRelationshipText(const std::string& conceptId, const std::string& otherConceptId) = 0;
  // Runs the search as a pool job that then posts message 8061 to window,
  // the result count as its value and no object; false when the pool takes
  // no more jobs.
  virtual bool RunQueryInBackground(ISMQuery* query, TWindowHandle window) = 0;
  virtual Ref<IRDTList> GetICD10Map(const std::string& conceptId) = 0;
  virtual void GetSynonyms(const std::string& conceptId, TStringList& list) = 0;
  virtual void GetSpecificSynonyms(const std::string& conceptId, const TStringList& kinds, TStringList& list) = 0;
  virtual Ref<ISMConceptList> GetTopLevelConcepts() = 0;
  virtual int32_t GetWordEquivalents(const std::string& word, TStringList& list) = 0;
};

class TsmConcept;

// A concept row. Tree nodes (made by a tree reply) never fetch children.
class TsmConcept : public Implements<TebInterfacedObject, IHL7CE, ISMRelationship, ISMConcept> {
 public:
  TsmConcept(bool treeNode, IRDT* row);
  ~TsmConcept() override;

  // ISMConcept
  std::string GetFullySpecifiedName() override { return Column(3); }
  int32_t AddChild(ISMConcept* child) override;
  int32_t ChildCount() override;
  std::string GetConceptId() override { return Column(1); }
  TComponentStatus GetStatus() override;
  std::string GetCTV3Id() override { return Column(4); }
  std::string GetDescription(int32_t kind) override;
  std::string DisplayString(bool full) override;
  Ref<ISMConcept> GetChild(int32_t index) override;
  const TStringList& GetAncestorIds() override;
  int32_t IndexOfChild(const std::string& conceptId) override;
  bool HasAncestor(const std::string& conceptId) override;
  bool isLeaf() override { return Column(7) != "Y"; }
  bool IsPrimitive() override { return Column(6) == "1"; }
  std::string GetPreferredTerm() override;
  Ref<IsmCanonicalList> GetCanonicalForm() override;
  std::string GetSnomedId() override { return Column(5); }
  std::string GetColumn8Text() override { return Column(8); }

  // ISMRelationship
  std::string GetTargetId() override { return Column(13); }
  TsmRefinability GetRefinability() override;
  std::string GetRelationshipText() override;
  std::string GetColumn11Text() override { return Column(11); }
  TsmRelationShipType GetCharacteristicType() override;

  // IHL7CE: the identifier, preferred term and SNOMED id; nothing is written.
  std::string GetAlternateCodingSystemVersionID() override { return ""; }
  std::string GetIdentifier() override { return GetConceptId(); }
  void SetIdentifier(const std::string&) override {}
  std::string GetText() override { return GetPreferredTerm(); }
  void SetText(const std::string&) override {}
  std::string GetNameOfCodingSystem() override { return Column(5); }
  void SetNameOfCodingSystem(const std::string&) override {}
  std::string GetAlternateIdentifier() override { return ""; }
  void SetAlternateIdentifier(const std::string&) override {}
  std::string GetAlternateText() override { return ""; }
  std::string GetCodingSystemVersionID() override { return ""; }
  void SetAlternateText(const std::string&) override {}
  std::string GetNameOfAlternateCodingSystem() override { return ""; }
  std::string GetOriginalText() override { return ""; }
  void SetAlternateCodingSystemVersionID(const std::string&) override {}
  void SetCodingSystemVersionID(const std::string&) override {}
  void SetNameOfAlternateCodingSystem(const std::string&) override {}
  void SetOriginalText(const std::string&) override {}

  IRDT* Row() const { return row_.get(); }
  bool IsTreeNode() const { return treeNode_; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  class TTreeFace;
  std::string Column(int32_t c) const {
    return static_cast<size_t>(c) < columns_.size() ? columns_[c] : std::string();
  }
  // Loads the children once (not for leaves and tree nodes).
  void EnsureChildren();

  Ref<IRDT> row_;
  // The row's columns as made: reading the row itself moves its message's
  // cursor, which threads sharing a concept must not do at once.
  std::vector<std::string> columns_;
  const bool treeNode_;
  TTreeFace* tree_;  // the ISMTreeData face, aggregated
  // Fills run once each under fill_ (taken before the cache's lock); the
  // children list is read and written under data_ (taken alone).
  std::recursive_mutex fill_;
  std::mutex data_;
  bool childrenLoaded_ = false;
  bool hasChildList_ = false;
  std::vector<Ref<ISMConcept>> children_;
  bool ancestorsLoaded_ = false;
  TStringList ancestors_;
  bool canonicalLoaded_ = false;
  Ref<IsmCanonicalList> canonical_;
};

// Concepts without duplicates, in the order added; the root of the trees.
class TsmConceptList : public Implements<TebInterfacedObject, ISMTreeData, ISMConceptList> {
 public:
  explicit TsmConceptList(std::string caption = "") : caption_(std::move(caption)) {}

  int32_t Count() override;
  int32_t Add(ISMConcept* smConcept) override;
  bool Remove(const std::string& conceptId) override;
  // The caption, "Root" when it is empty.
  std::string DisplayString(bool full) override { return caption_.empty() ? "Root" : caption_; }
  Ref<ISMConcept> GetItem(int32_t index) override;
  int32_t IndexOf(const std::string& conceptId) override;

  int32_t ChildCount() override { return Count(); }
  std::string GetNodeId() override { return "-1"; }
  Ref<ISMTreeData> GetChild(int32_t index) override;
  bool isLeaf() override { return Count() == 0; }

  const std::string& Caption() const { return caption_; }
  // Fills an empty list with concepts known to be without duplicates (a
  // remembered answer); the identifier index is built when first needed.
  void AssignDistinct(const std::vector<Ref<ISMConcept>>& concepts);
  // The concepts in order.
  std::vector<Ref<ISMConcept>> Items();

 private:
  void EnsureIndex();  // under lock_

  std::string caption_;
  std::mutex lock_;  // a list may be filled on a pool thread and read on another
  std::vector<Ref<ISMConcept>> concepts_;        // in the order added
  std::unordered_map<std::string, int32_t> at_;  // upper-cased identifier -> position, while indexed_
  bool indexed_ = true;
};

// The RDT rows of one reply, in row order; they outlive the builder.
class TRDTList : public Implements<TebInterfacedObject, IRDTList> {
 public:
  explicit TRDTList(TMFQSnomed& builder);
  Ref<IRDT> GetRow(int32_t index) override;
  int32_t Count() override { return static_cast<int32_t>(rows_.size()); }

 private:
  std::vector<Ref<IRDT>> rows_;
};

// One attribute-value pair held in an RDT row: column 0 "name(attribute id)",
// column 1 "name(value id)" (or a bare value id), column 2 extra text.
class TsmCanonicalItem : public Implements<TebInterfacedObject, IsmCanonicalItem, ISMTreeData> {
 public:
  // Names from the vocabulary and from the value's preferred term through
  // the concept cache, without parentheses.
  TsmCanonicalItem(TsmRelationShip relationship, const std::string& valueId);
  // A reply row, unchanged.
  explicit TsmCanonicalItem(IRDT* row);

  std::string GetAttributeId() override;
  std::string GetValueId() override;
  std::string GetDisplayText(bool full) override;
  bool IsEqual(IsmCanonicalItem* item) override;
  bool IsSubsumedBy(IsmCanonicalItem* item) override;
  TsmRelationShip GetRelationship() override { return ConceptIdToRelationship(GetAttributeId()); }
  void SetValue(const std::string& text) override;

  int32_t ChildCount() override { return 0; }
  std::string GetNodeId() override { return GetValueId(); }
  std::string DisplayString(bool full) override { return GetDisplayText(full); }
  Ref<ISMTreeData> GetChild(int32_t) override { return {}; }
  bool isLeaf() override { return true; }

 private:
  std::string Column(int32_t c);

  // Columns 0 to 2 as last set; the row is written through but not read
  // again, since reading it moves the cursor of a message other threads'
  // items may share.
  std::mutex lock_;
  Ref<IRDT> row_;
  std::string columns_[3];
};

class TsmCanonicalList : public Implements<TebInterfacedObject, IsmCanonicalList> {
 public:
  explicit TsmCanonicalList(std::string caption = "") : caption_(std::move(caption)) {}

  int32_t Add(IsmCanonicalItem* item, bool merge) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }
  void AddAll(IsmCanonicalList* list, bool merge) override;
  bool Contains(IsmCanonicalItem* item, bool bySubsumption) override;
  void WriteTo(TStringList& lines) override;
  bool Matches(IsmCanonicalList* list, bool bySubsumption) override;
  std::string GetCaption() override { return caption_; }
  Ref<IsmCanonicalItem> GetItem(int32_t index) override;
  bool IsContainedIn(IsmCanonicalList* list, bool bySubsumption) override;
  void SetCaption(const std::string& text) override { caption_ = text; }

 private:
  std::string caption_;
  std::vector<Ref<IsmCanonicalItem>> items_;
};

// The identifier of a canonical column: between its first "(" and first ")",
// else the whole column; its name: before the first "(", else the whole column.
std::string CanonicalColumnId(const std::string& column);
std::string CanonicalColumnName(const std::string& column);

class TSMCache : public Implements<TebInterfacedObject, ISMCache> {
 public:
  Ref<ISMConcept> GetConcept(const std::string& conceptId) override;
  Ref<ISMAttributeQuery> NewAttributeQuery(const std::string& conceptId) override;
  Ref<ISMConceptList> BuildTreeForConcept(const std::string& conceptId, bool flag) override;
  void ClearCache() override;
  int32_t ConceptCount() override;
  Ref<ISMConceptList> LoincToSnomed(const std::string& loincCode) override;
  Ref<IInterface> NullLookup(const std::string&) override { return {}; }
  Ref<ISMQuery> NewQuery() override { return Ref<ISMQuery>(new TsmQuery); }
  void LoadChildren(ISMConcept* smConcept) override;
  Ref<ISMConcept> GetConceptByCTV3Id(const std::string& ctv3Id) override;
  Ref<ISMConcept> GetValidConcept(const std::string& conceptId) override;
  Ref<ISMConceptList> GetImmediateParents(const std::string& conceptId) override;
  void GetParentIds(ISMConcept* smConcept, TStringList& list) override;
  Ref<IsmCanonicalList> GetCanonicalForm(const std::string& conceptId, bool flag) override;
  Ref<ISMConceptList> GetConceptAttributes(ISMAttributeQuery* query) override;
  Ref<ISMConceptList> RunQuery(ISMQuery* query, bool addNotFound) override;
  std::string GetRelationshipText(const std::string& conceptId, const std::string& otherConceptId) override;
  bool RunQueryInBackground(ISMQuery* query, TWindowHandle window) override;
  Ref<IRDTList> GetICD10Map(const std::string& conceptId) override;
  void GetSynonyms(const std::string& conceptId, TStringList& list) override;
  void GetSpecificSynonyms(const std::string& conceptId, const TStringList& kinds, TStringList& list) override;
  Ref<ISMConceptList> GetTopLevelConcepts() override;
  int32_t GetWordEquivalents(const std::string& word, TStringList& list) override;

 protected:
  // Runs the search on the builder (the server "DEFAULT").
  virtual int32_t ExecuteSearch(TMFQSnomed& builder, ISMQuery* query);

 private:
  // The concept made over row and registered under its identifier; the one
  // registered first when another thread got there before.
  Ref<ISMConcept> Register(IRDT* row);
  Ref<ISMConcept> Fetch(const std::string& conceptId, int32_t scheme);
  // The memo of key, or the rows of search(builder) remembered under it.
  Ref<ISMConceptList> Remembered(const std::string& key, const std::string& caption, bool addNotFound,
                                 const std::function<int32_t(TMFQSnomed&)>& search);

  TMclCriticalSection lock_;  // guards the map and the memo; re-entrant
  TInterfaceMap concepts_;
  // Each search's concepts in row order, under its key.
  std::unordered_map<std::string, std::vector<Ref<ISMConcept>>> results_;
};

// The window message a background search posts when it has its results.
constexpr uint32_t kSearchResultMessage = 8061;

// A background search: runs the search on the cache (its identifiers stay
// remembered there), posts the result count to the window and logs it as
// "Result count". A failed search posts nothing; the pool logs the error.
class TThreadedQueryObject : public TMclThreadHandler {
 public:
  TThreadedQueryObject(Ref<ISMCache> cache, Ref<ISMQuery> query, TWindowHandle window);
  void Execute(TThread& thread) override;

 private:
  Ref<ISMCache> cache_;
  Ref<ISMQuery> query_;
  TWindowHandle window_;
};

// The concept of "No matching items found!": identifier "-1", never registered.
Ref<ISMConcept> NotFoundConcept();

// The process's cache, made on first use.
Ref<ISMCache> GetSMCache();
void ReleaseSMCache();
