#pragma once
// The answer of one local SNOMED search, kept as its "ResultSet" XML: rows
// of Title and ConceptID in the order the database ranked them. Setting a
// new search text searches again; a text of one character finds nothing,
// since it would match most of the database (Refresh searches anyway).
//
//   Ref<ISnomedResultSet> results(new TSnomedLiteResultSet);
//   results->SetTopLevelConcept(tlClinicalFinding);
//   results->SetSearchText("asthma");          // searched as "asthma*"
//   for (int32_t i = 0; i < results->GetCount(); ++i) Show(results->GetTitle(i));
//
// Used by one thread at a time; each search takes a pooled connection of
// its own.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/typed/hl7types_gen.h"
#include "terminology/snomed/smtypes.h"

class TXMLDoc;
class TXMLNode;

struct ISnomedResultSet : IInterface {
  static constexpr TGUID IID = MakeGUID("{0C5E6B3D-7A41-4F2B-9E8D-5B1C3A7F2E64}");
  using Parent = IInterface;
  // A new coded value: the row's ConceptID, "SNOMED-CT", the row's Title.
  virtual Ref<IHL7CE> GetCodedValue(int32_t index) = 0;
  virtual std::string GetChildOfCodes() = 0;
  // "-1" for a row without a ConceptID.
  virtual std::string GetConceptID(int32_t index) = 0;
  virtual int32_t GetCount() = 0;
  // "error!" for a row without a Title.
  virtual std::string GetTitle(int32_t index) = 0;
  virtual std::string GetSearchText() = 0;
  virtual TsmTopLevelConcept GetTopLevelConcept() = 0;
  // The longest Title (the first of equal length), cached until the next search.
  virtual std::string GetLongestTitle() = 0;
  // Searches again, even for a text of one character or none.
  virtual void Refresh() = 0;
  // Stored for the next search.
  virtual void SetChildOfCodes(const std::string& codes) = 0;
  // A text other than the current one is stored and searched.
  virtual void SetSearchText(const std::string& text) = 0;
  // Stored for the next search.
  virtual void SetTopLevelConcept(TsmTopLevelConcept value) = 0;
};

class TSnomedLiteResultSet : public Implements<TebInterfacedObject, ISnomedResultSet> {
 public:
  TSnomedLiteResultSet();
  ~TSnomedLiteResultSet() override;

  Ref<IHL7CE> GetCodedValue(int32_t index) override;
  std::string GetChildOfCodes() override { return childOfCodes_; }
  std::string GetConceptID(int32_t index) override;
  int32_t GetCount() override;
  std::string GetTitle(int32_t index) override;
  std::string GetSearchText() override { return searchText_; }
  TsmTopLevelConcept GetTopLevelConcept() override { return topLevelConcept_; }
  std::string GetLongestTitle() override;
  void Refresh() override { Search(true); }
  void SetChildOfCodes(const std::string& codes) override { childOfCodes_ = codes; }
  void SetSearchText(const std::string& text) override;
  void SetTopLevelConcept(TsmTopLevelConcept value) override { topLevelConcept_ = value; }

  // Takes a "ResultSet" text as the answer of a search (the last step of
  // every search).
  void LoadResults(const std::string& text);

  // What a search text is searched as: "*" appended after a blank or past
  // five characters, so longer words match as prefixes.
  static std::string SearchPattern(const std::string& text);

 private:
  void Search(bool forced);
  // Raises EListError outside 0..GetCount()-1.
  TXMLNode* Row(int32_t index);
  std::string RowText(int32_t index, const char* element, const char* missing);

  std::string childOfCodes_;
  std::string searchText_;
  TsmTopLevelConcept topLevelConcept_ = tlNull;
  std::unique_ptr<TXMLDoc> document_;
  std::string longestTitle_;
};
