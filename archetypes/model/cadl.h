#pragma once
// cADL trees: the definition section of an archetype. A statement names a
// type or attribute, may carry at-codes, occurrences and cardinality, and
// holds either a constraint match or a block of child statements. Statements
// are kept under their list key (the concept code, else the name), looked up
// without case.
//
//   auto* statement = new TcADLStatement(archetype, std::make_unique<TcADLNodeName>("OBSERVATION", kcADLPlain));
//   statement->GetReferenceList(codes); codes->Add("at0000");
//   definition->AddStatement(Ref<IcADLStatement>(statement));
//   definition->WriteADL(buffer, 1, manager);  // "  OBSERVATION[at0000] matches   -- Blood pressure\r\n  {\r\n  }\r\n"
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archetypes/model/adlmodel.h"
#include "archetypes/model/cadlparts.h"

class TdADL;
class TMatch;
class TReferenceList;
class TcADLStatement;

// Statements under their list keys, in insertion order; owned.
class TcADLStatementList {
 public:
  int32_t Add(TcADLStatement* statement);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TcADLStatement* At(int32_t index) const;  // raises for an index outside the list
  int32_t IndexOfKey(const std::string& key) const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TcADLStatement>>> items_;
};

class TcADL : public Implements<TADLPart, IcADL, ITreeItem> {
 public:
  using Implements::Implements;

  TADLPart* GetInstance() override { return this; }
  int32_t AddStatement(const Ref<IcADLStatement>& statement) override;
  void WriteADL(TStringBuffer& buffer, int32_t indent, const Ref<IOntologyManager>& ontology) override;
  int32_t Count() override { return statements_.Count(); }
  void GetStatement(int32_t index, Ref<IcADLStatement>& statement) override;
  void FindByPath(const std::string& path, Ref<IcADLStatement>& statement) override;

  int32_t GetChildCount() override { return statements_.Count(); }
  void GetText(int32_t column, std::string& text) override { text = column <= 0 ? "Definition" : ""; }
  void GetHint(std::string& text) override { text.clear(); }
  void GetDescription(std::string& text) override { text.clear(); }
  void GetChild(int32_t index, Ref<ITreeItem>& child) override;
  int32_t GetImageIndex() override { return 6; }

 private:
  TcADLStatementList statements_;
};

class TcADLStatement : public Implements<TADLPart, IcADLStatement, ITreeItem> {
 public:
  // Takes the name over.
  TcADLStatement(IInterface* controller, std::unique_ptr<TcADLNodeName> nodeName);
  ~TcADLStatement() override;

  // IcADLStatement
  void GetChild(int32_t index, Ref<IcADLStatement>& child) override;
  void SetCardinality(const Ref<IOccurrences>& occurrences) override;
  void SetOccurrences(const Ref<IOccurrences>& occurrences) override;
  void GetArchetype(Ref<IArchetype>& archetype) override { archetype = OwnerArchetype(); }
  void WriteADL(TStringBuffer& buffer, int32_t indent, const Ref<IOntologyManager>& ontology) override;
  TADLPart* GetInstance() override { return this; }
  int32_t ChildCount() override { return children_.Count(); }
  void FindChild(const std::string& key, Ref<IcADLStatement>& child) override;
  void GetCardinality(Ref<IOccurrences>& occurrences) override;
  void GetInvariant(std::string& text) override { text = invariant_; }
  uint8_t GetFlags() override { return flags_; }
  void GetMatch(Ref<IMatch>& match) override;
  void GetName(std::string& text) override { text = nodeName_->Name(); }
  // The name's key; else the one code of the reference list.
  void GetConceptCode(std::string& text) override;
  uint8_t GetNodeType() override { return nodeName_->Kind(); }
  void GetOccurrences(Ref<IOccurrences>& occurrences) override;
  // Made empty when absent.
  void GetReferenceList(Ref<IReferenceList>& list) override;
  int32_t IndexOfName(const std::string& name) override;
  void GetTarget(std::string& text) override;
  void SetInvariant(const std::string& text) override { invariant_ = text; }
  void SetFlags(uint8_t flags) override { flags_ = flags; }
  void SetName(const std::string& text) override { nodeName_->SetName(text); }

  // Applies the defaults to the child, then keeps it under its list key.
  // "Nesting deeper than 1024 levels" when the child would make it so.
  int32_t AddChild(const Ref<IcADLStatement>& statement);
  void SetMatch(const Ref<IMatch>& match);
  void SetReferenceList(const Ref<IReferenceList>& list);
  // Occurrences and cardinality 1, an object match, an empty reference list.
  void EnsureDefaults();
  std::string ListKey();
  TcADLNodeName& NodeName() { return *nodeName_; }
  TMatch* Match() const { return match_.get(); }
  TcADLStatement* Child(int32_t index) const { return children_.At(index); }
  size_t Height() const { return height_; }

  // ITreeItem
  int32_t GetChildCount() override;
  void GetText(int32_t column, std::string& text) override;
  void GetHint(std::string& text) override { text.clear(); }
  // The ontology text of its first code, or of each code of a reference-section match.
  void GetDescription(std::string& text) override;
  void GetChild(int32_t index, Ref<ITreeItem>& child) override;
  int32_t GetImageIndex() override { return GetChildCount() > 0 ? 6 : 2; }

 private:
  TdADL* QuantityTree() const;
  void WriteOccurrencesPart(TStringBuffer& buffer, TOccurrences* occurrences, const char* label, uint8_t flags);
  void WriteHeadline(TStringBuffer& buffer, const char* occurrencesLabel);

  TcADLStatementList children_;
  std::unique_ptr<TcADLNodeName> nodeName_;
  std::unique_ptr<TOccurrences> occurrences_;
  std::unique_ptr<TOccurrences> cardinality_;
  std::string invariant_;
  uint8_t flags_ = 0;
  std::unique_ptr<TReferenceList> referenceList_;
  std::unique_ptr<TMatch> match_;
  size_t height_ = 0;
};
