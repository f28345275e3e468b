#include "zudaz_engine/tree/expr.h"

#include <cstdint>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/types/registry.h"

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

TZudazLiteral::TZudazLiteral(Ref<IOCLAny> value)
    : TZudazExpression(ZudazRegistration::GetZudazRegistry()->Find(value->GetTypeName())), value_(std::move(value)) {}

TZudazLoadVar::TZudazLoadVar(Ref<IZudazVariable> variable)
    : TZudazExpression(variable->GetType()), variable_(std::move(variable)) {}

Ref<IOCLAny> TZudazLoadVar::Evaluate() {
  Ref<IOCLAny> value = variable_->GetValue();
  if (!value) throw EZudazException("Zudaz error: nil variable");
  return value;
}

Ref<IOCLAny> TZudazOneOp::EvaluateOperand() { return EvaluateNode(operand_); }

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
ZUDAZ_TWO_OP_BODY(TZudazEq, left->Equals(right))
ZUDAZ_TWO_OP_BODY(TZudazNe, left->NotEquals(right))
ZUDAZ_TWO_OP_BODY(TZudazLt, left->LessThan(right))
ZUDAZ_TWO_OP_BODY(TZudazGt, left->GreaterThan(right))
ZUDAZ_TWO_OP_BODY(TZudazLe, left->LessOrEqual(right))
ZUDAZ_TWO_OP_BODY(TZudazGe, left->GreaterOrEqual(right))
ZUDAZ_TWO_OP_BODY(TZudazAnd, As<IOCLBoolean>(left)->LogicalAnd(As<IOCLBoolean>(right)))
ZUDAZ_TWO_OP_BODY(TZudazOr, As<IOCLBoolean>(left)->LogicalOr(As<IOCLBoolean>(right)))
ZUDAZ_TWO_OP_BODY(TZudazXor, As<IOCLBoolean>(left)->LogicalXor(As<IOCLBoolean>(right)))
ZUDAZ_TWO_OP_BODY(TZudazIDiv, As<IOCLInteger>(left)->Div(As<IOCLInteger>(right)))
ZUDAZ_TWO_OP_BODY(TZudazIMod, As<IOCLInteger>(left)->Mod(As<IOCLInteger>(right)))
ZUDAZ_TWO_OP_BODY(TZudazGenericAdd, left->GenericAdd(right))
ZUDAZ_TWO_OP_BODY(TZudazGenericSub, left->GenericSubtract(right))
ZUDAZ_TWO_OP_BODY(TZudazGenericMul, left->GenericMultiply(right))
ZUDAZ_TWO_OP_BODY(TZudazGenericDiv, left->GenericDivide(right))
#undef ZUDAZ_TWO_OP_BODY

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
