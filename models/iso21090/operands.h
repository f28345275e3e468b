#pragma once
// The operand checks of the ISO 21090 operations. The rules leave a missing
// receiver value or argument without a meaning; raising names the
// operation, so a ZUDAZ program gets an undefined result instead of a crash
// or a value built from nothing.
//
//   Present(value_, "REAL.plus", "value")->_ADD_(Present(other, "REAL.plus", "argument"));
#include <string>
#include <utility>

#include "zudaz/runtime/oclany.h"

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
