// The hand-written rules of BL and ST.
#include <utility>

#include "iso21090/TBL.h"
#include "iso21090/TINT.h"
#include "iso21090/TREAL.h"
#include "iso21090/TST.h"
#include "zudaz/runtime/oclscalar.h"
#include "operands.h"

// --- BL -----------------------------------------------------------------

// The runtime Boolean holds the logic; its answers are the shared constants,
// so each operator makes one object, the BL around the answer. A right BL
// without a value hands absent on, which the Boolean answers with the shared
// undefined Boolean. The operators read the fields and hand the answer's
// reference over, as CreateValued would store it, without counting it again:
// they run for every condition of a guideline.

Ref<IOCLBoolean> TBL::asBoolean() { return value_; }
Ref<TBL> TBL::opAND(const Ref<TBL>& other) {
  Ref<IOCLBoolean> answer = Present(value_, "BL.and", "value")->_AND_(Present(other, "BL.and", "argument")->value_);
  Ref<TBL> result(new TBL(TModelValued{}));
  result->value_ = std::move(answer);
  return result;
}
Ref<TBL> TBL::opOR(const Ref<TBL>& other) {
  Ref<IOCLBoolean> answer = Present(value_, "BL.or", "value")->_OR_(Present(other, "BL.or", "argument")->value_);
  Ref<TBL> result(new TBL(TModelValued{}));
  result->value_ = std::move(answer);
  return result;
}
Ref<TBL> TBL::opXOR(const Ref<TBL>& other) {
  Ref<IOCLBoolean> answer = Present(value_, "BL.xor", "value")->_XOR_(Present(other, "BL.xor", "argument")->value_);
  Ref<TBL> result(new TBL(TModelValued{}));
  result->value_ = std::move(answer);
  return result;
}
Ref<TBL> TBL::opIMPLIES(const Ref<TBL>& other) {
  Ref<IOCLBoolean> answer =
      Present(value_, "BL.implies", "value")->implies(Present(other, "BL.implies", "argument")->value_);
  Ref<TBL> result(new TBL(TModelValued{}));
  result->value_ = std::move(answer);
  return result;
}
Ref<TBL> TBL::opNOT() {
  Ref<IOCLBoolean> answer = Present(value_, "BL.not", "value")->_NOT_();
  Ref<TBL> result(new TBL(TModelValued{}));
  result->value_ = std::move(answer);
  return result;
}

// --- ST -----------------------------------------------------------------

std::string TST::GetasString() {
  if (!GetunDefined() && value_) return value_->GetasString();
  return TANY::GetasString();
}
Ref<IOCLString> TST::mediaType() { return TOCLString::Create("text/plain"); }
Ref<IOCLInteger> TST::size() { return Present(value_, "ST.size", "value")->size(); }
// The result keeps this ST's language and its very translation sequence;
// an SC's code stays behind, the result being a plain ST.
Ref<TST> TST::concat(const Ref<TST>& other) {
  const Ref<IOCLString>& text = Present(value_, "ST.concat", "value");
  const Ref<IOCLString> rhs = ValueOf(other, "ST.concat");
  return CreateValued(language_, translation_, text->concat(rhs));
}
Ref<TST> TST::substring(const Ref<TINT>& lower, const Ref<TINT>& upper) {
  const Ref<IOCLString>& text = Present(value_, "ST.substring", "value");
  const Ref<IOCLInteger> from = Present(Present(lower, "ST.substring", "lower")->Getvalue(), "ST.substring",
                                       "lower's value");
  const Ref<IOCLInteger> to = Present(Present(upper, "ST.substring", "upper")->Getvalue(), "ST.substring",
                                     "upper's value");
  return CreateValued(language_, translation_, text->substring(from, to));
}
Ref<TINT> TST::toInteger() { return TINT::CreateValued(Present(value_, "ST.toInteger", "value")->toInteger()); }
Ref<TREAL> TST::toReal() { return TREAL::CreateValued(Present(value_, "ST.toReal", "value")->toReal()); }
