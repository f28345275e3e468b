// The record root: the patient's demographics from the extract, the getter
// that builds a property once, the display language, concepts, the
// term-map translations and the key formats.
#include <gtest/gtest.h>

#include <stdexcept>

#include "models/patient_record/extract/extractreader.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "models/patient_record/vmr/patientroot.h"
#include "models/patient_record/vmr/tests/fixture.h"

namespace {

using namespace kzvmr;

// Wraps a literal as the string interface that the builders take, so a row or a call can pass
// plain text.
Ref<IOCLString> S(const std::string& text) { return Supports<IOCLString>(TOCLString::Create(text)); }
// A null reference gives "(unset)", while an empty string gives "", so the expectations can tell
// an absent property from a blank one.
std::string Text(const Ref<IOCLString>& s) { return s ? s->GetasString() : "(unset)"; }

class PatientRoot : public KzvmrRegistered {
 protected:
  // A root over the extract text (none: no raw extract).
  Ref<TSinglePatient> Root(const char* extract) {
    // With a null extract nothing is loaded, which is not the same as "<results/>": the first
    // leaves GetPatient null, the second gives a patient whose properties are unset.
    Ref<TSinglePatient> root = TSinglePatient::Create();
    if (extract) root->load_raw(Ref<IOCLAny>(ReadExtractText(extract).get()));
    return root;
  }
};

// Each row pairs an extract with the text of every property. The name object depends on the
// demographics element, not on a patient entry: "<results/>" leaves it unset, while an empty
// demographics element gives a name with no parts. With two entries the second id, 99, is ignored.
// The values may come as element text (familyName) or as a value attribute (givenNames).
TEST_F(PatientRoot, DemographicsComeFromTheFirstPatientEntry) {
  struct {
    const char* name;
    const char* extract;
    bool hasName;
    const char* given;
    const char* family;
    const char* id;
    const char* ssn;
    const char* gender;
  } rows[] = {
      {"no demographics", "<results/>", false, "(unset)", "(unset)", "(unset)", "(unset)", "(unset)"},
      {"no patient entry", "<results><demographics total=\"0\"/></results>", true, "(unset)", "(unset)", "(unset)",
       "(unset)", "(unset)"},
      {"two entries",
       "<results><demographics><patient><id value=\"1234\"/><familyName>DOE</familyName>"
       "<givenNames value=\"JO ANN\"/><ssn value=\"000001234\"/><gender value=\"F\"/><dob value=\"2450101\"/>"
       "</patient><patient><id value=\"99\"/></patient></demographics></results>",
       true, "JO ANN", "DOE", "1234", "000001234", "F"},
      {"only an id", "<results><demographics><patient><id value=\"7\"/></patient></demographics></results>", true,
       "(unset)", "(unset)", "7", "(unset)", "(unset)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TSinglePatient> root = Root(row.extract);
    Ref<TPatient> patient = root->GetPatient();
    ASSERT_TRUE(patient);
    EXPECT_EQ(root->GetPatient(), patient);  // built once
    Ref<TPersonName> name = patient->Getname();
    EXPECT_EQ(static_cast<bool>(name), row.hasName);
    // Where no name is expected there is nothing to dereference, so the "(unset)" name columns of
    // that row are not compared.
    if (name) {
      EXPECT_EQ(Text(name->GetGivenName()), row.given);
      EXPECT_EQ(Text(name->GetFamilyName()), row.family);
      // "JO ANN" stays whole as the given name; the second word does not become a middle name.
      EXPECT_FALSE(name->GetMiddleName());
    }
    EXPECT_EQ(Text(patient->Getid()), row.id);
    EXPECT_EQ(Text(patient->Getssn()), row.ssn);
    EXPECT_EQ(Text(patient->Getgender()), row.gender);
    // The row with id 1234 is the one that carries a dob, so the id selects the expectation. A new
    // row with that id needs a dob too.
    EXPECT_EQ(static_cast<bool>(patient->GetDob()), std::string(row.id) == "1234");
  }
}

TEST_F(PatientRoot, ValuesAreSharedWithTheExtract) {
  Ref<TSinglePatient> root =
      Root("<results><demographics><patient><familyName>DOE</familyName></patient></demographics></results>");
  // Both sides are references and are compared without Text, so an equal copy of "DOE" would not
  // do: the patient has to hold the extract's own string.
  Ref<IOCLString> family = root->GetPatient()->Getname()->GetFamilyName();
  EXPECT_EQ(family, root->Getraw()->Getdemographics()->Getpatient()->GetItem(0)->GetfamilyName());
}

TEST_F(PatientRoot, WithoutAnExtractThePatientIsAbsentAndTriedAgain) {
  Ref<TSinglePatient> root = Root(nullptr);
  // A null answer is not remembered. Once the extract is loaded below, the same getter builds the
  // patient; if the first miss were cached, the later read would stay null.
  EXPECT_FALSE(root->GetPatient());
  root->load_raw(Ref<IOCLAny>(ReadExtractText("<results/>").get()));
  EXPECT_TRUE(root->GetPatient());
  // The family history stays unset even with an extract loaded, unlike the patient.
  EXPECT_FALSE(root->GetFamilyHistory());
}

TEST_F(PatientRoot, BuildOnceAnswersOneCollectionAndKeepsNoPartialOne) {
  Ref<TSequence_Allergy_> field;
  int builds = 0;
  // Adds an item before it throws, so a field assigned too early would be seen holding a list of
  // one allergy.
  auto failing = [&](TSequence_Allergy_& into) {
    ++builds;
    into.Add(Ref<IOCLAny>(new TAllergy));
    throw EOCLException("Expected 1 dose but found 2");
  };
  for (int read = 0; read < 2; ++read) {
    EXPECT_THROW(BuildOnce<TSequence_Allergy_>(field, failing), EOCLException);
    EXPECT_FALSE(field);  // every read raises again
  }
  EXPECT_EQ(builds, 2);
  // The field is still unset after the two failures, so this builder runs and is the third build.
  Ref<TSequence_Allergy_> built = BuildOnce<TSequence_Allergy_>(field, [&](TSequence_Allergy_&) { ++builds; });
  ASSERT_TRUE(built);
  EXPECT_EQ(built->GetCount(), 0);  // an absent part: an empty collection
  // The failing builder is passed again on purpose: with the field set it must not run, so nothing
  // is thrown and the count stays at 3.
  EXPECT_EQ(BuildOnce<TSequence_Allergy_>(field, failing), built);
  EXPECT_EQ(builds, 3);
}

TEST_F(PatientRoot, EveryStringCarriesTheDisplayLanguage) {
  Ref<TSinglePatient> root = Root(nullptr);
  // The language is there before any extract is loaded.
  ASSERT_TRUE(root->GetDisplayLanguage());
  EXPECT_EQ(root->GetDisplayLanguage()->GetasString(), "en");
  Ref<TCD> cd = NewConcept(*root, S("C1"), S("1.2.3"), S("SYS"), S("Name"));
  EXPECT_EQ(Text(cd->Getcode()), "C1");
  EXPECT_EQ(Text(cd->GetcodeSystem()), "1.2.3");
  EXPECT_EQ(Text(cd->GetcodeSystemName()), "SYS");
  ASSERT_TRUE(cd->GetdisplayName());
  // Compares the language object itself, so the concept's display name has to hold the root's own
  // instance and not another "en".
  EXPECT_EQ(cd->GetdisplayName()->Getlanguage(), root->GetDisplayLanguage());
  EXPECT_EQ(Text(cd->GetdisplayName()->Getvalue()), "Name");
  // Translations start unset, not as an empty sequence, until something adds one.
  EXPECT_FALSE(cd->Gettranslation());
  // A null name leaves the whole display name out, rather than making one that has a language but
  // no value.
  EXPECT_FALSE(NewConcept(*root, S("C1"), S("1.2.3"), S("SYS"), nullptr)->GetdisplayName());
}

TEST_F(PatientRoot, TranslationsAddSnomedThenLoinc) {
  // The map is set through a free function and not by this fixture class, so the test itself has
  // to replace it again at its end.
  SetNhinTermMapForTesting(NHIN_TERMMAP_FIXTURE);
  Ref<TSinglePatient> root = Root(nullptr);
  // The first two rows differ just in case and find the same entry, so the look-up ignores case.
  // The trailing colon does count: "XRAY CHEST:" is found and "XRAY CHEST" is not. An unknown key
  // adds nothing and raises nothing.
  struct {
    std::string key;
    std::vector<std::string> codes;
  } rows[] = {
      {"#lab.test:SER:SERUM:K:CHEM", {"900201 2.16.840.1.113883.6.96 SNOMED-CT Potassium",
                                      "900301 2.16.840.1.113883.6.1 LOINC Potassium serum"}},
      {"#LAB.TEST:ser:serum:k:chem", {"900201 2.16.840.1.113883.6.96 SNOMED-CT Potassium",
                                      "900301 2.16.840.1.113883.6.1 LOINC Potassium serum"}},
      {"#procedure.type:77001:XRAY CHEST:", {"900203 2.16.840.1.113883.6.96 SNOMED-CT Chest X-ray"}},
      {"#procedure.type:77001:XRAY CHEST", {}},
      {"#nothing:here", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    Ref<TSequence_CD_> target(new TSequence_CD_);
    AddTermMapTranslations(*root, row.key, *target);
    std::vector<std::string> got;
    for (int32_t i = 0; i < target->GetCount(); ++i) {
      Ref<TCD> cd = target->GetItem(i);
      EXPECT_EQ(cd->GetdisplayName()->Getlanguage()->GetasString(), "en");
      got.push_back(Text(cd->Getcode()) + " " + Text(cd->GetcodeSystem()) + " " + Text(cd->GetcodeSystemName()) + " " +
                    Text(cd->GetdisplayName()->Getvalue()));
    }
    // Comparing the whole vector checks number and order together: SNOMED comes first, then LOINC,
    // and an entry with one code gives one translation.
    EXPECT_EQ(got, row.codes);
  }
  SetNhinTermMapForTesting("");
}

TEST_F(PatientRoot, KeysFollowTheirFormats) {
  EXPECT_EQ(TermKey(TTermKey::LabTest, {"SER", "SERUM", "K", "CHEM"}), "#lab.test:SER:SERUM:K:CHEM");
  // This format ends in a colon after its last part, while the lab test key above does not. The
  // term map look-up depends on that colon.
  EXPECT_EQ(TermKey(TTermKey::ProcedureType, {"77001", "XRAY CHEST"}), "#procedure.type:77001:XRAY CHEST:");
  EXPECT_EQ(TermKey(TTermKey::Allergy, {"A:B", ""}), "#allergy:A:B:");  // parts unchanged
  EXPECT_EQ(TermKey(TTermKey::Med, std::vector<std::string>(10, "x")), "#med:x:x:x:x:x:x:x:x:x:x");
  // The problem format takes an icd and a name, so one part is refused instead of giving a
  // shortened key.
  EXPECT_THROW(TermKey(TTermKey::ProblemIcd, {"250.00"}), std::invalid_argument);
  for (const TTermKeyFormat& f : kTermKeyFormats) {
    SCOPED_TRACE(f.format);
    int holes = 0;
    // Each comparison adds 1 or 0. Reading p[1] stays inside the string, because p[0] is not the
    // terminator there.
    for (const char* p = f.format; *p; ++p) holes += p[0] == '%' && p[1] == 's';
    // Ties the declared number of parts to the "%s" holes in the format, so a format edited
    // without its count fails here.
    EXPECT_EQ(holes, f.parts);
  }
  EXPECT_EQ(TextOrEmpty(nullptr), "");
  EXPECT_EQ(TextOrEmpty(S("x")), "x");
  EXPECT_EQ(ValueTextOrEmpty(nullptr), "");
  // The number comes out as plain digits, with no grouping.
  EXPECT_EQ(ValueTextOrEmpty(TOCLInteger::Create(1234)), "1234");
}

}  // namespace
