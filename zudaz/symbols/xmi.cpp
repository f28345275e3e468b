// The XMI 2.1 form of the symbol model: UML class models from and for UML
// tools. Elements are matched across a document by their UML ids, so class
// references are written as ids and read as placeholders named by the id,
// which Resolve then binds through the scopes' UML-id fallback.
#include <string>

#include "framework/app/framework.h"
#include "framework/core/moduleversion.h"
#include "framework/core/strutils.h"
#include "platform/process.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/rttitext.h"

namespace {
// Written to the root by the file form of SaveToXMI. Loading does not consult them: it compares
// type values such as "uml:Class" as plain text, prefix included.
const char* const kUMLNamespace = "http://schema.omg.org/spec/UML/2.1";
const char* const kXMINamespace = "http://schema.omg.org/spec/XMI/2.1";

// The id of a fresh element: unique, and kept nowhere.
std::string NewUMLID() { return Ref<IRTTIElement>(new TRTTIElement)->GetUMLID(); }

// A null class gives an empty string, which TRTTIProperty::SaveToXMI takes as the sign to write no
// "type" child.
std::string UMLIDOfClass(const Ref<IRTTIClass>& cls) { return cls ? cls->GetUMLID() : std::string(); }

// Callers add the child node before this call, so an element without the adapter leaves that node
// empty in the document.
void SaveElementToXMI(TXMLNode* node, const Ref<IRTTIElement>& element) {
  if (Ref<IRTTIXMIAdapter> adapter = Supports<IRTTIXMIAdapter>(element)) adapter->SaveToXMI(node);
}

void AddLiteralValue(TXMLNode* node, const std::string& name, const char* type, const char* value) {
  TXMLNode* child = node->AddChild(name);
  child->AddAttribute("xmi:type", type);
  child->AddAttribute("xmi:id", NewUMLID());
  child->AddAttribute("value", value);
}

// Blank text between elements is layout, not a child.
bool IsLayoutText(const TXMLNode* node) {
  // The comment test keeps even a blank comment from counting as layout, so in an enumeration it
  // still advances the position.
  return dynamic_cast<const TXMLTextNode*>(node) && !dynamic_cast<const TXMLCommentNode*>(node) &&
         Trim(node->GetText()).empty();
}

// The package step shared by packages and classes: each "packagedElement"
// child of a class, enumeration or package type becomes a new member.
void LoadPackagedElements(TXMLNode* node, const Ref<IRTTIElementList>& members, const Ref<IRTTIGlobals>& root) {
  const TXMLNodeList& children = node->Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) {
    TXMLNode* child = children.GetElement(i);
    if (child->Name() != "packagedElement") continue;
    const std::string type = child->GetAttribute("xmi:type");
    Ref<IRTTIElement> element;
    // Both UML types become a TRTTIClass. Its own LoadFromXMI reads "xmi:type" again to tell an
    // enumeration from a class.
    if (type == "uml:Class" || type == "uml:Enumeration")
      element = Ref<IRTTIClass>(new TRTTIClass(""));
    else if (type == "uml:Package")
      element = Ref<IRTTIPackage>(new TRTTIPackage(""));
    else
      continue;
    // One guard per level: loading a class or package comes back to this function for its nested
    // elements, so the document decides how deep the recursion goes.
    TModelNestingGuard guard;
    // The element was made with an empty name, so it is loaded before it joins the list. If
    // loading raises, the half-read element is never added.
    As<IRTTIXMIAdapter>(element)->LoadFromXMI(child, root);
    members->Add(element);
  }
}

// Callers pass either a UML id taken from the document or a model name such as "String" or "Any";
// both go through the same lookup.
Ref<IRTTIClass> FindXMIClass(const Ref<IRTTIGlobals>& root, const std::string& id) {
  return FindModelClass(root, id);
}
}  // namespace

// The name is turned into an identifier, but the id is kept exactly as written, because references
// elsewhere in the document repeat it letter for letter.
void rtti_detail::LoadElementXMI(TXMLNode* node, std::string& name, std::string& umlid) {
  name = MakeIdentifier(node->GetAttribute("name"));
  umlid = node->GetAttribute("xmi:id");
}

void rtti_detail::SaveElementXMI(TXMLNode* node, const std::string& umlid, const std::string& name) {
  assert(node);
  node->AddAttribute("xmi:id", umlid);
  node->AddAttribute("name", name);
  node->AddAttribute("visibility", "public");
}

// ---- Class ------------------------------------------------------------------

void TRTTIClass::LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIScopeBase::LoadFromXMI(node, root);
  Ref<IRTTIElementList> members = EnsureMembers();
  // Nested classes and packages are read in a pass of their own, so they enter the members ahead
  // of attributes and operations wherever they stand in the document.
  LoadPackagedElements(node, members, root);
  const TXMLNodeList& children = node->Children();
  // An enumeration takes its literals here and nothing else: attributes, operations and a
  // generalization below it are passed over.
  if (node->GetAttribute("xmi:type") == "uml:Enumeration") {
    // The list is made even when no literal follows. SaveToXMI tests only whether it exists, so an
    // empty enumeration is still written as one.
    enums_ = Ref<IRTTIElementList>(new TRTTIElementList);
    Ref<IRTTIClass> stringClass = FindXMIClass(root, "String");
    // Counts every child except layout text, literal or not. Literals Red and Green alone get 0
    // and 1; with one other element ahead of them they get 1 and 2.
    int32_t position = 0;
    for (int32_t i = 0; i < children.Count(); ++i) {
      TXMLNode* child = children.GetItem(i);
      if (IsLayoutText(child)) continue;
      if (child->GetAttribute("xmi:type") == "uml:EnumerationLiteral")
        enums_->Add(Ref<IRTTILiteral>(new TRTTIEnumLiteral(child->GetAttribute("name"), stringClass, position)));
      ++position;
    }
  } else {
    // The model keeps a single ancestor: the first generalization sets it and later ones fall
    // through to the last branch.
    bool haveAncestor = false;
    for (int32_t i = 0; i < children.ElementCount(); ++i) {
      TXMLNode* child = children.GetElement(i);
      Ref<IRTTIElement> member;
      if (child->Name() == "ownedAttribute") {
        member = Ref<IRTTIProperty>(new TRTTIProperty(""));
      } else if (child->Name() == "ownedOperation") {
        member = Ref<IRTTIMethod>(new TRTTIMethod(""));
      } else if (child->Name() == "generalization" && !haveAncestor) {
        haveAncestor = true;
        SetAncestor(FindXMIClass(root, child->GetAttribute("general")));
        continue;
      } else {
        continue;
      }
      As<IRTTIXMIAdapter>(member)->LoadFromXMI(child, root);
      members->Add(member);
    }
  }
  // Marks the class as defined by the document. The classes it refers to may still be placeholders
  // until the package is resolved.
  SetResolved(true);
}

void TRTTIClass::SaveToXMI(TXMLNode* node) {
  if (enums_) {
    node->AddAttribute("xmi:type", "uml:Enumeration");
    TRTTIScopeBase::SaveToXMI(node);
    for (int32_t i = 0; i < enums_->Count(); ++i) {
      Ref<IRTTIElement> literal = enums_->Get(i);
      // One child is written per entry, a null one included with an empty name, so that later
      // literals keep their place: the entry at index 2 reads back with position 2.
      TXMLNode* child = node->AddChild("ownedLiteral");
      child->AddAttribute("xmi:type", "uml:EnumerationLiteral");
      child->AddAttribute("xmi:id", NewUMLID());
      child->AddAttribute("name", literal ? literal->GetName() : std::string());
      child->AddAttribute("visibility", "public");
    }
    // Members and ancestor are left out for an enumeration, matching what LoadFromXMI reads for
    // one.
    return;
  }
  node->AddAttribute("xmi:type", "uml:Class");
  TRTTIScopeBase::SaveToXMI(node);
  if (Ref<IRTTIElementList> members = GetMembers()) {
    for (int32_t i = 0; i < members->Count(); ++i) {
      Ref<IRTTIElement> member = members->Get(i);
      // The kind is tested before a child is added, so a member that is neither property nor
      // method leaves no node behind.
      if (Supports<IRTTIProperty>(member))
        SaveElementToXMI(node->AddChild("ownedAttribute"), member);
      else if (Supports<IRTTIMethod>(member))
        SaveElementToXMI(node->AddChild("ownedOperation"), member);
    }
  }
  if (ancestor_) {
    TXMLNode* child = node->AddChild("generalization");
    child->AddAttribute("xmi:type", "uml:Generalization");
    child->AddAttribute("xmi:id", NewUMLID());
    child->AddAttribute("general", ancestor_->GetUMLID());
  }
}

// ---- Method and property ----------------------------------------------------

void TRTTIMethod::LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIElementBase::LoadFromXMI(node, root);
  const std::string type = node->GetAttribute("type");
  // The attribute holds the id of the result class. Without it resultType_ is left untouched
  // rather than looked up by an empty id.
  if (!type.empty()) resultType_ = FindXMIClass(root, type);
  const TXMLNodeList& children = node->Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) {
    TXMLNode* child = children.GetElement(i);
    if (child->Name() != "ownedParameter") continue;
    // Parameters are appended in document order and SaveToXMI writes them in list order, so a
    // signature keeps its order both ways.
    params_->Add(Ref<IRTTIProperty>(
        new TRTTIProperty(child->GetAttribute("name"), FindXMIClass(root, child->GetAttribute("type")))));
  }
}

void TRTTIMethod::SaveToXMI(TXMLNode* node) {
  TRTTIElementBase::SaveToXMI(node);
  if (resultType_) node->AddAttribute("type", resultType_->GetUMLID());
  node->AddAttribute("concurrency", "sequential");
  for (int32_t i = 0; i < params_->Count(); ++i) {
    Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params_->Get(i));
    if (!param) continue;
    TXMLNode* child = node->AddChild("ownedParameter");
    child->AddAttribute("xmi:id", param->GetUMLID());
    child->AddAttribute("name", param->GetName());
    if (Ref<IRTTIClass> type = param->GetPropertyType()) child->AddAttribute("type", type->GetUMLID());
    child->AddAttribute("direction", "in");
  }
}

void TRTTIProperty::LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIElementBase::LoadFromXMI(node, root);
  std::string type;
  if (TXMLNode* typeNode = node->FindChild("type")) type = typeNode->GetAttribute("xmi:idref");
  if (type.empty()) type = "Any";
  TXMLNode* lower = node->FindChild("lowerValue");
  TXMLNode* upper = node->FindChild("upperValue");
  // Only the bounds decide between a single value and a collection, and the lower one need only be
  // present. Type id "C7" with an unlimited upper value of "-1" gives Sequence(C7); with an
  // integer upper value of "1" it gives C7 itself. Without a root a placeholder of the sequence's
  // name stands in.
  if (lower && upper && upper->GetAttribute("xmi:type") == "uml:LiteralUnlimitedNatural" &&
      upper->GetAttribute("value") == "-1")
    propertyType_ = root ? root->FindGenericClass("Sequence", type) : NewPlaceholderClass("Sequence(" + type + ")");
  else
    propertyType_ = FindXMIClass(root, type);
}

void TRTTIProperty::SaveToXMI(TXMLNode* node) {
  // A collection is written as its element type plus bounds: a sequence of T writes T's id with 0
  // and -1, a plain T writes the same id with 1 and 1.
  const bool collection = propertyType_ && propertyType_->IsCollection();
  node->AddAttribute("xmi:type", "uml:Property");
  TRTTIElementBase::SaveToXMI(node);
  node->AddAttribute("isDerived", "false");
  // This flag and isOrdered inform other tools; LoadFromXMI does not read them back.
  node->AddAttribute("isUnique", collection ? "false" : "true");
  node->AddAttribute("isOrdered", collection ? "true" : "false");
  // Without a (element) type the "type" child is left out: it reads back as Any.
  const std::string type = UMLIDOfClass(collection ? propertyType_->GetElementType() : propertyType_);
  if (!type.empty()) node->AddChild("type")->AddAttribute("xmi:idref", type);
  AddLiteralValue(node, "lowerValue", "uml:LiteralInteger", collection ? "0" : "1");
  if (collection)
    AddLiteralValue(node, "upperValue", "uml:LiteralUnlimitedNatural", "-1");
  else
    AddLiteralValue(node, "upperValue", "uml:LiteralInteger", "1");
}

// ---- Package ----------------------------------------------------------------

template <class I>
void TRTTIPackageBase<I>::LoadFromXMI(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIScopeBase<I>::LoadFromXMI(node, root);
  // The base class depends on I, so its members are found only through "this->".
  LoadPackagedElements(node, this->EnsureMembers(), root);
}

template <class I>
void TRTTIPackageBase<I>::SaveToXMI(TXMLNode* node) {
  node->AddAttribute("xmi:type", "uml:Package");
  TRTTIScopeBase<I>::SaveToXMI(node);
  Ref<IRTTIElementList> members = this->GetMembers();
  for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i)
    if (Ref<IRTTIElement> member = members->Get(i)) SaveElementToXMI(node->AddChild("packagedElement"), member);
}

template <class I>
void TRTTIPackageBase<I>::LoadFromXMI(const std::string& fileName, const Ref<IRTTIGlobals>& root) {
  TXMLDoc doc;
  doc.LoadFromFile(fileName);
  // The model element is read as this package itself, and its packaged elements become members. A
  // file written by SaveToXMI holds the saved package one level below the model, so it arrives as
  // a nested package. Without a model nothing is read, but the steps below still run.
  if (TXMLNode* model = doc.GetRoot()->FindChild("uml:Model")) this->LoadFromXMI(model, root);
  // Generic instances made for collection properties are entered nowhere;
  // they join the package so that Resolve binds their element types. Those
  // already resolved belong to another package (System's Sequence(T)) and
  // stay there.
  Ref<IRTTIElementList> classes(new TRTTIElementList);
  // Collected into a separate list, so that the loop can add to the members without changing what
  // it walks.
  this->CollectClasses(classes);
  Ref<IRTTIElementList> members = this->EnsureMembers();
  for (int32_t i = 0; i < classes->Count(); ++i) {
    Ref<IRTTIElement> cls = classes->Get(i);
    // A parenthesis in the name marks a generic instance. AddUnique enters an instance once even
    // if it is collected again.
    if (cls && cls->GetName().find('(') != std::string::npos && !cls->GetResolved()) members->AddUnique(cls);
  }
  Ref<IRTTIScope> self(static_cast<IRTTIScope*>(static_cast<I*>(this)));
  // Must come last: only the instances that have joined the members by now get their element types
  // bound.
  this->Resolve(self);
}

template <class I>
void TRTTIPackageBase<I>::SaveToXMI(const std::string& fileName) {
  TXMLDoc doc("xmi:XMI");
  TXMLNode* xmi = doc.GetRoot();
  xmi->AddAttribute("xmi:version", "2.1");
  xmi->AddAttribute("xmlns:uml", kUMLNamespace);
  xmi->AddAttribute("xmlns:xmi", kXMINamespace);
  TXMLNode* documentation = xmi->AddChild("xmi:Documentation");
  // The exporter version is that of the running executable; Major 4, Minor 0 and Release 2 would
  // be written as "4.0.2".
  TModuleVersion version(ExecutableFileName());
  version.ReadVersion();
  documentation->AddAttribute("exporter", ProductNumberToName(kProductZudazIde));
  documentation->AddAttribute("exporterVersion", IntToStr(version.Major) + "." + IntToStr(version.Minor) + "." +
                                                     IntToStr(version.Release));
  TXMLNode* model = xmi->AddChild("uml:Model");
  model->AddAttribute("xmi:type", "uml:Model");
  // A fixed name for the wrapper; the package writes its own name on the packagedElement below.
  model->AddAttribute("name", "ZUDAZ_Model");
  model->AddAttribute("visibility", "public");
  this->SaveToXMI(model->AddChild("packagedElement"));
  // The text is complete before the file is touched, so an error while building the tree leaves an
  // existing file as it was.
  SaveStringToFile(fileName, doc.AsXML());
}

// The template bodies live in this source file, so other units can link only to the instances made
// here. A further interface type needs its own line below.
#define ZUDAZ_XMI_INSTANTIATE(I)                                                                    \
  template void TRTTIPackageBase<I>::LoadFromXMI(TXMLNode*, const Ref<IRTTIGlobals>&);             \
  template void TRTTIPackageBase<I>::SaveToXMI(TXMLNode*);                                         \
  template void TRTTIPackageBase<I>::LoadFromXMI(const std::string&, const Ref<IRTTIGlobals>&);    \
  template void TRTTIPackageBase<I>::SaveToXMI(const std::string&);
ZUDAZ_XMI_INSTANTIATE(IRTTIPackage)
ZUDAZ_XMI_INSTANTIATE(IRTTIGlobals)
#undef ZUDAZ_XMI_INSTANTIATE

Ref<IRTTIPackage> TRTTIPackage::CreateFromXMI(const std::string& fileName, const Ref<IRTTIGlobals>& root) {
  Ref<IRTTIPackage> package(new TRTTIPackage(PackageNameForFile(fileName)));
  package->LoadFromXMI(fileName, root);
  // The package is returned without being added to root here; root serves the lookups during
  // loading.
  return package;
}
