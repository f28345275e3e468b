// "SD", "SnomedAttribute" and "SnomedAttributeGroup" over the scripted
// hierarchy: components and texts from expression texts, equality with SD
// and CodedValue values, ordering, the three implication forms (and which
// questions each asks), canonical forms, concept information, defining
// attributes and validation with its details.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/xml/xmldoc.h"
#include "hl7/core/hl7matching.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/terminology/tests/server/fixture.h"

namespace engineterm {
namespace {

using exprtest::kClinicalFinding;
using exprtest::kFindingSite;
using snomedtest::Server;
using ZudazDomainOntology::TOCLConcept;
using ZudazSnomedCT::TOCLSnomedUtterance;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLSnomedAttribute;
using ZudazTypes::IOCLSnomedAttributeGroup;
using ZudazTypes::IOCLSnomedUtterance;
using ZudazCollection::IZudazTuple;

Ref<IOCLSnomedUtterance> SD(const std::string& text) { return TOCLSnomedUtterance::CreateFromExpression(text); }
Ref<IOCLCodedValue> C(const std::string& code, const std::string& system) {
  return TOCLConcept::CreateWithCode(code, "", system);
}
// An SD is also a coded value; GetCode, Implies and GetDefiningAttributes are reached through that
// interface.
Ref<IOCLCodedValue> Coded(const Ref<IOCLSnomedUtterance>& sd) { return As<IOCLCodedValue>(sd); }
Ref<IOCLAny> Str(const std::string& text) { return ZudazDatatypes::TOCLString::CreateWithText(text); }

// A member of a detail tuple, as text.
std::string Member(const Ref<IOCLAny>& detail, const std::string& name) {
  // Prints a Boolean by its own AsString, so "isError" reads "True" here, with a capital.
  Ref<IOCLAny> m = As<IZudazTuple>(detail)->GetMember(name);
  return m ? m->AsString() : "(none)";
}

// Sorts before kFindingSite and kSiteDirect, which the cases on attribute and group order rely on.
const std::string kMethod = "260686004";  // an attribute of procedures, not of findings
const std::string kSiteDirect = "405813007";  // another

TEST_F(TerminologyValueTest, ComponentsAndTextsFromExpressionTexts) {
  const std::string fs = kFindingSite;
  // Which of the two ids is the smaller is not known here, so the text is built from both.
  const std::string pair = std::min(child, parent) + "+" + std::max(child, parent);  // printed in code order
  struct Case {
    std::string text, count, attributes, groups, code;
  } cases[] = {
      {child, "1", "0", "0", child},
      {pair, "2", "0", "0", pair},
      {child + ":" + fs + "=" + subsite, "1", "1", "0", child + ":" + fs + "=" + subsite},
      {child + ":{" + fs + "=" + site + "," + fs + "=" + otherSite + "}", "1", "0", "1",
       child + ":{" + fs + "=" + site + "," + fs + "=" + otherSite + "}"},
      // Groups written in the parser's order, by their first attributes' codes.
      {child + ":" + fs + "=" + site + "{" + kMethod + "=" + subsite + "}{" + fs + "=" + otherSite + "}", "1", "1", "2",
       ""},
  };
  // A grouped attribute counts only in its group, so two attributes inside one pair of braces give
  // attribute_count 0 and group_count 1. Each text has to come back unchanged from AsString and
  // serves as the code too.
  for (const Case& c : cases) {
    Ref<IOCLSnomedUtterance> sd = SD(c.text);
    EXPECT_EQ(sd->AsString(), c.text);
    EXPECT_EQ(ReadText(sd, "SD", "count"), c.count) << c.text;
    EXPECT_EQ(ReadText(sd, "SD", "attribute_count"), c.attributes) << c.text;
    EXPECT_EQ(ReadText(sd, "SD", "group_count"), c.groups) << c.text;
    EXPECT_EQ(Coded(sd)->GetCode(), c.code.empty() ? c.text : c.code) << c.text;
    EXPECT_EQ(ReadText(sd, "CodedValue", "code_system"), "SNOMED-CT");
    // Two focus concepts alone already count as a refinement: of the five texts only the single
    // plain id gives false.
    EXPECT_EQ(sd->HasRefinement(), c.text != child) << c.text;
    EXPECT_TRUE(sd->SupportsType(TypeNamed("CodedValue")));  // accepted wherever a CodedValue is
  }

  // The attribute A=B: its code, the code system always SNOMED-CT, no second concept.
  Ref<IOCLSnomedUtterance> one = SD(child + ":" + fs + "=" + subsite);
  Ref<IOCLSnomedAttribute> a = one->AttributeAt(0);
  EXPECT_EQ(a->AsString(), fs + "=" + subsite);
  EXPECT_EQ(ReadText(a, "SnomedAttribute", "code"), fs);
  EXPECT_EQ(ReadText(a, "SnomedAttribute", "code_system"), "SNOMED-CT");
  EXPECT_EQ(ReadText(a, "SnomedAttribute", "first_concept"), fs + "^^SNOMED-CT");
  // The attribute's value is not found in second_concept but through GetValueExpression, as an
  // expression with focus concepts of its own.
  EXPECT_TRUE(Read(a, "SnomedAttribute", "second_concept")->IsUndefined());
  EXPECT_EQ(a->GetValueExpression()->FocusConceptAt(0)->GetCode(), subsite);
  EXPECT_EQ(As<IOCLSequence>(Read(one, "SD", "attributes"))->Count(), 1);
  // A group {A=B,C=D}: two attributes, none of them counted as ungrouped.
  Ref<IOCLSnomedUtterance> grouped = SD(child + ":{" + fs + "=" + site + "," + fs + "=" + otherSite + "}");
  Ref<IOCLSnomedAttributeGroup> g = grouped->GroupAt(0);
  EXPECT_EQ(g->AsString(), "{" + fs + "=" + site + "," + fs + "=" + otherSite + "}");
  EXPECT_EQ(ReadText(g, "SnomedAttributeGroup", "count"), "2");
  EXPECT_EQ(As<IOCLSequence>(Read(g, "SnomedAttributeGroup", "attributes"))->Count(), 2);
  // Reading past the end raises and gives no null. With all its attributes in a group, the
  // expression has no ungrouped one, so even index 0 is past the end.
  EXPECT_THROW(g->AttributeAt(2), EIntfCastError);
  EXPECT_THROW(grouped->AttributeAt(0), EIntfCastError);
  // A refined value shows in brackets.
  Ref<IOCLSnomedUtterance> nested = SD(child + ":" + fs + "=(" + site + ":" + fs + "=" + subsite + ")");
  EXPECT_EQ(nested->AttributeAt(0)->AsString(), fs + "=(" + site + ":" + fs + "=" + subsite + ")");
  // The XML form is the expression text, read back without asking the server.
  Ref<IOCLSequence> list = ZudazCollection::TOCLSequence::Create();
  list->Add(nested);
  // "&" is no expression, so this value is undefined; it shows that the undefined state survives
  // the XML form as well.
  list->Add(TOCLSnomedUtterance::CreateForCode("&", ""));
  TXMLDoc doc("value");
  list->WriteToXML(doc.GetRoot());
  // Cleared after building and writing, so that the count below covers the reading alone.
  Server().ClearRequests();
  Ref<IOCLSequence> back = ZudazCollection::TOCLSequence::Create();
  back->ReadFromXML(doc.GetRoot());
  EXPECT_EQ(Server().Requests().size(), 0u);
  ASSERT_EQ(back->Count(), 2);
  EXPECT_EQ(back->GetItem(0)->AsString(), nested->AsString());
  EXPECT_EQ(ReadText(back->GetItem(0), "SD", "attribute_count"), "1");
  EXPECT_TRUE(back->GetItem(1)->IsUndefined());
  // Verbose forms carry the cache's terms.
  EXPECT_EQ(Call(SD(child), "SD", "verbose_form")->AsString(), child + "|Child finding|");
}

TEST_F(TerminologyValueTest, AnExpressionThatDoesNotParse) {
  // Emptied first, so that the line found below was logged by this one conversion.
  fakes::ClearJournal();
  // A text that does not parse raises nothing here: the error is logged and the value is left
  // undefined. Its count is undefined as well, but its group_count is "0", so the two cannot be
  // tested alike.
  Ref<IOCLSnomedUtterance> bad = TOCLSnomedUtterance::CreateForConcept(C("12 & 13", "SNOMED-CT"));
  EXPECT_TRUE(bad->IsUndefined());
  EXPECT_EQ(bad->AsString(), "<undefined>");
  EXPECT_TRUE(Read(bad, "SD", "count")->IsUndefined());
  EXPECT_EQ(ReadText(bad, "SD", "group_count"), "0");
  const auto lines = fakes::Journal();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    // With position 0, rfind tests for a prefix; the message that follows the method's name is
    // left open.
    return l.rfind("LogException TOCLSnomedUtterance.CreateForConcept: ", 0) == 0;
  }));
  // SetAsString of text that does not parse keeps the components it had.
  Ref<IOCLSnomedUtterance> sd = SD(child);
  // Unlike creation from a bad text, this does not make the value undefined.
  sd->SetAsString("12 & 13");
  EXPECT_FALSE(sd->IsUndefined());
  EXPECT_EQ(sd->AsString(), child);
  EXPECT_EQ(Coded(sd)->GetCode(), child);
  // A value made by class name has no text and no refinement; new text replaces the old.
  Ref<IOCLAny> made = As<IOCLAny>(Zudaz::FindZudazClass("TOCLSnomedUtterance").create());
  EXPECT_EQ(made->AsString(), "");
  made->InitializeFrom(Str(parent));
  EXPECT_EQ(made->AsString(), parent);
  made->SetAsString(child + "+" + unrelated);
  // Two and not three: parent, set before, is gone.
  EXPECT_EQ(ReadText(made, "SD", "count"), "2");
}

TEST_F(TerminologyValueTest, EqualityAndOrdering) {
  const std::string local = HashToLocalCode("SNOMED-CT");
  struct Case {
    const char* what;
    Ref<IOCLAny> a, b;
    std::string equal;
  } cases[] = {
      {"same text", SD(child), SD(child), "true"},
      {"other text", SD(child), SD(parent), "false"},
      {"a SNOMED CT code of the same text", SD(child + "+" + parent), C(parent + "+" + child, "SNOMED-CT"), "true"},
      {"a SNOMED CT code of another concept", SD(child), C(parent, "SNOMED-CT"), "false"},
      {"one focus concept, hashed local system", SD(child), C(child, local), "true"},
      {"one focus concept, other system", SD(child), C(child, "LN"), "false"},
      {"two focus concepts, hashed local system", SD(child + "+" + parent), C(child, local), "false"},
      {"not coded", SD(child), Str(child), "false"},
      {"undefined", TOCLSnomedUtterance::CreateForCode("&", ""), SD(child), "undefined"},
  };
  // Against a SNOMED CT code both sides are read as expressions, so the order of focus concepts in
  // the text does not matter. Against another system a single focus concept can match by the
  // coded-value rules, hashed local system included, but two cannot. A plain String is unequal
  // even with the same text.
  for (const Case& c : cases) EXPECT_EQ(Truth(c.a->Equals(c.b)), c.equal) << c.what;

  // The refinement plays no part in the order. Were the whole text used, ":" (58) against "1" (49)
  // would put the refined value last; by focus concept, child is a prefix of child + "1" and comes
  // first. For the same reason the next line gives 0 for two values that are not equal.
  EXPECT_LT(SD(child + ":" + kFindingSite + "=" + site)->CompareTo(SD(child + "1")), 0);
  EXPECT_EQ(SD(child)->CompareTo(SD(child + ":" + kFindingSite + "=" + site)), 0);
  // Ordering raises for a plain coded value, which Equals accepts, and also for an undefined SD.
  EXPECT_THROW(SD(child)->CompareTo(C(child, "SNOMED-CT")), ZudazTypes::EZudazException);
  EXPECT_THROW(SD(child)->CompareTo(TOCLSnomedUtterance::CreateForCode("&", "")), ZudazTypes::EZudazException);
  // Attributes by their codes whatever their values; groups by their first attributes.
  Ref<IOCLSnomedUtterance> two = SD(child + ":" + kMethod + "=" + site + "," + kFindingSite + "=" + otherSite);
  Ref<IOCLSnomedAttribute> method = two->AttributeAt(0), findingSite = two->AttributeAt(1);
  ASSERT_EQ(method->GetAttributeConcept()->GetCode(), kMethod);  // the parser puts them in code order
  EXPECT_EQ(method->CompareTo(SD(parent + ":" + kMethod + "=" + subsite)->AttributeAt(0)), 0);
  EXPECT_LT(method->CompareTo(findingSite), 0);
  // Both attributes were fetched before the first write, so overwriting place 0 loses neither.
  // SetAttributeAt keeps the order it is given; it takes Sort to restore code order.
  two->SetAttributeAt(0, findingSite);
  two->SetAttributeAt(1, method);
  EXPECT_EQ(two->AttributeAt(0)->GetAttributeConcept()->GetCode(), kFindingSite);
  two->Sort();
  EXPECT_EQ(two->AttributeAt(0)->GetAttributeConcept()->GetCode(), kMethod);
  Ref<IOCLAny> empty = As<IOCLAny>(Zudaz::FindZudazClass("TOCLSnomedAttributeGroup").create());
  Ref<IOCLSnomedAttributeGroup> group = SD(child + ":{" + kFindingSite + "=" + site + "}")->GroupAt(0);
  // Groups compare by their first attribute, and the empty group has none, so there is nothing to
  // order by.
  EXPECT_THROW(group->CompareTo(empty), ZudazTypes::EZudazException);
  EXPECT_EQ(group->CompareTo(SD(parent + ":{" + kFindingSite + "=" + subsite + "}")->GroupAt(0)), 0);
}

TEST_F(TerminologyValueTest, ImplicationTriesTheHierarchyFirst) {
  const std::string fs = kFindingSite;
  // The target's canonical form names its own parent, which only a
  // canonical form of the same is-a pair contains.
  Server().Script("SNOMED_CANONICAL_FORM", parent, {"RDT|Is a(116680003)|Parent finding(" + parent + ")"});
  struct Case {
    const char* what;
    std::string expression, target;
    std::string implied;
    bool canonical;  // canonical forms were asked for
  } cases[] = {
      {"ancestor", child, parent, "true", false},
      {"own id, not among its ancestors", child, child, "false", false},
      {"descendant", parent, child, "false", false},
      {"one of two focus concepts is-a", unrelated + "+" + child, parent, "true", false},
      {"two focus concepts fall back to canonical forms", unrelated + "+" + site, parent, "false", true},
      {"a refined expression falls back", site + ":" + fs + "=" + subsite, root, "true", true},
  };
  for (const Case& c : cases) {
    // Cleared per case, so the count tells whether this very question needed canonical forms.
    Server().ClearRequests();
    // The String form first looks for the target among the ancestors of the focus concepts. A
    // plain single concept ends there, so its own id gives "false". A second focus concept or a
    // refinement leads on to canonical forms, which can still say "true", as in the last case.
    EXPECT_EQ(Truth(Call(SD(c.expression), "SD", "implies", {Str(c.target)})), c.implied) << c.what;
    EXPECT_EQ(Server().Count("SNOMED_CANONICAL_FORM") > 0, c.canonical) << c.what;
  }

  struct Pair {
    const char* what;
    std::string a, b, implied;
  } pairs[] = {
      {"same expression", child + ":" + fs + "=" + subsite, child + ":" + fs + "=" + subsite, "true"},
      {"more specific site", child + ":" + fs + "=" + subsite, child + ":" + fs + "=" + site, "true"},
      {"less specific site", child + ":" + fs + "=" + site, child + ":" + fs + "=" + subsite, "false"},
      {"unrelated site", child + ":" + fs + "=" + otherSite, child + ":" + fs + "=" + site, "false"},
      {"plain concepts by the hierarchy", grandchild, parent, "true"},
      {"plain concepts, the other way", parent, grandchild, "false"},
  };
  for (const Pair& p : pairs) {
    // The specific implies the general: subsite lies below site, so a finding at subsite implies
    // one at site, and the reverse is "false".
    EXPECT_EQ(Truth(SD(p.a)->ImpliesExpression(SD(p.b))), p.implied) << p.what;
    // The String and SD forms share the name "implies"; Call picks between them by the argument's
    // type.
    EXPECT_EQ(Truth(Call(SD(p.a), "SD", "implies", {SD(p.b)})), p.implied) << p.what;
  }

  // The coded-value form: SNOMED CT in any letter case goes to the hierarchy.
  EXPECT_EQ(Truth(Coded(SD(child))->Implies(C(parent, "snomed-ct"))), "true");
  EXPECT_EQ(Truth(Coded(SD(child))->Implies(C(parent, "LN"))), "false");
  // The concept's own id gives "true" here, where the String form above gives "false".
  EXPECT_EQ(Truth(Coded(SD(child))->Implies(C(child, "SNOMED-CT"))), "true");
  EXPECT_EQ(Truth(Call(SD(child), "CodedValue", "implies", {C(root, "SNOMED-CT")})), "true");
  Ref<IOCLSnomedUtterance> undefined = TOCLSnomedUtterance::CreateForCode("&", "");
  EXPECT_EQ(Truth(undefined->ImpliesConceptId(As<ZudazTypes::IOCLString>(Str(root)))), "undefined");
  EXPECT_EQ(Truth(SD(child)->ImpliesExpression(undefined)), "undefined");
}

TEST_F(TerminologyValueTest, CanonicalFormConceptInformationAndDefiningAttributes) {
  const std::string form = Call(SD(child), "SD", "get_canonical_form")->AsString();
  EXPECT_EQ(form.rfind("\"    Short Canonical Form for: " + child + "\",", 0), 0u) << form;
  EXPECT_EQ(form.back(), ',');
  EXPECT_NE(form.find(root), std::string::npos);
  // The id stands at the very start of field 9, so the form was asked for child itself.
  EXPECT_EQ(termtest::Field(Server().Last("SNOMED_CANONICAL_FORM"), "QRD", 9).find(child), 0u);
  // An attribute adds its pair to the focus concept's form.
  const std::string refined =
      SD(child + ":" + kFindingSite + "=" + subsite)->CanonicalFormValue()->AsString();
  EXPECT_NE(refined.find(subsite), std::string::npos) << refined;

  EXPECT_EQ(ReadText(SD(child), "SD", "preferred_name"), "Child finding");
  // With two focus concepts the name is that of the first in code order, so the smaller id
  // decides.
  EXPECT_EQ(ReadText(SD(child + "+" + parent), "SD", "preferred_name"), child < parent ? "Child finding" : "Parent finding");
  EXPECT_EQ(ReadText(SD(child), "SD", "top_level_concept_id"), kClinicalFinding);
  Server().Script("SYNONYM_OF", child, {"RDT|first", "RDT|second"});
  EXPECT_EQ(As<ZudazTypes::IOCLCollection>(Read(SD(child), "SD", "synonyms"))->Count(), 2);
  // The two synonyms of child are still scripted; a value with two focus concepts gives none all
  // the same.
  EXPECT_EQ(As<ZudazTypes::IOCLCollection>(Read(SD(child + "+" + parent), "SD", "synonyms"))->Count(), 0);
  // The display name comes from the cache when the wrapped value has none.
  EXPECT_EQ(ReadText(TOCLSnomedUtterance::CreateForCode(child, ""), "CodedValue", "name"), "Child finding");
  EXPECT_EQ(ReadText(TOCLSnomedUtterance::CreateForCode(child, "given"), "CodedValue", "name"), "given");

  // One relationship per defining relationship row, first concept the value itself.
  GetSMCache()->GetConcept(kFindingSite);  // known before: the answer's rows still name their targets
  // The row names attribute and target by id alone. The terms checked below, "Finding site" and
  // "Body site", are not in it.
  Server().Script("FIND_ATTRIBUTES", child, {"RDT|REL|" + std::string(kFindingSite) + "||||||||0|1|||" + site});
  Ref<IOCLSnomedUtterance> sd = SD(child);
  Ref<ZudazTypes::IOCLBag> defining = Coded(sd)->GetDefiningAttributes();
  ASSERT_EQ(defining->Count(), 1);
  Ref<IOCLAny> r = defining->GetItem(0);
  EXPECT_EQ(ReadText(r, "ConceptRelationship", "code"), kFindingSite);
  EXPECT_EQ(ReadText(r, "ConceptRelationship", "name"), "Finding site");
  EXPECT_EQ(ReadText(r, "ConceptRelationship", "code_system"), "SNOMED-CT");
  // Compared by address: the first concept is the SD itself, not a copy. Both sides are cast to
  // IOCLAny, since pointers to different interfaces of one object need not be equal.
  EXPECT_EQ(As<IOCLAny>(Read(r, "ConceptRelationship", "first_concept")).get(), As<IOCLAny>(sd).get());
  EXPECT_EQ(ReadText(Read(r, "ConceptRelationship", "second_concept"), "CodedValue", "name"), "Body site");
  EXPECT_NE(termtest::Field(Server().Last("FIND_ATTRIBUTES"), "QRD", 9).find(child), std::string::npos);
}

TEST_F(TerminologyValueTest, ValidationAndItsDetails) {
  const std::string fs = kFindingSite;
  std::string wrongDigit = child;
  wrongDigit.back() = wrongDigit.back() == '9' ? '0' : wrongDigit.back() + 1;
  // Its check digit has to be right, or the case below would report that instead of "not found".
  const std::string unknown = snomedtest::TerminologyTest::NewId();
  struct Case {
    const char* what;
    std::string text;
    std::string valid;                       // "validate"
    std::string detailId, detailText, inError;  // "" when no detail; the value itself for E005
  } cases[] = {
      {"valid", child + ":" + fs + "=" + site, "true", "", "", ""},
      {"a valid group", child + ":{" + fs + "=" + site + "}", "true", "", "", ""},
      {"wrong check digit", wrongDigit, "false", "E005", "Invalid Snomed Check digit check", wrongDigit},
      {"unknown concept", unknown, "false", "E005", "SNomed ID " + unknown + " not found", unknown},
      {"two attributes not for findings", child + ":" + kMethod + "=" + site + "," + kSiteDirect + "=" + site, "false",
       "E010", "Invalid qualifier", kMethod + "^^SNOMED-CT"},
      {"an unknown value", child + ":" + fs + "=" + unknown, "false", "E010", "Invalid qualifier", fs + "^^SNOMED-CT"},
      {"a bad group after good attributes", child + ":" + fs + "=" + site + "{" + kSiteDirect + "=" + site + "}{" +
       kMethod + "=" + site + "}", "false", "E010", "Invalid qualifier", kMethod + "^^SNOMED-CT"},  // groups in code order
  };
  for (const Case& c : cases) {
    Ref<IOCLSnomedUtterance> sd = SD(c.text);
    EXPECT_EQ(Truth(Call(sd, "SD", "validate")), c.valid) << c.what;
    // Starting at 3 and 7 shows that ValidateDetailed adds to the counts it is given: one error
    // makes 4, and the warnings stay 7. Callers have to set both before the call.
    int errors = 3, warnings = 7;
    Ref<IOCLSequence> details = ZudazCollection::TOCLSequence::Create();
    EXPECT_EQ(Truth(sd->ValidateDetailed(errors, warnings, details)), c.valid) << c.what;
    EXPECT_EQ(warnings, 7);
    // Two bad attributes still make one error, as the check ends at the first. An unknown id used
    // as a value is reported against its attribute as E010, while as focus concept it is an E005.
    EXPECT_EQ(errors, c.detailId.empty() ? 3 : 4) << c.what;
    ASSERT_EQ(details->Count(), c.detailId.empty() ? 0 : 1) << c.what;
    if (c.detailId.empty()) continue;
    Ref<IOCLAny> d = details->GetItem(0);
    EXPECT_EQ(Member(d, "error_id"), c.detailId) << c.what;
    EXPECT_EQ(Member(d, "errortext"), c.detailText) << c.what;
    EXPECT_EQ(Member(d, "isError"), "True") << c.what;
    // In the case with bad groups the text has kSiteDirect first, but the groups are put in code
    // order, so the one with kMethod is reported.
    EXPECT_EQ(Member(d, "codeInError"), c.inError) << c.what;
  }
  // "validate" does not test check digits: it asks the server.
  std::string another = snomedtest::TerminologyTest::NewId();
  another.back() = another.back() == '9' ? '0' : another.back() + 1;
  Server().ClearRequests();
  EXPECT_EQ(Truth(SD(another)->ValidateValue()), "false");
  // One request in all, the parsing included, as the list was cleared before the SD was made.
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID", another), 1);
  // No focus concept at all.
  Ref<IOCLSnomedUtterance> bad = TOCLSnomedUtterance::CreateForCode("&", "");
  int errors = 0, warnings = 0;
  Ref<IOCLSequence> details = ZudazCollection::TOCLSequence::Create();
  // Without a focus concept the two forms differ: the detailed one says "false" and counts an
  // error, the plain one says "undefined".
  EXPECT_EQ(Truth(bad->ValidateDetailed(errors, warnings, details)), "false");
  EXPECT_EQ(errors, 1);
  ASSERT_EQ(details->Count(), 1);
  EXPECT_EQ(Member(details->GetItem(0), "errortext"), "no focus concept");
  EXPECT_EQ(Truth(bad->ValidateValue()), "undefined");
}

}  // namespace
}  // namespace engineterm
