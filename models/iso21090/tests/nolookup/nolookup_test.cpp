// CD and CS in a process where no SNOMED CT lookup is registered: the
// SNOMED CT step answers an undefined Boolean that reads as unknown, and
// the display name an undefined String.
#include "../coded_fixture.h"
#include "framework/core/registrar.h"
#include "iso21090/TFactory.h"
#include "models/iso21090/cdutils.h"

namespace {

using namespace coded_test;

constexpr const char* kSnomed = "SNOMED-CT";
// The codes below name their system either by this identifier or by the name above, and both forms
// have to lead to the SNOMED CT step.
constexpr const char* kSnomedOid = "2.16.840.1.113883.6.96";
// The text expected from Answer when the value inside the BL is undefined: a prefix, then the
// value's own message. A plain unknown reads "U" instead, so the table can tell the two apart.
const std::string kNoServer = "undefined: No SNOMED-CT Terminology Server is configured or available";

using NoLookup = CodedValues;

TEST_F(NoLookup, TheRegistrarHasNone) {
  // The other tests depend on this: with a lookup registered under this name, their undefined
  // answers would not come about.
  EXPECT_FALSE(Registrar()->GetService("IebIntfSnomedLookup", "ANY", true));
}

TEST_F(NoLookup, SnomedStepAnswersTheUndefinedBoolean) {
  // One code gives only the system's name and the other only its identifier, so a direct
  // comparison of the two fields would find nothing in common.
  const TCode asthma{"195967001", nullptr, kSnomed}, respiratory{"50043002", kSnomedOid, nullptr};
  struct Case {
    const char* what;
    // The answers are computed while the table is built, so an implication that raised would end
    // the test before any row is checked.
    Ref<TBL> answer;
    std::string expected;
  } cases[] = {
      {"CS implies CS returns it unchanged", MakeCS(asthma)->opIMPLIES_CS(MakeCS(respiratory)), kNoServer},
      {"CD implies CD without translations", MakeCD(asthma)->opIMPLIES_CD(MakeCD(respiratory)), kNoServer},
      {"CD implies CS without translations", MakeCD(asthma)->opIMPLIES_CS(MakeCS(respiratory)), kNoServer},
      {"CS implies CD starts its translation step from plain unknown",
       MakeCS(asthma)->opIMPLIES_CD(MakeCD(respiratory)), "U"},
      {"CS implies CD, a translation decides", MakeCS(asthma)->opIMPLIES_CD(MakeCD(respiratory, {asthma})), "T"},
      {"CD implies CD, a translation pair decides",
       MakeCD(asthma, {{"x", "1.2"}})->opIMPLIES_CD(MakeCD(respiratory, {{"x", "1.2"}})), "T"},
      {"CD implies CD, no pair decides: the last pair's answer",
       MakeCD({"x", "1.2"}, {asthma})->opIMPLIES_CD(MakeCD(respiratory)), kNoServer},
      {"CD implies CD, no pair decides, last pair plain unknown",
       MakeCD(asthma, {{"x", "1.2"}})->opIMPLIES_CD(MakeCD(respiratory)), "U"},
      {"the taxonomy needs no lookup", MakeCD({"493.1", nullptr, "ICD9"})->opIMPLIES_CS(MakeCS({"Asthma", nullptr, "KZ_TAXONOMY"})),
       "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.answer);
    EXPECT_FALSE(c.answer->GetunDefined());  // the BL is defined; its value may not be
    EXPECT_EQ(Answer(c.answer), c.expected);
    // An undefined value still converts, and to unknown, so a caller that reads only the extended
    // Boolean treats it like a plain "U" and loses the message.
    if (c.answer->Getvalue()->GetunDefined()) {
      EXPECT_EQ(c.answer->Getvalue()->GetasExtendedBoolean(), rtti_unknown);
    }
  }
}

TEST_F(NoLookup, DisplayNameIsUndefined) {
  // The missing lookup neither raises nor returns null: the String exists, and the reason travels
  // inside it.
  Ref<IOCLString> name = SnomedDisplayName("195967001");
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->GetunDefined());
  EXPECT_EQ(name->GetExceptionMessage(), "no snomed lookup available");
}

// The factory's SNOMED CT descriptor is defined; only its display name's
// value carries the missing lookup.
TEST_F(NoLookup, FactorySnomedConceptIsDefined) {
  Ref<TCD> cd = Ref<TFactory>(new TFactory)->CD_SNOMED_CT(TOCLString::Create("195967001"));
  ASSERT_TRUE(cd);
  EXPECT_FALSE(cd->GetunDefined());
  // The system's identifier and name are filled in without the lookup, so the concept stays usable
  // for comparison.
  EXPECT_EQ(cd->GetcodeSystem()->GetasString(), kSnomedOid);
  EXPECT_EQ(cd->GetcodeSystemName()->GetasString(), kSnomed);
  ASSERT_TRUE(cd->GetdisplayName());
  // The undefined part sits one level down: the display name object is present, and only the
  // String it holds is undefined. A check of the descriptor or of GetdisplayName alone would miss
  // it.
  Ref<IOCLString> name = cd->GetdisplayName()->Getvalue();
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->GetunDefined());
  EXPECT_EQ(name->GetExceptionMessage(), "no snomed lookup available");
}

}  // namespace
