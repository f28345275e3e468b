// Measures, units and substances over the built-in definitions.
#include <limits>

#include "zudaz/units/tests/units_test.h"

using namespace units_test;

TEST(Units, BuiltInDefinitionsAreAllRegistered) {
  const char* names[] = {
      "m", "kg", "s", "A", "K", "mol", "cd", "rad", "sr", "", "%", "Hz", "N", "Pa", "J", "W", "V", "C", "F", "ohm",
      "S", "Wb", "T", "H", "lm", "lx", "Bq", "Gy", "Sv", "kat", "cm", "mm", "um", "nm", "km", "inch", "foot", "m^2",
      "mm^2", "cm^2", "ms", "us", "ns", "min", "h", "d", "24h", "g", "mg", "ug", "ng", "pg", "m^3", "L", "dL", "mL",
      "uL", "nL", "pL", "fL", "mmol", "umol", "nmol", "pmol", "mol/L", "mmol/L", "umol/L", "nmol/L", "pmol/L",
      "mmol/24h", "umol/24h", "mmol/kg", "g/L", "g/dL", "mg/L", "ug/L", "ng/L", "ng/mL", "pg/L", "mg/dL", "mg/24h",
      "mg/mmol", "MM", "IU", "EIU", "U", "mU", "kU", "IU/L", "IU/mL", "U/L", "U/mL", "EIU/mL", "mU/L", "kU/L",
      "10^9/L", "x10*9/L", "10^12/L", "x10*12/L", "/uL", "10*3/uL", "10*6/uL", "Bethesda Unit", "units", "cells",
      "mmHg", "cells/uL", "mm/h", "mm/hr", "MM:Na", "mol:Na", "mmol/L:Na", "umol/L:Na", "mg/dL:Na", "MM:Ca", "mol:Ca",
      "mmol/L:Ca", "umol/L:Ca", "mg/dL:Ca"};
  for (const char* name : names) {
    // FindZudazUnits, unlike GetZudazUnits, does not create a missing name; with the latter a lost
    // definition would go unnoticed here.
    Ref<IZudazMeasureUnits> u = FindZudazUnits(name);
    ASSERT_TRUE(u) << name;
    EXPECT_EQ(u->GetName(), name);
  }
  // Each of these stands on one base unit named after itself. "mmHg" is among them, so it is a
  // dimension of its own and shares none with "Pa".
  for (const char* base : {"m", "kg", "s", "mol", "IU", "Bethesda Unit", "mmHg"}) {
    Ref<IZudazMeasureUnits> u = Units(base);
    ASSERT_EQ(u->Count(), 1u) << base;
    EXPECT_EQ(u->GetBaseUnit(0)->GetName(), base);
    EXPECT_EQ(u->GetScale(), 1);
  }
  ASSERT_TRUE(FindZudazSubstance("Na"));
  ASSERT_TRUE(FindZudazSubstance("Ca"));
  // A substance with a weight answers GetUnits() with its molar-mass units, registered under "MM:"
  // and its name.
  EXPECT_EQ(FindZudazSubstance("Na")->GetUnits()->GetName(), "MM:Na");
}

TEST(Units, ConversionsBetweenBuiltInUnits) {
  struct Case {
    long double value;
    const char* from;
    const char* to;
    long double expected;
  };
  // Rows with a substance pass through its molar mass: 2 mmol/L of Na at 22.98976928 g/mol is
  // 45.97953856 mg/L, or 4.597953856 mg/dL. The others only divide scales: 1 mg/dL is 10^-6 kg in
  // 10^-4 m^3, a hundredth of 1 g/L.
  const Case cases[] = {
      {1, "foot", "m", 0.3048L},
      {1, "inch", "mm", 25.4L},
      {1, "d", "min", 1440},
      {1, "h", "min", 60},
      {1, "24h", "h", 24},
      {50, "%", "", 0.5L},
      {1, "mg/dL", "g/L", 0.01L},
      {2, "mmol/L:Na", "mg/dL:Na", 4.597953856L},
      {1, "mmol/L:Ca", "mg/dL:Ca", 4.008L},
      {1, "x10*9/L", "10^9/L", 1},
      {3, "mmol/24h", "umol/24h", 3000},
  };
  for (const Case& c : cases) {
    Ref<IZudazMeasure> m = NewZudazMeasure(c.from, c.value);
    Ref<IZudazMeasure> converted = m->Convert(Units(c.to).get());
    EXPECT_TRUE(Near(converted->GetValue(), c.expected))
        << c.from << " -> " << c.to << ": " << static_cast<double>(converted->GetValue());
    // The result holds the very units object that was asked for, not an equal copy.
    EXPECT_EQ(converted->GetUnits().get(), Units(c.to).get());
  }
  // The very same units answer the measure itself.
  Ref<IZudazMeasure> m = NewZudazMeasure("mg", 5);
  // No new measure is made when the units are already the ones wanted, so the pointers match.
  EXPECT_EQ(m->Convert(Units("mg").get()).get(), m.get());
}

TEST(Units, IncompatibleConversionsFailAndAreLogged) {
  struct Case {
    const char* from;
    const char* to;
    // Left blank in the rows that compare the messages with GetText() alone; the other rows also
    // pin the literal text.
    std::string fromText, toText;
  };
  // The texts are in base units with the scale worked out: mmol/L is 10^-3 mol in 10^-3 m^3, so
  // its factor of 1 vanishes, while mg/dL is 10^-6 kg in 10^-4 m^3 and keeps 10^-2.
  const Case cases[] = {
      {"s", "m", "s", "m"},
      {"mmol/L", "mg/dL", "mol.m^-3", "10^-2.kg.m^-3"},
      {"mmol/L:Na", "mg/dL:Ca", "", ""},  // same dimension, other substance
      {"mg/dL", "mg/dL:Na", "", ""},      // a substance against none
  };
  for (const Case& c : cases) {
    // A new receiver for each row, since the log must hold this failure and nothing else. The
    // names are registered already, so looking them up adds no line.
    TDiagnostics log;
    Ref<IZudazMeasure> m = NewZudazMeasure(c.from, 1);
    const std::string from = "\"" + Units(c.from)->GetText() + "\"", to = "\"" + Units(c.to)->GetText() + "\"";
    EXPECT_EQ(Raised([&] { m->Convert(Units(c.to).get()); }),
              "IZudazMeasure.Convert: Incompatible Units " + from + " --> " + to);
    // The logged line joins the two texts with "and", the raised message with an arrow; both name
    // the source units first.
    EXPECT_EQ(log.lines, std::vector<std::string>{"IZudazMeasure.Convert: Incompatible Units " + from + " and " + to});
    if (!c.fromText.empty()) {
      EXPECT_EQ(from, "\"" + c.fromText + "\"");
      EXPECT_EQ(to, "\"" + c.toText + "\"");
    }
  }
}

TEST(Units, TextsOfUnits) {
  struct Case {
    const char* name;
    std::string text;
  };
  // A scale that is no plain power of ten prints as an integer over a power of ten: "inch" is
  // 254/10^4 = 0.0254 m, and "h" is 36/10^-2 = 3600 s. For "mmol/L:Na" the moles have become mass,
  // 1 mol/m^3 times 0.02298976928 kg/mol, which is what lets it convert to "mg/dL:Na".
  const Case cases[] = {
      {"m", "m"},
      {"", ""},
      {"%", "10^-2"},
      {"Hz", "s^-1"},
      {"N", "m.kg.s^-2"},
      {"J", "m^2.kg.s^-2"},
      {"dL", "10^-4.m^3"},
      {"km", "10^3.m"},
      {"ns", "10^-9.s"},
      {"inch", "254/10^4.m"},
      {"h", "36/10^-2.s"},
      {"MM:Na", "2298976928/10^11.kg.mol^-1"},
      {"mmol/L:Na", "2298976928/10^11.m^-3.kg:Na"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Units(c.name)->GetText(), c.text) << c.name;
    EXPECT_EQ(Units(c.name)->GetDisplayName(), c.name);
  }
  // Division gives its result no name, so the display name falls back to the text.
  Ref<IZudazMeasureUnits> unnamed = Units("mm")->Divide(Units("s").get());
  EXPECT_EQ(unnamed->GetName(), "");
  EXPECT_EQ(unnamed->GetDisplayName(), "10^-3.m.s^-1");
}

TEST(Units, HashesAndExponentEntries) {
  EXPECT_EQ(BaseUnitHash("mmHg"), 926802u);
  Ref<IZudazBaseUnit> mol = Units("mol")->GetBaseUnit(0), m = Units("m")->GetBaseUnit(0);
  Ref<TZudazMeasureUnits> u(new TZudazMeasureUnits);
  u->SetExponent(mol.get(), 1);
  u->SetExponent(m.get(), -3);
  EXPECT_EQ(u->GetHash(), 436727051u);
  // Dimension leaves the scale aside: u has scale 1, whereas 1 mol/L is 10^3 mol/m^3.
  EXPECT_TRUE(u->SameDimension(Units("mol/L").get()));
  EXPECT_TRUE(u->IsMolar());

  // Replacing and removing entries keeps the hash that of the entries left.
  u->SetExponent(m.get(), 2);
  // Exponent 0 removes the entry, so the count drops from 2 to 1 and a later query for the mole
  // answers 0.
  u->SetExponent(mol.get(), 0);
  EXPECT_EQ(u->Count(), 1u);
  EXPECT_EQ(u->GetExponent(mol.get()), 0);
  EXPECT_FALSE(u->IsMolar());
  EXPECT_EQ(u->GetHash(), Units("m^2")->GetHash());
  EXPECT_TRUE(u->Equals(Units("m^2").get()));
  u->SetExponent(m.get(), 0);
  // With the last entry gone the hash is back at 0, so no trace of earlier exponents remains in
  // it.
  EXPECT_EQ(u->GetHash(), 0u);
  EXPECT_TRUE(u->Equals(Units("").get()));
  EXPECT_EQ(Raised([&] { u->GetBaseUnit(0); }), "List index out of bounds (0)");
}

TEST(Units, PowersProductsAndRoots) {
  // Repeated multiplication: a product of units equals the registered power exactly.
  EXPECT_TRUE(Units("mm")->Multiply(Units("mm").get())->Equals(Units("mm^2").get()));
  // The scale is raised along with the exponents: (10^-3)^2 = 10^-6 for square millimetres.
  EXPECT_TRUE(Units("mm")->Power(2)->Equals(Units("mm^2").get()));
  EXPECT_TRUE(Units("s")->Power(-1)->Equals(Units("Hz").get()));
  EXPECT_TRUE(Units("m^3")->Divide(Units("m").get())->Equals(Units("m^2").get()));
  // Power 0 drops the scale as well as the exponents: the 10^-2 of mg/dL becomes 1.
  Ref<IZudazMeasureUnits> none = Units("mg/dL:Na")->Power(0);
  EXPECT_EQ(none->Count(), 0u);
  EXPECT_EQ(none->GetScale(), 1);
  // The root halves the exponent and takes the root of the scale, 10^-6 to 10^-3. An odd exponent
  // such as the 3 of "m^3" has no half and raises.
  EXPECT_TRUE(Units("mm^2")->Sqrt()->Equals(Units("mm").get()));
  EXPECT_EQ(Raised([] { Units("m^3")->Sqrt(); }), "IZudazMeasureUnits.Sqrt: Unit exponent not divisible by 2");
  EXPECT_EQ(Units("mg/dL:Na")->Scale(2)->GetSubstance().get(), FindZudazSubstance("Na").get());
  // The first power, 2^20, is accepted. The second asks for 2^20 * 2^12 = 2^32 = 4294967296, which
  // would wrap to 0 in 32 bits and so has to be refused.
  EXPECT_EQ(Raised([] { Units("m")->Power(1 << 20)->Power(1 << 12); }), "unit exponent out of range (4294967296)");
}

TEST(Measures, Arithmetic) {
  // The right operand is converted to the units of the left, which the result keeps: 1 g/L is 100
  // mg/dL, giving 250 + 100 = 350.
  Ref<IZudazMeasure> sum = NewZudazMeasure("mg/dL", 250)->Add(NewZudazMeasure("g/L", 1).get());
  EXPECT_TRUE(Near(sum->GetValue(), 350));
  EXPECT_EQ(sum->GetUnits().get(), Units("mg/dL").get());
  Ref<IZudazMeasure> difference = NewZudazMeasure("h", 2)->Subtract(NewZudazMeasure("min", 30).get());
  EXPECT_TRUE(Near(difference->GetValue(), 1.5L));

  struct Product {
    const char* a;
    long double x;
    const char* op;
    const char* b;
    long double y;
    long double value;
    const char* units;  // the registered units the result takes
  };
  // Values combine in the units given, without a detour through base units: 2 mm times 3 mm is 6
  // mm^2, and 1 divided by 4 s is 0.25 Hz. The sqrt rows do not use b and y.
  const Product products[] = {
      {"mm", 2, "*", "mm", 3, 6, "mm^2"},
      {"m", 2, "*", "m", 3, 6, "m^2"},
      {"m^3", 8, "/", "m", 2, 4, "m^2"},
      {"", 1, "/", "s", 4, 0.25L, "Hz"},
      {"m^2", 16, "sqrt", "", 0, 4, "m"},
      {"mm^2", 4, "sqrt", "", 0, 2, "mm"},
  };
  for (const Product& p : products) {
    Ref<IZudazMeasure> a = NewZudazMeasure(p.a, p.x), r;
    if (p.op == std::string("*")) r = a->Multiply(NewZudazMeasure(p.b, p.y).get());
    if (p.op == std::string("/")) r = a->Divide(NewZudazMeasure(p.b, p.y).get());
    if (p.op == std::string("sqrt")) r = a->Sqrt();
    EXPECT_TRUE(Near(r->GetValue(), p.value)) << p.a << p.op << p.b;
    // Same pointer, not merely equal units: the result's units are the registered ones, although
    // the operation was never told their name.
    EXPECT_EQ(r->GetUnits().get(), Units(p.units).get()) << p.a << p.op << p.b;
    EXPECT_EQ(a->GetAsExtended(), p.x);  // operands do not change
  }

  Ref<IZudazMeasure> g = NewZudazMeasure("g", 1);
  // The argument is converted to grams before comparing, so 999 mg counts as 0.999 and 1000 mg
  // must come out as exactly 1 to give 0 on the next line.
  EXPECT_EQ(g->Compare(NewZudazMeasure("mg", 999).get()), 1);
  EXPECT_EQ(g->Compare(NewZudazMeasure("mg", 1000).get()), 0);
  EXPECT_EQ(g->Compare(NewZudazMeasure("kg", 1).get()), -1);
  EXPECT_TRUE(g->Equals(NewZudazMeasure("g", 1).get()));
  EXPECT_FALSE(g->Equals(NewZudazMeasure("g", 2).get()));
  EXPECT_TRUE(NewZudazMeasure("h", 1)->Equals(NewZudazMeasure("min", 60).get()));
  // Incompatible units raise instead of comparing unequal. The argument is the one converted,
  // hence "s" stands to the left of the arrow.
  EXPECT_EQ(Raised([&] { g->Equals(NewZudazMeasure("s", 1).get()); }),
            "IZudazMeasure.Convert: Incompatible Units \"s\" --> \"10^-3.kg\"");

  struct Scalar {
    const char* op;
    long double number;
    long double value;
  };
  // The bare number counts in the measure's own units: 10 mL plus 2 is 12 mL, and 10 mL divided by
  // 4 is 2.5 mL.
  const Scalar scalars[] = {{"+", 2, 12}, {"-", 2, 8}, {"*", 2, 20}, {"/", 4, 2.5L}};
  Ref<IZudazMeasure> ten = NewZudazMeasure("mL", 10);
  for (const Scalar& s : scalars) {
    Ref<IZudazMeasure> r;
    switch (s.op[0]) {
      case '+': r = ten->AddValue(s.number); break;
      case '-': r = ten->SubtractValue(s.number); break;
      case '*': r = ten->MultiplyBy(s.number); break;
      default: r = ten->DivideBy(s.number); break;
    }
    EXPECT_EQ(r->GetValue(), s.value) << s.op;
    EXPECT_EQ(r->GetUnits().get(), Units("mL").get()) << s.op;
  }
}

TEST(Measures, Failures) {
  // A measure built without arguments has neither value nor units: reading it raises the NaN
  // message, converting it the one about missing units.
  Ref<IZudazMeasure> nan(new TZudazMeasure);
  struct Case {
    std::function<void()> call;
    std::string raised;
  };
  // Dividing by zero raises two different messages: 1/0 is a division by zero, 0/0 an invalid
  // operation, like the root of -4. The weightless substance needs an unused name, because a
  // registered one would be returned before its weight is looked at.
  const Case cases[] = {
      {[&] { nan->GetValue(); }, "invalid use of NaN number"},
      {[&] { nan->GetAsExtended(); }, "invalid use of NaN number"},
      {[&] { NewZudazMeasure("s", 1)->Add(NewZudazMeasure("m", 1).get()); },
       "IZudazMeasure.Convert: Incompatible Units \"m\" --> \"s\""},
      {[&] { NewZudazMeasure("g", 1)->DivideBy(0); }, "Floating point division by zero"},
      {[&] { NewZudazMeasure("g", 0)->DivideBy(0); }, "Invalid floating point operation"},
      {[&] { NewZudazMeasure("g", 1)->Divide(NewZudazMeasure("s", 0).get()); }, "Floating point division by zero"},
      {[&] { NewZudazMeasure("m^2", -4)->Sqrt(); }, "Invalid floating point operation"},
      {[&] { NewZudazMeasure("m^3", 1)->Sqrt(); }, "IZudazMeasureUnits.Sqrt: Unit exponent not divisible by 2"},
      {[&] { nan->Convert(Units("m").get()); }, "measure without units"},
      {[&] { DefineZudazSubstance(Unique("$weightless"), 0); }, "creating a new substance without molecular weight"},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised(c.call), c.raised) << c.raised;

  // A value set later makes the measure readable; nothing is converted.
  nan->SetUnits(Units("g").get());
  nan->SetValue(3);
  EXPECT_EQ(nan->GetValue(), 3);
  nan->SetValue(std::numeric_limits<long double>::infinity());
  // Infinity is a value like others here: only NaN is refused, and scaling from g to mg leaves it
  // infinite.
  EXPECT_EQ(nan->Convert(Units("mg").get())->GetValue(), std::numeric_limits<long double>::infinity());
}

TEST(Registry, LookupsDefinitionsAndInterning) {
  TDiagnostics log;
  // The registry lasts as long as the process, so the name has to be one that nothing has asked
  // for yet.
  const std::string fresh = Unique("$fresh unit");
  // Has to come before the measure below, which registers the name; the search itself must leave
  // it unregistered.
  EXPECT_FALSE(FindZudazUnits(fresh));
  Ref<IZudazMeasure> m = NewZudazMeasure(fresh, 7);
  Ref<IZudazMeasureUnits> u = m->GetUnits();
  ASSERT_EQ(u->Count(), 1u);
  EXPECT_EQ(u->GetBaseUnit(0)->GetName(), fresh);
  EXPECT_EQ(u->GetName(), fresh);
  EXPECT_EQ(NewZudazMeasure(fresh, 1)->GetUnits().get(), u.get());
  EXPECT_EQ(FindZudazUnits(fresh).get(), u.get());
  // Exactly one line, although the name was asked for several times: only the first request adds
  // units.
  EXPECT_EQ(log.lines, std::vector<std::string>{"UnitsFactory added unknown base unit " + fresh + " " + fresh +
                                                " hash=" + std::to_string(u->GetHash())});

  // A registered name hands out its units whatever else is given.
  EXPECT_EQ(DefineDerivedZudazUnits("mg", Units("m").get(), nullptr, 99).get(), Units("mg").get());
  Ref<IZudazSubstance> na = FindZudazSubstance("Na");
  Ref<IZudazMeasureUnits> first = DefineSubstanceZudazUnits(Units("ng/L").get(), na.get());
  EXPECT_EQ(first->GetName(), "ng/L:Na");
  EXPECT_EQ(first->GetSubstance().get(), na.get());
  // The second call finds "ng/L:Na" by its composed name and returns the units made by the first.
  EXPECT_EQ(DefineSubstanceZudazUnits(Units("ng/L").get(), na.get()).get(), first.get());

  const std::string derived = Unique("$half");
  Ref<IZudazMeasureUnits> half = DefineDerivedZudazUnits(derived, Units("mg").get(), nullptr, 0.5L);
  // 0.5 times the 10^-6 of "mg"; the scale is counted from the kilogram, not from the milligram.
  EXPECT_TRUE(Near(half->GetScale(), 0.5e-6L));
  EXPECT_TRUE(half->SameDimension(Units("g").get()));

  // Interning finds registered equal units, else registers the given ones.
  Ref<IZudazMeasureUnits> squared = Units("m")->Multiply(Units("m").get());
  // The product carries no name, so it is matched by content and the registered "m^2" comes back
  // in its place.
  EXPECT_EQ(InternZudazUnits(squared.get()).get(), Units("m^2").get());
  Ref<IZudazMeasureUnits> odd = Units(fresh)->Power(3);
  // Nothing equal is registered yet, so the object passed in becomes the registered one. The next
  // line computes the cube afresh and must get this first object back.
  EXPECT_EQ(InternZudazUnits(odd.get()).get(), odd.get());
  EXPECT_EQ(InternZudazUnits(Units(fresh)->Power(3).get()).get(), odd.get());

  // Substances: the weight of a registered one is not compared.
  EXPECT_EQ(DefineZudazSubstance("Na", 1).get(), na.get());
  const std::string unweighed = Unique("$Unweighed");
  Ref<IZudazSubstance> s = GetZudazSubstance(unweighed);
  // Without a molecular weight there are no molar-mass units to return.
  EXPECT_FALSE(s->GetUnits());
  EXPECT_EQ(GetZudazSubstance(unweighed).get(), s.get());
  EXPECT_EQ(FindZudazSubstance(unweighed).get(), s.get());
  Ref<IZudazMeasureUnits> molar = DefineSubstanceZudazUnits(Units("mmol/L").get(), s.get());
  // With no weight to turn moles into mass, the text keeps "mol", unlike the kilograms of
  // "mmol/L:Na"; the scale is 10^-3 / 10^-3 = 1 and is not printed.
  EXPECT_EQ(molar->GetText(), "mol.m^-3:" + unweighed);
}
