// The problem list: status, problem code and its key, the interval, the
// facility, extract order, and a malformed date.
#include "models/patient_record/vmr/problems.h"

#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/conversions.h"

namespace {

using namespace kzvmr;

class Problems : public Conversions {
 protected:
  static Ref<TSinglePatient> RootOf(const std::string& problems) {
    return Root("<problems>" + problems + "</problems>");
  }
  // Expects exactly one problem but does not stop the test: gtest's fatal assertions cannot be
  // used in a function that returns a value. On a wrong count of zero an empty problem is
  // returned, so callers can still dereference it.
  static Ref<TProblem> First(const std::string& problem) {
    Ref<TSequence_Problem_> list = RootOf(problem)->GetProblemList();
    EXPECT_EQ(list->GetCount(), 1);
    return list->GetCount() ? list->GetItem(0) : Ref<TProblem>(new TProblem);
  }
};

constexpr const char* kIcd9 = "2.16.840.1.113883.6.42";

// The expected text reads code, code system, system name and display name with its language, and
// the translations in brackets. An icd that is more than spaces supplies the code; otherwise the
// name does, without a code system; if both are blank there is no code. The blank test does not
// alter the value: "250.00 " keeps its space in the code and in the key. A missing icd and one of
// spaces both fall back to the name, but the second still gets a translation.
TEST_F(Problems, TheProblemCodeAndItsKey) {
  struct {
    const char* name;
    const char* problem;
    std::string code;
    const char* key;
  } rows[] = {
      {"icd and name", "<problem icd=\"250.00\" name=\"DIABETES\"/>",
       std::string("250.00|") + kIcd9 +
           "|ICD9|DIABETES@en ~DIABETES@en ["
           "900407|2.16.840.1.113883.6.96|SNOMED-CT|Diabetes mellitus@en]",
       "#problem.icd:250.00:DIABETES"},
      {"an icd of spaces: the name's code, the spaces in the key", "<problem icd=\"   \" name=\"DIABETES\"/>",
       "DIABETES|(unset)|nhin_problem_name|DIABETES@en ~DIABETES@en ["
       "900408|2.16.840.1.113883.6.96|SNOMED-CT|Diabetes (no icd)@en]",
       "#problem.icd:   :DIABETES"},
      {"icd without name: no look-up", "<problem icd=\"250.00\"/>", std::string("250.00|") + kIcd9 + "|ICD9|(unset) []",
       "#problem.icd:250.00:"},
      {"name without icd: no look-up", "<problem name=\"DIABETES\"/>",
       "DIABETES|(unset)|nhin_problem_name|DIABETES@en ~DIABETES@en []", "#problem.icd::DIABETES"},
      {"a blank name", "<problem icd=\"250.00 \" name=\" \"/>", std::string("250.00 |") + kIcd9 + "|ICD9|(unset) []",
       "#problem.icd:250.00 : "},
      {"both blank: no code", "<problem icd=\" \" name=\" \"/>", "(unset)", "#problem.icd: : "},
      {"neither", "<problem/>", "(unset)", "#problem.icd::"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TSinglePatient> root = RootOf(row.problem);
    Ref<TProblem> p = root->GetProblemList()->GetItem(0);
    EXPECT_EQ(Text(p->GetproblemCode()), row.code);
    // The key is made from the extract's problem, not from the converted one, so it shows the icd
    // and name as they were read, before the choice between them.
    EXPECT_EQ(ProblemKey(root->Getraw()->Getproblems()->Getproblem()->GetItem(0)), row.key);
    // No row fills these properties. Joined by "or", a single one being set fails the check.
    EXPECT_FALSE(p->GetresponsibleProvider() || p->GetproblemType() || p->Getcomments() || p->Getexposures());
  }
  Ref<TSinglePatient> root = RootOf("<problem id=\"P1\" icd=\"250.00\" name=\"DIABETES\"/>");
  Ref<TProblem> p = root->GetProblemList()->GetItem(0);
  Ref<nhin::Tproblem> source = root->Getraw()->Getproblems()->Getproblem()->GetItem(0);
  EXPECT_EQ(p->Getid(), source->Getid());  // shared with the extract
  // The code and its display text are also the extract's own strings, not copies.
  EXPECT_EQ(p->GetproblemCode()->Getcode(), source->Geticd());
  EXPECT_EQ(p->GetproblemCode()->GetdisplayName()->Getvalue(), source->Getname());
}

TEST_F(Problems, StatusDateAndFacility) {
  struct {
    const char* name;
    const char* problem;
    const char* status;
    const char* date;
  } rows[] = {
      {"active with an agency id",
       "<problem onset=\"3050501\" updated=\"3120101\">"
       "<status code=\"A\" name=\"ACTIVE\" kzuid=\"31\"/></problem>",
       "A|2.16.840.1.113883.2.3.3.77.88.1.7|nhin_problem_status|ACTIVE@en [31|2.16.840.1.113883.6.233|KZUID|ACTIVE@en]",
       "[20050501, 20120101)"},
      {"inactive: the update closes it",
       "<problem onset=\"3050501\" updated=\"3120101\">"
       "<status code=\" I \" name=\"INACTIVE\"/></problem>",
       " I |2.16.840.1.113883.2.3.3.77.88.1.7|nhin_problem_status|INACTIVE@en []", "[20050501, 20120101]"},
      {"update only", "<problem updated=\"3120101\"><status code=\"I\"/></problem>",
       "I|2.16.840.1.113883.2.3.3.77.88.1.7|nhin_problem_status|(unset)@en []", "[-INF s, 20120101]"},
      {"another status leaves it open", "<problem onset=\"3050501\" updated=\"3120101\"><status code=\"X\"/></problem>",
       "X|2.16.840.1.113883.2.3.3.77.88.1.7|nhin_problem_status|(unset)@en []", "[20050501, 20120101)"},
      {"onset only", "<problem onset=\"3050501\"/>", "(unset)", "[20050501, INF s]"},
      {"neither", "<problem/>", "(unset)", "(unset)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row gets a root of its own, since a list once built would be answered again.
    Ref<TProblem> p = First(row.problem);
    // "(unset)@en" means that a display name exists with a language but no value. A status without
    // a name gives this, whereas a problem code without a name has no display name at all.
    EXPECT_EQ(Text(p->Getstatus()), row.status);
    EXPECT_EQ(Text(p->GetproblemDate()), row.date);
    // None of these rows has a facility element, so no facility object may appear.
    EXPECT_FALSE(p->Getfacility());
  }
  Ref<TSequence_Problem_> two = RootOf(
                                    "<problem id=\"P1\"><facility code=\"818\" name=\"SAMPLE VAMC\"/></problem>"
                                    "<problem id=\"P2\"><facility code=\" \" name=\"\"/></problem>")
                                    ->GetProblemList();
  ASSERT_EQ(two->GetCount(), 2);
  // The first item is P1, so the list follows the order of the extract.
  EXPECT_EQ(Text(two->GetItem(0)->Getid()), "P1");
  EXPECT_EQ(Text(two->GetItem(0)->Getfacility()->Getname()), "SAMPLE VAMC");
  EXPECT_EQ(Text(two->GetItem(0)->Getfacility()->Getid()), "818");
  ASSERT_TRUE(two->GetItem(1)->Getfacility());  // made even when both are blank
  // A name of "" and a code of " " both count as blank and are left unset, not stored as blank
  // strings.
  EXPECT_FALSE(two->GetItem(1)->Getfacility()->Getname());
  EXPECT_FALSE(two->GetItem(1)->Getfacility()->Getid());
}

TEST_F(Problems, BuiltOnceAndEmptyWithoutProblems) {
  Ref<TSinglePatient> root = RootOf("<problem icd=\"1\"/>");
  Ref<TSequence_Problem_> list = root->GetProblemList();
  // Compares references: a second read has to answer the same list, and with it the same problem
  // objects.
  EXPECT_EQ(root->GetProblemList(), list);
  EXPECT_EQ(root->GetProblemList()->GetItem(0), list->GetItem(0));
  // No problems element at all and one without entries both give an empty list, never null, so
  // callers can count without a check.
  for (const char* body : {"", "<problems total=\"0\"/>"}) {
    Ref<TSinglePatient> empty = Root(body);
    ASSERT_TRUE(empty->GetProblemList());
    EXPECT_EQ(empty->GetProblemList()->GetCount(), 0);
    // The empty list is kept as well and is not made anew on each read.
    EXPECT_EQ(empty->GetProblemList(), empty->GetProblemList());
  }
}

TEST_F(Problems, AMalformedOnsetRaisesOnEveryRead) {
  // The second onset, 3051399, has month 13. The first problem is sound, so a list kept after the
  // failure would hold one item.
  Ref<TSinglePatient> root = RootOf("<problem icd=\"1\" onset=\"3050501\"/><problem icd=\"2\" onset=\"3051399\"/>");
  EXPECT_ANY_THROW(root->GetProblemList());
  // The second read must raise too. If the first had left a partial list behind, this one would
  // quietly answer it.
  EXPECT_ANY_THROW(root->GetProblemList());
  EXPECT_EQ(root->Getraw()->Getproblems()->Getproblem()->GetCount(), 2);  // the extract stays
}

}  // namespace
