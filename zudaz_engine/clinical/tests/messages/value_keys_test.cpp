// A collection finds an element only among the values stored under its key,
// so values the engine's "=" calls equal must share a key, whatever their
// classes. Checked over every registered value class, quantities (whose
// units need this program's registrations) and coded values included.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/durations.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/physicalquantity.h"

namespace {

using clinical_testing::ClinicalTest;
using ZudazTypes::IOCLAny;

const char kMessage[] =
    "MSH|^~\\&|LAB|PATHLAB|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1\r"
    "PID|1||123^^^LAB||Smith^Ann||19600101|F\r"
    "OBR|1||F1|24326-1^Electrolytes^LN|||20240102\r"
    "OBX|1|NM|2951-2^Sodium^LN||140|mmol/L|||||F\r";

// The value of a program run over kMessage by a fresh parser.
Ref<IOCLAny> RunOverMessage(const std::string& program) {
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  Ref<IOCLAny> result;
  Ref<Zudaz::IZudaz> environment;
  parser->RunWithMessage(kMessage, program, result, environment);
  return result;
}

// "True", "False" or how Equals failed.
std::string EqualsText(const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) {
  try {
    Ref<ZudazTypes::IOCLBoolean> equal = a->Equals(b);
    if (equal->IsUndefined()) return "undefined";
    return equal->ToBoolean() ? "True" : "False";
  } catch (const std::exception& e) {
    return std::string("raised: ") + e.what();
  }
}

using TMaker = std::function<Ref<IOCLAny>()>;

struct TSample {
  std::string what;
  TMaker make;
  bool alike;  // two values it makes are equal
};

TSample Program(const std::string& program) {
  return {program, [program] { return RunOverMessage(program); }, true};
}
TSample Made(const std::string& what, TMaker make, bool alike = true) { return {what, std::move(make), alike}; }
TSample Unlike(TSample sample) {
  sample.alike = false;
  return sample;
}

template <class T>
TSample IntervalOf(const std::string& what, TMaker lower, TMaker upper) {
  return Made(what,
              [=] { return Ref<IOCLAny>(ZudazDatatypes::TOCLInterval::CreateWithLimits<T>(lower(), upper(), true)); });
}

// The values each class is tried with, by the class's registered name. A
// class without its own row here fails the test: one added later gets a
// row. A class no program makes a value of is made by its own creation.
std::map<std::string, std::vector<TSample>> Samples() {
  using namespace ZudazDatatypes;
  const TMaker one = [] { return Ref<IOCLAny>(TOCLInteger::CreateWithValue(1)); };
  const TMaker two = [] { return Ref<IOCLAny>(TOCLInteger::CreateWithValue(2)); };
  const TMaker hour = [] { return Ref<IOCLAny>(TOCLDuration::CreateWithAmount(1, "hour")); };
  const TMaker minutes = [] { return Ref<IOCLAny>(TOCLDuration::CreateWithAmount(60, "min")); };
  const TMaker half = [] { return Ref<IOCLAny>(TOCLRatio::CreateFromParts(":", 1, 2)); };
  return {
      {"TOCLString", {Program("'2823-3'"), Program("'1998-7'")}},
      {"TOCLBoolean", {Made("a Boolean True", [] { return Ref<IOCLAny>(TOCLBoolean::CreateFromFlag(true)); })}},
      {"TOCLBooleanConstant",
       {Made("the shared True", [] { return Ref<IOCLAny>(Zudaz::GetZudazGlobals()->GetTrue()); })}},
      {"TOCLInteger", {Program("2"), Program("3000000000")}},
      {"TOCLReal", {Program("2.0"), Program("0.5"), Program("3000000000.0"), Program("2.5")}},
      // A ratio equals the Real of its value, not another ratio.
      {"TOCLRatio", {Made("1:2", half, false), Unlike(Program("Factory.Ratio('2:1')"))}},
      {"TOCLAbsoluteTime",
       {Program("Factory.AbsoluteTime('20240101')"), Program("Factory.AbsoluteTime('202401011200+1000')"),
        Program("Factory.AbsoluteTime('202401011200-0500')")}},
      {"TOCLDuration",
       {Program("Factory.Duration(2, 'hour')"), Program("Factory.Duration(120, 'min')"),
        Program("Factory.Duration(1, 'y')"), Program("Factory.Duration(12, 'm')")}},
      {"TOCLAbsoluteTimeInterval", {Program("Factory.AbsoluteTimeInterval('20240101', '20240201')")}},
      {"TOCLIntegerInterval", {IntervalOf<TOCLIntegerInterval>("{1, 2} of Integers", one, two)}},
      {"TOCLRealInterval",
       {IntervalOf<TOCLRealInterval>(
           "{1.0, 2.0} of Reals", [] { return Ref<IOCLAny>(TOCLReal::CreateWithValue(1)); },
           [] { return Ref<IOCLAny>(TOCLReal::CreateWithValue(2)); })}},
      {"TOCLDurationInterval", {IntervalOf<TOCLDurationInterval>("{1 hour, 60 minutes}", hour, minutes)}},
      {"TOCLRatioInterval", {Unlike(IntervalOf<TOCLRatioInterval>("{1:2, 1:2}", half, half))}},
      {"TOCLGTS", {}},
      {"TOCLAnnotatedBoolean", {Program("Factory.AnnotatedBoolean(true, 'seen')")}},
      {"TOCLAny", {}},
      {"TOCLSequence",
       {Program("Sequence{Factory.AbsoluteTime('20240101')}"), Program("Sequence{Factory.PhysicalQuantity('0.1 g')}")}},
      {"TOCLBag", {Program("Bag{Factory.Duration(2, 'hour'), Factory.Duration(2, 'hour')}")}},
      {"TOCLSet",
       {Program("Set{Factory.HD('LAB', '1.2.3', 'ISO')}"), Program("Set{Factory.PhysicalQuantity('100 mg')}")}},
      {"TOCLTuple", {Program("Tuple{x = Factory.AbsoluteTime('20240101'), y = 2.0}")}},
      {"TOCLObservationList", {}},
      {"THDValue", {Program("Factory.HD('LAB', '1.2.3', 'ISO')")}},
      {"TOCLConcept",
       {Program("Factory.CodedValue('2951-2', 'LN')"), Program("Factory.CodedValue('71878006', 'SNOMED-CT')")}},
      {"TOCLSnomedUtterance", {Program("Factory.SnomedCodedValue('71878006', 'Calcium')")}},
      {"TOCLCodedvalue", {}},
      {"TOCLPhysicalQuantity",
       {Program("Factory.PhysicalQuantity('0.1 g')"), Program("Factory.PhysicalQuantity('100 mg')"),
        Program("Factory.PhysicalQuantity('5 mmol/L')"), Program("Factory.PhysicalQuantity('5000 umol/L')")}},
      {"TOCLPhysicalQuantityInterval", {Program("Factory.PhysicalQuantityInterval('1 mmol/L', '2 mmol/L')")}},
      // Equal by their properties, some of which are undefined on both sides.
      {"TOCLObservation", {Program("Observation->first()")}},
      {"TOCLConceptRelationship", {}},
      {"TOCLSnomedAttribute", {}},
      {"TOCLSnomedAttributeGroup", {}},
      {"TOCL_ValidationCodeReturn", {}},
      {"TOCL_CTS", {}},
      {"TOCLOBRObservation", {}},
      {"TOCLObservationStrucuralNode", {}},
      {"TOCLStructuredNumeric", {}},
      {"TOCLPatient", {}},
      {"TOCLMedication", {}},
      {"TOCLAllergy", {}},
      {"TOCLPastHistory", {}},
      {"TOCLProcedure", {}},
      {"TOCLClinicalGenomicObservation", {}},
      {"TOCLClinicalGenomicChoice", {}},
      {"TOCLRelative", {}},
      {"TOCLFamilyHistory", {}},
      {"TOCLModel", {}},
      {"TOCLFactory", {}},
      {"TOCLMLM", {}},
      {"TOCLProvider", {Program("Factory.Provider('Dr Who')")}},
      {"TOCLOutput", {Program("Factory.Output('text')")}},
      {"TOCLGLIFDecisionResult", {}},
      {"TOCLModule", {}},
      {"TOCLLib", {}},
  };
}

class ValueKeys : public ClinicalTest {};

// Each registered class's values, two made alike, and every pair of values
// of all classes that "=" calls equal: one key, and a Set of both holds one.
TEST_F(ValueKeys, EqualValuesOfEveryRegisteredClassShareOneKey) {
  const std::map<std::string, std::vector<TSample>> samples = Samples();
  struct TValue {
    std::string what;
    Ref<IOCLAny> value;
  };
  std::vector<TValue> pool;
  for (const ZudazTypes::TZudazValueClass* cls : Zudaz::ZudazClasses()) {
    auto row = samples.find(cls->name);
    if (row == samples.end()) {
      ADD_FAILURE() << cls->name << " has no row of sample values";
      continue;
    }
    std::vector<TSample> tried = row->second;
    if (tried.empty())
      tried.push_back(Made(
          std::string("a new ") + cls->name, [cls] { return As<IOCLAny>(cls->create()); }, false));
    for (const TSample& sample : tried) {
      const Ref<IOCLAny> a = sample.make(), b = sample.make();
      ASSERT_TRUE(a && b) << sample.what;
      if (sample.alike) EXPECT_EQ(EqualsText(a, b), "True") << sample.what;
      pool.push_back({sample.what, a});
      pool.push_back({sample.what + " again", b});
    }
  }
  int equalPairs = 0;
  for (const TValue& a : pool) {
    for (const TValue& b : pool) {
      if (EqualsText(a.value, b.value) != "True") continue;
      ++equalPairs;
      EXPECT_EQ(ZudazCollection::ElementKey(a.value), ZudazCollection::ElementKey(b.value))
          << a.what << " = " << b.what;
      EXPECT_TRUE(ZudazCollection::KeysOf(a.value).Meets(ZudazCollection::KeysOf(b.value)))
          << a.what << " = " << b.what;
      Ref<ZudazCollection::IZudazSet> set = ZudazCollection::TOCLSet::Create();
      set->Add(a.value);
      set->Add(b.value);
      EXPECT_EQ(set->Count(), 1) << a.what << " = " << b.what;
    }
  }
  EXPECT_GT(equalPairs, static_cast<int>(pool.size()));  // more than each value with itself
}

// The program's roads through membership agree with "=" for quantities,
// also across units (0.1 g = 100 mg).
TEST_F(ValueKeys, EqualQuantitiesAreOneElementOfASet) {
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {{"5 mmol/L", "5 mmol/L"}, {"0.1 g", "100 mg"}};
  const struct {
    const char* body;
    const char* value;
  } uses[] = {
      {"a = b", "True"},
      {"let s = Set{a, b} s->size()", "1"},
      {"let s = Set{a} s->union(Set{b})->size()", "1"},
      {"let s = Set{a} s->intersection(Set{b})->size()", "1"},
      {"let s = Set{a} let t = Set{b} s = t", "True"},
      {"let s = Bag{a, a} let t = Bag{b, b} s = t", "True"},
      {"let s = Set{a} s->including(b)->size()", "1"},
      {"let s = Bag{a, b} s->count(a)", "2"},
      // Quantities of another dimension are never compared, which would raise.
      {"let s = Set{a, Factory.PhysicalQuantity('5 N'), Factory.PhysicalQuantity('5 W')} s->size()", "3"},
      {"let s = Set{a, Factory.PhysicalQuantity('5 V'), Factory.PhysicalQuantity('5 H')} s->size()", "3"},
  };
  for (const auto& pair : pairs) {
    const std::string lets = std::string("let a = Factory.PhysicalQuantity('") + pair.a +
                             "') let b = Factory.PhysicalQuantity('" + pair.b + "') ";
    for (const auto& use : uses) {
      const Ref<IOCLAny> result = RunOverMessage(lets + use.body);
      ASSERT_TRUE(result) << lets << use.body;
      EXPECT_EQ(result->AsString(), use.value) << lets << use.body;
    }
  }
}

// Quantities of one number in two units, converted each its own way, share
// a lookup key wherever the number falls among the keys' cells, and those
// of other numbers are told apart.
TEST_F(ValueKeys, EqualQuantitiesInTwoUnitsShareALookupKey) {
  using ZudazPhysicalQuantity::TOCLPhysicalQuantity;
  int equal = 0;
  for (int i = 1; i <= 3000; ++i) {
    const long double grams = i * 0.000137L;
    const Ref<IOCLAny> mg = TOCLPhysicalQuantity::CreateWithUnits("mg", grams * 1000);
    const Ref<IOCLAny> g = TOCLPhysicalQuantity::CreateWithUnits("g", grams);
    if (EqualsText(mg, g) != "True") continue;
    ++equal;
    EXPECT_TRUE(ZudazCollection::KeysOf(mg).Meets(ZudazCollection::KeysOf(g))) << i;
  }
  EXPECT_GT(equal, 1000);
  const Ref<IOCLAny> one = TOCLPhysicalQuantity::CreateWithUnits("mg", 1);
  EXPECT_FALSE(ZudazCollection::KeysOf(one).Meets(ZudazCollection::KeysOf(TOCLPhysicalQuantity::CreateWithUnits("mg", 2))));
  EXPECT_FALSE(ZudazCollection::KeysOf(one).Meets(ZudazCollection::KeysOf(TOCLPhysicalQuantity::CreateWithUnits("mg", -1))));
}

// Observations share their class's key and are compared by their
// properties: a Set of a message's results holds each once, and set
// operations over them answer rather than fail.
TEST_F(ValueKeys, ObservationsOfOneMessageAreElementsOfASet) {
  const std::string message = std::string(kMessage) + "OBX|2|NM|2823-3^Potassium^LN||4.1|mmol/L|3.5-5.0||||F\r" +
                              "OBX|3|ST|X^Note^L||text||||||F\r";
  const struct {
    const char* program;
    const char* value;
  } cases[] = {
      {"let s = Set{Observation->first(), Observation->last(), Observation->first()} s->size()", "2"},
      {"let s = Observation->select(o | true) s->intersection(Observation->select(o | true))->size()", "3"},
      {"let s = Observation->select(o | true) let t = Observation->select(o | true) s = t", "True"},
  };
  for (const auto& c : cases) {
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    Ref<IOCLAny> result;
    Ref<Zudaz::IZudaz> environment;
    parser->RunWithMessage(message, c.program, result, environment);
    ASSERT_TRUE(result) << c.program;
    EXPECT_EQ(result->AsString(), c.value) << c.program;
  }
}

}  // namespace
