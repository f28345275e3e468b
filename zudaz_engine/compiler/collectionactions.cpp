// The reduce actions after "->" and of the collection, range and tuple
// literals. The arrow opens a scope holding the implicit iterator
// "$iterator$"; every operation's action closes it again, so iterator,
// accumulator and named iterator vanish with the operation.
#include "zudaz_engine/compiler/zudazyacc.h"
#include "zudaz_engine/tree/collectionops.h"
#include "zudaz_engine/tree/expr.h"

namespace ZudazParser {

namespace {

using namespace ZudazExpr;
using ZudazTypes::ZudazTypeVariables;
using ZudazTypes::zkBag;
using ZudazTypes::zkSequence;
using ZudazTypes::zkSet;

using E = TZudazStackElement;
using Node = Ref<IZudazExpression>;

// Production numbers, under which InstallZudazCollectionActions hands over the actions. A name
// without a value counts on from the one before, so kSortBy is 98 and kJoin 120; a name inserted
// into a run would shift the rest of that run onto other productions. nameactions.cpp has a
// kIterateCall of its own with a different value.
enum : int32_t {
  kIterateCall = 73, kIterateHead, kIteratorName = 77, kAccumulatorName,
  kQuery, kNamedQuery, kNamedIterator = 87, kQueryHead, kArrow, kUserQueryName,
  kIncludesAll = 97, kSortBy, kFirstN, kLastN, kElemAt, kSize, kIsEmpty, kNotEmpty, kSum, kReverse, kMin, kMax,
  kFirst, kLast, kAverage, kStDev, kVariance, kCount, kIncludes, kIncluding, kExcluding, kIntersection, kUnion,
  kJoin,
  kCollectionLiteral = 128, kEmptyCollectionLiteral, kMoreItems, kFirstItem, kRange = 134,
  kTupleLiteral, kMoreTupleParts, kFirstTuplePart, kTypedTuplePart, kTuplePart,
};

// Name in nameactions.cpp looks the implicit iterator up through its own constant of the same
// spelling. The two must stay equal, or bare names inside an operation no longer reach the
// element.
const char* const kIteratorVariable = "$iterator$";

void SetNode(E& r, const Node& node) {
  r.Expression = node;
  r.Type = node->GetType();
}

// The type may be null: IterateName creates its variables before their types are known, and
// IterateHead fills them in.
Ref<IZudazVariable> NewVariable(const Ref<IZudazType>& type) {
  return Ref<IZudazVariable>(new Zudaz::TZudazVariable(type, nullptr));
}

// Hands out the element's own list, not a copy, so MoreInList extends it in place. An element with
// just an expression is wrapped in a new list of one, which lets callers treat one argument and
// several alike.
Ref<IZudazExpressionList> ListOf(E* e) {
  if (e->ExpressionList) return e->ExpressionList;
  Ref<IZudazExpressionList> list(new TZudazExpressionList);
  list->Add(e->Expression);
  return list;
}

// Sets only Variable on the result. The operations later read the source's Expression and Type
// from this same element, so they rely on r starting out with the contents of position 0.
void Arrow(TZudazYacc& y, E& r) {
  E* target = y.ElementAt(0);
  if (!target->TypeIsCollection()) y.RaiseError("not a collection", target->Lexeme());
  const Ref<IZudazType> element = target->Type->GetElementType();
  // The scope is opened before the iterator is added, so that the binding belongs to it and goes
  // with the operation's CloseScope.
  y.OpenScope();
  r.Variable = NewVariable(element);
  y.AddVariable(kIteratorVariable, r.Variable);
}

// The operation's name replaces the lexeme because Query picks its node by head->Text(). The
// variable made by Arrow is passed on as the iterator of the plain form.
void QueryHead(TZudazYacc& y, E& r) {
  if (TLexeme* name = y.ElementAt(1)->Lexeme()) r.SetLexeme(Ref<TLexeme>(name));
  r.Variable = y.ElementAt(0)->Variable;
}

void UserQueryName(TZudazYacc& y, E&) {
  y.RaiseError("query name not defined. (no user defined ones yet)", y.ElementAt(0)->Lexeme());
}

// Replaces the implicit iterator by a named one, as in select(p | p.age > 18). The variable is
// both added to the scope, where the body finds it by name, and kept in r.Variable, from where
// Query gives it to the node; body and node must share this one object.
void NamedIterator(TZudazYacc& y, E& r) {
  E* head = y.ElementAt(0);
  E* id = y.ElementAt(2);
  const Ref<IZudazType> element = head->Type->GetElementType();
  if (E* declared = y.ElementAt(3); declared->Type) y.CheckTypes(element, declared->Type, declared->Lexeme());
  // This is the lookup that Name uses too, so a name which an expression at this point could
  // already read is refused.
  if (y.FindVariable(id->Text())) y.RaiseError("name already defined at this scope.", id->Lexeme());
  // A null binding takes away the fallback in Name: the body has to reach properties through the
  // named iterator, since a bare property name counts as undefined.
  y.AddVariable(kIteratorVariable, nullptr);
  r.Variable = NewVariable(element);
  y.AddVariable(id->Text(), r.Variable);
}

template <class Q>
Node QueryNode(E* head, const Ref<IZudazType>& type, E* body) {
  return Node(new Q(head->Expression, type, body->Expression, head->Variable));
}

// Both forms have the head at position 0, with the operation's name as its text; only the body
// moves, from position 2 in the plain form to 1 in the named one. The name is upper-cased before
// the comparison, so forAll and forall choose the same branch.
void Query(TZudazYacc& y, E& r, E* body, bool named) {
  E* head = y.ElementAt(0);
  const std::string op = UpperCase(head->Text());
  auto condition = [&] {
    if (!body->TypeIsBoolean()) y.RaiseError("Conditional expression expected.", body->Lexeme());
  };
  if (op == "SELECT") {
    condition();
    SetNode(r, QueryNode<TZudazSelectQuery>(head, head->Type, body));
  } else if (op == "REJECT") {
    condition();
    SetNode(r, QueryNode<TZudazRejectQuery>(head, head->Type, body));
  } else if (op == "COLLECT") {
    // The result type follows the body, not the source: collecting an Integer property from a Set
    // gives a Bag of Integer.
    SetNode(r, QueryNode<TZudazCollectQuery>(head, y.SpecializeType(ZudazTypeVariables().Bag, body->Type), body));
  } else if (op == "FORALL") {
    condition();
    SetNode(r, QueryNode<TZudazForAllQuery>(head, ZudazTypeVariables().Boolean, body));
    r.Type = ZudazTypeVariables().Boolean;
  } else if (op == "EXISTS") {
    condition();
    SetNode(r, QueryNode<TZudazExistsQuery>(head, ZudazTypeVariables().Boolean, body));
    r.Type = ZudazTypeVariables().Boolean;
  } else {  // FLATTEN
    if (named) y.RaiseError("flatten not allowed with iterator", body->Lexeme());
    SetNode(r, QueryNode<TZudazFlattenQuery>(head, head->Type, body));
    // Position 2 is the body here, because the named form was refused above. Its type is checked
    // against the source's collection type, which is also the result type.
    y.CheckTypes(r.Type, body->Type, y.ElementAt(2)->Lexeme());
  }
  y.CloseScope();
}

void PlainQuery(TZudazYacc& y, E& r) { Query(y, r, y.ElementAt(2), false); }
void NamedQuery(TZudazYacc& y, E& r) { Query(y, r, y.ElementAt(1), true); }

// Serves the iterator and the accumulator alike. Each is added as soon as its name is reduced,
// still without a type, so the second name is checked against the first and iterate(a; a = 0 |
// ...) is refused.
void IterateName(TZudazYacc& y, E& r) {
  E* id = y.ElementAt(0);
  if (y.FindVariable(id->Text())) y.RaiseError("variable already defined at this scope.", id->Lexeme());
  r.Variable = NewVariable(nullptr);
  y.AddVariable(id->Text(), r.Variable);
}

// Positions 3 and 6 are the two names, 4 and 7 their optional types and 9 the initial value. The
// variables are completed in place, so the body, reduced afterwards, loads the same objects with
// their types set. Without declared types, a Set of Real iterated from 0 gets a Real iterator and
// an Integer accumulator.
void IterateHead(TZudazYacc& y, E& r) {
  E* target = y.ElementAt(0);
  if (!target->TypeIsCollection()) y.RaiseError("not a collection", target->Lexeme());
  y.AddVariable(kIteratorVariable, nullptr);
  const Ref<IZudazType> element = target->Type->GetElementType();
  E* initial = y.ElementAt(9);
  r.Variable = y.ElementAt(3)->Variable;
  r.Accumulator = y.ElementAt(6)->Variable;
  r.InitialExpression = initial->Expression;
  if (E* declared = y.ElementAt(4); declared->Type) {
    y.CheckTypes(declared->Type, element, declared->Lexeme());
    r.Variable->SetType(declared->Type);
  } else {
    r.Variable->SetType(element);
  }
  if (E* declared = y.ElementAt(7); declared->Type) {
    y.CheckTypes(declared->Type, initial->Type, declared->Lexeme());
    r.Accumulator->SetType(declared->Type);
  } else {
    r.Accumulator->SetType(initial->Type);
  }
}

// The body yields the accumulator's next value, so its type is checked against that of the initial
// expression.
void IterateCall(TZudazYacc& y, E& r) {
  E* head = y.ElementAt(0);
  E* body = y.ElementAt(1);
  y.CheckTypes(head->InitialExpression->GetType(), body->Type, body->Lexeme());
  // The accumulator goes before the iterator. Both are IZudazVariable references, so the compiler
  // would accept them swapped.
  SetNode(r, Node(new TZudazIterateQuery(head->Expression, body->Expression, head->InitialExpression,
                                         head->Accumulator, head->Variable)));
  y.CloseScope();
}

// The named operations: position 0 the arrow, 1 the name, 3 the argument.
E* Source(TZudazYacc& y) { return y.ElementAt(0); }
E* Argument(TZudazYacc& y) { return y.ElementAt(3); }
Ref<IZudazType> ElementType(TZudazYacc& y) { return Source(y)->Type->GetElementType(); }

void Close(TZudazYacc& y, E& r, const Node& node) {
  SetNode(r, node);
  y.CloseScope();
}

template <class N>
Node OneOp(TZudazYacc& y, const Ref<IZudazType>& type) {
  return Node(new N(Source(y)->Expression, type));
}
template <class N>
Node TwoOp(TZudazYacc& y, const Ref<IZudazType>& type) {
  return Node(new N(Source(y)->Expression, type, Argument(y)->Expression));
}

// Each argument is checked on its own against the element type. The list is then packed into a
// Sequence builder, because the node takes its argument as a single expression.
void IncludesAll(TZudazYacc& y, E& r) {
  const Ref<IZudazExpressionList> list = ListOf(Argument(y));
  const Ref<IZudazType> element = ElementType(y);
  for (int i = 0; i < list->Count(); ++i) y.CheckTypes(element, list->GetItem(i)->GetType(), Argument(y)->Lexeme());
  const Node values(new TZudazCollectionBuilder(y.DeriveType(ZudazTypeVariables().Sequence), list));
  Close(y, r, Node(new TZudazIncludesAll(Source(y)->Expression, ZudazTypeVariables().Boolean, values)));
}

// The keys read the element through the implicit iterator, so the variable made by Arrow goes into
// the node with them. No type is passed; r.Type becomes whatever the node reports.
void SortBy(TZudazYacc& y, E& r) {
  Close(y, r, Node(new TZudazSortBy(Source(y)->Expression, ListOf(Argument(y)), Source(y)->Variable)));
}

// Tests the type alone. Whether the number suits the size of the collection is not decided here.
void CheckInteger(TZudazYacc& y) {
  if (!Argument(y)->TypeIsInteger()) y.RaiseError("parameter must be integer", Argument(y)->Lexeme());
}

void FirstN(TZudazYacc& y, E& r) {
  CheckInteger(y);
  Close(y, r, TwoOp<TZudazFirstN>(y, Source(y)->Type));
}
void LastN(TZudazYacc& y, E& r) {
  CheckInteger(y);
  Close(y, r, TwoOp<TZudazLastN>(y, Source(y)->Type));
}
// Yields one element, so the result has the element type, where FirstN and LastN keep the
// collection type.
void ElemAt(TZudazYacc& y, E& r) {
  CheckInteger(y);
  Close(y, r, TwoOp<TZudazElemAt>(y, ElementType(y)));
}

void Size(TZudazYacc& y, E& r) { Close(y, r, OneOp<TZudazCollectionSize>(y, ZudazTypeVariables().Integer)); }
void IsEmpty(TZudazYacc& y, E& r) { Close(y, r, OneOp<TZudazIsEmpty>(y, ZudazTypeVariables().Boolean)); }
void NotEmpty(TZudazYacc& y, E& r) { Close(y, r, OneOp<TZudazNotEmpty>(y, ZudazTypeVariables().Boolean)); }

// The sum keeps the element type: Integers add up to an Integer, while Statistic turns their
// average into a Real.
void Sum(TZudazYacc& y, E& r) {
  if (!ElementType(y)->IsNumeric()) y.RaiseError("Element types must be numeric.", Source(y)->Lexeme());
  Close(y, r, OneOp<TZudazSum>(y, ElementType(y)));
}

void Reverse(TZudazYacc& y, E& r) {
  if (Source(y)->Type->GetKind() != zkSequence) y.RaiseError("collection must be Sequence", Source(y)->Lexeme());
  Close(y, r, OneOp<TZudazReverse>(y, Source(y)->Type));
}

template <class N>
void ElementResult(TZudazYacc& y, E& r) {
  Close(y, r, OneOp<N>(y, ElementType(y)));
}

// The mean and spread of Integers divide, so they are Reals; other numeric
// elements (Reals, quantities) keep their type.
template <class N>
void Statistic(TZudazYacc& y, E& r) {
  Ref<IZudazType> element = ElementType(y);
  if (!element->IsNumeric()) y.RaiseError("Element type must be numeric", Source(y)->Lexeme());
  const auto& v = ZudazTypeVariables();
  Close(y, r, OneOp<N>(y, element.get() == v.Integer.get() ? v.Real : element));
}

// Count, Includes, Including and Excluding take a single element as argument, and it has to fit
// the element type of the source.
void CheckElement(TZudazYacc& y) { y.CheckTypes(ElementType(y), Argument(y)->Type, Argument(y)->Lexeme()); }

void Count(TZudazYacc& y, E& r) {
  CheckElement(y);
  Close(y, r, TwoOp<TZudazCount>(y, ZudazTypeVariables().Integer));
}
void Includes(TZudazYacc& y, E& r) {
  CheckElement(y);
  Close(y, r, TwoOp<TZudazIncludes>(y, ZudazTypeVariables().Boolean));
}
void Including(TZudazYacc& y, E& r) {
  CheckElement(y);
  Close(y, r, TwoOp<TZudazIncluding>(y, Source(y)->Type));
}
void Excluding(TZudazYacc& y, E& r) {
  CheckElement(y);
  Close(y, r, TwoOp<TZudazExcluding>(y, Source(y)->Type));
}

// A null type matches no kind here or in KindIs, so an argument without a type ends in the
// caller's error instead of being dereferenced.
bool SetOrBag(const Ref<IZudazType>& t) { return t && (t->GetKind() == zkSet || t->GetKind() == zkBag); }
bool KindIs(const Ref<IZudazType>& t, ZudazTypes::TZudazKind kind) { return t && t->GetKind() == kind; }

void Intersection(TZudazYacc& y, E& r) {
  const Ref<IZudazType> a = Source(y)->Type, b = Argument(y)->Type;
  const TLexeme* at = y.ElementAt(1)->Lexeme();
  if (!SetOrBag(a) || !SetOrBag(b)) y.RaiseError("collection types must be Set or Bag", at);
  y.CheckTypes(a->GetElementType(), b->GetElementType(), at);
  Close(y, r, TwoOp<TZudazIntersection>(y, ZudazTypeVariables().Set));
}

void Union(TZudazYacc& y, E& r) {
  const Ref<IZudazType> a = Source(y)->Type, b = Argument(y)->Type;
  const TLexeme* at = y.ElementAt(1)->Lexeme();
  // Deferred into a lambda because the element types may be read only once a branch has
  // established that both sides are collections with a type.
  auto elements = [&] { y.CheckTypes(a->GetElementType(), b->GetElementType(), at); };
  // The order of the branches matters, since two Sets would also pass the SetOrBag test below. Set
  // with Set stays a Set, Set with Bag or Bag with Bag gives a Bag, Sequence with Sequence stays a
  // Sequence, and Sequence with Set or Bag is refused.
  if (KindIs(a, zkSet) && KindIs(b, zkSet)) {
    elements();
    return Close(y, r, TwoOp<TZudazSetUnion>(y, a));
  }
  if (SetOrBag(a) && SetOrBag(b)) {
    elements();
    return Close(y, r, TwoOp<TZudazBagUnion>(y, ZudazTypeVariables().Bag));
  }
  if (KindIs(a, zkSequence) && KindIs(b, zkSequence)) {
    elements();
    return Close(y, r, TwoOp<TZudazSequenceUnion>(y, a));
  }
  y.RaiseError("collection types are incompatible", at);
}

void Join(TZudazYacc& y, E&) { y.RaiseError("join is not supported", y.ElementAt(1)->Lexeme()); }

// Each literal gets a type object of its own.
void CollectionLiteral(TZudazYacc& y, E& r) {
  const Ref<IZudazType> kind = y.ElementAt(0)->Type;
  const Ref<IZudazExpressionList> items = ListOf(y.ElementAt(2));
  // The first item sets the element type and the rest are compared with it: in Sequence{1, 2, 3}
  // it is Integer, and the loop checks the second and third items. The list must not be empty; a
  // literal without items has its own production and action.
  const Ref<IZudazType> first = items->GetItem(0)->GetType();
  for (int i = 1; i < items->Count(); ++i) {
    const Ref<IZudazType> t = items->GetItem(i)->GetType();
    // Items without a type are passed over, as there is nothing to compare.
    if (t && first) y.CheckElementTypes(kind->GetKind(), t, first, y.ElementAt(3)->Lexeme());
  }
  SetNode(r, Node(new TZudazCollectionBuilder(y.SpecializeType(kind, first), items)));
}

// There is no item to take an element type from, so the type is derived from the bare collection
// type rather than specialised.
void EmptyCollectionLiteral(TZudazYacc& y, E& r) {
  SetNode(r, Node(new TZudazCollectionBuilder(y.DeriveType(y.ElementAt(0)->Type),
                                              Ref<IZudazExpressionList>(new TZudazExpressionList))));
}

void FirstInList(TZudazYacc& y, E& r) { r.ExpressionList = ListOf(y.ElementAt(0)); }

// Appends to the list begun by FirstInList. For 1, 2, 3 that action makes [1], and two runs of
// this one add 2 and 3 to the same list object.
void MoreInList(TZudazYacc& y, E& r) {
  r.ExpressionList = ListOf(y.ElementAt(0));
  r.ExpressionList->Add(y.ElementAt(2)->Expression);
}

void Range(TZudazYacc& y, E& r) {
  E* low = y.ElementAt(0);
  E* high = y.ElementAt(2);
  if (!low->TypeIsInteger() || !high->TypeIsInteger())
    y.RaiseError("collection ranges must be of integer type", y.ElementAt(1)->Lexeme());
  // The node is typed Integer, the type of its values and not a collection, so CollectionLiteral
  // treats 1..5 like an Integer item when it works out the element type.
  SetNode(r, Node(new TZudazCollectionRange(ZudazTypeVariables().Integer, low->Expression, high->Expression)));
}

void TupleLiteral(TZudazYacc& y, E& r) {
  const Ref<IZudazExpressionList> parts = ListOf(y.ElementAt(2));
  // Deriving gives the literal a type of its own to declare its members on, leaving the general
  // Tuple type as it is. A tuple with a = 1 and b = 2.5 gets the properties a of type Integer and
  // b of type Real.
  const Ref<IZudazType> type = y.DeriveType(ZudazTypeVariables().Tuple);
  for (int i = 0; i < parts->Count(); ++i) {
    // The cast relies on every part having been wrapped by TuplePart, which stores the name next
    // to the value.
    Ref<IZudazTupleElement> part = As<IZudazTupleElement>(parts->GetItem(i));
    type->DeclareProperty(part->GetName(), part->GetExpression()->GetType());
  }
  SetNode(r, Node(new TZudazTupleBuilder(parts, type)));
}

void TuplePart(E& r, const std::string& name, E* value) {
  r.Expression = Node(new TZudazTupleElement(name, value->Expression));
  r.Type = value->Type;
}

// The declared type serves the check alone; the part, and through it the tuple's property, takes
// the type of the value.
void TypedTuplePart(TZudazYacc& y, E& r) {
  E* declared = y.ElementAt(2);
  y.CheckTypes(declared->Type, y.ElementAt(4)->Type, declared->Lexeme());
  TuplePart(r, y.ElementAt(0)->Text(), y.ElementAt(4));
}

void PlainTuplePart(TZudazYacc& y, E& r) { TuplePart(r, y.ElementAt(0)->Text(), y.ElementAt(2)); }

}  // namespace

void InstallZudazCollectionActions() {
  SetZudazAction(kIterateCall, IterateCall);
  SetZudazAction(kIterateHead, IterateHead);
  // One action does for both names because neither variable has a type before IterateHead runs.
  SetZudazAction(kIteratorName, IterateName);
  SetZudazAction(kAccumulatorName, IterateName);
  SetZudazAction(kQuery, PlainQuery);
  SetZudazAction(kNamedQuery, NamedQuery);
  SetZudazAction(kNamedIterator, NamedIterator);
  SetZudazAction(kQueryHead, QueryHead);
  SetZudazAction(kArrow, Arrow);
  SetZudazAction(kUserQueryName, UserQueryName);
  SetZudazAction(kIncludesAll, IncludesAll);
  SetZudazAction(kSortBy, SortBy);
  SetZudazAction(kFirstN, FirstN);
  SetZudazAction(kLastN, LastN);
  SetZudazAction(kElemAt, ElemAt);
  SetZudazAction(kSize, Size);
  SetZudazAction(kIsEmpty, IsEmpty);
  SetZudazAction(kNotEmpty, NotEmpty);
  SetZudazAction(kSum, Sum);
  SetZudazAction(kReverse, Reverse);
  SetZudazAction(kMin, ElementResult<TZudazMin>);
  SetZudazAction(kMax, ElementResult<TZudazMax>);
  SetZudazAction(kFirst, ElementResult<TZudazFirst>);
  SetZudazAction(kLast, ElementResult<TZudazLast>);
  SetZudazAction(kAverage, Statistic<TZudazAverage>);
  SetZudazAction(kStDev, Statistic<TZudazStDev>);
  SetZudazAction(kVariance, Statistic<TZudazVariance>);
  SetZudazAction(kCount, Count);
  SetZudazAction(kIncludes, Includes);
  SetZudazAction(kIncluding, Including);
  SetZudazAction(kExcluding, Excluding);
  SetZudazAction(kIntersection, Intersection);
  SetZudazAction(kUnion, Union);
  SetZudazAction(kJoin, Join);
  SetZudazAction(kCollectionLiteral, CollectionLiteral);
  SetZudazAction(kEmptyCollectionLiteral, EmptyCollectionLiteral);
  SetZudazAction(kMoreItems, MoreInList);
  SetZudazAction(kFirstItem, FirstInList);
  SetZudazAction(kRange, Range);
  SetZudazAction(kTupleLiteral, TupleLiteral);
  SetZudazAction(kMoreTupleParts, MoreInList);
  SetZudazAction(kFirstTuplePart, FirstInList);
  SetZudazAction(kTypedTuplePart, TypedTuplePart);
  SetZudazAction(kTuplePart, PlainTuplePart);
}

}  // namespace ZudazParser
