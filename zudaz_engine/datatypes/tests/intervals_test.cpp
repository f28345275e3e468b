/*
 * Checks intervals over integers and durations: their relations, limits, length, text, JSON and
 * XML forms, and their declared types. An interval holds two limits and a closed flag for each,
 * and either limit may be absent. Answers are three-valued, so BoolText brings them to "True",
 * "False" or "U" for comparison. The later tests reach the same members through properties and
 * method bodies found by name, as the engine's types offer them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/types/registry.h"
#include "framework/xml/xmldoc.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using namespace ZudazDatatypes;
using Intervals = EngineTest;

// The last argument closes both ends at once; a test that needs different ends sets the flags one
// by one.
Ref<IOCLInterval> Closed(int64_t low, int64_t high) {
  return TOCLInterval::CreateWithLimits<TOCLIntegerInterval>(Int(low), Int(high), true);
}
Ref<IOCLInterval> Open(int64_t low, int64_t high) {
  return TOCLInterval::CreateWithLimits<TOCLIntegerInterval>(Int(low), Int(high), false);
}
// An interval that is itself undefined, which differs from a new one whose limits are absent: that
// one is defined.
Ref<IOCLInterval> UndefinedInterval() { return Zudaz::TOCLAny::CreateUndefined<TOCLIntegerInterval>(); }

TEST_F(Intervals, RelationsTable) {
  using Run = std::function<Ref<IOCLBoolean>()>;
  // The direction of a relation matters. Closed(1, 10)->starts(Closed(1, 5)) is True, so the
  // argument is the one that lies at the start of the receiver; finishes reads the same way. The
  // _by forms swap the two sides.
  const struct {
    const char* what;
    // When an interval contains another, the argument's limits are tested against the receiver's
    // ends. Open(1, 5) leaves out 1 and 5, so it does not even contain Open(1, 5), while Closed(1,
    // 5) does, and Open(1, 5) contains Closed(2, 4).
    Run run;
    // Interval overlaps needs the receiver to begin first: 1 to 5 overlaps 3 to 8, but not the
    // other way round. An undefined operand gives "U", never "False", while a defined Integer
    // compared for equality gives "False".
    const char* expected;
  } cases[] = {
      {"closed contains its upper end", [] { return Closed(1, 5)->contains(Int(5)); }, "True"},
      {"closed contains its lower end", [] { return Closed(1, 5)->contains(Int(1)); }, "True"},
      {"open leaves out its upper end", [] { return Open(1, 5)->contains(Int(5)); }, "False"},
      {"open leaves out its lower end", [] { return Open(1, 5)->contains(Int(1)); }, "False"},
      {"open contains the inside", [] { return Open(1, 5)->contains(Int(3)); }, "True"},
      {"outside", [] { return Closed(1, 5)->contains(Int(6)); }, "False"},
      {"a Real inside an Integer interval", [] { return Closed(1, 5)->contains(Real(4.5L)); }, "True"},
      {"contains undefined", [] { return Closed(1, 5)->contains(Zudaz::TOCLAny::CreateUndefined<TOCLInteger>()); }, "U"},
      {"undefined interval contains", [] { return UndefinedInterval()->contains(Int(3)); }, "U"},
      {"closed contains open, flags of S only", [] { return Closed(1, 5)->contains(Open(1, 5)); }, "True"},
      {"open does not contain closed", [] { return Open(1, 5)->contains(Closed(1, 5)); }, "False"},
      {"open does not contain open", [] { return Open(1, 5)->contains(Open(1, 5)); }, "False"},
      {"open contains a narrower one", [] { return Open(1, 5)->contains(Closed(2, 4)); }, "True"},
      {"contained_in", [] { return Open(2, 4)->contained_in(Closed(1, 5)); }, "True"},
      {"contained_in, wider", [] { return Closed(1, 5)->contained_in(Closed(2, 4)); }, "False"},
      {"meets", [] { return Closed(1, 3)->meets(Closed(3, 5)); }, "True"},
      {"does not meet", [] { return Closed(1, 3)->meets(Closed(4, 5)); }, "False"},
      {"met_by", [] { return Closed(3, 5)->met_by(Closed(1, 3)); }, "True"},
      {"starts", [] { return Closed(1, 10)->starts(Closed(1, 5)); }, "True"},
      {"starts, longer argument", [] { return Closed(1, 5)->starts(Closed(1, 10)); }, "False"},
      {"started_by", [] { return Closed(1, 5)->started_by(Closed(1, 10)); }, "True"},
      {"finishes", [] { return Closed(1, 10)->finishes(Closed(5, 10)); }, "True"},
      {"finishes, other end", [] { return Closed(1, 10)->finishes(Closed(5, 9)); }, "False"},
      {"finished_by", [] { return Closed(5, 10)->finished_by(Closed(1, 10)); }, "True"},
      {"overlaps", [] { return Closed(1, 5)->overlaps(Closed(3, 8)); }, "True"},
      {"overlaps is one-sided", [] { return Closed(3, 8)->overlaps(Closed(1, 5)); }, "False"},
      {"overlapped_by", [] { return Closed(3, 8)->overlapped_by(Closed(1, 5)); }, "True"},
      {"before a value", [] { return Closed(1, 5)->before(Int(6)); }, "True"},
      {"before its end", [] { return Closed(1, 5)->before(Int(5)); }, "False"},
      {"after a value", [] { return Closed(1, 5)->after(Int(0)); }, "True"},
      {"before an interval", [] { return Closed(1, 5)->before(Closed(6, 9)); }, "True"},
      {"after an interval", [] { return Closed(6, 9)->after(Closed(1, 5)); }, "True"},
      {"after an overlapping interval", [] { return Closed(4, 9)->after(Closed(1, 5)); }, "False"},
      {"relation with an undefined interval", [] { return Closed(1, 5)->meets(UndefinedInterval()); }, "U"},
      {"undefined interval's relation", [] { return UndefinedInterval()->starts(Closed(1, 5)); }, "U"},
      {"interval above a value", [] { return Ref<IOCLAny>(Closed(1, 5))->GreaterThan(Int(0)); }, "True"},
      {"value above an interval", [] { return Int(6)->GreaterThan(Closed(1, 5)); }, "True"},
      {"value inside is not above", [] { return Int(3)->GreaterThan(Closed(1, 5)); }, "False"},
      {"interval below a value", [] { return Ref<IOCLAny>(Closed(1, 5))->LessThan(Int(6)); }, "True"},
      {"interval not below its end", [] { return Ref<IOCLAny>(Closed(1, 5))->LessThan(Int(5)); }, "False"},
      {"interval at or below its end", [] { return Ref<IOCLAny>(Closed(1, 5))->LessOrEqual(Int(5)); }, "True"},
      {"interval at or above its start", [] { return Ref<IOCLAny>(Closed(1, 5))->GreaterOrEqual(Int(1)); }, "True"},
      {"equal whatever the flags", [] { return Ref<IOCLAny>(Closed(1, 5))->Equals(Open(1, 5)); }, "True"},
      {"not unequal whatever the flags", [] { return Ref<IOCLAny>(Closed(1, 5))->NotEquals(Open(1, 5)); }, "False"},
      {"other limits", [] { return Ref<IOCLAny>(Closed(1, 5))->Equals(Closed(1, 6)); }, "False"},
      {"an Integer is no interval", [] { return Ref<IOCLAny>(Closed(1, 5))->Equals(Int(3)); }, "False"},
      {"an undefined Integer",
       [] { return Ref<IOCLAny>(Closed(1, 5))->Equals(Zudaz::TOCLAny::CreateUndefined<TOCLInteger>()); }, "U"},
  };
  // The label goes into the failure message, since all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(BoolText(c.run()), c.expected) << c.what;
}

TEST_F(Intervals, LimitsLengthAndText) {
  // A new interval is defined, but both limits are undefined values and its ends are open.
  Ref<IOCLInterval> made(new TOCLIntegerInterval);
  EXPECT_FALSE(made->IsUndefined());
  EXPECT_TRUE(made->lower_limit()->IsUndefined());
  EXPECT_TRUE(made->upper_limit()->IsUndefined());
  EXPECT_EQ(BoolText(made->lower_closed()), "False");
  // Absent limits compare as undefined values instead of failing.
  EXPECT_EQ(BoolText(made->contains(Int(1))), "U");
  EXPECT_EQ(BoolText(made->before(Int(1))), "U");
  made->set_lower_limit(Int(2));
  made->set_upper_limit(Int(7));
  // Only the upper end is closed, so 7 is inside and 2 is not: the flags work independently.
  made->set_upper_closed(true);
  EXPECT_EQ(BoolText(made->upper_closed()), "True");
  EXPECT_EQ(BoolText(made->contains(Int(7))), "True");
  EXPECT_EQ(BoolText(made->contains(Int(2))), "False");
  // The length is upper less lower, 7 - 2 = 5, whatever the flags say.
  EXPECT_EQ(made->interval_length()->AsString(), "5");
  // The text shows the limits alone. The braces are the same although one end is open and the
  // other closed.
  EXPECT_EQ(made->AsString(), "{2, 7}");
  EXPECT_TRUE(UndefinedInterval()->interval_length()->IsUndefined());
  EXPECT_TRUE(UndefinedInterval()->lower_limit()->IsUndefined());
  // Limits are held, not copied.
  Ref<IOCLAny> low = Int(1);
  // The address is compared, so a copy with an equal value would fail. A caller who changes the
  // limit object later changes the interval too.
  EXPECT_EQ(TOCLInterval::CreateWithLimits<TOCLIntegerInterval>(low, Int(2), true)->lower_limit().get(), low.get());
  // Durations subtract through nothing of their own: the length is undefined.
  Ref<IOCLInterval> span = TOCLInterval::CreateWithLimits<TOCLDurationInterval>(
      TOCLDuration::CreateWithAmount(5, "min"), TOCLDuration::CreateWithAmount(20, "min"), true);
  EXPECT_TRUE(span->interval_length()->IsUndefined());
  EXPECT_EQ(span->GetTypeName(), "DurationInterval");
  EXPECT_EQ(made->GetTypeName(), "IntegerInterval");
}

TEST_F(Intervals, DurationIntervals) {
  Ref<IOCLDurationInterval> span = TOCLInterval::CreateWithLimits<TOCLDurationInterval>(
      TOCLDuration::CreateWithAmount(5, "min"), TOCLDuration::CreateWithAmount(20, "min"), true);
  // The limits' units are not consulted.
  EXPECT_EQ(span->duration()->AsString(), "15 tick");
  // Unlike the duration, containment does convert units: 600 sec is 10 min and lies between 5 and
  // 20, whereas the bare amount 600 would lie outside.
  EXPECT_EQ(BoolText(span->contains(TOCLDuration::CreateWithAmount(600, "sec"))), "True");
  EXPECT_EQ(BoolText(span->contains(TOCLDuration::CreateWithAmount(1, "hour"))), "False");
  EXPECT_TRUE(Zudaz::TOCLAny::CreateUndefined<TOCLDurationInterval>()->duration()->IsUndefined());
  // Absent limits give an undefined duration, just as an undefined interval does.
  EXPECT_TRUE(Ref<IOCLDurationInterval>(new TOCLDurationInterval)->duration()->IsUndefined());
  // Only the duration interval has a type with properties for its forms.
  EXPECT_EQ(Ref<IOCLAny>(span)->AsJSON(),
            "{\"lower_limit\":{\"amount\":5, \"units\":\"min\"}, \"upper_limit\":{\"amount\":20, \"units\":\"min\"}}");
  EXPECT_EQ(Ref<IOCLAny>(Closed(1, 5))->AsJSON(), "null");
  // A duration asks the interval.
  EXPECT_EQ(BoolText(TOCLDuration::CreateWithAmount(20, "min")->IsContainedIn(span)), "True");
  EXPECT_EQ(BoolText(TOCLDuration::CreateWithAmount(21, "min")->IsContainedIn(span)), "False");
  EXPECT_EQ(BoolText(TOCLDuration::CreateWithAmount(1, "min")->IsContainedIn(
                Zudaz::TOCLAny::CreateUndefined<TOCLDurationInterval>())),
            "U");
}

// The XML text a value writes into a fresh element "v".
std::string XmlOf(const Ref<IOCLAny>& value) {
  // The value is written into the root itself, so its type attribute and limits can be compared as
  // one string.
  TXMLDoc doc("v");
  value->WriteToXML(doc.GetRoot());
  return doc.GetRoot()->GetXML(false);
}

TEST_F(Intervals, DurationIntervalXmlReadsBackEqual) {
  struct Case {
    const char* what;
    // A null here means that the limit is never set, so the interval keeps its own undefined
    // limit.
    Ref<IOCLAny> lower, upper;
  } cases[] = {
      {"both limits", TOCLDuration::CreateWithAmount(5, "min"), TOCLDuration::CreateWithAmount(2, "hour")},
      {"no lower limit", nullptr, TOCLDuration::CreateWithAmount(3, "d")},
      {"no limits", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Ref<IOCLDurationInterval> written(new TOCLDurationInterval);
    // Null is kept away from the setter; the case is about an absent limit, not about passing
    // null.
    if (c.lower) written->set_lower_limit(c.lower);
    if (c.upper) written->set_upper_limit(c.upper);
    TXMLDoc doc("v");
    Ref<IOCLAny>(written)->WriteToXML(doc.GetRoot());
    EXPECT_EQ(doc.GetRoot()->GetAttribute("zudazType"), "DurationInterval") << c.what;
    // Reading starts from a new interval, so whatever limits it ends up with came from the XML.
    Ref<IOCLDurationInterval> read(new TOCLDurationInterval);
    Ref<IOCLAny>(read)->ReadFromXML(doc.GetRoot());
    // The XML is compared as well as the text, because it also carries the types and would show a
    // limit that came back as something else.
    EXPECT_EQ(XmlOf(read), XmlOf(written)) << c.what;
    EXPECT_EQ(Ref<IOCLAny>(read)->AsString(), Ref<IOCLAny>(written)->AsString()) << c.what;
  }
  // A limit of another type is refused.
  TXMLDoc doc("v");
  // The root names the right type, so the refusal can only come from the limit below it.
  doc.GetRoot()->AddAttribute("zudazType", "DurationInterval");
  Ref<IOCLAny> five = Int(5);
  // The Integer writes its own type name into the child, which the reader compares with the
  // property's declared type, Duration.
  five->WriteToXML(doc.GetRoot()->AddChild("lower_limit"));
  Ref<IOCLAny> read(static_cast<IOCLDurationInterval*>(new TOCLDurationInterval));
  try {
    read->ReadFromXML(doc.GetRoot());
    ADD_FAILURE() << "an Integer limit was read";
  } catch (const EZudazException& e) {
    EXPECT_EQ(e.Message(), "ReadFromXML: data types do not match for property lower_limit. Expected: Duration, got Integer");
  }
}

TEST_F(Intervals, PublishedLimitsAndLength) {
  // Static, so that the address given to the type stays valid after the test has ended.
  static const ZudazTypes::TZudazValueClass kClass{"TOCLIntegerInterval", &Zudaz::TOCLAny::New<TOCLIntegerInterval>};
  Ref<IZudazType> type(new TZudazType("PublishedInterval", nullptr, ZudazTypeVariables().Any, zkClass, &kClass));
  // Fills the hand-made type with the properties that TOCLInterval publishes, so they can be
  // checked apart from the registered interval types.
  Zudaz::TOCLAny::DeclarePublishedProperties(ZudazRegistration::GetZudazRegistry(), type, "TOCLInterval",
                                             TOCLInterval::PublishedProperties());
  ASSERT_EQ(type->PropertyCount(), 3);
  for (const char* name : {"interval_length", "lower_limit", "upper_limit"})
    EXPECT_EQ(type->FindProperty(name)->GetType()->GetName(), "Any") << name;
  // The instance comes from the type through kClass, and from here on it is used only through
  // properties and its text.
  Ref<IZudazValue> v = type->CreateInstance();
  EXPECT_TRUE(v->ReadProperty(type->FindProperty("lower_limit"))->IsUndefined());
  v->WriteProperty(type->FindProperty("lower_limit"), Int(2));
  v->WriteProperty(type->FindProperty("upper_limit"), Int(7));
  // The length follows the limits just written: 7 - 2 = 5.
  EXPECT_EQ(v->ReadProperty(type->FindProperty("interval_length"))->AsString(), "5");
  EXPECT_EQ(v->AsString(), "{2, 7}");
  // The length has no setter: refused, not called.
  try {
    // The refusal must be an exception that names the property; a silent no-op would reach
    // ADD_FAILURE.
    v->WriteProperty(type->FindProperty("interval_length"), Int(1));
    ADD_FAILURE() << "the length was written";
  } catch (const EZudazException& e) {
    EXPECT_EQ(e.Message(), "Exception writing ZUDAZ property interval_length (the property is read only)");
  }
}

TEST_F(Intervals, DeclaredTypesAndMembers) {
  Ref<ZudazRegistration::IZudazRegistry> registry = ZudazRegistration::GetZudazRegistry();
  const char* names[] = {"IntegerInterval", "RealInterval", "AbsoluteTimeInterval", "DurationInterval"};
  for (const char* name : names) {
    Ref<IZudazType> t = registry->Find(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->MethodCount(), 10) << name;
    EXPECT_EQ(t->PropertyCount(), 2) << name;
  }
  // An unknown name raises an exception; Find does not return null for it.
  EXPECT_THROW(registry->Find("RatioInterval"), Exception);
  EXPECT_EQ(ZudazTypeVariables().DurationInterval.get(), registry->Find("DurationInterval").get());
  EXPECT_EQ(ZudazTypeVariables().DurationInterval->GetClassName(), "TOCLDurationInterval");
  // A method body takes the value and its argument through their interfaces.
  Ref<IZudazType> type = registry->Find("IntegerInterval");
  Ref<IZudazMethod> contains;
  // The overload is picked by the argument's type: contains is looked up with Integer here, and
  // meets below with the interval type itself.
  ASSERT_TRUE(type->FindUnaryMethod("contains", ZudazTypeVariables().Integer, contains));
  Ref<IZudazList> args(new TZudazList);
  args->Add(Int(5));
  EXPECT_EQ(Ref<IOCLAny>(Closed(1, 5))->InvokeMethod(contains->GetBody(), args)->AsString(), "True");
  Ref<IZudazMethod> meets;
  ASSERT_TRUE(type->FindUnaryMethod("meets", type, meets));
  Ref<IZudazList> wrong(new TZudazList);
  wrong->Add(Int(5));
  // The same Integer 5 that contains accepted is refused by meets, which needs an interval. The
  // cast error passes out through InvokeMethod to the caller.
  EXPECT_THROW(Ref<IOCLAny>(Closed(1, 5))->InvokeMethod(meets->GetBody(), wrong), EIntfCastError);
}

}  // namespace
}  // namespace zudaz_engine_test
