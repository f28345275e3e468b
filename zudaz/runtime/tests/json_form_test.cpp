// The JSON forms of values: the compact and full forms of every kind, the
// readers with and without a class, and round trips over the Rec model.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "zudaz/runtime/tests/jsontext.h"
#include "zudaz/runtime/tests/recordmodel.h"
#include "zudaz/runtime/tests/values.h"
#include "zudaz/symbols/tests/capture.h"

namespace {

// log_ is declared before model_, so it is constructed first and destroyed last, and is in place
// both while the model is set up and while it is taken down. Swapping the two members would end
// that.
class JSONForm : public ::testing::Test {
 protected:
  TDiagnosticCapture log_;
  TRecordFixture model_;
};

Ref<IOCLAny> Undefined(const std::string& message) {
  return TOCLAny::CreateWithError(TOCLAny::kRuntimeClass, message);
}

// Null references among the items are added as they are and come out as null in the compact form.
// The class is the bare system sequence, which is why the full form names it Sequence(T).
Ref<IOCLAny> Sequence(std::vector<Ref<IOCLAny>> items) {
  Ref<IOCLSequence> s = Supports<IOCLSequence>(TOCLAny::CreateInstance(OCLSystemClass(scSequence)));
  for (const Ref<IOCLAny>& e : items) s->Add(e);
  return s;
}

// Built without a class, so its properties exist only because they are set by name. Setting c to
// nullptr still creates it: both expected forms list c with a null.
Ref<IOCLAny> Tuple() {
  Ref<IOCLAny> t = NewOCLValue(&TOCLTuple::kRuntimeClass, nullptr, true);
  t->SetPropertyByName("a", TOCLInteger::Create(1));
  t->SetPropertyByName("b", TOCLString::Create("x"));
  t->SetPropertyByName("c", nullptr);
  return t;
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();

// Whole texts are compared, so the order of the keys counts as well as their values. The compact
// form stays plain where JSON can hold the value and turns to an object with #type where it
// cannot: 2.5 is written as 2.5, but infinity needs a #value. The full form wraps even null in an
// object.
TEST_F(JSONForm, CompactAndFullFormsOfEveryKind) {
  Ref<IRecPatient> partial = Supports<IRecPatient>(TOCLAny::CreateInstance(gRec.patient));
  partial->Setname(TOCLString::Create("N"));
  // The compact form is expected to carry both the error and the name: marking an object undefined
  // does not hide the properties it already has.
  TOCLAny::Of(partial.get())->SetError("lost");
  // Properties that were never set are written as null rather than left out, in this order after
  // name. The same run serves Patient and Inpatient, whose own ward follows it.
  const std::string absentRest =
      "\"age\":null,\"weight\":null,\"active\":null,\"score\":null,\"address\":null,\"visits\":null,\"notes\":null,"
      "\"type\":null,\"_string\":null,\"XXcontextXX\":null";
  Ref<IRecInpatient> inpatient = Supports<IRecInpatient>(TOCLAny::CreateInstance(gRec.inpatient));
  inpatient->Setname(TOCLString::Create("I"));
  inpatient->Setward(TOCLString::Create("W"));
  // An empty full means that form is not compared in the loop. The two model object rows use this,
  // and part of the full form of partial is checked after the loop.
  struct Case {
    const char* what;
    Ref<IOCLAny> value;
    std::string compact, full;
  } cases[] = {
      {"a Real", TOCLReal::Create(2.5), "2.5", "{\"#type\":\"Real\",\".value\":2.5}"},
      {"infinity", TOCLReal::Create(kInf), "{\"#type\":\"Real\",\"#value\":\"INF\"}",
       "{\"#type\":\"Real\",\".value\":null}"},
      {"minus infinity", TOCLReal::Create(-kInf), "{\"#type\":\"Real\",\"#value\":\"-INF\"}",
       "{\"#type\":\"Real\",\".value\":null}"},
      {"not a number", TOCLReal::Create(std::nanl("")), "{\"#type\":\"Real\",\"#value\":\"NAN\"}",
       "{\"#type\":\"Real\",\".value\":null}"},
      {"an Integer", TOCLInteger::Create(-7), "-7", "{\"#type\":\"Integer\",\".value\":-7}"},
      {"a String", TOCLString::Create("a\"b"), "\"a\\\"b\"", "{\"#type\":\"String\",\".value\":\"a\\\"b\"}"},
      {"true", OCLBoolean(true), "true", "{\"#type\":\"Boolean\",\".value\":true}"},
      {"false", TOCLBooleanValue::CreateBoolean(false), "false", "{\"#type\":\"Boolean\",\".value\":false}"},
      // The full form of unknown carries "#value" rather than failing.
      {"unknown", OCLExtendedBoolean(rtti_unknown), "{\"#type\":\"Boolean\",\"#value\":\"unknown\"}",
       "{\"#type\":\"Boolean\",\"#value\":\"unknown\"}"},
      {"null", Ref<IOCLAny>(new TOCLNull), "null", "{\".value\":null}"},
      {"an undefined value", Undefined("m"), "{\"#type\":\"Any\",\"#undefined\":true,\"#message\":\"m\"}",
       "{\"#type\":\"Any\",\"#undefined\":true,\"#message\":\"m\"}"},
      {"a Sequence", Sequence({TOCLInteger::Create(1), nullptr, TOCLString::Create("x")}), "[1,null,\"x\"]",
       "{\"#type\":\"Sequence(T)\",\".value\":[{\"#type\":\"Integer\",\".value\":1},{\".value\":null},"
       "{\"#type\":\"String\",\".value\":\"x\"}]}"},
      {"a tuple", Tuple(), "{\"#type\":\"Tuple\",\"a\":1,\"b\":\"x\",\"c\":null}",
       "{\"#type\":\"Tuple\",\"a\":{\"#type\":\"Integer\",\".value\":1},\"b\":{\"#type\":\"String\",\".value\":\"x\"},"
       "\"c\":{\".value\":null}}"},
      {"an undefined model object", partial,
       "{\"#type\":\"Patient\",\"#undefined\":true,\"#message\":\"lost\",\"name\":\"N\"," + absentRest + "}", ""},
      // Two properties "name": written once.
      {"a repeated property name", inpatient, "{\"#type\":\"Inpatient\",\"name\":\"I\"," + absentRest + ",\"ward\":\"W\"}",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OneLineJSON(c.value->GetasCompactJSON()), c.compact);
    if (!c.full.empty()) EXPECT_EQ(OneLineJSON(c.value->GetasJSON()), c.full);
  }
  // A property's full form names its own class; an absent one is the null object.
  const std::string full = OneLineJSON(partial->GetasJSON());
  // Matches a fragment in which age directly follows name, so it fails on a wrong nested form and
  // also on a change in the order of the properties.
  EXPECT_NE(full.find("\"name\":{\"#type\":\"String\",\".value\":\"N\"},\"age\":{\".value\":null}"), std::string::npos)
      << full;
}

// What CreateFromJSON builds without a class: a row per JSON shape.
TEST_F(JSONForm, ReadsWithoutAClass) {
  // text is the string form of the value, className the class the reader chose, and compact what
  // the value writes again. That need not equal json: in the row without #type, the keys #x and b#
  // are dropped and a #type is added.
  struct Case {
    const char* what;
    std::string json;
    bool withPackage;
    std::string text, className, compact;
  } cases[] = {
      {"true", "true", false, "true", "Boolean", "true"},
      {"a number", "2", false, "2", "Real", "2"},
      {"a string", "\"s\"", false, "s", "String", "\"s\""},
      {"infinity", "{\"#type\":\"Real\",\"#value\":\"INF\"}", false, "INF", "Real",
       "{\"#type\":\"Real\",\"#value\":\"INF\"}"},
      {"unknown", "{\"#type\":\"Boolean\",\"#value\":\"unknown\"}", false, "unknown", "Boolean",
       "{\"#type\":\"Boolean\",\"#value\":\"unknown\"}"},
      {"numbers", "[1,2]", false, "Sequence{1,2}", "Sequence(Real)", "[1,2]"},
      {"an empty array", "[]", false, "Sequence{}", "Sequence(T)", "[]"},
      {"an object without #type", "{\"a\":1,\"#x\":2,\"b#\":3,\"c\":[\"u\"]}", false, "<Tuple>", "Tuple",
       "{\"#type\":\"Tuple\",\"a\":1,\"c\":[\"u\"]}"},
      {"a named object", "{\"#type\":\"Patient\",\"name\":\"P\"}", false, "<Patient>", "Patient",
       "{\"#type\":\"Patient\",\"name\":\"P\"}"},
      {"a class of the package", "{\"#type\":\"Visit\",\"date\":\"d\"}", true, "<Visit>", "Visit",
       "{\"#type\":\"Visit\",\"date\":\"d\",\"cost\":null}"},
      // Names the package lacks fall back to new classes.
      {"a class the package lacks", "{\"#type\":\"Nurse\",\"n\":1}", true, "<Tuple>", "Tuple",
       "{\"#type\":\"Tuple\",\"n\":1}"},
      {"strings with the package", "[\"a\"]", true, "Sequence{a}", "Sequence(String)", "[\"a\"]"},
      {"a sequence class the package lacks", "[{\"x\":1}]", true, "Sequence{<Tuple>}", "Sequence(Tuple)",
       "[{\"#type\":\"Tuple\",\"x\":1}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The null class leaves the type to the JSON alone: 2 gives a Real, not an Integer, and [1,2]
    // a Sequence(Real). A Visit read with the package gets its declared cost, written as null,
    // while a Patient read without it has just the name found in the text.
    Ref<IOCLAny> v = TOCLAny::CreateFromJSON(ParseJSON(c.json), nullptr, c.withPackage ? gRec.package : nullptr);
    // Ends the test on a null result, since the lines below call through v.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetasString(), c.text);
    EXPECT_EQ(v->GetInstanceType()->GetName(), c.className);
    EXPECT_EQ(OneLineJSON(v->GetasCompactJSON()), c.compact);
  }
  // JSON null gives a null reference, not a null object, so it cannot be a row above, where the
  // loop demands a value.
  EXPECT_FALSE(TOCLAny::CreateFromJSON(ParseJSON("null"), nullptr));

  Ref<IOCLAny> numbers = TOCLAny::CreateFromJSON(ParseJSON("[1,2]"), nullptr);
  Ref<IRTTIClass> cls = numbers->GetInstanceType();
  // The class name in the table does not show how a newly made class is linked: it must descend
  // from the system sequence, have the system Real as its element type and be resolved already.
  EXPECT_EQ(cls->GetAncestor(), OCLSystemClass(scSequence));
  EXPECT_EQ(cls->GetElementType(), OCLSystemClass(scReal));
  EXPECT_TRUE(cls->GetResolved());
  Ref<IOCLAny> inf = TOCLAny::CreateFromJSON(ParseJSON("{\"#type\":\"Real\",\"#value\":\"INF\"}"), nullptr);
  // The row above sees only the text INF; this checks that the number held is infinite.
  EXPECT_EQ(Supports<IOCLReal>(inf)->GetasExtended(), kInf);
  EXPECT_EQ(TOCLAny::CreateFromJSON(ParseJSON("{\"#type\":\"Boolean\",\"#value\":\"true\"}"), nullptr),
            Ref<IOCLAny>(OCLBoolean(true)));  // the shared value
  // The class made because the package lacks one must still descend from the system sequence, like
  // a class made without a package.
  EXPECT_EQ(TOCLAny::CreateFromJSON(ParseJSON("[{\"x\":1}]"), nullptr, gRec.package)->GetInstanceType()->GetAncestor(),
            OCLSystemClass(scSequence));
}

// Passing the value's own class back is what keeps its type: 1234567890123 read without a class
// would follow the rule for plain numbers and become a Real, as 2 does in the test above.
TEST_F(JSONForm, RoundTripsThroughTheTextWithTheClass) {
  Ref<IRecInpatient> inpatient = Supports<IRecInpatient>(TOCLAny::CreateInstance(gRec.inpatient));
  inpatient->Setname(TOCLString::Create("I"));
  inpatient->Setward(TOCLString::Create("W"));
  Ref<IOCLAny> undefined = TOCLAny::CreateInstance(gRec.visit);
  TOCLAny::Of(undefined.get())->SetError("gone");
  struct Case {
    const char* what;
    Ref<IOCLAny> value;
  } cases[] = {
      {"a patient", SamplePatient()},
      {"an inpatient", inpatient},
      {"an undefined visit", undefined},
      {"a Real", TOCLReal::Create(-0.125)},
      {"an Integer", TOCLInteger::Create(1234567890123)},
      {"a String", TOCLString::Create("tab\there \xE9")},
      {"a Boolean", OCLBoolean(false)},
      {"strings", SamplePatient()->Getnotes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This one-line text serves only the comparison. What is read back is the output of ToJSON, so
    // its spacing and escapes go through the parser unchanged.
    const std::string compact = OneLineJSON(c.value->GetasCompactJSON());
    Ref<IOCLAny> back =
        TOCLAny::CreateFromJSON(ParseJSON(c.value->GetasCompactJSON()->ToJSON()), c.value->GetInstanceType());
    EXPECT_EQ(OneLineJSON(back->GetasCompactJSON()), compact);
    EXPECT_EQ(back->GetInstanceType(), c.value->GetInstanceType());
    // For the undefined visit this shows that the error "gone" survives the trip through #message.
    EXPECT_EQ(back->GetExceptionMessage(), c.value->GetExceptionMessage());
  }
}

// A real's JSON number reads back as exactly the value written, where the
// 18 digits of the plain number text lose the last bits of a long double.
TEST_F(JSONForm, RealsReadBackExactly) {
  // Thirds have no finite binary form, so their digits fill the whole mantissa. Where long double
  // is wider than double, 0.1 widened from a double and 0.1L are different numbers, and each must
  // come back as itself. 71.5 is exact in binary.
  for (const long double v : {1.0L / 3, -2.0L / 3 * 1e300L, static_cast<long double>(0.1), 0.1L, 1e-70L, 71.5L}) {
    // The cast affects only the trace label, where the two tenths look alike.
    SCOPED_TRACE(static_cast<double>(v));
    Ref<IOCLAny> real = TOCLReal::Create(v);
    Ref<IOCLAny> back = TOCLAny::CreateFromJSON(ParseJSON(real->GetasCompactJSON()->ToJSON()), real->GetInstanceType());
    // Compared without a tolerance, so a single lost bit fails.
    EXPECT_EQ(Supports<IOCLReal>(back)->GetasExtended(), v);
    Ref<IRecPatient> p = SamplePatient();
    p->Setweight(TOCLReal::Create(v));
    // The same number as a property, reached through the Patient class instead of the Real class.
    Ref<IRecPatient> read = Supports<IRecPatient>(TOCLAny::CreateFromJSON(ParseJSON(p->GetasCompactJSON()->ToJSON()), gRec.patient));
    EXPECT_EQ(read->Getweight()->GetasExtended(), v);
    // The full form's ".value" is the same number.
    EXPECT_EQ(ParseJSON(real->GetasJSON()->ToJSON())->GetValueType(), jt_object);
    EXPECT_EQ(Supports<IJSONObject>(ParseJSON(real->GetasJSON()->ToJSON()))->GetNumber(".value"), v);
  }
}

// Reading into an existing object changes only what the JSON can set: a fitting scalar is
// replaced, a nested object is merged, an array is appended, and a null or a value of the wrong
// kind leaves the old one.
TEST_F(JSONForm, ReadingStoresNewScalarsThroughTheSetters) {
  Ref<IRecPatient> p = SamplePatient();
  // This object is shared by the holders of true. Reading false has to give the property another
  // object; writing into this one would change it for the others too, which the check of
  // sharedTrue below would show.
  Ref<IOCLBoolean> sharedTrue = OCLBoolean(true);
  p->Setactive(sharedTrue);
  p->GetasCompactJSON();
  p->SetasCompactJSON(ParseJSON(
      "{\"active\":false,\"age\":\"x\",\"weight\":{\"#type\":\"Real\",\"#value\":\"INF\"},\"unknown\":1,"
      "\"address\":{\"city\":\"Oslo\"},\"notes\":[\"c\",null],\"visits\":[{\"date\":\"d3\"}],\"name\":null}"));
  EXPECT_EQ(p->Getactive()->GetasString(), "false");
  EXPECT_EQ(sharedTrue->GetasString(), "true");
  EXPECT_EQ(p->Getage()->GetasString(), "42");        // a string does not set an Integer
  EXPECT_EQ(p->Getweight()->GetasString(), "71.5");   // nor the object form a Real
  EXPECT_EQ(p->Getaddress()->Getcity()->GetasString(), "Oslo");  // its setter keeps a copy
  // zip is not in the JSON and keeps the sample's value, so the address is merged, not replaced.
  EXPECT_EQ(p->Getaddress()->Getzip()->GetasString(), "5003");
  EXPECT_EQ(p->Getname()->GetasString(), "Ann <O'Neil> & co");
  Ref<IRecStringSeq> notes = p->Getnotes();
  ASSERT_EQ(notes->GetCount(), 4);  // appended
  EXPECT_EQ(notes->GetItems(2)->GetasString(), "c");
  // A null inside a typed array becomes an undefined String object, not a null reference.
  EXPECT_TRUE(notes->GetItems(3)->GetunDefined());
  EXPECT_TRUE(Supports<IOCLString>(notes->GetItems(3)));
  ASSERT_EQ(p->Getvisits()->GetCount(), 3);
  EXPECT_EQ(Supports<IRecVisit>(p->Getvisits()->GetItems(2))->Getdate()->GetasString(), "d3");

  Ref<IOCLAny> fresh = TOCLAny::CreateInstance(gRec.patient);
  fresh->SetasCompactJSON(ParseJSON("{\"#type\":\"Other\",\"#message\":\"bad\",\"age\":\"x\",\"active\":true}"));
  // #message is enough to set the error without #undefined beside it, and the differing #type does
  // not stop the read.
  EXPECT_EQ(fresh->GetExceptionMessage(), "bad");
  // On p the same string left 42 standing. Here age had no object yet, so an Integer is made and
  // keeps its initial 0.
  EXPECT_EQ(Supports<IRecPatient>(fresh)->Getage()->GetasString(), "0");  // made, though not set
  fresh->SetasCompactJSON(ParseJSON("[1]"));  // not an object: nothing
  EXPECT_EQ(Supports<IRecPatient>(fresh)->Getactive()->GetasString(), "true");

  Ref<IOCLReal> real = TOCLReal::Create(1);
  real->SetasCompactJSON(ParseJSON("{\"#type\":\"Real\",\"#value\":\"INF\"}"));
  // Setting an existing Real ignores the object form, although CreateFromJSON accepts the same
  // text.
  EXPECT_EQ(real->GetasExtended(), 1);
  Ref<IOCLAny> untyped = Sequence({});
  untyped->SetasCompactJSON(ParseJSON("[1,\"a\",[true]]"));
  // With no element class to follow, the kind of each item comes from its JSON, and the inner
  // array becomes a sequence of its own.
  EXPECT_EQ(untyped->GetasString(), "Sequence{1,a,Sequence{true}}");
}

// JSON nested past the model files' limit is refused with one error, with or
// without a class to read into, however deep it goes.
TEST_F(JSONForm, NestingPastTheLimitIsRefused) {
  // arrays(2) is [[]], so here the depth equals the number of levels.
  const auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // objects(2) nests three objects, as the {} in the middle adds one.
  const auto objects = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"next\":";
    return text + "{}" + std::string(depth, '}');
  };
  // The type of next is Chain itself, so one class fits objects nested to any depth. The members
  // can be added only once the class they refer to exists.
  Ref<IRTTIClass> chain(new TRTTIClass("Chain", OCLSystemClass(scTuple)));
  chain->SetIsTuple(true);
  chain->SetResolved(true);
  chain->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("next", chain)));
  Ref<IRTTIClass> chains(new TRTTIClass("Sequence(Chain)", OCLSystemClass(scSequence), chain));
  chains->SetResolved(true);
  chain->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("all", chains)));
  // Each step opens an object and an array, and the {} in the middle adds one more: typedArrays(2)
  // nests 2 * 2 + 1 = 5 levels.
  const auto typedArrays = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"all\":[";
    return text + "{}" + [&] {
      std::string close;
      for (int i = 0; i < depth; ++i) close += "]}";
      return close;
    }();
  };
  const std::string refused = "JSON value nests deeper than " + std::to_string(kMaxModelNesting) + " levels";
  struct Case {
    const char* what;
    std::function<std::string(int)> text;
    Ref<IRTTIClass> cls;
    // Counted in steps of the text builder, not in levels. Without a class, objects reaches
    // kMaxModelNesting levels at one step fewer; with a class the last accepted text is one level
    // shallower still.
    int deepest;  // the most levels read
  } cases[] = {
      {"arrays", arrays, nullptr, kMaxModelNesting},
      {"objects", objects, nullptr, kMaxModelNesting - 1},
      {"objects into a class", objects, chain, kMaxModelNesting - 2},
      {"arrays of a class", typedArrays, chain, kMaxModelNesting / 2 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Parsing runs inside Outcome too, so an error raised there is captured like one raised by the
    // reader.
    const auto read = [&](int depth) { return Outcome([&] { return TOCLAny::CreateFromJSON(ParseJSON(c.text(depth)), c.cls); }); };
    // Shows only that this particular error did not arise, not what the read produced.
    EXPECT_NE(read(c.deepest), refused);
    for (int depth : {c.deepest + 1, 30000}) EXPECT_EQ(read(depth), refused) << depth;
  }
  // A read refused deep inside leaves the count where it was.
  EXPECT_NE(Outcome([&] { return TOCLAny::CreateFromJSON(ParseJSON(arrays(kMaxModelNesting)), nullptr); }), refused);
  // The members of chain lead back to it, directly through next and by way of chains through all;
  // clearing the class takes that loop apart. The checks above carry on after a failure, so this
  // line is still reached.
  chain->Clear();
}

}  // namespace
