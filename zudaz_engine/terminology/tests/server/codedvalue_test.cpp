// "CodedValue" and "ConceptRelationship": equality across code-system
// spellings and hashed local codes, hashing and ordering without display
// names, the ordinal, the text and XML forms, and implication over the
// scripted hierarchy.
#include <gtest/gtest.h>

#include "framework/xml/xmldoc.h"
#include "hl7/core/hl7matching.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/tests/server/fixture.h"

namespace engineterm {
namespace {

using snomedtest::Server;
using ZudazDomainOntology::TOCLConcept;
using ZudazDomainOntology::TOCLConceptRelationship;
using ZudazTypes::IOCLCodedValue;

// The name comes last so that it can be left out, but CreateWithCode takes it second. All three
// are strings, so a swapped pair would still compile.
Ref<IOCLCodedValue> C(const std::string& code, const std::string& system, const std::string& name = "") {
  return TOCLConcept::CreateWithCode(code, name, system);
}

// Answers every match with its own verdict, as the coded value over an HL7
// coded element decides by its element.
class TMatchingValue : public ImplementsValue<TOCLConcept, ZudazTypes::ICodedValueMatch> {
 public:
  // Neither text occurs in the value it is compared with, C("1", "LN"), so a "true" can only come
  // from the verdict and not from matching codes.
  explicit TMatchingValue(bool verdict) : ImplementsValue("other", "", "elsewhere"), verdict_(verdict) {}
  Ref<IOCLBoolean> MatchConcept(const Ref<IOCLAny>&) override {
    ++asked;
    return Zudaz::GetZudazGlobals()->GetBoolean(verdict_);
  }
  int asked = 0;

 private:
  bool verdict_;
};

TEST_F(TerminologyValueTest, ConceptEqualityAcrossCodeSystemSpellings) {
  const std::string snomedLocal = HashToLocalCode("SNOMED-CT");
  // An ASSERT, because the hashed cases below would prove nothing if this were not a local code.
  // The hash depends on letter case: the one made from "SNOMED-CT" matches that spelling and not
  // "snomed-ct".
  ASSERT_EQ(snomedLocal.substr(0, 4), "99A-");
  struct Case {
    const char* what;
    Ref<IOCLCodedValue> a, b;
    std::string equal;
  } cases[] = {
      {"same code and system", C("71878006", "SNOMED-CT", "Calcium"), C("71878006", "SNOMED-CT", "other words"), "true"},
      {"system in other case", C("71878006", "SNOMED-CT"), C("71878006", "snomed-ct"), "false"},
      {"hashed local code on the other side", C("71878006", "SNOMED-CT"), C("71878006", snomedLocal), "true"},
      {"hashed local code on this side", C("71878006", snomedLocal), C("71878006", "SNOMED-CT"), "true"},
      {"hash of the other spelling", C("71878006", "snomed-ct"), C("71878006", snomedLocal), "false"},
      {"codes differ in case", C("abc", "L"), C("ABC", "L"), "false"},
      {"other code", C("1", "LN"), C("2", "LN"), "false"},
      {"both systems empty", C("1", ""), C("1", ""), "true"},
      {"this undefined", TOCLConcept::CreateUndefinedConcept(), C("1", "LN"), "undefined"},
      {"other undefined", C("1", "LN"), TOCLConcept::CreateUndefinedConcept(), "undefined"},
  };
  for (const Case& c : cases) {
    // Each case goes through the typed call, the general Equals and the member called by name, and
    // all three have to agree. An undefined value on either side gives "undefined", not "false".
    EXPECT_EQ(Truth(c.a->ConceptEquals(c.b)), c.equal) << c.what;
    EXPECT_EQ(Truth(c.a->Equals(c.b)), c.equal) << c.what;
    EXPECT_EQ(Truth(Call(c.a, "CodedValue", "concept_equals", {c.b})), c.equal) << c.what;
  }
  // Type tests by the interfaces the types name.
  EXPECT_TRUE(C("1", "LN")->SupportsType(TypeNamed("CodedValue")));
  EXPECT_FALSE(C("1", "LN")->SupportsType(TypeNamed("String")));
  EXPECT_FALSE(ZudazDatatypes::TOCLString::CreateWithText("1")->SupportsType(TypeNamed("CodedValue")));
  // Any value that is not coded is unequal; its own match decides for a matching value.
  EXPECT_EQ(Truth(C("1", "LN")->Equals(ZudazDatatypes::TOCLString::CreateWithText("1"))), "false");
  for (bool verdict : {true, false}) {
    // A new value for each verdict starts asked at 0 again. With the verdict true, two values with
    // different codes and systems count as equal, so the plain value must have handed the decision
    // to the other side.
    Ref<TMatchingValue> matching(new TMatchingValue(verdict));
    EXPECT_EQ(Truth(C("1", "LN")->ConceptEquals(Ref<IOCLCodedValue>(matching))), verdict ? "true" : "false");
    EXPECT_EQ(matching->asked, 1);
  }
}

// The hash code is over code ":" code system, h := h*2 xor byte. Coded
// values equal across spellings of their code system (and, read from an HL7
// coded element, through its alternate code), so a collection keys them by
// their code alone and asks Equals.
TEST_F(TerminologyValueTest, HashAndOrderIgnoreDisplayNames) {
  // Byte by byte: "a" gives 97, ":" gives 194 xor 58 = 248, "b" gives 496 xor 98 = 402.
  EXPECT_EQ(C("a", "b")->HashCode(), 402u);  // ((97*2 xor 58)*2) xor 98
  EXPECT_EQ(C("71878006", "SNOMED-CT", "a")->HashCode(), C("71878006", "SNOMED-CT", "b")->HashCode());
  // The digits 6 and 7 differ in their lowest bit. The ten bytes that follow, ":SNOMED-CT", double
  // the hash ten times, so the two results differ in bit 10.
  EXPECT_NE(C("71878006", "SNOMED-CT")->HashCode(), C("71878007", "SNOMED-CT")->HashCode());
  const std::string snomedLocal = HashToLocalCode("SNOMED-CT");
  // Equal values have to share a key, or a collection would look in the wrong place and not get to
  // ask Equals.
  EXPECT_TRUE(ZudazCollection::KeysOf(C("71878006", "SNOMED-CT")).Meets(ZudazCollection::KeysOf(C("71878006", snomedLocal))));
  Ref<ZudazCollection::IZudazSet> set = ZudazCollection::TOCLSet::Create();
  for (const std::string& system : {std::string("SNOMED-CT"), snomedLocal, std::string("LN")})
    set->Add(C("71878006", system));
  // All three share the key of their code, and Equals then decides: the hashed system equals
  // "SNOMED-CT" and adds nothing, while "LN" is another value, so 1 + 0 + 1 = 2.
  EXPECT_EQ(set->Count(), 2);
  struct Case {
    Ref<IOCLCodedValue> a, b;
    int sign;
  } cases[] = {
      {C("100", "LN", "zzz"), C("99", "ln", "aaa"), -1},  // same system ignoring case: codes as text
      {C("99", "LN"), C("100", "LN"), 1},
      {C("5", "LN", "x"), C("5", "ln", "y"), 0},
      {C("1", "B", "x"), C("1", "A", "x"), 1},  // across systems: "1^x^B" against "1^x^A"
      {C("2", "A"), C("1", "B"), 1},
  };
  for (const Case& c : cases) {
    // Just the sign matters, so r is reduced to it: -7 gives 0 - 1 = -1. As text "100" sorts
    // before "99", because "1" is below "9". A zero here does not mean Equals: "LN" and "ln" order
    // alike, yet equality keeps spellings in different letter case apart.
    const int r = c.a->CompareTo(c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a->AsString() << " " << c.b->AsString();
  }
  Ref<IOCLAny> text = ZudazDatatypes::TOCLString::CreateWithText("1");
  // Ordering has no answer for a value that is not coded and raises, where Equals just says
  // "false".
  EXPECT_THROW(C("1", "LN")->CompareTo(text), ZudazTypes::EZudazException);
  // A Bag keys its elements by the hash: one concept whatever it is called.
  Ref<ZudazTypes::IOCLBag> bag = ZudazCollection::TOCLBag::Create();
  bag->Add(C("1", "LN", "one"));
  EXPECT_EQ(Truth(bag->Includes(C("1", "LN", "uno"))), "true");
}

TEST_F(TerminologyValueTest, OrdinalTextAndXmlForms) {
  struct Ordinal {
    Ref<IOCLCodedValue> value;
    std::string expected;
  } ordinals[] = {
      {C("3", "ORDINAL"), "3"},
      {C("x3", "ORDINAL"), "0"},
      {C("3", "ordinal"), "0"},
      {C("3", "LN"), "0"},
      {TOCLConcept::CreateUndefinedConcept(), "undefined"},
  };
  // The code is read as a number only under the system spelled exactly "ORDINAL": "3" gives 3
  // there, but 0 under "ordinal" or "LN". A code that is no number gives 0 as well, so a 0 does
  // not prove that the code was "0".
  for (const Ordinal& o : ordinals) {
    EXPECT_EQ(Shown(o.value->AsOrdinal()), o.expected) << o.value->AsString();
    EXPECT_EQ(Shown(Read(o.value, "CodedValue", "as_ordinal")), o.expected);
  }

  Ref<IOCLCodedValue> c = C("71878006", "SNOMED-CT", "Calcium measurement");
  EXPECT_EQ(c->AsString(), "71878006^Calcium measurement^SNOMED-CT");
  EXPECT_EQ(ReadText(c, "CodedValue", "code"), "71878006");
  EXPECT_EQ(ReadText(c, "CodedValue", "name"), "Calcium measurement");
  EXPECT_EQ(ReadText(c, "CodedValue", "code_system"), "SNOMED-CT");
  struct Text {
    std::string in, out, code, name, system;
  } texts[] = {
      {"a^b", "a^b^", "a", "b", ""},
      {"a^b^c^d", "a^b^c", "a", "b", "c"},
      {"a", "a^^", "a", "", ""},
      {"", "^^", "", "", ""},
  };
  for (const Text& t : texts) {
    // The fields all start as "old", so one that SetAsString left alone would show. Missing parts
    // become empty and a fourth part is dropped: "a^b^c^d" gives "a^b^c". An empty text gives
    // three empty fields, not an undefined value.
    Ref<IOCLCodedValue> v = C("old", "old", "old");
    v->SetAsString(t.in);
    EXPECT_EQ(v->AsString(), t.out) << t.in;
    EXPECT_EQ(v->GetCode() + "|" + v->GetDisplayName() + "|" + v->GetCodeSystem(), t.code + "|" + t.name + "|" + t.system);
  }
  Ref<IOCLCodedValue> u = C("1", "LN");
  // This text is a marker and not a code: it sets the undefined state, where the texts above fill
  // the three fields.
  u->SetAsString("<undefined>");
  EXPECT_TRUE(u->IsUndefined());
  EXPECT_EQ(u->AsString(), "<undefined>");
  EXPECT_EQ(u->GetCode(), "1");  // nothing else changes
  EXPECT_EQ(Truth(u->HasRelationship(c, c)), "undefined");
  EXPECT_EQ(Truth(c->HasRelationship(c, c)), "false");
  EXPECT_EQ(Call(c, "CodedValue", "get_defining_attributes")->AsString(), ZudazCollection::TOCLBag::Create()->AsString());

  // The XML form reads back equal, in a collection too.
  Ref<ZudazTypes::IOCLSequence> s = ZudazCollection::TOCLSequence::Create();
  s->Add(c);
  TXMLDoc doc("value");
  s->WriteToXML(doc.GetRoot());
  doc.SetFormatOutput(false);
  const std::string xml = doc.AsXML();
  EXPECT_NE(xml.find("code=\"71878006\" name=\"Calcium measurement\" code_system=\"SNOMED-CT\""), std::string::npos)
      << xml;
  TXMLDoc read;
  read.LoadFromString(xml);
  Ref<ZudazTypes::IOCLSequence> back = ZudazCollection::TOCLSequence::Create();
  back->ReadFromXML(read.GetRoot());
  ASSERT_EQ(back->Count(), 1);
  EXPECT_EQ(back->GetItem(0)->AsString(), c->AsString());
}

TEST_F(TerminologyValueTest, RelationshipsCompareAndPrintTheirParts) {
  Ref<IOCLAny> r1 = TOCLConceptRelationship::CreateWithConcepts("363698007", "Finding site", "SNOMED-CT",
                                                                C("1", "SNOMED-CT", "One"), C("2", "SNOMED-CT", "Two"));
  Ref<IOCLAny> r2 = TOCLConceptRelationship::CreateWithConcepts("x", "y", "z", C("3", "L"), C("4", "L"));
  // The keys are quoted but the values are not, so this is not JSON: Finding site stands bare. A
  // change of spacing or key order fails here.
  EXPECT_EQ(r1->AsString(),
            "{\"FirstConcept\":{\"Code\":1, \"Name\":One, \"CodeSystem\":SNOMED-CT}, \"Relationship\":{\"Code\":363698007, "
            "\"Name\":Finding site, \"CodeSystem\":SNOMED-CT}, \"SecondConcept\":{\"Code\":2, \"Name\":Two, "
            "\"CodeSystem\":SNOMED-CT}}");
  EXPECT_EQ(Truth(r1->Equals(r2)), "false");
  Ref<IOCLAny> again = TOCLConceptRelationship::CreateWithConcepts("363698007", "Finding site", "SNOMED-CT",
                                                                   C("1", "SNOMED-CT", "One"), C("2", "SNOMED-CT", "Two"));
  EXPECT_EQ(Truth(r1->Equals(again)), "true");
  // Comes after the "false" above, since an undefined side turns the answer into "undefined"
  // whatever the parts are.
  r2->SetUndefined(true);
  EXPECT_EQ(Truth(r1->Equals(r2)), "undefined");
  // Read from the fields, also when undefined.
  EXPECT_EQ(ReadText(r2, "ConceptRelationship", "code"), "x");
  EXPECT_EQ(ReadText(r2, "ConceptRelationship", "name"), "y");
  EXPECT_EQ(ReadText(r2, "ConceptRelationship", "code_system"), "z");
  EXPECT_EQ(ReadText(r2, "ConceptRelationship", "first_concept"), "3^^L");
  EXPECT_EQ(ReadText(r2, "ConceptRelationship", "second_concept"), "4^^L");
}

TEST_F(TerminologyValueTest, ImpliesThroughTheHierarchy) {
  struct Case {
    const char* what;
    Ref<IOCLCodedValue> a, b;
    std::string implied;
  } cases[] = {
      {"self", C(child, "SNOMED-CT"), C(child, "SNOMED-CT"), "true"},
      {"ancestor", C(grandchild, "SNOMED-CT"), C(root, "SNOMED-CT"), "true"},
      {"descendant", C(parent, "SNOMED-CT"), C(child, "SNOMED-CT"), "false"},
      {"unrelated", C(child, "SNOMED-CT"), C(unrelated, "SNOMED-CT"), "false"},
      {"snomed-ct on the other side", C(child, "SNOMED-CT"), C(parent, "snomed-ct"), "true"},
      {"snomed-ct on this side", C(child, "Snomed-CT"), C(parent, "SNOMED-CT"), "true"},
      {"another system", C(child, "LN"), C(parent, "LN"), "false"},
      {"undefined", TOCLConcept::CreateUndefinedConcept(), C(parent, "SNOMED-CT"), "undefined"},
  };
  for (const Case& c : cases) {
    // Implication runs from the specific to the general and includes the concept itself. The
    // letter case of "SNOMED-CT" does not matter here, though it does for equality. Under "LN"
    // even a child and its parent give "false".
    EXPECT_EQ(Truth(c.a->Implies(c.b)), c.implied) << c.what;
    EXPECT_EQ(Truth(Call(c.a, "CodedValue", "implies", {c.b})), c.implied) << c.what;
  }
  // Another system never asks the server.
  Server().ClearRequests();
  // The answer is dropped, as the check is on the request list. SNOMED-CT on the other side alone
  // does not bring a request.
  C(child, "LN")->Implies(C(parent, "SNOMED-CT"));
  EXPECT_EQ(Server().Requests().size(), 0u);
  // An id the server does not know raises the cache's error.
  const std::string unknown = snomedtest::TerminologyTest::NewId();
  // The id is new, so neither the script nor an earlier look-up knows it. Raised gives the
  // exception's class name first and its message second.
  const auto raised = snomedtest::Raised([&] { C(unknown, "SNOMED-CT")->Implies(C(parent, "SNOMED-CT")); });
  EXPECT_EQ(raised.first, "EHL7FailedMethod");
  EXPECT_EQ(raised.second, "SNomed ID " + unknown + " not found");
}

}  // namespace
}  // namespace engineterm
