// The medication lists: every medication once, the active ones as the same
// objects, planned care with its own conversions only beside visits, and
// the family history never set.
#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/records.h"

namespace {

using namespace records;
using namespace kzvmr;

using MedicationLists = Records;

// Six medications that probe the status match. Just A and F are active: "Active", "active " with a
// trailing space, "discontinued" and a missing status do not count. The argument is appended after
// the closing meds tag, so it would stand beside the section, not in it.
std::string Meds(const std::string& statuses) {
  return "<meds><med id=\"A\" name=\"ONE\" status=\"active\"/><med id=\"B\" name=\"TWO\" status=\"Active\"/>"
         "<med id=\"C\" name=\"THREE\" status=\"discontinued\"/><med id=\"D\" name=\"FOUR\"/>"
         "<med id=\"E\" name=\"FIVE\" status=\"active \"/><med id=\"F\" name=\"SIX\" status=\"active\"/></meds>" +
         statuses;
}

// Keeps the list's order, so a comparison checks order as well as membership. The list must not be
// null.
std::vector<std::string> Ids(const Ref<TSequence_Medication_>& list) {
  std::vector<std::string> ids;
  for (int32_t i = 0; i < list->GetCount(); ++i) ids.push_back(Text(list->GetItem(i)->Getid()));
  return ids;
}

TEST_F(MedicationLists, ActiveMedicationsAreTheSameObjects) {
  // Either property may be the first one read and so start the conversion; both orders must end
  // with the same objects.
  for (bool activeFirst : {false, true}) {
    SCOPED_TRACE(activeFirst ? "active first" : "all first");
    Ref<TSinglePatient> root = Root("<results>" + Meds("") + "</results>");
    Ref<TSequence_Medication_> active = activeFirst ? root->GetActiveMedication() : nullptr;
    Ref<TSequence_Medication_> all = root->GetSubstanceAdministration();
    if (!activeFirst) active = root->GetActiveMedication();
    EXPECT_EQ(Ids(all), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(Ids(active), (std::vector<std::string>{"A", "F"}));
    EXPECT_EQ(active->GetItem(0), all->GetItem(0));
    // F is the sixth medication, index 5 in the full list but index 1 among the active ones.
    EXPECT_EQ(active->GetItem(1), all->GetItem(5));
    EXPECT_EQ(root->GetSubstanceAdministration(), all);
    EXPECT_EQ(root->GetActiveMedication(), active);
  }
}

TEST_F(MedicationLists, PlannedCareConvertsItsOwnOnlyBesideVisits) {
  // The one visit is what makes planned care hold medications at all.
  Ref<TSinglePatient> root = Root("<results>" + Meds("") + "<visits><visit id=\"V1\"/></visits></results>");
  Ref<TPlanned> planned = root->GetScheduled();
  ASSERT_TRUE(planned);
  EXPECT_EQ(root->GetScheduled(), planned);
  Ref<TSequence_Medication_> scheduled = planned->GetMedication();
  // Planned care takes every medication, whatever its status.
  EXPECT_EQ(Ids(scheduled), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  Ref<TSequence_Medication_> all = root->GetSubstanceAdministration();
  // Same medications, but separate objects from the record's own list, position by position.
  for (int32_t i = 0; i < all->GetCount(); ++i) EXPECT_NE(scheduled->GetItem(i), all->GetItem(i));
  for (auto list : {planned->GetLabTests(), planned->GetRadiology(), planned->GetExams()}) {
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 0);
  }
  ASSERT_TRUE(planned->GetProcedures());
  EXPECT_EQ(planned->GetProcedures()->GetCount(), 0);

  // No visits element, one without a visit, and no sections at all: planned care is set each time,
  // with no medications.
  for (const char* extract : {"<results><meds><med name=\"ONE\"/></meds></results>",
                              "<results><meds><med name=\"ONE\"/></meds><visits/></results>", "<results/>"}) {
    SCOPED_TRACE(extract);
    Ref<TSinglePatient> other = Root(std::string(extract));
    ASSERT_TRUE(other->GetScheduled());
    EXPECT_EQ(other->GetScheduled()->GetMedication()->GetCount(), 0);
    // The medication still reaches the record's own list; just the extract without sections has
    // none.
    EXPECT_EQ(other->GetSubstanceAdministration()->GetCount(), std::string(extract) == "<results/>" ? 0 : 1);
  }
  // Even without an extract these lists are empty rather than null.
  Ref<TSinglePatient> none = Root(nullptr);
  EXPECT_EQ(none->GetSubstanceAdministration()->GetCount(), 0);
  EXPECT_EQ(none->GetActiveMedication()->GetCount(), 0);
  EXPECT_EQ(none->GetScheduled()->GetMedication()->GetCount(), 0);
}

TEST_F(MedicationLists, AFailingMedicationRaisesOnEveryRead) {
  // The first medication converts and the second fails, because a product cannot take its dose
  // from two. The visit is needed so that planned care converts them too and fails as well.
  Ref<TSinglePatient> root = Root(std::string(
      "<results><meds><med name=\"ONE\" status=\"active\"/><med name=\"TWO\"><products><product code=\"1\"/>"
      "</products><doses><dose dose=\"1\"/><dose dose=\"2\"/></doses></med></meds><visits><visit/></visits></results>"));
  // The second round shows that a failure leaves no partial list for later reads.
  for (int read = 0; read < 2; ++read) {
    try {
      root->GetActiveMedication();
      ADD_FAILURE() << "no error";
    } catch (const EOCLException& e) {
      EXPECT_EQ(std::string(e.what()), "Expected 1 dose but found 2");
    }
    EXPECT_THROW(root->GetSubstanceAdministration(), EOCLException);
    EXPECT_THROW(root->GetScheduled(), EOCLException);
  }
}

TEST_F(MedicationLists, TheFamilyHistoryIsNeverSet) {
  Ref<TSinglePatient> root = Root(std::string("<results><problems><problem icd=\"1\"/></problems></results>"));
  EXPECT_FALSE(root->GetFamilyHistory());
  // Converts the problems, the likeliest source of a family history, to show that this does not
  // set it either.
  root->GetConditions();
  EXPECT_FALSE(root->GetFamilyHistory());
}

}  // namespace
