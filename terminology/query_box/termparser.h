#pragma once
// The query-box language of the SNOMED explorer: a line such as
//   child of [404684003]; not child of [tlClinicalFinding]; search phrase ['asthma']
// becomes a concept search (TsmQuery). The generated parser (termyacc.h)
// reduces each statement onto a statement stack, which applies it to the
// query being filled.
//
//   Ref<ITerminologyReader> reader;
//   GetTerminologyReader(reader);
//   Ref<ISMQuery> query;
//   reader->ParseQuery(text, query);  // EYaccException "syntax error Line:1 Col: ..."
//
// Every parse has a statement stack of its own, so threads may parse at
// the same time; a parse nested inside another on one thread is refused by
// the process-wide parser guard.
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/classes.h"
#include "terminology/snomed/smquery.h"

struct ITerminologyStack : IInterface {
  static constexpr TGUID IID = MakeGUID("{8E0C2F4A-51B7-4D3A-9C61-0B7E2A94D1C5}");
  using Parent = IInterface;
  virtual uint8_t GetKind() = 0;
  virtual void Push(const std::string& text) = 0;
  // Applies the statement just read to the query, then resets the statement.
  virtual void ApplyStatement() = 0;
  virtual bool GetNegated() = 0;
  virtual std::string GetSearchPhrase() = 0;
  virtual bool GetStatementFlag() = 0;
  virtual std::string GetTerminologyId() = 0;
  virtual void SetKind(uint8_t value) = 0;
  virtual void SetNegated(bool value) = 0;
  virtual void SetSearchPhrase(const std::string& text) = 0;
  virtual void SetStatementFlag(bool value) = 0;
  virtual void SetTerminologyId(const std::string& text) = 0;
};

struct ITerminologyReader : IInterface {
  static constexpr TGUID IID = MakeGUID("{3B9D7E15-C2A8-4F60-8D4E-6A1F05C7B2E9}");
  using Parent = IInterface;
  // query is a new TsmQuery before the parse starts: a failing text leaves
  // in it what the statements before the failure put there.
  virtual void ParseQuery(const std::string& text, Ref<ISMQuery>& query) = 0;
};

// The statement kinds the grammar's actions set.
enum TTerminologyStatementKind : uint8_t {
  tkNone = 0,
  tkSynonymOf = 1,
  tkHasRelation = 3,
  tkChildOf = 4,
  tkParentOf = 5,
  tkHasAncestor = 6,
  tkHasDescendant = 7,
  tkTopLevelConcept = 8,
  tkInSubset = 9,
  tkInExtension = 10,
  tkSearchPhrase = 11,
  tkStructured = 12,
};

class TTerminologyReader : public Implements<TebInterfacedObject, ITerminologyStack, ITerminologyReader> {
 public:
  uint8_t GetKind() override { return kind_; }
  void Push(const std::string& text) override { operands_.Add(text); }
  void ApplyStatement() override;
  bool GetNegated() override { return negated_; }
  std::string GetSearchPhrase() override { return searchPhrase_; }
  bool GetStatementFlag() override { return statementFlag_; }
  std::string GetTerminologyId() override { return terminologyId_; }
  void SetKind(uint8_t value) override { kind_ = value; }
  void SetNegated(bool value) override { negated_ = value; }
  void SetSearchPhrase(const std::string& text) override { searchPhrase_ = text; }
  void SetStatementFlag(bool value) override { statementFlag_ = value; }
  void SetTerminologyId(const std::string& text) override { terminologyId_ = text; }

  // Runs on a new reader of its own, whose statement state no other parse sees.
  void ParseQuery(const std::string& text, Ref<ISMQuery>& query) override;

 private:
  void Run(const std::string& text, ISMQuery* query);
  // Operand n (from 1) as a concept id; relationship: the first operand of
  // a has-relation statement, which names an attribute.
  std::string ConceptIdOf(int n, bool relationship);

  TStringList operands_;
  uint8_t kind_ = tkNone;
  bool negated_ = false;
  ISMQuery* currentQuery_ = nullptr;  // set only while Run parses
  std::string searchPhrase_;
  bool statementFlag_ = false;
  std::string terminologyId_;
};

// The process-wide reader, made on first use.
void GetTerminologyReader(Ref<ITerminologyReader>& reader);

