/*
 * Evaluates the collection operations of the expression tree: queries with a loop variable,
 * sorting, positional access, membership, unions and numeric aggregates. Each Evaluate gets its
 * operands through Value or CollectionOf, usually walks them with ForEach, and returns a new
 * collection or a single value. Queries share state through their variable: an element is bound to
 * it, the body is evaluated, and the body reads the element back from there. The order is
 * therefore fixed: bind, evaluate, and only then use or replace the bound element.
 */
#include "zudaz_engine/tree/collectionops.h"

#include <unordered_set>
#include <vector>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace ZudazExpr {

using ZudazCollection::TOCLBag;
using ZudazCollection::TOCLSequence;
using ZudazCollection::TOCLSet;
using ZudazDatatypes::TOCLBoolean;
using ZudazDatatypes::TOCLInteger;
using ZudazTypes::EZudazException;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLCollection;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLIterator;

namespace {

// Turns a null result into an exception, so callers can use the returned reference without testing
// it.
Ref<IOCLAny> Value(const Ref<IZudazExpression>& node) {
  Ref<IOCLAny> value = node->Evaluate();
  if (!value) throw EZudazException("Zudaz error: expression delivered no value");
  return value;
}

Ref<IOCLCollection> CollectionOf(const Ref<IZudazExpression>& node) { return As<IOCLCollection>(Value(node)); }

// Calls f with each element in storage order until it answers false; f
// may take the element over.
template <class F>
void ForEach(const Ref<IOCLCollection>& c, F f) {
  Ref<IOCLIterator> it = c->CreateIterator(TOCLBoolean::CreateWithValue(ZudazTypes::oclFalse));
  Ref<IOCLAny> e;
  // Next answers true at the end, not on success, hence the negation.
  while (!it->Next(e))
    if (!f(e)) return;
}

// A new collection of the given class typed as the node.
template <class C>
Ref<IOCLCollection> NewTyped(const Ref<IZudazType>& type) {
  // C alone decides the object's class; the node's type is only set on it afterwards. NewInstance,
  // in contrast, lets the type choose the class.
  Ref<IOCLCollection> c = As<IOCLCollection>(C::Create());
  c->SetType(type);
  return c;
}

Ref<IOCLCollection> NewInstance(const Ref<IZudazType>& type) { return As<IOCLCollection>(type->CreateInstance()); }

Ref<IOCLAny> NewBoolean(bool flag) { return TOCLBoolean::CreateFromFlag(flag); }

bool Same(const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) { return a->Equals(b)->ToBoolean(); }

Ref<IOCLAny> Undefined() { return Zudaz::GetZudazGlobals()->GetUndefined(); }

}  // namespace

Ref<IOCLCollection> TZudazQueryCall::EvaluateSource() { return CollectionOf(source_); }

// Runs once, before the first binding, and keeps both lookups for later elements. Either may come
// out null, which sends Bind, AddBound and HoldsFor down their general paths. The kept pointers
// must match body_ and variable_ for as long as known_ is set.
void TZudazQueryCall::Know() {
  bodyNode_ = AsTreeNode(body_);
  heldVariable_ = PlainVariable(variable_);
  known_ = true;
}

// Hands the element to the variable, by move when it is a plain one. The caller must treat its own
// reference as gone and read the element back from the variable, as AddBound does.
void TZudazQueryCall::Bind(Ref<IOCLAny>&& element) {
  if (!known_) Know();
  if (heldVariable_)
    heldVariable_->TakeValue(std::move(element));
  else
    variable_->SetValue(element);
}

// Copying form for callers that still need the element after the body has run, such as flatten.
Ref<IOCLAny> TZudazQueryCall::EvaluateBodyFor(const Ref<IOCLAny>& element) {
  variable_->SetValue(element);
  return Value(body_);
}

Ref<IOCLAny> TZudazQueryCall::EvaluateBodyFor(Ref<IOCLAny>&& element) {
  Bind(std::move(element));
  return Value(body_);
}

bool TZudazQueryCall::HoldsFor(Ref<IOCLAny>&& element) {
  Bind(std::move(element));  // knows bodyNode_
  // Read at once: the body's answer need not be counted.
  Ref<IOCLAny> holder;
  bool lasting = false;
  // holder keeps a computed answer alive while the raw pointer is read. Without a tree node the
  // body goes through Value, which also rejects a null answer.
  IOCLAny* value = bodyNode_ ? bodyNode_->EvaluateHeld(holder, lasting) : (holder = Value(body_)).get();
  const TSharedTruths& truths = SharedTruths();
  // Comparing addresses with the shared truth values settles the common case without a conversion;
  // another Boolean object is still converted below.
  if (value == truths.yes) return true;
  if (value == truths.no) return false;
  return As<IOCLBoolean>(value)->ToBoolean();
}

// Adds the element that HoldsFor has just moved into the variable. It must run before the next
// element is bound, since the loop's own reference may already be empty.
void TZudazQueryCall::AddBound(const Ref<IOCLCollection>& result) {
  if (!known_) Know();
  if (heldVariable_)
    result->Add(heldVariable_->ValueRef());
  else
    result->Add(variable_->GetValue());
}

Ref<IOCLAny> TZudazSelectQuery::Evaluate() {
  Ref<IOCLCollection> source = EvaluateSource();
  Ref<IOCLCollection> result = NewTyped<TOCLBag>(GetType());
  ForEach(source, [&](Ref<IOCLAny>& e) {
    if (HoldsFor(std::move(e))) AddBound(result);
    return true;
  });
  return result;
}

Ref<IOCLAny> TZudazRejectQuery::Evaluate() {
  Ref<IOCLCollection> source = EvaluateSource();
  Ref<IOCLCollection> result = NewTyped<TOCLBag>(GetType());
  ForEach(source, [&](Ref<IOCLAny>& e) {
    if (!HoldsFor(std::move(e))) AddBound(result);
    return true;
  });
  return result;
}

Ref<IOCLAny> TZudazCollectQuery::Evaluate() {
  Ref<IOCLCollection> source = EvaluateSource();
  Ref<IOCLCollection> result = NewTyped<TOCLSequence>(GetType());
  ForEach(source, [&](Ref<IOCLAny>& e) {
    // The body's answer is added, not the element, so the result has one entry for each source
    // element, in the order of the walk.
    result->Add(EvaluateBodyFor(std::move(e)));
    return true;
  });
  return result;
}

Ref<IOCLAny> TZudazForAllQuery::Evaluate() {
  bool all = true;
  // The assignment is also the answer to ForEach, so the first false ends the walk. An empty
  // source leaves all at true.
  ForEach(EvaluateSource(), [&](Ref<IOCLAny>& e) { return all = HoldsFor(std::move(e)); });
  return NewBoolean(all);
}

Ref<IOCLAny> TZudazExistsQuery::Evaluate() {
  bool found = false;
  // Negated, so the first true ends the walk; an empty source gives false.
  ForEach(EvaluateSource(), [&](Ref<IOCLAny>& e) { return !(found = HoldsFor(std::move(e))); });
  return NewBoolean(found);
}

// Walks depth first with an explicit stack instead of recursion, so deep nesting does not use up
// the call stack. Each element is added before its children, which the body delivers. If a has
// children b and c, and b has d, the result receives a, b, d, c.
Ref<IOCLAny> TZudazFlattenQuery::Evaluate() {
  Ref<IOCLCollection> result = NewTyped<TOCLBag>(GetType());
  struct Frame {
    Ref<IOCLIterator> iterator;
    IOCLAny* owner;  // the element whose children these are, on the path
  };
  const Ref<IOCLBoolean> start = TOCLBoolean::CreateWithValue(ZudazTypes::oclFalse);
  std::vector<Frame> stack;
  std::unordered_set<IOCLAny*> path;
  stack.push_back({EvaluateSource()->CreateIterator(start), nullptr});
  while (!stack.empty()) {
    Ref<IOCLAny> e;
    if (stack.back().iterator->Next(e)) {
      // The children of owner are finished, so it leaves the path and may be visited again
      // elsewhere. The bottom frame has a null owner, for which erase does nothing.
      path.erase(stack.back().owner);
      stack.pop_back();
      continue;
    }
    // Only elements on the current path are skipped, which breaks cycles. An element reached along
    // two separate branches is added twice.
    if (path.count(e.get())) continue;
    result->Add(e);
    Ref<IOCLCollection> children = As<IOCLCollection>(EvaluateBodyFor(e));
    path.insert(e.get());
    stack.push_back({children->CreateIterator(start), e.get()});
  }
  return result;
}

// The accumulator's type becomes the node's type. The base is initialised before the members, so
// accumulator is read here before it is moved into accumulator_.
TZudazIterateQuery::TZudazIterateQuery(Ref<IZudazExpression> source, Ref<IZudazExpression> body,
                                       Ref<IZudazExpression> initial, Ref<IZudazVariable> accumulator,
                                       Ref<IZudazVariable> iterator)
    : TZudazQueryCall(std::move(source), accumulator->GetType(), std::move(body), std::move(iterator)),
      initial_(std::move(initial)),
      accumulator_(std::move(accumulator)) {}

Ref<IOCLAny> TZudazIterateQuery::Evaluate() {
  Ref<IOCLCollection> source = EvaluateSource();
  // Set after the source is evaluated and before the first body. With an empty source this initial
  // value is the result. For 1, 2, 3 with initial 0 and a body that adds, the accumulator goes 0,
  // 1, 3, 6.
  accumulator_->SetValue(Value(initial_));
  ForEach(source, [&](Ref<IOCLAny>& e) {
    accumulator_->SetValue(EvaluateBodyFor(std::move(e)));
    return true;
  });
  return accumulator_->GetValue();
}

TZudazSortBy::TZudazSortBy(Ref<IZudazExpression> source, Ref<IZudazExpressionList> keys,
                           Ref<IZudazVariable> variable)
    : TZudazExpression(source->GetType()),
      source_(std::move(source)),
      variable_(std::move(variable)),
      keys_(std::move(keys)) {}

// Sorts a copy, so the source collection keeps its order.
Ref<IOCLAny> TZudazSortBy::Evaluate() {
  Ref<IOCLCollection> copy = NewTyped<TOCLSequence>(GetType());
  ForEach(CollectionOf(source_), [&](const Ref<IOCLAny>& e) {
    copy->Add(e);
    return true;
  });
  if (copy->Count() > 0) QuickSort(copy, 0, copy->Count() - 1);
  return copy;
}

// Compares the elements at positions a and b key by key; the first key that differs decides, and 0
// means all keys tie. Keys are evaluated anew on each call through the shared variable, so ka must
// be obtained before the variable is set to the second element.
int TZudazSortBy::Compare(const Ref<IOCLCollection>& c, int a, int b) {
  const int n = keys_->Count();
  for (int i = 0; i < n; ++i) {
    const Ref<IZudazExpression> key = keys_->GetItem(i);
    variable_->SetValue(c->GetItem(a));
    Ref<IOCLAny> ka = Value(key);
    variable_->SetValue(c->GetItem(b));
    Ref<IOCLAny> kb = Value(key);
    if (const int r = ka->CompareTo(kb)) return r;
  }
  return 0;
}

// The classic partition with the pivot followed by position. Each pass
// sorts the smaller side first and loops on the larger, so the depth stays
// logarithmic; the sides are disjoint, so the result is that of sorting the
// left side first.
void TZudazSortBy::QuickSort(const Ref<IOCLCollection>& c, int low, int high) {
  while (low < high) {
    // p is a position, not a value, because Compare works on positions. For 3, 1, 2 the pivot is
    // the 1 at position 1; swapping positions 0 and 1 gives 1, 3, 2, and p must become 0 to stay
    // with it.
    int i = low, j = high, p = low + (high - low) / 2;
    do {
      while (Compare(c, i, p) < 0) ++i;
      while (Compare(c, j, p) > 0) --j;
      // Equal positions also enter, so that i and j step past each other and the loop ends.
      // Elements with equal keys may be swapped, so the sort does not keep their order.
      if (i <= j) {
        Ref<IOCLAny> at = c->GetItem(i);
        c->Put(i, c->GetItem(j));
        c->Put(j, at);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - low < high - i) {
      if (low < j) QuickSort(c, low, j);
      low = i;
    } else {
      if (i < high) QuickSort(c, i, high);
      high = j;
    }
  }
}

namespace {

// Right (an Integer, as a machine integer) first, then Left.
void PositionalOperands(const Ref<IZudazExpression>& left, const Ref<IZudazExpression>& right,
                        Ref<IOCLCollection>& collection, int& n) {
  n = As<IOCLInteger>(Value(right))->AsInteger();
  collection = CollectionOf(left);
}

}  // namespace

Ref<IOCLAny> TZudazFirstN::Evaluate() {
  Ref<IOCLCollection> c;
  int n;
  PositionalOperands(GetLeft(), GetRight(), c, n);
  Ref<IOCLCollection> result = NewTyped<TOCLSequence>(GetType());
  int taken = 0;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    // Covers n of zero or less, where nothing may be taken. Otherwise the last line stops the walk
    // right after the nth element.
    if (taken >= n) return false;
    result->Add(e);
    return ++taken < n;
  });
  return result;
}

Ref<IOCLAny> TZudazLastN::Evaluate() {
  Ref<IOCLCollection> c;
  int n;
  PositionalOperands(GetLeft(), GetRight(), c, n);
  Ref<IOCLCollection> result = NewTyped<TOCLSequence>(GetType());
  if (n <= 0) return result;
  // With 5 elements and n = 2 the first 3 are skipped. When n exceeds the count, skip is negative
  // and the whole collection is taken.
  int skip = c->Count() - n;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    if (skip > 0) {
      --skip;
      return true;
    }
    result->Add(e);
    return true;
  });
  return result;
}

Ref<IOCLAny> TZudazElemAt::Evaluate() {
  Ref<IOCLCollection> c;
  int n;
  PositionalOperands(GetLeft(), GetRight(), c, n);
  // 64-bit: elemAt of the lowest Integer stays outside rather than wrapping.
  const int64_t position = static_cast<int64_t>(n) - 1;
  // Positions count from 1 in the expression and from 0 in GetItem: 1 reads item 0, while 0 or
  // less gives the undefined value.
  return position < 0 ? Undefined() : c->GetItem(static_cast<int>(position));
}

Ref<IOCLAny> TZudazFirst::Evaluate() { return CollectionOf(GetOperand())->GetItem(0); }

Ref<IOCLAny> TZudazLast::Evaluate() {
  Ref<IOCLCollection> c = CollectionOf(GetOperand());
  return c->GetItem(c->Count() - 1);
}

Ref<IOCLAny> TZudazCollectionSize::Evaluate() { return CollectionOf(GetOperand())->Size(); }
Ref<IOCLAny> TZudazIsEmpty::Evaluate() { return NewBoolean(CollectionOf(GetOperand())->Count() == 0); }
Ref<IOCLAny> TZudazNotEmpty::Evaluate() { return NewBoolean(CollectionOf(GetOperand())->Count() != 0); }

namespace {

// Left (the collection), then Right.
void MemberOperands(const Ref<IZudazExpression>& left, const Ref<IZudazExpression>& right,
                    Ref<IOCLCollection>& collection, Ref<IOCLAny>& x) {
  collection = CollectionOf(left);
  x = Value(right);
}

bool IncludesEqual(const Ref<IOCLCollection>& c, const Ref<IOCLAny>& x) {
  bool found = false;
  ForEach(c, [&](const Ref<IOCLAny>& e) { return !(found = Same(e, x)); });
  return found;
}

}  // namespace

Ref<IOCLAny> TZudazCount::Evaluate() {
  Ref<IOCLCollection> c;
  Ref<IOCLAny> x;
  MemberOperands(GetLeft(), GetRight(), c, x);
  int64_t count = 0;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    if (Same(e, x)) ++count;
    return true;
  });
  return TOCLInteger::CreateWithValue(count);
}

Ref<IOCLAny> TZudazIncludes::Evaluate() {
  Ref<IOCLCollection> c;
  Ref<IOCLAny> x;
  MemberOperands(GetLeft(), GetRight(), c, x);
  return NewBoolean(IncludesEqual(c, x));
}

Ref<IOCLAny> TZudazIncludesAll::Evaluate() {
  Ref<IOCLCollection> c;
  Ref<IOCLAny> list;
  MemberOperands(GetLeft(), GetRight(), c, list);
  bool all = true;
  // Scans c once per listed element and stops at the first one missing. An empty list gives true.
  ForEach(As<IOCLCollection>(list), [&](const Ref<IOCLAny>& x) { return all = IncludesEqual(c, x); });
  return NewBoolean(all);
}

Ref<IOCLAny> TZudazIncluding::Evaluate() {
  Ref<IOCLCollection> c;
  Ref<IOCLAny> x;
  MemberOperands(GetLeft(), GetRight(), c, x);
  Ref<IOCLCollection> result = NewInstance(GetType());
  bool found = false;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    result->Add(e);
    if (Same(x, e)) found = true;
    return true;
  });
  // Only a Set that already holds an equal element leaves x out: adding 2 to 1, 2 gives 1, 2 for a
  // Set but 1, 2, 2 for a Bag.
  if (!(found && GetType()->GetKind() == ZudazTypes::zkSet)) result->Add(x);
  return result;
}

Ref<IOCLAny> TZudazExcluding::Evaluate() {
  Ref<IOCLCollection> c;
  Ref<IOCLAny> x;
  MemberOperands(GetLeft(), GetRight(), c, x);
  Ref<IOCLCollection> result = NewTyped<TOCLSequence>(GetType());
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    // Drops every element equal to x, not just the first.
    if (!Same(x, e)) result->Add(e);
    return true;
  });
  return result;
}

namespace {

Ref<IOCLAny> AddAllOf(const Ref<IOCLCollection>& result, const Ref<IOCLCollection>& left,
                      const Ref<IOCLCollection>& right, bool rightWhenNew) {
  ForEach(left, [&](const Ref<IOCLAny>& e) {
    result->Add(e);
    return true;
  });
  ForEach(right, [&](const Ref<IOCLAny>& e) {
    // Includes looks at the growing result, so repeats within right are dropped too. Left 1, 2 and
    // right 2, 3, 3 add up to 1, 2, 3 with rightWhenNew, and to 1, 2, 2, 3, 3 without it.
    if (!rightWhenNew || !result->Includes(e)->ToBoolean()) result->Add(e);
    return true;
  });
  return result;
}

}  // namespace

Ref<IOCLAny> TZudazIntersection::Evaluate() {
  Ref<IOCLCollection> left = CollectionOf(GetLeft());
  Ref<IOCLCollection> right = CollectionOf(GetRight());
  Ref<IOCLCollection> result = NewTyped<TOCLSet>(GetType());
  ForEach(left, [&](const Ref<IOCLAny>& e) {
    if (right->Includes(e)->ToBoolean()) result->Add(e);
    return true;
  });
  return result;
}

Ref<IOCLAny> TZudazSetUnion::Evaluate() {
  Ref<IOCLCollection> left = CollectionOf(GetLeft());
  Ref<IOCLCollection> right = CollectionOf(GetRight());
  return AddAllOf(NewTyped<TOCLSet>(GetType()), left, right, true);
}

Ref<IOCLAny> TZudazBagUnion::Evaluate() {
  Ref<IOCLCollection> left = CollectionOf(GetLeft());
  Ref<IOCLCollection> right = CollectionOf(GetRight());
  return AddAllOf(NewTyped<TOCLBag>(GetType()), left, right, false);
}

Ref<IOCLAny> TZudazSequenceUnion::Evaluate() {
  Ref<IOCLCollection> left = CollectionOf(GetLeft());
  Ref<IOCLCollection> right = CollectionOf(GetRight());
  return AddAllOf(NewTyped<TOCLSequence>(GetType()), left, right, false);
}

Ref<IOCLAny> TZudazSum::Evaluate() {
  Ref<IOCLCollection> c = CollectionOf(GetOperand());
  Ref<IOCLAny> s;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    // The first element starts the sum, so no zero of the right type is needed; s stays null only
    // for an empty collection.
    s = s ? s->GenericAdd(e) : e;
    return true;
  });
  if (s) return s;
  // The collection's own type names the element type; the undefined value's
  // type is no collection, so the node's static type stands in for it.
  Ref<IZudazType> own = c->GetZudazType();
  Ref<IZudazType> element = own && own->IsCollection() ? own->GetElementType() : GetType();
  return As<IOCLAny>(element->CreateInstance());
}

Ref<IOCLAny> TZudazAverage::Evaluate() {
  Ref<IOCLCollection> c = CollectionOf(GetOperand());
  Ref<IOCLAny> s;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    s = s ? s->GenericAdd(e) : e;
    return true;
  });
  if (!s) throw EZudazException("average() with 0 elements.");
  return s->GenericDivide(c->Size());
}

// Gathers the sum s and the sum of squares q in one pass, then computes (q * n - s * s) / n / (n -
// 1). For 2, 4, 6: s = 12, q = 56, n = 3, so 168 - 144 = 24, then 8, then 4.
Ref<IOCLAny> TZudazVariance::Evaluate() {
  Ref<IOCLCollection> c = CollectionOf(GetOperand());
  Ref<IOCLAny> s, q;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    if (!s) {
      s = e;
      q = e->GenericMultiply(e);
    } else {
      s = s->GenericAdd(e);
      q = q->GenericAdd(e->GenericMultiply(e));
    }
    return true;
  });
  if (!s) throw EZudazException("variance() with 0 elements.");
  Ref<IOCLInteger> n = c->Size();
  Ref<IOCLAny> m = n->Subtract(TOCLInteger::CreateWithValue(1));
  return q->GenericMultiply(n)->GenericSubtract(s->GenericMultiply(s))->GenericDivide(n)->GenericDivide(m);
}

// The qualified call binds to the variance's own Evaluate; an unqualified one would dispatch back
// to this method.
Ref<IOCLAny> TZudazStDev::Evaluate() { return TZudazVariance::Evaluate()->GenericSqrt(); }

namespace {

// The first element that compares before (sign -1) or after (sign 1) all
// others; the shared undefined value for an empty collection.
Ref<IOCLAny> Extreme(const Ref<IOCLCollection>& c, int sign) {
  Ref<IOCLAny> m;
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    // The strict comparison keeps the earlier of two equal elements.
    if (!m || e->CompareTo(m) * sign > 0) m = e;
    return true;
  });
  return m ? m : Undefined();
}

}  // namespace

Ref<IOCLAny> TZudazMin::Evaluate() { return Extreme(CollectionOf(GetOperand()), -1); }
Ref<IOCLAny> TZudazMax::Evaluate() { return Extreme(CollectionOf(GetOperand()), 1); }

Ref<IOCLAny> TZudazReverse::Evaluate() {
  Ref<IOCLCollection> c = CollectionOf(GetOperand());
  Ref<IOCLCollection> result = NewInstance(GetType());
  ForEach(c, [&](const Ref<IOCLAny>& e) {
    result->Add(e);
    return true;
  });
  // Swaps from both ends inward; a middle element stays in place, and an empty result starts with
  // i = -1, so nothing is exchanged.
  for (int j = 0, i = result->Count() - 1; j < i; ++j, --i) result->Exchange(j, i);
  return result;
}

}  // namespace ZudazExpr
