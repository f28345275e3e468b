// The vital step: measurements by name and form, the default units, the
// body-mass index of one entry, and the errors that end the pass.
#include <gtest/gtest.h>

#include "models/patient_record/vmr/observations.h"
#include "models/patient_record/vmr/tests/records.h"

namespace {

using namespace records;
using namespace kzvmr;

// Wraps vital entries in the smallest extract that the vital step reads.
std::string Vitals(const std::string& entries) { return "<results><vitals>" + entries + "</vitals></results>"; }
// One vital entry that holds the given measurements. The taken value is the same for each entry,
// so a test can expect a date on what it yields; a test about a missing time has to write its own
// vital element.
std::string Entry(const std::string& measurements) {
  return "<vital taken=\"3121001.08\"><measurements>" + measurements + "</measurements></vital>";
}

// Fixture for the vital step. It adds to the shared record helpers a way from a property name in a
// test table to the matching vital list.
class VitalSigns : public Records {
 protected:
  // The list a vital sign is filed in, by its property name.
  static Ref<TSequence_Observation_> List(TVitals& v, const std::string& name) {
    // These are property names, not measurement names: "PULSE OXIMETRY" is looked up as
    // "pulse_oximetry". Any other name yields a null reference that the caller dereferences
    // unchecked, so a new table row has to use one of these.
    if (name == "bloodPressure") return v.GetbloodPressure();
    if (name == "height") return v.Getheight();
    if (name == "weight") return v.Getweight();
    if (name == "pulse") return v.Getpulse();
    if (name == "temperature") return v.Gettemperature();
    if (name == "BMI") return v.GetBMI();
    if (name == "pain") return v.Getpain();
    if (name == "pulse_oximetry") return v.Getpulse_oximetry();
    if (name == "respiration") return v.Getrespiration();
    return nullptr;
  }
};

// The list column also says what outcome is expected: empty for an error, "(dropped)" for a
// measurement that leaves no observation, otherwise the property name of the list. In the first
// row "135/85" has no units, so it is split at the slash and becomes an interval with the
// diastolic 85 as low and the systolic 135 as high, in mmHg. A pulse without units takes min^-1
// for its value and both limits. One limit alone, or a blank one, gives no reference range.
TEST_F(VitalSigns, MeasurementsAreFiledByNameWithTheirValues) {
  struct {
    const char* measurement;
    const char* list;
    const char* value;
    const char* range;
  } rows[] = {
      {"name=\"BLOOD PRESSURE\" value=\"135/85\"", "bloodPressure", "IVL<PQ> [85 mmHg;135 mmHg]", "(unset)"},
      {"name=\"BLOOD PRESSURE\" value=\"135.5/85,5\"", "", "", ""},  // a comma is no decimal point
      {"name=\"RESPIRATION\" value=\"16\"", "respiration", "PQ 16 min^-1", "(unset)"},
      {"name=\"PULSE\" value=\"72\" low=\"60\" high=\"100\"", "pulse", "PQ 72 min^-1", "IVL<PQ> [60 min^-1;100 min^-1]"},
      {"name=\"PULSE\" value=\"72\" units=\"/min\" low=\"60\"", "pulse", "PQ 72 /min", "(unset)"},
      {"name=\"PULSE\" value=\"72\" units=\"/min\" low=\"60\" high=\"\"", "pulse", "PQ 72 /min", "(unset)"},
      {"name=\"PULSE OXIMETRY\" value=\"97\"", "pulse_oximetry", "PQ 97", "(unset)"},
      {"name=\"PAIN\" value=\"3\"", "pain", "PQ 3", "(unset)"},
      {"name=\"TEMPERATURE\" value=\"98.6\" units=\"F\" low=\"97\" high=\"99\"", "temperature", "PQ 98.6 F",
       "IVL<PQ> [97 F;99 F]"},
      {"name=\"HEIGHT\" value=\"70\" units=\"in\"", "height", "PQ 70 in", "(unset)"},
      {"name=\"Respiration\"", "(dropped)", "", ""},
      {"value=\"3\" units=\"x\"", "", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.measurement);
    // Each row shares the id and the kzuid, so the checks on id and code below hold for the whole
    // table.
    Ref<TSinglePatient> root = Root(Vitals(Entry(std::string("<measurement id=\"M1\" kzuid=\"5001\" ") +
                                                 row.measurement + "/>")));
    if (std::string(row.list).empty()) {
      // The row without a name does have units, so its value converts; the error comes later, when
      // no vital list matches the empty name.
      EXPECT_ANY_THROW(root->GetObservation());
      continue;
    }
    Ref<TSequence_Observation_> all = root->GetObservation();
    if (std::string(row.list) == "(dropped)") {
      // A measurement without a value is left out before its name is looked up, so the mixed-case
      // "Respiration" raises no error here although it does in the next test.
      EXPECT_EQ(all->GetCount(), 0);
      continue;
    }
    ASSERT_EQ(all->GetCount(), 1);
    Ref<TObservation> o = all->GetItem(0);
    Ref<TSequence_Observation_> list = List(*root->GetVitals(), row.list);
    ASSERT_EQ(list->GetCount(), 1);
    // Compares references: the vital list and the list of all observations must hold the same
    // object, not two equal ones.
    EXPECT_EQ(list->GetItem(0), o);
    EXPECT_EQ(Describe(o->Getvalue()), row.value);
    EXPECT_EQ(Describe(o->GetreferenceRange()), row.range);
    EXPECT_EQ(Text(o->Getid()), "M1");
    ASSERT_TRUE(o->GeteffectiveDate());
    Ref<TCD> code = o->Getcode();
    EXPECT_EQ(Text(code->Getcode()), "5001");
    EXPECT_EQ(Text(code->GetcodeSystemName()), "nhin_kzuid");
    // The concept names its code system by text only; no system identifier is set beside it.
    EXPECT_EQ(Text(code->GetcodeSystem()), "(unset)");
    EXPECT_EQ(Text(code->GetdisplayName()->Getlanguage()), "en");
    EXPECT_FALSE(o->Getcomponents());
  }
}

// The same message can come from two places. Without units the default unit is asked for first, so
// "HEIGHT" and "Pulse" fail there; "Respiration" with units passes that point and fails when the
// observation is filed. "120/80/70" is split at the first slash only, so the diastolic half
// "80/70" is what fails to convert.
TEST_F(VitalSigns, ErrorsNameTheirCause) {
  struct {
    const char* measurement;
    const char* message;
  } rows[] = {
      {"name=\"HEIGHT\" value=\"70\"", "Unknown vital measurement type HEIGHT"},
      {"name=\"TEMPERATURE\" value=\"98.6\"", "Unknown vital measurement type TEMPERATURE"},
      {"name=\"Respiration\" value=\"16\" units=\"/min\"", "Unknown vital measurement type Respiration"},
      {"name=\"Pulse\" value=\"16\"", "Unknown vital measurement type Pulse"},
      {"value=\"16\"", "Unknown vital measurement type "},
      {"name=\"BLOOD PRESSURE\" value=\"/80\"", "Nhin vital measurement should be a range of the form xxx/yy"},
      {"name=\"BLOOD PRESSURE\" value=\"120/\"", "Nhin vital measurement should be a range of the form xxx/yy"},
      // kept as the rules give it: with units the text must be one number
      {"name=\"BLOOD PRESSURE\" value=\"120/80\" units=\"mmHg\"", "'120/80' is not a valid floating point value"},
      {"name=\"BLOOD PRESSURE\" value=\"120/80/70\"", "'80/70' is not a valid floating point value"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.measurement);
    Ref<TSinglePatient> root = Root(Vitals(Entry(std::string("<measurement ") + row.measurement + "/>")));
    try {
      root->GetObservation();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      // The whole text is compared, including the trailing blank that the message keeps when the
      // measurement has no name.
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

// The lists are filled by one pass, so a bad blood pressure also fails the read of the health
// factors, whose own entry is well formed. Reading repeatedly checks that a failed pass does not
// leave a partly filled list for a later read to return.
TEST_F(VitalSigns, AFailingEntryEndsThePassOnEveryRead) {
  Ref<TSinglePatient> root = Root(
      "<results><panels><panel><values><value result=\"1\"/></values></panel></panels><vitals>" +
      Entry("<measurement name=\"PULSE\" value=\"72\"/>") +
      Entry("<measurement name=\"BLOOD PRESSURE\" value=\"120/80\" units=\"mmHg\"/>") +
      "</vitals><healthFactors><factor name=\"NON-SMOKER\"/></healthFactors></results>");
  for (int read = 0; read < 3; ++read) {
    EXPECT_THROW(root->GetVitals(), EConvertError);
    EXPECT_THROW(root->GetHealthFactors(), EConvertError);
    EXPECT_THROW(root->GetObservation(), EConvertError);
  }
}

TEST_F(VitalSigns, ABodyMassIndexComesFromOneEntry) {
  struct {
    const char* name;
    std::string vitals;
    std::vector<std::string> bmi;
  } rows[] = {
      {"one entry",
       Entry("<measurement name=\"HEIGHT\" value=\"72\" units=\"in\"/><measurement name=\"WEIGHT\" value=\"200\" "
             "units=\"lb\"/>"),
       {"27.12"}},
      {"the last of each",
       Entry("<measurement name=\"HEIGHT\" value=\"60\" units=\"in\"/><measurement name=\"WEIGHT\" value=\"100\" "
             "units=\"lb\"/><measurement name=\"HEIGHT\" value=\"1.8\" units=\"m\"/><measurement name=\"WEIGHT\" "
             "value=\"81\" units=\"kg\"/>"),
       {"25.00"}},
      {"two entries",
       Entry("<measurement name=\"HEIGHT\" value=\"72\" units=\"in\"/>") +
           Entry("<measurement name=\"WEIGHT\" value=\"200\" units=\"lb\"/>"),
       {}},
      {"an entry each",
       Entry("<measurement name=\"HEIGHT\" value=\"70\" units=\"in\"/><measurement name=\"WEIGHT\" value=\"160\" "
             "units=\"lb\"/>") +
           Entry("<measurement name=\"WEIGHT\" value=\"160\" units=\"lb\"/><measurement name=\"HEIGHT\" value=\"70\" "
                 "units=\"in\"/>"),
       {"22.96", "22.96"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TSinglePatient> root = Root(Vitals(row.vitals));
    Ref<TSequence_Observation_> all = root->GetObservation();
    Ref<TSequence_Observation_> bmi = root->GetVitals()->GetBMI();
    std::vector<std::string> got;
    for (int32_t i = 0; i < bmi->GetCount(); ++i) {
      Ref<TObservation> o = bmi->GetItem(i);
      // A value of another kind gives a null reference here, and the assertion stops the test
      // before it is used.
      Ref<TPQ> pq = Supports<TPQ>(o->Getvalue());
      ASSERT_TRUE(pq);
      EXPECT_EQ(Text(pq->Get_unit_()), "bmi");
      char text[32];
      // Two decimals are enough to tell the expected results apart and leave out the further
      // digits of the unit conversion.
      std::snprintf(text, sizeof text, "%.2Lf", pq->Getvalue()->GetasExtended());
      got.push_back(text);
      EXPECT_EQ(Text(o->Getcode()->Getcode()), "60621009");
      EXPECT_EQ(Text(o->Getcode()->GetcodeSystemName()), "SNOMED-CT");
      EXPECT_EQ(Text(o->Getcode()->GetcodeSystem()), "(unset)");
      EXPECT_EQ(Text(o->Getcode()->GetdisplayName()->Getvalue()), "Body mass index");
      // The index is computed, so it has no measurement id to carry, but it does take the date of
      // its entry.
      EXPECT_FALSE(o->Getid());
      ASSERT_TRUE(o->GeteffectiveDate());
    }
    EXPECT_EQ(got, row.bmi);
    // With two entries the order is height, weight, index, weight, height, index, so this check on
    // the last item is made only for rows with a single index. Such a row has at least its height,
    // weight and index in the list.
    if (row.bmi.size() == 1) {
      // after the entry's measurements
      ASSERT_GE(all->GetCount(), 3);
      EXPECT_EQ(all->GetItem(all->GetCount() - 1), bmi->GetItem(0));
    }
  }
}

// The units are accepted while the measurements are filed, since both come with explicit units.
// The error arises only when sec over square inches is converted to the index's unit.
TEST_F(VitalSigns, ABodyMassIndexNeedsAMassPerArea) {
  Ref<TSinglePatient> root = Root(Vitals(Entry(
      "<measurement name=\"HEIGHT\" value=\"72\" units=\"in\"/><measurement name=\"WEIGHT\" value=\"200\" units=\"sec\"/>")));
  try {
    root->GetObservation();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the remainder of the message is left open.
    EXPECT_EQ(std::string(e.what()).rfind("IZudazMeasure.Convert: Incompatible Units ", 0), 0u) << e.what();
  }
}

// The two halves check differently. The systolic half needs only a slash and may come back empty,
// as for "/80"; the diastolic half also rejects a slash at either end. A blood pressure is
// therefore refused for its form only because both halves are taken before any number is read.
TEST_F(VitalSigns, BloodPressureHalvesAroundTheFirstSlash) {
  EXPECT_EQ(SystolicText("120/80"), "120");
  EXPECT_EQ(DiastolicText("120/80"), "80");
  EXPECT_EQ(SystolicText("/80"), "");
  EXPECT_EQ(DiastolicText("1/2/3"), "2/3");
  EXPECT_THROW(SystolicText("120"), EOCLException);
  EXPECT_THROW(DiastolicText("/80"), EOCLException);
  EXPECT_THROW(DiastolicText("120/"), EOCLException);
  EXPECT_EQ(DefaultVitalUnit("PULSE"), "min^-1");
  EXPECT_EQ(DefaultVitalUnit("PAIN"), "");
  // Only names with a default unit are accepted; any other name is an error, not an empty unit.
  EXPECT_THROW(DefaultVitalUnit("BMI"), EOCLException);
}

// The first entry has no measurements element and the second an empty one, so neither adds
// anything. The third adds its pain score without a date, because taken is absent, and with a
// concept whose code is unset, because there is no kzuid.
TEST_F(VitalSigns, WithoutMeasurementsOrTimeAnEntryAddsLittle) {
  Ref<TSinglePatient> root = Root(Vitals("<vital taken=\"3121001.08\"/><vital><measurements/></vital>"
                                         "<vital><measurements><measurement name=\"PAIN\" value=\"2\"/>"
                                         "</measurements></vital>"));
  Ref<TSequence_Observation_> all = root->GetObservation();
  ASSERT_EQ(all->GetCount(), 1);
  EXPECT_FALSE(all->GetItem(0)->GeteffectiveDate());
  EXPECT_FALSE(all->GetItem(0)->Getcode()->Getcode());
}

}  // namespace
