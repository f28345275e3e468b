/*
 * Exercises the data half of the archetype model: how trees of named, optionally keyed statements
 * are written in ADL 1.1 and 1.2, searched, shown as viewer rows and refused when misused. Version
 * 1.1 puts a key in parentheses beside the name, while 1.2 collects keyed siblings of one name in
 * a shared block, and much of what is checked follows from that difference. The tests build leaves
 * and nodes through the fixture, hang them in a tree held by the archetype, and compare the text
 * or the object that comes back.
 */
#include "archetypes/model/dadl.h"

#include <gtest/gtest.h>

#include "archetypes/model/adltext.h"
#include "archetypes/model/archetype.h"
#include "platform/datetime.h"

namespace {

// The archetype must be declared before owner, which is initialised from it. Leaf and Node return
// bare pointers, so the caller has to put them in a Ref or hand them to a parent.
struct DadlFixture : ::testing::Test {
  Ref<TEHRArchetype> archetype{new TEHRArchetype("openEHR-EHR-OBSERVATION.test.v1")};
  IInterface* owner = static_cast<IArchetype*>(archetype.get());

  TdADLLeaf* Leaf(const std::string& name, const std::string& key, const std::string& value,
                  uint8_t type = kDataText) {
    return new TdADLLeaf(owner, name, key, value, type);
  }
  TdADLNode* Node(const std::string& name, const std::string& key) {
    return new TdADLNode(owner, std::make_unique<TdADLNodeName>(name, key, kNodeNamePlain));
  }
  // A new tree, owned by the archetype as its description.
  TdADL* Tree() {
    auto* tree = new TdADL(owner);
    archetype->SetDescription(Ref<IdADL>(tree));
    return tree;
  }
  // The statement is told its position among its keyed siblings, since in 1.2 that decides whether
  // it opens or closes their block.
  static std::string Write(IdADLStatement* statement, const std::string& version, uint8_t position) {
    TStringBuffer buffer(0, 256);
    statement->WriteADL(buffer, 1, version, position);
    return buffer.GetText();
  }
  // Here no position is passed in: the tree works it out for each statement from its neighbours.
  static std::string Write(TdADL* tree, const std::string& version, int32_t indent = 0) {
    TStringBuffer buffer(0, 256);
    tree->WriteADL(buffer, indent, version);
    return buffer.GetText();
  }
};

// In 1.1, and for statements without a key, position changes nothing, so four equal texts are
// expected. For keyed statements in 1.2, position 0 opens the block, 1 writes just the entry, 2
// closes the block and 3 does both, as for a group of one.
TEST_F(DadlFixture, StatementWriterByVersionKindKeyAndPosition) {
  // The entry is indented by four spaces although it is written at indent 1, because in 1.2 it
  // sits one level inside the block that carries its name.
  const std::string leafLine = "    [\"at1\"] = <\"x\">\r\n";
  const std::string nodeBlock = "    [\"at1\"] =\r\n    <\r\n      a = <\"b\">\r\n    >\r\n";
  const std::string leafOpen = "  text =\r\n  <\r\n", nodeOpen = "  items =\r\n  <\r\n", close = "  >\r\n";
  struct Row {
    const char* version;
    bool leaf, keyed;
    std::string byPosition[4];
  };
  const std::string leaf11 = "  text = <\"x\">\r\n", keyedLeaf11 = "  text(at1) = <\"x\">\r\n";
  const std::string node11 = "  items =\r\n  <\r\n    a = <\"b\">\r\n  >\r\n";
  const std::string keyedNode11 = "  items(at1) =\r\n  <\r\n    a = <\"b\">\r\n  >\r\n";
  const Row rows[] = {
      {"1.1", true, false, {leaf11, leaf11, leaf11, leaf11}},
      {"1.1", true, true, {keyedLeaf11, keyedLeaf11, keyedLeaf11, keyedLeaf11}},
      {"1.1", false, false, {node11, node11, node11, node11}},
      {"1.1", false, true, {keyedNode11, keyedNode11, keyedNode11, keyedNode11}},
      {"1.2", true, false, {leaf11, leaf11, leaf11, leaf11}},
      {"1.2", true, true, {leafOpen + leafLine, leafLine, leafLine + close, leafOpen + leafLine + close}},
      {"1.2", false, false, {node11, node11, node11, node11}},
      {"1.2", false, true, {nodeOpen + nodeBlock, nodeBlock, nodeBlock + close, nodeOpen + nodeBlock + close}},
  };
  for (const Row& row : rows) {
    // The key is stored with its quotes. Version 1.1 drops them and writes (at1), while 1.2 writes
    // ["at1"].
    const std::string key = row.keyed ? "\"at1\"" : "";
    Ref<IdADLStatement> statement;
    if (row.leaf) {
      statement = Leaf("text", key, "x");
    } else {
      statement = Node("items", key);
      statement->AddChild(Ref<IdADLStatement>(Leaf("a", "", "b")));
    }
    for (uint8_t position = 0; position < 4; ++position)
      EXPECT_EQ(Write(statement.get(), row.version, position), row.byPosition[position])
          << row.version << (row.leaf ? " leaf" : " node") << (row.keyed ? " keyed" : "") << " position "
          << int(position);
    // The tree owns what it is given.
    Tree()->AddStatement(statement);
  }
}

// The value is stored as text and the data type decides how it is written. Text is quoted, with
// quotes and backslashes escaped; numbers, intervals and references go in as they are; kDataNone
// writes the name alone and ignores the value. The viewer row shows the text without quotes or
// escapes.
TEST_F(DadlFixture, LeafValuesByDataType) {
  // The format settings are shared by the whole process, so they are put back after the loop. The
  // checks in between are EXPECTs, which carry on after a failure and still reach that line.
  TFormatSettings saved = FormatSettings();
  // A stored date is read by the short date format and written year first, which turns 31/01/2004
  // into 2004-01-31. The format has to be fixed here because it would otherwise depend on the
  // settings in force.
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '/';
  struct Row {
    uint8_t type;
    const char* value;
    const char* line;
    const char* row;
  };
  const Row rows[] = {
      {kDataText, "Blood pressure", "  v = <\"Blood pressure\">\r\n", "v->Blood pressure"},
      {kDataText, "", "  v = <\"\">\r\n", "v->"},
      {kDataText, "say \"hi\" \\o/", "  v = <\"say \\\"hi\\\" \\\\o/\">\r\n", "v->say \"hi\" \\o/"},
      {kDataInteger, "-12", "  v = <-12>\r\n", "v->-12"},
      {kDataReal, "1.5", "  v = <1.5>\r\n", "v->1.5"},
      {kDataDate, "31/01/2004", "  v = <2004-01-31>\r\n", "v->2004-01-31"},
      {kDataNone, "ignored", "  v\r\n", "v"},
      {kDataInterval, "|>=0.0|", "  v = <|>=0.0|>\r\n", "v->|>=0.0|"},
      {kDataTermReference, "[SNOMED-CT::75367002]", "  v = <[SNOMED-CT::75367002]>\r\n", "v->[SNOMED-CT::75367002]"},
      {kDataReferences, "[at0001]", "  v = <[at0001]>\r\n", "v->[at0001]"},
  };
  TdADL* tree = Tree();
  for (const Row& row : rows) {
    Ref<IdADLStatement> leaf(Leaf("v", "", row.value, row.type));
    tree->AddStatement(leaf);
    // Both versions must give the same line, since the leaf has no key and the versions differ
    // only for keyed statements.
    EXPECT_EQ(Write(leaf.get(), "1.2", kListMiddle), row.line) << row.value;
    EXPECT_EQ(Write(leaf.get(), "1.1", kListMiddle), row.line) << row.value;
    std::string text;
    Supports<ITreeItem>(leaf)->GetText(-1, text);
    EXPECT_EQ(text, row.row);
    EXPECT_EQ(leaf->GetDataType(), row.type);
  }
  FormatSettings() = saved;

  // Type 11: a string list, quoted but for "...", taken from the caller's list.
  auto* list = Leaf("languages_available", "", "", kDataStringList);
  tree->AddStatement(Ref<IdADLStatement>(list));
  std::vector<std::string> strings{"en", "a\"b", "..."};
  list->SetStringList(strings);
  EXPECT_TRUE(strings.empty());
  std::string value;
  // The value text is what stands between the angle brackets; the written line adds the name and
  // the brackets around it.
  list->GetValueText(value);
  EXPECT_EQ(value, "\"en\", \"a\\\"b\", ...");
  EXPECT_EQ(Write(list, "1.2", kListMiddle), "  languages_available = <\"en\", \"a\\\"b\", ...>\r\n");
}

// The three siblings share a name and follow each other, so in 1.2 the first opens the block, the
// second adds its entry and the third closes it. In 1.1 each stands alone with its key beside the
// name.
TEST_F(DadlFixture, KeyedSiblingsReadAs11BecomeOneGroupIn12) {
  archetype->SetReadGrammar("1.1");
  TdADL* tree = Tree();
  for (const char* key : {"\"a\"", "\"b\"", "\"c\""}) tree->AddStatement(Ref<IdADLStatement>(Leaf("items", key, "x")));
  EXPECT_EQ(Write(tree, "1.2"),
            "items =\r\n<\r\n  [\"a\"] = <\"x\">\r\n  [\"b\"] = <\"x\">\r\n  [\"c\"] = <\"x\">\r\n>\r\n");
  EXPECT_EQ(Write(tree, "1.1"), "items(a) = <\"x\">\r\nitems(b) = <\"x\">\r\nitems(c) = <\"x\">\r\n");

  // Outside a node of their name the keys are grouped under it whichever
  // grammar read them: written bare, the name would not read back.
  archetype->SetReadGrammar("1.2");
  EXPECT_EQ(Write(tree, "1.2"),
            "items =\r\n<\r\n  [\"a\"] = <\"x\">\r\n  [\"b\"] = <\"x\">\r\n  [\"c\"] = <\"x\">\r\n>\r\n");
}

// A group lasts as long as neighbours share a name and have keys. Here a and b form one block, c
// opens and closes its own, plain has no key and gets none, and d starts a second items block
// because the earlier one is already closed.
TEST_F(DadlFixture, MixedSiblingRunsOpenAndCloseEachGroupOnce) {
  archetype->SetReadGrammar("1.1");
  TdADL* tree = Tree();
  // These keys are stored without quotes and 1.2 still writes ["a"], so quoted and bare keys come
  // out alike.
  tree->AddStatement(Ref<IdADLStatement>(Leaf("items", "a", "1", kDataInteger)));
  tree->AddStatement(Ref<IdADLStatement>(Leaf("items", "b", "2", kDataInteger)));
  tree->AddStatement(Ref<IdADLStatement>(Leaf("other", "c", "3", kDataInteger)));
  tree->AddStatement(Ref<IdADLStatement>(Leaf("plain", "", "4", kDataInteger)));
  TdADLNode* node = Node("items", "d");
  // Children are grouped at their own level: e opens the inner block and f closes it, inside the
  // block of d.
  node->AddChild(Ref<IdADLStatement>(Leaf("inner", "e", "5", kDataInteger)));
  node->AddChild(Ref<IdADLStatement>(Leaf("inner", "f", "6", kDataInteger)));
  tree->AddStatement(Ref<IdADLStatement>(node));
  EXPECT_EQ(Write(tree, "1.2"),
            "items =\r\n<\r\n  [\"a\"] = <1>\r\n  [\"b\"] = <2>\r\n>\r\n"
            "other =\r\n<\r\n  [\"c\"] = <3>\r\n>\r\n"
            "plain = <4>\r\n"
            "items =\r\n<\r\n  [\"d\"] =\r\n  <\r\n"
            "    inner =\r\n    <\r\n      [\"e\"] = <5>\r\n      [\"f\"] = <6>\r\n    >\r\n"
            "  >\r\n>\r\n");
}

// A key is looked for in two places: on a statement of the tree itself, or one level down in an
// unkeyed container of the same name. One tree is built in each form, and the same questions are
// put to both.
TEST_F(DadlFixture, FindPathInBothFormsIgnoringCase) {
  // ADL 1.1: term_definitions("en") among the tree's statements.
  TdADL* sibling = new TdADL(owner);
  // This tree goes in as the ontology because Tree() below uses the description, and both must
  // stay alive for the table.
  archetype->SetOntology(Ref<IdADL>(sibling));
  TdADLNode* en11 = Node("term_definitions", "en");
  en11->AddChild(Ref<IdADLStatement>(Leaf("items", "at0000", "x")));
  sibling->AddStatement(Ref<IdADLStatement>(en11));
  // ADL 1.2: term_definitions = <["en"] = <...>>.
  TdADL* contained = Tree();
  TdADLNode* container = Node("term_definitions", "");
  TdADLNode* en12 = Node("term_definitions", "en");
  container->AddChild(Ref<IdADLStatement>(en12));
  contained->AddStatement(Ref<IdADLStatement>(container));

  struct Row {
    const char* name;
    const char* key;
    IdADLStatement* in11;
    IdADLStatement* in12;
  };
  // Without a key the search finds only the unkeyed container, so the 1.1 tree has no answer. The
  // items row shows that the search does not descend further: at0000 exists under en11 but is not
  // reached from the tree.
  const Row rows[] = {
      {"term_definitions", "en", en11, en12},
      {"TERM_Definitions", "EN", en11, en12},
      {"term_definitions", "", nullptr, container},
      {"term_definitions", "de", nullptr, nullptr},
      {"items", "at0000", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    Ref<IdADLStatement> found;
    EXPECT_EQ(sibling->FindPath(row.name, row.key, found), row.in11 != nullptr) << row.name << ":" << row.key;
    EXPECT_EQ(found.get(), row.in11);
    EXPECT_EQ(contained->FindPath(row.name, row.key, found), row.in12 != nullptr) << row.name << ":" << row.key;
    EXPECT_EQ(found.get(), row.in12);
  }
  Ref<IdADLStatement> item;
  // A node searches its own children in the same way, so starting from en11 the item is found.
  EXPECT_TRUE(en11->FindPath("ITEMS", "AT0000", item));
  EXPECT_EQ(sibling->IndexOf("Term_Definitions", "EN"), 0);
  // IndexOf looks at direct statements only. The tree's one statement is the container, which has
  // no key, so "en" gives -1 although FindPath finds it.
  EXPECT_EQ(contained->IndexOf("term_definitions", "en"), -1);
}

// The two searches look at different things. IndexOfText finds entry 0 through its text child,
// ignoring case. IndexOfValue passes over that entry and compares a leaf's own value exactly,
// which gives 1, or -1 for the lower case spelling. Neither accepts a part of the text, so "Blood"
// gives -1 twice.
TEST_F(DadlFixture, IndexOfTextIgnoresCaseIndexOfValueDoesNot) {
  TdADLNode* items = Node("items", "");
  Tree()->AddStatement(Ref<IdADLStatement>(items));
  TdADLNode* entry = Node("items", "at0000");
  entry->AddChild(Ref<IdADLStatement>(Leaf("text", "", "Blood Pressure")));
  items->AddChild(Ref<IdADLStatement>(entry));
  items->AddChild(Ref<IdADLStatement>(Leaf("items", "at0001", "Blood Pressure", kDataTermReference)));
  const std::tuple<const char*, int32_t, int32_t> rows[] = {
      {"Blood Pressure", 0, 1},
      {"blood pressure", 0, -1},
      {"Blood", -1, -1},
  };
  for (const auto& [text, byText, byValue] : rows) {
    EXPECT_EQ(items->IndexOfText(text), byText) << text;
    EXPECT_EQ(items->IndexOfValue(text), byValue) << text;
  }
}

TEST_F(DadlFixture, RefusedOperationsRaiseTheirMessages) {
  TdADL* tree = Tree();
  // A date leaf accepts "abc" when it is made; the refusal comes when its value is turned into
  // text.
  TdADLLeaf* leaf = Leaf("v", "", "abc", kDataDate);
  TdADLNode* node = Node("n", "");
  tree->AddStatement(Ref<IdADLStatement>(leaf));
  tree->AddStatement(Ref<IdADLStatement>(node));
  Ref<IReferenceList> list;
  // Returns the message of the exception, or "no exception" when the call succeeds, so a refusal
  // that goes missing shows up as an ordinary mismatch. Only Exception is caught; another type
  // would end the test.
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  // This has to run before a list is set on the leaf below, since afterwards the same call
  // succeeds.
  EXPECT_EQ(message([&] { leaf->GetReferenceList(list); }), "Do not have a reference list");
  EXPECT_EQ(message([&] { node->GetReferenceList(list); }), "Do not have a reference list");
  // A refused list stays its maker's.
  auto refused = std::make_unique<TReferenceList>(owner);
  EXPECT_EQ(message([&] { node->SetReferenceList(Ref<IReferenceList>(refused.get())); }), "Not supported");
  EXPECT_EQ(message([&] { node->SetDataType(0); }), "Cannot be changed");
  std::string text;
  EXPECT_EQ(message([&] { leaf->GetValueText(text); }), "'abc' is not a valid date and time");

  // A leaf keeps the reference list it is given; the node answers the base values.
  auto* codes = new TReferenceList(owner);
  codes->Add("at0001");
  leaf->SetReferenceList(Ref<IReferenceList>(codes));
  leaf->GetReferenceList(list);
  // Comparing the instance behind the interface shows that the leaf returns the very list it was
  // given, not a copy.
  EXPECT_EQ(list->GetInstance(), codes);
  node->GetValueText(text);
  EXPECT_EQ(text, "OBJECT");
  EXPECT_EQ(node->GetDataType(), kDataNested);
  EXPECT_EQ(node->GetImageIndex(), 6);
  EXPECT_EQ(leaf->GetImageIndex(), 2);
  EXPECT_EQ(tree->GetImageIndex(), 5);
}

// Viewer rows show a keyed node as name(key) and a leaf as name->value. Columns -1 and 0 both give
// the caption, and column 1 is empty.
TEST_F(DadlFixture, TreeRows) {
  TdADL* tree = Tree();
  tree->SetCaption("Description");
  TdADLNode* node = Node("details", "en");
  node->AddChild(Ref<IdADLStatement>(Leaf("purpose", "", "Recording")));
  tree->AddStatement(Ref<IdADLStatement>(node));
  std::string text;
  for (int32_t column : {-1, 0}) {
    tree->GetText(column, text);
    EXPECT_EQ(text, "Description");
    node->GetText(column, text);
    EXPECT_EQ(text, "details(en)");
  }
  tree->GetText(1, text);
  EXPECT_EQ(text, "");
  node->GetText(1, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(tree->GetChildCount(), 1);
  Ref<ITreeItem> child, grandChild;
  tree->GetChild(0, child);
  EXPECT_EQ(child->GetChildCount(), 1);
  child->GetChild(0, grandChild);
  grandChild->GetText(0, text);
  EXPECT_EQ(text, "purpose->Recording");
  EXPECT_EQ(grandChild->GetChildCount(), 0);
  // With one child the valid index is 0, so 1 must raise an exception rather than return an empty
  // item.
  EXPECT_THROW(tree->GetChild(1, child), Exception);
}

TEST_F(DadlFixture, OneNestingLimitForEveryTree) {
  // 1024 levels are accepted and written; a 1025th is refused.
  Ref<IdADLStatement> top(Leaf("v", "", "1", kDataInteger));
  // The leaf is level 1 and each pass wraps the tree in one more node, so top ends exactly at the
  // limit and one more parent is one too many.
  for (size_t level = 2; level <= kADLMaxNesting; ++level) {
    Ref<IdADLStatement> node(Node("n", ""));
    node->AddChild(top);
    top = node;
  }
  Ref<IdADLStatement> refused(Node("n", ""));
  EXPECT_THROW(refused->AddChild(top), Exception);
  TdADL* tree = Tree();
  // The tree accepts a statement that is already at the limit, so it does not count as a level.
  tree->AddStatement(top);
  tree->AddStatement(refused);
  // Four characters a level is a low bound that only shows the whole depth was written. It comes
  // to 4096, well past the 256 given to the buffer in Write, so the buffer must grow as well.
  EXPECT_GT(Write(tree, "1.2").size(), kADLMaxNesting * 4);
}

}  // namespace
