// A date written empty in one entry of an extract (value="", the common way
// to say "not known") is no date: that entry is converted without it and
// the other entries keep theirs. It must not fail the whole list, nor the
// lists built in the same pass.
#include <gtest/gtest.h>

#include <functional>

#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/tests/records.h"

namespace {

using namespace records;
using namespace kzvmr;

using EmptyDates = Records;

// The low end of an interval of timestamps as text, "(unset)" without one.
std::string Low(const Ref<TIVL_TS>& interval) {
  return interval && interval->Getlow() ? interval->Getlow()->GetasString() : "(unset)";
}
std::string Date(const Ref<ITS>& ts) { return ts ? ts->GetasString() : "(unset)"; }

template <class List, class Read>
std::vector<std::string> Each(const Ref<List>& list, Read read) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list->GetCount(); ++i) out.push_back(read(list->GetItem(i)));
  return out;
}

const char kProblems[] =
    "<results><problems><problem><id value=\"P1\"/><icd value=\"250.00\"/><name value=\"DIABETES\"/>"
    "<onset value=\"\"/></problem><problem><id value=\"P2\"/><icd value=\"401.9\"/><name value=\"HYPERTENSION\"/>"
    "<onset value=\"3050301\"/></problem></problems></results>";

TEST_F(EmptyDates, AnEmptyDateLeavesOneEntryWithoutItAndTheListWhole) {
  struct Row {
    const char* what;
    std::string extract;
    // The list read as texts: one per entry, "(unset)" for the entry without a date.
    std::function<std::vector<std::string>(TSinglePatient&)> dates;
    std::vector<std::string> expected;
  } rows[] = {
      {"problem onset", kProblems,
       [](TSinglePatient& r) {
         return Each(r.GetProblemList(), [](const Ref<TProblem>& p) { return Low(p->GetproblemDate()); });
       },
       {"(unset)", "20050301"}},
      {"problem onset, the condition list", kProblems,
       [](TSinglePatient& r) {
         return Each(r.GetConditions(), [](const Ref<TCondition>& c) { return Low(c->GeteffectiveDate()); });
       },
       {"(unset)", "20050301"}},
      {"medication stop",
       "<results><meds><med><id value=\"M1\"/><name value=\"METFORMIN\"/><start value=\"3120101\"/>"
       "<stop value=\"\"/></med><med><id value=\"M2\"/><name value=\"LISINOPRIL\"/><start value=\"3110101\"/>"
       "<stop value=\"3111231\"/></med></meds></results>",
       [](TSinglePatient& r) {
         return Each(r.GetSubstanceAdministration(),
                     [](const Ref<TMedication>& m) { return Low(m->GeteffectiveTime()); });
       },
       {"20120101", "20110101"}},
      {"vital taken",
       "<results><vitals><vital taken=\"\"><measurements><measurement name=\"PULSE\" value=\"72\"/></measurements>"
       "</vital><vital taken=\"3121001.08\"><measurements><measurement name=\"PULSE\" value=\"80\"/>"
       "</measurements></vital></vitals></results>",
       [](TSinglePatient& r) {
         return Each(r.GetVitals()->Getpulse(), [](const Ref<TObservation>& o) { return Date(o->GeteffectiveDate()); });
       },
       {"(unset)", "2012100108"}},
      {"health factor recorded",
       "<results><healthFactors><factor name=\"NON-SMOKER\" recorded=\"\"><category name=\"TOBACCO\"/></factor>"
       "<factor name=\"EXERCISE\" recorded=\"3121001.09\"><category name=\"ACTIVITY\"/></factor>"
       "</healthFactors></results>",
       [](TSinglePatient& r) {
         return Each(r.GetHealthFactors(), [](const Ref<TObservation>& o) { return Date(o->GeteffectiveDate()); });
       },
       {"(unset)", "2012100109"}},
      {"lab panel resulted",
       "<results><panels><panel id=\"PN1\" groupName=\"CH 1\" resulted=\"\"><specimen name=\"SERUM\"/><values>"
       "<value test=\"NA\" result=\"140\"/></values></panel>"
       "<panel id=\"PN2\" groupName=\"CH 2\" resulted=\"3121002.13\"><specimen name=\"SERUM\"/><values>"
       "<value test=\"K\" result=\"4.1\"/></values></panel></panels></results>",
       [](TSinglePatient& r) {
         return Each(r.GetObservation(), [](const Ref<TObservation>& o) { return Date(o->GeteffectiveDate()); });
       },
       {"(unset)", "(unset)", "2012100213", "2012100213"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Ref<TSinglePatient> root = Root(row.extract);
    try {
      EXPECT_EQ(row.dates(*root), row.expected);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the list raised: " << e.what();
    }
  }
}

// What counts as no date, and that a date of another bad form still raises.
TEST_F(EmptyDates, DateOfCountsOnlyBlankAndZeroAsNoDate) {
  const auto any = [](const auto& v) { return Ref<IOCLAny>(v.get()); };
  const struct {
    Ref<IOCLAny> scalar;
    const char* expected;  // "(unset)", a timestamp, or "raises"
  } rows[] = {
      {nullptr, "(unset)"},
      {any(TOCLString::Create("")), "(unset)"},
      {any(TOCLString::Create("  ")), "(unset)"},
      {any(TOCLInteger::Create(0)), "(unset)"},
      {any(TOCLReal::Create(0)), "(unset)"},
      {any(TOCLString::Create("0.0")), "(unset)"},
      {any(TOCLString::Create("3050301")), "20050301"},
      {any(TOCLReal::Create(3121001.08L)), "2012100108"},
      {any(TOCLString::Create("12")), "raises"},
      {any(TOCLString::Create("30503x1")), "raises"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.scalar ? row.scalar->GetasString() : "nil");
    std::string got;
    try {
      got = Date(DateOf(row.scalar));
    } catch (const Exception&) {
      got = "raises";
    }
    EXPECT_EQ(got, row.expected);
  }
}

}  // namespace
