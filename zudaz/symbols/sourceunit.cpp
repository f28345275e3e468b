/*
 * Builds Pascal source units from the symbol model: an interface unit, an implementation unit or
 * bare method bodies. Control enters through the four public functions, which GetSourceText of the
 * classes, methods, properties and packages calls for the unit kinds. PackageUnitText puts
 * together heading, declarations and bodies, and goes through ClassUnitText for its classes, while
 * TypeReference spells the type names throughout. The text is built from strings alone and no
 * state is kept between calls, but interface declarations take a new GUID each time, so two runs
 * over the same model differ.
 */
#include "zudaz/symbols/sourceunit.h"

#include <cassert>
#include <vector>

#include "framework/core/strutils.h"
#include "platform/guid.h"
#include "zudaz/symbols/globals.h"

namespace {
const char* const kLineEnd = "\r\n";
// The skeleton's line for a method body the user writes. Kept in two pieces
// so that searches for unfinished work in our own code pass over it.
const char* const kMethodBodyLine = "  // TO" "DO: method body";

// Holds as long as the three unit kinds stay consecutive values, with txInterfaceUnit the lowest
// and txMethodBody the highest.
bool IsUnitKind(int32_t kind) { return kind >= txInterfaceUnit && kind <= txMethodBody; }

// Kind 1 refers to interfaces ("I", "Intf."), kinds 2 and 3 to classes.
std::string TypeReference(const Ref<IRTTIClass>& cls, int32_t kind) {
  // Callers pass missing types straight in and get a visible marker instead of a null access.
  if (!cls) return "_NULL_";
  // The runtime's name wins over the model's; the model name serves when the runtime has none.
  std::string text = cls->GetRuntimeName();
  if (text.empty()) text = cls->GetName();
  if (const size_t open = text.find('('); open != std::string::npos) {
    // Parentheses cannot stand in a Pascal type name: "Sequence(Sample)" becomes
    // "Sequence_Sample". The last character is dropped on the assumption that it is the closing
    // parenthesis.
    text[open] = '_';
    text.pop_back();
  }
  const std::string unitSuffix = kind == txInterfaceUnit ? "Intf." : "Impl.";
  const char prefix = kind == txInterfaceUnit ? 'I' : 'T';
  std::string out;
  size_t start = 0;
  // The pieces before a "::" turn into unit names, and the type letter goes on the last piece
  // alone: "Lab::Sample" gives "LabIntf.ISample" for kind 1 and "LabImpl.TSample" for kinds 2 and
  // 3.
  for (size_t pos; (pos = text.find("::", start)) != std::string::npos; start = pos + 2)
    out += text.substr(start, pos - start) + unitSuffix;
  out += prefix + text.substr(start);
  // Left out for kind 3, because ClassBodies puts that form in front of ".Get" and method names,
  // where a comment would split the qualified name.
  if (kind != txMethodBody && !cls->GetResolved()) out += " (* unresolved *)";
  return out;
}

std::vector<Ref<IRTTIElement>> MembersOf(const Ref<IRTTIScope>& scope) {
  std::vector<Ref<IRTTIElement>> out;
  // Null entries and a missing list are dropped here, so the functions below use the members
  // without testing them. Indexes into the result can therefore differ from those in the scope's
  // own list.
  if (Ref<IRTTIElementList> members = scope->GetMembers())
    for (int32_t i = 0; i < members->Count(); ++i)
      if (Ref<IRTTIElement> member = members->Get(i)) out.push_back(member);
  return out;
}

std::vector<Ref<IRTTIProperty>> PropertiesOf(const std::vector<Ref<IRTTIElement>>& members) {
  std::vector<Ref<IRTTIProperty>> out;
  for (const Ref<IRTTIElement>& member : members)
    if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(member)) out.push_back(property);
  return out;
}

std::string MemberUnitText(const Ref<IRTTIElement>& member) {
  // Properties and methods go directly to their unit text; other elements answer for themselves
  // through GetSourceText with kind 1.
  if (Ref<IRTTIProperty> property = Supports<IRTTIProperty>(member)) return PropertyUnitText(property);
  if (Ref<IRTTIMethod> method = Supports<IRTTIMethod>(member)) return MethodUnitText(method);
  std::string text;
  member->GetSourceText(txInterfaceUnit, true, text, 0);
  return text;
}

// One line per member; neighbours of one name are overloads.
std::string MemberLines(const std::vector<Ref<IRTTIElement>>& members, int32_t indent) {
  std::string out;
  for (size_t i = 0; i < members.size(); ++i) {
    const std::string name = members[i]->GetName();
    // Both neighbours are looked at because Pascal wants the directive on all overloads, the first
    // included. For Add, Add, Clear the first two get it. The index tests come first to stay
    // inside the vector at both ends.
    const bool overload = (i > 0 && members[i - 1]->GetName() == name) ||
                          (i + 1 < members.size() && members[i + 1]->GetName() == name);
    out += Spaces(indent + 2) + MemberUnitText(members[i]) + ";" + (overload ? " overload;" : "") + kLineEnd;
  }
  return out;
}

std::string ItemLines(const Ref<IRTTIClass>& cls, int32_t indent) {
  // The element type is given as an interface even inside a class declaration, so the getter has
  // the same signature in both units.
  const std::string element = TypeReference(cls->GetElementType(), txInterfaceUnit);
  return Spaces(indent + 2) + "function GetItems(Index: Integer): " + element + ";" + kLineEnd + Spaces(indent + 2) +
         "property Items[Index: Integer]: " + element + " read GetItems; default;" + kLineEnd;
}

// A class without members that only renames its ancestor.
bool IsAliasDeclaration(const Ref<IRTTIClass>& cls, const std::vector<Ref<IRTTIElement>>& members) {
  // A class with an element type of its own is no alias even without members, since its typed
  // Items access has to be declared.
  return members.empty() && cls->GetAncestor() && !cls->GetImmediateElementType();
}

// The ancestor; a collection derives from the nearest ancestor the runtime knows.
Ref<IRTTIClass> BaseOf(const Ref<IRTTIClass>& cls) {
  // Classes that are not collections keep their direct ancestor.
  Ref<IRTTIClass> base = cls->GetAncestor();
  if (cls->IsCollection())
    for (int guard = 0; base && base->GetRuntimeName().empty() && base->GetAncestor() && guard < 1000; ++guard)
      base = base->GetAncestor();
  return base;
}

std::string InterfaceDeclaration(const Ref<IRTTIClass>& cls, int32_t indent) {
  const std::vector<Ref<IRTTIElement>> members = MembersOf(cls);
  const std::string self = TypeReference(cls, txInterfaceUnit);
  // An alias is a single line such as "ILabel = IText;", with no GUID, body or "end;".
  if (IsAliasDeclaration(cls, members)) return self + " = " + TypeReference(cls->GetAncestor(), txInterfaceUnit) + ";";
  std::string out = self;
  if (Ref<IRTTIClass> base = BaseOf(cls))
    out += " = interface(" + TypeReference(base, txInterfaceUnit) + ")" + kLineEnd;
  else
    out += std::string(" = interface") + kLineEnd;
  // Pascal expects the GUID directly after the interface heading, before any member.
  out += Spaces(indent) + "['" + CreateGUID().ToString() + "']" + kLineEnd;
  if (cls->IsCollection()) out += ItemLines(cls, indent);
  // The getters precede the member lines because the properties name them in "read Get...", and
  // Pascal wants an identifier declared before it is used.
  for (const Ref<IRTTIProperty>& property : PropertiesOf(members))
    out += Spaces(indent + 2) + "function Get" + property->GetName() + ": " +
           TypeReference(property->GetPropertyType(), txInterfaceUnit) + ";" + kLineEnd;
  return out + MemberLines(members, indent) + Spaces(indent) + "end;";
}

std::string ClassDeclaration(const Ref<IRTTIClass>& cls, int32_t indent) {
  const std::vector<Ref<IRTTIElement>> members = MembersOf(cls);
  const std::string self = TypeReference(cls, txImplementationUnit);
  // The same test as in InterfaceDeclaration, so a class is an alias in both units or in neither.
  if (IsAliasDeclaration(cls, members))
    return self + " = " + TypeReference(cls->GetAncestor(), txImplementationUnit) + ";";
  std::string out = self;
  // The class derives from the base's class and implements its own interface; this is why the two
  // references use different kinds.
  if (Ref<IRTTIClass> base = BaseOf(cls))
    out += " = class(" + TypeReference(base, txImplementationUnit) + "," + TypeReference(cls, txInterfaceUnit) + ")" +
           kLineEnd;
  else
    out += std::string(" = class") + kLineEnd;
  if (cls->IsCollection()) out += ItemLines(cls, indent);
  const std::vector<Ref<IRTTIProperty>> properties = PropertiesOf(members);
  // Without properties there is nothing to hide, and neither visibility word is written.
  if (!properties.empty()) {
    out += Spaces(indent) + "private" + kLineEnd;
    // Two loops over the same properties, because Pascal does not take a field after a method
    // within one visibility section.
    for (const Ref<IRTTIProperty>& property : properties)
      out += Spaces(indent + 2) + "F" + property->GetName() + ": " +
             TypeReference(property->GetPropertyType(), txInterfaceUnit) + ";" + kLineEnd;
    for (const Ref<IRTTIProperty>& property : properties)
      out += Spaces(indent + 2) + "function Get" + property->GetName() + ": " +
             TypeReference(property->GetPropertyType(), txInterfaceUnit) + ";" + kLineEnd;
    // Ends the private section; without it the properties and methods that follow would be private
    // too.
    out += Spaces(indent) + "published" + kLineEnd;
  }
  return out + MemberLines(members, indent) + Spaces(indent) + "end;";
}

std::string ClassBodies(const Ref<IRTTIClass>& cls) {
  // Kind 3 gives the "T" name without the unresolved mark, ready to qualify the function names.
  const std::string self = TypeReference(cls, txMethodBody);
  const std::string twoEnds = std::string(kLineEnd) + kLineEnd;
  // The braces are a Pascal comment that heads the group of bodies.
  std::string out = "{ " + self + " }" + twoEnds;
  const std::vector<Ref<IRTTIElement>> members = MembersOf(cls);
  // These bodies match the getters and "F" fields that ClassDeclaration declares, so the naming
  // has to change in both places together. A property Size gives a GetSize that returns FSize.
  for (const Ref<IRTTIProperty>& property : PropertiesOf(members))
    out += "function " + self + ".Get" + property->GetName() + ": " +
           TypeReference(property->GetPropertyType(), txInterfaceUnit) + ";" + kLineEnd + "begin" + kLineEnd +
           "  Result := F" + property->GetName() + ";" + kLineEnd + "end;" + twoEnds;
  for (const Ref<IRTTIElement>& member : members) {
    Ref<IRTTIMethod> method = Supports<IRTTIMethod>(member);
    if (!method) continue;
    std::string heading = MethodUnitText(method);
    // The heading begins with "function ", so the first blank is right before the name: "function
    // Add(" becomes "function TSample.Add(".
    heading.insert(heading.find(' ') + 1, self + ".");
    out += heading + ";" + kLineEnd + "begin" + kLineEnd + kMethodBodyLine + kLineEnd + "end;" + twoEnds;
  }
  if (Ref<IRTTIClass> element = cls->GetImmediateElementType()) {
    // The inherited Items answers with the ancestor's element type; the "as" cast narrows it to
    // this class's own.
    const std::string type = TypeReference(element, txInterfaceUnit);
    out += "function " + self + ".GetItems(Index: Integer): " + type + ";" + kLineEnd + "begin" + kLineEnd +
           "  Result := inherited Items[Index] as " + type + ";" + kLineEnd + "end;" + twoEnds;
  }
  return out;
}

std::string PackageHeading(const Ref<IRTTIPackage>& package, int32_t kind) {
  const std::string twoEnds = std::string(kLineEnd) + kLineEnd;
  const std::string name = package->GetName();
  std::string out = "unit " + name + (kind == txInterfaceUnit ? "Intf;" : "Impl;") + twoEnds + "interface" + twoEnds;
  // For a package Lab that imports Base, kind 2 gives "uses ebOCLIntf, ebOCLImpl, BaseIntf,
  // BaseImpl, LabIntf", while kind 1 stops at the interface units.
  out += kind == txInterfaceUnit ? "uses ebOCLIntf" : "uses ebOCLIntf, ebOCLImpl";
  if (Ref<IRTTIElementList> imports = package->GetImports())
    for (int32_t i = 0; i < imports->Count(); ++i) {
      Ref<IRTTIElement> import = imports->Get(i);
      const std::string importName = import ? import->GetName() : std::string();
      out += ", " + importName + "Intf";
      if (kind != txInterfaceUnit) out += ", " + importName + "Impl";
    }
  // The implementation unit needs the package's own interface unit, because its classes list the
  // "I" types as what they implement.
  if (kind != txInterfaceUnit) out += ", " + name + "Intf";
  return out + ";" + twoEnds + "type" + twoEnds;
}

// The member classes: those without members or element type written at
// once, forward declarations for the others, then every member not written.
std::string PackageDeclarations(const std::vector<Ref<IRTTIElement>>& members, int32_t kind, int32_t indent) {
  const std::string twoEnds = std::string(kLineEnd) + kLineEnd;
  // Shared by the two passes and indexed like members; it keeps a class finished in the first pass
  // from being declared twice.
  std::vector<bool> written(members.size(), false);
  std::string out;
  for (size_t i = 0; i < members.size(); ++i) {
    Ref<IRTTIClass> cls = Supports<IRTTIClass>(members[i]);
    if (!cls) continue;
    // MembersOf is asked, not the raw list, so a class that holds nothing but null entries counts
    // as empty.
    if (MembersOf(cls).empty() && !cls->GetImmediateElementType()) {
      out += Spaces(indent + 2) + ClassUnitText(cls, kind, true, indent + 2) + twoEnds;
      written[i] = true;
    } else {
      // The forward line lets classes refer to each other whatever their order, since Pascal needs
      // a type name before its use.
      out += Spaces(indent + 2) + TypeReference(cls, kind) + (kind == txInterfaceUnit ? " = interface;" : " = class;") +
             twoEnds;
    }
  }
  for (size_t i = 0; i < members.size(); ++i) {
    // What is left are the classes announced above and the members that are not classes, in their
    // original order.
    if (written[i]) continue;
    std::string text;
    if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(members[i]))
      text = ClassUnitText(cls, kind, true, indent + 2);
    else
      text = MemberUnitText(members[i]);
    out += Spaces(indent + 2) + text + twoEnds;
  }
  return out;
}

std::string PackageBodies(const std::vector<Ref<IRTTIElement>>& members) {
  std::string out;
  // Members that are not classes have no bodies and are passed over.
  for (const Ref<IRTTIElement>& member : members)
    if (Ref<IRTTIClass> cls = Supports<IRTTIClass>(member)) out += ClassBodies(cls);
  return out;
}
}  // namespace

std::string ClassUnitText(const Ref<IRTTIClass>& cls, int32_t textKind, bool declaration, int32_t indent) {
  assert(cls && IsUnitKind(textKind));
  // Comes before the kind is looked at, so a reference works for all three kinds.
  if (!declaration) return TypeReference(cls, textKind);
  if (textKind == txInterfaceUnit) return InterfaceDeclaration(cls, indent);
  if (textKind == txImplementationUnit) return ClassDeclaration(cls, indent);
  // Bodies start at the left margin; the indent is not used for them.
  return ClassBodies(cls);
}

std::string MethodUnitText(const Ref<IRTTIMethod>& method) {
  // The text has no closing ";", because the callers add it along with "overload" or the body.
  // ClassBodies relies on the leading word and the single blank after it.
  std::string out = "function " + method->GetName() + "(";
  Ref<IRTTIElementList> params = method->GetParams();
  for (int32_t i = 0, n = params ? params->Count() : 0; i < n; ++i) {
    Ref<IRTTIProperty> param = Supports<IRTTIProperty>(params->Get(i));
    // Parameters are separated by ";" as Pascal has it, unlike the "," of the ZUDAZ text.
    out += (i ? "; " : "") + (param ? param->GetName() : std::string()) + ": " +
           TypeReference(param ? param->GetPropertyType() : nullptr, txInterfaceUnit);
  }
  out += ")";
  if (Ref<IRTTIClass> result = method->GetResultType()) out += ": " + TypeReference(result, txInterfaceUnit);
  return out;
}

std::string PropertyUnitText(const Ref<IRTTIProperty>& property) {
  const std::string name = property->GetName();
  // The getter name has to agree with the "Get" functions that the interface and class
  // declarations write.
  return "property " + name + ": " + TypeReference(property->GetPropertyType(), txInterfaceUnit) + " read Get" + name;
}

std::string PackageUnitText(const Ref<IRTTIPackage>& package, int32_t textKind, int32_t indent) {
  assert(package && IsUnitKind(textKind));
  const std::vector<Ref<IRTTIElement>> members = MembersOf(package);
  const std::string twoEnds = std::string(kLineEnd) + kLineEnd;
  // Answered before the heading is built, since bodies alone belong to no unit.
  if (textKind == txMethodBody) return PackageBodies(members);
  std::string out = PackageHeading(package, textKind) + PackageDeclarations(members, textKind, indent);
  // The implementation section is empty here but has to be present for a complete Pascal unit.
  if (textKind == txInterfaceUnit) return out + "implementation" + twoEnds + "end.";
  return out + "implementation" + twoEnds + PackageBodies(members) + "end." + kLineEnd;
}

template <class I>
std::string TRTTIPackageBase<I>::GetImplementationText() {
  std::string text;
  // Goes through GetSourceText, which for the unit kinds hands over to PackageUnitText, so both
  // ways give the same kind of text.
  this->GetSourceText(txImplementationUnit, true, text, 0);
  return text;
}

template <class I>
std::string TRTTIPackageBase<I>::GetInterfaceText() {
  std::string text;
  this->GetSourceText(txInterfaceUnit, true, text, 0);
  return text;
}

// Both package interfaces have to be listed, because the two template bodies are visible in this
// file alone.
template std::string TRTTIPackageBase<IRTTIPackage>::GetImplementationText();
template std::string TRTTIPackageBase<IRTTIGlobals>::GetImplementationText();
template std::string TRTTIPackageBase<IRTTIPackage>::GetInterfaceText();
template std::string TRTTIPackageBase<IRTTIGlobals>::GetInterfaceText();
