/*
 * Runs while the parser reduces: an action reads the right-hand side through c.Rhs(i) and leaves
 * the type, value, element and list of the new node in r, which starts as a copy of the first
 * symbol. Operators, names, navigation, calls and collection operations pass their parts to the
 * typing checks and store what comes back. Two compiler stacks carry context between reductions:
 * ScopeStack for the visible names, IteratorStack for the variable that owns a bare attribute.
 * What one action pushes a later one pops, so the two have to stay paired. kActions ties the
 * functions to production numbers.
 */
#include "zudaz/compiler/expractions.h"

#include <utility>

#include "zudaz/compiler/actionsupport.h"
#include "zudaz/compiler/typing.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/oclintf.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/rttitext.h"

namespace {

using TCompiler = Zudaz_rev2a_norwYaccClass;
using TElement = TZudazStackElement;

// Name of the implicit iterator that OperationName creates; a variable named in the source takes
// its place.
constexpr const char* kIteratorName = "$ITERATOR$";
constexpr const char* kIteratorScope = "_iterator_vars_";

TTypingContext ContextOf(const TCompiler& c) {
  return {c.SymbolTable, c.ScopeStack, c.CurrentPackage, c.SourceFileName};
}

TTypedExpr Parts(const TElement& e) { return {e.Element, e.List, ParseNodeText(&e), e.Type, e.Value}; }

// Overwrites all five fields, nulls included, so nothing of the default copy in r survives. Unary
// has to put part of it back for that reason.
void Store(TElement& r, const TTypedExpr& t) {
  r.Element = t.element;
  r.List = t.list;
  r.Text = t.text;
  r.Type = t.type;
  r.Value = t.value;
}

// The line of e's first token; without a parse tree the input's line.
int32_t LineOf(const TCompiler& c, TYaccStackElement* e) {
  // FirstToken may yield null and a node may lack a lexeme; the input's current line then stands
  // in, and 0 when there is no lexer or no input.
  e = FirstToken(e);
  if (e && e->Lexeme()) return e->Lexeme()->Line();
  TLexConsumer* input = c.Lexer() ? c.Lexer()->Consumer() : nullptr;
  return input ? input->Line() : 0;
}

// Modes used here: 1 after the let keyword, 2 after an expression or literal with its type, 4
// after "->" with the collection's type.
void Completion(TCompiler& c, const Ref<IRTTIClass>& type, uint8_t mode) { c.SetCompletion(TopScope(c), type, mode); }

// Sends the checks' messages to the elements of the production: sites
// given as right-hand-side indexes (-1 where the check cannot report).
TTypingReport Reporter(TCompiler& c, std::initializer_list<std::pair<TTypingSite, int32_t>> sites) {
  // The array behind the braced list is a temporary of the calling expression, so the closure
  // keeps a vector of its own. The compiler is held by reference and has to outlive the report
  // function.
  std::vector<std::pair<TTypingSite, int32_t>> table(sites);
  return [&c, table](TTypingSite site, const std::string& message) {
    TYaccStackElement* at = nullptr;
    // A site missing from the table, or listed with -1, leaves the position null and the message
    // is reported without an element.
    for (const auto& [s, index] : table)
      if (s == site && index >= 0) {
        at = &c.Rhs(index);
        // These two sites point at the end of the element: in s.substring('x') the callee is
        // s.substring and the message lands on substring, not on s.
        if (site == TTypingSite::LastToken || site == TTypingSite::Whole) at = LastToken(at);
      }
    c.ReportAt(at, message);
  };
}

// Creates the list on first use and stores it in the element, so a second call returns the same
// list. On r it normally finds the list copied from the first symbol, which is how the list
// actions append to what came before.
Ref<IRTTIElementList> ListOf(TElement& e) {
  if (!e.List) e.List = NewList();
  return e.List;
}

// Tolerates a null scope, a null member and a member that is not in the scope; nothing is deleted
// then.
void RemoveMember(const Ref<IRTTIScope>& scope, const Ref<IRTTIElement>& member) {
  Ref<IRTTIElementList> members = scope ? scope->GetMembers() : nullptr;
  const int32_t index = members && member ? members->IndexOf(member) : -1;
  if (index >= 0) members->Delete(index);
}

void PopIterator(TCompiler& c) {
  if (!c.IteratorStack->IsEmpty()) c.IteratorStack->Pop();
}

// A scope of its own for an iterator's variable; the properties stay alive
// in the tree after the scope is gone, so the scope owns nothing.
Ref<IRTTIScope> PushIteratorScope(TCompiler& c, const Ref<IRTTIProperty>& variable) {
  // The caller leaves this scope on the stack. EndIteratorVariable pops it for the operations with
  // a single variable, IterateSpec for iterate.
  Ref<IRTTIScope> scope(new TRTTIScope(kIteratorScope, false));
  scope->AddMember(variable);
  c.ScopeStack->Push(scope);
  return scope;
}

// The element class the "->" before pushed (Any when it pushed none).
Ref<IRTTIClass> OperandElementClass(const TCompiler& c) {
  // Works only while the pushed class is still on top. Once PushIteratorScope has run, the top is
  // the variable's scope, so the element class has to be read before that.
  Ref<IRTTIClass> cls = Supports<IRTTIClass>(TopScope(c));
  return cls ? cls : c.SymbolTable->GetAnyClass();
}

// ---- Program, declarations and blocks ----------------------------------

void Program(TCompiler& c, TElement& r) {
  // A program without a final expression leaves the main block as it was, but the end product is
  // still requested.
  if (r.Value) c.MainPackage->SetMainBlock(NewList(r.Value));
  c.WriteEndProduct(c.MainPackage);
}

void Declarations(TCompiler& c, TElement& r) {
  if (c.Rhs(1).Element) ListOf(r)->Add(c.Rhs(1).Element);
}

void FirstDeclaration(TCompiler& c, TElement& r) {
  r.List = NewList(c.Rhs(0).Element);
}

// The default copy describes the leading symbol; type and value have to come from the expression
// behind it.
void TakeSecond(TCompiler& c, TElement& r) {
  r.Type = c.Rhs(1).Type;
  r.Value = c.Rhs(1).Value;
}

// Wraps the let list and the final expression in one statements node that has the expression's
// type. ListOf supplies an empty list when there are no lets.
void Unit(TCompiler& c, TElement& r) {
  r.Type = c.Rhs(1).Type;
  r.Value = Ref<IRTTIValue>(new TRTTIStatements(r.Type, ListOf(c.Rhs(0)), c.Rhs(1).Value));
}

// Adds the let property of the definition at rhs index to scope; a second
// definition of the name in the same scope is reported at its "=".
void AddLet(TCompiler& c, const Ref<IRTTIScope>& scope, int32_t index) {
  TElement& definition = c.Rhs(index);
  // A definition without an element, or a missing scope, is passed over without a message.
  Ref<IRTTIElement> let = definition.Element;
  if (!let || !scope) return;
  // Only the given scope is searched, so an inner let may reuse the name of an outer one. Child(1)
  // of a definition is its "="; a definition without enough children is reported as a whole.
  if (scope->FindMember(let->GetName(), IRTTIElement::IID) || !scope->AddMember(let))
    c.ReportAt(definition.ChildCount() > 1 ? definition.Child(1) : &definition,
               "Let variable already defined in this scope");
}

void LetDeclaration(TCompiler& c, TElement& r) {
  Ref<IRTTIScope> top = TopScope(c);
  // Inside a context the class itself is on top of the scope stack. Adding the let there would
  // make it a member of the model's class, so it goes to the main package. Both pointers are
  // compared as IRTTIScope, because addresses of different interfaces of one object can differ.
  const bool inContext = c.ContextClass && top && top.get() == static_cast<IRTTIScope*>(c.ContextClass.get());
  AddLet(c, inContext ? Ref<IRTTIScope>(c.MainPackage) : top, 0);
}

void ImportDeclaration(TCompiler& c, TElement& r) {
  Ref<IRTTIElementList> names = c.Rhs(0).List;
  // Created only when absent, so a second import clause appends to the names of the first.
  if (!c.MainPackage->GetImports()) c.MainPackage->SetImports(NewList());
  for (int32_t i = 0, n = names ? names->Count() : 0; i < n; ++i) c.MainPackage->GetImports()->Add(names->Get(i));
}

void LetList(TCompiler& c, TElement& r) {
  // A duplicate is reported by AddLet, yet its element still joins the list below.
  AddLet(c, TopScope(c), 1);
  if (c.Rhs(1).Element) ListOf(r)->Add(c.Rhs(1).Element);
}

void FirstLet(TCompiler& c, TElement& r) {
  // The scope opens after the first definition has been reduced, and a later let is added after
  // its own value too. A value therefore can't see the name it defines: with an outer x of 2, the
  // inner "let x : Integer = x + 1" reads the outer one and gives 3.
  c.ScopeStack->Push(Ref<IRTTIScope>(new TRTTIScope("_local_", false)));
  AddLet(c, TopScope(c), 0);
  r.List = NewList(c.Rhs(0).Element);
}

// Closes the scope opened by FirstLet. The final expression was typed when it was reduced, so Unit
// no longer needs the names.
void Block(TCompiler& c, TElement& r) {
  PopScope(c);
  Unit(c, r);
}

// The right-hand side is let, name, ":" and type, hence 1 and 3. The property has no value until
// LetDefinition supplies it.
void LetHead(TCompiler& c, TElement& r) {
  r.Type = c.Rhs(3).Type;
  r.Element = Ref<IRTTIProperty>(new TRTTIProperty(ParseNodeText(&c.Rhs(1)), r.Type));
}

void LetKeyword(TCompiler& c, TElement& r) { Completion(c, nullptr, 1); }

void LetDefinition(TCompiler& c, TElement& r) {
  Ref<IRTTIProperty> let = Supports<IRTTIProperty>(c.Rhs(0).Element);
  Ref<IRTTIValue> value = c.Rhs(2).Value;
  Ref<IRTTIClass> declared = c.Rhs(0).Type;
  Ref<IRTTIClass> valueType = c.Rhs(2).Type;
  if (let) {
    // The value is attached before the type check, so the property is complete even when a
    // mismatch is reported.
    let->SetPropertyValue(value);
    let->SetFlag(true);  // a let constant
  }
  // The line recorded is that of the let head, not of the value, which may start further down.
  if (value)
    value->SetDebugInfo(Ref<IRTTIDebugInfo>(new TRTTIDebugInfo(c.SourceFileName, LineOf(c, &c.Rhs(0)))));
  // The value has to conform to the declared type: an Integer fits "let three : Real", a String
  // does not fit an Integer. T is the type of null and is let through for any declared type.
  if (declared && valueType && !valueType->ConformsToClass(declared) && valueType->GetName() != "T") {
    c.ReportAt(&c.Rhs(1), "incompatible types (" + declared->GetName() + " and " + valueType->GetName() + ")");
  } else if (declared && declared->GetEnums() && declared->GetEnums()->Count() > 0) {
    // Only a literal has a value that is known here. With the values red and green, 'blue' is
    // reported, while a computed string passes this point unchecked.
    Ref<IRTTILiteral> literal = Supports<IRTTILiteral>(value);
    if (literal && !declared->GetEnums()->FindByName(literal->GetValueText()))
      c.ReportAt(&c.Rhs(2), "Enum value does not match.");
  }
  // Replaces the completion context that the value's own reduction left behind.
  Completion(c, declared, 2);
}

// The list holds bare names only; loading was done by ImportName when the name itself was reduced.
void ImportNames(TCompiler& c, TElement& r) {
  ListOf(r)->Add(Ref<IRTTIElement>(new TRTTIElement(ParseNodeText(&c.Rhs(2)))));
}

void FirstImportName(TCompiler& c, TElement& r) {
  r.List = NewList(Ref<IRTTIElement>(new TRTTIElement(ParseNodeText(&c.Rhs(1)))));
}

void ImportName(TCompiler& c, TElement& r) {
  // A package already in the symbol table is not loaded again. A name that fails to load still
  // reaches the import list, since the list actions don't look at the outcome.
  if (!c.SymbolTable->FindMember(r.Text, IRTTIPackage::IID)) c.ImportPackage(r.Text, true, "");
}

void IfExpression(TCompiler& c, TElement& r) {
  TElement& condition = c.Rhs(1);
  TElement& thenPart = c.Rhs(3);
  TElement& elsePart = c.Rhs(5);
  // A condition without a type is not reported here, which avoids a second message for one
  // mistake.
  if (condition.Type && !condition.Type->ConformsToClass(c.SymbolTable->GetBooleanClass()))
    c.ReportAt(&condition, "Boolean Expression expected.");
  // The two types must be the same class object; conformance is not enough. "if true then 1 else
  // 2.0 endif" is reported at 2.0, and the whole expression keeps the type of its THEN part,
  // Integer.
  if (thenPart.Type && thenPart.Type != elsePart.Type) c.ReportAt(&elsePart, "THEN type should match ELSE type.");
  r.Type = thenPart.Type;
  r.Value = Ref<IRTTIValue>(new TRTTIConditional(r.Type, condition.Value, thenPart.Value, elsePart.Value));
  Completion(c, r.Type, 2);
}

// ---- Literals ------------------------------------------------------------

void Literal(TCompiler& c, TElement& r, const Ref<IRTTIClass>& type, Ref<IRTTIValue> value) {
  r.Type = type;
  r.Value = std::move(value);
  Completion(c, type, 2);
}

// StringLiteralText drops the quotes and resolves escapes, so a backslash and n in the source
// become one line break.
void StringLiteral(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.SymbolTable->GetStringClass();
  Literal(c, r, type, Ref<IRTTIValue>(new TRTTIStringLiteral(type, StringLiteralText(r.Text))));
}

// Digits that don't fit 64 bits end the compile with an internal compiler error message.
void IntegerLiteral(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.SymbolTable->GetIntegerClass();
  Literal(c, r, type, Ref<IRTTIValue>(new TRTTIIntegerLiteral(type, IntegerLiteralValue(r.Text))));
}

void RealLiteral(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.SymbolTable->GetRealClass();
  Literal(c, r, type, Ref<IRTTIValue>(new TRTTIRealLiteral(type, RTTIStrToFloat(r.Text))));
}

// One template serves the three productions; unknown is a Boolean value of its own, so "unknown
// and false" gives false.
template <TRTTIExtendedBoolean kValue>
void BooleanLiteral(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.SymbolTable->GetBooleanClass();
  Literal(c, r, type, Ref<IRTTIValue>(new TRTTIBooleanLiteral(type, kValue)));
}

void NullLiteral(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.SymbolTable->GetTClass();
  Literal(c, r, type, Ref<IRTTIValue>(new TRTTINullLiteral(type)));
}

// "#" and a name has no meaning yet: said so rather than compiled to nothing.
void EnumLiteral(TCompiler& c, TElement& r) {
  c.ReportAt(&c.Rhs(0), "enumeration literal #" + ParseNodeText(&c.Rhs(1)) + " is not supported.");
  // Without the two resets r would keep what the default copy of "#" brought along.
  r.Type = nullptr;
  r.Value = nullptr;
}

void NoItems(TCompiler& c, TElement& r) { r.List = NewList(); }

void FirstItem(TCompiler& c, TElement& r) {
  r.List = NewList(c.Rhs(0).Value);
  // The first item fixes the element type of the whole literal; NextItem compares the later ones
  // with it.
  r.Type = c.Rhs(0).Type;
}

void NextItem(TCompiler& c, TElement& r) {
  TElement& item = c.Rhs(2);
  // The item is added before the check, so a rejected one stays in the list. Sequence{1, 'a'} is
  // reported at 'a' and remains a Sequence(Integer).
  ListOf(r)->Add(item.Value);
  if (item.Type && r.Type && !item.Type->ConformsToClass(r.Type)) c.ReportAt(&item, "incompatible element type.");
}

// How a range should expand is open: its first value stands, and the user is told.
void RangeItem(TCompiler& c, TElement& r) {
  // The default copy in r already carries the first value, so only the message is left to do.
  // Being a warning, it doesn't stop the program: Sequence{1 .. 3}->size() gives 1.
  c.ReportAt(&c.Rhs(1), "range item not supported - only its first value is used", zsWarning);
}

void CollectionLiteral(TCompiler& c, TElement& r) {
  TElement& items = c.Rhs(2);
  Ref<IRTTIElementList> list = items.List ? items.List : NewList();
  Ref<IRTTIClass> element = items.Type;
  // With no items there is no element type to take over: "{}" becomes Bag(_Untyped_).
  if (!element) element = c.SymbolTable->GetUntypedClass();
  r.Type = GenericInstance(ContextOf(c), CollectionKindClass(c.SymbolTable, ParseNodeText(&c.Rhs(0))), element);
  r.Type->SetResolved(true);
  r.Value = Ref<IRTTIValue>(new TRTTICollectionValue(r.Type, list));
  r.List = list;
  Completion(c, r.Type, 2);
}

void FirstTupleItem(TCompiler& c, TElement& r) { r.List = NewList(c.Rhs(0).Element); }

void NextTupleItem(TCompiler& c, TElement& r) {
  if (c.Rhs(2).Element) ListOf(r)->Add(c.Rhs(2).Element);
}

void TupleItem(TCompiler& c, TElement& r) {
  Ref<IRTTIValue> value = c.Rhs(3).Value;
  // The type is the declared one if given, else that of the expression, else that of the value
  // node, else Undefined. For "a = 1" Rhs(1) has no type and the item becomes an Integer.
  Ref<IRTTIClass> type = c.Rhs(1).Type;
  if (!type) type = c.Rhs(3).Type;
  if (!type && value) type = value->GetValueType();
  if (!type) type = c.SymbolTable->GetUndefinedClass();
  Ref<IRTTIProperty> item(new TRTTIProperty(ParseNodeText(&c.Rhs(0)), type));
  item->SetPropertyValue(value);
  r.Element = item;
  r.Type = type;
}

void TupleLiteral(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> builtIn = c.SymbolTable->GetTupleClass();
  // A tuple literal gets a class of its own under the built-in name and derived from it. Adding
  // the items to the built-in class would mix the members of different literals.
  Ref<IRTTIClass> type(new TRTTIClass(builtIn->GetName(), builtIn));
  type->SetIsTuple(true);
  type->SetGUID(IOCLTuple::IID);
  type->SetResolved(true);
  Ref<IRTTIElementList> items = c.Rhs(2).List ? c.Rhs(2).List : NewList();
  for (int32_t i = 0; i < items->Count(); ++i) type->AddMember(items->Get(i));
  r.Type = type;
  r.Value = Ref<IRTTIValue>(new TRTTITupleValue(type, items));
  r.List = items;
  Completion(c, type, 2);
}

// ---- Operators -------------------------------------------------------------

template <const char* kOp>
void Binary(TCompiler& c, TElement& r) {
  // Constant operands may come back folded. In "2 + 3 * 4" the product is reduced first to 12,
  // then the sum to 14. When the operator is rejected, the left operand's node remains.
  TTypedExpr left = Parts(c.Rhs(0));
  left.text = r.Text;
  Store(r, BinaryOperator(ContextOf(c), kOp, left, Parts(c.Rhs(2)), LineOf(c, &c.Rhs(2)),
                          Reporter(c, {{TTypingSite::Left, 0}, {TTypingSite::Right, 2}})));
}

template <const char* kOp>
void Unary(TCompiler& c, TElement& r) {
  TTypedExpr operand = Parts(c.Rhs(1));
  Store(r, UnaryOperator(ContextOf(c), kOp, operand, LineOf(c, &c.Rhs(1)),
                         Reporter(c, {{TTypingSite::Operand, 1}})));
  // Store has just replaced the whole of r, so the fields of the operator token are rebuilt here
  // by hand.
  if (!operand.type) {
    // Nothing checked: the default copy of the operator token stays.
    r.Text = ParseNodeText(&c.Rhs(0));
    r.Element = nullptr;
    r.List = nullptr;
    r.Value = nullptr;
  }
}

// Named arrays because a string literal can't be a template argument.
constexpr char kOr[] = "or", kXor[] = "xor", kAnd[] = "and", kEq[] = "=", kNe[] = "<>", kLt[] = "<",
               kLe[] = "<=", kGt[] = ">", kGe[] = ">=", kMinus[] = "-", kPlus[] = "+", kTimes[] = "*",
               kDivide[] = "/", kMax[] = "max", kMin[] = "min", kDiv[] = "div", kMod[] = "mod", kNot[] = "not";

// ---- Names, navigation and calls ----------------------------------------

void CheckParameterList(TCompiler& c) {
  // A method with a null List has not been called; empty parentheses still produce a list, through
  // NoArguments. Name and NavigationAction can't report their own result this way, since a "(" may
  // follow, so the check waits until the name is used as a finished operand.
  TElement& callee = c.Rhs(0);
  if (Supports<IRTTIMethod>(callee.Element) && !callee.List)
    c.ReportAt(LastToken(&callee), "Missing Parameter list to method call");
}

void Postfix(TCompiler& c, TElement& r) { CheckParameterList(c); }

void FinalPrimary(TCompiler& c, TElement& r) { Completion(c, r.Type, 2); }

void FinalPostfix(TCompiler& c, TElement& r) {
  CheckParameterList(c);
  Completion(c, r.Type, 2);
}

// The inner element and list are not passed on; r keeps those of "(".
void Parenthesised(TCompiler& c, TElement& r) {
  r.Type = c.Rhs(1).Type;
  r.Value = c.Rhs(1).Value;
}

// Pushes the element class of the collection before "->": its attributes
// are visible by bare name inside the operation.
void PushOperandElement(TCompiler& c, TElement& r) {
  // Exactly one scope is pushed whatever the operand is, because CollectionOperationAction pops
  // one without asking. An operand that is no collection is reported at the "->" and gets Any; one
  // without a type gets Any silently.
  Ref<IRTTIClass> element = c.SymbolTable->GetAnyClass();
  if (r.Type && r.Type->IsCollection()) {
    if (Ref<IRTTIClass> own = r.Type->GetElementType()) element = own;
    Completion(c, r.Type, 4);
  } else if (r.Type) {
    c.ReportAt(LastToken(&c.Rhs(1)), "operand must be collection.");
  }
  c.ScopeStack->Push(element);
}

void CollectionOperand(TCompiler& c, TElement& r) {
  CheckParameterList(c);
  PushOperandElement(c, r);
}

void Name(TCompiler& c, TElement& r) {
  // The iterator stack goes along so that a bare attribute can bind to an iterator: in
  // friends->select(age > 18) age is read from the friend.
  Store(r, NameReference(ContextOf(c), r.Text, c.IteratorStack, Reporter(c, {{TTypingSite::Name, 0}})));
  Completion(c, r.Type, 2);
}

void NavigationAction(TCompiler& c, TElement& r) {
  CheckParameterList(c);
  TTypedExpr result = Navigation(ContextOf(c), Parts(c.Rhs(0)), ParseNodeText(&c.Rhs(2)),
                                 Reporter(c, {{TTypingSite::Name, 2}}));
  Store(r, result);
  // A method's completion type is known before its parentheses arrive. Navigation over a
  // collection yields a collection: friends.name is a Sequence(String).
  if (Ref<IRTTIMethod> method = Supports<IRTTIMethod>(result.element))
    Completion(c, method->GetResultType(), 2);
}

void Call(TCompiler& c, TElement& r) {
  // The list is made non-null here as well, so the check sees a call without arguments rather than
  // no call.
  Ref<IRTTIElementList> args = c.Rhs(2).List ? c.Rhs(2).List : NewList();
  Store(r, MethodCall(ContextOf(c), Parts(c.Rhs(0)), args, LineOf(c, &c.Rhs(3)),
                      Reporter(c, {{TTypingSite::LastToken, 0}, {TTypingSite::Arguments, 2}})));
}

void Index(TCompiler& c, TElement& r) {
  // The Whole site resolves to the closing bracket: "age[1]" on an Integer is reported at "]".
  Store(r, IndexExpression(ContextOf(c), Parts(c.Rhs(0)), c.Rhs(2).List,
                           Reporter(c, {{TTypingSite::Arguments, 2}, {TTypingSite::Whole, 3}})));
}

void Factory(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> factory = Supports<IRTTIClass>(c.SymbolTable->Lookup("Factory", IRTTIClass::IID));
  if (!factory) {
    c.ReportAt(&c.Rhs(0), "no factory class visible for this package");
    // r stays as the default copy of the keyword, without a factory node.
    return;
  }
  r.Type = factory;
  r.Value = Ref<IRTTIValue>(new TRTTIFactory(factory));
}

void Self(TCompiler& c, TElement& r) {
  // The node is built even outside a context, then with a null type.
  if (!c.ContextClass) c.ReportAt(&c.Rhs(0), "can't refer to self outside context statement.");
  r.Type = c.ContextClass;
  r.Value = Ref<IRTTIValue>(new TRTTIPropertyRef("Self", c.ContextClass, nullptr));
}

// ---- Collection operations ---------------------------------------------

// postfix "->" operation: what the "->" and the operation pushed goes.
void CollectionOperationAction(TCompiler& c, TElement& r) {
  TTypedExpr operation = Parts(c.Rhs(1));
  // Removes the element class pushed at the "->". The scope of a named variable lies above it and
  // has been popped by the inner reductions already.
  PopScope(c);
  if (operation.text == "join") {
    // Reported at its keyword already; nothing was pushed for it.
    r.Type = nullptr;
    // Popping an iterator here would take away the one of an enclosing operation.
    return;
  }
  Store(r, CollectionOperation(ContextOf(c), Parts(c.Rhs(0)), operation,
                               Reporter(c, {{TTypingSite::Operation, 1}})));
  Completion(c, r.Type, 2);
  PopIterator(c);
  // OperationName pushed one entry, while iterate pushed two: its variable and its accumulator.
  if (operation.text == "iterate") PopIterator(c);  // the accumulator's entry too
}

void OperationName(TCompiler& c, TElement& r) {
  // Pushed before the arguments are parsed, so that they can use it, and for operations without a
  // body such as size() too. That gives them one entry to pop.
  Ref<IRTTIProperty> iterator(new TRTTIProperty(kIteratorName, OperandElementClass(c)));
  r.Element = iterator;
  c.IteratorStack->Push(iterator);
}

void OperationArguments(TCompiler& c, TElement& r) { r.List = c.Rhs(2).List ? c.Rhs(2).List : NewList(); }

// Ends the scope of a named iterator variable.
void EndIteratorVariable(TCompiler& c, TElement& r, bool removeVariable) {
  TElement& form = c.Rhs(2);
  r.List = form.List;
  r.Element = form.Element;
  // Has to happen before PopScope, while the variable's scope is still on top.
  if (removeVariable) RemoveMember(TopScope(c), form.Element);
  PopScope(c);
  // The entry is blanked, not popped: CollectionOperationAction counts on it still being there.
  if (!c.IteratorStack->IsEmpty()) c.IteratorStack->SetTop(nullptr);
}

void IteratorForm(TCompiler& c, TElement& r) { EndIteratorVariable(c, r, true); }
void TypedIteratorForm(TCompiler& c, TElement& r) { EndIteratorVariable(c, r, false); }

void IteratorBody(TCompiler& c, TElement& r) { r.List = NewList(c.Rhs(2).Value); }

void TypedIteratorBody(TCompiler& c, TElement& r) {
  // The variable goes in front of the body, so the operation's check can see the declared type; "e
  // : String" over Integers is reported.
  r.List = NewList(c.Rhs(0).Element);
  r.List->Add(c.Rhs(2).Value);
}

// A named variable replaces the implicit iterator as the owner of bare
// attribute names in the body.
void NamedIteratorVariable(TCompiler& c, TElement& r, const Ref<IRTTIClass>& type) {
  Ref<IRTTIProperty> variable(new TRTTIProperty(ParseNodeText(&c.Rhs(0)), type));
  PushIteratorScope(c, variable);
  r.Element = variable;
  // Replaces the implicit iterator without changing the stack's depth. In friends->exists(f | age
  // > 35) age now belongs to f, not to Self.
  if (!c.IteratorStack->IsEmpty()) c.IteratorStack->SetTop(variable);
}

void IteratorVariable(TCompiler& c, TElement& r) { NamedIteratorVariable(c, r, OperandElementClass(c)); }
void TypedIteratorVariable(TCompiler& c, TElement& r) { NamedIteratorVariable(c, r, c.Rhs(2).Type); }

// Takes over all but the text: that stays the keyword, by which CollectionOperationAction
// recognises iterate.
void IterateCall(TCompiler& c, TElement& r) {
  TElement& spec = c.Rhs(2);
  r.Element = spec.Element;
  r.List = spec.List;
  r.Type = spec.Type;
  r.Value = spec.Value;
}

// The join form has no meaning yet: said so at its keyword.
void JoinCall(TCompiler& c, TElement& r) {
  c.ReportAt(&c.Rhs(0), "collection operator join is not supported.");
  // This text tells CollectionOperationAction to skip its check and its iterator pops.
  r.Text = "join";
  r.Type = nullptr;
  r.Value = nullptr;
}

void IterateSpec(TCompiler& c, TElement& r) {
  // Right-hand side: variable, ";", accumulator, "|", body. The result has the accumulator's type,
  // the body as its value and the accumulator in its list; the loop variable stays in Element from
  // the default copy. A body of the wrong type is reported at the ";".
  Ref<IRTTIProperty> accumulator = Supports<IRTTIProperty>(c.Rhs(2).Element);
  Ref<IRTTIClass> accumulatorType = accumulator ? accumulator->GetPropertyType() : nullptr;
  TElement& body = c.Rhs(4);
  if (body.Type && accumulatorType && !body.Type->ConformsToClass(accumulatorType))
    c.ReportAt(&c.Rhs(1), "incompatible types");
  Ref<IRTTIScope> scope = TopScope(c);
  RemoveMember(scope, c.Rhs(0).Element);
  RemoveMember(scope, accumulator);
  PopScope(c);
  r.Type = accumulatorType;
  r.Value = body.Value;
  r.List = NewList(accumulator);
}

void IterateVariable(TCompiler& c, TElement& r, const Ref<IRTTIClass>& type) {
  Ref<IRTTIProperty> variable(new TRTTIProperty(r.Text, type));
  PushIteratorScope(c, variable);
  // Pushed, not set on top as for a named variable elsewhere: iterate has no implicit iterator to
  // replace.
  c.IteratorStack->Push(variable);
  r.Element = variable;
}

void UntypedIterateVariable(TCompiler& c, TElement& r) { IterateVariable(c, r, OperandElementClass(c)); }

void TypedIterateVariable(TCompiler& c, TElement& r) { IterateVariable(c, r, c.Rhs(2).Type); }

void Accumulator(TCompiler& c, TElement& r) {
  Ref<IRTTIClass> type = c.Rhs(2).Type;
  Ref<IRTTIProperty> accumulator(new TRTTIProperty(r.Text, type));
  // The initial value was reduced before the accumulator enters the scope, so it can't refer to
  // it.
  accumulator->SetPropertyValue(c.Rhs(4).Value);
  if (Ref<IRTTIScope> scope = TopScope(c)) scope->AddMember(accumulator);
  // Lies above the loop variable on the stack. With "acc : Integer = 0 | acc + age" Integer has no
  // age, so the name still resolves to the variable below.
  c.IteratorStack->Push(accumulator);
  Ref<IRTTIClass> initial = c.Rhs(4).Type;
  if (initial && type && !initial->ConformsToClass(type)) c.ReportAt(&c.Rhs(3), "incompatible types");
  r.Element = accumulator;
  r.Type = type;
}

// ---- Argument lists --------------------------------------------------------

Ref<IRTTIElement> ArgumentOf(const TElement& e) {
  // An expression without a value becomes a value node with only its type, so the list keeps one
  // entry per argument and the positions match the parameters.
  if (e.Value) return e.Value;
  return Ref<IRTTIValue>(new TRTTIValue(e.Type));
}

void NoArguments(TCompiler& c, TElement& r) { r.List = NewList(); }
void NextArgument(TCompiler& c, TElement& r) { ListOf(r)->Add(ArgumentOf(c.Rhs(2))); }
void FirstArgument(TCompiler& c, TElement& r) { r.List = NewList(ArgumentOf(c.Rhs(0))); }

// The numbers must match the grammar tables and stay in ascending order, as the production list
// promises. Operators are listed twice because a final expression after let definitions has
// productions of its own.
const TZudazActionEntry kActions[] = {
    {1, Program},
    {3, Declarations},
    {4, FirstDeclaration},
    {6, TakeSecond},
    {9, Unit},
    {11, LetDeclaration},
    {13, ImportDeclaration},
    {14, LetList},
    {15, FirstLet},
    {17, TakeSecond},
    {18, Block},
    {20, LetHead},
    {21, LetKeyword},
    {22, LetDefinition},
    {23, ImportNames},
    {24, FirstImportName},
    {25, ImportName},
    {26, IfExpression},
    {27, StringLiteral},
    {28, IntegerLiteral},
    {29, RealLiteral},
    {30, BooleanLiteral<rtti_true>},
    {31, BooleanLiteral<rtti_false>},
    {32, BooleanLiteral<rtti_unknown>},
    {33, NullLiteral},
    {36, EnumLiteral},
    {40, NoItems},
    {41, NextItem},
    {42, FirstItem},
    {43, CollectionLiteral},
    {44, RangeItem},
    {47, NoItems},
    {48, NextTupleItem},
    {49, FirstTupleItem},
    {50, TupleLiteral},
    {53, TupleItem},
    {82, Binary<kOr>},
    {83, Binary<kXor>},
    {85, Binary<kAnd>},
    {87, Binary<kEq>},
    {88, Binary<kNe>},
    {89, Binary<kLt>},
    {90, Binary<kLe>},
    {91, Binary<kGt>},
    {92, Binary<kGe>},
    {94, Binary<kMinus>},
    {95, Binary<kPlus>},
    {97, Binary<kTimes>},
    {98, Binary<kDivide>},
    {99, Binary<kMax>},
    {100, Binary<kMin>},
    {101, Binary<kDiv>},
    {102, Binary<kMod>},
    {105, Unary<kNot>},
    {106, Unary<kMinus>},
    {107, Unary<kPlus>},
    {109, Postfix},
    {111, Parenthesised},
    {114, Binary<kOr>},
    {115, Binary<kXor>},
    {117, Binary<kAnd>},
    {119, Binary<kEq>},
    {120, Binary<kNe>},
    {121, Binary<kLt>},
    {122, Binary<kLe>},
    {123, Binary<kGt>},
    {124, Binary<kGe>},
    {126, Binary<kMinus>},
    {127, Binary<kPlus>},
    {129, Binary<kTimes>},
    {130, Binary<kDivide>},
    {131, Binary<kMax>},
    {132, Binary<kMin>},
    {133, Binary<kDiv>},
    {134, Binary<kMod>},
    {137, Unary<kNot>},
    {138, FinalPrimary},
    {139, FinalPostfix},
    {140, FinalPrimary},
    {141, CollectionOperand},
    {142, PushOperandElement},
    {143, Name},
    {144, NavigationAction},
    {145, Call},
    {146, Index},
    {147, CollectionOperationAction},
    {148, CollectionOperationAction},
    {151, Factory},
    {152, Self},
    {153, OperationArguments},
    {154, IteratorForm},
    {155, TypedIteratorForm},
    {158, OperationName},
    {159, OperationName},
    {160, OperationName},
    {224, IteratorBody},
    {225, TypedIteratorBody},
    {226, IteratorVariable},
    {227, TypedIteratorVariable},
    {228, IterateCall},
    {229, JoinCall},
    {230, IterateSpec},
    {231, UntypedIterateVariable},
    {232, TypedIterateVariable},
    {233, Accumulator},
    {235, NoArguments},
    {236, NextArgument},
    {237, FirstArgument},
};

}  // namespace

void InstallZudazExpressionActions() { InstallZudazActions(kActions); }

const std::vector<int32_t>& ZudazExpressionProductions() {
  // Built on the first call; the returned reference stays valid afterwards.
  static const std::vector<int32_t> productions = ZudazActionProductions(kActions);
  return productions;
}
