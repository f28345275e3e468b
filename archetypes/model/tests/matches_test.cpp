/*
 * Checks match objects through the IMatch interface: type, constraint text, value, validity, and
 * what they write as ADL, as XML and into an archetype element. The fixture provides one archetype
 * as owner and builds the paths, code lists and quantity trees that are passed into the matches.
 * The main test sends a table of factories through one loop, and the smaller tests cover flags,
 * comparison operators and the further interfaces some matches answer to.
 */
#include "archetypes/model/matches.h"

#include <gtest/gtest.h>

#include <functional>

#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"
#include "framework/xml/xmldoc.h"

namespace {

// The order of the members matters. archetype comes first because owner is a plain pointer taken
// from it, and because members are destroyed in reverse, which frees the matches in kept while
// their owner still exists.
struct MatchFixture : ::testing::Test {
  Ref<TEHRArchetype> archetype{new TEHRArchetype("x")};
  IInterface* owner = static_cast<IArchetype*>(archetype.get());
  // Matches made here are kept (and freed) by a holder statement list.
  std::vector<std::unique_ptr<TMatch>> kept;

  // Prints as data[at0001]/items[at0002]/, with a slash after the last segment too. The result
  // goes straight into a match constructor, and nothing here deletes it.
  TcADLNodeReference* Path() {
    auto* path = new TcADLNodeReference(owner);
    path->AddSegment("data", "at0001");
    path->AddSegment("items", "at0002");
    return path;
  }
  // The namespace belongs to the list and not to the single code, so it prints once:
  // [local::at0001, at0002].
  TReferenceList* Codes() {
    auto* list = new TReferenceList(owner);
    list->SetNamespace("local");
    list->Add("at0001");
    list->Add("at0002");
    return list;
  }
  // Builds a new tree on each call, so no two matches share one. The leaf goes in through a Ref,
  // which makes the tree its holder.
  TdADL* Quantity() {
    auto* tree = new TdADL(owner);
    tree->AddStatement(Ref<IdADLStatement>(new TdADLLeaf(owner, "property", "", "[openehr::125]", kDataTermReference)));
    return tree;
  }
};

TEST_F(MatchFixture, EveryClassByItsTexts) {
  // make is a factory and not a ready object, so a match comes into being when the loop reaches
  // its row and is put under an owner at once.
  struct Row {
    std::function<TMatch*()> make;
    TcADLMatchType type;
    const char* constraint;
    const char* value;
    const char* good;  // nullptr: every value passes
    const char* bad;
    const char* adl;   // at indent 1, flags 0
    const char* xml;   // written into <c/>
  };
  // Returns a new list per call because the match takes it over as a unique_ptr.
  auto ints = [] {
    auto list = std::make_unique<TIntegerList>();
    list->Add(1);
    list->Add(3);
    return list;
  };
  // The rows keep a c_str() of this string, so it has to outlive them and must not change after
  // they are built.
  const std::string quantityAdl =
      " matches {\r\n    C_QUANTITY\r\n    <\r\n      property = <[openehr::125]>\r\n    >\r\n  }\r\n";
  // Constraint, value and ADL text often differ for one match. A range with equal bounds shortens
  // its constraint to 5 but keeps 5..5 as its value. Strings are quoted and escaped in the
  // constraint and bare in the value. Ordinals get brackets around the code in the ADL only:
  // 1|[local::at0001]. A use-node match writes its path without the "matches {...}" wrapper, and
  // an object match writes nothing at all.
  const Row rows[] = {
      {[&] { return new TMatch(owner, "numeric"); }, mtAny, "\"numeric\"", "numeric", nullptr, nullptr,
       " matches {\"numeric\"}\r\n", "<c />"},
      {[&] { return new TMatch(owner, ""); }, mtAny, "TMatch Not Complete", "", nullptr, nullptr,
       " matches {TMatch Not Complete}\r\n", "<c />"},
      {[&] { return new TIntegerRange(owner, 5, 5); }, mtIntegerRange, "5", "5..5", nullptr, nullptr,
       " matches {5}\r\n", "<c><rangeLowInt>5</rangeLowInt><rangeHighInt>5</rangeHighInt></c>"},
      {[&] { return new TIntegerRange(owner, 0, kOccurrencesUnbounded); }, mtIntegerRange, "|0..2147483647|",
       "0..2147483647", nullptr, nullptr, " matches {|0..2147483647|}\r\n",
       "<c><rangeLowInt>0</rangeLowInt><rangeHighInt>2147483647</rangeHighInt></c>"},
      {[&] { return new TIntegerMatchList(owner, ints()); }, mtIntegerList, "1, 3", "1, 3", nullptr, nullptr,
       " matches {1, 3}\r\n", "<c />"},
      {[&] { return new TExtendedRange(owner, 0.5L, 2.25L); }, mtExtendedrange, "|0.5..2.25|", "0.5..2.25", nullptr,
       nullptr, " matches {|0.5..2.25|}\r\n", "<c />"},
      // Every number of a list of reals written as a real ("2" would not read).
      {[&] { return new TExtendedList(owner, "1.5, 2", {1.5L, 2.0L}); }, mtExtendedList, "1.5, 2.0", "1.5, 2.0",
       nullptr, nullptr, " matches {1.5, 2.0}\r\n", "<c />"},
      {[&] { return new TBooleanMatch(owner, "TRUE"); }, mtBoolean, "TRUE", "Y", "true", "false",
       " matches {TRUE}\r\n", "<c />"},
      {[&] { return new TCharacter(owner, "abc"); }, mtCharacter, "'[abc]'", "abc", "b", "z",
       " matches {'[abc]'}\r\n", "<c>abc</c>"},
      {[&] { return new TDuration(owner, "PT1M30S"); }, mtDuration, "PT1M30S", "PT1M30S", nullptr, nullptr,
       " matches {PT1M30S}\r\n", "<c><matchData>PT1M30S</matchData></c>"},
      {[&] { return new TNumericalComparison(owner, 0, 5); }, mtNumericalComparator, "|>= 5|", ">= 5", "5", "abc",
       " matches {|>= 5|}\r\n", "<c><rangeLowExt>5</rangeLowExt><rangeHighExt>2147483647</rangeHighExt></c>"},
      {[&] { return new TRegexMatch(owner, "/a.*b/", mtRegex); }, mtRegex, "/a.*b/", "a.*b", nullptr, nullptr,
       " matches {/a.*b/}\r\n", "<c>a.*b</c>"},
      {[&] { return new TDateMatch(owner, "yyyy-mm-dd"); }, mtDate, "TDateMatch", "yyyy-mm-dd", nullptr, nullptr,
       " matches {TDateMatch}\r\n", "<c>YYYY</c>"},
      {[&] { return new TDateTimeMatch(owner, "yyyy-mm-ddThh"); }, mtDateTime, "TDateTimeMatch", "yyyy-mm-ddThh",
       nullptr, nullptr, " matches {TDateTimeMatch}\r\n", "<c>min</c>"},
      {[&] { return new TStringListMatch(owner, {"say \"hi\"", "b"}); }, mtStringlist, "\"say \\\"hi\\\"\", \"b\"",
       "say \"hi\", b", nullptr, nullptr, " matches {\"say \\\"hi\\\"\", \"b\"}\r\n",
       "<c><item value=\"say &quot;hi&quot;\" /><item value=\"b\" /></c>"},
      {[&] { return new TOrdinalChoice(owner, {{"local=at0001", 1}, {"local=at0002", 2}}); }, mtOrdinalChoice,
       "1|local::at0001, 2|local::at0002", "1|local::at0001, 2|local::at0002", nullptr, nullptr,
       " matches {1|[local::at0001], 2|[local::at0002]}\r\n",
       "<c><item code=\"at0001\" namespace=\"local\" ordinalChoice=\"1\" />"
       "<item code=\"at0002\" namespace=\"local\" ordinalChoice=\"2\" /></c>"},
      // Without a terminology the code stands alone in its brackets.
      {[&] { return new TOrdinalChoice(owner, {{"=at0003", 1}}); }, mtOrdinalChoice, "1|::at0003", "1|::at0003",
       nullptr, nullptr, " matches {1|[at0003]}\r\n",
       "<c><item code=\"at0003\" namespace=\"\" ordinalChoice=\"1\" /></c>"},
      {[&] { return new TReferenceSectionMatch(owner, Codes()); }, mtReferenceSection, "[local::at0001, at0002]",
       "[local::at0001, at0002]", nullptr, nullptr, " matches {[local::at0001, at0002]}\r\n",
       "<c><choices namespace=\"local\"><item>at0001</item><item>at0002</item></choices>"
       "<defaultIndex>-1</defaultIndex></c>"},
      {[&] { return new TUseNodeMatch(owner, Path()); }, mtUseNode, "data[at0001]/items[at0002]/",
       "data[at0001]/items[at0002]/", nullptr, nullptr, "data[at0001]/items[at0002]/\r\n",
       "<c><nodePath>data[at0001]/items[at0002]/</nodePath></c>"},
      {[&] { return new TObjectmatch(owner, "ignored"); }, mtObject, "", "", nullptr, nullptr, "", "<c />"},
      {[&] { return new TArchetypeMatch(owner, Path()); }, mtArchetype, "data[at0001]/items[at0002]/",
       "data[at0001]/items[at0002]/", nullptr, nullptr, " matches {data[at0001]/items[at0002]/}\r\n",
       "<c><identifier>data[at0001]/items[at0002]/</identifier><nameOfCodingSystem>OpenEHR</nameOfCodingSystem></c>"},
      {[&] { return new TdADLMatch(owner, Quantity()); }, mtdADL,
       "C_QUANTITY <\r\nproperty = <[openehr::125]>\r\n>\r\n", "", nullptr, nullptr, quantityAdl.c_str(), "<c />"},
      {[&] { return new TQuantityMatch(owner, Quantity()); }, mtQuantity,
       "C_QUANTITY <\r\nproperty = <[openehr::125]>\r\n>\r\n", "", nullptr, nullptr, quantityAdl.c_str(), "<c />"},
      {[&] { return new TAllowArchetypeMatch(owner, "/openEHR-EHR-CLUSTER\\..*/"); }, mtAllowArchetype,
       "/openEHR-EHR-CLUSTER\\..*/", "/openEHR-EHR-CLUSTER\\..*/", nullptr, nullptr,
       " matches {/openEHR-EHR-CLUSTER\\..*/}\r\n", "<c />"},
  };
  for (const Row& row : rows) {
    TMatch* match = row.make();
    // Owned before the first check, so an exception from one of the calls below does not leak the
    // match.
    kept.emplace_back(match);
    IMatch* intf = match;
    const std::string name = MatchTypeName(row.type);
    EXPECT_EQ(intf->GetMatchType(), row.type) << name;
    std::string text;
    intf->GetConstraintText(text);
    EXPECT_EQ(text, row.constraint) << name;
    intf->GetValue(text);
    EXPECT_EQ(text, row.value) << name;
    // Rows without a good value skip both validity checks, and their bad value is not read.
    if (row.good) {
      EXPECT_TRUE(intf->IsValid(row.good)) << name;
      EXPECT_FALSE(intf->IsValid(row.bad)) << name;
    }
    // Of the types in the table, only mtObject does not write its constraint inline; its content
    // is the nested objects.
    EXPECT_EQ(intf->WritesInline(), row.type != mtObject) << name;
    TStringBuffer buffer(0, 64);
    // Indent 1 stands for two spaces. The quantity block therefore closes its brace two spaces in,
    // with C_QUANTITY at four and the property at six.
    intf->WriteADL(buffer, 1, 0);
    EXPECT_EQ(buffer.GetText(), row.adl) << name;
    TXMLNode node("c");
    intf->WriteXML(&node);
    // A match that adds nothing to the node leaves the empty element <c />.
    EXPECT_EQ(node.GetXML(false), row.xml) << name;
    TArchetypeElement element;
    intf->WriteElement(element);
    // The element carries the type by name, spelled as MatchTypeName gives it, and the same text
    // that GetValue returns.
    EXPECT_EQ(element.elementType, name);
    intf->GetValue(text);
    EXPECT_EQ(element.value, text) << name;
  }
}

TEST_F(MatchFixture, FlagsAndElementChoices) {
  TIntegerRange range(owner, 1, 3);
  TStringBuffer buffer(0, 64);
  range.WriteADL(buffer, 0, 6);
  // The flags go with the cardinality before the match, never after its constraint.
  EXPECT_EQ(buffer.GetText(), " matches {|1..3|}\r\n");

  TArchetypeElement element;
  TReferenceSectionMatch codes(owner, Codes());
  codes.WriteElement(element);
  // ASSERT and not EXPECT, because the lines below index the vector and must not run if it is
  // shorter.
  ASSERT_EQ(element.choices.size(), 2u);
  EXPECT_EQ(element.choices[1].code, "at0002");
  EXPECT_EQ(element.choices[1].nameSpace, "local");
  // The first part of each pair has the form namespace=code, so "local=at0001" yields the
  // namespace local and the code at0001. The number is handed on as text, "2" for the second
  // choice.
  TOrdinalChoice ordinals(owner, {{"local=at0001", 1}, {"local=at0002", 2}});
  TArchetypeElement ordinal;
  ordinals.WriteElement(ordinal);
  ASSERT_EQ(ordinal.choices.size(), 2u);
  EXPECT_EQ(ordinal.choices[1].ordinal, "2");
  EXPECT_EQ(ordinal.choices[1].kind, "Ordinal");
  EXPECT_EQ(ordinal.choices[0].nameSpace, "local");
}

TEST_F(MatchFixture, NumericalComparisons) {
  struct Row {
    uint8_t op;
    const char* constraint;
    const char* valid;
    const char* invalid;
    const char* xml;
  };
  // The XML holds a range and no operator, so a comparison is turned into two bounds: >= 2.5 runs
  // from 2.5 to 2147483647, and <= 2.5 from 0 to 2.5. Validity compares numbers and not text, so
  // "2.50" equals 2.5, and " x", which is not a number, is answered with false and no exception.
  const Row rows[] = {
      {0, "|>= 2.5|", "2.5", "2.4", "<c><rangeLowExt>2.5</rangeLowExt><rangeHighExt>2147483647</rangeHighExt></c>"},
      {1, "|> 2.5|", "2.6", "2.5", "<c><rangeLowExt>3.5</rangeLowExt><rangeHighExt>2147483647</rangeHighExt></c>"},
      {2, "|<= 2.5|", "2.5", "2.6", "<c><rangeLowExt>0</rangeLowExt><rangeHighExt>2.5</rangeHighExt></c>"},
      {3, "|< 2.5|", "2", "2.5", "<c><rangeLowExt>0</rangeLowExt><rangeHighExt>1.5</rangeHighExt></c>"},
      {4, "|<> 2.5|", "3", "2.5", "<c><rangeLowExt>3.5</rangeLowExt><rangeHighExt>2147483647</rangeHighExt></c>"},
      {5, "|= 2.5|", "2.50", " x", "<c><rangeLowExt>2</rangeLowExt><rangeHighExt>2</rangeHighExt></c>"},
  };
  // Numbers are written and read with "." whatever the process's settings.
  const char saved = FormatSettings().DecimalSeparator;
  // The setting is shared by the whole process and must be put back. The loop uses EXPECT and not
  // ASSERT, so a failed check does not return before that happens.
  FormatSettings().DecimalSeparator = ',';
  for (const Row& row : rows) {
    TNumericalComparison match(owner, row.op, 2.5L);
    std::string text;
    match.GetConstraintText(text);
    EXPECT_EQ(text, row.constraint);
    EXPECT_TRUE(match.IsValid(row.valid)) << row.constraint;
    EXPECT_FALSE(match.IsValid(row.invalid)) << row.constraint;
    TXMLNode node("c");
    match.WriteXML(&node);
    EXPECT_EQ(node.GetXML(false), row.xml);
  }
  FormatSettings().DecimalSeparator = saved;
  // The constructor accepts operator 6; the refusal comes when the operator is first needed, in
  // each of the four calls below.
  TNumericalComparison bad(owner, 6, 1);
  std::string text;
  TXMLNode node("c");
  for (const auto& call : std::initializer_list<std::function<void()>>{
           [&] { bad.GetConstraintText(text); }, [&] { bad.GetValue(text); }, [&] { bad.IsValid("1"); },
           [&] { bad.WriteXML(&node); }}) {
    try {
      call();
      // Reached only when the call did not throw. Without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Unknown Comparator");
    }
  }
}

TEST_F(MatchFixture, BlocksAndPathsAnswerTheirInterfaces) {
  TdADLMatch quantity(owner, Quantity());
  Ref<IdADL> tree = Supports<IdADL>(static_cast<IMatch*>(&quantity));
  ASSERT_TRUE(tree);
  // Both ways lead to the same tree object, so a change made through the interface is a change to
  // the match's own content.
  EXPECT_EQ(tree->GetInstance(), quantity.Tree());
  TArchetypeMatch archetypeMatch(owner, Path());
  Ref<IcADLNodeReference> path = Supports<IcADLNodeReference>(static_cast<IMatch*>(&archetypeMatch));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->Count(), 2);
  // Segments count from 0, so 1 is the second. The text of a single segment has no trailing slash;
  // the slash comes from the path.
  EXPECT_EQ(static_cast<TcADLNodeName*>(path->GetSegment(1))->GetPathText(), "items[at0002]");
  // A match answers for the kind of content it holds and no other: one with a path gives no dADL
  // tree.
  EXPECT_FALSE(Supports<IdADL>(static_cast<IMatch*>(&archetypeMatch)));
  EXPECT_EQ(MatchTypeName(mtDurationRange), "mtDurationRange");
  // The count is not itself a type, and the lookup answers it with an empty name.
  EXPECT_EQ(MatchTypeName(static_cast<TcADLMatchType>(kMatchTypeCount)), "");
}

}  // namespace
