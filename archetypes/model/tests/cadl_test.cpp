/*
 * Exercises the constraint half of the archetype model through what callers see: occurrence and
 * node name texts, written ADL, path lookup, viewer rows and the depth limit. The fixture supplies
 * an archetype with an empty definition and an ontology of one term, at0000, which the written and
 * viewed texts look up. Statements are built bare, given matches and occurrences, then handed to a
 * parent or to the definition. Where ADL is spelled out it is compared exactly, down to
 * indentation and CRLF, so a change of layout shows up here.
 */
#include "archetypes/model/cadl.h"

#include <gtest/gtest.h>

#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/matches.h"
#include "archetypes/model/ontology.h"

namespace {

// Members are initialised in declaration order, so archetype must stay above owner, which is taken
// from it. The plain pointers owner and definition are borrowed; the archetype holds the
// definition.
struct CadlFixture : ::testing::Test {
  Ref<TEHRArchetype> archetype{new TEHRArchetype("openEHR-EHR-OBSERVATION.test.v1")};
  IInterface* owner = static_cast<IArchetype*>(archetype.get());
  TcADL* definition = nullptr;

  void SetUp() override {
    definition = new TcADL(owner);
    archetype->SetDefinition(Ref<IcADL>(definition));
    Ref<IOntologyManager> manager;
    archetype->GetOntologyManager(manager);
    Ref<ITermList> terms(new TTermList);
    terms->Add("en", "Blood pressure", "", false);
    std::string code;
    // The returned code is dropped because the tests spell it out. This has to stay the first term
    // added, or the texts expecting "Blood pressure" beside at0000 no longer match.
    manager->AddTerms(terms, code);  // at0000
  }
  // Returns a bare pointer that the caller must put in a Ref or hand to a parent. A code goes into
  // the statement's reference list, not into the key of its node name; ListKeysAndPaths depends on
  // that difference.
  TcADLStatement* Statement(const std::string& name, uint8_t kind = kcADLPlain, const char* code = nullptr) {
    auto* statement = new TcADLStatement(owner, std::make_unique<TcADLNodeName>(name, kind));
    if (code) {
      Ref<IReferenceList> codes;
      // This hands out the statement's own list, so adding to it changes the statement.
      statement->GetReferenceList(codes);
      codes->Add(code);
    }
    return statement;
  }
  // Indent 1 is what puts two spaces in front of the expected texts; the braces of a block stay at
  // that indent and its children move in by two more.
  std::string Write(TcADLStatement* statement) {
    Ref<IOntologyManager> manager;
    archetype->GetOntologyManager(manager);
    TStringBuffer buffer(0, 256);
    statement->WriteADL(buffer, 1, manager);
    return buffer.GetText();
  }
  // Statements handed to the definition are freed with it.
  TcADLStatement* Keep(TcADLStatement* statement) {
    definition->AddStatement(Ref<IcADLStatement>(statement));
    return statement;
  }
};

// A single 1 gives an empty text, as it is the default and needs no clause. A lower bound with no
// upper limit writes "1..*", but from 0 it shortens to "*". Both ends of a range belong to it:
// 2..4 holds 2 and 4, not 1 or 5.
TEST_F(CadlFixture, OccurrenceTexts) {
  struct Row {
    IOccurrences* occurrences;
    const char* text;
    int32_t lower, upper;
    std::vector<int32_t> in, out;
  };
  // The list is filled first because the occurrences object takes it over below. Membership is by
  // listed number, so 2 and 4 are refused although they lie between 1 and 5.
  auto list = std::make_unique<TIntegerList>();
  for (int32_t n : {1, 3, 5}) list->Add(n);
  TOccurrences one(owner, 1), three(owner, 3);
  TRangeOccurrences any(owner, 0, kOccurrencesUnbounded), some(owner, 1, kOccurrencesUnbounded),
      optional(owner, 0, 1), bounded(owner, 2, 4);
  TListOccurences odd(owner, std::move(list));
  const Row rows[] = {
      {&one, "", 1, 1, {1}, {0, 2}},
      {&three, "3", 3, 1, {3}, {1}},
      {&any, "*", 0, kOccurrencesUnbounded, {0, 7, kOccurrencesUnbounded}, {-1}},
      {&some, "1..*", 1, kOccurrencesUnbounded, {1, 100}, {0}},
      {&optional, "0..1", 0, 1, {0, 1}, {2}},
      {&bounded, "2..4", 2, 4, {2, 4}, {1, 5}},
      {&odd, "1, 3, 5", 0, 1, {1, 3, 5}, {0, 2, 4}},
  };
  for (const Row& row : rows) {
    std::string text;
    row.occurrences->GetText(text);
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(row.occurrences->GetLower(), row.lower) << row.text;
    EXPECT_EQ(row.occurrences->GetUpper(), row.upper) << row.text;
    for (int32_t n : row.in) EXPECT_TRUE(row.occurrences->Contains(n)) << row.text << " " << n;
    for (int32_t n : row.out) EXPECT_FALSE(row.occurrences->Contains(n)) << row.text << " " << n;
  }
  one.SetFlags(4);
  EXPECT_EQ(one.GetFlags(), 4);
}

// A plain name puts its key in brackets after it. For use_archetype the key stands in place of the
// name, so SECTION does not appear in the text. The other keywords are followed by the name and a
// trailing space, which is part of the expected text.
TEST_F(CadlFixture, NodeNameTextsByKind) {
  const std::tuple<uint8_t, const char*, const char*, const char*> rows[] = {
      {kcADLPlain, "items", "", "items"},
      {kcADLPlain, "items", "at0001", "items[at0001]"},
      {kcADLUseNode, "ELEMENT", "", "use_node ELEMENT "},
      {kcADLUseArchetype, "SECTION", "openEHR-EHR-SECTION.x.v1", "use_archetype openEHR-EHR-SECTION.x.v1"},
      {kcADLAllowArchetype, "CLUSTER", "", "allow_archetype CLUSTER "},
      {kcADLInclude, "archetype_id/value", "", "include archetype_id/value "},
      {kcADLExclude, "archetype_id/value", "", "exclude archetype_id/value "},
  };
  for (const auto& [kind, name, key, text] : rows) {
    TcADLNodeName nodeName(name, kind);
    nodeName.SetKey(key);
    EXPECT_EQ(nodeName.AsADL(), text);
  }
  // 6 is a kind outside the table above. The constructor accepts it, and the refusal comes when
  // the text is asked for. ADD_FAILURE catches the case where AsADL returns quietly.
  TcADLNodeName unknown("x", 6);
  try {
    unknown.AsADL();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "New Node type");
  }
}

TEST_F(CadlFixture, StatementWriter) {
  struct Row {
    // Rows hold factories, so a statement is made just before the definition takes it and none
    // waits without an owner while the table is built.
    std::function<TcADLStatement*()> make;
    std::string adl;
  };
  const Row rows[] = {
      // An inline match ends the statement on its line.
      {[&] {
         TcADLStatement* s = Statement("value");
         s->SetMatch(Ref<IMatch>(new TIntegerRange(owner, 0, 10)));
         s->SetOccurrences(Ref<IOccurrences>(new TRangeOccurrences(owner, 0, 1)));
         return s;
       },
       "  value occurrences matches {0..1} matches {|0..10|}\r\n"},
      // An object match with children and a code the ontology knows.
      {[&] {
         // The ontology text follows "matches" as a comment, ahead of the opening brace. The
         // at0000 added in SetUp therefore ends the first line with "--Blood pressure", and the
         // brace has to start a new line to stay out of the comment.
         TcADLStatement* s = Statement("OBSERVATION", kcADLPlain, "at0000");
         TcADLStatement* child = Statement("data");
         child->SetMatch(Ref<IMatch>(new TMatch(owner, "numeric")));
         s->AddChild(Ref<IcADLStatement>(child));
         return s;
       },
       "  OBSERVATION[at0000] matches   --Blood pressure\r\n  {\r\n    data matches {\"numeric\"}\r\n  }\r\n"},
      // A code without ontology text; an object without children has no
      // block (an empty one does not read back), so no matches clause.
      {[&] { return Statement("CLUSTER", kcADLPlain, "at0009"); }, "  CLUSTER[at0009]   --\r\n"},
      // Cardinality with its flags; occurrences never carry them.
      {[&] {
         TcADLStatement* s = Statement("items");
         s->SetCardinality(Ref<IOccurrences>(new TRangeOccurrences(owner, 1, kOccurrencesUnbounded)));
         s->SetOccurrences(Ref<IOccurrences>(new TOccurrences(owner, 3)));
         // Flag 4 is written as "; ordered" inside the cardinality braces, while the occurrences
         // beside it stay a plain {3}.
         s->SetFlags(4);
         return s;
       },
       "  items occurrences matches {3} cardinality matches {1..*; ordered}\r\n"},
      {[&] {
         TcADLStatement* s = Statement("items");
         s->SetCardinality(Ref<IOccurrences>(new TRangeOccurrences(owner, 0, 2)));
         // The combined value 3 is written as "; unique".
         s->SetFlags(2 | 1);
         return s;
       },
       "  items cardinality matches {0..2; unique}\r\n"},
      // use_node: the keyword and type once, then the path.
      {[&] {
         TcADLStatement* s = Statement("ELEMENT", kcADLUseNode);
         auto* path = new TcADLNodeReference(owner);
         // Segments are written as name, bracketed code and a slash, so the path ends in a slash
         // after its last segment as well.
         path->AddSegment("data", "at0001");
         path->AddSegment("items", "at0002");
         s->SetMatch(Ref<IMatch>(new TUseNodeMatch(owner, path)));
         return s;
       },
       "  use_node ELEMENT data[at0001]/items[at0002]/\r\n"},
  };
  for (const Row& row : rows) {
    TcADLStatement* statement = Keep(row.make());
    EXPECT_EQ(Write(statement), row.adl);
  }
}

// A statement is addressed by its node name's key, or by its code if it has exactly one, and
// otherwise by its name. The four children cover a key, one code, no code and two codes.
TEST_F(CadlFixture, ListKeysAndPaths) {
  TcADLStatement* root = Keep(Statement("OBSERVATION", kcADLPlain, "at0000"));
  TcADLStatement* keyed = Statement("ELEMENT");
  // The key is set on the name itself and the reference list stays empty, yet the statement is
  // found as at0001.
  keyed->NodeName().SetKey("at0001");
  root->AddChild(Ref<IcADLStatement>(keyed));
  root->AddChild(Ref<IcADLStatement>(Statement("CLUSTER", kcADLPlain, "at0005")));
  root->AddChild(Ref<IcADLStatement>(Statement("items")));
  TcADLStatement* twoCodes = Statement("ELEMENT", kcADLPlain, "at0006");
  Ref<IReferenceList> codes;
  twoCodes->GetReferenceList(codes);
  // With at0006 and at0007 neither code identifies the statement alone, so its list key falls back
  // to "ELEMENT".
  codes->Add("at0007");
  root->AddChild(Ref<IcADLStatement>(twoCodes));
  EXPECT_EQ(keyed->ListKey(), "at0001");
  EXPECT_EQ(twoCodes->ListKey(), "ELEMENT");

  // Steps are matched without regard to case, and a bracketed code counts as a further step, so
  // "/at0000[at0005]" reaches the second child. Text before the first slash is skipped, as
  // "x/at0000/at0001" shows. A step that matches nothing, or an empty path, leaves the result
  // null.
  const std::pair<const char*, TcADLStatement*> rows[] = {
      {"/at0000/at0001", keyed},
      {"/AT0000/At0001", keyed},
      {"/at0000", root},
      {"/at0000[at0005]", root->Child(1)},
      {"/at0000/items", root->Child(2)},
      {"/at0000/ELEMENT", twoCodes},
      {"x/at0000/at0001", keyed},
      {"/at0000/at0009", nullptr},
      {"/at0009", nullptr},
      {"", nullptr},
  };
  for (const auto& [path, expected] : rows) {
    // A fresh reference for each path keeps one row's find from showing up in the next.
    Ref<IcADLStatement> found;
    definition->FindByPath(path, found);
    EXPECT_EQ(found.get(), static_cast<IcADLStatement*>(expected)) << path;
  }
  EXPECT_EQ(root->IndexOfName("items"), 2);
  // Unlike path steps and FindChild, IndexOfName compares case exactly and answers -1 when nothing
  // matches.
  EXPECT_EQ(root->IndexOfName("ITEMS"), -1);
  Ref<IcADLStatement> child;
  root->FindChild("AT0005", child);
  EXPECT_TRUE(child);
  // A child added gets the defaults.
  Ref<IOccurrences> occurrences;
  child->GetOccurrences(occurrences);
  ASSERT_TRUE(occurrences);
  Ref<IMatch> match;
  child->GetMatch(match);
  // No match was set on this child, so the object match comes from the defaults.
  EXPECT_EQ(match->GetMatchType(), mtObject);
  Ref<IArchetype> back;
  child->GetArchetype(back);
  EXPECT_EQ(back.get(), static_cast<IArchetype*>(archetype.get()));
}

// The viewer puts a statement on one line. Constraints that fit are shown in full, while a
// quantity is reduced to C_QUANTITY and unfolds into child rows.
TEST_F(CadlFixture, ViewerRows) {
  TcADLStatement* root = Keep(Statement("OBSERVATION", kcADLPlain, "at0000"));
  TcADLStatement* quantity = Statement("value");
  auto* tree = new TdADL(owner);
  tree->AddStatement(Ref<IdADLStatement>(new TdADLLeaf(owner, "units", "", "mm[Hg]", kDataText)));
  quantity->SetMatch(Ref<IMatch>(new TQuantityMatch(owner, tree)));
  quantity->SetOccurrences(Ref<IOccurrences>(new TRangeOccurrences(owner, 0, 1)));
  root->AddChild(Ref<IcADLStatement>(quantity));
  TcADLStatement* choice = Statement("defining_code");
  auto* list = new TReferenceList(owner);
  list->Add("at0000");
  // at0001 has no ontology text, so its place in the description is a bare "--" after the one for
  // at0000.
  list->Add("at0001");
  choice->SetMatch(Ref<IMatch>(new TReferenceSectionMatch(owner, list)));
  root->AddChild(Ref<IcADLStatement>(choice));
  TcADLStatement* range = Statement("magnitude");
  range->SetMatch(Ref<IMatch>(new TIntegerRange(owner, 0, 300)));
  root->AddChild(Ref<IcADLStatement>(range));

  struct Row {
    ITreeItem* item;
    const char* text;
    const char* description;
    int32_t children, image;
  };
  // Image 6 goes with the rows that have children and image 2 with those that have none.
  const Row rows[] = {
      {root, "OBSERVATION[at0000] --Blood pressure", "Blood pressure", 3, 6},
      {quantity, "value occurences matches {0..1} C_QUANTITY", "", 1, 6},
      {choice, "defining_code matches {[at0000, at0001]} --Blood pressure --", " --Blood pressure --", 0, 2},
      {range, "magnitude matches {|0..300|}", "", 0, 2},
      {definition, "Definition", "", 1, 6},
  };
  for (const Row& row : rows) {
    std::string text;
    row.item->GetText(-1, text);
    EXPECT_EQ(text, row.text);
    row.item->GetText(0, text);
    EXPECT_EQ(text, row.text);
    // text still holds the row's caption here, so the empty result also proves that column 1
    // overwrites it.
    row.item->GetText(1, text);
    EXPECT_EQ(text, "");
    row.item->GetDescription(text);
    EXPECT_EQ(text, row.description) << row.text;
    EXPECT_EQ(row.item->GetChildCount(), row.children) << row.text;
    EXPECT_EQ(row.item->GetImageIndex(), row.image) << row.text;
  }
  // A quantity shows the rows of its dADL block.
  Ref<ITreeItem> unit;
  static_cast<ITreeItem*>(quantity)->GetChild(0, unit);
  std::string text;
  unit->GetText(0, text);
  EXPECT_EQ(text, "units->mm[Hg]");
}

// The tree is built from the leaf up. It starts as one level and each pass puts a parent on top,
// so with a limit of 1024 the loop runs 1023 times and ends exactly at the limit.
TEST_F(CadlFixture, OneNestingLimit) {
  Ref<IcADLStatement> top(Statement("leaf"));
  for (size_t level = 2; level <= kADLMaxNesting; ++level) {
    auto* node = Statement("n");
    // The Ref is taken before AddChild, so the new node has an owner even if that call throws.
    Ref<IcADLStatement> held(node);
    node->AddChild(top);
    top = held;
  }
  auto* refused = Statement("n");
  Ref<IcADLStatement> heldRefused(refused);
  EXPECT_THROW(refused->AddChild(top), Exception);
  // The definition accepts a tree already at the limit, so it does not count as a level itself.
  definition->AddStatement(top);
  definition->AddStatement(heldRefused);
  Ref<IOntologyManager> manager;
  archetype->GetOntologyManager(manager);
  TStringBuffer buffer(0, 4096);
  definition->WriteADL(buffer, 0, manager);
  // The bound of 8 characters a level only shows that the depth was written out. At 1024 levels
  // that is over 8192 characters, more than the 4096 given to the buffer, which has to grow.
  EXPECT_GT(buffer.GetText().size(), kADLMaxNesting * 8);
}

}  // namespace
