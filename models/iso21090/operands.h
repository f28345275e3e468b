#pragma once
// The operand checks of the ISO 21090 operations. The rules leave a missing
// receiver value or argument without a meaning; raising names the
// operation, so a ZUDAZ program gets an undefined result instead of a crash
// or a value built from nothing.
//
//   Present(value_, "REAL.plus", "value")->_ADD_(Present(other, "REAL.plus", "argument"));
//   OrderMeasured<std::less<>>(this, other.get(), kQuantity, "lt");   // PQ < PQ
#include <cstdint>
#include <string>
#include <utility>

#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/units/measure.h"

[[noreturn]] inline void RaiseAbsent(const char* operation, const char* what) {
  throw EOCLException(std::string(operation) + ": " + what + " is absent");
}

template <class T>
const Ref<T>& Present(const Ref<T>& operand, const char* operation, const char* what) {
  if (!operand) RaiseAbsent(operation, what);
  return operand;
}
// A temporary (a getter's answer) is kept in the result, not referred to.
template <class T>
Ref<T> Present(Ref<T>&& operand, const char* operation, const char* what) {
  if (!operand) RaiseAbsent(operation, what);
  return std::move(operand);
}

// The value property of an ISO argument, both present.
template <class Q>
auto ValueOf(const Ref<Q>& argument, const char* operation) {
  return Present(Present(argument, operation, "argument")->Getvalue(), operation, "argument's value");
}

// What a measured operand (PQ, TS) is called in the messages of cls's
// operations: "PQ.plus: no quantity given", "... the quantity has no measure".
struct TMeasuredOperand {
  const char* cls;
  const char* what;
  const char* lacks;
};

// The operand's measure (its owner keeps it); an absent operand or one
// without a measure raises.
template <class T>
IZudazMeasure* MeasureOf(T* operand, const TMeasuredOperand& o, const char* member) {
  const std::string at = std::string(o.cls) + "." + member + ": ";
  if (!operand) throw EOCLException(at + "no " + o.what + " given");
  Ref<IZudazMeasure> m = operand->GetasMeasure();
  if (!m) throw EOCLException(at + "the " + o.what + " " + o.lacks);
  return m.get();
}

// The comparisons of two measured operands, -1, 0 or 1 as the measures compare.
template <class T>
int32_t CompareMeasured(T* self, T* other, const TMeasuredOperand& o, const char* member) {
  return MeasureOf(self, o, member)->Compare(MeasureOf(other, o, member));
}
// Order (std::less<>, std::greater_equal<>, ...) applied to that answer and 0.
template <class Order, class T>
Ref<IOCLBoolean> OrderMeasured(T* self, T* other, const TMeasuredOperand& o, const char* member) {
  return TOCLBoolean::FromBoolean(Order()(CompareMeasured(self, other, o, member), 0));
}
