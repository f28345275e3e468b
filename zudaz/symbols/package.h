#pragma once
// Packages, class aliases and the package list.
#include <string>

#include "zudaz/symbols/rtticlass.h"

template <class I>
class TRTTIPackageBase : public TRTTIScopeBase<I> {
 public:
  // Owns its members, merged by name when loaded.
  explicit TRTTIPackageBase(const std::string& name);
  TRTTIPackageBase(TNameOnly, const std::string& name) : TRTTIScopeBase<I>(kNameOnly, name) {}

  void Clear() override;
  // Own class members first, then each member package's, depth first.
  Ref<IRTTIClass> FindClass(const std::string& name) override;
  // Against scope, then each member scope gets a turn at every member.
  void Resolve(const Ref<IRTTIScope>& scope) override;
  void GetSourceText(int32_t textKind, bool declaration, std::string& text, int32_t indent) override;

  std::string GetImplementationText() override;
  std::string GetInterfaceText() override;
  std::string GetZudazText() override;
  std::string BuildFactoryClass() override;
  Ref<IRTTIClass> FindOrCreateClass(const std::string& name, const Ref<IRTTIGlobals>& root) override;
  Ref<IRTTIElementList> GetImports() override { return imports_; }
  Ref<IRTTIElementList> GetMainBlock() override { return mainBlock_; }
  void Accept(const Ref<IRTTIVisitor>& visitor, void* data) override;
  void LoadFromModelFile(const std::string& fileName, const Ref<IRTTIGlobals>& root) override;
  void SaveToModelFile(const std::string& fileName) override;
  // After the scope: "imports" as a new list (none without it); "mainblock"
  // is written but not read.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;
  // The file forms of XMI 2.1; Resolve against the package itself after reading.
  void LoadFromXMI(const std::string& fileName, const Ref<IRTTIGlobals>& root) override;
  void SaveToXMI(const std::string& fileName) override;
  // The node forms: "uml:Package" with one "packagedElement" per member.
  void LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXMI(TXMLNode* node) override;
  // After the scope: "imports" and "statements" when the package has them.
  Ref<IJSONValue> GetAsJSON() override;
  void LoadFromJSON(const Ref<IJSONValue>& value) override;
  void SetImports(const Ref<IRTTIElementList>& imports) override { imports_ = imports; }
  void SetMainBlock(const Ref<IRTTIElementList>& block) override { mainBlock_ = block; }

 private:
  Ref<IRTTIElementList> imports_;
  Ref<IRTTIElementList> mainBlock_;
};

class TRTTIPackage final : public TRTTIPackageBase<IRTTIPackage> {
 public:
  using TRTTIPackageBase::TRTTIPackageBase;
  // A package named after the file (PackageNameForFile) whose members are
  // added, not merged by name, loaded from the model file.
  static Ref<IRTTIPackage> CreateFromModelFile(const std::string& fileName, const Ref<IRTTIGlobals>& root);
  // A package named after the file, loaded from the XMI file and resolved.
  static Ref<IRTTIPackage> CreateFromXMI(const std::string& fileName, const Ref<IRTTIGlobals>& root);
};

// The "xmlns" of a model file's root element.
inline constexpr const char* kModelNamespace = "http://zudaz.invalid/zudaz/1.1";

// The name a package read from a file gets: MakeIdentifier of the file
// name without folder and extension ("lab results.xsd" -> "lab_results").
std::string PackageNameForFile(const std::string& fileName);

class TRTTIClassAlias final : public TRTTIScopeBase<IRTTIClassAlias> {
 public:
  TRTTIClassAlias(const std::string& name, const Ref<IRTTIClass>& actualClass)
      : TRTTIScopeBase(name, true), actual_(actualClass) {}
  TRTTIClassAlias(TNameOnly, const std::string& name) : TRTTIScopeBase(kNameOnly, name) {}

  Ref<IRTTIClass> GetActualClass() override { return actual_; }
  // "actualclass" after the scope; an actual class that would lead back to
  // this alias stays an unresolved placeholder.
  void LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) override;
  void SaveToXML(TXMLNode* node) override;

  void Clear() override;
  bool GetResolved() override { return actual_ && actual_->GetResolved(); }
  void SetResolved(bool resolved) override {}
  void Resolve(const Ref<IRTTIScope>& scope) override;

  int32_t NextUniqueID() override { return actual_ ? actual_->NextUniqueID() : 0; }
  Ref<IRTTIMethod> ResolveMember(const std::string& name, const Ref<IRTTIElementList>& arguments) override {
    return actual_ ? actual_->ResolveMember(name, arguments) : nullptr;
  }
  Ref<IRTTIClass> GetAncestor() override { return actual_ ? actual_->GetAncestor() : nullptr; }
  std::string GetRuntimeName() override { return actual_ ? actual_->GetRuntimeName() : std::string(); }
  const TRTTIInterfaceInfo* GetTypeInfo() override { return actual_ ? actual_->GetTypeInfo() : nullptr; }
  Ref<IRTTIClass> GetElementType() override { return actual_ ? actual_->GetElementType() : nullptr; }
  Ref<IRTTIElementList> GetEnums() override { return actual_ ? actual_->GetEnums() : nullptr; }
  TGUID GetGUID() override { return actual_ ? actual_->GetGUID() : TGUID(); }
  Ref<IRTTIClass> GetImmediateElementType() override {
    return actual_ ? actual_->GetImmediateElementType() : nullptr;
  }
  TRTTIClassKind GetClassKind() override { return actual_ ? actual_->GetClassKind() : ckClass; }
  const TRTTIRuntimeClass* GetImplementingClass() override {
    return actual_ ? actual_->GetImplementingClass() : nullptr;
  }
  bool IsGeneric() override { return actual_ && actual_->IsGeneric(); }
  Ref<IRTTIProperty> GetPropertyByIndex(int32_t index) override {
    return actual_ ? actual_->GetPropertyByIndex(index) : nullptr;
  }
  int32_t GetPropertyCount() override { return actual_ ? actual_->GetPropertyCount() : 0; }
  int32_t NumberProperties() override { return actual_ ? actual_->NumberProperties() : 0; }
  bool ConformsToClass(const Ref<IRTTIClass>& cls) override { return actual_ && actual_->ConformsToClass(cls); }
  bool IsCollection() override { return actual_ && actual_->IsCollection(); }
  bool GetIsTuple() override { return actual_ && actual_->GetIsTuple(); }
  bool InheritsFrom(const Ref<IRTTIClass>& cls) override { return actual_ && actual_->InheritsFrom(cls); }
  void SetAncestor(const Ref<IRTTIClass>& ancestor) override {}
  void SetRuntimeName(const std::string& name) override {}
  void SetTypeInfo(const TRTTIInterfaceInfo* info) override {}
  void SetImmediateElementType(const Ref<IRTTIClass>& cls) override {}
  void SetEnums(const Ref<IRTTIElementList>& enums) override {}
  void SetGUID(const TGUID& guid) override {}
  void SetClassKind(TRTTIClassKind kind) override {}
  void SetImplementingClass(const TRTTIRuntimeClass* cls) override {}
  void SetIsTuple(bool tuple) override {}
  void CollectClassClosure(const Ref<IRTTIElementList>& list) override {
    if (actual_) actual_->CollectClassClosure(list);
  }

 private:
  Ref<IRTTIClass> actual_;
};

class TRTTIPackageList final : public TRTTIScopeBase<IRTTIPackageList> {
 public:
  TRTTIPackageList() : TRTTIScopeBase("", false) {}
  TRTTIPackageList(TNameOnly, const std::string& name) : TRTTIScopeBase(kNameOnly, name) {}

  // Releases the packages without clearing them: roots share them.
  void Clear() override {
    if (Ref<IRTTIElementList> members = GetMembers()) members->ReleaseAll();
  }
  Ref<IRTTIPackage> FindPackage(const std::string& name) override {
    return Supports<IRTTIPackage>(FindMember(name, IRTTIPackage::IID));
  }
};
