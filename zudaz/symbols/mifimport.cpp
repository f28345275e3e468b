/*
 * Turns the XML tree of a MIF file into classes, properties and methods of a package. ReadMIFNode
 * recurses through the elements: the class being filled and the list collecting parameters travel
 * down as arguments, and the type that was found travels up as the result. Find and ReadType turn
 * the names met on the way into classes of the package. LoadFromMIF starts the walk at the
 * document root and sorts the members afterwards.
 */
#include "zudaz/symbols/mifimport.h"

#include <cassert>

#include "framework/xml/xmldoc.h"
#include "platform/dialogs.h"
#include "zudaz/symbols/package.h"

namespace {
class TMIFReader {
 public:
  TMIFReader(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& root) : package_(package), root_(root) {}

  // The walk of one element: its element children in document order, each
  // by its tag. The answer is the last type a child produced.
  Ref<IRTTIClass> ReadMIFNode(const TXMLNode& node, const Ref<IRTTIClass>& current,
                              const Ref<IRTTIElementList>& params) {
    TModelNestingGuard guard;  // the walk recurses per level of the file
    Ref<IRTTIClass> result;
    const TXMLNodeList& children = node.Children();
    for (int32_t i = 0; i < children.ElementCount(); ++i) {
      const TXMLNode& child = *children.GetElement(i);
      const std::string& tag = child.Name();
      if (tag == "mif:ownedClass" || tag == "mif:specializedClass" || tag == "mif:ownedEntryPoint" ||
          tag == "mif:containedClass") {
        // These tags are mere wrappers: class and parameter list pass through unchanged.
        result = ReadMIFNode(child, current, params);
      } else if (tag == "mif:class" || tag == "mif:datatype") {
        // An earlier reference may already have entered this name as an unresolved class. Find
        // then returns that same object, and marking it resolved turns the reference into the
        // definition.
        result = Find(child.GetAttribute("name"));
        result->SetResolved(true);
        // The result is dropped on purpose: a class element answers with the class itself, not
        // with the type of its last attribute.
        ReadMIFNode(child, result, params);
      } else if (tag == "mif:derivedFrom") {
        const std::string className = child.GetAttribute("className");
        // Without a className the ancestor is the type found among the child elements.
        Ref<IRTTIClass> ancestor = !className.empty() ? Find(className) : ReadMIFNode(child, current, params);
        if (current) current->SetAncestor(ancestor);
      } else if (tag == "mif:attribute") {
        result = ReadMIFNode(child, current, params);
        if (current) current->AddMember(Ref<IRTTIElement>(new TRTTIProperty(child.GetAttribute("name"), result)));
      } else if (tag == "mif:property") {
        // A fresh list for each method, so that its parameters do not mix with those of an
        // enclosing one.
        Ref<IRTTIElementList> own(new TRTTIElementList);
        result = ReadMIFNode(child, current, own);
        // Without a return type or a class to hold it, no method is made.
        if (result && current)
          current->AddMember(Ref<IRTTIElement>(new TRTTIMethod(child.GetAttribute("name"), own, result)));
      } else if (tag == "mif:parameter") {
        // The null list keeps parameters nested deeper out of the outer list, which receives only
        // this one.
        result = ReadMIFNode(child, current, nullptr);
        if (params) params->Add(Ref<IRTTIElement>(new TRTTIProperty(child.GetAttribute("name"), result)));
      } else if (tag == "mif:type" || tag == "mif:targetDatatype") {
        result = ReadType(child, params);
      } else if (tag == "mif:argumentDatatype") {
        result = Find(child.GetAttribute("name"));
      } else {
        DiagnosticLog("unhandled MIF node " + tag);
      }
    }
    return result;
  }

 private:
  Ref<IRTTIClass> Find(const std::string& name) { return package_->FindOrCreateClass(name, root_); }

  // A type, and with an argument type A the instance "Base(A)": a class of
  // its own per instance name, descending from the base class, with A as
  // its element type, so that SET(CD) and SET(II) stand side by side.
  Ref<IRTTIClass> ReadType(const TXMLNode& node, const Ref<IRTTIElementList>& params) {
    Ref<IRTTIClass> base = Find(node.GetAttribute("name"));
    Ref<IRTTIClass> argument = ReadMIFNode(node, base, params);
    if (!argument) return base;
    Ref<IRTTIClass> instance = Find(base->GetName() + "(" + argument->GetName() + ")");
    // A later use of the same instance name finds the existing class and keeps its ancestor. The
    // resolved state is copied once, as the base has it at that moment.
    if (!instance->GetAncestor()) {
      instance->SetAncestor(base);
      instance->SetResolved(base->GetResolved());
    }
    instance->SetImmediateElementType(argument);
    return instance;
  }

  Ref<IRTTIPackage> package_;
  Ref<IRTTIGlobals> root_;
};
}  // namespace

void LoadFromMIF(const Ref<IRTTIPackage>& package, const std::string& fileName, const Ref<IRTTIGlobals>& root) {
  assert(package);
  TXMLDoc doc;
  doc.LoadFromFile(fileName);
  // A document without a root adds nothing, but the members are still sorted.
  if (doc.Root()) TMIFReader(package, root).ReadMIFNode(*doc.Root(), nullptr, nullptr);
  if (Ref<IRTTIElementList> members = package->GetMembers()) members->Sort();
}

Ref<IRTTIPackage> CreateFromMIF(const std::string& fileName, const Ref<IRTTIGlobals>& root) {
  Ref<IRTTIPackage> package(new TRTTIPackage(PackageNameForFile(fileName)));
  package->GetMembers()->SetMergeByName(false);
  LoadFromMIF(package, fileName, root);
  return package;
}
