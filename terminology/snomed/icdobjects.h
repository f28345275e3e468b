#pragma once
// ICD-10-AM codes from the terminology server. Each RDT row of an ICD-10
// reply becomes a concept (TICDConcept: a tree node, an HL7 coded element
// with coding system "ICD10-AM", and the row's limits and flags); concept
// lists (TICDConceptList) hold them by code, the first of a code kept. The
// process-wide ICD cache (GetICDCache) asks the server every time and keeps
// nothing; a concept keeps the children it loaded for its lifetime.
//
//   Ref<IICDTreeData> found;
//   Ref<ISMQuery> query = GetICDCache()->NewQuery();
//   query->SetSearchText("asthma");
//   GetICDCache()->Search(query.get(), found);   // results grouped under their parents
//   found->GetChild(0)->DisplayString(false);    // "Asthma (J45) Ages: Over 2 Years"
//
// Row columns (from 0): 0 code, 1 description, 4/10/11 flags, 5 sex limit,
// 7/8 lower and upper age codes, 12 selectable, 14 marked, 17 the code a
// search result is grouped under, 18 "Y" when it has children, 19 a number,
// 20 "DISEASE" or "PROCEDURE".
//
// Concepts and lists are used on one thread; GetICDCache may be called
// from any.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/interfacemap.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/tabular.h"
#include "platform/interface.h"
#include "terminology/snomed/smquery.h"

struct IICDConcept;

// What the picker's tree shows (the shape of ISMTreeData).
struct IICDTreeData : IInterface {
  static constexpr TGUID IID = MakeGUID("{3B8E2D2D-B473-430F-AAF8-A6DDB62C981F}");
  using Parent = IInterface;
  virtual int32_t ChildCount() = 0;
  virtual std::string GetNodeId() = 0;
  virtual std::string DisplayString(bool shortForm) = 0;
  virtual Ref<IICDTreeData> GetChild(int32_t index) = 0;
  virtual bool isLeaf() = 0;
};

struct IICDConcept : IInterface {
  static constexpr TGUID IID = MakeGUID("{0CE6480D-B240-4D75-94F9-68AC198D5957}");
  using Parent = IInterface;
  // EListError outside the children.
  virtual Ref<IICDConcept> GetChild(int32_t index) = 0;
  // Into the children list (made when missing); a code held already keeps
  // the first. Answers the concept's index there.
  virtual int32_t AddChild(IICDConcept* icdConcept) = 0;
  // "Ages: " and the range, or empty without age limits.
  virtual std::string GetAgeRangeText() = 0;
  virtual int32_t GetAgeToDays() = 0;
  virtual int32_t GetAgeFromDays() = 0;
  virtual bool GetFlag4() = 0;
  // 0 for a leaf; otherwise the children, loaded from the server once when
  // there are none yet.
  virtual int32_t ChildCount() = 0;
  virtual std::string GetNodeId() = 0;
  // 2 "DISEASE", 1 "PROCEDURE", else 0.
  virtual int32_t GetKind() = 0;
  // Short: the description. Else description, " (", code, ") ", the age
  // range, then " Males only" or " Females only". Code "-1": "No matching
  // items found!".
  virtual std::string DisplayString(bool shortForm) = 0;
  virtual std::string GetDescription() = 0;
  virtual bool GetFlag10() = 0;
  virtual bool isLeaf() = 0;
  virtual bool GetFlag11() = 0;
  // -1 when column 19 is no number.
  virtual int32_t GetNumber19() = 0;
  virtual std::string GetParentCode() = 0;
  virtual bool IsMarked() = 0;
  virtual bool IsSelectable() = 0;
};

struct IICDConceptList : IInterface {
  static constexpr TGUID IID = MakeGUID("{237A738A-2FC4-420B-9A71-4F4EF01D50A5}");
  using Parent = IInterface;
  virtual int32_t GetCount() = 0;
  // Files concept under its code; a code held already leaves the list as it
  // is. Answers the code's index.
  virtual int32_t Add(IICDConcept* icdConcept) = 0;
  // The name, "Root" when it has none.
  virtual std::string DisplayString() = 0;
  virtual Ref<IICDConcept> GetChild(int32_t index) = 0;
};

struct IICDCache : IInterface {
  static constexpr TGUID IID = MakeGUID("{0534CB79-09BE-46A4-AFB7-2C32B67FFC16}");
  using Parent = IInterface;
  // ICD10_CHILDREN (ICD10_PROCEDURE_CHILDREN for a procedure) of the
  // concept's code; each row is added to the concept's children in order.
  virtual void LoadChildren(IICDConcept* icdConcept) = 0;
  // ICD10_SEARCH for at most 100 rows into a list named by the query's key:
  // a row naming an earlier top-level row's code in column 17 becomes that
  // concept's child; no rows give the one placeholder "-1" "Not Found".
  virtual void Search(ISMQuery* query, Ref<IICDTreeData>& result) = 0;
  virtual Ref<ISMQuery> NewQuery() = 0;
  virtual Ref<IICDTreeData> GetTopLevel() = 0;
  virtual Ref<IICDTreeData> GetProcedureTopLevel() = 0;
};

// The age codes of columns 7 and 8: "1 Day", "3 Weeks", "100 Years" ...;
// a code outside the table (0 among them) has the empty text and 0 days.
std::string ICDAgeCodeText(int32_t code);
int32_t ICDAgeCodeDays(int32_t code);

class TICDConceptList;

class TICDConcept : public Implements<TebInterfacedObject, IHL7CE, IICDConcept> {
 public:
  // The row's columns are read here once; the row is not kept.
  explicit TICDConcept(IRDT* row);
  ~TICDConcept() override;

  // IICDConcept
  Ref<IICDConcept> GetChild(int32_t index) override;
  int32_t AddChild(IICDConcept* icdConcept) override;
  std::string GetAgeRangeText() override;
  int32_t GetAgeToDays() override { return ICDAgeCodeDays(ColumnNumber(8, 0)); }
  int32_t GetAgeFromDays() override { return ICDAgeCodeDays(ColumnNumber(7, 0)); }
  bool GetFlag4() override { return Column(4) == "1"; }
  int32_t ChildCount() override;
  std::string GetNodeId() override { return Column(0); }
  int32_t GetKind() override;
  std::string DisplayString(bool shortForm) override;
  std::string GetDescription() override { return Column(1); }
  bool GetFlag10() override { return Column(10) == "1"; }
  bool isLeaf() override { return Column(18) != "Y"; }
  bool GetFlag11() override { return Column(11) == "1"; }
  int32_t GetNumber19() override { return ColumnNumber(19, -1); }
  std::string GetParentCode() override { return Column(17); }
  bool IsMarked() override { return Column(14) == "1"; }
  bool IsSelectable() override { return Column(12) == "1"; }

  // IHL7CE: code, description and "ICD10-AM"; nothing is written.
  std::string GetIdentifier() override { return GetNodeId(); }
  void SetIdentifier(const std::string&) override {}
  std::string GetText() override { return GetDescription(); }
  void SetText(const std::string&) override {}
  std::string GetNameOfCodingSystem() override { return "ICD10-AM"; }
  void SetNameOfCodingSystem(const std::string&) override {}
  std::string GetAlternateIdentifier() override { return ""; }
  void SetAlternateIdentifier(const std::string&) override {}
  std::string GetAlternateText() override { return ""; }
  void SetAlternateText(const std::string&) override {}
  std::string GetNameOfAlternateCodingSystem() override { return ""; }
  void SetNameOfAlternateCodingSystem(const std::string&) override {}
  std::string GetCodingSystemVersionID() override { return ""; }
  void SetCodingSystemVersionID(const std::string&) override {}
  std::string GetAlternateCodingSystemVersionID() override { return ""; }
  void SetAlternateCodingSystemVersionID(const std::string&) override {}
  std::string GetOriginalText() override { return ""; }
  void SetOriginalText(const std::string&) override {}

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  class TTreeFace;
  std::string Column(size_t c) const { return c < columns_.size() ? columns_[c] : std::string(); }
  int32_t ColumnNumber(size_t c, int32_t otherwise) const;

  std::vector<std::string> columns_;
  Ref<TICDConceptList> children_;  // made for a "Y" row, else by AddChild
  bool childrenAsked_ = false;     // the server is asked once
  TTreeFace* tree_;                // the IICDTreeData face, aggregated
};

class TICDConceptList : public Implements<TebInterfacedObject, IICDConceptList> {
 public:
  explicit TICDConceptList(std::string name = "");
  ~TICDConceptList() override;

  int32_t GetCount() override { return items_.Count(); }
  int32_t Add(IICDConcept* icdConcept) override;
  std::string DisplayString() override { return name_.empty() ? "Root" : name_; }
  Ref<IICDConcept> GetChild(int32_t index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  class TTreeFace;
  std::string name_;
  TInterfaceMap items_;  // by code
  TTreeFace* tree_;      // the IICDTreeData face, aggregated
};

class TICDCache : public Implements<TebInterfacedObject, IICDCache> {
 public:
  void LoadChildren(IICDConcept* icdConcept) override;
  void Search(ISMQuery* query, Ref<IICDTreeData>& result) override;
  Ref<ISMQuery> NewQuery() override;
  Ref<IICDTreeData> GetTopLevel() override;
  Ref<IICDTreeData> GetProcedureTopLevel() override;
};

// The process's cache, made on first use under a creation lock.
Ref<IICDCache> GetICDCache();
void ReleaseICDCache();
