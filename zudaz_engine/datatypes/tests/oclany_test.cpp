/*
 * Pins the behaviour that all values inherit from the root class: the undefined flag, equality,
 * ordering, the generic arithmetic answers, the declared methods and the published properties. Two
 * rules recur. An undefined operand is noticed before an operation is refused, and a method or
 * property is found on a type and then run on a value through its body or binding. The last test
 * builds a small value class of its own to drive that path in both directions, including the
 * errors it wraps.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using RootValue = EngineTest;

Ref<IOCLAny> Any() { return Ref<IOCLAny>(new Zudaz::TOCLAny); }
Ref<IOCLAny> UndefinedAny() { return Zudaz::TOCLAny::CreateUndefined<Zudaz::TOCLAny>(); }

// A closed interval of two Integers, for the order comparisons of any value.
Ref<IOCLAny> Interval(int64_t low, int64_t high) {
  return Ref<IOCLAny>(
      ZudazDatatypes::TOCLInterval::CreateWithLimits<ZudazDatatypes::TOCLIntegerInterval>(Int(low), Int(high), true));
}

TEST_F(RootValue, UndefinedFlagAndCreation) {
  Ref<IOCLAny> a = Any();
  EXPECT_FALSE(a->IsUndefined());
  EXPECT_TRUE(a->IsDefined());
  EXPECT_TRUE(UndefinedAny()->IsUndefined());
  // The flag can be switched on after creation, and the checks that follow read the type, name and
  // text of a value that is already undefined.
  a->SetUndefined(true);
  EXPECT_FALSE(a->IsDefined());
  EXPECT_EQ(a->GetTypeName(), "Any");
  EXPECT_EQ(a->GetZudazType().get(), ZudazTypeVariables().Any.get());
  EXPECT_EQ(a->AsString(), "<undefined>");
  // Type names are compared without regard to case, so "ANY" matches a type that calls itself
  // "Any".
  EXPECT_TRUE(a->IsTypeName("ANY"));
  EXPECT_FALSE(a->IsTypeName("Real"));
  EXPECT_TRUE(Int(1)->IsTypeName("integer"));
  EXPECT_FALSE(a->IsCollection());
  EXPECT_FALSE(a->AsObservation());
  EXPECT_TRUE(a->HasType(ZudazTypeVariables().Any));
  // Support runs from the narrower type to the wider: an Integer can stand in for a Real, but a
  // Real cannot stand in for an Integer, even when it holds the whole number 1.
  EXPECT_TRUE(Int(1)->SupportsType(ZudazTypeVariables().Real));
  EXPECT_FALSE(Real(1)->SupportsType(ZudazTypeVariables().Integer));
  // This ties HasSameHash to equality of the two hash codes. It does not claim that 5 and 5.0 hash
  // alike, and it holds either way.
  EXPECT_TRUE(Int(5)->HasSameHash(Real(5)) == (Int(5)->HashCode() == Real(5)->HashCode()));
  // Calling a method by an unknown name answers null instead of raising.
  EXPECT_EQ(Any()->CallMethod("anything", Ref<IZudazList>(new TZudazList)).get(), nullptr);
}

TEST_F(RootValue, CompareToIsRefusedButUndefinedOperandsAnswerUndefined) {
  try {
    // The order operators rest on CompareTo, which the root class refuses, so a type without an
    // ordering of its own raises from here.
    Any()->GreaterThan(Any());
    ADD_FAILURE();
  } catch (const EZudazException& e) {
    EXPECT_EQ(e.Message(), "Improper use of CompareTo() operator.  Zudaz Class is probably unordered.");
  }
  // These use the same unordered class and yet do not raise, so the undefined operands must be
  // noticed before CompareTo is called.
  EXPECT_EQ(BoolText(UndefinedAny()->LessThan(Any())), "U");
  EXPECT_EQ(BoolText(Any()->LessOrEqual(UndefinedAny())), "U");
  EXPECT_EQ(BoolText(Any()->NotEquals(UndefinedAny())), "U");
}

TEST_F(RootValue, OrderAgainstAnIntervalUsesItsLimits) {
  // Strings keep the base ordering: compare them with an interval of Strings.
  auto interval = [](const char* low, const char* high) {
    return Ref<IOCLAny>(ZudazDatatypes::TOCLInterval::CreateWithLimits<ZudazDatatypes::TOCLInterval>(Str(low), Str(high), true));
  };
  struct Row {
    const char* value;
    // Greater compares with the high limit and less with the low one. For [c, p], "p" >= the
    // interval holds because p >= p, but "p" > it does not, and "c" <= it holds in the same way.
    // An inside value such as "m" answers False to all four, so a False here does not mean that
    // the opposite comparison is True.
    bool greater, greaterOrEqual, less, lessOrEqual;
  } rows[] = {
      {"m", false, false, false, false},  // inside [c, p]
      {"z", true, true, false, false},    // after it
      {"a", false, false, true, true},    // before it
      {"p", false, true, false, false},   // at its end
      {"c", false, false, false, true},   // at its start
  };
  for (const auto& r : rows) {
    Ref<IOCLAny> v = Str(r.value);
    Ref<IOCLAny> i = interval("c", "p");
    EXPECT_EQ(BoolText(v->GreaterThan(i)), r.greater ? "True" : "False") << r.value;
    EXPECT_EQ(BoolText(v->GreaterOrEqual(i)), r.greaterOrEqual ? "True" : "False") << r.value;
    EXPECT_EQ(BoolText(v->LessThan(i)), r.less ? "True" : "False") << r.value;
    EXPECT_EQ(BoolText(v->LessOrEqual(i)), r.lessOrEqual ? "True" : "False") << r.value;
  }
  // A missing limit answers undefined rather than failing.
  Ref<IOCLAny> open(
      ZudazDatatypes::TOCLInterval::CreateWithLimits<ZudazDatatypes::TOCLInterval>(Ref<IOCLAny>(), Str("p"), true));
  // LessThan needs the low limit, which is the missing one here.
  EXPECT_EQ(BoolText(Str("a")->LessThan(open)), "U");
  // Integers follow the same rule: 10 lies above the high limit 9.
  EXPECT_EQ(BoolText(Int(10)->GreaterThan(Interval(1, 9))), "True");
}

// An operation that a type lacks does not raise. It answers a value of type Undefined whose text
// carries the reason, and the wording depends on whether the operands were defined.
TEST_F(RootValue, GenericArithmeticAnswersUndefinedWithWhy) {
  struct Case {
    const char* name;
    std::function<Ref<IOCLAny>(const Ref<IOCLAny>&, const Ref<IOCLAny>&)> run;
    const char* defined;
    const char* undefined;
  } cases[] = {
      {"add", [](auto& a, auto& b) { return a->GenericAdd(b); }, "GenericAdd not supported.",
       "undefined value in add."},
      {"subtract", [](auto& a, auto& b) { return a->GenericSubtract(b); }, "GenericSubtract not supported.",
       "null value in subtract."},
      {"multiply", [](auto& a, auto& b) { return a->GenericMultiply(b); }, "GenericMultiply not supported.",
       "null value in multiply."},
      {"divide", [](auto& a, auto& b) { return a->GenericDivide(b); }, "GenericDivide not supported.",
       "null value in divide."},
      {"negate", [](auto& a, auto&) { return a->GenericNegate(); }, "GenericNegate not supported.",
       "null value in negate."},
      {"sqrt", [](auto& a, auto&) { return a->GenericSqrt(); }, "GenericSqrt not supported.",
       "null value in sqrt."},
  };
  for (const auto& c : cases) {
    Ref<IOCLAny> defined = c.run(Any(), Any());
    EXPECT_TRUE(defined->IsUndefined()) << c.name;
    EXPECT_EQ(defined->GetTypeName(), "Undefined");
    EXPECT_EQ(defined->AsString(), std::string("<undefined> (") + c.defined + ")") << c.name;
    // The undefined value is passed as the first operand because negate and sqrt ignore the
    // second.
    EXPECT_EQ(c.run(UndefinedAny(), Any())->AsString(), std::string("<undefined> (") + c.undefined + ")") << c.name;
  }
  // Strings have no arithmetic of their own.
  EXPECT_EQ(Str("a")->GenericAdd(Str("b"))->AsString(), "<undefined> (GenericAdd not supported.)");
  // An undefined right operand changes the reason too, so both sides are examined before the
  // operation is called unsupported.
  EXPECT_EQ(Str("a")->GenericAdd(Zudaz::TOCLAny::CreateUndefined<TOCLString>())->AsString(),
            "<undefined> (undefined value in add.)");
}

TEST_F(RootValue, EqualityAndAttributes) {
  EXPECT_EQ(BoolText(Any()->Equals(Any())), "True");
  // Different types are unequal even when they show the same text.
  EXPECT_EQ(BoolText(Any()->Equals(Str("<undefined>"))), "False");
  EXPECT_EQ(BoolText(Any()->NotEquals(Int(1))), "True");
  EXPECT_EQ(BoolText(Any()->Equals(UndefinedAny())), "U");
  // The attribute "datatype" answers the name of the type as a value. An unknown attribute gives
  // null, as checked below.
  Ref<IOCLAny> type = Int(3)->GetAttribute("datatype");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->AsString(), "Integer");
  EXPECT_FALSE(Any()->GetAttribute("other"));
  EXPECT_EQ(As<IOCLReal>(Real(2))->ToOCLString()->AsString(), "2");
  EXPECT_EQ(Zudaz::TOCLAny::CreateUndefined<TOCLString>()->ToOCLString()->IsUndefined(), true);
}

TEST_F(RootValue, AnyMethodsAreInheritedByEveryType) {
  Ref<IZudazType> any = ZudazTypeVariables().Any;
  EXPECT_TRUE(any->IsNumeric());
  EXPECT_EQ(any->GetClassName(), "TOCLAny");
  EXPECT_EQ(any->GetParent().get(), nullptr);
  // Adding a method to Any changes this count, and the method then becomes available on all the
  // types that descend from Any.
  EXPECT_EQ(any->MethodCount(), 7);
  Ref<IZudazType> string = ZudazTypeVariables().String;
  struct Case {
    const char* method;
    // The values are Integers and a Real although the methods are looked up on the String type.
    // The bodies come from Any, so they run on a value of any of these types.
    Ref<IOCLAny> self;
    Ref<IOCLAny> argument;  // none for the tests without one
    const char* result;
  } cases[] = {
      {"equals", Int(2), Real(2), "True"},
      {"not_equals", Int(2), Real(2), "False"},
      {"isTypeOf", Int(2), Str("INTEGER"), "True"},
      {"oclIsTypeOf", Int(2), Str("Real"), "False"},
      {"isUndefined", Ref<IOCLAny>(new TOCLReal), nullptr, "True"},
      {"oclIsUndefined", Int(1), nullptr, "False"},
      {"isDefined", Int(1), nullptr, "True"},
  };
  for (const auto& c : cases) {
    Ref<IZudazList> args(new TZudazList);
    // A null argument means that none is passed, and the parameter count checked below must agree
    // with that.
    if (c.argument) args->Add(c.argument);
    Ref<IZudazMethod> m = string->FindMethod(c.method);  // found through the parent chain
    EXPECT_EQ(m->ParameterCount(), c.argument ? 1 : 0) << c.method;
    EXPECT_EQ(m->GetResultType().get(), ZudazTypeVariables().Boolean.get());
    EXPECT_EQ(c.self->InvokeMethod(m->GetBody(), args)->AsString(), c.result) << c.method;
  }
  EXPECT_EQ(Int(1)->IsDefinedValue().get(), Zudaz::GetZudazGlobals()->GetTrue().get());
}

TEST_F(RootValue, ListElementsReachBodiesAsValues) {
  Ref<IZudazList> list(new TZudazList);
  Ref<IOCLAny> one = Int(1);
  list->Add(one);
  // Adding a list to itself must stop after the elements it had at the start. A loop that followed
  // the growing count would not end.
  list->AddAll(list);
  EXPECT_EQ(list->Count(), 2);
  // The list hands back the same object and not a copy.
  EXPECT_EQ(list->GetItem(1).get(), one.get());
}

// A value class whose properties are published: an integer, a number, a
// text, a wide text, a value and one of a kind that is passed over.
class TPublished : public Zudaz::TOCLAny {
 public:
  int64_t count = 3;
  long double ratio = 0.5L;
  std::string label = "x";
  // The field can hold any value, wider than the String its binding declares. That lets a later
  // case place an Integer in it.
  Ref<IZudazValue> child;
  bool fail = false;
};

// The cast gives null for another class, so the bindings below must be handed TPublished values.
TPublished* P(const Ref<IZudazValue>& v) { return dynamic_cast<TPublished*>(v.get()); }

// Each entry names a property, states its kind and supplies functions for that kind. An interface
// property also gives the iid its values must support, and "wide" and "opaque" show kinds that are
// less than fully handled.
const TZudazBinding kPublished[] = {
    {.name = "count",
     .kind = pkInteger,
     .readInteger = [](const Ref<IZudazValue>& v) -> int64_t {
       // This exception is not the engine's own class, which lets the last failure case show that
       // a reader's error is wrapped with its message kept.
       if (P(v)->fail) throw EConvertError("no count");
       return P(v)->count;
     },
     .writeInteger = [](const Ref<IZudazValue>& v, int64_t n) { P(v)->count = n; }},
    {.name = "ratio",
     .kind = pkFloat,
     .readFloat = [](const Ref<IZudazValue>& v) { return P(v)->ratio; },
     .writeFloat = [](const Ref<IZudazValue>& v, long double x) { P(v)->ratio = x; }},
    {.name = "label",
     .kind = pkText,
     .readText = [](const Ref<IZudazValue>& v) { return P(v)->label; },
     .writeText = [](const Ref<IZudazValue>& v, const std::string& s) { P(v)->label = s; }},
    {.name = "wide", .kind = pkWideText, .readText = [](const Ref<IZudazValue>&) { return std::string("w"); }},
    {.name = "child",
     .kind = pkInterface,
     .iid = IOCLString::IID,
     .readInterface = [](const Ref<IZudazValue>& v) { return P(v)->child; },
     .writeInterface = [](const Ref<IZudazValue>& v, const Ref<IZudazValue>& c) { P(v)->child = c; }},
    {.name = "opaque", .kind = pkOther},
};

TEST_F(RootValue, PublishedPropertiesReadAndWriteThroughTheirBindings) {
  // The type is given a pointer to this object, so it is static and outlives the type. The second
  // member is the factory for the value class.
  static const TZudazValueClass kPublishedClass{"TPublished", &Zudaz::TOCLAny::New<TPublished>};
  Ref<IZudazType> type(new TZudazType("Published", nullptr, ZudazTypeVariables().Any, zkClass, &kPublishedClass));
  auto registry = ZudazRegistration::GetZudazRegistry();
  Zudaz::TOCLAny::DeclarePublishedProperties(registry, type, "TPublished", kPublished);
  EXPECT_EQ(type->PropertyCount(), 5);  // the other kind is passed over
  struct Expected {
    const char* name;
    const char* type;
  } expected[] = {{"count", "Integer"}, {"ratio", "Real"}, {"label", "String"}, {"wide", "Any"}, {"child", "String"}};
  // The property types follow from the kinds, and for "child" from the iid, which leads to String.
  // The wide text is declared as Any.
  for (const auto& e : expected) EXPECT_EQ(type->FindProperty(e.name)->GetType()->GetName(), e.type) << e.name;

  Ref<IZudazValue> v = type->CreateInstance();
  P(v)->child = Str("kid");
  EXPECT_EQ(v->ReadProperty(type->FindProperty("count"))->AsString(), "3");
  EXPECT_EQ(v->ReadProperty(type->FindProperty("ratio"))->AsString(), Sep("0.5"));
  EXPECT_EQ(v->ReadProperty(type->FindProperty("label"))->AsString(), "x");
  // Reading a wide text gives null even though its binding has a reader that answers "w".
  EXPECT_FALSE(v->ReadProperty(type->FindProperty("wide")));
  EXPECT_EQ(v->ReadProperty(type->FindProperty("child"))->AsString(), "kid");
  v->WriteProperty(type->FindProperty("count"), Int(9));
  // An Integer may be written to a property of type Real, because it supports the interface that
  // the write asks for.
  v->WriteProperty(type->FindProperty("ratio"), Int(2));
  v->WriteProperty(type->FindProperty("label"), Str("y"));
  EXPECT_EQ(P(v)->count, 9);
  EXPECT_EQ(P(v)->ratio, 2);
  EXPECT_EQ(P(v)->label, "y");

  // The cases run in order on the same object and leave their changes behind: after the last two,
  // child holds an Integer and fail is still set. A new case that needs a working count belongs
  // before the last one.
  struct Failure {
    std::function<void()> run;
    const char* message;
  } failures[] = {
      {[&] { v->WriteProperty(type->FindProperty("count"), Str("9")); },
       "Exception writing ZUDAZ property count (Interface not supported)"},
      {[&] { v->WriteProperty(type->FindProperty("label"), nullptr); },
       "Exception writing ZUDAZ property label (Interface not supported)"},
      {[&] { v->WriteProperty(type->FindProperty("child"), Int(1)); },
       "Exception writing ZUDAZ property child (Unsupported interface writing ZUDAZ property child.)"},
      {[&] {
         // Assigning the field directly gets round the check in WriteProperty, which has just
         // refused this same Integer. It shows that reading checks the interface as well.
         P(v)->child = Int(1);
         v->ReadProperty(type->FindProperty("child"));
       },
       "Exception reading ZUDAZ property child (Unsupported interface reading ZUDAZ property child.)"},
      {[&] {
         P(v)->fail = true;
         v->ReadProperty(type->FindProperty("count"));
       },
       "Exception reading ZUDAZ property count (no count)"},
  };
  for (const auto& f : failures) {
    try {
      f.run();
      ADD_FAILURE() << f.message;
    } catch (const EZudazException& e) {
      EXPECT_EQ(e.Message(), f.message);
    }
  }
  // The field is read directly because ReadProperty would still raise. The refused write of "9" as
  // a String left the earlier 9 as it was.
  EXPECT_EQ(P(v)->count, 9);
  type->Clear();
}

}  // namespace
}  // namespace zudaz_engine_test
