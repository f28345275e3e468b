// Each conversion's term-map key for present, absent and blank parts: the
// contract with the map's file.
#include <gtest/gtest.h>

#include <functional>

#include "models/patient_record/vmr/allergies.h"
#include "models/patient_record/vmr/medications.h"
#include "models/patient_record/vmr/problems.h"
#include "models/patient_record/vmr/procedures.h"
#include "models/patient_record/vmr/tests/conversions.h"
#include "models/patient_record/vmr/visits.h"

namespace {

using namespace kzvmr;

// Builds small extracts and compares each key as a whole string. A key is what the term map is
// searched by, so a moved separator, a trimmed blank or a dropped empty part would make existing
// map entries unreachable.
class TermKeys : public Conversions {};

using TKeyOf = std::function<std::string(const Ref<nhin::Iresults>&)>;

// The key functions take different nodes, so each of these constants walks from the extract's
// results to the first node of its kind, and the table can treat them alike. Nothing is checked
// for null on the way: a row's extract must contain the whole path.
const TKeyOf kMed = [](const Ref<nhin::Iresults>& r) { return MedicationKey(r->Getmeds()->Getmed()->GetItem(0)); };
// Takes the product, not its class, because the name in the key is the product's: code C, name P
// and the class's kzuid 7 give "C:P:7".
const TKeyOf kProductClass = [](const Ref<nhin::Iresults>& r) {
  return ProductClassKey(r->Getmeds()->Getmed()->GetItem(0)->Getproducts()->Getproduct()->GetItem(0));
};
const TKeyOf kAllergy = [](const Ref<nhin::Iresults>& r) {
  return AllergyKey(r->Getreactions()->Getallergy()->GetItem(0));
};
const TKeyOf kIngredient = [](const Ref<nhin::Iresults>& r) {
  return DrugIngredientKey(
      r->Getreactions()->Getallergy()->GetItem(0)->GetdrugIngredients()->GetdrugIngredient()->GetItem(0));
};
const TKeyOf kProblem = [](const Ref<nhin::Iresults>& r) {
  return ProblemKey(r->Getproblems()->Getproblem()->GetItem(0));
};
// Starts from the procedure's type element. This key ends in a colon with no part after it, and
// that colon belongs to the key.
const TKeyOf kProcedure = [](const Ref<nhin::Iresults>& r) {
  return ProcedureTypeKey(r->Getprocedures()->Get_procedure_()->GetItem(0)->Get_type_());
};
// This key is built from three strings instead of a node. TextOrEmpty turns an absent attribute
// into empty text, so a missing narrative leaves its colon at the end of the key.
const TKeyOf kVisit = [](const Ref<nhin::Iresults>& r) {
  Ref<nhin::Tcd> reason = r->Getvisits()->Getvisit()->GetItem(0)->Getreason();
  return VisitReasonKey(TextOrEmpty(reason->Getname()), TextOrEmpty(reason->Getcode()),
                        TextOrEmpty(reason->Getnarrative()));
};

TEST_F(TermKeys, EachConversionsKey) {
  // Each part keeps its place even when absent: a medication key is the name and nine more parts,
  // so a name alone is followed by nine colons. Blanks are kept as they are. A colon inside a part
  // is not escaped, as "A:B" shows, so a key can be compared but not split back into its parts.
  struct {
    const char* name;
    const TKeyOf& keyOf;
    const char* extract;
    // In the first row the product's code, name and kzuid are followed by the same three of
    // kzGeneric and of kzProduct. The second product, code 9, leaves no trace.
    const char* key;
  } rows[] = {
      {"med: all parts", kMed,
       "<meds><med name=\"N\"><products><product code=\"1\" name=\"P\" kzuid=\"2\"><kzGeneric code=\"3\" name=\"G\" "
       "kzuid=\"4\"/><kzProduct code=\"5\" name=\"K\" kzuid=\"6\"/></product><product "
       "code=\"9\"/></products></med></meds>",
       "#med:N:1:P:2:3:G:4:5:K:6"},
      {"med: blank name kept", kMed, "<meds><med name=\" A \"/></meds>", "#med: A :::::::::"},
      {"product class", kProductClass,
       "<meds><med><products><product name=\"P\"><class code=\"C\" name=\"CLASS\" kzuid=\"7\"/></product></products>"
       "</med></meds>",
       "#med.product.class:C:P:7"},
      {"product class without kzuid or product name", kProductClass,
       "<meds><med><products><product><class code=\"C\"/></product></products></med></meds>", "#med.product.class:C::"},
      {"allergy", kAllergy, "<reactions><allergy name=\"LATEX\" localCode=\"77\"/></reactions>", "#allergy:LATEX:77"},
      {"allergy: no local code", kAllergy, "<reactions><allergy name=\"LATEX\"/></reactions>", "#allergy:LATEX:"},
      {"ingredient", kIngredient,
       "<reactions><allergy><drugIngredients><drugIngredient name=\"P\" code=\"1\" kzuid=\"2\"/></drugIngredients>"
       "</allergy></reactions>",
       "#allergy.drugIngredients.drugIngredient:P:1:2"},
      {"ingredient: only a code", kIngredient,
       "<reactions><allergy><drugIngredients><drugIngredient code=\"1\"/></drugIngredients></allergy></reactions>",
       "#allergy.drugIngredients.drugIngredient::1:"},
      {"problem", kProblem, "<problems><problem icd=\"250.00\" name=\"DIABETES\"/></problems>",
       "#problem.icd:250.00:DIABETES"},
      {"problem: an icd of spaces", kProblem, "<problems><problem icd=\"  \" name=\"DIABETES \"/></problems>",
       "#problem.icd:  :DIABETES "},
      {"procedure: the trailing colon", kProcedure,
       "<procedures><procedure><type code=\"93000\" name=\"EKG\"/></procedure></procedures>",
       "#procedure.type:93000:EKG:"},
      {"visit", kVisit,
       "<visits><visit><reason code=\"789.00\" name=\"ABDOMINAL PAIN\" narrative=\"RLQ\"/></visit></visits>",
       "#visit.reason&narrative:789.00:ABDOMINAL PAIN:RLQ"},
      {"visit: no narrative ends with the colon", kVisit,
       "<visits><visit><reason code=\"789.00\" name=\"ABDOMINAL PAIN\"/></visit></visits>",
       "#visit.reason&narrative:789.00:ABDOMINAL PAIN:"},
      {"visit: a part with a colon is kept", kVisit,
       "<visits><visit><reason code=\"789.00\" name=\"A:B\" narrative=\" \"/></visit></visits>",
       "#visit.reason&narrative:789.00:A:B: "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Reads the raw extract, so no record conversion runs and a mismatch points at the key
    // function itself.
    EXPECT_EQ(row.keyOf(Root(row.extract)->Getraw()), row.key);
  }
}

}  // namespace
