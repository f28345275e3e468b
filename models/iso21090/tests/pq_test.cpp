// PQ: the value and unit views of its measure, the units of sums,
// products and conversions, the operands it answers itself and its text.
#include <functional>
#include <limits>

#include "fixture.h"
#include "iso21090/TBL.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TPQ.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/units/registry.h"

namespace {

// Goes through CreateFromValueUnit, so the failure rows that use it also cover how a number and a
// unit text become a measure.
Ref<TPQ> Q(long double value, const std::string& unit) {
  return TPQ::CreateFromValueUnit(TOCLReal::Create(value), TOCLString::Create(unit));
}

// Returns the raised message for comparison. The fallback text for a call that raises nothing is
// also used by the last check of Failures, which must keep the same wording.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

using PQTest = IsoRegistered;

TEST_F(PQTest, ArithmeticTable) {
  // Sums keep the receiver's unit and convert the argument: 30 min + 3 h is 30 + 180 = 210 min,
  // while 3 h + 30 min is 3.5 h, and 1 g - 5 mg is 1 - 0.005 g. Products and quotients combine the
  // units, so mm by mm gives mm^2 and mg by mg cancels. Inverting 4 s gives 1/4 with the unit
  // named Hz.
  struct Case {
    const char* name;
    std::function<Ref<TPQ>()> op;
    const char* text;
  } cases[] = {
      {"5 mg", [] { return Q(5, "mg"); }, "5 mg"},
      {"3 h + 30 min keeps hours", [] { return Q(3, "h")->opPLUS_PQ(Q(30, "min")); }, "3.5 h"},
      {"30 min + 3 h keeps minutes", [] { return Q(30, "min")->opPLUS_PQ(Q(3, "h")); }, "210 min"},
      {"1 g - 5 mg", [] { return Q(1, "g")->opMINUS_PQ(Q(5, "mg")); }, "0.995 g"},
      {"mm x mm", [] { return Q(2, "mm")->opMULTIPLY_PQ(Q(3, "mm")); }, "6 mm^2"},
      {"10 mg / 2 mg is dimensionless", [] { return Q(10, "mg")->opDIVIDE_PQ(Q(2, "mg")); }, "5 "},
      {"4 mg x 2.5", [] { return Q(4, "mg")->opMULTIPLY_Real(TOCLReal::Create(2.5)); }, "10 mg"},
      {"4 mg x 3", [] { return Q(4, "mg")->opMULTIPLY_Integer(TOCLInteger::Create(3)); }, "12 mg"},
      {"4 mg / 2", [] { return Q(4, "mg")->opDIVIDE_Integer(TOCLInteger::Create(2)); }, "2 mg"},
      {"4 mg / 0.5", [] { return Q(4, "mg")->opDIVIDE_Real(TOCLReal::Create(0.5)); }, "8 mg"},
      {"negation", [] { return Q(5, "mg")->opMINUS_none(); }, "-5 mg"},
      {"abs of a negative", [] { return Q(-5, "mg")->abs(); }, "5 mg"},
      {"1500 mg in g", [] { return Q(1500, "mg")->convert(TOCLString::Create("g")); }, "1.5 g"},
      {"inverted", [] { return Q(4, "s")->inverted(); }, "0.25 Hz"},
      {"15 digits", [] { return Q(1.0L / 3, "g"); }, "0.333333333333333 g"},
      {"an unknown unit adds to itself", [] { return Q(2, "kg/m2")->opPLUS_PQ(Q(3, "kg/m2")); }, "5 kg/m2"},
      {"from unit text", [] { return TPQ::CreateFromUnitText("mg", 7); }, "7 mg"},
      {"infinite bound", [] { return TPQ::CreateFromUnitText("mg", std::numeric_limits<long double>::infinity()); },
       "INF mg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is the number, a space and the unit. The space stays when the unit is empty, which
    // is why the dimensionless quotient reads "5 " with a trailing blank.
    EXPECT_EQ(c.op()->GetasString(), c.text);
  }
}

TEST_F(PQTest, ValueAndUnitAreViewsOfTheMeasure) {
  // A new PQ has no measure, so its views are absent and not zero, and its text is a marker
  // followed by a blank.
  Ref<TPQ> empty(new TPQ);
  EXPECT_EQ(empty->GetasString(), "<null:PQ.measure> ");
  EXPECT_FALSE(empty->Getvalue());
  EXPECT_FALSE(empty->Get_unit_());
  EXPECT_FALSE(empty->GetasMeasure());

  Ref<TPQ> v(new TPQ);
  // Setting the number first creates the measure with an empty unit, which reads as an empty
  // String and not as an absent one.
  v->Setvalue(TOCLReal::Create(5));
  EXPECT_EQ(v->GetasString(), "5 ");
  EXPECT_EQ(v->Get_unit_()->GetasString(), "");
  v->Set_unit_(TOCLString::Create("mg"));
  EXPECT_EQ(v->GetasString(), "5 mg");
  v->Set_unit_(TOCLString::Create("g"));  // relabels, no conversion
  EXPECT_EQ(v->GetasString(), "5 g");

  Ref<TPQ> u(new TPQ);
  // Setting the unit first creates the measure with the number 0.
  u->Set_unit_(TOCLString::Create("mg"));
  EXPECT_EQ(u->GetasString(), "0 mg");
  EXPECT_EQ(u->Getvalue()->GetasExtended(), 0);

  // Units nothing registered answer their text.
  Ref<TPQ> odd = Q(2, "mg")->opMULTIPLY_PQ(Q(3, "s"));
  // The product of mg and s has no registered name, so the expected unit is taken from the measure
  // itself instead of being spelled out here; the number is 2 x 3 = 6.
  const std::string text = odd->GetasMeasure()->GetUnits()->GetText();
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(odd->Get_unit_()->GetasString(), text);
  EXPECT_EQ(odd->GetasString(), "6 " + text);

  // The setters change the very measure GetasMeasure hands out.
  Ref<IZudazMeasure> held = v->GetasMeasure();
  // The measure is changed in place, so whoever kept it from an earlier read sees 9 as well. Take
  // a copy where the old number matters.
  v->Setvalue(TOCLReal::Create(9));
  EXPECT_EQ(held->GetValue(), 9);
}

TEST_F(PQTest, CreateFromMeasureCopiesTheNumberAndSharesTheUnits) {
  Ref<IZudazMeasure> m = NewZudazMeasure("mg", 5);
  Ref<TPQ> pq = TPQ::CreateFromMeasure(m);
  // The PQ gets a measure of its own, but it points to the same units object as the source.
  EXPECT_NE(pq->GetasMeasure().get(), m.get());
  EXPECT_EQ(pq->GetasMeasure()->GetUnits().get(), m->GetUnits().get());
  // Changes each side after the copy to show that neither reaches the other: the PQ keeps 5 though
  // the source is now 6, and the source keeps mg though the PQ is relabelled. Relabelling must
  // therefore swap the units reference and leave the shared units object alone.
  m->SetValue(6);
  pq->Set_unit_(TOCLString::Create("g"));
  EXPECT_EQ(pq->GetasString(), "5 g");
  EXPECT_EQ(m->GetUnits()->GetName(), "mg");
  // Results never share a measure with an operand.
  Ref<TPQ> a = Q(1, "g");
  // Adding zero changes nothing in the number, yet it still yields a new measure, so a later
  // setter on the sum cannot alter the operand.
  Ref<TPQ> sum = a->opPLUS_PQ(Q(0, "g"));
  EXPECT_NE(sum->GetasMeasure().get(), a->GetasMeasure().get());
}

TEST_F(PQTest, OperandsAnsweredThemselves) {
  // Two equal quantities in separate objects let the checks below tell which operand was answered,
  // since comparing Refs compares identity.
  Ref<TPQ> five = Q(5, "mg"), other = Q(5, "mg"), six = Q(6, "mg");
  // A quantity that is not negative answers itself, so a change made to the result is a change to
  // the operand.
  EXPECT_EQ(five->abs(), five);
  EXPECT_EQ(Q(0, "mg")->abs()->GetasString(), "0 mg");
  EXPECT_EQ(five->canonical(), five);
  EXPECT_EQ(five->min(other), other);  // ties answer the argument
  EXPECT_EQ(five->max(other), other);
  EXPECT_EQ(five->min(six), five);
  EXPECT_EQ(six->min(five), five);
  EXPECT_EQ(five->max(six), six);
  EXPECT_EQ(six->max(five), six);
  // The comparison converts, 999 mg against 1000 mg, but the winner is answered as it was, with
  // its own unit.
  EXPECT_EQ(Q(1, "g")->min(Q(999, "mg"))->GetasString(), "999 mg");
}

TEST_F(PQTest, ComparisonsAreTheSharedBooleans) {
  Ref<IOCLBoolean> t = TOCLBoolean::FromBoolean(true), f = TOCLBoolean::FromBoolean(false);
  // The expected Refs are the shared Booleans, so a fresh Boolean with the right value would fail
  // here. The pairs sit next to the limit, 1000 mg against 999 mg and against 1000 mg, to separate
  // the strict from the inclusive operators.
  EXPECT_EQ(Q(1, "g")->opGT_PQ(Q(999, "mg")), t);
  EXPECT_EQ(Q(1, "g")->opLT_PQ(Q(999, "mg")), f);
  EXPECT_EQ(Q(1, "g")->opGE_PQ(Q(1000, "mg")), t);
  EXPECT_EQ(Q(1, "g")->opLE_PQ(Q(1000, "mg")), t);
  EXPECT_EQ(Q(1, "g")->opLT_PQ(Q(1000, "mg")), f);
}

TEST_F(PQTest, ToIntervalIsClosedAtBothEnds) {
  Ref<TPQ> q = Q(5, "mg");
  Ref<TIVL_PQ> i = q->toInterval();
  // Both bounds are the quantity itself and not copies, so a setter called on q later moves both
  // ends of the interval.
  EXPECT_EQ(i->Getlow(), q);
  EXPECT_EQ(i->Gethigh(), q);
  EXPECT_TRUE(i->GetlowClosed()->GetasBoolean());
  EXPECT_TRUE(i->GethighClosed()->GetasBoolean());
  EXPECT_FALSE(i->Getany());
  EXPECT_FALSE(i->Getwidth());
  // Holds only because both ends are closed: 5 <= 5 on either side.
  EXPECT_TRUE(i->containsPQ(q)->Getvalue()->GetasBoolean());
}

TEST_F(PQTest, Failures) {
  // The argument is converted to the receiver's unit, so the message names the argument's unit
  // first: comparing 5 m with 3 s reports "s" --> "m". Absent operands and absent measures are
  // reported under the operation's own name.
  struct Case {
    const char* name;
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {"5 m < 3 s", [] { Q(5, "m")->opLT_PQ(Q(3, "s")); }, "IZudazMeasure.Convert: Incompatible Units \"s\" --> \"m\""},
      {"5 s + 3 m", [] { Q(5, "s")->opPLUS_PQ(Q(3, "m")); }, "IZudazMeasure.Convert: Incompatible Units \"m\" --> \"s\""},
      {"1 g in s", [] { Q(1, "g")->convert(TOCLString::Create("s")); },
       "IZudazMeasure.Convert: Incompatible Units \"10^-3.kg\" --> \"s\""},
      {"NaN text", [] { Q(std::numeric_limits<long double>::quiet_NaN(), "mg")->GetasString(); },
       "invalid use of NaN number"},
      {"no measure", [] { Ref<TPQ>(new TPQ)->opPLUS_PQ(Q(1, "g")); }, "PQ.plus: the quantity has no measure"},
      {"absent operand", [] { Q(1, "g")->opMINUS_PQ(nullptr); }, "PQ.minus: no quantity given"},
      {"absent value", [] { Ref<TPQ>(new TPQ)->Setvalue(nullptr); }, "PQ.value: no number given"},
      {"absent unit", [] { TPQ::CreateFromValueUnit(TOCLReal::Create(1), nullptr); },
       "PQ.CreateFromValueUnit: no unit given"},
      {"absent measure", [] { TPQ::CreateFromMeasure(nullptr); }, "PQ.CreateFromMeasure: no measure given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the whole message, which makes the wording part of what is tested.
    EXPECT_EQ(Message(c.op), c.message);
  }
  // Asks only that dividing by zero raises; the wording is left open.
  EXPECT_NE(Message([] { Q(5, "mg")->opDIVIDE_Integer(TOCLInteger::Create(0)); }), "(no exception)");
}

TEST_F(PQTest, AnUndefinedPQWritesItsMessage) {
  // The object has the PQ class but no measure, so the text starts with the same marker as an
  // empty PQ and then adds the error message after the blank.
  Ref<IOCLAny> v = TOCLAny::CreateWithError(TPQ::kRuntimeClass, "Native method exception: boom");
  EXPECT_EQ(v->GetasString(), "<null:PQ.measure> Native method exception: boom");
}

}  // namespace
