// The expression objects over the scripted hierarchy: printing with the
// cache's terms, subsumption, merging of attribute lists, validation
// against the concept model, synonyms and ordering.
#include <gtest/gtest.h>

#include <algorithm>

#include "terminology/expressions/snomedctparser.h"
#include "terminology/expressions/tests/hierarchy.h"

namespace exprtest {
namespace {

using snomedtest::Server;

// Passes no term, so a display name asked of the result has to come from the cache.
Ref<IebSnomedUtterance> E(const std::string& text) { return ParseSnomedExpression(text, ""); }

TEST_F(ExpressionTest, TextWithTermsShowsTheCachesPreferredTerms) {
  // The words written beside child are there to be ignored: the expected text carries the cache's
  // term instead.
  Ref<IebSnomedUtterance> e =
      E(child + "|my own words|+" + parent + ":" + kFindingSite + "=" + site + "{" + kFindingSite + "=(" + subsite +
        "+" + otherSite + ")}");
  // Focus concepts come out in the text order of their codes, not as written, so the expected
  // order is worked out from the ids themselves.
  const std::string first = child < parent ? child : parent, second = child < parent ? parent : child;
  auto termed = [&](const std::string& id) { return id + "|" + GetSMCache()->GetConcept(id)->GetPreferredTerm() + "|"; };
  const std::string inner = subsite < otherSite ? termed(subsite) + "+" + termed(otherSite)
                                                : termed(otherSite) + "+" + termed(subsite);
  // The ungrouped attribute is printed before the group with no comma between them, and a value of
  // two concepts keeps its parentheses.
  EXPECT_EQ(e->AsText(true), termed(first) + "+" + termed(second) + ":" + termed(kFindingSite) + "=" + termed(site) +
                                 "{" + termed(kFindingSite) + "=(" + inner + ")}");
  EXPECT_EQ(termed(child), child + "|Child finding|");
  // The display name comes from the cache when none was given.
  EXPECT_EQ(E(grandchild)->GetDisplayName(), "Grandchild finding");
  // A term handed to the parser wins over the cache's "Child finding"-style name.
  EXPECT_EQ(ParseSnomedExpression(grandchild, "Given")->GetDisplayName(), "Given");
}

// One focus concept below the target's is enough, but each refinement of the target must be met
// too. So child with subsite implies parent with site, since both steps go up the hierarchy, while
// child with otherSite fails although child is below parent: otherSite has no ancestors.
TEST_F(ExpressionTest, ImpliesOverTheHierarchy) {
  struct Case {
    const char* what;
    std::string expression, target;
    bool implied;
  } cases[] = {
      {"parent", child, parent, true},
      {"ancestor", grandchild, root, true},
      {"the other way", parent, child, false},
      {"unrelated", child, unrelated, false},
      {"one focus concept of two", unrelated + "+" + child, parent, true},
      {"a refined expression against its focus", child + ":" + kFindingSite + "=" + subsite, child, true},
      {"a refined expression against its focus' parent", child + ":" + kFindingSite + "=" + subsite, parent, true},
      {"composite against composite", child + ":" + kFindingSite + "=" + subsite,
       parent + ":" + kFindingSite + "=" + site, true},
      {"composite against composite, reversed", parent + ":" + kFindingSite + "=" + site,
       child + ":" + kFindingSite + "=" + subsite, false},
      {"composite against an unrelated site", child + ":" + kFindingSite + "=" + otherSite,
       parent + ":" + kFindingSite + "=" + site, false},
  };
  // The target goes in as a raw pointer; its temporary reference lives until the end of the whole
  // statement, so the tree outlasts the call.
  for (const Case& c : cases)
    EXPECT_EQ(E(c.expression)->Implies(E(c.target).get()), c.implied) << c.what;
}

TEST_F(ExpressionTest, AnExpressionImpliesItselfWithoutIsATestOrCanonicalForm) {
  const std::string text = child + ":{" + kFindingSite + "=" + subsite + "}";
  // Requests and journal are emptied first, so the counts and lines below belong to this one
  // comparison.
  Server().ClearRequests();
  fakes::ClearJournal();
  // The text is parsed twice, giving two separate trees: the match rests on what they print, not
  // on being one object.
  EXPECT_TRUE(E(text)->Implies(E(text).get()));
  EXPECT_EQ(Server().Count("PARENT_IDS"), 0);
  EXPECT_EQ(Server().Count("SNOMED_CANONICAL_FORM"), 0);
  const auto lines = fakes::Journal();
  // The journal shows terms although the parsed text had none.
  const std::string termed = child + "|Child finding|:{" + kFindingSite + "|Finding site|=" + subsite + "|Body subsite|}";
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Log 3 Implies object: " + termed), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Log 3 Implies Target: " + termed), lines.end());
  // A SNOMED CT coded value is equal to the expression of its code; another coding system never is.
  Ref<TebSnomedUtterance> single(new TebSnomedUtterance(child, ""));
  // An empty coding system reads as SNOMED-CT, and the differing display name "x" does not stop
  // the two from being equal.
  Ref<IebCodedValue> coded(new TebCodedValue(child, "x", ""));
  EXPECT_TRUE(single->Equals(coded.get()));
  coded->SetCodingSystem("LN");
  EXPECT_FALSE(single->Equals(coded.get()));
  EXPECT_FALSE(single->Equals(nullptr));
}

TEST_F(ExpressionTest, MergingAttributes) {
  auto attribute = [&](const std::string& name, const std::string& value) {
    return Ref<IebSnomedAttribute>(new TebSnomedAttribute(Ref<IebCodedValue>(new TebCodedValue(name, "", "")),
                                                          Ref<IebSnomedUtterance>(new TebSnomedUtterance(value, ""))));
  };
  Ref<TebSnomedAttributeList> list(new TebSnomedAttributeList);
  // Reads the list afresh at each call, as name=value texts in list order, so replacing in place
  // and appending can be told apart.
  auto values = [&] {
    std::vector<std::string> v;
    for (int32_t i = 0; i < list->GetCount(); ++i)
      v.push_back(list->Get(i)->GetName()->GetCode() + "=" + list->Get(i)->GetValue()->AsText(false));
    return v;
  };
  const std::string fs = kFindingSite;
  list->Add(attribute(fs, site), true);
  list->Add(attribute(fs, subsite), true);  // more specific: replaces
  EXPECT_EQ(values(), (std::vector<std::string>{fs + "=" + subsite}));
  list->Add(attribute(fs, site), true);  // more general: nothing changes
  EXPECT_EQ(values(), (std::vector<std::string>{fs + "=" + subsite}));
  list->Add(attribute(fs, otherSite), true);  // unrelated: appended
  // The list already holds two values of this name. Appending once for each unrelated namesake
  // would add root twice and give four entries instead of three.
  list->Add(attribute(fs, root), true);       // unrelated to both namesakes: appended once
  EXPECT_EQ(values(), (std::vector<std::string>{fs + "=" + subsite, fs + "=" + otherSite, fs + "=" + root}));
  // Only values of the same name are weighed against each other: site is more general than the
  // listed subsite, yet it stays because its name is child.
  list->Add(attribute(child, site), true);  // another name
  list->Add(attribute(fs, subsite), false);  // without merging, always
  // Three finding sites, one attribute named child and the unmerged repeat of subsite make five.
  EXPECT_EQ(list->GetCount(), 5);

  // The expression's attributes: the server's defining ones, then its own, merged.
  Server().Script("FIND_ATTRIBUTES", child, {"RDT|REL|" + fs + "||||||||0|1|||" + site});
  // GetAttributes belongs to the class and not to the interface, hence the cast. The returned
  // reference keeps the list alive after the parsed tree is gone.
  Ref<IebSnomedAttributeList> own =
      static_cast<TebSnomedUtterance*>(E(child + ":" + fs + "=" + subsite).get())->GetAttributes();
  // The server's site goes in first and the expression's own subsite, being more specific,
  // replaces it, which leaves one entry.
  ASSERT_EQ(own->GetCount(), 1);
  EXPECT_EQ(own->Get(0)->GetText(), fs + "=" + subsite);
}

TEST_F(ExpressionTest, ValidateAgainstTheConceptModel) {
  const std::string method = "260686004";  // an attribute of procedures, not of findings
  EXPECT_TRUE(E(child + ":" + kFindingSite + "=" + site)->Validate());
  EXPECT_TRUE(E(child + ":{" + kFindingSite + "=" + site + "}")->Validate());
  // Drops earlier lines, so the failure found below can only come from the next Validate.
  fakes::ClearJournal();
  EXPECT_FALSE(E(child + ":{" + method + "=" + site + "}")->Validate());
  bool logged = false;
  // Only the start of the line is compared; what follows the attribute's code is left open.
  for (const std::string& line : fakes::Journal())
    logged = logged ||
             line.rfind("Log 2 Failed Attribute validation for Parent: " + child + " : " + method + ": ", 0) == 0;
  EXPECT_TRUE(logged);
  // An unknown focus concept is invalid; so is an attribute whose value is unknown.
  EXPECT_FALSE(E(NewId())->Validate());
  // Focus concept and attribute name are both valid here, so only the undefined value can make it
  // fail.
  EXPECT_FALSE(E(child + ":" + kFindingSite + "=" + NewId())->Validate());
}

TEST_F(ExpressionTest, SynonymsOrderingAndCodedValues) {
  Server().Script("SYNONYM_OF", child, {"RDT|first", "RDT|second"});
  Ref<IebSnomedUtterance> e = E(child);
  EXPECT_EQ(e->GetSynonyms().Count(), 2);
  // Compares addresses: repeated calls hand out the same list, not equal copies.
  EXPECT_EQ(&e->GetSynonyms(), &e->GetSynonyms());
  // Three calls so far have cost a single request.
  EXPECT_EQ(Server().Count("SYNONYM_OF", child), 1);
  EXPECT_EQ(E(child + "+" + parent)->GetSynonyms().Count(), 0);

  // Codes compare as text, so "1234567" sorts before "234567"; comparing them as numbers would
  // reverse both checks.
  Ref<TebCodedValue> low(new TebCodedValue("1234567", "", "")), high(new TebCodedValue("234567", "", ""));
  EXPECT_LT(low->CompareTo(static_cast<IebCodedValue*>(high.get())), 0);
  EXPECT_GT(high->CompareTo(static_cast<IebCodedValue*>(low.get())), 0);
  EXPECT_EQ(low->GetCodingSystem(), "SNOMED-CT");
  // An expression's code is its only concept's; a composite one answers its coded value's.
  EXPECT_EQ(Supports<IebCodedValue>(E(child))->GetCode(), child);
  Ref<IebSnomedUtterance> two = E(child + "+" + parent);
  // With two focus concepts neither code can stand for the whole, so the code set here is the one
  // answered.
  two->GetCodedValue()->SetCode("own");
  EXPECT_EQ(Supports<IebCodedValue>(two)->GetCode(), "own");
  // Indexes start at zero, so 2 is the first one past the two concepts.
  EXPECT_THROW(two->GetFocusConcept(2), EListError);
}

}  // namespace
}  // namespace exprtest
