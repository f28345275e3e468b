#pragma once
// The archetype builder the ADL grammars and the HL7-to-ADL conversion
// drive: actions load scratch values (bounds, texts, lists, flags) and call
// "create", "push", "end" and "take" operations, which make the model
// objects, wire them together and keep partly built trees on typed stacks.
//
// Each thread has a builder of its own (GetADLFactory), so two threads read
// archetypes apart; the parser guard still refuses a nested parse on one
// thread. Whatever a failed parse leaves in a builder is freed with it.
//
//   ResetADLFactory();
//   Ref<IADLFactory> f = GetADLFactory();
//   f->CreateArchetype("openEHR-EHR-OBSERVATION.bp.v1");
//   f->NewdADL();
//   f->PushdADLNodeName("lifecycle_state", "", kNodeNamePlain);
//   f->SetValueText("Draft"); f->SetDataType(kDataText); f->NewdADLLeaf();
//   f->EnddADLStatement();
//   f->GetArchetype(archetype); archetype->SetDescription(Ref<IdADL>(f->TakedADL().release()));
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archetypes/model/adlmodel.h"
#include "archetypes/model/cadlparts.h"
#include "framework/core/integerlist.h"

class TcADL;
class TcADLStatement;
class TdADL;
class TdADLLeaf;
class TdADLNode;
class TdADLNodeName;
class TdADLStatement;
class TMatch;
class TReferenceList;

// What is known about the cADL object being read.
class TcADLStackItem {
 public:
  TcADLStackItem();
  ~TcADLStackItem();
  std::unique_ptr<TOccurrences> occurrences;
  std::unique_ptr<TOccurrences> cardinality;
  std::string invariant;
  std::unique_ptr<TMatch> match;
  std::unique_ptr<TcADLNodeReference> nodeReference;
  uint8_t flags = 0;  // 1 unordered, 2 unique, 4 ordered
};

// A last-in-first-out stack of one class. It owns what it holds: what a
// parse leaves on it is freed with the builder.
template <class T>
class TParseStack {
 public:
  void Push(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
  // Nothing when empty.
  std::unique_ptr<T> Pop() {
    if (items_.empty()) return nullptr;
    std::unique_ptr<T> top = std::move(items_.back());
    items_.pop_back();
    return top;
  }
  T* Peek() const { return items_.empty() ? nullptr : items_.back().get(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};
using TcADLStack = TParseStack<TcADLStackItem>;
using TdADLNodeNameStack = TParseStack<TdADLNodeName>;
using TcADLStatementStack = TParseStack<TcADLStatement>;
using TdADLStatementStack = TParseStack<TdADLNode>;
using TReferenceListStack = TParseStack<TReferenceList>;

struct IADLFactory : IInterface {
  static constexpr TGUID IID = MakeGUID("{5C2B8E0D-3F4A-4B71-9E26-7A1D0C8F4E95}");
  using Parent = IInterface;
  virtual void GetArchetype(Ref<IArchetype>& archetype) = 0;
  virtual void AddNodeReference(const std::string& name, const std::string& code) = 0;
  virtual void Reset() = 0;
  virtual void GetOperatorText(std::string& text) = 0;
  // The controller of every object the builder makes: the archetype, or the
  // builder itself before there is one (such objects count on the builder,
  // so they must not outlive it).
  virtual void GetArchetypeObject(IInterface*& object) = 0;
  virtual TReferenceList* CurrentReferenceList() = 0;
  virtual TcADL* GetcADL() = 0;
  virtual TdADL* GetdADL() = 0;
  virtual TdADLStatement* CurrentdADLStatement() = 0;
  virtual void GetVersion(std::string& text) = 0;
  virtual uint8_t GetOccurrencesMode() = 0;
  virtual uint8_t GetDataType() = 0;
  virtual uint8_t GetOperator() = 0;
  virtual double GetDateTimeValue() = 0;
  virtual long double GetRealHigh() = 0;
  virtual long double GetRealLow() = 0;
  virtual int32_t GetIntegerHigh() = 0;
  virtual int32_t GetIntegerLow() = 0;
  virtual void GetValueText(std::string& text) = 0;
  virtual void GetTerminologyId(std::string& text) = 0;
  virtual void CreateArchetype(const std::string& id) = 0;
  virtual void SetInvariant(const std::string& text) = 0;
  // "Unhandled Match type" for mtTime and kinds from mtInclude on.
  virtual void CreateMatch(TcADLMatchType kind, const std::string& text) = 0;
  virtual void PushcADLStatement(const std::string& typeName, int32_t kind) = 0;
  virtual void NewNodeReference(const std::string& name, const std::string& code) = 0;
  virtual void NewcADL() = 0;
  virtual void NewdADLLeaf() = 0;
  // "Unknown TdADLNodeType" for a kind above 4.
  virtual void PushdADLNodeName(const std::string& name, const std::string& valueText, uint8_t kind) = 0;
  virtual void NewdADL() = 0;
  // Kinds 0 single, 1 list, 2 range; "Unknown Occurrences type" otherwise.
  virtual void SetOccurrences(uint8_t kind, int32_t low, int32_t high) = 0;
  virtual void PushcADLStackItem() = 0;
  // A keyed name (["key"]): valueText is the key as the scanner unquoted it.
  virtual void PushKeyedNodeName(const std::string& valueText, uint8_t kind) = 0;
  virtual void PushReferenceList() = 0;
  virtual void TakeArchetype(Ref<IArchetype>& archetype) = 0;
  virtual std::unique_ptr<TReferenceList> PopReferenceList() = 0;
  virtual std::unique_ptr<TcADL> TakecADL() = 0;
  virtual void EndcADLStatement() = 0;
  virtual std::unique_ptr<TdADL> TakedADL() = 0;
  // "Unknown dADL datatype" for a data type above 13.
  virtual void EnddADLStatement() = 0;
  virtual void SetVersion(const std::string& text) = 0;
  virtual void SetOccurrencesMode(uint8_t mode) = 0;
  virtual void SetDataType(uint8_t type) = 0;
  virtual void SetOperator(uint8_t op) = 0;
  virtual void SetDateTimeValue(double value) = 0;
  virtual void SetRealHigh(long double value) = 0;
  virtual void SetRealLow(long double value) = 0;
  virtual void SetIntegerHigh(int32_t value) = 0;
  virtual void SetIntegerLow(int32_t value) = 0;
  virtual void SetValueText(const std::string& text) = 0;
  virtual void SetCardinalityFlags(uint8_t flags) = 0;
  virtual void SetTerminologyId(const std::string& text) = 0;
  virtual void AddReal(long double value) = 0;
  virtual void AddInteger(int32_t value) = 0;
  virtual void AddOrdinal(int32_t ordinal, const std::string& terminology, const std::string& code) = 0;
  virtual void AddString(const std::string& text) = 0;
};

class TADLFactory : public Implements<TebInterfacedObject, IADLFactory> {
 public:
  TADLFactory();
  ~TADLFactory() override;

  void GetArchetype(Ref<IArchetype>& archetype) override { archetype = archetype_; }
  void AddNodeReference(const std::string& name, const std::string& code) override;
  void Reset() override;
  void GetOperatorText(std::string& text) override;
  void GetArchetypeObject(IInterface*& object) override { object = Owner(); }
  TReferenceList* CurrentReferenceList() override { return referenceLists_.Peek(); }
  TcADL* GetcADL() override;
  TdADL* GetdADL() override;
  TdADLStatement* CurrentdADLStatement() override;
  void GetVersion(std::string& text) override { text = version_; }
  uint8_t GetOccurrencesMode() override { return occurrencesMode_; }
  uint8_t GetDataType() override { return dataType_; }
  uint8_t GetOperator() override { return operator_; }
  double GetDateTimeValue() override { return dateTime_; }
  long double GetRealHigh() override { return realHigh_; }
  long double GetRealLow() override { return realLow_; }
  int32_t GetIntegerHigh() override { return integerHigh_; }
  int32_t GetIntegerLow() override { return integerLow_; }
  void GetValueText(std::string& text) override { text = valueText_; }
  void GetTerminologyId(std::string& text) override { text = terminologyId_; }
  void CreateArchetype(const std::string& id) override;
  void SetInvariant(const std::string& text) override;
  void CreateMatch(TcADLMatchType kind, const std::string& text) override;
  void PushcADLStatement(const std::string& typeName, int32_t kind) override;
  void NewNodeReference(const std::string& name, const std::string& code) override;
  void NewcADL() override;
  void NewdADLLeaf() override;
  void PushdADLNodeName(const std::string& name, const std::string& valueText, uint8_t kind) override;
  void NewdADL() override;
  void SetOccurrences(uint8_t kind, int32_t low, int32_t high) override;
  void PushcADLStackItem() override;
  void PushKeyedNodeName(const std::string& valueText, uint8_t kind) override;
  void PushReferenceList() override;
  void TakeArchetype(Ref<IArchetype>& archetype) override;
  std::unique_ptr<TReferenceList> PopReferenceList() override;
  std::unique_ptr<TcADL> TakecADL() override;
  void EndcADLStatement() override;
  std::unique_ptr<TdADL> TakedADL() override;
  void EnddADLStatement() override;
  void SetVersion(const std::string& text) override { version_ = text; }
  void SetOccurrencesMode(uint8_t mode) override { occurrencesMode_ = mode; }
  void SetDataType(uint8_t type) override { dataType_ = type; }
  void SetOperator(uint8_t op) override { operator_ = op; }
  void SetDateTimeValue(double value) override { dateTime_ = value; }
  void SetRealHigh(long double value) override { realHigh_ = value; }
  void SetRealLow(long double value) override { realLow_ = value; }
  void SetIntegerHigh(int32_t value) override { integerHigh_ = value; }
  void SetIntegerLow(int32_t value) override { integerLow_ = value; }
  void SetValueText(const std::string& text) override { valueText_ = text; }
  void SetCardinalityFlags(uint8_t flags) override;
  void SetTerminologyId(const std::string& text) override { terminologyId_ = text; }
  void AddReal(long double value) override { reals_.push_back(value); }
  void AddInteger(int32_t value) override;
  void AddOrdinal(int32_t ordinal, const std::string& terminology, const std::string& code) override {
    strings_.emplace_back(terminology + "=" + code, ordinal);
  }
  void AddString(const std::string& text) override { strings_.emplace_back(text, 0); }

 private:
  IInterface* Owner();
  // The top of the cADL object stack; "No cADL object is open" when empty.
  TcADLStackItem& Current();
  // Turns a name waiting on the name stack into an open node.
  void OpenPendingNode();
  std::vector<std::string> Strings() const;

  // Declared first, so released last: the parts below count on them.
  std::vector<Ref<IArchetype>> retired_;
  Ref<IArchetype> archetype_;
  TcADLStatementStack cStatements_;
  TdADLStatementStack dStatements_;
  TdADLNodeNameStack nodeNames_;
  TReferenceListStack referenceLists_;
  std::string version_;
  TcADLStack cObjects_;
  std::unique_ptr<TdADL> dADL_;
  std::unique_ptr<TdADLLeaf> pendingLeaf_;
  std::unique_ptr<TcADL> cADL_;
  int32_t integerHigh_ = 0;
  uint8_t dataType_ = 0;
  uint8_t operator_ = 5;
  std::string terminologyId_;
  double dateTime_ = 0;
  long double realHigh_ = 0, realLow_ = 0;
  int32_t integerLow_ = 0;
  std::string valueText_;
  std::unique_ptr<TIntegerList> integers_;
  std::vector<std::pair<std::string, int32_t>> strings_;  // text, ordinal
  std::vector<long double> reals_;
  uint8_t occurrencesMode_ = 0;
};

// The calling thread's builder, made when it has none.
Ref<IADLFactory> GetADLFactory();
// Drops the calling thread's builder: the next GetADLFactory makes a new one.
void ResetADLFactory();

struct IStateStack : IInterface {
  static constexpr TGUID IID = MakeGUID("{A4D7E3B2-61C9-4F0E-8B53-2E9F7C1D6A08}");
  using Parent = IInterface;
  virtual void Clear() = 0;
  virtual void* Peek() = 0;
  virtual void* Pop() = 0;
  virtual void Push(void* item) = 0;
};

// A stack of untyped pointers the ADL 1.2 grammar keeps its states on.
class TStateStack : public Implements<TebInterfacedObject, IStateStack> {
 public:
  void Clear() override { items_.clear(); }
  void* Peek() override { return items_.empty() ? nullptr : items_.back(); }
  void* Pop() override;
  void Push(void* item) override { items_.push_back(item); }

 private:
  std::vector<void*> items_;
};

// The calling thread's state stack, made on first use.
Ref<IStateStack> GetStateStack();
