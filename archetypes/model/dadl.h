#pragma once
// dADL trees: the data sections of an archetype (description, language,
// ontology, the block of a quantity constraint). A tree holds named
// statements; a node holds child statements, a leaf a value. Statements are
// kept under their path key, "name:key", looked up without case. Trees write
// themselves as ADL 1.1 ("items(\"a\") = <...>") or 1.2 ("items = <[\"a\"] =
// <...>>") and show themselves in the archetype viewer.
//
//   TdADL* tree = new TdADL(archetype);            // owned by the archetype once set
//   Ref<IdADLStatement> leaf(new TdADLLeaf(archetype, "text", "", "Blood pressure", kDataText));
//   tree->AddStatement(leaf);
//   tree->WriteADL(buffer, 1, "1.2");              // "  text = <\"Blood pressure\">\r\n"
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archetypes/model/adlmodel.h"
#include "archetypes/model/nodename.h"

class TReferenceList;
class TdADLStatement;

// Leaf data types.
enum : uint8_t {
  kDataText = 0,
  kDataInteger = 2,
  kDataReal = 3,
  kDataReferences = 6,
  kDataDate = 8,
  kDataNone = 9,  // a bare attribute name: no value part
  kDataNested = 10,
  kDataStringList = 11,
  kDataInterval = 12,
  kDataTermReference = 13,
};

// Statements under their path keys, in insertion order; owned.
class TdADLStatementList {
 public:
  int32_t Add(TdADLStatement* statement);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TdADLStatement* At(int32_t index) const;  // raises for an index outside the list
  const std::string& KeyAt(int32_t index) const { return items_[index].first; }
  // Frees the statement it replaces (unless it is the same one); the key stays.
  void Replace(int32_t index, TdADLStatement* statement);
  int32_t IndexOf(const std::string& name, const std::string& key) const;
  bool FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) const;
  // Every statement at indent with its sibling position: a run of keyed
  // siblings of one name forms one group, unless the list is the content of
  // an unkeyed node of that name (container), where the keys stand bare.
  void WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version,
                const std::string& container) const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TdADLStatement>>> items_;
};

class TdADL : public Implements<TADLPart, IdADL, ITreeItem> {
 public:
  explicit TdADL(IInterface* controller) : Implements(controller) {}

  // IdADL
  int32_t AddStatement(const Ref<IdADLStatement>& statement) override;
  void WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version) override;
  TADLPart* GetInstance() override { return this; }
  int32_t Count() override { return statements_.Count(); }
  bool FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) override;
  void GetStatement(int32_t index, Ref<IdADLStatement>& statement) override;
  int32_t IndexOf(const std::string& name, const std::string& key) override;
  void SetStatement(int32_t index, const Ref<IdADLStatement>& statement) override;

  // ITreeItem
  int32_t GetChildCount() override { return statements_.Count(); }
  void GetText(int32_t column, std::string& text) override;
  void GetHint(std::string& text) override { text.clear(); }
  void GetDescription(std::string& text) override { text.clear(); }
  void GetChild(int32_t index, Ref<ITreeItem>& child) override;
  int32_t GetImageIndex() override { return 5; }

  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  TdADLStatement* Statement(int32_t index) const { return statements_.At(index); }

 private:
  std::string caption_;
  TdADLStatementList statements_;
};

class TdADLStatement : public Implements<TADLPart, IdADLStatement, ITreeItem> {
 public:
  // Takes the name over.
  TdADLStatement(IInterface* controller, std::unique_ptr<TdADLNodeName> nodeName);

  // IdADLStatement
  uint8_t GetDataType() override { return kDataNested; }
  int32_t AddChild(const Ref<IdADLStatement>& statement) override { return 0; }
  void WriteADL(TStringBuffer& buffer, int32_t indent, const std::string& version, uint8_t position) override;
  TADLPart* GetInstance() override { return this; }
  int32_t ChildCount() override { return 0; }
  void GetHint(std::string& text) override { text.clear(); }
  bool FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) override;
  void GetName(std::string& text) override { text = nodeName_->Name(); }
  bool IsLeaf() override { return false; }
  void GetChild(int32_t index, Ref<IdADLStatement>& child) override {}
  void GetKey(std::string& text) override { text = nodeName_->GetKey(); }
  void GetReferenceList(Ref<IReferenceList>& list) override;
  void GetTreeChild(int32_t index, Ref<ITreeItem>& child) override { child = nullptr; }
  void GetValueText(std::string& text) override { text = "OBJECT"; }
  int32_t GetImageIndex() override { return 5; }
  int32_t IndexOf(const std::string& name, const std::string& key) override = 0;
  int32_t IndexOfText(const std::string& text) override { return -1; }
  int32_t IndexOfValue(const std::string& value) override = 0;
  void SetName(const std::string& text) override { nodeName_->SetName(text); }
  void SetDataType(uint8_t type) override {}
  void SetChild(int32_t index, const Ref<IdADLStatement>& statement) override {}
  void SetKey(const std::string& text) override { nodeName_->SetKey(text); }
  void SetReferenceList(const Ref<IReferenceList>& list) override;
  void SetValueText(const std::string& text) override {}

  // ITreeItem
  int32_t GetChildCount() override { return ChildCount(); }
  void GetText(int32_t column, std::string& text) override;
  void GetDescription(std::string& text) override { text.clear(); }
  void GetChild(int32_t index, Ref<ITreeItem>& child) override { GetTreeChild(index, child); }

  const TdADLNodeName& NodeName() const { return *nodeName_; }
  // "name:key", the key its list stores it under.
  std::string PathKey() const { return nodeName_->Name() + ":" + nodeName_->GetKey(); }
  // Levels of statements below this one (a leaf or an empty node: 0).
  size_t Height() const { return height_; }

 protected:
  // The text after the name and key in a leaf's line; nothing for others.
  virtual void WriteValuePart(TStringBuffer& buffer) {}
  // The children's block for a node; nothing for others.
  virtual void WriteChildren(TStringBuffer& buffer, int32_t indent, const std::string& version) {}
  size_t height_ = 0;

 private:
  std::unique_ptr<TdADLNodeName> nodeName_;
};

class TdADLNode : public TdADLStatement {
 public:
  TdADLNode(IInterface* controller, std::unique_ptr<TdADLNodeName> nodeName)
      : TdADLStatement(controller, std::move(nodeName)) {}

  void GetTreeChild(int32_t index, Ref<ITreeItem>& child) override;
  int32_t GetImageIndex() override { return 6; }
  void GetChild(int32_t index, Ref<IdADLStatement>& child) override;
  using TdADLStatement::GetChild;
  // "Cannot be changed": a node's data type is always 10.
  void SetDataType(uint8_t type) override;
  void SetChild(int32_t index, const Ref<IdADLStatement>& statement) override;
  // "Nesting deeper than 1024 levels" when the child would make it so.
  int32_t AddChild(const Ref<IdADLStatement>& statement) override;
  int32_t ChildCount() override { return children_.Count(); }
  bool FindPath(const std::string& name, const std::string& key, Ref<IdADLStatement>& statement) override;
  int32_t IndexOf(const std::string& name, const std::string& key) override;
  // First child whose child "text" has this value text, case ignored.
  int32_t IndexOfText(const std::string& text) override;
  // First leaf child whose value text is exactly this.
  int32_t IndexOfValue(const std::string& value) override;

  TdADLStatement* Child(int32_t index) const { return children_.At(index); }

 protected:
  void WriteChildren(TStringBuffer& buffer, int32_t indent, const std::string& version) override;

 private:
  TdADLStatementList children_;
};

class TdADLLeaf : public TdADLStatement {
 public:
  // A plain name (kind 4) with this key: what the builders in code use.
  TdADLLeaf(IInterface* controller, std::string name, const std::string& key, std::string value, uint8_t dataType);
  // The reader's form: the builder hands over the name, data type and value.
  TdADLLeaf(IInterface* controller, std::unique_ptr<TdADLNodeName> nodeName, uint8_t dataType, std::string value);
  ~TdADLLeaf() override;

  int32_t GetImageIndex() override { return 2; }
  uint8_t GetDataType() override { return dataType_; }
  bool IsLeaf() override { return true; }
  // "Do not have a reference list" when it has none.
  void GetReferenceList(Ref<IReferenceList>& list) override;
  // Strings of type 11 quoted (but "..."), dates "yyyy-mm-dd".
  void GetValueText(std::string& text) override;
  void SetDataType(uint8_t type) override { dataType_ = type; }
  void SetReferenceList(const Ref<IReferenceList>& list) override;
  void SetValueText(const std::string& text) override { valueText_ = text; }
  int32_t IndexOf(const std::string& name, const std::string& key) override { return -1; }
  int32_t IndexOfValue(const std::string& value) override { return -1; }

  // Made on first request.
  std::vector<std::string>& GetStringList();
  // Takes the strings: list is left empty.
  void SetStringList(std::vector<std::string>& list);

 protected:
  void WriteValuePart(TStringBuffer& buffer) override;

 private:
  uint8_t dataType_;
  std::string valueText_;
  std::unique_ptr<TReferenceList> referenceList_;
  std::unique_ptr<std::vector<std::string>> stringList_;
};
