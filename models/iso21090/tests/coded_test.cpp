// CD and CS: the code-system getters, the text form, equality, and the four
// implications with the taxonomy, a SNOMED CT lookup registered with the
// registrar and the translations.
#include <optional>
#include <vector>

#include "coded_fixture.h"
#include "framework/core/registrar.h"
#include "framework/core/snomedlookup.h"
#include "iso21090/TFactory.h"
#include "iso21090/TPQR.h"
#include "iso21090/TST.h"
#include "models/iso21090/cdutils.h"
#include "platform/classes.h"

namespace {

using namespace coded_test;

// The name and the identifier below each mark a value as SNOMED CT on their own; the tests mix
// them on purpose. The name must match in letter case: "snomed-ct" is not recognised.
constexpr const char* kSnomed = "SNOMED-CT";
constexpr const char* kSnomedOid = "2.16.840.1.113883.6.96";
// In the lookup table below, asthma is a kind of the respiratory disorder, and diabetes is related
// to neither. That gives the tests one true pair and several false ones.
constexpr const char* kAsthma = "195967001";
constexpr const char* kRespiratory = "50043002";  // disorder of the respiratory system
constexpr const char* kDiabetes = "73211009";

// A class of its own lets the tests tell that the lookup's error arrives unchanged. Its name is
// also part of an expected text, "ETerminologyDown: server down", so renaming it breaks those
// checks.
class ETerminologyDown : public Exception {
 public:
  using Exception::Exception;
};

// The lookup the registrar creates: a small is-a table, or a server that
// raises on every call.
bool gLookupRaises = false;
// Raised before the lookup can throw, so failed calls are counted too.
int gImpliesCalls = 0;

// The registrar creates this object by its class name, so a test has no pointer to it. The globals
// above are how a test steers it and sees whether it was called.
class TFakeSnomedLookup : public Implements<TebInterfacedObject, IebIntfSnomedLookup> {
 public:
  bool Implies(const std::string& a, const std::string& b) override {
    ++gImpliesCalls;
    if (gLookupRaises) throw ETerminologyDown("server down");
    // The relation has a direction: asthma implies the respiratory disorder, but not the reverse.
    // A concept implies itself, known to the table or not.
    return a == b || (a == kAsthma && b == kRespiratory);
  }
  std::string GetPreferredTerm(const std::string& id) override {
    if (gLookupRaises) throw ETerminologyDown("server down");
    if (id == kAsthma) return "Asthma";
    // An unknown identifier is no error: it gives an empty term. SnomedDisplayName and the factory
    // tests rely on that difference from a raising server.
    return "";
  }
};

class CodedWithLookup : public CodedValues {
 protected:
  // The base runs first: it registers the ISO classes and writes the taxonomy. The globals are
  // reset for every test, because a test that ends early may leave them changed.
  void SetUp() override {
    CodedValues::SetUp();
    static std::once_flag once;
    // The registrations outlive a single test, so they run once per process. The service is tied
    // to its class by name only, which is why the class is registered as well.
    std::call_once(once, [] {
      RegisterClass<TFakeSnomedLookup>();
      Registrar()->RegisterService("IebIntfSnomedLookup", "TFakeSnomedLookup", "ANY", kindInterfacedObject);
    });
    gLookupRaises = false;
    gImpliesCalls = 0;
    // Drops what the registrar kept from earlier tests, so that this test starts with a lookup
    // created for it.
    Registrar()->ClearCache();
  }
  void TearDown() override {
    gLookupRaises = false;
    Registrar()->ClearCache();
    CodedValues::TearDown();
  }
};

TEST_F(CodedWithLookup, UnsetCodeSystemsReadAsNewUndefinedStrings) {
  Ref<TCD> cd(new TCD);
  // Both getters must behave alike, so they are run through pointers to members. For a CD without
  // a code system, a caller tests GetunDefined() and not for null.
  for (auto get : {&TCD::GetcodeSystem, &TCD::GetcodeSystemName}) {
    Ref<IOCLString> first = (cd.get()->*get)(), second = (cd.get()->*get)();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->GetunDefined());
    EXPECT_EQ(first->GetasString(), "");
    EXPECT_NE(first, second);  // made afresh, never stored
  }
  // Version and code have no such substitute and read as null when unset.
  EXPECT_FALSE(cd->GetcodeSystemVersion());
  EXPECT_FALSE(cd->Getcode());
  const Ref<IOCLString> oid = TOCLString::Create("2.16.840.1.113883.6.1");
  cd->SetcodeSystem(oid);
  // Once set, the stored String itself comes back and no substitute is made.
  EXPECT_EQ(cd->GetcodeSystem(), oid);
  Ref<TPQR> pqr(new TPQR);
  EXPECT_TRUE(pqr->GetcodeSystemName()->GetunDefined());
  Ref<TCS> cs(new TCS);
  // A CS does not substitute an undefined String. Code that handles CD and CS alike must cope with
  // both null and undefined.
  EXPECT_FALSE(cs->GetcodeSystem());
}

// A display name whose own text form the CD must show.
class TShownST : public TST {
 public:
  // This object holds no value, so the text "shown" can reach the CD's text form only through this
  // method, not by reading the value.
  std::string GetasString() override { return "shown"; }
};

TEST_F(CodedWithLookup, TextForm) {
  Ref<TCD> both = MakeCD({"493.1", nullptr, "ICD9"});
  both->SetdisplayName(Ref<TST>(new TShownST));
  Ref<TCD> codeOnly = MakeCD({"493.1", nullptr, "ICD9"});
  Ref<TCD> neither = MakeCD({nullptr, "1.2.3", "ICD9"});
  Ref<TCD> undefinedCD = Supports<TCD>(TOCLAny::CreateWithError(TCD::kRuntimeClass, "broken"));
  ASSERT_TRUE(undefinedCD);
  // Giving the undefined CD a code does not make it defined, and its text form must not show that
  // code.
  undefinedCD->Setcode(TOCLString::Create("493.1"));
  Ref<TPQR> pqr = TPQR::CreateValued(TOCLReal::Create(2.5));
  pqr->Setcode(TOCLString::Create("mg"));
  struct Case {
    const char* what;
    Ref<TCD> cd;
    // For the two generic rows the text is computed by calling TANY's method by its qualified
    // name, which passes by CD's override.
    std::string expected;
  } cases[] = {
      {"display name before code", both, "shown"},
      {"code", codeOnly, "493.1"},
      {"neither: the generic form", neither, neither->TANY::GetasString()},
      {"undefined CD: the generic form", undefinedCD, undefinedCD->TANY::GetasString()},
      {"PQR as CD, without its value", pqr, "mg"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cd->GetasString(), c.expected) << c.what;
  // The row above compares with a computed text, so this makes sure that the text is not simply
  // the code.
  EXPECT_NE(undefinedCD->GetasString(), "493.1");
}

TEST_F(CodedWithLookup, Equality) {
  // Without a code nothing could match, so this object equals itself through identity alone.
  Ref<TCD> self = MakeCD({nullptr});
  // The two PQRs differ only in their values, 1 and 2. They still count as equal, because the
  // comparison looks at code and code system.
  Ref<TPQR> pqr1 = TPQR::CreateValued(TOCLReal::Create(1)), pqr2 = TPQR::CreateValued(TOCLReal::Create(2));
  for (const Ref<TPQR>& p : {pqr1, pqr2}) {
    p->Setcode(TOCLString::Create("8480-6"));
    p->SetcodeSystem(TOCLString::Create("2.16.840.1.113883.6.1"));
  }
  Ref<TCD> loinc = MakeCD({"8480-6", "2.16.840.1.113883.6.1"});
  Ref<TCD> displayed = MakeCD({"8480-6", "2.16.840.1.113883.6.1"});
  displayed->SetdisplayName(Ref<TST>(new TShownST));
  // Equal means the same code, character by character, in a matching code system. Either the
  // identifier or the name may match: 1.2 and 1.3 both named LOINC are equal. With no code system
  // on either side the answer is unknown, which becomes false here. Display name and translations
  // play no part.
  struct Case {
    const char* what;
    Ref<TCD> a;
    Ref<IOCLAny> b;
    bool expected;
  } cases[] = {
      {"same object without code", self, self, true},
      {"same code and code system, other display name", loinc, displayed, true},
      {"leading zero", MakeCD({"08480-6", "2.16.840.1.113883.6.1"}), loinc, false},
      {"letter case", MakeCD({"abc", "S"}), MakeCD({"ABC", "S"}), false},
      {"other OIDs, same name", MakeCD({"x", "1.2", "LOINC"}), MakeCD({"x", "1.3", "LOINC"}), true},
      {"same code, other code systems", MakeCD({"x", "1.2"}), MakeCD({"x", "1.3"}), false},
      {"same code, no code system on either", MakeCD({"x"}), MakeCD({"x"}), false},
      {"no codes", MakeCD({nullptr, "S"}), MakeCD({nullptr, "S"}), false},
      {"a CS is not a CD", loinc, MakeCS({"8480-6", "2.16.840.1.113883.6.1"}), false},
      {"translations are not searched", MakeCD({"a", "S"}, {{"x", "T"}}), MakeCD({"x", "T"}), false},
      {"CD and PQR", loinc, pqr1, true},
      {"PQR and CD", pqr1, loinc, true},
      {"PQRs of other values", pqr1, pqr2, true},
      {"absent", loinc, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a->isEqual(c.b), c.expected);
    // _EQ_ is skipped for the absent row, so a null argument is tried with isEqual only.
    if (c.b) {
      EXPECT_EQ(Answer(c.a->_EQ_(c.b)), c.expected ? "T" : "F");
    }
    if (Ref<TANY> other = Supports<TANY>(c.b)) {
      // CD answers equals by code too, unlike a plain ANY, whose equals is identity.
      EXPECT_EQ(Answer(c.a->equals(other)), c.expected ? "T" : "F");
    }
  }
  // CS keeps identity: two CSs of one code are not equal, one CS is.
  Ref<TCS> cs = MakeCS({"x", "1.2"});
  EXPECT_FALSE(cs->isEqual(MakeCS({"x", "1.2"})));
  EXPECT_TRUE(cs->isEqual(cs));
  // Membership asks the elements' equality.
  Ref<TSequence_CD_> codes(new TSequence_CD_);
  codes->AddElement(MakeCD({"x", "1.2", "LOINC"}));
  // The identifiers 1.2 and 1.9 differ, so the element is found through the shared name LOINC.
  // Without that name the next line finds nothing.
  EXPECT_EQ(Answer(codes->includes(MakeCD({"x", "1.9", "LOINC"}))), "T");
  EXPECT_EQ(Answer(codes->includes(MakeCD({"x", "1.9"}))), "F");
  // The utility itself never answers false.
  EXPECT_EQ(Answer(CDEqualsCD(MakeCD({"x", "1.2"}), MakeCD({"y", "1.2"}))), "U");
  EXPECT_EQ(Answer(CDEqualsCD(loinc, nullptr)), "U");
}

// One side of an implication: a CD (with translations) or a CS, or absent.
struct TSide {
  // The two absent kinds differ because a null argument must still select the CD or the CS
  // overload. They are meant for the right side only.
  enum { kCD, kCS, kAbsentCD, kAbsentCS } kind;
  TCode code;
  std::vector<TCode> translations;
};
TSide CD(TCode c, std::vector<TCode> t = {}) { return {TSide::kCD, c, std::move(t)}; }
TSide CS(TCode c) { return {TSide::kCS, c, {}}; }

// The translation property stays null when there are no translations, so the tests see a CD as it
// is by default and not one with an empty sequence.
Ref<TCD> Build(const TSide& s) {
  Ref<TCD> cd = MakeCD(s.code);
  if (!s.translations.empty()) {
    Ref<TSequence_CD_> seq(new TSequence_CD_);
    for (const TCode& t : s.translations) seq->AddElement(MakeCD(t));
    cd->Settranslation(seq);
  }
  return cd;
}

// The BL the member answers, through the overload the argument selects.
Ref<TBL> Implies(const TSide& a, const TSide& b) {
  // The argument's kind picks the overload even when the argument itself is null. That is how the
  // table reaches the absent case of both members.
  const bool bIsCD = b.kind == TSide::kCD || b.kind == TSide::kAbsentCD;
  Ref<TCD> bcd = b.kind == TSide::kCD ? Build(b) : nullptr;
  Ref<TCS> bcs = b.kind == TSide::kCS ? MakeCS(b.code) : nullptr;
  if (a.kind == TSide::kCD) {
    Ref<TCD> acd = Build(a);
    return bIsCD ? acd->opIMPLIES_CD(bcd) : acd->opIMPLIES_CS(bcs);
  }
  // A left side that is not kCD is taken as a CS, so an absent left side would become a CS here
  // instead of a null receiver.
  Ref<TCS> acs = MakeCS(a.code);
  return bIsCD ? acs->opIMPLIES_CD(bcd) : acs->opIMPLIES_CS(bcs);
}

const TSide kAbsentCD{TSide::kAbsentCD, {}, {}};
const TSide kAbsentCS{TSide::kAbsentCS, {}, {}};

TEST_F(CodedWithLookup, ImpliesTable) {
  // The code system name KZ_TAXONOMY turns a CS into the name of a taxonomy, so the question
  // becomes whether a code lies in its ranges. Asthma covers ICD9 493 to 493.92: 493.1 gives T and
  // 250.01 gives F.
  const TCode asthmaTaxonomy{"Asthma", nullptr, "KZ_TAXONOMY"};
  // With translations, a's codings are taken in order, each against all of b's, until a pair gives
  // T or F. For p/S1 plus diabetes against r/S3 plus respiratory, three pairs are undecided and
  // diabetes against respiratory gives F. If b also has p/S1, the second pair gives T and the
  // search ends before that false one.
  struct Case {
    const char* what;
    TSide a, b;
    // T, F or U as Answer writes them. U means nothing was decided, which differs from F: a code
    // outside a taxonomy is F, and a missing code is U.
    const char* expected;
  } cases[] = {
      // CD implies CS
      {"ICD9 code in the taxonomy", CD({"493.1", nullptr, "ICD9"}), CS(asthmaTaxonomy), "T"},
      {"ICD9 code outside it", CD({"250.01", nullptr, "ICD9"}), CS(asthmaTaxonomy), "F"},
      {"taxonomy name in other letter case", CD({"493.1", nullptr, "ICD9"}), CS({"ASTHMA", nullptr, "KZ_TAXONOMY"}),
       "T"},
      {"no column of that name", CD({"493.1", nullptr, "ICD-9"}), CS(asthmaTaxonomy), "F"},
      {"code system names are exact", CD({"493.1", nullptr, "icd9"}), CS(asthmaTaxonomy), "F"},
      {"no code system name: empty text, no column", CD({"493.1", "2.16.840.1.113883.6.103"}), CS(asthmaTaxonomy),
       "F"},
      {"unknown taxonomy", CD({"493.1", nullptr, "ICD9"}), CS({"Nothing", nullptr, "KZ_TAXONOMY"}), "F"},
      {"taxonomy CS without code", CD({"493.1", nullptr, "ICD9"}), CS({nullptr, nullptr, "KZ_TAXONOMY"}), "U"},
      {"the direct test decides; translations are not tried",
       CD({"J45", nullptr, "ICD10"}, {{"493.1", nullptr, "ICD9"}}), CS(asthmaTaxonomy), "F"},
      {"no code: the translation decides", CD({nullptr, nullptr, "ICD10"}, {{"493.1", nullptr, "ICD9"}}),
       CS(asthmaTaxonomy), "T"},
      {"no code and no translation", CD({nullptr, nullptr, "ICD9"}), CS(asthmaTaxonomy), "U"},
      {"the same code in the same code system", CD({"x", "1.2"}), CS({"x", "1.2"}), "T"},
      {"a translation with the CS's code", CD({"a", "1.2"}, {{"b", "1.3"}, {"x", "1.2"}}), CS({"x", "1.2"}), "T"},
      {"no translation decides: the last one's answer", CD({"a", "1.2"}, {{"b", "1.3"}}), CS({"x", "1.2"}), "U"},
      {"other code, no translations", CD({"a", "1.2"}), CS({"x", "1.2"}), "U"},
      {"SNOMED CT: subsumed", CD({kAsthma, nullptr, kSnomed}), CS({kRespiratory, nullptr, kSnomed}), "T"},
      {"SNOMED CT: not subsumed", CD({kRespiratory, nullptr, kSnomed}), CS({kAsthma, kSnomedOid}), "F"},
      {"absent CS", CD({"x", "1.2"}), kAbsentCS, "U"},
      // CD implies CD
      {"SNOMED CT marked by name and by identifier", CD({kAsthma, nullptr, kSnomed}), CD({kRespiratory, kSnomedOid}),
       "T"},
      {"SNOMED CT and ICD9 of one text", CD({"493", nullptr, kSnomed}), CD({"493", nullptr, "ICD9"}), "U"},
      {"same code, no code systems", CD({"x"}), CD({"x"}), "U"},
      {"same code, names decide", CD({"x", "1.2", "N"}), CD({"x", "1.3", "N"}), "T"},
      {"the first decided pair: a's codings, each against b's",
       CD({"p", "S1"}, {{kDiabetes, nullptr, kSnomed}}), CD({"r", "S3"}, {{kRespiratory, nullptr, kSnomed}}), "F"},
      {"a true pair before a false one", CD({"p", "S1"}, {{kDiabetes, nullptr, kSnomed}}),
       CD({"r", "S3"}, {{"p", "S1"}, {kRespiratory, nullptr, kSnomed}}), "T"},
      {"b's translations alone", CD({kAsthma, nullptr, kSnomed}), CD({"J45", nullptr, "ICD10"}, {{kRespiratory, kSnomedOid}}),
       "T"},
      {"a decided SNOMED CT answer is kept", CD({kRespiratory, nullptr, kSnomed}, {{"x", "1.2"}}),
       CD({kAsthma, nullptr, kSnomed}, {{"x", "1.2"}}), "F"},
      {"absent CD", CD({"x", "1.2"}), kAbsentCD, "U"},
      // CS implies CD
      {"CS to a CD's translation", CS({"x", "1.2"}), CD({"y", "1.2"}, {{"x", "1.2"}}), "T"},
      {"CS to SNOMED CT", CS({kAsthma, kSnomedOid}), CD({kRespiratory, nullptr, kSnomed}), "T"},
      {"CS without match", CS({"x", "1.2"}), CD({"y", "1.2"}), "U"},
      {"CS to absent", CS({"x", "1.2"}), kAbsentCD, "U"},
      // CS implies CS
      {"two CSs of one code", CS({"x", "1.2"}), CS({"x", "1.2"}), "T"},
      {"same code, other systems", CS({"x", "1.2"}), CS({"x", "1.3"}), "U"},
      {"CS SNOMED CT", CS({kAsthma, nullptr, kSnomed}), CS({kRespiratory, nullptr, kSnomed}), "T"},
      {"CS SNOMED CT, not subsumed", CS({kDiabetes, nullptr, kSnomed}), CS({kRespiratory, nullptr, kSnomed}), "F"},
      {"a CS of the taxonomy is no taxonomy test", CS({"493.1", nullptr, "ICD9"}), CS(asthmaTaxonomy), "U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are built anew for each row, so no row gets its T from being the same object.
    EXPECT_EQ(Answer(Implies(c.a, c.b)), c.expected);
  }
}

TEST_F(CodedWithLookup, IdentityAndNewAnswers) {
  Ref<TCD> cd(new TCD);
  // Identity is tested before the code is needed. Two separate CDs without codes would not get
  // this answer.
  EXPECT_EQ(Answer(cd->opIMPLIES_CD(cd)), "T");  // itself, without code
  Ref<TCS> cs(new TCS);
  EXPECT_EQ(Answer(cs->opIMPLIES_CS(cs)), "T");
  Ref<TCD> a = MakeCD({kAsthma, nullptr, kSnomed}), b = MakeCD({kRespiratory, nullptr, kSnomed});
  Ref<TBL> first = a->opIMPLIES_CD(b), second = a->opIMPLIES_CD(b);
  // The operation answers with a new BL on each call, so results must be compared by what they
  // hold.
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->GetunDefined());
  // The taxonomy concept is never asked of the lookup, even between SNOMED CT values.
  gImpliesCalls = 0;
  // The CS carries the SNOMED CT identifier and the taxonomy name at once, and the name decides.
  // The file has no SNOMED-CT column, so the answer is F and the lookup stays out of it.
  EXPECT_EQ(Answer(a->opIMPLIES_CS(MakeCS({"Asthma", kSnomedOid, "KZ_TAXONOMY"}))), "F");
  EXPECT_EQ(gImpliesCalls, 0);
}

TEST_F(CodedWithLookup, LookupAndTermMapErrorsPassOut) {
  gLookupRaises = true;
  Ref<TCD> a = MakeCD({kAsthma, nullptr, kSnomed});
  // A failing lookup is not turned into U or an undefined BL; the caller gets the exception
  // itself.
  EXPECT_THROW(a->opIMPLIES_CD(MakeCD({kRespiratory, kSnomedOid})), ETerminologyDown);
  // The codes are the same on both sides, yet the error still comes. Between SNOMED CT values the
  // lookup is asked even where comparing the texts would have settled it.
  EXPECT_THROW(CSImpliesCS(MakeCS({kAsthma, kSnomedOid}), MakeCS({kAsthma, nullptr, kSnomed})), ETerminologyDown);
  // Not SNOMED CT on both sides: the lookup is not asked.
  EXPECT_EQ(Answer(a->opIMPLIES_CD(MakeCD({"x", "1.2"}))), "U");
  // The lookup works again from here on, so what follows can raise only because of the term map.
  gLookupRaises = false;
  UseTaxonomy(Header());  // too short: a header error
  // Asked twice, because a map that failed to load must not be kept as an empty one: the second
  // call has to raise the same error and not answer F.
  for (int call = 0; call < 2; ++call)
    EXPECT_THROW(MakeCD({"493.1", nullptr, "ICD9"})->opIMPLIES_CS(MakeCS({"Asthma", nullptr, "KZ_TAXONOMY"})),
                 EKZUnitMapBadHeader);
}

TEST_F(CodedWithLookup, SnomedDisplayName) {
  Ref<IOCLString> name = SnomedDisplayName(kAsthma);
  ASSERT_TRUE(name);
  EXPECT_FALSE(name->GetunDefined());
  EXPECT_EQ(name->GetasString(), "Asthma");
  // An unknown concept gives an empty text.
  EXPECT_EQ(SnomedDisplayName("1")->GetasString(), "");
  gLookupRaises = true;
  // Unlike the implications, this function keeps the lookup's error: it answers an undefined
  // String whose message is the exception's class name, a colon and its text.
  Ref<IOCLString> failed = SnomedDisplayName(kAsthma);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->GetunDefined());
  EXPECT_EQ(failed->GetExceptionMessage(), "ETerminologyDown: server down");
}

// The factory's SNOMED CT descriptor: a code the lookup does not know gets
// an empty, defined display name, a failing lookup an undefined one inside
// a defined CD.
TEST_F(CodedWithLookup, FactorySnomedConcepts) {
  Ref<TFactory> factory(new TFactory);
  struct Case {
    const char* code;
    bool raises;
    // Holds the display text, or the error message in the row where the lookup raises.
    const char* display;
    bool undefined;
  } cases[] = {
      {kAsthma, false, "Asthma", false},
      {"1", false, "", false},
      {kAsthma, true, "ETerminologyDown: server down", true},
  };
  for (const Case& c : cases) {
    // Set before the factory is called, because the lookup is asked while the CD is being made.
    gLookupRaises = c.raises;
    Ref<IOCLString> code = TOCLString::Create(c.code);
    Ref<TCD> cd = factory->CD_SNOMED_CT(code);
    ASSERT_TRUE(cd);
    EXPECT_FALSE(cd->GetunDefined());
    // The CD holds the very String passed in, not a copy.
    EXPECT_EQ(cd->Getcode().get(), code.get());
    EXPECT_EQ(cd->GetcodeSystem()->GetasString(), kSnomedOid);
    EXPECT_EQ(cd->GetcodeSystemName()->GetasString(), "SNOMED-CT");
    EXPECT_FALSE(cd->Gettranslation());
    Ref<TST> name = cd->GetdisplayName();
    ASSERT_TRUE(name && name->Getvalue()) << c.code;
    EXPECT_FALSE(name->Getlanguage());
    // A failure sits two levels down: the CD is defined, its display name is there, and only the
    // value of that name is undefined. Checking the CD alone does not reveal it.
    EXPECT_EQ(name->Getvalue()->GetunDefined(), c.undefined) << c.code;
    EXPECT_EQ(c.undefined ? name->Getvalue()->GetExceptionMessage() : name->Getvalue()->GetasString(), c.display);
  }
}

// CodeSystemsMatch looks at code systems only, so the codes x and y differ in all rows without
// effect. One equal pair, identifiers or names, gives T. An identifier on one side and only a name
// on the other give F. Nothing on either side gives U, and empty texts count as nothing.
TEST_F(CodedWithLookup, SharedSteps) {
  struct Case {
    TCode a, b;
    const char* match;
  } cases[] = {
      {{"x", "1.2", "A"}, {"y", "1.2", "B"}, "T"},
      {{"x", "1.2", "A"}, {"y", "1.3", "A"}, "T"},
      {{"x", "1.2"}, {"y", nullptr, "A"}, "F"},
      {{"x", nullptr, nullptr}, {"y", nullptr, nullptr}, "U"},
      {{"x", "", ""}, {"y", "", ""}, "U"},
  };
  // The four overloads must agree, although an unset code system reads as an undefined String from
  // a CD and as null from a CS.
  for (const Case& c : cases) {
    EXPECT_EQ(Answer(CodeSystemsMatch(MakeCD(c.a), MakeCD(c.b))), c.match);
    EXPECT_EQ(Answer(CodeSystemsMatch(MakeCS(c.a), MakeCD(c.b))), c.match);
    EXPECT_EQ(Answer(CodeSystemsMatch(MakeCD(c.a), MakeCS(c.b))), c.match);
    EXPECT_EQ(Answer(CodeSystemsMatch(MakeCS(c.a), MakeCS(c.b))), c.match);
  }
  // The empty Ref is typed, so that the CD overload is chosen for an absent value.
  EXPECT_EQ(Answer(CodeSystemsMatch(MakeCD({"x", "1"}), Ref<TCD>())), "U");
  EXPECT_TRUE(IsSnomed(MakeCD({"x", nullptr, kSnomed})));
  EXPECT_TRUE(IsSnomed(MakeCS({"x", kSnomedOid})));
  EXPECT_FALSE(IsSnomed(MakeCS({"x", nullptr, "snomed-ct"})));
  EXPECT_FALSE(IsSnomed(Ref<TCD>()));
  // 250.01 lies within Diabetes, 250 to 250.93. An empty taxonomy name, a missing code or an
  // absent CD leaves the question open, U, instead of answering F.
  EXPECT_EQ(Answer(InTaxonomy(MakeCD({"250.01", nullptr, "ICD9"}), "Diabetes")), "T");
  EXPECT_EQ(Answer(InTaxonomy(MakeCD({"250.01", nullptr, "ICD9"}), "")), "U");
  EXPECT_EQ(Answer(InTaxonomy(MakeCD({nullptr, nullptr, "ICD9"}), "Diabetes")), "U");
  EXPECT_EQ(Answer(InTaxonomy(Ref<TCD>(), "Diabetes")), "U");
}

}  // namespace
