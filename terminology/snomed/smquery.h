#pragma once
// Terminology queries: what is asked of the terminology server, apart from
// how it travels. A concept search (TsmQuery, ISMQuery) and an attribute
// query (TsmAttributeQuery, ISMAttributeQuery) each write themselves into
// the QRD segment of a master-file query, can be rebuilt from one, and give
// a key text whose MD5 in lower-case hexadecimal names the reply in the
// reply file cache and the result list in the concept cache.
//
//   Ref<ISMQuery> q(new TsmQuery);
//   q->SetSearchText("asthma");
//   q->AddChildOf("404684003", true);
//   q->WriteToQRD(qrd.get());
//   std::string file = TsmQuery::QRDKey(qrd.get()) + ".smc";
//
// A query is used by one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/typed/gen/order-query.h"
#include "platform/classes.h"

// A detached view of one "child of" or "parent of" restriction.
struct IsmRelationOf : IInterface {
  static constexpr TGUID IID = MakeGUID("{5AF467B7-3393-4F31-B351-2A9C0AA6D8F3}");
  using Parent = IInterface;
  virtual std::string GetConceptId() = 0;
  virtual bool GetFlag() = 0;
  // The identifier, "-" and "True" or "False".
  virtual std::string GetText() = 0;
  virtual void SetConceptId(const std::string& conceptId) = 0;
  virtual void SetFlag(bool flag) = 0;
};

// A detached view of one attribute-value restriction.
struct ISMQualifier : IInterface {
  static constexpr TGUID IID = MakeGUID("{4FEAFD86-2DF5-48AF-9937-863DA0A5C7DD}");
  using Parent = IInterface;
  virtual std::string GetValue() = 0;
  virtual std::string GetAttribute() = 0;
  virtual bool GetFlag() = 0;
};

struct ISMQuery : IInterface {
  static constexpr TGUID IID = MakeGUID("{20D2961D-CA1E-48FE-9688-4F6CF4815440}");
  using Parent = IInterface;
  virtual std::string GetRootConcept() = 0;
  virtual void AddChildOf(const std::string& conceptId, bool flag) = 0;
  virtual void AddParentOf(const std::string& conceptId, bool flag) = 0;
  virtual void AddQualifier(bool flag, const std::string& attributeId, const std::string& valueId) = 0;
  virtual int32_t ChildOfCount() = 0;
  virtual void ClearQualifiers() = 0;
  // Everything but RawValues and QueryKind.
  virtual Ref<ISMQuery> Clone() = 0;
  virtual Ref<IsmRelationOf> GetChildOf(int32_t index) = 0;
  // The list itself: the caller fills it.
  virtual TStringList& GetRawValues() = 0;
  virtual bool GetWantOutdated() = 0;
  virtual int32_t GetMaxResults() = 0;
  virtual Ref<IsmRelationOf> GetParentOf(int32_t index) = 0;
  virtual Ref<ISMQualifier> GetQualifier(int32_t index) = 0;
  virtual bool GetWithoutBulkText() = 0;
  virtual std::string GetSearchText() = 0;
  virtual bool GetWantPrimitive() = 0;
  virtual std::string GetKey() = 0;
  virtual bool HasChildOfOrQualifiers() = 0;
  virtual bool IsRestricted() = 0;
  virtual int32_t ParentOfCount() = 0;
  virtual int32_t QualifierCount() = 0;
  virtual std::string GetKeyText() = 0;
  virtual void SetWantOutdated(bool value) = 0;
  virtual void SetMaxResults(int32_t value) = 0;
  virtual void SetSearchText(const std::string& value) = 0;
  virtual void SetRootConcept(const std::string& value) = 0;
  virtual void SetWithoutBulkText(bool value) = 0;
  virtual void SetWantPrimitive(bool value) = 0;
  virtual bool HasNoParentOfNorQualifiers() = 0;
  virtual void WriteToQRD(IQRD* qrd) = 0;
};

struct ISMAttributeQuery : IInterface {
  static constexpr TGUID IID = MakeGUID("{D6094CB3-3489-4F3A-BA1C-C7D8193D1C59}");
  using Parent = IInterface;
  virtual std::string GetConceptId() = 0;
  virtual bool GetDefining() = 0;
  virtual bool GetRecursive() = 0;
  virtual TStringList& GetAttributes() = 0;
  virtual std::string GetKey() = 0;
  virtual std::string GetKeyText() = 0;
  virtual void ReadFromQRD(IQRD* qrd) = 0;
  virtual void SetConceptId(const std::string& value) = 0;
  virtual void SetDefining(bool value) = 0;
  virtual void SetRecursive(bool value) = 0;
  virtual void SetAttributes(const TStringList& list) = 0;
  virtual void WriteToQRD(IQRD* qrd) = 0;
};

class TsmQuery : public Implements<TebInterfacedObject, ISMQuery> {
 public:
  // With a QRD segment the query is rebuilt from it, else it has the defaults.
  explicit TsmQuery(IQRD* qrd = nullptr);

  // The key naming the reply to a request with this QRD: the rebuilt
  // query's key text, plus what else in the QRD changes the answer (a
  // results level other than "R" or "T", further QRD-9 identifiers).
  static std::string QRDKey(IQRD* qrd);
  static std::string QRDKeyText(IQRD* qrd);

  std::string GetRootConcept() override { return rootConcept_; }
  void AddChildOf(const std::string& conceptId, bool flag) override { childOf_.push_back({conceptId, flag}); }
  void AddParentOf(const std::string& conceptId, bool flag) override { parentOf_.push_back({conceptId, flag}); }
  void AddQualifier(bool flag, const std::string& attributeId, const std::string& valueId) override {
    qualifiers_.push_back({attributeId + "=" + valueId, flag ? 0 : 1});
  }
  int32_t ChildOfCount() override { return static_cast<int32_t>(childOf_.size()); }
  void ClearQualifiers() override { qualifiers_.clear(); }
  Ref<ISMQuery> Clone() override;
  Ref<IsmRelationOf> GetChildOf(int32_t index) override;
  TStringList& GetRawValues() override { return rawValues_; }
  bool GetWantOutdated() override { return wantOutdated_; }
  int32_t GetMaxResults() override { return maxResults_; }
  Ref<IsmRelationOf> GetParentOf(int32_t index) override;
  Ref<ISMQualifier> GetQualifier(int32_t index) override;
  bool GetWithoutBulkText() override { return withoutBulkText_; }
  std::string GetSearchText() override { return searchText_; }
  bool GetWantPrimitive() override { return wantPrimitive_; }
  std::string GetKey() override;
  bool HasChildOfOrQualifiers() override { return !childOf_.empty() || !qualifiers_.empty(); }
  bool IsRestricted() override { return !rootConcept_.empty() || HasChildOfOrQualifiers() || !wantOutdated_; }
  int32_t ParentOfCount() override { return static_cast<int32_t>(parentOf_.size()); }
  int32_t QualifierCount() override { return static_cast<int32_t>(qualifiers_.size()); }
  std::string GetKeyText() override;
  void SetWantOutdated(bool value) override { wantOutdated_ = value; }
  void SetMaxResults(int32_t value) override { maxResults_ = value; }
  void SetSearchText(const std::string& value) override { searchText_ = value; }
  void SetRootConcept(const std::string& value) override { rootConcept_ = value; }
  void SetWithoutBulkText(bool value) override { withoutBulkText_ = value; }
  void SetWantPrimitive(bool value) override { wantPrimitive_ = value; }
  bool HasNoParentOfNorQualifiers() override { return parentOf_.empty() && qualifiers_.empty(); }
  void WriteToQRD(IQRD* qrd) override;

  std::string GetQueryKind() const { return queryKind_; }

 private:
  struct TRelation {
    std::string conceptId;
    bool flag;
  };
  struct TQualifierEntry {
    std::string text;  // attribute "=" value
    int32_t number;    // 0 when the flag is true, else 1
  };
  void ReadFromQRD(IQRD* qrd);

  std::string searchText_;
  std::string rootConcept_;
  std::vector<TRelation> childOf_;
  std::vector<TRelation> parentOf_;
  std::vector<TQualifierEntry> qualifiers_;
  TStringList rawValues_;
  bool wantPrimitive_ = true;
  bool wantOutdated_ = false;
  int32_t maxResults_ = 500;
  bool withoutBulkText_ = false;
  std::string queryKind_ = "CONCEPT_SEARCH";
};

class TsmAttributeQuery : public Implements<TebInterfacedObject, ISMAttributeQuery> {
 public:
  explicit TsmAttributeQuery(IQRD* qrd = nullptr) {
    if (qrd) ReadFromQRD(qrd);
  }

  std::string GetConceptId() override { return conceptId_; }
  bool GetDefining() override { return defining_; }
  bool GetRecursive() override { return recursive_; }
  TStringList& GetAttributes() override { return attributes_; }
  std::string GetKey() override;
  std::string GetKeyText() override;
  void ReadFromQRD(IQRD* qrd) override;
  void SetConceptId(const std::string& value) override { conceptId_ = value; }
  void SetDefining(bool value) override { defining_ = value; }
  void SetRecursive(bool value) override { recursive_ = value; }
  void SetAttributes(const TStringList& list) override;
  void WriteToQRD(IQRD* qrd) override;

 private:
  std::string conceptId_;
  TStringList attributes_;
  bool defining_ = false;
  bool recursive_ = false;
};

// A number (zero false, anything else true) or "True"/"False" in any case.
bool TryReadBooleanText(const std::string& text, bool& value);
