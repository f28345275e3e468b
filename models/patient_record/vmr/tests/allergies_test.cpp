// The allergies: the allergen's translations, the event type, severity,
// reactions and drug ingredients as first code plus the rest, the errors.
#include "models/patient_record/vmr/allergies.h"

#include <gtest/gtest.h>

#include "models/patient_record/vmr/tests/conversions.h"

namespace {

using namespace kzvmr;

// Lets a test state only the allergy markup it is about: RootOf wraps it in the reactions element
// of an extract, and First converts it and returns the single allergy.
class Allergies : public Conversions {
 protected:
  static Ref<TSinglePatient> RootOf(const std::string& allergies) {
    return Root("<reactions>" + allergies + "</reactions>");
  }
  static Ref<TAllergy> First(const std::string& allergy) {
    Ref<TSinglePatient> root = RootOf(allergy);
    Ref<TSequence_Allergy_> list = root->GetAllergies();
    EXPECT_EQ(list->GetCount(), 1);
    // EXPECT_EQ reports a wrong count without stopping, so an empty list must not reach
    // GetItem(0); a blank allergy stands in and the test runs on.
    return list->GetCount() ? list->GetItem(0) : Ref<TAllergy>(new TAllergy);
  }
};

// Spelled out here instead of read from GetTermCodeSystems, so that a changed OID makes the rows
// below fail.
constexpr const char* kLocal = "2.16.840.1.113883.2.3.3.77.88.1.21";
constexpr const char* kKzuid = "2.16.840.1.113883.6.233";

// The allergen has only a display name; its codes are translations, in the order local code,
// agency id, term map. The expected texts read code|system OID|system name|display, with the
// translations in brackets and "(unset)" for a missing property. The rows drop one attribute at a
// time to show that the term map is consulted only when both name and local code are there.
TEST_F(Allergies, TheAllergenIsAConceptWithoutCode) {
  struct {
    const char* name;
    const char* allergy;
    std::string code;
  } rows[] = {
      {"local code, agency id, then the term map", "<allergy name=\"LATEX\" localCode=\"77\" kzuid=\"4001\"/>",
       std::string("(unset)|(unset)|(unset)|LATEX@en [77|") + kLocal + "|nhin_local_allergy_code|LATEX@en, 4001|" +
           kKzuid +
           "|KZUID|LATEX@en, 900404|2.16.840.1.113883.6.96|SNOMED-CT|Latex allergy@en, "
           "900504|2.16.840.1.113883.6.1|LOINC|Latex IgE@en]"},
      {"no agency id", "<allergy name=\"LATEX\" localCode=\"77\"/>",
       std::string("(unset)|(unset)|(unset)|LATEX@en [77|") + kLocal +
           "|nhin_local_allergy_code|LATEX@en, 900404|2.16.840.1.113883.6.96|SNOMED-CT|Latex allergy@en, "
           "900504|2.16.840.1.113883.6.1|LOINC|Latex IgE@en]"},
      {"no local code: no look-up", "<allergy name=\"LATEX\" kzuid=\"4001\"/>",
       std::string("(unset)|(unset)|(unset)|LATEX@en [4001|") + kKzuid + "|KZUID|LATEX@en]"},
      {"no name: no display, no look-up", "<allergy localCode=\"77\"/>",
       std::string("(unset)|(unset)|(unset)|(unset) [77|") + kLocal + "|nhin_local_allergy_code|(unset)]"},
      {"nothing", "<allergy/>", "(unset)|(unset)|(unset)|(unset) []"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TAllergy> a = First(row.allergy);
    EXPECT_EQ(Text(a->Getcode()), row.code);
    // The rows give none of these elements or attributes, so the properties must stay unset rather
    // than hold empty objects.
    EXPECT_FALSE(a->Getid());
    EXPECT_FALSE(a->GetallergyType());
    EXPECT_FALSE(a->GetseverityCode());
    EXPECT_FALSE(a->Getreactions());  // no reactions element: unset
    EXPECT_FALSE(a->GetdrugIngredients());
    EXPECT_FALSE(a->GeteffectiveTime());
  }
  // The allergy key puts the name before the code, the reverse of the problem key, which starts
  // with the ICD-9 code.
  EXPECT_EQ(
      AllergyKey(
          RootOf("<allergy name=\"LATEX\" localCode=\"77\"/>")->Getraw()->Getreactions()->Getallergy()->GetItem(0)),
      "#allergy:LATEX:77");
}

TEST_F(Allergies, TypeSeverityTimeAndId) {
  // The first allergy carries both entered and verified with different days, so the time expected
  // below shows which of them is used; the second has entered alone.
  Ref<TSinglePatient> root = RootOf(
      "<allergy id=\"A1\" severity=\"MODERATE\" entered=\"3100101\" verified=\"3100102.1\">"
      "<adverseEventType value=\"DF\"/></allergy><allergy entered=\"3100101\"/>");
  Ref<TAllergy> a = root->GetAllergies()->GetItem(0);
  EXPECT_EQ(root->GetAllergies(), root->GetAllergies());  // built once: the same objects
  EXPECT_EQ(root->GetAllergies()->GetItem(0), a);
  // Compares references: the id is the extract's own string object, not an equal copy.
  EXPECT_EQ(a->Getid(), root->Getraw()->Getreactions()->Getallergy()->GetItem(0)->Getid());
  Ref<TCD> type = a->GetallergyType();
  // The type appears twice, as the main code and again as its own translation, and has a system
  // name but no OID.
  EXPECT_EQ(Text(type),
            "DF|(unset)|nhin_allergy_adverse_event_type|Drug & Food@en [DF|(unset)|"
            "nhin_allergy_adverse_event_type|Drug & Food@en]");
  EXPECT_EQ(type->GetdisplayName(), type->Gettranslation()->GetItem(0)->GetdisplayName());  // shared
  EXPECT_EQ(Text(a->GetseverityCode()),
            "MODERATE|2.16.840.1.113883.2.3.3.77.88.1.22|nhin_local_allergy_severity_code|(unset)");
  // From verified, "3100102.1": 310 + 1700 = 2010, month 01, day 02, and the fraction .1 is hour
  // 10 with its trailing zero dropped. Using entered would have given January 1.
  EXPECT_EQ(Text(a->GeteffectiveTime()), "2010010210");
  EXPECT_FALSE(root->GetAllergies()->GetItem(1)->GeteffectiveTime());  // entered is not read
  // The remaining single letters; "DF" above covers the combined type.
  for (const auto& [letter, display] :
       std::vector<std::pair<std::string, std::string>>{{"D", "Drug"}, {"F", "Food"}, {"O", "Other"}}) {
    SCOPED_TRACE(letter);
    Ref<TAllergy> typed = First("<allergy><adverseEventType value=\"" + letter + "\"/></allergy>");
    EXPECT_EQ(Text(typed->GetallergyType()->GetdisplayName()), display + "@en");
    EXPECT_EQ(Text(typed->GetallergyType()->Getcode()), letter);
  }
}

// The first of name, code and kzuid that an entry has becomes its main code, and the others follow
// as translations. An entry with none of them becomes an undefined concept but keeps its place, so
// positions still match the extract.
TEST_F(Allergies, ReactionsAndIngredientsTakeTheirFirstCode) {
  Ref<TAllergy> a = First(
      "<allergy><reactions><reaction name=\"RASH\" code=\"271807003\"/><reaction kzuid=\"4301\"/>"
      "<reaction/><reaction code=\"X1\" kzuid=\"4302\"/></reactions>"
      "<drugIngredients><drugIngredient name=\"PENICILLIN G\" code=\"7980\" kzuid=\"4201\"/>"
      "<drugIngredient code=\"7981\"/><drugIngredient/></drugIngredients></allergy>");
  // The four lines are the four reactions in order. The last has no name, so "X1" moves up to main
  // code, "4302" is left as the translation and neither has a display.
  EXPECT_EQ(Text(a->Getreactions()),
            "RASH|2.16.840.1.113883.2.3.3.77.88.1.18|nhin_allergy_reaction_name|RASH@en ["
            "271807003|2.16.840.1.113883.2.3.3.77.88.1.19|nhin_allergy_reaction_local_code|RASH@en]\n"
            "4301|2.16.840.1.113883.6.233|KZUID|(unset) []\n"
            "undefined: no translations\n"
            "X1|2.16.840.1.113883.2.3.3.77.88.1.19|nhin_allergy_reaction_local_code|(unset) ["
            "4302|2.16.840.1.113883.6.233|KZUID|(unset)]\n");
  // The first ingredient also gets the term map's SNOMED CT concept after its own codes, and no
  // LOINC one. The second, with a code but no name, gets nothing from the map.
  EXPECT_EQ(Text(a->GetdrugIngredients()),
            "PENICILLIN G|2.16.840.1.113883.2.3.3.77.88.1.27|nhin_allergy_drugIngredient_name|PENICILLIN G@en ["
            "7980|2.16.840.1.113883.2.3.3.77.88.1.28|nhin_allergy_drugIngredient_code|PENICILLIN G@en, "
            "4201|2.16.840.1.113883.6.233|KZUID|PENICILLIN G@en, "
            "900405|2.16.840.1.113883.6.96|SNOMED-CT|Benzylpenicillin@en]\n"
            "7981|2.16.840.1.113883.2.3.3.77.88.1.28|nhin_allergy_drugIngredient_code|(unset) []\n"
            "undefined: no translations\n");
  // A reactions element without entries: an empty list.
  Ref<TAllergy> none = First("<allergy><reactions/><drugIngredients/></allergy>");
  // ASSERT rather than EXPECT, because the next line dereferences the sequence.
  ASSERT_TRUE(none->Getreactions());
  EXPECT_EQ(none->Getreactions()->GetCount(), 0);
  ASSERT_TRUE(none->GetdrugIngredients());
  EXPECT_EQ(none->GetdrugIngredients()->GetCount(), 0);
}

// One bad entry fails the whole list, even when the allergy before it is fine, as in the last row.
// Type letters are case-sensitive, and more than one type is refused rather than the first being
// taken.
TEST_F(Allergies, MalformedEntriesRaiseOnEveryRead) {
  struct {
    const char* name;
    const char* allergies;
    const char* error;
  } rows[] = {
      {"two types", "<allergy><adverseEventType value=\"D\"/><adverseEventType value=\"F\"/></allergy>",
       "nhin allergy should have 1 adverse event type value but has 2"},
      {"a lower-case type", "<allergy><adverseEventType value=\"d\"/></allergy>",
       "nhin allergy event type \"d\" unknown"},
      {"the second allergy's type", "<allergy/><allergy><adverseEventType value=\"DRUG\"/></allergy>",
       "nhin allergy event type \"DRUG\" unknown"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TSinglePatient> root = RootOf(row.allergies);
    // The second read proves that a failed build is not kept: had a partial or empty list been
    // stored, that read would return it without an error.
    for (int read = 0; read < 2; ++read) {
      try {
        root->GetAllergies();
        ADD_FAILURE() << "no error";
      } catch (const EOCLException& e) {
        EXPECT_STREQ(e.what(), row.error);
      }
    }
    // The failure leaves the raw extract in place.
    EXPECT_TRUE(root->Getraw()->Getreactions());
  }
}

// Absent entries, which only an extract built in code can hold.
TEST_F(Allergies, AbsentEntriesAreErrors) {
  // Requires an EOCLException with exactly this message; a conversion that returns normally is
  // reported as a failure.
  auto expectError = [](const std::function<void()>& convert, const std::string& message) {
    try {
      convert();
      ADD_FAILURE() << "no error";
    } catch (const EOCLException& e) {
      EXPECT_EQ(e.what(), message);
    }
  };
  Ref<TSinglePatient> root = RootOf(
      "<allergy><reactions><reaction name=\"RASH\"/></reactions>"
      "<drugIngredients><drugIngredient name=\"X\"/></drugIngredients></allergy>");
  Ref<nhin::Tallergy> a = root->Getraw()->Getreactions()->Getallergy()->GetItem(0);
  // Goes in after the valid RASH entry at index 0, hence Items[1] in the message.
  a->Getreactions()->Getreaction()->Add(nullptr);
  expectError([&] { ConvertAllergy(*root, a); }, "Nhin Allergy[].Reactions.reaction.Items[1]");
  // Takes the broken reactions away, so that the next conversion can only fail on the ingredients.
  a->Setreactions(nullptr);
  a->GetdrugIngredients()->GetdrugIngredient()->Add(nullptr);
  expectError([&] { ConvertAllergy(*root, a); }, "Nhin Allergy[].drugIngredients.drugIngredient.Items[1]");
  a->SetdrugIngredients(nullptr);
  // The allergy itself is valid again by now, so the null entry after it is the only cause left.
  // The calls above went straight to ConvertAllergy; this is the first GetAllergies on this root,
  // so no list built earlier can hide the error.
  root->Getraw()->Getreactions()->Getallergy()->Add(nullptr);
  expectError([&] { root->GetAllergies(); }, "nil item found in Nhin source allergies sequence");
}

TEST_F(Allergies, CopyCDSharesEveryReference) {
  Ref<TSinglePatient> root = Root("");
  // Each text differs, so two properties swapped in the copy would show. The checks below compare
  // references, so an equal but separate object would fail as well.
  Ref<TCD> source = TCD::CreateValued(
      TOCLString::Create("c"), TOCLString::Create("1.2"), TOCLString::Create("S"), TOCLString::Create("v1"),
      TOCLString::Create("r"), DisplayText(*root, TOCLString::Create("d")), TOCLString::Create("i"), nullptr, nullptr,
      Ref<TSequence_CD_>(new TSequence_CD_), TOCLString::Create("vs"), TOCLString::Create("vsv"));
  Ref<TCD> target(new TCD);
  CopyCD(source, *target);
  EXPECT_EQ(target->Getcode(), source->Getcode());
  EXPECT_EQ(target->GetcodeSystem(), source->GetcodeSystem());
  EXPECT_EQ(target->GetcodeSystemName(), source->GetcodeSystemName());
  EXPECT_EQ(target->GetcodeSystemVersion(), source->GetcodeSystemVersion());
  EXPECT_EQ(target->GetdisplayName(), source->GetdisplayName());
  EXPECT_EQ(target->Getid(), source->Getid());
  // Source and target hold one translation sequence between them, so adding to it through either
  // concept changes both.
  EXPECT_EQ(target->Gettranslation(), source->Gettranslation());
  EXPECT_EQ(target->GetvalueSet(), source->GetvalueSet());
  EXPECT_EQ(target->GetvalueSetVersion(), source->GetvalueSetVersion());
  // The coding rationale is expected to stay unset in the target.
  EXPECT_FALSE(target->GetcodingRationale());
}

}  // namespace
