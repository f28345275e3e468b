/*
 * Looks up, resolves and stores the classes a package holds, and keeps an alias bound to the class
 * it stands for. Loading builds the scope's members from XML, where a class reference may be only
 * a name; Resolve then binds such names, so it has to run after loading. FindOrCreateClass gives
 * its callers a class for a name even when none is found yet. An alias forwards its class queries
 * to its actual class, so both loading and resolving check that the ancestor chain does not lead
 * back to it.
 */
#include "zudaz/symbols/package.h"

#include <unordered_set>

#include "framework/core/strutils.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "zudaz/symbols/rttitext.h"

template <class I>
TRTTIPackageBase<I>::TRTTIPackageBase(const std::string& name) : TRTTIScopeBase<I>(name, true) {
  this->GetMembers()->SetMergeByName(true);
}

template <class I>
void TRTTIPackageBase<I>::Clear() {
  // Only the references are dropped; the lists themselves are not emptied, so another holder keeps
  // its contents.
  imports_ = nullptr;
  mainBlock_ = nullptr;
  TRTTIScopeBase<I>::Clear();
}

// A direct member wins over a class of the same name in a nested package; among nested packages
// the first in member order that finds one wins, at whatever depth.
template <class I>
Ref<IRTTIClass> TRTTIPackageBase<I>::FindClass(const std::string& name) {
  if (Ref<IRTTIClass> found = Supports<IRTTIClass>(this->FindMember(name, IRTTIClass::IID))) return found;
  Ref<IRTTIElementList> members = this->GetMembers();
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
    if (Ref<IRTTIPackage> package = Supports<IRTTIPackage>(members->Get(i)))
      if (Ref<IRTTIClass> found = package->FindClass(name)) return found;
  return {};
}

template <class I>
void TRTTIPackageBase<I>::Resolve(const Ref<IRTTIScope>& scope) {
  Ref<IInterface> timer = StartMethodTimer("resolve package " + this->GetName());
  TRTTIScopeBase<I>::Resolve(scope);
  Ref<IRTTIElementList> members = this->GetMembers();
  if (!members) return;
  // The second pass lets names bind that only a member scope can find. Count is read again on each
  // turn, so members added while resolving get theirs too.
  for (int32_t i = 0; i < members->Count(); ++i)
    if (Ref<IRTTIScope> member = Supports<IRTTIScope>(members->Get(i))) members->ResolveAll(member);
}

template <class I>
std::string TRTTIPackageBase<I>::GetZudazText() {
  std::string text;
  this->GetSourceText(txZudaz, true, text, 0);
  return text;
}

template <class I>
void TRTTIPackageBase<I>::Accept(const Ref<IRTTIVisitor>& visitor, void* data) {
  if (visitor) visitor->VisitPackage(Ref<IRTTIPackage>(this), data);
}

template <class I>
Ref<IRTTIClass> TRTTIPackageBase<I>::FindOrCreateClass(const std::string& name, const Ref<IRTTIGlobals>& root) {
  std::string className = name;
  const auto findHere = [this](const std::string& n) { return Supports<IRTTIClass>(this->FindMember(n, IRTTIClass::IID)); };
  // An empty name yields a fresh tuple class on every call. It is not added to the package, so two
  // anonymous tuples never share members.
  if (name.empty()) {
    Ref<IRTTIClass> tuple(new TRTTIClass("Tuple"));
    tuple->SetIsTuple(true);
    return tuple;
  }
  const size_t sep = name.find("::");
  // A "(" means the "::" may belong to an argument: "Set(Lab::Test)" is looked up whole, while
  // "Lab::Test" splits into package "Lab" and class "Test".
  if (sep != std::string::npos && name.find('(') == std::string::npos) {
    const std::string packageName = name.substr(0, sep);
    className = name.substr(sep + 2);
    // Without a root the qualifier cannot be followed, so just the class part is looked up in this
    // package.
    if (!root) {
      if (Ref<IRTTIClass> found = findHere(className)) return found;
    } else if (Ref<IRTTIElementList> members = root->GetMembers()) {
      for (int32_t i = 0; i < members->Count(); ++i) {
        Ref<IRTTIElement> member = members->Get(i);
        Ref<IRTTIPackage> package = Supports<IRTTIPackage>(member);
        if (!package || member->GetName() != packageName) continue;
        if (Ref<IRTTIClass> found = Supports<IRTTIClass>(package->FindMember(className, IRTTIClass::IID)))
          return found;
        break;  // only the first package of that name is asked
      }
    }
  } else {
    if (Ref<IRTTIClass> found = findHere(name)) return found;
    // An unqualified name is tried here, then in the system package, then in the root's packages
    // in member order; the first hit wins.
    if (root) {
      if (Ref<IRTTIPackage> system = root->GetSystemPackage())
        if (Ref<IRTTIClass> found = Supports<IRTTIClass>(system->FindMember(name, IRTTIClass::IID))) return found;
      Ref<IRTTIElementList> members = root->GetMembers();
      for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
        if (Ref<IRTTIPackage> package = Supports<IRTTIPackage>(members->Get(i)))
          if (Ref<IRTTIClass> found = Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID)))
            return found;
    }
  }
  // The new class joins this package under the name without its qualifier: "Lab::Test", when not
  // found, adds "Test".
  Ref<IRTTIClass> created(new TRTTIClass(className));
  this->AddMember(created);
  return created;
}

// Builds a temporary class with one method per plain member class, named after that class and
// returning it, and takes its ZUDAZ text. Classes with "(" in their name and enumerations get no
// method.
template <class I>
std::string TRTTIPackageBase<I>::BuildFactoryClass() {
  Ref<IRTTIClass> factory(new TRTTIClass("Factory"));
  factory->SetResolved(true);
  Ref<IRTTIElementList> members = this->GetMembers();
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i) {
    Ref<IRTTIClass> cls = Supports<IRTTIClass>(members->Get(i));
    if (!cls || cls->GetName().find('(') != std::string::npos || cls->GetEnums()) continue;
    Ref<IRTTIElementList> params(new TRTTIElementList);
    Ref<IRTTIElementList> own = cls->GetMembers();
    // Parameters are new symbols with the name and type of the class's own properties; inherited
    // ones are not included.
    for (int32_t k = 0, m = own ? own->Count() : 0; k < m; ++k)
      if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(own->Get(k)))
        params->Add(Ref<IRTTIElement>(new TRTTIProperty(property->GetName(), property->GetPropertyType())));
    // A class without own properties but with an ancestor gets a single parameter, "ancestor", of
    // the ancestor's type.
    if (params->Count() == 0 && cls->GetAncestor())
      params->Add(Ref<IRTTIElement>(new TRTTIProperty("ancestor", cls->GetAncestor())));
    factory->AddMember(Ref<IRTTIElement>(new TRTTIMethod(cls->GetName(), params, cls)));
  }
  std::string text;
  factory->GetSourceText(txZudaz, true, text, 0);
  factory->Clear();
  return text;
}

template <class I>
void TRTTIPackageBase<I>::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIScopeBase<I>::LoadFromXML(node, root);
  imports_ = LoadListFromXML(node->FindChild("imports"), nullptr, root);
}

template <class I>
void TRTTIPackageBase<I>::SaveToXML(TXMLNode* node) {
  TRTTIScopeBase<I>::SaveToXML(node);
  SaveListToXML(node, "imports", imports_);
  SaveListToXML(node, "mainblock", mainBlock_);
}

template <class I>
void TRTTIPackageBase<I>::LoadFromModelFile(const std::string& fileName, const Ref<IRTTIGlobals>& root) {
  Ref<IInterface> timer = StartMethodTimer("load model file " + fileName);
  TXMLDoc doc;
  doc.LoadFromFile(fileName);
  this->LoadFromXML(doc.GetRoot(), root);
}

template <class I>
void TRTTIPackageBase<I>::SaveToModelFile(const std::string& fileName) {
  TXMLDoc doc("ZUDAZ");
  doc.GetRoot()->AddAttribute("xmlns", kModelNamespace);
  this->SaveToXML(doc.GetRoot());
  // The file is written only once the whole tree has been built, so an exception while saving
  // members leaves an existing file as it was.
  SaveStringToFile(fileName, doc.AsXML());
}

// The member templates are defined in a source file, so both instances must be created here, after
// those definitions.
template class TRTTIPackageBase<IRTTIPackage>;
template class TRTTIPackageBase<IRTTIGlobals>;

std::string PackageNameForFile(const std::string& fileName) {
  return MakeIdentifier(ChangeFileExt(ExtractFileName(fileName), ""));
}

// Merging, which the constructor switches on, has to be off before loading starts.
Ref<IRTTIPackage> TRTTIPackage::CreateFromModelFile(const std::string& fileName, const Ref<IRTTIGlobals>& root) {
  Ref<IRTTIPackage> package(new TRTTIPackage(PackageNameForFile(fileName)));
  package->GetMembers()->SetMergeByName(false);
  package->LoadFromModelFile(fileName, root);
  return package;
}

// ---- Class alias --------------------------------------------------------------

void TRTTIClassAlias::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIScopeBase::LoadFromXML(node, root);
  actual_ = FindModelClass(root, node->GetAttribute("actualclass"));
  rtti_detail::MembersChanged();
  IRTTIClass* self = this;
  std::unordered_set<IRTTIClass*> seen;
  // The set of visited classes ends the walk when the ancestors loop without passing through this
  // alias. For alias A of B, where B descends from A, the walk meets B, then A, and stops.
  for (Ref<IRTTIClass> c = actual_; c && seen.insert(c.get()).second; c = c->GetAncestor())
    if (c.get() == self) {
      // The placeholder keeps the name, so saving still writes it and Resolve can try again.
      actual_ = NewPlaceholderClass(node->GetAttribute("actualclass"));
      break;
    }
}

void TRTTIClassAlias::SaveToXML(TXMLNode* node) {
  TRTTIScopeBase::SaveToXML(node);
  if (actual_) node->AddAttribute("actualclass", actual_->GetName());
}

void TRTTIClassAlias::Clear() {
  actual_ = nullptr;
  rtti_detail::MembersChanged();
  TRTTIScopeBase::Clear();
}

void TRTTIClassAlias::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIScopeBase::Resolve(scope);
  // Resolving works on a copy, so actual_ keeps its old binding until the new one has passed the
  // loop check.
  Ref<IRTTIClass> actual = actual_;
  ResolveClassRef(scope, actual);
  if (actual == actual_) return;
  // An actual class that descends from this alias would make every chain walk endless.
  IRTTIClass* self = this;
  std::unordered_set<IRTTIClass*> seen;
  for (Ref<IRTTIClass> c = actual; c && seen.insert(c.get()).second; c = c->GetAncestor())
    if (c.get() == self) {
      DiagnosticLog("Warning: alias " + GetName() + " would stand for a class derived from it. kept unresolved");
      return;
    }
  actual_ = actual;
  rtti_detail::MembersChanged();
}
