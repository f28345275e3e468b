// The reduce actions of names, navigation, calls, indexing, type tests and
// expression lists. A name that denotes a method becomes a method
// reference (a call node with no type) that only an argument list
// completes; every other use of one is refused.
#include "zudaz_engine/compiler/zudazyacc.h"
#include "zudaz_engine/tree/collectionops.h"
#include "zudaz_engine/tree/expr.h"

namespace ZudazParser {

namespace {

using namespace ZudazExpr;
using ZudazTypes::IZudazMethod;
using ZudazTypes::IZudazProperty;
using ZudazTypes::ZudazTypeVariables;

using E = TZudazStackElement;
using Node = Ref<IZudazExpression>;

// Production numbers, counted on from each explicit value: kIndex is 69 and kMoreExpressions 123.
// kIterateCall is 68 here but 73 in collectionactions.cpp; the two names belong to different
// productions.
enum : int32_t {
  kPrimary = 60, kParenthesised, kName = 63, kNavigation, kStringSize, kCall, kCollectionCall, kIterateCall,
  kIndex, kIsTypeOf, kAsType, kHasInterface,
  kArguments = 121, kNoArguments, kMoreExpressions,
};

const char* const kIteratorName = "$iterator$";

// The null type is what tells a reference from a finished call, since both hold a
// TZudazMethodCall. Call ends the state by setting the type to the method's result type.
bool IsMethodReference(const E* e) {
  return e->Expression && !e->Type && dynamic_cast<TZudazMethodCall*>(e->Expression->GetObject());
}

void CheckNoMethodReference(TZudazYacc& y) {
  if (IsMethodReference(y.ElementAt(0))) y.RaiseError("Method calls must have ( ... )", y.ElementAt(0)->Lexeme());
}

void SetNode(E& r, const Node& node) {
  r.Expression = node;
  r.Type = node->GetType();
}

bool HasMethod(const Ref<IZudazType>& t, const std::string& name) { return t->FindMethods(name)->Count() > 0; }

// The property of the name, own or inherited, or none.
Ref<IZudazProperty> PropertyOf(const Ref<IZudazType>& type, const std::string& name) {
  for (Ref<IZudazType> t = type; t; t = t->GetParent())
    if (Ref<IZudazProperty> p = Supports<IZudazProperty>(t->GetProperties()->Find(name))) return p;
  return nullptr;
}

Node TupleRef(const Node& target, const Ref<IZudazType>& tupleType, const std::string& name) {
  // An absent member fails with the registry's message.
  return Node(new TZudazTupleRef(target, tupleType->FindProperty(name)->GetType(), name));
}

// A call of the method with no arguments yet: a method reference.
void MethodReference(E& r, const Node& target, const Ref<IZudazType>& type, const std::string& name) {
  // The method stored here is provisional. Call looks all methods of the name up again and sets
  // the overload that fits the arguments.
  r.Expression = Node(new TZudazMethodCall(target, Ref<IZudazExpressionList>(new TZudazExpressionList),
                                           type->FindMethod(name)));
  r.Type = nullptr;
}

// Checks only, leaving the result as it came from position 0. It is installed for three
// productions, among them the collection and iterate calls.
void Primary(TZudazYacc& y, E&) { CheckNoMethodReference(y); }

// Copying the null type along with the expression keeps a method reference recognisable inside
// parentheses, so the later checks still apply to it.
void Parenthesised(TZudazYacc& y, E& r) {
  E* inner = y.ElementAt(1);
  r.Expression = inner->Expression;
  r.Type = inner->Type;
}

// Tries a variable first, then a member of the implicit iterator's element. In select(age > 18),
// age is no variable, so it becomes a property read on the loaded iterator; a variable called age
// would hide the property.
void Name(TZudazYacc& y, E& r) {
  E* id = y.ElementAt(0);
  const std::string name = id->Text();
  if (Ref<IZudazVariable> v = y.FindVariable(name)) {
    if (v->GetMode() == 2) y.RaiseError("variable is output only", id->Lexeme());
    SetNode(r, Node(new TZudazLoadVar(v)));
    return;
  }
  const std::string undefined = "variable is undefined. \"" + name + "\"";
  Ref<IZudazVariable> iterator = y.FindVariable(kIteratorName);
  // Covers a name outside any operation as well as a body whose operation bound the implicit
  // iterator to null in favour of a named one. The next lines use iterator, so they depend on
  // RaiseError not returning.
  if (!iterator || !iterator->GetType()) y.RaiseError(undefined, id->Lexeme());
  const Ref<IZudazType> t = iterator->GetType();
  const Node element(new TZudazLoadVar(iterator));
  if (t->GetKind() == ZudazTypes::zkTuple) return SetNode(r, TupleRef(element, t, name));
  // Methods come before properties, so a name that is both gives a reference and needs its
  // parentheses.
  if (HasMethod(t, name)) return MethodReference(r, element, t, name);
  if (Ref<IZudazProperty> p = PropertyOf(t, name)) return SetNode(r, Node(new TZudazPropertyRef(element, p)));
  y.RaiseError(undefined, id->Lexeme());
}

// A member of the target itself wins over one of its elements: tuple member, method and property
// are tried in that order, and the step to the elements comes last.
void Navigation(TZudazYacc& y, E& r) {
  CheckNoMethodReference(y);
  E* target = y.ElementAt(0);
  const std::string name = y.ElementAt(2)->Text();
  if (target->TypeIsTuple()) return SetNode(r, TupleRef(target->Expression, target->Type, name));
  const Ref<IZudazType> t = target->Expression->GetType();
  if (!t) y.RaiseError("not a method or property of class", y.ElementAt(2)->Lexeme());
  if (HasMethod(t, name)) return MethodReference(r, target->Expression, t, name);
  if (Ref<IZudazProperty> p = PropertyOf(t, name)) return SetNode(r, Node(new TZudazPropertyRef(target->Expression, p)));
  // A collection navigates to its elements' property: a Bag of the values.
  if (t->IsCollection()) {
    const Ref<IZudazType> element = t->GetElementType();
    if (Ref<IZudazProperty> p = PropertyOf(element, name)) {
      // The variable stands for the current element and needs no scope, as no source text names
      // it. The property read and the collect node must share it. For orders.total with a Real
      // total, the result is a Bag of Real, as if collect had been written out.
      Ref<IZudazVariable> v(new Zudaz::TZudazVariable(element, nullptr));
      const Ref<IZudazType> bag = y.SpecializeType(ZudazTypeVariables().Bag, p->GetType());
      const Node read(new TZudazPropertyRef(Node(new TZudazLoadVar(v)), p));
      return SetNode(r, Node(new TZudazCollectQuery(target->Expression, bag, read, v)));
    }
  }
  y.RaiseError("not a method or property of class", y.ElementAt(2)->Lexeme());
}

void StringSize(TZudazYacc& y, E& r) {
  E* target = y.ElementAt(0);
  if (!target->TypeIsString()) y.RaiseError("string variable expected", target->Lexeme());
  const Ref<IZudazMethod> size = ZudazTypeVariables().String->FindMethod("size");
  r.Expression = Node(new TZudazMethodCall(target->Expression, Ref<IZudazExpressionList>(new TZudazExpressionList),
                                           size));
  // Set at once, because a null type would mark this finished call as a method reference still
  // waiting for its arguments.
  r.Type = ZudazTypeVariables().Integer;
}

// The overload chosen in the type's order: the first whose parameters the
// argument types conform to, position by position.
void Call(TZudazYacc& y, E& r) {
  E* target = y.ElementAt(0);
  Ref<IZudazMethodCall> call =
      target->Expression ? Supports<IZudazMethodCall>(target->Expression) : Ref<IZudazMethodCall>();
  if (!call || !dynamic_cast<TZudazMethodCall*>(target->Expression->GetObject()))
    y.RaiseError("element is not a method.", target->Lexeme());
  // A type means the call has already received its arguments, so f(1)(2) is refused here.
  if (target->Type) y.RaiseError("Can't provide more than one parameter list !!!", target->Lexeme());
  const Ref<IZudazExpressionList> arguments = y.ElementAt(2)->ExpressionList;
  const int n = arguments->Count();
  Ref<ISymbolList> methods = call->GetTargetType()->FindMethods(call->GetName());
  for (int i = 0; i < methods->Count(); ++i) {
    Ref<IZudazMethod> m = Supports<IZudazMethod>(methods->GetItem(i));
    if (!m || m->ParameterCount() != n) continue;
    bool fits = true;
    for (int k = 0; k < n && fits; ++k) {
      // An argument without a type, such as a bare method name, fits no parameter. With no
      // arguments the loop is skipped and the first method without parameters is taken.
      Ref<IZudazType> argument = arguments->GetItem(k)->GetType();
      Ref<IZudazVar> parameter = Supports<IZudazVar>(m->GetParameters()->GetItem(k));
      fits = argument && parameter && parameter->GetType() && argument->ConformsTo(parameter->GetType());
    }
    if (!fits) continue;
    // Completes the node that MethodReference made, in place. The node's type and r.Type are set
    // to the same result type, so later actions may read either.
    call->SetMethod(m);
    call->SetArguments(arguments);
    call->SetType(m->GetResultType());
    r.Expression = target->Expression;
    r.Type = m->GetResultType();
    return;
  }
  y.RaiseError("Parameter list does not match method definition(s)", target->Lexeme());
}

// Builds the same node as the ElemAt collection operation, but no arrow was involved, so there is
// no scope to close. The method reference check comes first to give its more precise message.
void Index(TZudazYacc& y, E& r) {
  CheckNoMethodReference(y);
  E* target = y.ElementAt(0);
  E* index = y.ElementAt(2);
  if (!target->TypeIsCollection()) y.RaiseError("Variable must be a collection.", target->Lexeme());
  if (!index->TypeIsInteger()) y.RaiseError("Index must be of type integer.", index->Lexeme());
  SetNode(r, Node(new TZudazElemAt(target->Expression, target->Type->GetElementType(), index->Expression)));
}

// The tested expression is at position 0 and the type operand at position 4. The result type is
// left to the node, as the three tests share this code.
template <class Test>
void TypeTest(TZudazYacc& y, E& r) {
  SetNode(r, Node(new Test(y.ElementAt(0)->Expression, y.ElementAt(4)->Type)));
}

Ref<IZudazExpressionList> ListOf(E* e) {
  if (e->ExpressionList) return e->ExpressionList;
  Ref<IZudazExpressionList> list(new TZudazExpressionList);
  list->Add(e->Expression);
  return list;
}

void Arguments(TZudazYacc& y, E& r) { r.ExpressionList = ListOf(y.ElementAt(0)); }
// An empty list instead of null, because Call reads Count() without a null test.
void NoArguments(TZudazYacc&, E& r) { r.ExpressionList = Ref<IZudazExpressionList>(new TZudazExpressionList); }

void MoreExpressions(TZudazYacc& y, E& r) {
  r.ExpressionList = ListOf(y.ElementAt(0));
  r.ExpressionList->Add(y.ElementAt(2)->Expression);
}

}  // namespace

void InstallZudazNameActions() {
  SetZudazAction(kPrimary, Primary);
  SetZudazAction(kParenthesised, Parenthesised);
  SetZudazAction(kName, Name);
  SetZudazAction(kNavigation, Navigation);
  SetZudazAction(kStringSize, StringSize);
  SetZudazAction(kCall, Call);
  SetZudazAction(kCollectionCall, Primary);
  SetZudazAction(kIterateCall, Primary);
  SetZudazAction(kIndex, Index);
  SetZudazAction(kIsTypeOf, TypeTest<TZudazIsTypeOf>);
  SetZudazAction(kAsType, TypeTest<TZudazAsType>);
  SetZudazAction(kHasInterface, TypeTest<TZudazHasInterface>);
  SetZudazAction(kArguments, Arguments);
  SetZudazAction(kNoArguments, NoArguments);
  SetZudazAction(kMoreExpressions, MoreExpressions);
}

}  // namespace ZudazParser
