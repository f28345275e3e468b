/*
 * Turns the parser's reductions for type expressions, context declarations, packages and classes
 * into symbol table entries. Each action receives the compiler c and the result element r, reads
 * the right-hand side through c.Rhs, counted from 0, and leaves a type, element, list, value or
 * text in r for a later action to pick up. Reductions run bottom-up, so inner types, names and
 * parameters are ready before the declaration around them. The actions share the scope stack,
 * CurrentPackage and ContextClass: a scope pushed by one action, such as ClassHead or PackageName,
 * is popped by a later one, such as ClassDeclaration or PackageDeclaration. The table at the end
 * binds the actions to production numbers, and the two functions after it expose that table.
 */
#include "zudaz/compiler/declactions.h"

#include <string>

#include "zudaz/compiler/actionsupport.h"
#include "zudaz/compiler/typing.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/oclintf.h"
#include "zudaz/symbols/globals.h"

namespace {

using TCompiler = Zudaz_rev2a_norwYaccClass;
using TElement = TZudazStackElement;

// PopParameters recognises a parameter scope by this name, so pushing and popping must use the
// same constant.
constexpr const char* kParamsScope = "$PARAMS$";

// Built afresh at each use, because PackageName can replace SymbolTable and CurrentPackage changes
// as packages open and close.
TTypingContext ContextOf(const TCompiler& c) {
  return {c.SymbolTable, c.ScopeStack, c.CurrentPackage, c.SourceFileName};
}

// Null when the top scope is not a class, so callers test the result before they touch it.
Ref<IRTTIClass> TopClass(const TCompiler& c) { return Supports<IRTTIClass>(TopScope(c)); }

void TypeCompletion(TCompiler& c, const Ref<IRTTIClass>& type) { c.SetCompletion(TopScope(c), type, 1); }

// A null source adds nothing. The count is taken once, before anything is added.
void Append(const Ref<IRTTIElementList>& to, const Ref<IRTTIElementList>& from) {
  for (int32_t i = 0, n = from ? from->Count() : 0; i < n; ++i) to->Add(from->Get(i));
}

std::string Text(const TElement& e) { return ParseNodeText(&e); }

// A string token without its enclosing quotes; other text as it is.
std::string Unquoted(const std::string& text) {
  // The length test keeps a lone quote character as it is; without it, size() - 2 would wrap
  // around for a one-character text. 'ab' becomes ab, while a text that opens with one kind of
  // quote and ends with the other is returned unchanged.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

// The line of the first token under e; 0 when no token is reachable (no
// parse tree kept).
int32_t FirstTokenLine(TYaccStackElement* e) {
  e = FirstToken(e);
  return e && e->Lexeme() ? e->Lexeme()->Line() : 0;
}

void SetLine(const TCompiler& c, const Ref<IRTTIElement>& element, TYaccStackElement* first) {
  if (element) element->SetDebugInfo(Ref<IRTTIDebugInfo>(new TRTTIDebugInfo(c.SourceFileName, FirstTokenLine(first))));
}

// The new class belongs to no scope yet and is not marked resolved here; the caller does both
// where they are wanted.
Ref<IRTTIClass> NewClass(const std::string& name, const Ref<IRTTIClass>& ancestor, const TGUID& guid,
                         const Ref<IRTTIClass>& elementType = nullptr) {
  Ref<IRTTIClass> cls(new TRTTIClass(name, ancestor, elementType));
  cls->SetGUID(guid);
  return cls;
}

Ref<IRTTIClass> ScopeClass(const TCompiler& c, const std::string& name) {
  return Supports<IRTTIClass>(LookupInScopes(c.ScopeStack, name, IRTTIClass::IID).element);
}

// Looks in the given package and nowhere else, so a prefixed name never falls back to the scope
// stack. The package must not be null.
Ref<IRTTIClass> PackageClass(const Ref<IRTTIPackage>& package, const std::string& name) {
  return Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID));
}

// Adds a member even when an ancestor already has one of that name:
// features redefine inherited attributes and overload methods.
void AddFeature(const Ref<IRTTIScope>& scope, const Ref<IRTTIElement>& feature) {
  // AddMember answers false when it refuses the feature; the feature then goes straight into the
  // member list, past that check.
  if (!scope || !feature || scope->AddMember(feature)) return;
  if (Ref<IRTTIElementList> members = scope->GetMembers()) members->Add(feature);
}

// A null or empty list still pushes a scope, so that a later PopParameters has one to remove.
void PushParameters(TCompiler& c, const Ref<IRTTIElementList>& params) {
  Ref<IRTTIScope> scope(new TRTTIScope(kParamsScope, false));
  for (int32_t i = 0, n = params ? params->Count() : 0; i < n; ++i) scope->AddMember(params->Get(i));
  c.ScopeStack->Push(scope);
}

// Pops nothing unless a parameter scope is on top. Feature relies on this: for an empty parameter
// list NoFeatureParameters pushes no scope, and an unconditional pop would remove the class whose
// features are being read.
void PopParameters(TCompiler& c) {
  Ref<IRTTIScope> top = TopScope(c);
  if (top && top->GetName() == kParamsScope && !Supports<IRTTIClass>(top)) PopScope(c);
}

// ---- Type expressions -------------------------------------------------------

void TypeAfterColon(TCompiler& c, TElement& r) { r.Type = c.Rhs(1).Type; }

void TypeName(TCompiler& c, TElement& r) { TypeCompletion(c, r.Type); }

void CollectionType(TCompiler& c, TElement& r) {
  // A missing element type falls back to Any, so GenericInstance receives a class here even when
  // Rhs(1) carries no type.
  Ref<IRTTIClass> element = c.Rhs(1).Type ? c.Rhs(1).Type : c.SymbolTable->GetAnyClass();
  r.Type = GenericInstance(ContextOf(c), CollectionKindClass(c.SymbolTable, Text(c.Rhs(0))), element);
  r.Type->SetResolved(true);
  r.Element = nullptr;
}

// A package in Rhs(0).Element restricts the search to that package; without one the name is looked
// up through the scope stack.
void NamedType(TCompiler& c, TElement& r) {
  Ref<IRTTIPackage> package = Supports<IRTTIPackage>(c.Rhs(0).Element);
  const std::string name = Text(c.Rhs(0));
  r.Type = package ? PackageClass(package, name) : ScopeClass(c, name);
  r.Element = nullptr;
  if (r.Type) return;
  c.ReportAt(&c.Rhs(0), "Class not found. " + name);
  // After the report the undefined class stands in for the type, so the actions above this one
  // still find a type in r.
  r.Type = c.SymbolTable->GetUndefinedClass();
}

void NextTupleField(TCompiler& c, TElement& r) {
  if (!r.List) r.List = NewList();
  if (c.Rhs(2).Element) r.List->Add(c.Rhs(2).Element);
}

void NoTupleFields(TCompiler& c, TElement& r) { r.List = NewList(); }

// Each tuple type gets a class of its own beneath the built-in tuple class, because its fields
// become members of that class. The first field comes from Rhs(2) and the others from Rhs(3), so
// members are added in source order.
void TupleType(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> builtIn = c.SymbolTable->GetTupleClass();
  Ref<IRTTIClass> type = NewClass(builtIn->GetName(), builtIn, IOCLTuple::IID);
  type->SetIsTuple(true);
  type->SetResolved(true);
  if (c.Rhs(2).Element) type->AddMember(c.Rhs(2).Element);
  Ref<IRTTIElementList> rest = c.Rhs(3).List;
  for (int32_t i = 0, n = rest ? rest->Count() : 0; i < n; ++i) type->AddMember(rest->Get(i));
  r.Type = type;
  r.Element = nullptr;
  r.List = nullptr;
}

void TupleField(TCompiler& c, TElement& r) {
  r.Element = Ref<IRTTIProperty>(new TRTTIProperty(Text(c.Rhs(0)), c.Rhs(2).Type));
}

void NextEnumValue(TCompiler& c, TElement& r) {
  if (!r.List) r.List = NewList();
  if (Ref<TRTTIEnumLiteral> literal = Ref<TRTTIEnumLiteral>(dynamic_cast<TRTTIEnumLiteral*>(c.Rhs(2).Element.get()))) {
    // The count before the literal is added is its ordinal. FirstEnumValue starts the list with a
    // literal that keeps the 0 from EnumValue, so for a, b, c the list holds one entry when b
    // arrives and two when c does, giving 0, 1 and 2.
    literal->SetOrdinal(r.List->Count());
    r.List->Add(literal);
  }
}

void FirstEnumValue(TCompiler& c, TElement& r) { r.List = NewList(c.Rhs(0).Element); }

void EnumType(TCompiler& c, TElement& r) {
  r.List = c.Rhs(2).List ? c.Rhs(2).List : NewList();
  r.Type = nullptr;
  r.Element = nullptr;
}

// The literal has no type yet, since its enumeration is not known at this point; EnumerationClass
// fills the type in.
void EnumValue(TCompiler& c, TElement& r) {
  r.Element = Ref<IRTTIElement>(new TRTTIEnumLiteral(Unquoted(Text(c.Rhs(0))), nullptr, 0));
}

void PackagePrefix(TCompiler& c, TElement& r) {
  const std::string name = Text(c.Rhs(0));
  Ref<IRTTIPackage> package = Supports<IRTTIPackage>(c.SymbolTable->FindMember(name, IRTTIPackage::IID));
  // A package that the symbol table lacks is imported on first mention. If that yields nothing,
  // Element is null and NamedType treats the name that follows as unprefixed.
  if (!package) package = c.ImportPackage(name, true, "");
  r.Element = package;
  c.SetCompletion(package, nullptr, 3);
}

// Changes the text alone. The package prefix is read from Element by NamedType, ContextType and
// ModelClass, so it must not be cleared here.
void PrefixedName(TCompiler& c, TElement& r) { r.Text = Text(c.Rhs(1)); }

void DottedName(TCompiler& c, TElement& r) { r.Text = Text(c.Rhs(0)) + "." + Text(c.Rhs(2)); }

// ---- Context declarations ---------------------------------------------------

void BareContext(TCompiler& c, TElement& r) {
  if (!c.ContextClass || !c.ContextClass->GetResolved()) c.ReportAt(&c.Rhs(1), "undefined context class");
}

// Keeps at most one context class on the stack through this path. The pop relies on the previous
// context class being the top scope, so code that replaces ContextClass must replace the stack
// entry too, as FirstDefinition does. A null type ends the old context and opens no new one.
void EnterContext(TCompiler& c, const Ref<IRTTIClass>& type) {
  if (c.ContextClass) PopScope(c);
  c.ContextClass = type;
  if (type) c.ScopeStack->Push(type);
}

void ContextSubject(TCompiler& c, TElement& r) { EnterContext(c, c.Rhs(0).Type); }

void AliasedContextSubject(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.Rhs(2).Type;
  EnterContext(c, type);
  r.Type = type;
  // The alias becomes a property of the main package, where it can be found by name. An unresolved
  // placeholder gets no such property.
  if (type && type->GetResolved())
    c.MainPackage->AddMember(Ref<IRTTIProperty>(new TRTTIProperty(Unquoted(Text(c.Rhs(0))), type)));
}

// Where a context's placeholder goes: the top scope, unless that is still
// the previous context class, whose members it must not join.
Ref<IRTTIScope> PlaceholderScope(const TCompiler& c) {
  Ref<IRTTIScope> top = TopScope(c);
  // With the stack holding globals, main package and context class, Count is 3 and Get(1) gives
  // the main package. The count test keeps the index from going negative.
  if (c.ContextClass && top.get() == static_cast<IRTTIScope*>(c.ContextClass.get()) && c.ScopeStack->Count() > 1)
    return Supports<IRTTIScope>(c.ScopeStack->Get(c.ScopeStack->Count() - 2));
  return top;
}

void ContextType(TCompiler& c, TElement& r) {
  Ref<IRTTIPackage> package = Supports<IRTTIPackage>(c.Rhs(0).Element);
  const std::string name = Text(c.Rhs(0));
  Ref<IRTTIClass> cls = package ? PackageClass(package, name) : ScopeClass(c, name);
  // An unknown name without a prefix is not reported here: it gets a placeholder, which
  // FirstDefinition marks resolved when a definition follows. A prefixed name is reported and gets
  // a placeholder as well.
  if (!cls) {
    if (package) c.ReportAt(&c.Rhs(0), "class name not found.");
    cls = new TRTTIClass(name);
    if (Ref<IRTTIScope> scope = PlaceholderScope(c)) scope->AddMember(cls);
  }
  r.Type = cls;
  r.Element = nullptr;
  TypeCompletion(c, cls);
}

void ContextCollection(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> element = c.Rhs(2).Type;
  if (!element) {
    c.ReportAt(&c.Rhs(2), "element class not found.");
    element = c.SymbolTable->GetAnyClass();
  }
  r.Type = GenericInstance(ContextOf(c), CollectionKindClass(c.SymbolTable, Text(c.Rhs(0))), element);
}

// For a resolved context class, definitions go into a derived class that takes its place on the
// stack: Person is replaced by Derived_Context_Person. A placeholder context is not resolved, so
// it receives the definitions itself.
void FirstDefinition(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> context = TopClass(c);
  if (context && context->GetResolved()) {
    // The context class's own members come through the ancestor: copies
    // would renumber the properties the model's objects are read by.
    Ref<IRTTIClass> derived = NewClass("Derived_Context_" + context->GetName(), context, IOCLAny::IID);
    derived->SetResolved(true);
    // The context class has to leave the stack first, so that TopScope then yields the enclosing
    // scope, which is where the derived class is registered.
    PopScope(c);
    if (Ref<IRTTIScope> below = TopScope(c)) below->AddMember(derived);
    c.ScopeStack->Push(derived);
    // Must match the class just pushed, because EnterContext and PlaceholderScope both take
    // ContextClass to be the entry on the stack.
    c.ContextClass = derived;
  }
  if (Ref<IRTTIScope> top = TopScope(c)) {
    top->SetResolved(true);
    AddFeature(top, c.Rhs(0).Element);
  }
}

void NextDefinition(TCompiler& c, TElement& r) { AddFeature(TopScope(c), c.Rhs(1).Element); }

void UnquotedName(TCompiler& c, TElement& r) { r.Text = Unquoted(Text(c.Rhs(0))); }

void ContextParameters(TCompiler& c, TElement& r) { PushParameters(c, r.List); }

// Pushes an empty scope too, so an operation without parameters ends in OperationDefinition the
// same way as one with them.
void NoContextParameters(TCompiler& c, TElement& r) {
  r.List = NewList();
  PushParameters(c, r.List);
}

void AttributeDefinition(TCompiler& c, TElement& r) {
  const std::string name = Text(c.Rhs(2));
  Ref<IRTTIScope> top = TopScope(c);
  // Runs before FirstDefinition or NextDefinition adds the property, so the lookup cannot find the
  // new property itself. The report does not stop the definition: the property is still built.
  if (top && top->Lookup(name, IRTTIProperty::IID)) c.ReportAt(&c.Rhs(1), "class attribute already exists.");
  Ref<IRTTIProperty> property(new TRTTIProperty(name, c.Rhs(4).Type));
  property->SetPropertyValue(c.Rhs(6).Value);
  r.Element = property;
  r.Type = property->GetPropertyType();
  r.Value = nullptr;
}

// The parameters were visible in the body through the scope that
// ContextParameters pushed; it ends with the definition.
void OperationDefinition(TCompiler& c, TElement& r) {
  PopParameters(c);
  Ref<IRTTIMethod> method(new TRTTIMethod(Text(c.Rhs(2)), c.Rhs(4).List, c.Rhs(7).Type));
  method->SetResultValue(c.Rhs(9).Value);
  r.Element = method;
  r.Type = method->GetResultType();
  r.Value = nullptr;
}

// The list grows from its end. For a, b, c the last parameter yields [c], the next reduction puts
// b in front for [b, c], and the first gives [a, b, c]. A negative restIndex marks the last
// parameter, which has no rest to append.
void Parameter(TCompiler& c, TElement& r, const Ref<IRTTIClass>& type, int32_t restIndex) {
  r.List = NewList(Ref<IRTTIProperty>(new TRTTIProperty(Text(c.Rhs(0)), type)));
  if (restIndex >= 0) Append(r.List, c.Rhs(restIndex).List);
  r.Type = type;
}

void Parameters(TCompiler& c, TElement& r) { Parameter(c, r, c.Rhs(2).Type, 4); }
void LastParameter(TCompiler& c, TElement& r) { Parameter(c, r, c.Rhs(2).Type, -1); }

// ---- Package declarations ---------------------------------------------------

void PackageImports(TCompiler& c, int32_t index) {
  // The position of the list differs between the two productions, hence the index. A missing list
  // is stored as an empty one, and nothing happens when no package is open.
  if (c.CurrentPackage) c.CurrentPackage->SetImports(c.Rhs(index).List ? c.Rhs(index).List : NewList());
}

void LaterPackageImports(TCompiler& c, TElement& r) { PackageImports(c, 1); }
void FirstPackageImports(TCompiler& c, TElement& r) { PackageImports(c, 0); }

void PackageName(TCompiler& c, TElement& r) {
  const std::string name = Text(c.Rhs(0));
  Ref<IRTTIPackage> package = Supports<IRTTIPackage>(c.SymbolTable->FindMember(name, IRTTIPackage::IID));
  if (package && package == c.SymbolTable->GetSystemPackage()) {
    // The System package is declared from scratch: no model class may leak in.
    c.SymbolTable->Clear();
    // The table is replaced as a whole, so the main package, the scope stack and the package
    // variable must be taken again from the new one; references to the old table's members would
    // no longer belong to the program.
    c.SymbolTable = TRTTIGlobals::Create();
    c.MainPackage = c.SymbolTable->GetMainPackage();
    c.MainPackage->SetImports(NewList());
    // The stack is rebuilt from the bottom up: globals, then the main package, and below the
    // System package on top, as for other packages.
    c.ScopeStack->ReleaseAll();
    c.ScopeStack->Push(c.SymbolTable);
    c.ScopeStack->Push(c.MainPackage);
    // The old context class is no longer on the stack; if it stayed here, the next EnterContext
    // would pop an unrelated scope.
    c.ContextClass = nullptr;
    package = c.SymbolTable->GetSystemPackage();
  } else if (!package) {
    package = new TRTTIPackage(name);
    c.SymbolTable->AddMember(package);
  }
  // Reached for a new, a known and the System package alike. PackageDeclaration pops this entry at
  // the end of the package.
  c.ScopeStack->Push(package);
  c.CurrentPackage = package;
  r.Element = package;
}

void PackageDeclaration(TCompiler& c, TElement& r) {
  Ref<IRTTIPackage> package = Supports<IRTTIPackage>(c.Rhs(1).Element);
  if (!package) return;
  Ref<IRTTIElementList> members = package->GetMembers();
  // Placeholders may be filled in by declarations further down, so unresolved classes are reported
  // at the end of the package. The System package is exempt from this check.
  if (package != c.SymbolTable->GetSystemPackage()) {
    for (int32_t i = 0, n = members ? members->Count() : 0; i < n; ++i) {
      // An alias of an unknown class was reported at that class already.
      Ref<IRTTIClass> cls = Supports<IRTTIClass>(members->Get(i));
      if (cls && !Supports<IRTTIClassAlias>(cls) && !cls->GetResolved()) c.ReportAt(&c.Rhs(3), "Class " + cls->GetName() + " has not been defined.");
    }
  }
  // Sorting comes before WriteEndProduct, which therefore receives the package with its members in
  // sorted order.
  if (members) members->Sort();
  c.WriteEndProduct(package);
  PopScope(c);
  // Back in an enclosing package, its later classes and placeholders are its own.
  if (Ref<IRTTIPackage> outer = Supports<IRTTIPackage>(TopScope(c)); outer && outer != c.MainPackage &&
                                                                       !Supports<IRTTIGlobals>(outer))
    c.CurrentPackage = outer;
  ++c.PackageCount;
  r.Element = package;
}

// ---- Class declarations -----------------------------------------------------

void ClassHead(TCompiler& c, TElement& r) {
  const std::string name = Text(c.Rhs(0));
  Ref<IRTTIScope> top = TopScope(c);
  Ref<IRTTIClass> cls = top ? Supports<IRTTIClass>(top->FindMember(name, IRTTIClass::IID)) : nullptr;
  if (!cls) {
    Ref<IRTTIClass> named = c.Rhs(0).Type;
    cls = NewClass(name, c.SymbolTable->GetAnyClass(), IOCLAny::IID,
                   named ? named->GetImmediateElementType() : nullptr);
    if (top) top->AddMember(cls);
  } else if (!cls->IsCollection() && cls->GetResolved() && c.CurrentPackage != c.SymbolTable->GetSystemPackage()) {
    c.ReportAt(&c.Rhs(0), "Class has already been defined.");
  }
  TypeCompletion(c, cls);
  // Set after the duplicate test above, which reads this flag; set earlier, it would make the
  // first declaration of a placeholder look like a second one.
  cls->SetResolved(true);
  c.ScopeStack->Push(cls);
  r.Type = cls;
  r.Element = nullptr;
}

void Extends(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> ancestor = c.Rhs(1).Type;
  if (!ancestor) {
    c.ReportAt(&c.Rhs(1), "Class not found.");
    ancestor = new TRTTIClass(Text(c.Rhs(1)));
  }
  r.Type = ancestor;
  Ref<IRTTIClass> cls = TopClass(c);
  // Any is the root of the class tree and keeps no ancestor, even when its declaration names one.
  if (cls && cls->GetName() != "Any") {
    cls->SetAncestor(ancestor);
    // The kind is copied from the ancestor, so a class that extends a collection class carries the
    // same kind.
    cls->SetClassKind(ancestor->GetClassKind());
  }
}

void NoExtends(TCompiler& c, TElement& r) {
  r.Type = c.SymbolTable->GetAnyClass();
  Ref<IRTTIClass> cls = TopClass(c);
  // Without the name test, Any would become its own ancestor, and a walk up the ancestors would
  // not end.
  if (cls && cls->GetName() != "Any") cls->SetAncestor(r.Type);
}

void Features(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> cls = TopClass(c);
  Ref<IRTTIElement> feature = c.Rhs(1).Element;
  if (!cls || !feature) return;
  // The lookup must come before AddFeature, or it would find the feature itself. A repeated
  // attribute is a warning and is still added; methods are not tested, as they may be overloaded.
  if (Supports<IRTTIProperty>(feature) && cls->Lookup(feature->GetName(), IRTTIProperty::IID))
    c.ReportAt(&c.Rhs(1), "class attribute already exists.", zsWarning);
  AddFeature(cls, feature);
}

void NoFeatures(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> cls = TopClass(c);
  Ref<IRTTIElementList> members = cls ? cls->GetMembers() : nullptr;
  // This production adds no feature, so members present here were in the class before it.
  if (members && members->Count() > 0) c.ReportAt(nullptr, "Class has already been defined.");
}

void ClassDeclaration(TCompiler& c, TElement& r) {
  // Closes the class that ClassHead pushed, which makes the enclosing scope the top one again.
  PopScope(c);
  r.Type = c.Rhs(1).Type;
  r.Element = r.Type;
  SetLine(c, r.Type, &c.Rhs(0));
}

void ClassAlias(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> aliased = c.Rhs(3).Type;
  // A placeholder may still be declared further down (members are sorted,
  // so the package's own text puts aliases first); it surfaces at the end.
  if (!aliased) c.ReportAt(&c.Rhs(3), "Class has not been defined.");
  const std::string name = Text(c.Rhs(1));
  Ref<IRTTIScope> top = TopScope(c);
  // The model type of the new name left a placeholder the alias stands for.
  if (Ref<IRTTIClass> placeholder = top ? Supports<IRTTIClass>(top->FindMember(name, IRTTIClass::IID)) : nullptr;
      placeholder && !placeholder->GetResolved() && placeholder->GetMembers()->Count() == 0)
    top->GetMembers()->Delete(top->GetMembers()->IndexOf(placeholder));
  // Created and added after the empty placeholder is gone, since AddMember can refuse a name that
  // is already taken. A placeholder that is resolved or has members stays where it is.
  Ref<IRTTIClass> alias(new TRTTIClassAlias(name, aliased));
  SetLine(c, alias, &c.Rhs(0));
  if (top) top->AddMember(alias);
  r.Type = alias;
  r.Element = alias;
}

void EnumerationClass(TCompiler& c, TElement& r) {
  const std::string name = Text(c.Rhs(1));
  Ref<IRTTIScope> top = TopScope(c);
  Ref<IRTTIClass> string = c.SymbolTable->GetStringClass();
  Ref<IRTTIClass> cls = top ? Supports<IRTTIClass>(top->FindMember(name, IRTTIClass::IID)) : nullptr;
  if (cls) {
    // Reuses the class found under this name instead of making a new one, so features that already
    // refer to it see the enumeration.
    cls->SetAncestor(string);
  } else {
    cls = NewClass(name, string, IOCLAny::IID);
    if (top) top->AddMember(cls);
  }
  Ref<IRTTIElementList> values = c.Rhs(2).List ? c.Rhs(2).List : NewList();
  // EnumValue built the literals without a type; they receive the enumeration class now that it
  // exists.
  for (int32_t i = 0; i < values->Count(); ++i)
    if (Ref<IRTTIValue> literal = Supports<IRTTIValue>(values->Get(i))) literal->SetValueType(cls);
  cls->SetEnums(values);
  cls->SetResolved(true);
  SetLine(c, cls, &c.Rhs(0));
  r.Type = cls;
  r.Element = cls;
  r.List = nullptr;
}

// Placeholders of model types go to the package being declared: inside a
// class or a parameter list the top scope is no place for a class.
Ref<IRTTIClass> ModelTypePlaceholder(TCompiler& c, const std::string& name, const Ref<IRTTIClass>& ancestor,
                                     const TGUID& guid, const Ref<IRTTIClass>& elementType = nullptr) {
  Ref<IRTTIClass> cls = NewClass(name, ancestor, guid, elementType);
  // The class is not marked resolved. ClassHead or EnumerationClass can find it here by name and
  // complete it; otherwise PackageDeclaration reports it, except in the System package. Without a
  // current package it is returned but registered nowhere.
  if (c.CurrentPackage) c.CurrentPackage->AddMember(cls);
  return cls;
}

// A model type named by a qualified name: in the prefix's package, else
// through the scopes; placeholder answers whether an unknown name gets one.
Ref<IRTTIClass> ModelClass(TCompiler& c, TElement& name, bool placeholder) {
  Ref<IRTTIPackage> package = Supports<IRTTIPackage>(name.Element);
  const std::string text = Text(name);
  // A name missing from the prefix's package gives null even when placeholder is true, so no class
  // is invented in another package. Feature and FeatureParameter report such a null type.
  if (package) return PackageClass(package, text);
  Ref<IRTTIClass> cls = ScopeClass(c, text);
  if (!cls && placeholder) cls = ModelTypePlaceholder(c, text, c.SymbolTable->GetAnyClass(), IOCLAny::IID);
  return cls;
}

void ModelTypeByName(TCompiler& c, TElement& r) {
  r.Type = ModelClass(c, c.Rhs(0), true);
  r.Element = nullptr;
}

void CollectionModelType(TCompiler& c, TElement& r) {
  TElement& inner = c.Rhs(2);
  // Composes the whole type's text from its parts: Set around Person gives Set(Person).
  r.Text = Text(c.Rhs(0)) + "(" + Text(inner) + ")";
  Ref<IRTTIClass> element = inner.Type ? inner.Type : c.SymbolTable->GetAnyClass();
  r.Type = GenericInstance(ContextOf(c), CollectionKindClass(c.SymbolTable, Text(c.Rhs(0))), element);
  r.Element = nullptr;
}

void StringModelType(TCompiler& c, TElement& r) {
  r.Text = Unquoted(Text(c.Rhs(0)));
  r.Type = ScopeClass(c, r.Text);
  if (!r.Type) r.Type = ModelTypePlaceholder(c, r.Text, nullptr, IOCLAny::IID);
  TypeCompletion(c, r.Type);
}

void GenericModelType(TCompiler& c, TElement& r) {
  TElement& inner = c.Rhs(2);
  const std::string name = Text(c.Rhs(0));
  r.Text = name + "(" + Text(inner) + ")";
  Ref<IRTTIClass> element = inner.Type;
  if (!element) {
    c.ReportAt(&inner, "Collection element Class not found.");
    element = c.SymbolTable->GetAnyClass();
  }
  // No plain placeholder is requested from ModelClass, because an unknown generic needs a
  // different one: the block below creates it with the collection interface and Any as element
  // type.
  Ref<IRTTIClass> generic = name == "Collection" ? c.SymbolTable->GetCollectionClass() : ModelClass(c, c.Rhs(0), false);
  if (!generic) {
    Ref<IRTTIClass> any = c.SymbolTable->GetAnyClass();
    generic = ModelTypePlaceholder(c, name, any, IOCLCollection::IID, any);
  }
  r.Type = GenericInstance(ContextOf(c), generic, element);
  // An instance such as this has no declaration of its own that could mark it resolved later.
  r.Type->SetResolved(true);
  r.Element = nullptr;
}

void TupleModelType(TCompiler& c, TElement& r) {
  r.Type = c.SymbolTable->GetTupleClass();
  TypeCompletion(c, r.Type);
}

void FeatureName(TCompiler& c, TElement& r) { TypeCompletion(c, nullptr); }

void QuotedFeatureName(TCompiler& c, TElement& r) {
  r.Text = Unquoted(Text(c.Rhs(0)));
  TypeCompletion(c, nullptr);
}

void FeatureParameters(TCompiler& c, TElement& r) {
  r.List = c.Rhs(1).List ? c.Rhs(1).List : NewList();
  PushParameters(c, r.List);
}

// The list is empty but not null, and that difference matters: Feature takes a list that is
// present as a method and a null one as a property. No scope is pushed here.
void NoFeatureParameters(TCompiler& c, TElement& r) { r.List = NewList(); }

void Initialiser(TCompiler& c, TElement& r) {
  r.Type = c.Rhs(1).Type;
  r.Value = c.Rhs(1).Value;
}

void Feature(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.Rhs(3).Type;
  if (!type) {
    c.ReportAt(&c.Rhs(3), "member class not found.");
    type = c.SymbolTable->GetAnyClass();
  }
  const std::string name = Text(c.Rhs(0));
  // Presence of the list decides, not its length, so empty parentheses still make a method.
  if (Ref<IRTTIElementList> params = c.Rhs(1).List) {
    Ref<IRTTIMethod> method(new TRTTIMethod(name, params, type));
    method->SetResultValue(c.Rhs(4).Value);
    // The result value was built while the parameters were in scope; they have to go before the
    // next feature is read.
    PopParameters(c);
    r.Element = method;
  } else {
    r.Element = Ref<IRTTIProperty>(new TRTTIProperty(name, type));
  }
  SetLine(c, r.Element, &c.Rhs(0));
  r.Type = type;
  r.Value = nullptr;
  r.List = nullptr;
}

// The argument is kept as a string literal without its quotes, whatever kind of token it came
// from.
Ref<IRTTIElement> PragmaArgument(TCompiler& c, int32_t index) {
  return Ref<IRTTIValue>(new TRTTIStringLiteral(c.SymbolTable->GetStringClass(), Unquoted(Text(c.Rhs(index)))));
}

void NoPragmaArguments(TCompiler& c, TElement& r) { r.List = NewList(); }

void NextPragmaArgument(TCompiler& c, TElement& r) {
  if (!r.List) r.List = NewList();
  r.List->Add(PragmaArgument(c, 2));
}

void FirstPragmaArgument(TCompiler& c, TElement& r) { r.List = NewList(PragmaArgument(c, 0)); }

void Pragma(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> string = c.SymbolTable->GetStringClass();
  r.Value = Ref<IRTTIValue>(new TRTTIPragma(string, Text(c.Rhs(1)), c.Rhs(2).List ? c.Rhs(2).List : NewList()));
  r.Type = string;
  r.List = nullptr;
}

// Unlike the parameters of a context operation, a missing type is reported here and replaced by
// Any before the shared Parameter builds the list.
void FeatureParameter(TCompiler& c, TElement& r, int32_t restIndex) {
  Ref<IRTTIClass> type = c.Rhs(2).Type;
  if (!type) {
    c.ReportAt(&c.Rhs(2), "class not found.");
    type = c.SymbolTable->GetAnyClass();
  }
  Parameter(c, r, type, restIndex);
}

void FeatureParameterList(TCompiler& c, TElement& r) { FeatureParameter(c, r, 4); }
void LastFeatureParameter(TCompiler& c, TElement& r) { FeatureParameter(c, r, -1); }

// The numbers are production numbers of the grammar and must change with it: a production that
// moves would otherwise run another's action with the wrong Rhs positions. One action may serve
// several productions, as EnumValue does for 72 and 73.
const TZudazActionEntry kActions[] = {
    {51, TypeAfterColon},
    {54, TypeName},
    {55, TypeName},
    {56, TypeAfterColon},
    {58, CollectionType},
    {61, NamedType},
    {65, NextTupleField},
    {66, NoTupleFields},
    {67, TupleType},
    {68, TupleField},
    {69, NextEnumValue},
    {70, FirstEnumValue},
    {71, EnumType},
    {72, EnumValue},
    {73, EnumValue},
    {75, PackagePrefix},
    {76, PrefixedName},
    {78, DottedName},
    {164, BareContext},
    {165, ContextSubject},
    {166, AliasedContextSubject},
    {167, ContextType},
    {168, ContextCollection},
    {169, FirstDefinition},
    {170, NextDefinition},
    {172, UnquotedName},
    {173, ContextParameters},
    {174, NoContextParameters},
    {175, AttributeDefinition},
    {176, OperationDefinition},
    {177, Parameters},
    {178, LastParameter},
    {180, UnquotedName},
    {183, LaterPackageImports},
    {187, FirstPackageImports},
    {189, PackageDeclaration},
    {190, PackageName},
    {191, ClassHead},
    {192, Extends},
    {193, NoExtends},
    {194, Features},
    {195, NoFeatures},
    {196, ClassDeclaration},
    {197, ClassAlias},
    {198, EnumerationClass},
    {199, ModelTypeByName},
    {200, CollectionModelType},
    {201, StringModelType},
    {202, GenericModelType},
    {203, TupleModelType},
    {204, FeatureName},
    {205, QuotedFeatureName},
    {208, FeatureParameters},
    {210, NoFeatureParameters},
    {213, Initialiser},
    {216, Feature},
    {218, NoPragmaArguments},
    {219, NextPragmaArgument},
    {220, FirstPragmaArgument},
    {221, Pragma},
    {222, FeatureParameterList},
    {223, LastFeatureParameter},
};

}  // namespace

void InstallZudazDeclarationActions() { InstallZudazActions(kActions); }

// The list is derived from the same table that is installed, so the two cannot drift apart. It is
// built on the first call, and the returned reference stays valid afterwards.
const std::vector<int32_t>& ZudazDeclarationProductions() {
  static const std::vector<int32_t> productions = ZudazActionProductions(kActions);
  return productions;
}
