#pragma once
// The common symbol classes: the element base, the element list with its
// name index, the element stack, the scope, the kind registry that creates
// elements by kind ("Class", "Property" ...) and the binary stream writer.
//
// The base classes are templates over the interface a class answers, so a
// class symbol (IRTTIClass) gets the scope's implementation of the
// IRTTIScope operations it inherits:
//   class TRTTIClass : public TRTTIScopeBase<IRTTIClass> { ... };
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/json/json.h"
#include "framework/xml/xmldoc.h"
#include "platform/guid.h"
#include "platform/streams.h"
#include "zudaz/symbols/rttiintf.h"

// Number of element objects alive in the process. A test hook: building a
// model with cycles and clearing it must bring it back where it was.
int64_t LiveRTTIElementCount();

// The element's kind: its class name without "TRTTI" ("Class", "Package").
std::string RTTIKindOf(const Ref<IRTTIElement>& element);

// Whether the element answers the interface; false for nil.
bool SupportsIID(const Ref<IRTTIElement>& element, const TGUID& iid);

// Writes the records of the binary stream form: one per property that is
// not empty, as type code, name and value.
class TRTTIStreamWriter {
 public:
  explicit TRTTIStreamWriter(TStream& stream) : stream_(stream) {}
  // Codes 1 (integer) and 3 (enumeration); nothing for 0.
  void Integer(const std::string& name, int32_t value, bool enumeration = false);
  // Code 4, a 10-byte extended value; nothing for 0.
  void Float(const std::string& name, long double value);
  // Code 10; the text cut to 255 bytes; nothing for "".
  void Text(const std::string& name, const std::string& value);
  // Code 128 and the class's name; nothing for nil.
  void ClassRef(const std::string& name, const Ref<IRTTIClass>& cls);
  // Code 129 and the element's own records.
  void Element(const std::string& name, const Ref<IRTTIElement>& element);
  // Code 130, the item count in 2 bytes, each item's records.
  void List(const std::string& name, const Ref<IRTTIElementList>& list);
  // A length-prefixed byte string, cut to 255 bytes.
  void ShortString(const std::string& text);
  // The item count of a list in 2 bytes; EWriteError past 65535.
  void Count(size_t count);

 private:
  void Header(uint8_t code, const std::string& name);
  TStream& stream_;
};

// Tag of the constructors that set only the name: the kind registry's
// (a loader makes member lists and the other parts afterwards).
struct TNameOnly {};
inline constexpr TNameOnly kNameOnly{};

namespace rtti_detail {
// The element part of the model-file and JSON forms.
void SaveElementXML(TXMLNode* node, const std::string& kind, const std::string& name, const std::string& annotation);
Ref<IJSONObject> ElementJSON(const std::string& name, const std::string& kind);
// "name" and "annotation" of a JSON object; empty for other values.
void LoadElementJSON(const Ref<IJSONValue>& value, std::string& name, std::string& annotation);
void CountElement(int delta);
std::string UMLIDOf(const TGUID& guid);
// Counts the ids set on elements other than by making them: a list's id
// index older than the count is built again.
void UMLIDsChanged();
uint64_t UMLIDGeneration();
// Counts changes of element lists, scopes' member lists and class
// ancestors: what a class caches of its members and its ancestors' is good
// while the count is the one it was built at.
void MembersChanged();
uint64_t MemberGeneration();
void DumpElement(IRTTIElement* element, const std::string& className);
// The element part of the XMI form: "name" through MakeIdentifier and
// "xmi:id" read; "xmi:id", "name" and "visibility" written.
void LoadElementXMI(TXMLNode* node, std::string& name, std::string& umlid);
void SaveElementXMI(TXMLNode* node, const std::string& umlid, const std::string& name);
}  // namespace rtti_detail

template <class I>
class TRTTIElementBase : public Implements<TebInterfacedObject, I, IStreamAdapter, IRTTIXMLAdapter, IRTTIJSONAdapter,
                                           IRTTIXMIAdapter> {
 public:
  explicit TRTTIElementBase(const std::string& name = "") : name_(name) { rtti_detail::CountElement(1); }
  TRTTIElementBase(TNameOnly, const std::string& name) : TRTTIElementBase(name) {}
  ~TRTTIElementBase() override { rtti_detail::CountElement(-1); }

  void Clear() override {}
  bool ConformsTo(const Ref<IRTTIClass>& cls) override { return false; }
  bool DependsOn(const Ref<IRTTIClass>& cls, const Ref<IRTTIElementList>& visited) override { return false; }
  void Dump() override { rtti_detail::DumpElement(this, this->ClassName()); }
  std::string GetAnnotation() override { return annotation_; }
  Ref<IRTTIDebugInfo> GetDebugInfo() override { return debugInfo_; }
  std::string GetName() override { return name_; }
  bool GetResolved() override { return resolved_; }
  std::string GetUMLID() override {
    if (umlid_.empty()) umlid_ = rtti_detail::UMLIDOf(ElementGUID());
    return umlid_;
  }
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) override {
    text = name_;
  }
  void Resolve(const Ref<IRTTIScope>& scope) override { resolved_ = true; }
  void SetAnnotation(const std::string& text) override { annotation_ = text; }
  void SetDebugInfo(const Ref<IRTTIDebugInfo>& info) override { debugInfo_ = info; }
  void SetName(const std::string& name) override { name_ = name; }
  void SetResolved(bool resolved) override { resolved_ = resolved; }
  void CollectClasses(const Ref<IRTTIElementList>& list) override {}

  void ReadSteam(TStream& stream, const Ref<IRTTIGlobals>& root) override {}
  void WriteStream(TStream& stream) override {
    TRTTIStreamWriter writer(stream);
    WriteProperties(writer);
  }

  // "name" (the empty text when absent) and "annotation".
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override {
    assert(node);
    name_ = node->GetAttribute("name");
    annotation_ = node->GetAttribute("annotation");
  }
  // "kind", then "name" and "annotation" when not empty.
  void SaveToXML(TXMLNode* node) override {
    rtti_detail::SaveElementXML(node, GetKind(), name_, annotation_);
  }
  // {"name", "kind"}; kinds add their members after these.
  Ref<IJSONValue> GetAsJSON() override { return rtti_detail::ElementJSON(name_, GetKind()); }
  void LoadFromJSON(const Ref<IJSONValue>& value) override {
    rtti_detail::LoadElementJSON(value, name_, annotation_);
  }

  void LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) override {
    assert(node);
    rtti_detail::LoadElementXMI(node, name_, umlid_);
    rtti_detail::UMLIDsChanged();
  }
  // The base attributes; kinds write their "xmi:type" before them.
  void SaveToXMI(TXMLNode* node) override { rtti_detail::SaveElementXMI(node, GetUMLID(), name_); }

  std::string GetKind() const {
    std::string kind = this->ClassName();
    return kind.rfind("TRTTI", 0) == 0 ? kind.substr(5) : kind;
  }
  // The element's identity, made once when first asked.
  const TGUID& ElementGUID() {
    if (guid_ == TGUID()) guid_ = CreateGUID();
    return guid_;
  }
  // An identifier read from XMI replaces the made one.
  void SetUMLID(const std::string& id) {
    umlid_ = id;
    rtti_detail::UMLIDsChanged();
  }

 protected:
  // The published properties in declaration order, ancestors' first.
  virtual void WriteProperties(TRTTIStreamWriter& writer) {
    writer.Text("Annotation", annotation_);
    writer.Text("Kind", GetKind());
    writer.Text("Name", name_);
  }

 private:
  std::string annotation_;
  TGUID guid_;
  Ref<IRTTIDebugInfo> debugInfo_;
  std::string name_;
  bool resolved_ = false;
  std::string umlid_;
};

// A plain named element (kind "Element"): imports, for one.
class TRTTIElement final : public TRTTIElementBase<IRTTIElement> {
 public:
  using TRTTIElementBase::TRTTIElementBase;
};

template <class I>
class TRTTIElementListBase
    : public Implements<TebInterfacedObject, I, IStreamAdapter, IRTTIXMLAdapter, IRTTIJSONAdapter> {
 public:
  TRTTIElementListBase() = default;
  ~TRTTIElementListBase() override = default;  // releases, never clears

  int32_t Add(const Ref<IRTTIElement>& element) override;
  void Clear() override;
  void Delete(int32_t index) override;
  bool Contains(const Ref<IRTTIElement>& element) override { return IndexOf(element) >= 0; }
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }
  Ref<IRTTIElement> FindByName(const std::string& name) override;
  Ref<IRTTIElement> FindByUMLID(const std::string& id) override;
  Ref<IRTTIElement> Get(int32_t index) override;
  bool GetMergeByName() override { return mergeByName_; }
  Ref<IRTTIElement> GetByNameOrder(int32_t index) override;
  void AddAll(const Ref<IRTTIElementList>& other) override;
  void AddUnique(const Ref<IRTTIElement>& element) override;
  int32_t IndexOf(const Ref<IRTTIElement>& element) override;
  void Insert(int32_t index, const Ref<IRTTIElement>& element) override;
  Ref<IRTTIElementList> Select(const std::string& name) override;
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, const std::string& separator,
                     int32_t indent) override;
  void ReleaseAll() override;
  void ResolveAll(const Ref<IRTTIScope>& scope) override;
  void Put(const std::string& name, const Ref<IRTTIElement>& element) override;
  void SetItem(int32_t index, const Ref<IRTTIElement>& element) override;
  void SetMergeByName(bool merge) override { mergeByName_ = merge; }
  void Sort() override;

  void ReadSteam(TStream& stream, const Ref<IRTTIGlobals>& root) override {}
  void WriteStream(TStream& stream) override;

  // Each element child (whatever its tag) with a "kind": with MergeByName
  // the item of its name is loaded from it, else a new element of its kind
  // is added and then loaded. Children without a kind are skipped.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  // One "element" child per item, in list order.
  void SaveToXML(TXMLNode* node) override;
  // An array of the items' objects.
  Ref<IJSONValue> GetAsJSON() override;
  // Each object updates the item of its name, whatever MergeByName, or
  // adds a new element of its kind.
  void LoadFromJSON(const Ref<IJSONValue>& value) override;

 protected:
  void CheckIndex(int32_t index, int32_t limit);
  void IndexName(const std::string& name, IRTTIElement* element);
  void UnindexElement(IRTTIElement* element);

  std::vector<Ref<IRTTIElement>> items_;
  // Sorted by name (ordinal); the newest of equal names first. The items
  // hold the references; nil items stand under "<null>". A tree, so that a
  // scope of many thousand lets still adds each in logarithmic time.
  std::multimap<std::string, IRTTIElement*> index_;
  bool mergeByName_ = false;

 private:
  // The UML ids of the first idIndexed_ items, each to its first item in
  // list order: a scope's lookup tries them on every miss by name. Built
  // on demand and extended over items added since; any other change of the
  // list, or an id set on an element afterwards, makes it be built again.
  void ForgetUMLIDs();
  std::unordered_map<std::string, IRTTIElement*> idIndex_;
  size_t idIndexed_ = 0;
  uint64_t idGeneration_ = 0;
};

class TRTTIElementList final : public TRTTIElementListBase<IRTTIElementList> {};

class TRTTIElementStack final : public TRTTIElementListBase<IRTTIElementStack> {
 public:
  bool IsEmpty() override { return items_.empty(); }
  Ref<IRTTIElement> Pop() override;
  void Push(const Ref<IRTTIElement>& element) override { Add(element); }
  Ref<IRTTIElement> Top() override;
  void SetTop(const Ref<IRTTIElement>& element) override;
};

template <class I>
class TRTTIScopeBase : public TRTTIElementBase<I> {
 public:
  TRTTIScopeBase(const std::string& name, bool ownsMembers);
  TRTTIScopeBase(TNameOnly, const std::string& name) : TRTTIElementBase<I>(name) {}
  ~TRTTIScopeBase() override;

  void Clear() override;
  void Resolve(const Ref<IRTTIScope>& scope) override;
  void CollectClasses(const Ref<IRTTIElementList>& list) override;
  // "ownsMembers" (true unless a Boolean says otherwise), "members" into
  // the existing list, "statements" into a new one (none without it).
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  // After the element: "ownsMembers" and "members" (the list made when
  // missing; reading merges by name).
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;

  bool AddMember(const Ref<IRTTIElement>& element) override;
  Ref<IRTTIElementList> GetMembers() override { return members_; }
  Ref<IRTTIElement> Lookup(const std::string& name, const TGUID& iid) override;
  Ref<IRTTIElement> FindMember(const std::string& name, const TGUID& iid) override;
  Ref<IRTTIElementList> FindMembers(const std::string& name, const TGUID& iid) override;
  Ref<IRTTIClass> FindClass(const std::string& name) override;
  bool GetOwnsMembers() override { return ownsMembers_; }
  Ref<IRTTIElementList> LookupAll(const std::string& name, const TGUID& iid) override;
  void SetOwnsMembers(bool owns) override { ownsMembers_ = owns; }
  void SetMembers(const Ref<IRTTIElementList>& members) override {
    members_ = members;
    rtti_detail::MembersChanged();
  }

  // Top-level statements of a package (expression nodes); nil by default.
  Ref<IRTTIElementList> GetStatements() { return statements_; }
  void SetStatements(const Ref<IRTTIElementList>& statements) { statements_ = statements; }

 protected:
  void WriteProperties(TRTTIStreamWriter& writer) override;
  // The member list, made when a scope created by kind gets its first member.
  Ref<IRTTIElementList> EnsureMembers();

 private:
  bool ownsMembers_ = false;
  Ref<IRTTIElementList> members_;
  Ref<IRTTIElementList> statements_;
};

class TRTTIScope final : public TRTTIScopeBase<IRTTIScope> {
 public:
  using TRTTIScopeBase::TRTTIScopeBase;
};

// Binds a class reference: nothing for nil or a resolved class; else the
// class of that name that scope->Lookup finds replaces it (a placeholder
// stays when none is found).
void ResolveClassRef(const Ref<IRTTIScope>& scope, Ref<IRTTIClass>& ref);

// ---- Model-file and JSON forms -----------------------------------------

// "ownsMembers" as read from a model file: false only for "false" (any
// case) or a number equal to 0; true for anything else and when absent.
bool ModelFileBoolean(const std::string& text, bool absent);

// How deep elements may nest in a model file or JSON value; deeper input
// raises EConvertError rather than running the stack out.
inline constexpr int kMaxModelNesting = 1000;
// How deep the model-file form of a compiled expression may nest: the
// compiler refuses deeper ones, so what it writes its loader reads; the
// rest is kept for the package, class and method around the expression.
inline constexpr int kMaxExpressionNesting = kMaxModelNesting - 24;

// Nil for a missing node or one without "kind"; else CreateByKind of its
// "name" and "kind", then LoadFromXML.
Ref<IRTTIElement> CreateFromXMLNode(TXMLNode* node, const Ref<IRTTIGlobals>& root);
// The child's list: with a child the existing list (a new one when nil)
// loaded from it; without one the existing list unchanged.
Ref<IRTTIElementList> LoadListFromXML(TXMLNode* child, const Ref<IRTTIElementList>& existing,
                                      const Ref<IRTTIGlobals>& root);
// A child named name holding the list; nothing for a nil list.
void SaveListToXML(TXMLNode* node, const std::string& name, const Ref<IRTTIElementList>& list);
// A child named name holding the element's attributes and children
// (empty for nil).
void SaveElementToXML(TXMLNode* node, const std::string& name, const Ref<IRTTIElement>& element);
// Nil for a missing value; else CreateByKind of "name" and "kind", then LoadFromJSON.
Ref<IRTTIElement> CreateFromJSON(const Ref<IJSONValue>& value);
// Counts nesting while it lives; EConvertError past kMaxModelNesting.
class TModelNestingGuard {
 public:
  TModelNestingGuard();
  ~TModelNestingGuard();
  TModelNestingGuard(const TModelNestingGuard&) = delete;
  TModelNestingGuard& operator=(const TModelNestingGuard&) = delete;
};

// ---- Kind registry ------------------------------------------------------

using TRTTIElementFactory = std::function<Ref<IRTTIElement>(const std::string& name)>;

// Enters (or replaces) the class made for a kind; case-sensitive.
void RegisterElementKind(const std::string& kind, TRTTIElementFactory factory);
// Exception "RTTI class name not registered : TRTTI" + kind when unknown.
TRTTIElementFactory FindElementClass(const std::string& kind);
// Nil for an empty kind; else the kind's element with only its name set.
Ref<IRTTIElement> CreateByKind(const std::string& name, const std::string& kind);
// The registered kinds in sorted order.
std::vector<std::string> RegisteredElementKinds();
