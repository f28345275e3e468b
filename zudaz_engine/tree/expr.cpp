#include "zudaz_engine/tree/expr.h"

#include <cstdint>
#include <typeinfo>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/types/registry.h"

// Lifetimes of the values the nodes pass between them. The fast paths skip
// reference counts, so each rule below is what keeps a value alive:
//
// - EvaluateHeld answers a pointer and says how long it stays valid.
//   Lasting: a literal's value or a shared constant, alive however many
//   nodes run meanwhile. Not lasting: a variable's current value or an
//   integer node's spare result, alive only until another node runs (a
//   later operand may assign the variable, or run the node again). A value
//   in holder is counted there and lasts while holder does.
// - TOperand borrows a held value: it keeps the bare pointer and counts
//   only what it takes a Ref to, so it never releases what it never
//   counted. A borrowed value is read at once (the number fast paths);
//   every other use calls Own first, which counts it, so an operation that
//   keeps its argument or answers it keeps a counted value.
// - Right is evaluated first and asked as lasting: Left's evaluation, which
//   comes after, may change a variable Right read. Left is read last and
//   may stay borrowed.
// - An integer node's spare result is written again only while its count
//   is 1 (the node's own reference): anyone who kept an earlier answer holds
//   a count, and the node then makes a new spare instead. The count is read
//   after every other holder's release, so the test needs no lock, but a
//   tree is never evaluated on two threads at once.
// - A caller that keeps a node's answer beyond the next node (Evaluate,
//   collections, variables) always takes a counted Ref (Counted).

namespace ZudazExpr {

using ZudazCollection::IZudazTuple;
using ZudazCollection::TOCLSequence;
using ZudazCollection::TOCLTuple;
using ZudazTypes::EZudazException;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLCollection;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IZudazValue;

namespace {

// Every node delivers a value or raises; a node of another kind that
// delivers none is refused here rather than dereferenced.
Ref<IOCLAny> EvaluateNode(const Ref<IZudazExpression>& node) {
  Ref<IOCLAny> value = node->Evaluate();
  if (!value) throw EZudazException("Zudaz error: expression delivered no value");
  return value;
}

Ref<IOCLBoolean> SharedBoolean(bool flag) { return Zudaz::GetZudazGlobals()->GetBoolean(flag); }

// One operand's value, read without a count where the node's holder keeps
// it, else owned here. A borrowed value serves the number fast paths, which
// read it at once; every other use calls Own first, so an operation that
// keeps or outlives it works as with any value.
class TOperand {
 public:
  TOperand() = default;
  TOperand(const TOperand&) = delete;
  TOperand& operator=(const TOperand&) = delete;

  // The node's value; one that is valid only until another node runs is
  // counted when lasting is asked (later operands may assign a variable).
  void Evaluate(const Ref<IZudazExpression>& node, TZudazExpression* cls, bool lasting) {
    if (!cls) {
      owned_ = EvaluateNode(node);
      value_ = owned_.get();
      return;
    }
    // An answer the node kept in holder is counted in owned_ itself.
    bool held = false;
    value_ = cls->EvaluateHeld(owned_, held);
    if (owned_)
      value_ = owned_.get();
    else if (lasting && !held)
      owned_ = Ref<IOCLAny>(value_);
  }
  IOCLAny* Get() const { return value_; }
  // The value as a counted reference of its own.
  const Ref<IOCLAny>& Own() {
    if (!owned_) owned_ = Ref<IOCLAny>(value_);
    return owned_;
  }

 private:
  IOCLAny* value_ = nullptr;  // counted in owned_, or borrowed
  Ref<IOCLAny> owned_;
};

// Right's value, then Left's, as EvaluateOperands has them.
struct TOperands {
  explicit TOperands(TZudazTwoOp& node) {
    right.Evaluate(node.GetRight(), node.RightNode(), true);
    left.Evaluate(node.GetLeft(), node.LeftNode(), false);
  }
  TOperand left, right;
};

// Both operands' numbers when both are defined values of the number
// classes themselves, whose operations depend on the numbers alone.
bool BothNumbers(const TOperands& v, long double& a, long double& b) {
  ZudazDatatypes::TOCLReal* l = ZudazDatatypes::ExactNumber(v.left.Get());
  ZudazDatatypes::TOCLReal* r = l ? ZudazDatatypes::ExactNumber(v.right.Get()) : nullptr;
  return r && l->GetDefinedValue(a) && r->GetDefinedValue(b);
}

// Both defined before either is truncated: an undefined operand makes the
// result undefined even where the other one is beyond 64 bits.
bool BothIntegers(const TOperands& v, int64_t& a, int64_t& b) {
  ZudazDatatypes::TOCLInteger* l = ZudazDatatypes::ExactInteger(v.left.Get());
  ZudazDatatypes::TOCLInteger* r = l ? ZudazDatatypes::ExactInteger(v.right.Get()) : nullptr;
  return r && l->IsDefinedNumber() && r->IsDefinedNumber() && l->GetDefinedInt64(a) && r->GetDefinedInt64(b);
}

}  // namespace

Ref<IZudazExpression> TZudazExpressionList::GetItem(int index) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

void TZudazExpressionList::AddAll(const Ref<IZudazExpressionList>& other) {
  // Counted first: a list appended to itself doubles once.
  const int n = other->Count();
  for (int i = 0; i < n; ++i) Add(other->GetItem(i));
}

TZudazExpression* AsTreeNode(const Ref<IZudazExpression>& node) {
  return node ? dynamic_cast<TZudazExpression*>(node->GetObject()) : nullptr;
}

Zudaz::TZudazVariable* PlainVariable(const Ref<IZudazVariable>& variable) {
  auto* cls = dynamic_cast<Zudaz::TZudazVariable*>(variable.get());
  return cls && typeid(*cls) == typeid(Zudaz::TZudazVariable) ? cls : nullptr;
}

const TSharedTruths& SharedTruths() {
  static const TSharedTruths truths{Ref<IOCLAny>(Zudaz::GetZudazGlobals()->GetTrue()).get(),
                                    Ref<IOCLAny>(Zudaz::GetZudazGlobals()->GetFalse()).get()};
  return truths;
}

IOCLAny* TZudazExpression::EvaluateHeld(Ref<IOCLAny>& holder, bool& lasting) {
  holder = Evaluate();
  if (!holder) throw EZudazException("Zudaz error: expression delivered no value");
  lasting = true;
  return holder.get();
}

TZudazLiteral::TZudazLiteral(Ref<IOCLAny> value)
    : TZudazExpression(ZudazRegistration::GetZudazRegistry()->Find(value->GetTypeName())), value_(std::move(value)) {}

TZudazLoadVar::TZudazLoadVar(Ref<IZudazVariable> variable)
    : TZudazExpression(variable->GetType()), variable_(std::move(variable)) {}

IOCLAny* TZudazLoadVar::EvaluateHeld(Ref<IOCLAny>& holder, bool& lasting) {
  if (!heldKnown_) {
    held_ = PlainVariable(variable_);
    heldKnown_ = true;
  }
  if (!held_) return TZudazExpression::EvaluateHeld(holder, lasting);
  IOCLAny* value = held_->ValueRef().get();
  if (!value) throw EZudazException("Zudaz error: nil variable");
  lasting = false;
  return value;
}

Ref<IOCLAny> TZudazLoadVar::Evaluate() {
  Ref<IOCLAny> value = variable_->GetValue();
  if (!value) throw EZudazException("Zudaz error: nil variable");
  return value;
}

Ref<IOCLAny> TZudazOneOp::EvaluateOperand() { return EvaluateNode(operand_); }

void TZudazTwoOp::KnowNodes() {
  leftNode_ = AsTreeNode(left_);
  rightNode_ = AsTreeNode(right_);
  nodesKnown_ = true;
}

void TZudazTwoOp::EvaluateOperands(Ref<IOCLAny>& left, Ref<IOCLAny>& right) {
  right = EvaluateNode(right_);
  left = EvaluateNode(left_);
}

Ref<IOCLAny> TZudazToReal::Evaluate() { return As<IOCLInteger>(EvaluateOperand())->ToReal(); }
Ref<IOCLAny> TZudazNot::Evaluate() { return As<IOCLBoolean>(EvaluateOperand())->LogicalNot(); }
Ref<IOCLAny> TZudazGenericNeg::Evaluate() { return EvaluateOperand()->GenericNegate(); }

// Left's operation with Right's value as its argument.
#define ZUDAZ_TWO_OP_BODY(Name, Call)        \
  Ref<IOCLAny> Name::Evaluate() {            \
    Ref<IOCLAny> left, right;                \
    EvaluateOperands(left, right);           \
    return Call;                             \
  }
namespace {

// A comparison: two defined numbers compare as numbers (what the number
// classes' operations answer), anything else through Left's operation
// (whose answer goes to holder, and may be nothing).
template <class Holds, class Call>
IOCLAny* Compare(TZudazTwoOp& node, Ref<IOCLAny>& holder, bool& lasting, Holds holds, Call call) {
  TOperands v(node);
  long double a = 0, b = 0;
  lasting = true;
  if (BothNumbers(v, a, b)) return holds(a, b) ? SharedTruths().yes : SharedTruths().no;
  const Ref<IOCLAny>& right = v.right.Own();
  const Ref<IOCLAny>& left = v.left.Own();
  holder = call(left, right);
  return holder.get();
}

// A node's value handed out with a count of its own.
Ref<IOCLAny> Counted(IOCLAny* value, Ref<IOCLAny>& holder) { return holder ? std::move(holder) : Ref<IOCLAny>(value); }

// A held answer: never nothing.
IOCLAny* Delivered(IOCLAny* value) {
  if (!value) throw EZudazException("Zudaz error: expression delivered no value");
  return value;
}

}  // namespace

#define ZUDAZ_COMPARISON_BODY(Name, Holds, Call)                                          \
  IOCLAny* Name::EvaluateHeld(Ref<IOCLAny>& holder, bool& lasting) {                      \
    return Delivered(Compare(                                                             \
        *this, holder, lasting, [](long double a, long double b) { return Holds; },       \
        [](const Ref<IOCLAny>& left, const Ref<IOCLAny>& right) { return Call; }));       \
  }                                                                                       \
  Ref<IOCLAny> Name::Evaluate() {                                                         \
    Ref<IOCLAny> holder;                                                                  \
    bool lasting = false;                                                                 \
    IOCLAny* value = Compare(                                                             \
        *this, holder, lasting, [](long double a, long double b) { return Holds; },       \
        [](const Ref<IOCLAny>& left, const Ref<IOCLAny>& right) { return Call; });        \
    return Counted(value, holder);                                                        \
  }
ZUDAZ_COMPARISON_BODY(TZudazEq, a == b, left->Equals(right))
ZUDAZ_COMPARISON_BODY(TZudazNe, a != b, left->NotEquals(right))
ZUDAZ_COMPARISON_BODY(TZudazLt, a < b, left->LessThan(right))
ZUDAZ_COMPARISON_BODY(TZudazGt, a > b, left->GreaterThan(right))
ZUDAZ_COMPARISON_BODY(TZudazLe, a <= b, left->LessOrEqual(right))
ZUDAZ_COMPARISON_BODY(TZudazGe, a >= b, left->GreaterOrEqual(right))
#undef ZUDAZ_COMPARISON_BODY
ZUDAZ_TWO_OP_BODY(TZudazAnd, As<IOCLBoolean>(left)->LogicalAnd(As<IOCLBoolean>(right)))
ZUDAZ_TWO_OP_BODY(TZudazOr, As<IOCLBoolean>(left)->LogicalOr(As<IOCLBoolean>(right)))
ZUDAZ_TWO_OP_BODY(TZudazXor, As<IOCLBoolean>(left)->LogicalXor(As<IOCLBoolean>(right)))
ZUDAZ_TWO_OP_BODY(TZudazGenericDiv, left->GenericDivide(right))
#undef ZUDAZ_TWO_OP_BODY

namespace {

// A new spare of value, out of the nodes' way.
[[gnu::noinline]] IOCLAny* NewSpare(Ref<IOCLAny>& spare, ZudazDatatypes::TOCLInteger*& object, int64_t value) {
  spare = ZudazDatatypes::TOCLInteger::CreateWithValue(value);
  object = ZudazDatatypes::ExactInteger(spare.get());
  return spare.get();
}

}  // namespace

IOCLAny* TZudazIntegerOp::IntegerResult(int64_t value) {
  // A count of 1 is this node's own: nobody can see the spare change. The
  // count is read atomically, after any other holder's release.
  if (!spareObject_ || spareObject_->GetRefCount() != 1) return NewSpare(spare_, spareObject_, value);
  // A former holder may have changed it.
  spareObject_->SetWhole(value);
  return spare_.get();
}

// Two defined Integers of the class itself divide here, answering the
// node's spare; anything else through Left's operation (into holder).
template <TZudazIntegerOp::TIntegerRule Rule>
IOCLAny* TZudazIntegerOp::Divide(Ref<IOCLAny>& holder, bool& lasting, TIntegerCall call) {
  TOperands v(*this);
  int64_t a = 0, b = 0;
  if (BothIntegers(v, a, b)) {
    lasting = false;
    return IntegerResult(Rule(a, b));
  }
  const Ref<IOCLAny>& right = v.right.Own();
  const Ref<IOCLAny>& left = v.left.Own();
  holder = (As<IOCLInteger>(left).get()->*call)(As<IOCLInteger>(right));
  lasting = true;
  return holder.get();
}

// Two defined Integers of the class itself holding whole numbers combine
// here, answering the node's spare; anything else through Left's generic
// operation (into holder).
template <TZudazIntegerOp::TIntegerRule Rule>
IOCLAny* TZudazIntegerOp::Combine(Ref<IOCLAny>& holder, bool& lasting, TGenericCall call) {
  TOperands v(*this);
  ZudazDatatypes::TOCLInteger* l = ZudazDatatypes::ExactInteger(v.left.Get());
  ZudazDatatypes::TOCLInteger* r = l ? ZudazDatatypes::ExactInteger(v.right.Get()) : nullptr;
  int64_t a = 0, b = 0;
  if (r && l->GetWholeInt64(a) && r->GetWholeInt64(b)) {
    lasting = false;
    return IntegerResult(Rule(a, b));
  }
  const Ref<IOCLAny>& right = v.right.Own();
  const Ref<IOCLAny>& left = v.left.Own();
  holder = (left.get()->*call)(right);
  lasting = true;
  return holder.get();
}

#define ZUDAZ_INTEGER_OP_BODY(Name, Operation, Call)                            \
  IOCLAny* Name::EvaluateHeld(Ref<IOCLAny>& holder, bool& lasting) {            \
    return Delivered(Operation(holder, lasting, Call));                         \
  }                                                                             \
  Ref<IOCLAny> Name::Evaluate() {                                               \
    Ref<IOCLAny> holder;                                                        \
    bool lasting = false;                                                       \
    IOCLAny* value = Operation(holder, lasting, Call);                          \
    return Counted(value, holder);                                              \
  }
ZUDAZ_INTEGER_OP_BODY(TZudazIDiv, Divide<&ZudazDatatypes::IntegerQuotient>, &IOCLInteger::Div)
ZUDAZ_INTEGER_OP_BODY(TZudazIMod, Divide<&ZudazDatatypes::IntegerModulo>, &IOCLInteger::Mod)
ZUDAZ_INTEGER_OP_BODY(TZudazGenericAdd, Combine<&ZudazDatatypes::WholeSum>, &IOCLAny::GenericAdd)
ZUDAZ_INTEGER_OP_BODY(TZudazGenericSub, Combine<&ZudazDatatypes::WholeDifference>, &IOCLAny::GenericSubtract)
ZUDAZ_INTEGER_OP_BODY(TZudazGenericMul, Combine<&ZudazDatatypes::WholeProduct>, &IOCLAny::GenericMultiply)
#undef ZUDAZ_INTEGER_OP_BODY

Ref<IOCLAny> TZudazTupleRef::Evaluate() {
  Ref<IZudazTuple> tuple = As<IZudazTuple>(EvaluateOperand());
  Ref<IOCLAny> member = tuple->GetMember(elementName_);
  if (!member) throw EZudazException("Tuple Element \"" + elementName_ + "\" does not exist.");
  return member;
}

TZudazMethodCall::TZudazMethodCall(Ref<IZudazExpression> target, Ref<IZudazExpressionList> arguments,
                                   Ref<IZudazMethod> method)
    : ImplementsValue(method->GetResultType()),
      name_(method->GetName()),
      arguments_(std::move(arguments)),
      target_(std::move(target)),
      method_(std::move(method)),
      targetType_(target_ ? target_->GetType() : Ref<IZudazType>()) {}

Ref<IOCLAny> TZudazMethodCall::Evaluate() {
  Ref<ZudazTypes::IZudazList> values(new ZudazTypes::TZudazList);
  if (arguments_) {
    const int n = arguments_->Count();
    for (int i = 0; i < n; ++i) values->Add(EvaluateNode(arguments_->GetItem(i)));
  }
  Ref<IOCLAny> target = EvaluateNode(target_);
  // The messages name the method descriptor; the call by name uses Name.
  const std::string name = method_ ? method_->GetName() : name_;
  if (target->IsUndefined() && name != "isUndefined" && name != "isDefined")
    throw EZudazException("Zudaz error: undefined value in method call (" + name + ")");
  ZudazTypes::TZudazMethodBody body = method_ ? method_->GetBody() : nullptr;
  Ref<IOCLAny> result = body ? target->InvokeMethod(body, values) : target->CallMethod(name_, values);
  if (!result) throw EZudazException("Zudaz error: method result is nil. (" + name + ")");
  return result;
}

TZudazPropertyRef::TZudazPropertyRef(Ref<IZudazExpression> target, Ref<IZudazProperty> property)
    : TZudazExpression(property->GetType()), target_(std::move(target)), property_(std::move(property)) {}

Ref<IOCLAny> TZudazPropertyRef::Evaluate() {
  Ref<IOCLAny> target = EvaluateNode(target_);
  const std::string name = property_->GetName();
  if (target->IsUndefined())
    throw EZudazException("Zudaz error: undefined value in property reference (" + name + ").");
  Ref<IOCLAny> value = As<IOCLAny>(target->ReadProperty(property_));
  if (!value) throw EZudazException("Zudaz error: nil property (" + name + ").");
  return value;
}

TZudazTupleElement::TZudazTupleElement(std::string name, Ref<IZudazExpression> expression)
    : ImplementsValue(expression->GetType()), name_(std::move(name)), expression_(std::move(expression)) {}

Ref<IOCLAny> TZudazTupleElement::Evaluate() {
  throw EZudazException("shouldn't be calling evaluate on this class!!");
}

Ref<IOCLAny> TZudazTupleBuilder::Evaluate() {
  Ref<IZudazTuple> tuple(new TOCLTuple);
  tuple->SetType(GetType());
  const int n = elements_->Count();
  for (int i = 0; i < n; ++i) {
    Ref<IZudazTupleElement> element = As<IZudazTupleElement>(elements_->GetItem(i));
    const std::string name = element->GetName();
    if (tuple->GetMember(name)) throw EZudazException("Duplicate Tuple Element \"" + name + "\".");
    tuple->AddMember(name, EvaluateNode(element->GetExpression()));
  }
  return tuple;
}

TZudazCollectionBuilder::TZudazCollectionBuilder(Ref<IZudazType> collectionType, Ref<IZudazExpressionList> items)
    : TZudazExpression(collectionType), collectionType_(std::move(collectionType)), items_(std::move(items)) {}

Ref<IOCLAny> TZudazCollectionBuilder::Evaluate() {
  Ref<IOCLAny> value = As<IOCLAny>(collectionType_->CreateInstance());
  if (!value) throw EZudazException("Zudaz error: collection type without a class (" + collectionType_->GetName() + ")");
  value->SetType(GetType());
  Ref<IOCLCollection> collection = As<IOCLCollection>(value);
  const int n = items_->Count();
  for (int i = 0; i < n; ++i) {
    Ref<IZudazExpression> item = items_->GetItem(i);
    if (dynamic_cast<TZudazCollectionRange*>(item->GetObject())) {
      Ref<IOCLCollection> range = As<IOCLCollection>(EvaluateNode(item));
      const int count = range->Count();
      for (int k = 0; k < count; ++k) collection->Add(range->GetItem(k));
    } else {
      collection->Add(EvaluateNode(item));
    }
  }
  return value;
}

Ref<IOCLAny> TZudazCollectionRange::Evaluate() {
  Ref<ZudazTypes::IOCLSequence> sequence = TOCLSequence::Create();
  const int64_t low = As<IOCLInteger>(EvaluateNode(low_))->AsInteger();
  const int64_t high = As<IOCLInteger>(EvaluateNode(high_))->AsInteger();
  // 64-bit counting: a bound at the 32-bit limit ends the loop.
  for (int64_t i = low; i <= high; ++i) sequence->Add(ZudazDatatypes::TOCLInteger::CreateWithValue(i));
  return sequence;
}

TZudazIsTypeOf::TZudazIsTypeOf(Ref<IZudazExpression> operand, Ref<IZudazType> testType)
    : TZudazExpression(ZudazTypes::ZudazTypeVariables().Boolean),
      operand_(std::move(operand)),
      testType_(std::move(testType)) {}

Ref<IOCLAny> TZudazIsTypeOf::Evaluate() { return SharedBoolean(EvaluateNode(operand_)->HasType(testType_)); }

TZudazHasInterface::TZudazHasInterface(Ref<IZudazExpression> operand, Ref<IZudazType> testType)
    : TZudazExpression(ZudazTypes::ZudazTypeVariables().Boolean),
      operand_(std::move(operand)),
      testType_(std::move(testType)) {}

Ref<IOCLAny> TZudazHasInterface::Evaluate() {
  return SharedBoolean(EvaluateNode(operand_)->SupportsType(testType_));
}

TZudazAsType::TZudazAsType(Ref<IZudazExpression> operand, Ref<IZudazType> testType)
    : TZudazExpression(testType), operand_(std::move(operand)), testType_(std::move(testType)) {}

Ref<IOCLAny> TZudazAsType::Evaluate() {
  Ref<IOCLAny> value = EvaluateNode(operand_);
  if (!value->SupportsType(testType_)) throw EZudazException("unsupported interface in typecast");
  return value;
}

Ref<IOCLAny> TZudazExpressionBlock::Evaluate() {
  // The compiler's blocks end with a conclusion; one that delivers none
  // reads as the undefined value rather than as no value.
  Ref<IOCLAny> result = statement_->Execute();
  return result ? result : Zudaz::GetZudazGlobals()->GetUndefined();
}

}  // namespace ZudazExpr
