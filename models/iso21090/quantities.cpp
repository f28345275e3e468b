// The hand-written rules of QTY, INT, REAL, MO and CO. Each operation hands
// the receiver's number and the argument's to the runtime number's own
// operation, which also raises its errors, and wraps the answer in a new
// value: nothing of QTY or ANY (nullFlavor, originalText, uncertainty) is
// carried over.
#include "iso21090/TCD.h"
#include "iso21090/TCO.h"
#include "iso21090/TINT.h"
#include "iso21090/TIVL_REAL.h"
#include "iso21090/TMO.h"
#include "iso21090/TQTY.h"
#include "iso21090/TREAL.h"
#include "operands.h"
#include "zudaz/runtime/oclscalar.h"

// --- QTY ----------------------------------------------------------------

// The kinds that compare or subtract declare their own; whatever reaches
// these is a quantity that has none.
Ref<IOCLBoolean> TQTY::opLT(const Ref<TQTY>&) { throw EOCLException("QTY.lt(QTY) is abstract"); }
Ref<IOCLBoolean> TQTY::opLE(const Ref<TQTY>&) { throw EOCLException("QTY.le(QTY) is abstract"); }
Ref<IOCLBoolean> TQTY::opGE(const Ref<TQTY>&) { throw EOCLException("QTY.ge(QTY) is abstract"); }
Ref<IOCLBoolean> TQTY::opGT(const Ref<TQTY>&) { throw EOCLException("QTY.gt(QTY) is abstract"); }
Ref<TQTY> TQTY::opMINUS(const Ref<TQTY>&) { throw EOCLException("QTY.minus(QTY) is abstract"); }
Ref<TQTY> TQTY::opPLUS(const Ref<TQTY>&) { throw EOCLException("QTY.plus(QTY) is abstract"); }
Ref<IOCLBoolean> TQTY::comparable(const Ref<TQTY>&) { throw EOCLException("QTY.comparable(QTY) is abstract"); }
Ref<IOCLBoolean> TQTY::isDifference(const Ref<TQTY>&) { throw EOCLException("QTY.isDifference(QTY) is abstract"); }

// --- INT ----------------------------------------------------------------

// Integer arithmetic wraps at 64 bits; div truncates and mod takes the
// receiver's sign; / divides as reals and always answers a REAL.
Ref<TINT> TINT::opPLUS_INT(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "INT.plus", "value")->_ADD_Int(ValueOf(other, "INT.plus")));
}
Ref<TINT> TINT::opMINUS_INT(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "INT.minus", "value")->_SUBTRACT_Int(ValueOf(other, "INT.minus")));
}
Ref<TINT> TINT::opMULTIPLY(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "INT.times", "value")->_MULTIPLY_Int(ValueOf(other, "INT.times")));
}
Ref<TREAL> TINT::opDIVIDE_INT(const Ref<TINT>& other) {
  return TREAL::CreateValued(Present(value_, "INT.divide", "value")->_DIVIDE_(ValueOf(other, "INT.divide")));
}
Ref<TREAL> TINT::opDIVIDE_REAL(const Ref<TREAL>& other) {
  return TREAL::CreateValued(Present(value_, "INT.divide", "value")->_DIVIDE_(ValueOf(other, "INT.divide")));
}
Ref<TINT> TINT::abs() { return CreateValued(Present(value_, "INT.abs", "value")->absInt()); }
Ref<TINT> TINT::opDIV(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "INT.div", "value")->_DIV_(ValueOf(other, "INT.div")));
}
Ref<TINT> TINT::opMOD(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "INT.mod", "value")->_MOD_(ValueOf(other, "INT.mod")));
}
Ref<TINT> TINT::min(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "INT.min", "value")->minInt(ValueOf(other, "INT.min")));
}
Ref<TINT> TINT::max(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "INT.max", "value")->maxInt(ValueOf(other, "INT.max")));
}

// --- REAL ---------------------------------------------------------------

// Each operation in four overloads: a REAL or an INT gives its value, a
// runtime Real or Integer takes part itself.
#define ZUDAZ_REAL_OVERLOADS(Result, Op, Name, Method, Wrap)                                          \
  Result TREAL::Op##_REAL(const Ref<TREAL>& other) {                                                    \
    return Wrap(Present(value_, Name, "value")->Method(ValueOf(other, Name)));                          \
  }                                                                                                     \
  Result TREAL::Op##_Real(const Ref<IOCLReal>& other) {                                                 \
    return Wrap(Present(value_, Name, "value")->Method(Present(other, Name, "argument")));              \
  }                                                                                                     \
  Result TREAL::Op##_INT(const Ref<TINT>& other) {                                                      \
    return Wrap(Present(value_, Name, "value")->Method(ValueOf(other, Name)));                          \
  }                                                                                                     \
  Result TREAL::Op##_Integer(const Ref<IOCLInteger>& other) {                                           \
    return Wrap(Present(value_, Name, "value")->Method(Present(other, Name, "argument")));              \
  }                                                                                                     \
  static_assert(true)

// Comparisons answer the runtime's shared Boolean unchanged.
#define ZUDAZ_AS_IS(x) (x)

ZUDAZ_REAL_OVERLOADS(Ref<TREAL>, opPLUS, "REAL.plus", _ADD_, CreateValued);
ZUDAZ_REAL_OVERLOADS(Ref<TREAL>, opMINUS, "REAL.minus", _SUBTRACT_, CreateValued);
ZUDAZ_REAL_OVERLOADS(Ref<TREAL>, opMULTIPLY, "REAL.times", _MULTIPLY_, CreateValued);
ZUDAZ_REAL_OVERLOADS(Ref<TREAL>, opDIVIDE, "REAL.divide", _DIVIDE_, CreateValued);

Ref<TREAL> TREAL::min_REAL(const Ref<TREAL>& other) {
  return CreateValued(Present(value_, "REAL.min", "value")->min(ValueOf(other, "REAL.min")));
}
Ref<TREAL> TREAL::min_INT(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "REAL.min", "value")->min(ValueOf(other, "REAL.min")));
}
Ref<TREAL> TREAL::max_REAL(const Ref<TREAL>& other) {
  return CreateValued(Present(value_, "REAL.max", "value")->max(ValueOf(other, "REAL.max")));
}
Ref<TREAL> TREAL::max_INT(const Ref<TINT>& other) {
  return CreateValued(Present(value_, "REAL.max", "value")->max(ValueOf(other, "REAL.max")));
}
Ref<TREAL> TREAL::opMINUS_none() { return CreateValued(Present(value_, "REAL.negate", "value")->_NEGATE_()); }

ZUDAZ_REAL_OVERLOADS(Ref<IOCLBoolean>, opLT, "REAL.lt", _LT_, ZUDAZ_AS_IS);
ZUDAZ_REAL_OVERLOADS(Ref<IOCLBoolean>, opLE, "REAL.le", _LE_, ZUDAZ_AS_IS);
ZUDAZ_REAL_OVERLOADS(Ref<IOCLBoolean>, opGE, "REAL.ge", _GE_, ZUDAZ_AS_IS);
ZUDAZ_REAL_OVERLOADS(Ref<IOCLBoolean>, opGT, "REAL.gt", _GT_, ZUDAZ_AS_IS);

#undef ZUDAZ_AS_IS
#undef ZUDAZ_REAL_OVERLOADS

Ref<TREAL> TREAL::abs() { return CreateValued(Present(value_, "REAL.abs", "value")->abs()); }
// ceiling and floor answer in 32 bits, round (half to even) in 64; a number
// outside raises the runtime's invalid-operation error.
Ref<TINT> TREAL::ceiling() { return TINT::CreateValued(Present(value_, "REAL.ceiling", "value")->ceiling()); }
Ref<TINT> TREAL::floor() { return TINT::CreateValued(Present(value_, "REAL.floor", "value")->floor()); }
Ref<TINT> TREAL::round() { return TINT::CreateValued(Present(value_, "REAL.round", "value")->round()); }
Ref<TREAL> TREAL::inverted() { return CreateValued(Present(value_, "REAL.inverted", "value")->inverted()); }
Ref<TREAL> TREAL::power(const Ref<TREAL>& other) {
  return CreateValued(Present(value_, "REAL.power", "value")->power(ValueOf(other, "REAL.power")));
}
// The point as an interval: both bounds are this very REAL, open below and
// closed above.
Ref<TIVL_REAL> TREAL::toInterval() {
  const Ref<TREAL> self(this);
  return TIVL_REAL::CreateValued(nullptr, self, TOCLBoolean::FromBoolean(true), self, TOCLBoolean::FromBoolean(false),
                                 nullptr);
}

// --- MO -----------------------------------------------------------------

// Currencies are never compared: the result has the receiver's currency
// object, whatever the argument's.
Ref<TMO> TMO::opPLUS_MO(const Ref<TMO>& other) {
  return CreateValued(currency_, Present(value_, "MO.plus", "value")->_ADD_(ValueOf(other, "MO.plus")));
}
Ref<TMO> TMO::opMINUS_MO(const Ref<TMO>& other) {
  return CreateValued(currency_, Present(value_, "MO.minus", "value")->_SUBTRACT_(ValueOf(other, "MO.minus")));
}
Ref<TMO> TMO::opMULTIPLY(const Ref<TREAL>& other) {
  return CreateValued(currency_, Present(value_, "MO.times", "value")->_MULTIPLY_(ValueOf(other, "MO.times")));
}
Ref<TMO> TMO::opDIVIDE(const Ref<TREAL>& other) {
  return CreateValued(currency_, Present(value_, "MO.divide", "value")->_DIVIDE_(ValueOf(other, "MO.divide")));
}
Ref<TMO> TMO::min(const Ref<TMO>& other) {
  return CreateValued(currency_, Present(value_, "MO.min", "value")->min(ValueOf(other, "MO.min")));
}
Ref<TMO> TMO::max(const Ref<TMO>& other) {
  return CreateValued(currency_, Present(value_, "MO.max", "value")->max(ValueOf(other, "MO.max")));
}

// --- CO -----------------------------------------------------------------

// The receiver's code (the same CD) with the combined number; the
// argument's code is not read, so min and max keep the receiver's code
// whichever number wins.
Ref<TCO> TCO::opPLUS_CO(const Ref<TCO>& other) {
  return CreateValued(code_, Present(value_, "CO.plus", "value")->_ADD_(ValueOf(other, "CO.plus")));
}
Ref<TCO> TCO::opMINUS_CO(const Ref<TCO>& other) {
  return CreateValued(code_, Present(value_, "CO.minus", "value")->_SUBTRACT_(ValueOf(other, "CO.minus")));
}
Ref<TCO> TCO::min(const Ref<TCO>& other) {
  return CreateValued(code_, Present(value_, "CO.min", "value")->min(ValueOf(other, "CO.min")));
}
Ref<TCO> TCO::max(const Ref<TCO>& other) {
  return CreateValued(code_, Present(value_, "CO.max", "value")->max(ValueOf(other, "CO.max")));
}
