#pragma once
// Parsed SNOMED CT compositional expressions: an expression (utterance) of
// focus concepts, ungrouped attributes and attribute groups, each
// attribute's value again an expression. Terms, canonical forms, synonyms
// and is-a tests come from the process's concept cache (GetSMCache), so
// those operations may ask the terminology server.
//
//   Ref<IebSnomedUtterance> e;
//   ParseSnomedExpression("64572001:{363698007=80891009}", "", e);   // snomedctparser.h
//   e->AsText(false);                  // "64572001:{363698007=80891009}"
//   e->Implies(other.get());           // e is subsumed by other
//
// The objects hold no lock: one tree is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/grammar/pool.h"
#include "hl7/processing/requests/vqqgenerate.h"
#include "platform/classes.h"
#include "terminology/snomed/smtypes.h"

// Expressions nest no deeper than this (brackets around attribute values):
// the parser refuses deeper text, so printing, comparing and freeing a
// tree recurse a bounded number of levels. As deep as the engine reads
// nested values.
inline constexpr int32_t kMaxSnomedNesting = 256;

inline constexpr const char* kSnomedCodingSystem = "SNOMED-CT";

struct IebCodedValue : IInterface {
  static constexpr TGUID IID = MakeGUID("{7ACD67D8-094F-426C-B2DD-A739933CA923}");
  using Parent = IInterface;
  virtual std::string GetCode() = 0;
  // "SNOMED-CT" when none was set.
  virtual std::string GetCodingSystem() = 0;
  virtual std::string GetDisplayName() = 0;
  virtual void SetCode(const std::string& value) = 0;
  virtual void SetCodingSystem(const std::string& value) = 0;
  virtual void SetDisplayName(const std::string& value) = 0;
};

struct IebSnomedUtterance;

struct IebSnomedAttribute : IInterface {
  static constexpr TGUID IID = MakeGUID("{F7F6B825-8632-4603-BFBE-6C0F69A7C730}");
  using Parent = IInterface;
  virtual std::string AsText(bool withTerms) = 0;
  virtual std::string GetText() = 0;
  // As IebComparable: by the name's code.
  virtual int32_t CompareTo(IInterface* other) = 0;
  virtual bool GetFlag() = 0;
  virtual Ref<IebCodedValue> GetName() = 0;
  virtual Ref<IebSnomedUtterance> GetValue() = 0;
  virtual void SetFlag(bool value) = 0;
  virtual void SetName(const Ref<IebCodedValue>& value) = 0;
  virtual void SetValue(const Ref<IebSnomedUtterance>& value) = 0;
  // Whether the attribute applies to parentCode's hierarchy and its value is valid.
  virtual bool Validate(const std::string& parentCode) = 0;
};

struct IebSnomedAttributeGroup : IInterface {
  static constexpr TGUID IID = MakeGUID("{708D17DC-1140-4972-B640-D4A7BBB0473B}");
  using Parent = IInterface;
  virtual std::string AsText(bool withTerms) = 0;
  virtual std::string GetText() = 0;
  // The attributes (IebSnomedAttribute), in the order written.
  virtual Ref<IInterfaceList> GetAttributes() = 0;
  virtual int32_t GetCount() = 0;
  virtual Ref<IebSnomedAttribute> GetAttribute(int32_t index) = 0;
  virtual std::string GetGroupName() = 0;
  virtual void SetAttribute(int32_t index, const Ref<IebSnomedAttribute>& attribute) = 0;
  virtual void SetGroupName(const std::string& text) = 0;
  virtual bool Validate(const std::string& parentCode) = 0;
};

struct IebSnomedAttributeList : IInterface {
  static constexpr TGUID IID = MakeGUID("{06368DBD-C783-436F-9178-8EECF8A31BEF}");
  using Parent = IInterface;
  // With merge, an attribute of a name already listed replaces a more
  // general value of it, is dropped beside a more specific one, and is
  // appended once when no value of its name is related to it.
  virtual void Add(const Ref<IebSnomedAttribute>& attribute, bool merge) = 0;
  virtual Ref<IebSnomedAttribute> Get(int32_t index) = 0;
  virtual int32_t GetCount() = 0;
  virtual void Put(int32_t index, const Ref<IebSnomedAttribute>& attribute) = 0;
};

struct IebSnomedUtterance : IInterface {
  static constexpr TGUID IID = MakeGUID("{D33CDB9A-5D85-4761-9FAC-11042F681C17}");
  using Parent = IInterface;
  // Groups (IebSnomedAttributeGroup) and ungrouped attributes, in list order.
  virtual void SetRefinements(IInterfaceList* list) = 0;
  virtual std::string AsText(bool withTerms) = 0;
  virtual Ref<IInterfaceList> GetUngroupedAttributes() = 0;
  virtual Ref<IsmCanonicalList> GetCanonicalForm(bool flag) = 0;
  virtual int32_t GetFocusConceptCount() = 0;
  virtual Ref<IebSnomedAttribute> GetUngroupedAttribute(int32_t index) = 0;
  virtual Ref<IebCodedValue> GetFocusConcept(int32_t index) = 0;
  virtual Ref<IInterfaceList> GetFocusConcepts() = 0;
  virtual Ref<IebSnomedAttributeGroup> GetAttributeGroup(int32_t index) = 0;
  // The coded value's display name; an empty one is filled from the cache first.
  virtual std::string GetDisplayName() = 0;
  virtual Ref<IebCodedValue> GetCodedValue() = 0;
  virtual Ref<IInterfaceList> GetAttributeGroups() = 0;
  // Whether this expression is subsumed by target.
  virtual bool Implies(IebSnomedUtterance* target) = 0;
  // More than one focus concept, or any refinement.
  virtual bool IsComposite() = 0;
  virtual void SetUngroupedAttribute(int32_t index, const Ref<IebSnomedAttribute>& attribute) = 0;
  virtual void SetFocusConcept(int32_t index, const Ref<IebCodedValue>& value) = 0;
  virtual void SetAttributeGroup(int32_t index, const Ref<IebSnomedAttributeGroup>& group) = 0;
  virtual void SetDisplayName(const std::string& text) = 0;
  virtual void SetCodedValue(const Ref<IebCodedValue>& value) = 0;
  // Focus concepts, groups and ungrouped attributes in the text order of their
  // codes; parts of equal codes keep their order.
  virtual void SortParts() = 0;
  // The focus concept's synonyms (one focus concept only), fetched once.
  virtual const TStringList& GetSynonyms() = 0;
  // Whether the focus concept is known and every attribute fits its hierarchy.
  virtual bool Validate() = 0;
};

// Parts are made and freed at the rate of tokens: their storage comes from
// the grammar engine's per-thread free lists, as its lexemes' does.
struct TSnomedPartStorage {
  static void* operator new(std::size_t size) { return grammar_pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { grammar_pool::Free(p, size); }
};

// The parts' lists: an expression tree is used by one thread at a time, so
// its lists take no lock (the framework's list locks every call). Most hold
// one or two items (a concept's focus list, a pair of concepts), kept in the
// object itself.
class TSnomedPartList : public Implements<TebInterfacedObject, IInterfaceList>, public TSnomedPartStorage {
 public:
  void Clear() override {
    for (Ref<IInterface>& item : inline_) item = nullptr;
    std::vector<Ref<IInterface>>().swap(rest_);
    count_ = 0;
  }
  int32_t Count() override { return count_; }
  Ref<IInterface> Get(int32_t index) override { return Slot(Checked(index)); }
  void Put(int32_t index, const Ref<IInterface>& item) override {
    Ref<IInterface> old = std::exchange(Slot(Checked(index)), item);
  }
  int32_t Add(const Ref<IInterface>& item) override {
    if (count_ < kInline)
      inline_[count_] = item;
    else
      rest_.push_back(item);
    return count_++;
  }
  void Delete(int32_t index) override {
    Ref<IInterface> old = std::move(Slot(Checked(index)));
    for (int32_t k = index; k + 1 < count_; ++k) Slot(k) = std::move(Slot(k + 1));
    if (count_ > kInline)
      rest_.pop_back();
    else
      inline_[count_ - 1] = nullptr;
    --count_;
  }
  int32_t IndexOf(const Ref<IInterface>& item) override {
    Ref<IInterface> wanted = Supports<IInterface>(item);
    for (int32_t i = 0; i < count_; ++i)
      if (Supports<IInterface>(Slot(i)) == wanted) return i;
    return -1;
  }
  int32_t Remove(const Ref<IInterface>& item) override {
    const int32_t index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
  }
  void Lock() override {}
  void Unlock() override {}

 private:
  static constexpr int32_t kInline = 2;

  int32_t Checked(int32_t index) const {
    if (index < 0 || index >= count_) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return index;
  }
  Ref<IInterface>& Slot(int32_t index) {
    return index < kInline ? inline_[index] : rest_[static_cast<size_t>(index - kInline)];
  }

  Ref<IInterface> inline_[kInline];
  std::vector<Ref<IInterface>> rest_;
  int32_t count_ = 0;
};

class TebCodedValue : public Implements<TebInterfacedObject, IebCodedValue, IebComparable>, public TSnomedPartStorage {
 public:
  TebCodedValue(std::string code, std::string displayName, std::string codingSystem)
      : code_(std::move(code)), displayName_(std::move(displayName)), codingSystem_(std::move(codingSystem)) {}

  std::string GetCode() override { return code_; }
  std::string GetCodingSystem() override { return codingSystem_.empty() ? kSnomedCodingSystem : codingSystem_; }
  std::string GetDisplayName() override { return displayName_; }
  void SetCode(const std::string& value) override { code_ = value; }
  void SetCodingSystem(const std::string& value) override { codingSystem_ = value; }
  void SetDisplayName(const std::string& value) override { displayName_ = value; }
  int32_t CompareTo(IInterface* other) override;

 private:
  std::string code_;
  std::string displayName_;
  std::string codingSystem_;
};

class TebSnomedAttributeList;

class TebSnomedUtterance : public Implements<TebInterfacedObject, IebComparable, IebSnomedUtterance, IebCodedValue>, public TSnomedPartStorage {
 public:
  // A single-concept expression: the concept coded as "SNOMED-CT", with term as its display name.
  TebSnomedUtterance(const std::string& conceptId, const std::string& term);
  // The single-concept expression of that coded value (its own, and its focus concept).
  explicit TebSnomedUtterance(Ref<IebCodedValue> value);
  ~TebSnomedUtterance() override;

  std::string AsText(bool withTerms) override;
  // The defining attributes of the focus concepts (from the server), then
  // the expression's own, merged.
  virtual Ref<IebSnomedAttributeList> GetAttributes();

  void SetRefinements(IInterfaceList* list) override;
  Ref<IInterfaceList> GetUngroupedAttributes() override;
  Ref<IsmCanonicalList> GetCanonicalForm(bool flag) override;
  int32_t GetFocusConceptCount() override { return focus_.Count(); }
  Ref<IebSnomedAttribute> GetUngroupedAttribute(int32_t index) override;
  Ref<IebCodedValue> GetFocusConcept(int32_t index) override;
  Ref<IInterfaceList> GetFocusConcepts() override { return Ref<IInterfaceList>(&focus_); }
  Ref<IebSnomedAttributeGroup> GetAttributeGroup(int32_t index) override;
  std::string GetDisplayName() override;
  Ref<IebCodedValue> GetCodedValue() override;
  Ref<IInterfaceList> GetAttributeGroups() override;
  bool Implies(IebSnomedUtterance* target) override;
  bool IsComposite() override;
  void SetUngroupedAttribute(int32_t index, const Ref<IebSnomedAttribute>& attribute) override;
  void SetFocusConcept(int32_t index, const Ref<IebCodedValue>& value) override;
  void SetAttributeGroup(int32_t index, const Ref<IebSnomedAttributeGroup>& group) override;
  void SetDisplayName(const std::string& text) override { GetCodedValue()->SetDisplayName(text); }
  void SetCodedValue(const Ref<IebCodedValue>& value) override { codedValue_ = value; }
  void SortParts() override;
  const TStringList& GetSynonyms() override;
  bool Validate() override;

  // IebCodedValue: the only focus concept's code for a plain expression,
  // else the coded value's; the rest is the coded value's.
  std::string GetCode() override;
  std::string GetCodingSystem() override { return GetCodedValue()->GetCodingSystem(); }
  void SetCode(const std::string& value) override { GetCodedValue()->SetCode(value); }
  void SetCodingSystem(const std::string& value) override { GetCodedValue()->SetCodingSystem(value); }

  // By the first focus concept's code.
  int32_t CompareTo(IInterface* other) override;

  // Equal when other prints the same (an expression) or is a SNOMED CT
  // coded value whose single-concept expression does.
  bool Equals(IInterface* other);

 private:
  std::string FirstFocusCode();
  int32_t GroupCount() const { return groups_ ? groups_->Count() : 0; }
  int32_t UngroupedCount() const { return ungrouped_ ? ungrouped_->Count() : 0; }

  TSnomedPartList focus_;  // IebCodedValue
  // Made on first use: most expressions are a single concept.
  Ref<IInterfaceList> groups_;     // IebSnomedAttributeGroup
  Ref<IInterfaceList> ungrouped_;  // IebSnomedAttribute
  Ref<IebCodedValue> codedValue_;
  std::unique_ptr<TStringList> synonyms_;
};

class TebSnomedAttribute : public Implements<TebInterfacedObject, IebComparable, IebSnomedAttribute>, public TSnomedPartStorage {
 public:
  TebSnomedAttribute(Ref<IebCodedValue> name, Ref<IebSnomedUtterance> value)
      : name_(std::move(name)), value_(std::move(value)) {}

  virtual std::string AsText(bool withTerms) override;
  std::string GetText() override { return AsText(false); }
  int32_t CompareTo(IInterface* other) override;
  bool GetFlag() override { return flag_; }
  Ref<IebCodedValue> GetName() override { return name_; }
  Ref<IebSnomedUtterance> GetValue() override { return value_; }
  void SetFlag(bool value) override { flag_ = value; }
  void SetName(const Ref<IebCodedValue>& value) override { name_ = value; }
  void SetValue(const Ref<IebSnomedUtterance>& value) override { value_ = value; }
  bool Validate(const std::string& parentCode) override;
  std::string NameCode() { return name_->GetCode(); }

 private:
  bool flag_ = false;  // kept for the attribute's users
  Ref<IebCodedValue> name_;
  Ref<IebSnomedUtterance> value_;
};

class TebSnomedAttributeGroup : public Implements<TebInterfacedObject, IebComparable, IebSnomedAttributeGroup>, public TSnomedPartStorage {
 public:
  TebSnomedAttributeGroup();
  // Over that list of attributes.
  explicit TebSnomedAttributeGroup(Ref<IInterfaceList> attributes) : attributes_(std::move(attributes)) {}

  virtual std::string AsText(bool withTerms) override;
  std::string GetText() override { return AsText(false); }
  Ref<IInterfaceList> GetAttributes() override;
  int32_t GetCount() override { return GetAttributes()->Count(); }
  Ref<IebSnomedAttribute> GetAttribute(int32_t index) override;
  std::string GetGroupName() override { return groupName_; }
  void SetAttribute(int32_t index, const Ref<IebSnomedAttribute>& attribute) override;
  void SetGroupName(const std::string& text) override { groupName_ = text; }
  bool Validate(const std::string& parentCode) override;
  // By the first attributes' name codes.
  int32_t CompareTo(IInterface* other) override;
  // The first attribute; empty when there is none.
  Ref<IInterface> FirstAttribute();

 private:
  Ref<IInterfaceList> attributes_;  // IebSnomedAttribute
  std::string groupName_;
};

class TebSnomedAttributeList : public Implements<TebInterfacedObject, IebSnomedAttributeList> {
 public:
  TebSnomedAttributeList();

  void Add(const Ref<IebSnomedAttribute>& attribute, bool merge) override;
  Ref<IebSnomedAttribute> Get(int32_t index) override;
  int32_t GetCount() override { return items_->Count(); }
  void Put(int32_t index, const Ref<IebSnomedAttribute>& attribute) override;

 private:
  Ref<IInterfaceList> items_;  // IebSnomedAttribute
};

// A list for the parts of one expression tree: like the framework's
// interface list, without its lock.
Ref<IInterfaceList> NewSnomedPartList();

// The preferred term of a concept, from the concept cache.
std::string SnomedPreferredTerm(const std::string& conceptId);
