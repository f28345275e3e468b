#pragma once
// Class, generic-parameter, method and property symbols: the types the
// compiler checks against and the virtual machine's slots and offsets.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "zudaz/symbols/element.h"

class TRTTIClass : public TRTTIScopeBase<IRTTIClass> {
 public:
  // A scope owning an empty member list; the ancestor through SetAncestor.
  explicit TRTTIClass(const std::string& name, const Ref<IRTTIClass>& ancestor = nullptr,
                      const Ref<IRTTIClass>& elementType = nullptr);
  TRTTIClass(TNameOnly, const std::string& name) : TRTTIScopeBase(kNameOnly, name) {}

  void Clear() override;
  bool ConformsTo(const Ref<IRTTIClass>& cls) override { return ConformsToClass(cls); }
  bool DependsOn(const Ref<IRTTIClass>& cls, const Ref<IRTTIElementList>& visited) override;
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) override;
  void Resolve(const Ref<IRTTIScope>& scope) override;
  // The class once, then its element type, ancestor and the types its members name.
  void CollectClasses(const Ref<IRTTIElementList>& list) override;

  Ref<IRTTIElement> Lookup(const std::string& name, const TGUID& iid) override;
  Ref<IRTTIElementList> LookupAll(const std::string& name, const TGUID& iid) override;

  int32_t NextUniqueID() override { return uniqueCounter_++; }
  Ref<IRTTIMethod> ResolveMember(const std::string& name, const Ref<IRTTIElementList>& arguments) override;
  Ref<IRTTIClass> GetAncestor() override { return ancestor_; }
  std::string GetRuntimeName() override { return runtimeName_; }
  const TRTTIInterfaceInfo* GetTypeInfo() override { return typeInfo_; }
  Ref<IRTTIClass> GetElementType() override;
  Ref<IRTTIElementList> GetEnums() override { return enums_; }
  TGUID GetGUID() override;
  Ref<IRTTIClass> GetImmediateElementType() override { return elementType_; }
  TRTTIClassKind GetClassKind() override { return classKind_; }
  const TRTTIRuntimeClass* GetImplementingClass() override;
  bool IsGeneric() override { return false; }
  // Both from an index of the properties, ancestors' first, built on the
  // first request and again after any member list or ancestor changed
  // (tuples and the results class grow while a program runs). Safe for
  // several threads at once while none changes this class or its ancestors.
  Ref<IRTTIProperty> GetPropertyByIndex(int32_t index) override;
  int32_t GetPropertyCount() override;
  int32_t NumberProperties() override;
  bool ConformsToClass(const Ref<IRTTIClass>& cls) override;
  bool IsCollection() override;
  bool GetIsTuple() override { return isTuple_; }
  bool InheritsFrom(const Ref<IRTTIClass>& cls) override;
  // The ancestor, or none with a logged warning when it would make the
  // chain come back to this class; kind 0 takes the ancestor's kind.
  void SetAncestor(const Ref<IRTTIClass>& ancestor) override;
  void SetRuntimeName(const std::string& name) override { runtimeName_ = name; }
  void SetTypeInfo(const TRTTIInterfaceInfo* info) override { typeInfo_ = info; }
  void SetImmediateElementType(const Ref<IRTTIClass>& cls) override { elementType_ = cls; }
  void SetEnums(const Ref<IRTTIElementList>& enums) override { enums_ = enums; }
  void SetGUID(const TGUID& guid) override { guid_ = guid; }
  void SetClassKind(TRTTIClassKind kind) override { classKind_ = kind; }
  void SetImplementingClass(const TRTTIRuntimeClass* cls) override { implementingClass_ = cls; }
  void SetIsTuple(bool tuple) override { isTuple_ = tuple; }
  void CollectClassClosure(const Ref<IRTTIElementList>& list) override;

  // After the scope: "ancestor", "elementtype" (from the name's generic
  // parameter when absent) and "enums"; the class is then resolved, its
  // references possibly placeholders until Resolve.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  // "uml:Class" or, with an enumeration list, "uml:Enumeration": nested
  // "packagedElement"s become members, then literals, or attributes,
  // operations and the "generalization"; the class is then resolved.
  void LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXMI(TXMLNode* node) override;
  // After the scope: "ancestor" and "elementtype" by name (placeholders;
  // the element type from the name's generic parameter when absent).
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;

 protected:
  void WriteProperties(TRTTIStreamWriter& writer) override;

 private:
  // Stores a (resolved) ancestor unless it leads back here.
  bool AcceptAncestor(const Ref<IRTTIClass>& ancestor);
  // Nil when an ancestor is of another kind: it is then asked each time.
  const std::vector<IRTTIProperty*>* PropertyIndex();
  int32_t CountedPropertyCount();

  bool numberingValid_ = false;
  int32_t numberedBase_ = 0;     // the ancestors' properties when last numbered
  int32_t numberedMembers_ = 0;  // the members then
  Ref<IRTTIClass> ancestor_;
  std::string runtimeName_;
  const TRTTIInterfaceInfo* typeInfo_ = nullptr;
  Ref<IRTTIClass> elementType_;
  Ref<IRTTIElementList> enums_;
  const TRTTIRuntimeClass* implementingClass_ = nullptr;
  TGUID guid_;
  TRTTIClassKind classKind_ = ckClass;
  bool isTuple_ = false;
  int32_t uniqueCounter_ = 0;
  // The member lists hold the properties: a list's change makes the index
  // stale before a pointer in it could dangle.
  std::vector<IRTTIProperty*> properties_;
  std::atomic<uint64_t> propertiesBuilt_{0};  // the member generation it was built at
  std::mutex propertiesLock_;
};

// The System generic parameter "T".
class TRTTIGeneric final : public TRTTIClass {
 public:
  using TRTTIClass::TRTTIClass;
  bool IsGeneric() override { return true; }
};

class TRTTIMethod final : public TRTTIElementBase<IRTTIMethod> {
 public:
  // An empty parameter list when none is given.
  explicit TRTTIMethod(const std::string& name, const Ref<IRTTIElementList>& params = nullptr,
                       const Ref<IRTTIClass>& resultType = nullptr);
  TRTTIMethod(TNameOnly, const std::string& name) : TRTTIMethod(name) {}

  void Clear() override;
  bool ConformsTo(const Ref<IRTTIClass>& cls) override { return resultType_ && resultType_->ConformsToClass(cls); }
  bool DependsOn(const Ref<IRTTIClass>& cls, const Ref<IRTTIElementList>& visited) override {
    return resultType_ && resultType_->DependsOn(cls, visited);
  }
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) override;
  void Resolve(const Ref<IRTTIScope>& scope) override;
  void CollectClasses(const Ref<IRTTIElementList>& list) override;

  bool GetIsIterator() override { return isIterator_; }
  Ref<IRTTIElementList> GetParams() override { return params_; }
  Ref<IRTTIClass> GetResultType() override { return resultType_; }
  Ref<IRTTIValue> GetResultValue() override { return resultValue_; }
  int32_t GetSlotIndex() override { return slotIndex_; }
  void SetIsIterator(bool iterator) override { isIterator_ = iterator; }
  // An empty list for nil, so that Params is never nil.
  void SetParams(const Ref<IRTTIElementList>& params) override;
  void SetResultType(const Ref<IRTTIClass>& cls) override { resultType_ = cls; }
  void SetResultValue(const Ref<IRTTIValue>& value) override { resultValue_ = value; }
  void SetSlotIndex(int32_t slot) override { slotIndex_ = slot; }

  // "type"; "parameters" (a new list, empty without the child), "value".
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  // "type" (the result type's UML id), one "ownedParameter" per parameter.
  void LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXMI(TXMLNode* node) override;
  // "type" when set, "params" always, "value" when set; "value" is not read.
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;

 protected:
  void WriteProperties(TRTTIStreamWriter& writer) override;

 private:
  bool isIterator_ = false;
  Ref<IRTTIElementList> params_;
  Ref<IRTTIClass> resultType_;
  Ref<IRTTIValue> resultValue_;
  int32_t slotIndex_ = 0;
};

class TRTTIProperty final : public TRTTIElementBase<IRTTIProperty> {
 public:
  explicit TRTTIProperty(const std::string& name, const Ref<IRTTIClass>& type = nullptr)
      : TRTTIElementBase(name), propertyType_(type) {}
  TRTTIProperty(TNameOnly, const std::string& name) : TRTTIProperty(name) {}

  void Clear() override;
  bool ConformsTo(const Ref<IRTTIClass>& cls) override {
    return propertyType_ && propertyType_->ConformsToClass(cls);
  }
  bool DependsOn(const Ref<IRTTIClass>& cls, const Ref<IRTTIElementList>& visited) override {
    return propertyType_ && propertyType_->DependsOn(cls, visited);
  }
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) override;
  void Resolve(const Ref<IRTTIScope>& scope) override;
  void CollectClasses(const Ref<IRTTIElementList>& list) override {
    if (propertyType_) propertyType_->CollectClasses(list);
  }

  int32_t GetGetterIndex() override { return getterIndex_; }
  int32_t GetLocalOffset() override { return localOffset_; }
  Ref<IRTTIClass> GetPropertyType() override { return propertyType_; }
  Ref<IRTTIValue> GetPropertyValue() override { return propertyValue_; }
  const TRTTIPropInfo* GetPropInfo() override { return propInfo_; }
  bool GetFlag() override { return flag_; }
  int32_t GetSetterIndex() override { return setterIndex_; }
  void SetGetterIndex(int32_t slot) override { getterIndex_ = slot; }
  void SetLocalOffset(int32_t offset) override {
    localOffset_ = offset;
    hasLocalOffset_ = true;
  }
  void SetPropertyType(const Ref<IRTTIClass>& cls) override { propertyType_ = cls; }
  void SetPropertyValue(const Ref<IRTTIValue>& value) override { propertyValue_ = value; }
  void SetPropInfo(const TRTTIPropInfo* info) override { propInfo_ = info; }
  void SetFlag(bool flag) override { flag_ = flag; }
  void SetSetterIndex(int32_t slot) override { setterIndex_ = slot; }
  bool HasLocalOffset() const { return hasLocalOffset_; }

  // "type"; the "value" child as the initial value.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  // "type" child and multiplicity; an unlimited upper value makes the type
  // Sequence(type).
  void LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXMI(TXMLNode* node) override;
  // "type" and "value" when set.
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;

 protected:
  void WriteProperties(TRTTIStreamWriter& writer) override;

 private:
  int32_t getterIndex_ = 0;
  int32_t localOffset_ = 0;
  bool hasLocalOffset_ = false;
  Ref<IRTTIClass> propertyType_;
  Ref<IRTTIValue> propertyValue_;
  const TRTTIPropInfo* propInfo_ = nullptr;
  bool flag_ = false;
  int32_t setterIndex_ = 0;
};

// An unresolved class of that name entered nowhere; nil for "".
Ref<IRTTIClass> NewPlaceholderClass(const std::string& name);

// A class reference read from a model file: root's FindClass (an existing
// class or a placeholder), a placeholder without a root; nil for "".
Ref<IRTTIClass> FindModelClass(const Ref<IRTTIGlobals>& root, const std::string& name);
