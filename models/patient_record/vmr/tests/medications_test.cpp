// One extract medication as a record medication: concepts, the term-map key,
// products with their class and dose, the interval rules and the dose error.
#include "models/patient_record/vmr/medications.h"

#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/conversions.h"

namespace {

using namespace kzvmr;

// Builds an extract with a single medication and converts it directly, without the record's lists,
// so a failure belongs to that one medication. Med takes the node out of the same root that is
// passed to ConvertMedication.
class Medications : public Conversions {
 protected:
  // The first med of an extract holding body as its only med.
  static Ref<nhin::Tmed> Med(const Ref<TSinglePatient>& root) {
    return root->Getraw()->Getmeds()->Getmed()->GetItem(0);
  }
  static Ref<TSinglePatient> RootOf(const std::string& med) { return Root("<meds>" + med + "</meds>"); }
};

// A sample with most parts present. Its deliberate differences are a dose that starts later than
// the medication itself, a class name unlike the product's name, and a second product whose class
// has no code.
constexpr const char* kAmoxicillin =
    "<med id=\"M1\" name=\"AMOXICILLIN 500MG CAP\" form=\"CAP\" start=\"3120101\" stop=\"3130101\">"
    "<products><product code=\"311\" name=\"AMOXICILLIN\" kzuid=\"4410\">"
    "<class code=\"AM111\" name=\"PENICILLINS\" kzuid=\"4102\"/>"
    "<kzGeneric code=\"72\" name=\"AMOXICILLIN\" kzuid=\"8831\"/></product>"
    "<product code=\"312\" name=\"AMOXICILLIN TRIHYDRATE\"><class name=\"NO CODE\"/></product></products>"
    "<doses><dose dose=\"1.5\" units=\"mL\" unitsPerDose=\"2\" route=\"PO\" doseStart=\"3120105\"/></doses></med>";

TEST_F(Medications, ConceptsProductsAndTheirTranslations) {
  Ref<TSinglePatient> root = RootOf(kAmoxicillin);
  Ref<nhin::Tmed> med = Med(root);
  Ref<TMedication> m = ConvertMedication(*root, med);
  EXPECT_EQ(m->Getid(), med->Getid());  // the extract's own string
  // The medication's name serves as both code and display name. The bracketed translations are the
  // concepts the term map holds for this medication's key.
  EXPECT_EQ(Text(m->Getcode()),
            "AMOXICILLIN 500MG CAP|2.16.840.1.113883.2.3.3.77.88.1.4|nhin_med_name|AMOXICILLIN 500MG CAP@en ["
            "900401|2.16.840.1.113883.6.96|SNOMED-CT|Amoxicillin@en, "
            "900501|2.16.840.1.113883.6.1|LOINC|Amoxicillin oral@en]");
  EXPECT_EQ(m->Getcode()->Getcode(), med->Getname());
  // The route is read from the dose, while the form is read from the medication.
  EXPECT_EQ(Text(m->Getroute()), "PO|2.16.840.1.113883.2.3.3.77.88.1.5|nhin_med_dose_route|PO@en");
  EXPECT_EQ(Text(m->Getform()), "CAP|2.16.840.1.113883.2.3.3.77.88.1.6|nhin_med_form|CAP@en");
  // The first dose's start wins over the med's own start and stop; an
  // interval without a high end reads as open to infinity.
  EXPECT_EQ(Text(m->GeteffectiveTime()), "[20120105, INF s]");

  Ref<TSequence_Product_> products = m->Getcomponents();
  ASSERT_TRUE(products);
  ASSERT_EQ(products->GetCount(), 2);
  Ref<TProduct> first = products->GetItem(0);
  // The product's own kzuid, 4410, becomes a translation of its code. The second product has none,
  // and its translation list is empty rather than absent.
  EXPECT_EQ(Text(first->Getcode()),
            "311|2.16.840.1.113883.2.3.3.77.88.1.2|nhin_med_product|AMOXICILLIN@en ["
            "4410|2.16.840.1.113883.6.233|KZUID|AMOXICILLIN@en]");
  ASSERT_TRUE(first->Getcode()->GetdisplayName()->Gettranslation());
  EXPECT_EQ(first->Getcode()->GetdisplayName()->Gettranslation()->GetCount(), 0);
  // The class concept is named by the product, and so is its key.
  EXPECT_EQ(Text(first->GetdrugClass()),
            "AM111|2.16.840.1.113883.2.3.3.77.88.1.3|nhin_med_product_class|AMOXICILLIN@en ["
            "900403|2.16.840.1.113883.6.96|SNOMED-CT|Penicillins@en]");
  Ref<TProduct> second = products->GetItem(1);
  EXPECT_EQ(Text(second->Getcode()),
            "312|2.16.840.1.113883.2.3.3.77.88.1.2|nhin_med_product|AMOXICILLIN TRIHYDRATE@en []");
  EXPECT_FALSE(second->GetdrugClass());  // a class without a code
  // 1.5 x 2 mL for every product.
  EXPECT_EQ(Text(first->Getdose()), "3 mL");
  EXPECT_EQ(Text(second->Getdose()), "3 mL");
  // Equal amounts in separate objects, so a change to one product's dose does not reach the other.
  EXPECT_NE(first->Getdose(), second->Getdose());
}

TEST_F(Medications, KeysTakeTheFirstProductsCodes) {
  // The sample has no kzProduct, so its key ends in three empty parts. A missing product list and
  // an empty one give the same key. In the last row the code " 1 " keeps its blanks, and six
  // colons lead over five empty parts to the kzProduct's code 9.
  struct {
    const char* name;
    const char* med;
    const char* key;
  } rows[] = {
      {"the sample's form", kAmoxicillin, "#med:AMOXICILLIN 500MG CAP:311:AMOXICILLIN:4410:72:AMOXICILLIN:8831:::"},
      {"no products", "<med name=\"ASPIRIN 81MG TAB\"/>", "#med:ASPIRIN 81MG TAB:::::::::"},
      {"empty product list", "<med name=\"ASPIRIN 81MG TAB\"><products/></med>", "#med:ASPIRIN 81MG TAB:::::::::"},
      {"no name",
       "<med><products><product code=\" 1 \"><kzProduct code=\"9\" name=\"P\" kzuid=\"3\"/>"
       "</product></products></med>",
       "#med:: 1 ::::::9:P:3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MedicationKey(Med(RootOf(row.med))), row.key);
  }
  Ref<nhin::Tproduct> product = Med(RootOf(kAmoxicillin))->Getproducts()->Getproduct()->GetItem(0);
  EXPECT_EQ(ProductClassKey(product), "#med.product.class:AM111:AMOXICILLIN:4102");
  Ref<TSinglePatient> root = RootOf("<med name=\"ASPIRIN 81MG TAB\"/>");
  Ref<TMedication> m = ConvertMedication(*root, Med(root));
  // A key whose product parts are all empty still finds its concept, so the run of colons must
  // match the map's entry exactly.
  EXPECT_EQ(Text(m->Getcode()),
            "ASPIRIN 81MG TAB|2.16.840.1.113883.2.3.3.77.88.1.4|nhin_med_name|ASPIRIN 81MG TAB@en ["
            "900402|2.16.840.1.113883.6.96|SNOMED-CT|Aspirin@en]");
  // Without products the component list is set and empty, whereas route, form and time are null.
  ASSERT_TRUE(m->Getcomponents());
  EXPECT_EQ(m->Getcomponents()->GetCount(), 0);
  EXPECT_FALSE(m->Getroute());
  EXPECT_FALSE(m->Getform());
  EXPECT_FALSE(m->GeteffectiveTime());
}

TEST_F(Medications, TheIntervalRulesInOrder) {
  // The first dose's start decides. With it, just that dose's stop may close the interval: a dose
  // start of 3120105 beside a medication stop of 3010101 stays open, since that stop would lie
  // before the start. Without a dose start the medication's own start and stop are used, and a
  // stop alone gives no interval. Later doses are not consulted.
  struct {
    const char* name;
    const char* med;
    const char* interval;
  } rows[] = {
      {"dose start and stop",
       "<med start=\"3000101\" stop=\"3010101\"><doses><dose doseStart=\"3120105\" "
       "doseStop=\"3120110\"/></doses></med>",
       "[20120105, 20120110]"},
      {"dose start only", "<med start=\"3000101\" stop=\"3010101\"><doses><dose doseStart=\"3120105\"/></doses></med>",
       "[20120105, INF s]"},
      {"dose stop only: the med's own",
       "<med start=\"3000101\" stop=\"3010101\"><doses><dose doseStop=\"3120110\"/>"
       "</doses></med>",
       "[20000101, 20010101]"},
      {"start only", "<med start=\"3000101\"/>", "[20000101, INF s]"},
      {"start and stop", "<med start=\"3000101\" stop=\"3010101\"/>", "[20000101, 20010101]"},
      {"stop only", "<med stop=\"3010101\"/>", "(unset)"},
      {"nothing", "<med/>", "(unset)"},
      {"a later dose's start", "<med><doses><dose/><dose doseStart=\"3120105\"/></doses></med>", "(unset)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TSinglePatient> root = RootOf(row.med);
    Ref<TMedication> m = ConvertMedication(*root, Med(root));
    EXPECT_EQ(Text(m->GeteffectiveTime()), row.interval);
  }
}

TEST_F(Medications, TheDoseOfEveryProduct) {
  // The dose is stored on products, so most rows need one for it to be seen.
  const std::string product = "<products><product code=\"1\"/></products>";
  // The amount is dose times units per dose, 2 x 2 = 4 mg. A missing units per dose is not taken
  // as 1: the dose stays unset. More than one dose is an error just when there is a product to
  // give it to.
  struct {
    const char* name;
    std::string med;
    const char* dose;  // of the first product; nullptr: raises error
    // The exact message, or null where the conversion must succeed. It is tested first, so a row
    // that raises never has its null dose read.
    const char* error;
  } rows[] = {
      {"one dose", "<med>" + product + "<doses><dose dose=\"2\" unitsPerDose=\"2\" units=\"mg\"/></doses></med>",
       "4 mg", nullptr},
      {"no units per dose", "<med>" + product + "<doses><dose dose=\"2\" units=\"mg\"/></doses></med>", "(unset)",
       nullptr},
      {"no doses", "<med>" + product + "</med>", "(unset)", nullptr},
      {"two doses", "<med>" + product + "<doses><dose/><dose/></doses></med>", nullptr, "Expected 1 dose but found 2"},
      {"a doses element without doses", "<med>" + product + "<doses/></med>", "(unset)", nullptr},
      {"two doses without products", "<med><doses><dose route=\"IV\"/><dose/></doses></med>", "", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TSinglePatient> root = RootOf(row.med);
    if (row.error) {
      try {
        ConvertMedication(*root, Med(root));
        ADD_FAILURE() << "no error";
      } catch (const EOCLException& e) {
        EXPECT_STREQ(e.what(), row.error);
      }
      // The conversion raised, so there is no medication to look at.
      continue;
    }
    Ref<TMedication> m = ConvertMedication(*root, Med(root));
    // An empty expected dose marks the row without products. Its two doses raise nothing, and the
    // route still comes from the first of them.
    if (*row.dose) {
      ASSERT_EQ(m->Getcomponents()->GetCount(), 1);
      EXPECT_EQ(Text(m->Getcomponents()->GetItem(0)->Getdose()), row.dose);
    } else {
      EXPECT_EQ(m->Getcomponents()->GetCount(), 0);
      EXPECT_EQ(Text(m->Getroute()), "IV|2.16.840.1.113883.2.3.3.77.88.1.5|nhin_med_dose_route|IV@en");
    }
  }
  // Dose text that is not a number raises instead of leaving the dose unset. It stands outside the
  // table because its message is not part of the check.
  Ref<TSinglePatient> root =
      RootOf("<med>" + product + "<doses><dose dose=\"two\" unitsPerDose=\"2\" units=\"mg\"/></doses></med>");
  EXPECT_ANY_THROW(ConvertMedication(*root, Med(root)));
}

}  // namespace
