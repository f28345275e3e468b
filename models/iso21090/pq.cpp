// The hand-written rules of PQ: a number with units held as one measure,
// whose arithmetic, comparison and conversion are the units library's.
#include <functional>

#include "iso21090/TIVL_PQ.h"
#include "iso21090/TPQ.h"
#include "models/iso21090/operands.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/symbols/rttitext.h"
#include "zudaz/units/registry.h"
#include "zudaz/units/unitsparser.h"

namespace {

constexpr TMeasuredOperand kQuantity = {"PQ", "quantity", "has no measure"};

// The leading :: is needed: inside this namespace the two short overloads hide the template of the
// same name. The pointer is borrowed from the PQ's measure_, so it must not outlive the PQ or a
// replacement of that measure.
IZudazMeasure* MeasureOf(TPQ* pq, const char* member) { return ::MeasureOf(pq, kQuantity, member); }
IZudazMeasure* MeasureOf(const Ref<TPQ>& pq, const char* member) { return ::MeasureOf(pq.get(), kQuantity, member); }

// Integer arguments come through here too, as an IOCLInteger is accepted where a Real is asked
// for.
long double NumberOf(const Ref<IOCLReal>& number, const char* member) {
  if (!number) throw EOCLException(std::string("PQ.") + member + ": no number given");
  return number->GetasExtended();
}

Ref<IZudazMeasureUnits> UnitsNamed(const Ref<IOCLString>& unit, const char* member) {
  if (!unit) throw EOCLException(std::string("PQ.") + member + ": no unit given");
  return ReadZudazUnits(unit->GetasString());
}

}  // namespace

// The number is checked before the unit, so with both absent the error is about the number.
Ref<TPQ> TPQ::CreateFromValueUnit(const Ref<IOCLReal>& value, const Ref<IOCLString>& unit) {
  const long double number = NumberOf(value, "CreateFromValueUnit");
  Ref<IZudazMeasureUnits> units = UnitsNamed(unit, "CreateFromValueUnit");
  Ref<TPQ> pq(new TPQ);
  pq->measure_ = TZudazMeasure::CreateWithUnits(units.get(), number);
  return pq;
}

// Takes over only units and number. The arithmetic below ends here, so its results are new PQs
// with none of the receiver's other properties.
Ref<TPQ> TPQ::CreateFromMeasure(const Ref<IZudazMeasure>& measure) {
  if (!measure) throw EOCLException("PQ.CreateFromMeasure: no measure given");
  // A measure of its own: the setters change it in place.
  Ref<TPQ> pq(new TPQ);
  pq->measure_ = TZudazMeasure::CreateWithUnits(measure->GetUnits().get(), measure->GetValue());
  return pq;
}

Ref<TPQ> TPQ::CreateFromUnitText(const std::string& unit, long double value) {
  Ref<TPQ> pq(new TPQ);
  pq->measure_ = TZudazMeasure::CreateWithUnits(ReadZudazUnits(unit).get(), value);
  return pq;
}

// A PQ without a measure answers a marker and its exception message instead of raising. Without
// units the text still ends in the separating space.
std::string TPQ::GetasString() {
  if (!measure_) return "<null:PQ.measure> " + GetExceptionMessage();
  Ref<IZudazMeasureUnits> units = measure_->GetUnits();
  return RTTIFloatToStr(measure_->GetValue(), false, -1) + " " + (units ? units->GetDisplayName() : std::string());
}

// Hands out the PQ's own measure, not a copy: changing it through this reference changes the PQ.
Ref<IZudazMeasure> TPQ::GetasMeasure() { return measure_; }

// Unlike the operations, the getters answer a missing measure with an absent value.
Ref<IOCLReal> TPQ::Getvalue() {
  if (!measure_) return {};
  return TOCLReal::Create(measure_->GetValue());
}

Ref<IOCLString> TPQ::Get_unit_() {
  if (!measure_) return {};
  Ref<IZudazMeasureUnits> units = measure_->GetUnits();
  if (!units) return {};
  // Units without a name (a product nothing registered) answer their text,
  // which Set_unit_ reads back to the same units.
  return TOCLString::Create(units->GetDisplayName());
}

// The argument is checked first, so an absent one raises and leaves the PQ as it was.
void TPQ::Setvalue(const Ref<IOCLReal>& Value) {
  const long double number = NumberOf(Value, "value");
  if (measure_)
    measure_->SetValue(number);
  else
    measure_ = TZudazMeasure::CreateWithUnits(GetZudazUnits("").get(), number);
}

// 5 g set to mg becomes 5 mg, where convert would give 5000 mg. An empty PQ starts at 0, so unit
// and value can be set in either order.
void TPQ::Set_unit_(const Ref<IOCLString>& Value) {
  Ref<IZudazMeasureUnits> units = UnitsNamed(Value, "unit");
  // Relabels: the number stays as it is.
  if (measure_)
    measure_->SetUnits(units.get());
  else
    measure_ = TZudazMeasure::CreateWithUnits(units.get(), 0);
}

// Zero or a positive number answers the receiver itself, so a setter called on the result also
// changes the receiver; -3 answers a new PQ of 3.
Ref<TPQ> TPQ::abs() {
  if (MeasureOf(this, "abs")->GetValue() >= 0) return this;
  return opMINUS_none();
}

Ref<TPQ> TPQ::convert(const Ref<IOCLString>& _unit_) {
  Ref<IZudazMeasureUnits> units = UnitsNamed(_unit_, "convert");
  return CreateFromMeasure(MeasureOf(this, "convert")->Convert(units.get()));
}

// The receiver itself, in the units it has; no measure is required.
Ref<TPQ> TPQ::canonical() { return this; }

// Divides a measure of 1 by the receiver's, so a number of 4 gives 0.25.
Ref<TPQ> TPQ::inverted() {
  Ref<IZudazMeasure> one = TZudazMeasure::CreateWithUnits(GetZudazUnits("").get(), 1);
  return CreateFromMeasure(one->Divide(MeasureOf(this, "inverted")));
}

// A tie answers other in both.
Ref<TPQ> TPQ::max(const Ref<TPQ>& other) {
  // Answers one of the two operands, not a copy. An absent other raises; it does not lose the
  // comparison.
  return CompareMeasured(this, other.get(), kQuantity, "max") <= 0 ? other : Ref<TPQ>(this);
}
Ref<TPQ> TPQ::min(const Ref<TPQ>& other) {
  return CompareMeasured(this, other.get(), kQuantity, "min") < 0 ? Ref<TPQ>(this) : other;
}

Ref<TIVL_PQ> TPQ::toInterval() {
  // The result is dropped: the call is there to raise for a PQ without a measure before it is
  // passed as both bounds.
  MeasureOf(this, "toInterval");
  Ref<IOCLBoolean> closed = TOCLBoolean::FromBoolean(true);
  return TIVL_PQ::CreateValued(nullptr, this, closed, this, closed, nullptr);
}

// The Integer is read as a floating-point number, so 5 divided by 2 gives 2.5, not 2.
Ref<TPQ> TPQ::opDIVIDE_Integer(const Ref<IOCLInteger>& other) {
  return CreateFromMeasure(MeasureOf(this, "divide")->DivideBy(NumberOf(other, "divide")));
}
Ref<TPQ> TPQ::opDIVIDE_Real(const Ref<IOCLReal>& other) {
  return CreateFromMeasure(MeasureOf(this, "divide")->DivideBy(NumberOf(other, "divide")));
}
// The argument's whole measure takes part here, units included, where the two overloads above pass
// a bare number.
Ref<TPQ> TPQ::opDIVIDE_PQ(const Ref<TPQ>& other) {
  return CreateFromMeasure(MeasureOf(this, "divide")->Divide(MeasureOf(other, "divide")));
}
Ref<TPQ> TPQ::opMULTIPLY_Integer(const Ref<IOCLInteger>& other) {
  return CreateFromMeasure(MeasureOf(this, "multiply")->MultiplyBy(NumberOf(other, "multiply")));
}
Ref<TPQ> TPQ::opMULTIPLY_Real(const Ref<IOCLReal>& other) {
  return CreateFromMeasure(MeasureOf(this, "multiply")->MultiplyBy(NumberOf(other, "multiply")));
}
Ref<TPQ> TPQ::opMULTIPLY_PQ(const Ref<TPQ>& other) {
  return CreateFromMeasure(MeasureOf(this, "multiply")->Multiply(MeasureOf(other, "multiply")));
}
Ref<TPQ> TPQ::opMINUS_none() { return CreateFromMeasure(MeasureOf(this, "negate")->MultiplyBy(-1)); }
Ref<TPQ> TPQ::opMINUS_PQ(const Ref<TPQ>& other) {
  return CreateFromMeasure(MeasureOf(this, "minus")->Subtract(MeasureOf(other, "minus")));
}
Ref<TPQ> TPQ::opPLUS_PQ(const Ref<TPQ>& other) {
  return CreateFromMeasure(MeasureOf(this, "plus")->Add(MeasureOf(other, "plus")));
}

// The comparison's answer is tested against 0: 2 against 3 in one unit compares as -1, and -1 >= 0
// is false.
Ref<IOCLBoolean> TPQ::opGE_PQ(const Ref<TPQ>& other) {
  return OrderMeasured<std::greater_equal<>>(this, other.get(), kQuantity, "ge");
}
Ref<IOCLBoolean> TPQ::opGT_PQ(const Ref<TPQ>& other) {
  return OrderMeasured<std::greater<>>(this, other.get(), kQuantity, "gt");
}
Ref<IOCLBoolean> TPQ::opLE_PQ(const Ref<TPQ>& other) {
  return OrderMeasured<std::less_equal<>>(this, other.get(), kQuantity, "le");
}
// As in the other three, an absent operand or measure raises; it never answers false.
Ref<IOCLBoolean> TPQ::opLT_PQ(const Ref<TPQ>& other) {
  return OrderMeasured<std::less<>>(this, other.get(), kQuantity, "lt");
}
