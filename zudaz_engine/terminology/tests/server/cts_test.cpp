// "CTS" and "CTS_ValidationCodeReturn": which codes are validated as SNOMED
// CT, what a validation reports, the match algorithm, and look-ups by
// designation (which ask the server only for SNOMED CT).
#include <gtest/gtest.h>

#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/cts.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/terminology/tests/server/fixture.h"

namespace engineterm {
namespace {

using snomedtest::Server;
using ZudazCollection::IZudazTuple;
using ZudazCTS::TOCL_CTS;
using ZudazDomainOntology::TOCLConcept;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLCTS;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLString;

Ref<IOCLAny> Str(const std::string& text) { return ZudazDatatypes::TOCLString::CreateWithText(text); }
Ref<IOCLAny> Int(int64_t n) { return ZudazDatatypes::TOCLInteger::CreateWithValue(n); }
Ref<IOCLAny> Flag(bool b) { return Zudaz::GetZudazGlobals()->GetBoolean(b); }
Ref<IOCLCodedValue> C(const std::string& code, const std::string& system) {
  return TOCLConcept::CreateWithCode(code, "", system);
}
// Creates the object by its class name and takes it as the interface, so the tests depend on that
// registration as well.
Ref<IOCLCTS> NewCTS() { return As<IOCLCTS>(Zudaz::FindZudazClass("TOCL_CTS").create()); }

// Booleans go through Truth and come out in lower case, so "unknown" can be told from "true". That
// test has to stand before AsString, which serves the other members.
std::string Member(const Ref<IOCLAny>& detail, const std::string& name) {
  Ref<IOCLAny> m = As<IZudazTuple>(detail)->GetMember(name);
  if (!m) return "(none)";
  if (Ref<IOCLBoolean> b = Supports<IOCLBoolean>(m)) return Truth(b);
  return m->AsString();
}

TEST_F(TerminologyValueTest, ValidateCodeByCodeSystem) {
  std::string wrongDigit = child;
  // Moves the last digit on by one, 9 wrapping to 0, so a 4 becomes a 5. The length stays the same
  // and the check digit no longer fits.
  wrongDigit.back() = wrongDigit.back() == '9' ? '0' : wrongDigit.back() + 1;
  const std::string fs = exprtest::kFindingSite;
  struct Case {
    const char* what;
    std::string domain;
    Ref<IOCLAny> code;
    std::string text;          // the answer's AsString
    std::string id, message;   // of the one detail, if any
    std::string isError;
  } cases[] = {
      {"LOINC domain, LN code", "LOINC", C("2345-7", "LN"), "Errors: 0; Warnings: 1; DetailCount: 1", "E001",
       "Unknown Code System", "unknown"},
      {"LN domain, LN code", "LN", C("2345-7", "LN"), "Errors: 0; Warnings: 1; DetailCount: 1", "E001",
       "Unknown Code System", "unknown"},
      {"lower-case snomed-ct domain", "snomed-ct", C(child, "snomed-ct"), "Errors: 0; Warnings: 1; DetailCount: 1",
       "E001", "Unknown Code System", "unknown"},
      {"LOINC domain, SNOMED-CT code", "LOINC", C(child, "SNOMED-CT"), "Errors: 0; Warnings: 0; DetailCount: 0", "",
       "", ""},
      {"empty domain, valid code", "", C(child, "LN"), "Errors: 0; Warnings: 0; DetailCount: 0", "", "", ""},
      {"SNOMED-CT domain, an SD", "SNOMED-CT", ZudazSnomedCT::TOCLSnomedUtterance::CreateFromExpression(child + ":" + fs + "=" + site),
       "Errors: 0; Warnings: 0; DetailCount: 0", "", "", ""},
      {"empty domain, wrong check digit", "", C(wrongDigit, "SNOMED-CT"), "Errors: 1; Warnings: 0; DetailCount: 1",
       "E005", "Invalid Snomed Check digit check", "true"},
      {"an SD with a qualifier not for findings", "SNOMED-CT",
       ZudazSnomedCT::TOCLSnomedUtterance::CreateFromExpression(child + ":260686004=" + site),
       "Errors: 1; Warnings: 0; DetailCount: 1", "E010", "Invalid qualifier", "true"},
      {"a code that is no expression", "", C("12 & 13", "SNOMED-CT"), "Errors: 1; Warnings: 0; DetailCount: 1", "E005",
       "no focus concept", "true"},
  };
  Ref<IOCLCTS> cts = NewCTS();
  EXPECT_EQ(cts->AsString(), "CTS Interface");
  for (const Case& c : cases) {
    // An empty domain, or a code whose system is exactly "SNOMED-CT", gets the code validated even
    // if the other one names LOINC or LN. In the remaining cases the answer is a single warning
    // and no error, also for "snomed-ct" in lower case.
    Ref<IOCLAny> r = Call(cts, "CTS", "validateCode", {Str(c.domain), c.code, Str(""), Flag(true), Flag(false)});
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->AsString(), c.text) << c.what;
    const char* type = "CTS_ValidationCodeReturn";
    Ref<IOCLSequence> detail = As<IOCLSequence>(Read(r, type, "detail"));
    // The digits are cut from the expected text: "Errors: " is 8 characters long, and the warning
    // count follows at 11 + 10 = 21. This holds while both counts have one digit.
    EXPECT_EQ(ReadText(r, type, "nErrors"), c.text.substr(8, 1)) << c.what;
    EXPECT_EQ(ReadText(r, type, "nWarnings"), c.text.substr(21, 1)) << c.what;
    ASSERT_EQ(detail->Count(), c.id.empty() ? 0 : 1) << c.what;
    if (c.id.empty()) continue;
    EXPECT_EQ(Member(detail->GetItem(0), "error_id"), c.id) << c.what;
    EXPECT_EQ(Member(detail->GetItem(0), "errortext"), c.message) << c.what;
    EXPECT_EQ(Member(detail->GetItem(0), "isError"), c.isError) << c.what;
    // A warning names the code given; an error the expression made of it, or its qualifier.
    Ref<IOCLAny> inError = As<IZudazTuple>(detail->GetItem(0))->GetMember("codeInError");
    // Pointers are compared: the warning has to carry the very object that was passed in. For E005
    // the plain coded value was turned into an SD first, so its type is checked instead.
    if (c.id == "E001") EXPECT_EQ(inError.get(), c.code.get()) << c.what;
    if (c.id == "E005") EXPECT_EQ(inError->GetTypeName(), "SD") << c.what;
    if (c.id == "E010") EXPECT_EQ(inError->AsString(), "260686004^^SNOMED-CT") << c.what;
  }
  // The E001 warning carries the shared unknown Boolean itself.
  Ref<IOCLAny> r = cts->ValidateCode(As<IOCLString>(Str("LN")), C("1", "LN"), {}, {}, {});
  // Both sides are brought to IOCLAny pointers and compared by address, so a second Boolean that
  // is also unknown would fail.
  EXPECT_EQ(As<IZudazTuple>(As<IOCLSequence>(Read(r, "CTS_ValidationCodeReturn", "detail"))->GetItem(0))
                ->GetMember("isError")
                .get(),
            static_cast<IOCLAny*>(Zudaz::GetZudazGlobals()->GetUnknown().get()));
}

TEST_F(TerminologyValueTest, MatchAlgorithmsAndLookUps) {
  Ref<IOCLCTS> cts = NewCTS();
  Ref<ZudazTypes::IOCLCollection> algorithms = As<ZudazTypes::IOCLCollection>(Call(cts, "CTS", "getSupportedmatchAlgorithms"));
  ASSERT_EQ(algorithms->Count(), 1);
  EXPECT_EQ(algorithms->GetItem(0)->AsString(), "WordsAnyOrderIgnoreCase");

  // Three rows, so that a limit of 2 has something to cut and a limit of 10 does not.
  Server().Script("CONCEPT_SEARCH", "*",
                  {snomedtest::ConceptRow(child, "Child finding"), snomedtest::ConceptRow(parent, "Parent finding"),
                   snomedtest::ConceptRow(root, "Root finding")});
  // The look-ups vary in system and limit alone. "Finding" has a capital, which the check of the
  // request text below depends on.
  auto lookUp = [&](const std::string& system, int64_t limit) {
    return As<IOCLSequence>(Call(cts, "CTS", "lookupConceptCodesByDesignation",
                                 {Str(system), Str("Finding"), Str("WordsAnyOrderIgnoreCase"), Str("en"), Flag(true),
                                  Int(30), Int(limit)}));
  };
  // Forgets earlier requests, so the zero below speaks for these two look-ups alone. Rows are
  // ready on the server, so an empty answer comes from the system given and not from a lack of
  // matches.
  Server().ClearRequests();
  EXPECT_EQ(lookUp("LN", 10)->Count(), 0);
  EXPECT_EQ(lookUp("LOINC", 10)->Count(), 0);
  EXPECT_EQ(Server().Requests().size(), 0u);

  Ref<IOCLSequence> two = lookUp("SNOMED-CT", 2);
  ASSERT_EQ(two->Count(), 2);
  Ref<IOCLAny> first = two->GetItem(0);
  // The row comes back as an SD and not as a plain coded value, with the row's term as its name.
  EXPECT_EQ(first->GetTypeName(), "SD");
  EXPECT_EQ(first->AsString(), child);
  EXPECT_EQ(ReadText(first, "CodedValue", "name"), "Child finding");
  const std::string request = Server().Last("CONCEPT_SEARCH");
  EXPECT_NE(request.find("finding"), std::string::npos);  // the search text goes lower-cased
  // An empty system is searched like SNOMED-CT. Limit 0 means no results, not "no limit".
  EXPECT_EQ(lookUp("", 10)->Count(), 3);
  EXPECT_EQ(lookUp("", 0)->Count(), 0);
  // The unknown Boolean has no plain value.
  EXPECT_THROW(Call(cts, "CTS", "lookupConceptCodesByDesignation",
                    {Str(""), Str("x"), Str(""), Str(""), Zudaz::GetZudazGlobals()->GetUnknown(), Int(1), Int(1)}),
               ZudazTypes::EZudazException);
}

}  // namespace
}  // namespace engineterm
