// The observation pass and laboratory results: values by the form of the
// result text, codes, reference ranges, the panel's specimen and time, the
// order of the observation list and what a failing entry leaves.
#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/records.h"

namespace {

using namespace records;
using namespace kzvmr;

// An extract with one panel (type CHEM on specimen SER/SERUM) holding the
// given lab values.
std::string Panel(const std::string& values) {
  // The specimen's code and name and the panel's type are fixed here because they are part of the
  // term-map keys. The maps in these tests spell them out as SER, SERUM and CHEM, so changing them
  // here breaks those lookups.
  return "<results><panels><panel id=\"PN1\" type=\"CHEM\" groupName=\"CH 1\" resulted=\"3121002.13\">"
         "<specimen name=\"SERUM\" code=\"SER\"/><values>" +
         values + "</values></panel></panels></results>";
}

// Lab reads a single value through the whole observation pass, so the tables test what a caller of
// the record would see, not a helper on its own.
class Labs : public Records {
 protected:
  // The observation of the only lab of a panel holding that value.
  Ref<TObservation> Lab(const std::string& value) {
    Ref<TSinglePatient> root = Root(Panel(value));
    Ref<TSequence_Observation_> all = root->GetObservation();
    // The lab and then its panel, which is why index 0 is the lab. A fatal ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_EQ(all->GetCount(), 2);
    return all->GetItem(0);
  }
};

TEST_F(Labs, ValuesFollowTheFormOfTheResult) {
  // Set before the first read, because the lookup happens during the pass. After the specimen and
  // the test name the key holds the panel's type, the units and the result.
  UseTermMap("#lab.test&result:SER:SERUM:GLU:CHEM:mg/dL:HIGH:x,result,900202,High glucose,,,,,,\n");
  // A term-map hit gives a coded value. Otherwise a number becomes a quantity or, without units, a
  // real, and two numbers joined by a dash become an interval. NEG becomes 0, but only in capitals
  // and with a low or high limit present. Anything else, such as ">10", stays text, and no result
  // gives no value.
  struct {
    const char* lab;
    const char* value;
    // The result as it was written, blanks included, kept wherever the value is no longer that
    // text. A plain text value has no need of it.
    const char* original;
  } rows[] = {
      {"result=\"7.4\" units=\"mmol/L\"", "PQ 7.4 mmol/L", "7.4"},
      {"result=\" 7.4 \" units=\"mmol/L\"", "PQ 7.4 mmol/L", " 7.4 "},
      {"result=\"7.4\"", "REAL 7.4", "7.4"},
      {"result=\"7.4\" units=\"\"", "PQ 7.4", "7.4"},  // blank units still make a quantity
      {"result=\"4.0-6.0\" units=\"g/L\"", "IVL<PQ> [4 g/L;6 g/L]", "4.0-6.0"},
      {"result=\"4.0-6.0\"", "IVL<REAL> [4;6]", "4.0-6.0"},
      {"result=\"4.0-6.0\" units=\" \"", "IVL<REAL> [4;6]", "4.0-6.0"},
      {"result=\">10\" units=\"mg/dL\"", "ST >10", "(unset)"},
      {"result=\"NEG\" low=\"0\" units=\"mg/dL\"", "PQ 0 mg/dL", "NEG"},
      {"result=\"NEG\" high=\"1\" units=\" \"", "REAL 0", "NEG"},
      {"result=\"NEG\" low=\"0\" high=\"1\"", "REAL 0", "NEG"},
      {"result=\"NEG\" units=\"mg/dL\"", "ST NEG", "(unset)"},
      {"result=\"Neg\" low=\"0\" units=\"mg/dL\"", "ST Neg", "(unset)"},
      {"result=\"neg\" low=\"0\"", "ST neg", "(unset)"},
      {"test=\"GLU\" result=\"HIGH\" units=\"mg/dL\"", "CD 900202 SNOMED-CT", "HIGH"},
      {"test=\"GLU\" result=\"HIGH\" units=\"mmol/L\"", "ST HIGH", "(unset)"},  // another key
      {"units=\"mg/dL\"", "(unset)", "(unset)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lab);
    Ref<TObservation> lab = Lab(std::string("<value ") + row.lab + "/>");
    EXPECT_EQ(Describe(lab->Getvalue()), row.value);
    EXPECT_EQ(OriginalText(lab->Getvalue()), row.original);
    if (Ref<TST> st = Supports<TST>(lab->Getvalue())) {
      // A text value has no language, unlike the original text of a coded one.
      EXPECT_FALSE(st->Getlanguage());
      EXPECT_EQ(st->Getvalue(), lab->Getvalue() ? st->Getvalue() : nullptr);
    }
  }
}

TEST_F(Labs, ATermMapResultIsACopyOfItsFirstConcept) {
  // The result is a plain number with units, yet the map's entry wins over the quantity. The entry
  // also holds a second concept, 900302.
  UseTermMap("#lab.test&result:SER:SERUM:K:CHEM:mmol/L:7.4:x,result,900202,High potassium,,,,,900302,K high\n");
  Ref<TObservation> lab = Lab("<value test=\"K\" result=\"7.4\" units=\"mmol/L\"/>");
  Ref<TCD> cd = Supports<TCD>(lab->Getvalue());
  ASSERT_TRUE(cd);
  EXPECT_EQ(Text(cd->Getcode()), "900202");
  EXPECT_EQ(Text(cd->GetcodeSystem()), "2.16.840.1.113883.6.96");
  EXPECT_EQ(Text(cd->GetdisplayName()->Getvalue()), "High potassium");
  ASSERT_TRUE(cd->GetoriginalText());
  EXPECT_EQ(Text(cd->GetoriginalText()->Getlanguage()), "en");
  EXPECT_EQ(Text(cd->GetoriginalText()->Getvalue()), "7.4");
  // The second concept is not carried over as a translation: code, system and display name are
  // taken from the first one and the rest stays unset.
  EXPECT_FALSE(cd->Gettranslation());
  EXPECT_FALSE(cd->GetcodeSystemVersion());
  EXPECT_FALSE(cd->Getid());
}

TEST_F(Labs, ReferenceRangesNeedUnitsAndNumberLimits) {
  // The low limit belongs to the range and the high one does not, so 3.5 to 5.0 reads "[3.5;5)". A
  // missing or blank limit leaves that side infinite. Without units, or when neither limit is a
  // number, there is no range at all. The result plays no part.
  struct {
    const char* lab;
    const char* range;
  } rows[] = {
      {"result=\"4\" units=\"mmol/L\" low=\"3.5\" high=\"5.0\"", "IVL<PQ> [3.5 mmol/L;5 mmol/L)"},
      {"result=\"4\" low=\"3.5\" high=\"5.0\"", "(unset)"},
      {"units=\"mmol/L\" low=\"3.5\" high=\"5.0\"", "IVL<PQ> [3.5 mmol/L;5 mmol/L)"},  // without a result
      {"result=\"4\" units=\"mmol/L\" high=\"5.0\"", "IVL<PQ> [-inf mmol/L;5 mmol/L)"},
      {"result=\"4\" units=\"mmol/L\" low=\"3.5\"", "IVL<PQ> [3.5 mmol/L;inf mmol/L]"},
      {"result=\"4\" units=\"mmol/L\" low=\"3.5\" high=\"\"", "IVL<PQ> [3.5 mmol/L;inf mmol/L]"},  // blank: no bound
      {"result=\"4\" units=\"mmol/L\" low=\"  \" high=\"5.0\"", "IVL<PQ> [-inf mmol/L;5 mmol/L)"},
      {"result=\"4\" units=\"mmol/L\" low=\"&lt;3\" high=\"n/a\"", "(unset)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lab);
    Ref<TObservation> lab = Lab(std::string("<value ") + row.lab + "/>");
    EXPECT_EQ(Describe(lab->GetreferenceRange()), row.range);
  }
}

TEST_F(Labs, CodesPreferTheTestWithTheOthersAsTranslations) {
  // The key holds the test name with its blanks, " K ", although the display name is trimmed to
  // "K". Trimming it before the lookup would miss this entry.
  UseTermMap("#lab.test:SER:SERUM: K :CHEM:x,test,900201,Potassium,,,,,900301,Potassium serum\n");
  // The first that is not blank of test name, local name and LOINC becomes the code. The remaining
  // ones follow as translations in that order, then the kzuid, and the term map's concepts come
  // last.
  struct {
    const char* lab;
    const char* code;
    const char* display;
    std::vector<std::string> translations;
  } rows[] = {
      {"test=\" K \" localName=\"L1\" loinc=\"2823-3\" kzuid=\"77\"", " K  nhin_lab_test_name", "K",
       {"L1 nhin_lab_local_code", "2823-3 LOINC", "77 KZUID", "900201 SNOMED-CT", "900301 LOINC"}},
      {"localName=\"L1\" loinc=\"2823-3\"", "L1 nhin_lab_local_code", "(none)", {"2823-3 LOINC"}},
      {"loinc=\"2823-3\" test=\"  \"", "2823-3 LOINC", "(none)", {}},
      {"test=\"\" localName=\"\"", "(unset) (unset)", "(none)", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lab);
    Ref<TObservation> lab = Lab(std::string("<value ") + row.lab + "/>");
    Ref<TCD> code = lab->Getcode();
    ASSERT_TRUE(code);
    EXPECT_EQ(Text(code->Getcode()) + " " + Text(code->GetcodeSystemName()), row.code);
    EXPECT_EQ(code->GetdisplayName() ? Text(code->GetdisplayName()->Getvalue()) : "(none)", row.display);
    std::vector<std::string> got;
    // A null list leaves the result empty, so a row that expects no translations accepts either
    // null or an empty list here.
    if (Ref<TSequence_CD_> t = code->Gettranslation())
      for (int32_t i = 0; i < t->GetCount(); ++i) {
        Ref<TCD> cd = t->GetItem(i);
        got.push_back(Text(cd->Getcode()) + " " + Text(cd->GetcodeSystemName()));
        // At most three local concepts can follow the code; what comes after them is from the term
        // map and has display names of its own.
        if (i < 3) {
          EXPECT_EQ(cd->GetdisplayName(), code->GetdisplayName());  // the local concepts share one display name
        }
      }
    EXPECT_EQ(got, row.translations);
    // With nothing to code there is still a concept object, but an empty one, and its translation
    // list must be null.
    if (std::string(row.code) == "(unset) (unset)") {
      EXPECT_FALSE(code->Gettranslation());  // the empty concept
    }
  }
}

TEST_F(Labs, PanelsHoldTheirLabsInPlaceOrder) {
  // The first panel is complete and the second has gaps: a blank id, no group name, no time and a
  // specimen without a code. A vital sign and a health factor show where those sections land in
  // the list.
  const std::string extract =
      "<results><panels>"
      "<panel id=\"P1\" groupName=\"G1\" resulted=\"3121002.13\"><specimen name=\"SERUM\" kzuid=\"4001\" code=\"SER\"/>"
      "<values><value id=\"L1\" result=\"1\"/><value id=\"L2\" result=\"2\"/></values></panel>"
      "<panel id=\" \"><specimen name=\"BLOOD\"/><values><value id=\"L3\" result=\"3\"/><value id=\"L4\"/></values></panel>"
      "</panels>"
      "<vitals><vital taken=\"3121001.08\"><measurements><measurement id=\"M1\" name=\"PULSE\" value=\"72\"/>"
      "</measurements></vital></vitals>"
      "<healthFactors><factor id=\"HF1\" name=\"NON-SMOKER\"/></healthFactors></results>";
  Ref<TSinglePatient> root = Root(extract);
  Ref<TSequence_Observation_> all = root->GetObservation();
  ASSERT_TRUE(all);
  std::vector<std::string> ids;
  for (int32_t i = 0; i < all->GetCount(); ++i) ids.push_back(Text(all->GetItem(i)->Getid()));
  // Labs come before the panel that holds them, panels in the extract's order, then vital signs,
  // then health factors. The second panel's blank id reads as unset.
  EXPECT_EQ(ids, (std::vector<std::string>{"L1", "L2", "P1", "L3", "L4", "(unset)", "M1", "HF1"}));
  Ref<TObservation> p1 = all->GetItem(2);
  ASSERT_EQ(p1->Getcomponents()->GetCount(), 2);
  // The panel's components are the very objects of the flat list, so each lab is converted once.
  EXPECT_EQ(p1->Getcomponents()->GetItem(0), all->GetItem(0));
  EXPECT_EQ(p1->Getcomponents()->GetItem(1), all->GetItem(1));
  // The panel's code is its group name.
  EXPECT_EQ(Text(p1->Getcode()->Getcode()) + " " + Text(p1->Getcode()->GetcodeSystem()),
            "G1 2.16.840.1.113883.2.3.3.77.88.1.17");
  Ref<TCD> specimen = p1->Getspecimen_code();
  ASSERT_TRUE(specimen);
  // The specimen has both a code, SER, and a kzuid; the kzuid is the one used.
  EXPECT_EQ(Text(specimen->Getcode()) + " " + Text(specimen->GetcodeSystemName()), "4001 KZUID");
  EXPECT_EQ(Text(specimen->GetdisplayName()->Getvalue()), "SERUM");
  // The labs share their panel's specimen object, so changing it through one lab changes it for
  // all of them.
  EXPECT_EQ(all->GetItem(0)->Getspecimen_code(), specimen);
  EXPECT_EQ(all->GetItem(1)->Getspecimen_code(), specimen);
  ASSERT_TRUE(p1->GeteffectiveDate());
  // Compared as text: the times must be equal, not one shared object.
  EXPECT_EQ(all->GetItem(0)->GeteffectiveDate()->GetasString(), p1->GeteffectiveDate()->GetasString());
  EXPECT_FALSE(p1->Getvalue());
  EXPECT_FALSE(all->GetItem(0)->Getcomponents());
  // the second panel: a blank id, no group name, a specimen of a name only
  Ref<TObservation> p2 = all->GetItem(5);
  EXPECT_FALSE(p2->Getcode());
  EXPECT_FALSE(p2->GeteffectiveDate());
  ASSERT_TRUE(p2->Getspecimen_code());
  // A name alone still makes a concept, with a display name and no code.
  EXPECT_FALSE(p2->Getspecimen_code()->Getcode());
  EXPECT_EQ(Text(p2->Getspecimen_code()->GetdisplayName()->Getvalue()), "BLOOD");
  EXPECT_EQ(p2->Getcomponents()->GetCount(), 2);
  // the three properties of one pass
  EXPECT_EQ(root->GetVitals()->Getpulse()->GetItem(0), all->GetItem(6));
  EXPECT_EQ(root->GetHealthFactors()->GetCount(), 1);
  EXPECT_EQ(root->GetHealthFactors()->GetItem(0), all->GetItem(7));
  // Reading the vital signs and health factors in between has not started another pass.
  EXPECT_EQ(root->GetObservation(), all);
}

TEST_F(Labs, APassWithoutSectionsSetsAllThree) {
  Ref<TSinglePatient> root = Root(std::string("<results/>"));
  Ref<TVitals> vitals = root->GetVitals();  // the vital signs start the pass
  ASSERT_TRUE(vitals);
  EXPECT_EQ(root->GetObservation()->GetCount(), 0);
  EXPECT_EQ(root->GetHealthFactors()->GetCount(), 0);
  // Each kind of vital sign has a list that is set even when empty, so a caller can count without
  // a null check.
  for (auto list : {vitals->GetbloodPressure(), vitals->Getheight(), vitals->Getweight(), vitals->Getpulse(),
                    vitals->Gettemperature(), vitals->GetBMI(), vitals->Getpain(), vitals->Getpulse_oximetry(),
                    vitals->Getrespiration()}) {
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 0);
  }
  // Separate lists, not one shared empty one; otherwise a pulse added later would show up as pain
  // too.
  EXPECT_NE(vitals->Getpain(), vitals->Getpulse());
  EXPECT_EQ(root->GetVitals(), vitals);
}

TEST_F(Labs, WithoutAnExtractNothingIsSetAndTheNextReadTriesAgain) {
  Ref<TSinglePatient> root = Root(nullptr);
  // Without an extract the three properties are null, whereas an extract without sections gives
  // empty lists.
  EXPECT_FALSE(root->GetObservation());
  EXPECT_FALSE(root->GetVitals());
  EXPECT_FALSE(root->GetHealthFactors());
  // Loading an extract afterwards must take effect, so the earlier nulls may not be remembered as
  // a finished pass.
  root->load_raw(Ref<IOCLAny>(ReadExtractText(Panel("<value result=\"1\"/>")).get()));
  EXPECT_EQ(root->GetHealthFactors()->GetCount(), 0);
  // One lab and its panel make two.
  EXPECT_EQ(root->GetObservation()->GetCount(), 2);
}

TEST_F(Labs, ANumberThatIsNoneEndsThePassOnEveryRead) {
  // These texts look enough like numbers or ranges to be converted and then fail, while limits
  // such as "n/a" are simply ignored.
  for (const char* lab : {"result=\"1-2-3\"", "result=\"4\" units=\"mmol/L\" high=\"4-5\"",
                          "result=\"4\" units=\"mmol/L\" low=\"1E\""}) {
    SCOPED_TRACE(lab);
    // A good lab comes first, so the pass has already converted something when it fails.
    Ref<TSinglePatient> root = Root(Panel(std::string("<value result=\"1\"/><value ") + lab + "/>"));
    for (int read = 0; read < 2; ++read) {
      // Whichever property is read starts the pass and raises, and the second round shows that the
      // good lab was not kept as a partial result.
      EXPECT_THROW(root->GetObservation(), EConvertError);
      EXPECT_THROW(root->GetVitals(), EConvertError);
      EXPECT_THROW(root->GetHealthFactors(), EConvertError);
    }
  }
}

}  // namespace
