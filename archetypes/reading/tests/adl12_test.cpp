/*
 * Feeds ADL 1.2 texts to TADL12Parser and checks the archetype that comes out, mostly by writing
 * it back as text. Read12 parses and fetches the result from the builder, Written turns it into
 * text, and the round-trip tests require that reading the written text and writing it again
 * changes nothing. Other tests look at single statements, at the messages of refused texts, at
 * reals under another decimal separator and at two threads reading at once. Builder and scanner
 * state outlive a parse, so the tests that catch a parse error reset the builder themselves.
 */
#include "archetypes/reading/adl12parser.h"

#include <gtest/gtest.h>

#include <thread>

#include "archetypes/model/archetype.h"
#include "archetypes/model/cadl.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/factory.h"
#include "archetypes/model/matches.h"
#include "archetypes/reading/tests/sectiontext.h"
#include "platform/datetime.h"

namespace {

// The reset and the Clear before the parse drop what an earlier, possibly failed, read left
// behind. Parse hands nothing back: the result is built up in the factory, so TakeArchetype has to
// fetch it before the second reset. If Parse throws, neither that reset nor SetReadGrammar is
// reached, and the factory keeps whatever was built so far until the next reset.
Ref<IArchetype> Read12(const std::string& text) {
  ResetADLFactory();
  GetStateStack()->Clear();
  TADL12Parser parser(text);
  parser.Parse();
  Ref<IArchetype> archetype;
  GetADLFactory()->TakeArchetype(archetype);
  ResetADLFactory();
  archetype->SetReadGrammar("1.2");
  return archetype;
}

std::string Written(const Ref<IArchetype>& archetype) {
  std::string text;
  archetype->AsADL("1.2", text);
  return text;
}

// Several parts come out differently from how they go in: the header version and the language
// section are not written, the use_node path has no root step, and the code list uses a semicolon.
const char* const kText =
    "archetype (adl_version=1.4)\n"
    "  openEHR-EHR-OBSERVATION.bp.v1\n"
    "concept\n"
    "  [at0000]\n"
    "description\n"
    "  original_author = <\n"
    "    [\"name\"] = <\"Sam\">\n"
    "  >\n"
    "  range = <|0..100|>\n"
    "  below = <|<5.5|>\n"
    "language\n"
    "  original_language = <\"en\">\n"
    "definition\n"
    "  OBSERVATION[at0000] matches {\n"
    "    data matches {\n"
    "      ELEMENT[at0001] occurrences matches {0..1} matches {\n"
    "        value matches {\n"
    "          C_QUANTITY <\n"
    "            units = <\"mm[Hg]\">\n"
    "          >\n"
    "        }\n"
    "      }\n"
    "      use_node ELEMENT /data[at0001]/\n"
    "      allow_archetype CLUSTER matches {\n"
    "        include ITEM matches {/openEHR-EHR-CLUSTER\\..*/}\n"
    "      }\n"
    "      code matches {[local::at0002; at0003]}\n"
    "    }\n"
    "  }\n"
    "ontology\n"
    "  term_definitions = <\n"
    "    [\"en\"] = <\n"
    "      items = <\n"
    "        [\"at0000\"] = <\n"
    "          text = <\"Blood pressure\">\n"
    "        >\n"
    "      >\n"
    "    >\n"
    "  >\n";

// The writer fills in what the text left out. Each object gets "cardinality matches {1..*}",
// /data[at0001]/ becomes /[at0000]/data[at0001]/, and "at0002; at0003" gets a comma. A node's term
// follows as a comment: "--Blood pressure" for at0000, a bare "--" for at0001, which has no term.
TEST(ADL12Grammar, ReadsWritesAndReadsAgainToTheSameText) {
  Ref<IArchetype> archetype = Read12(kText);
  const std::string first = Written(archetype);
  EXPECT_EQ(first,
            "archetype\r\n  openEHR-EHR-OBSERVATION.bp.v1\r\n"
            "concept\r\n  [at0000]\r\n"
            "description\r\n"
            "  original_author =\r\n  <\r\n    [\"name\"] = <\"Sam\">\r\n  >\r\n"
            "  range = <|0..100|>\r\n"
            "  below = <|<5.5|>\r\n"
            "definition\r\n"
            "  OBSERVATION[at0000] cardinality matches {1..*} matches   --Blood pressure\r\n"
            "  {\r\n"
            "    data cardinality matches {1..*} matches\r\n"
            "    {\r\n"
            "      ELEMENT[at0001] occurrences matches {0..1} cardinality matches {1..*} matches   --\r\n"
            "      {\r\n"
            "        value cardinality matches {1..*} matches {\r\n"
            "          C_QUANTITY\r\n"
            "          <\r\n"
            "            units = <\"mm[Hg]\">\r\n"
            "          >\r\n"
            "        }\r\n"
            "      }\r\n"
            "      use_node ELEMENT /[at0000]/data[at0001]/\r\n"
            "      allow_archetype CLUSTER  cardinality matches {1..*} matches\r\n"
            "      {\r\n"
            "        include ITEM  cardinality matches {1..*} matches {/openEHR-EHR-CLUSTER\\..*/}\r\n"
            "      }\r\n"
            "      code cardinality matches {1..*} matches {[local::at0002, at0003]}\r\n"
            "    }\r\n"
            "  }\r\n"
            "ontology\r\n"
            "  term_definitions =\r\n  <\r\n    [\"en\"] =\r\n    <\r\n"
            "      items =\r\n      <\r\n        [\"at0000\"] =\r\n        <\r\n"
            "          text = <\"Blood pressure\">\r\n        >\r\n      >\r\n    >\r\n  >\r\n");
  // The second pass starts from text that already has the root step, the cardinalities and the
  // term comments, so none of them may be added twice.
  EXPECT_EQ(Written(Read12(first)), first);
  // A count of one shows that the factory holds no reference after the reset in Read12.
  EXPECT_EQ(archetype->GetRefCount(), 1);

  // The written text has no language section, so its content can only be checked on the object.
  Ref<IdADL> language;
  archetype->GetLanguage(language);
  Ref<IdADLStatement> original;
  ASSERT_TRUE(language->FindPath("original_language", "", original));
  std::string value;
  original->GetValueText(value);
  EXPECT_EQ(value, "en");
}

TEST(ADL12Grammar, StatementsByKind) {
  Ref<IArchetype> archetype = Read12(kText);
  Ref<IcADL> definition;
  archetype->GetDefinition(definition);
  struct Row {
    const char* path;
    uint8_t kind;
    TcADLMatchType match;
    const char* target;
  };
  // A path step is the node id where the statement has one, otherwise its name or type:
  // ELEMENT[at0001] is found as at0001, while the use_node ELEMENT beside it is found as ELEMENT.
  // Only the use_node row has a target, and it already carries the added root step.
  const Row rows[] = {
      {"/at0000/data/at0001/value", kcADLPlain, mtQuantity, ""},
      {"/at0000/data/ELEMENT", kcADLUseNode, mtUseNode, "/[at0000]/data[at0001]/"},
      {"/at0000/data/CLUSTER", kcADLAllowArchetype, mtObject, ""},
      {"/at0000/data/CLUSTER/ITEM", kcADLInclude, mtInclude, ""},
      {"/at0000/data/code", kcADLPlain, mtReferenceSection, ""},
  };
  for (const Row& row : rows) {
    Ref<IcADLStatement> statement;
    definition->FindByPath(row.path, statement);
    ASSERT_TRUE(statement) << row.path;
    EXPECT_EQ(statement->GetNodeType(), row.kind) << row.path;
    Ref<IMatch> match;
    statement->GetMatch(match);
    EXPECT_EQ(match->GetMatchType(), row.match) << row.path;
    std::string target;
    statement->GetTarget(target);
    EXPECT_EQ(target, row.target) << row.path;
  }
  Ref<IdADL> description;
  archetype->GetDescription(description);
  const std::tuple<const char*, uint8_t, const char*> leaves[] = {
      {"range", kDataInterval, "0..100"}, {"below", kDataInterval, "<5.5"}};
  // The value text of an interval comes without its bars: <|<5.5|> gives "<5.5".
  for (const auto& [name, type, text] : leaves) {
    Ref<IdADLStatement> leaf;
    ASSERT_TRUE(description->FindPath(name, "", leaf));
    EXPECT_EQ(leaf->GetDataType(), type);
    std::string value;
    leaf->GetValueText(value);
    EXPECT_EQ(value, text);
  }
}

TEST(ADL12Grammar, SectionsAndRefusals) {
  const std::string head = "archetype\n  x\nconcept\n  [at0000]\n";
  // Without a description it stays unset; "language" alone leaves the language unset.
  Ref<IArchetype> bare = Read12(head + "language\ndefinition\n  X matches {*}\nontology\n");
  Ref<IdADL> description;
  bare->GetDescription(description);
  EXPECT_FALSE(description);
  Ref<IdADL> ontology;
  bare->GetOntology(ontology);
  ASSERT_TRUE(ontology);
  // The keyword alone still creates the section, so the reference is set and the section is empty,
  // unlike the description above.
  EXPECT_EQ(ontology->Count(), 0);

  const std::pair<std::string, const char*> errors[] = {
      // A bracketed reference is no dADL value: "[" begins a keyed entry.
      {head + "description\n  lang = <[ISO_639-1::en]>\ndefinition\n  X matches {*}\nontology\n",
       "syntax error Line:6 Col: 12 Token: ISO_639-1::"},
      {head + "definition\n  X matches {*}\n  is_in\nontology\n", "syntax error Line:7 Col: 3 Token: is_in"},
  };
  for (const auto& [text, message] : errors) {
    try {
      Read12(text);
      ADD_FAILURE() << text;
    } catch (const EYaccException& e) {
      EXPECT_STREQ(e.what(), message);
    }
    // The exception skipped the closing reset in Read12, so the half-built archetype is dropped
    // here.
    ResetADLFactory();
  }
  // Nesting deeper than the parser's stack ends the parse with its overflow error.
  std::string deep = head + "definition\n";
  // All levels stand on one line, the sixth. Only the start of the message is compared, which
  // leaves the column where the stack runs out open.
  for (int i = 0; i < 1025; ++i) deep += "a matches {";
  try {
    Read12(deep);
    ADD_FAILURE() << "parsed";
  } catch (const EYaccException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("yyparse stack overflow Line:6 Col: ", 0), 0u) << e.what();
  }
  ResetADLFactory();
}

// Reals in every place the grammar takes them: dADL values, intervals and
// keys, and cADL ranges, lists and comparisons.
const char* const kReals =
    "archetype (adl_version=1.4)\n"
    "  some.id\n"
    "concept\n"
    "  [at0000]\n"
    "description\n"
    "  weight = <72.5>\n"
    "  range = <|0.25..1.5e3|>\n"
    "  below = <|<=5.5|>\n"
    "  sizes(2.5) = <\n"
    "    size = <\"large\">\n"
    "  >\n"
    "definition\n"
    "  X matches {\n"
    "    a matches {|0.5..2.5|}\n"
    "    b matches {1.5, 2.75}\n"
    "    c matches {|>= 0.125|}\n"
    "    d matches {3.5}\n"
    "    e matches {|1.0..2.5|}\n"
    "  }\n"
    "ontology\n";

// Sets the process's decimal separator for a scope.
class DecimalSeparator {
 public:
  // The initialiser saves the old separator before the body overwrites it, and the destructor puts
  // it back however the scope is left. Nested instances must end in reverse order, as locals do,
  // or an inner value would be restored last.
  explicit DecimalSeparator(char separator) : saved_(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = separator;
  }
  ~DecimalSeparator() { FormatSettings().DecimalSeparator = saved_; }

 private:
  char saved_;
};

// The expected text is made before the separator changes. It also pins the normal forms: 1.5e3 is
// written as 1500, 1.0 as 1, the key (2.5) as ["2.5"], and the single real {3.5} as the interval
// {|3.5..3.5|}.
TEST(ADL12Grammar, RealsReadAndWriteTheSameUnderACommaSeparator) {
  const std::string expected = Written(Read12(kReals));
  for (const char* real : {"72.5", "<|0.25..1500|>", "<|<=5.5|>", "[\"2.5\"]", "{|0.5..2.5|}", "{1.5, 2.75}",
                           "{|>= 0.125|}", "{|3.5..3.5|}", "{|1..2.5|}"})
    EXPECT_NE(expected.find(real), std::string::npos) << real << " in " << expected;
  // With a comma in force, a conversion that followed the setting would write 72,5, and the list
  // {1.5, 2.75} could no longer be told apart from its separators.
  DecimalSeparator comma(',');
  Ref<IArchetype> archetype = Read12(kReals);
  std::string version;
  archetype->GetADLVersion(version);
  EXPECT_EQ(version, "1.4");
  const std::string written = Written(archetype);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(Written(Read12(written)), expected);
}

// Each thread has its own builder and scanner state: two texts read at once
// come out as each reads alone.
TEST(ADL12Grammar, TwoThreadsReadDifferentTextsApart) {
  const std::string texts[2] = {kText, kReals};
  const std::string expected[2] = {Written(Read12(texts[0])), Written(Read12(texts[1]))};
  int mismatches[2] = {0, 0};
  // Each thread writes only its own element of mismatches, so no lock is needed, and the counts
  // are read after both joins. The lambda holds references to locals of this test, which is
  // another reason to join before it ends. Forty rounds give the two reads many chances to
  // overlap.
  auto run = [&](int i) {
    for (int round = 0; round < 40; ++round)
      if (Written(Read12(texts[i])) != expected[i]) ++mismatches[i];
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
}

// The 1.2 forms 1.1 has not: each text writes its section and reads back to the same text.
TEST(ADL12Grammar, CorpusWritesWhatItReadAndReadsItAgain) {
  struct Row {
    const char* text;
    const char* written;
  };
  // Each text is placed inside "X matches { }", and written is its output at that depth. An
  // integer interval of one value collapses, so {|3|} becomes {3}, unlike a single real. A
  // use_node path that already starts with /[at0000] or has no leading slash is kept as it is.
  const Row definitions[] = {
      {"exclude ITEM matches {/x/}", "    exclude ITEM  cardinality matches {1..*} matches {/x/}\r\n"},
      {"allow_archetype CLUSTER occurrences matches {0..1} matches {*}",
       "    allow_archetype CLUSTER  occurrences matches {0..1} cardinality matches {1..*} matches {*}\r\n"},
      {"v matches {C_QUANTITY < >}", "    v cardinality matches {1..*} matches {\r\n      C_QUANTITY\r\n      <\r\n      >\r\n    }\r\n"},
      {"v matches {[local::at1; at2]}", "    v cardinality matches {1..*} matches {[local::at1, at2]}\r\n"},
      {"use_node ELEMENT /[at0000]/data[at0001]/", "    use_node ELEMENT /[at0000]/data[at0001]/\r\n"},
      {"use_node ELEMENT data[at0001]/", "    use_node ELEMENT data[at0001]/\r\n"},
      {"v matches {|3|}", "    v cardinality matches {1..*} matches {3}\r\n"},
      {"v matches {1|[local::at3], 2|[local::at4]}",
       "    v cardinality matches {1..*} matches {1|[local::at3], 2|[local::at4]}\r\n"},
      {"v matches {1|[at3]}", "    v cardinality matches {1..*} matches {1|[at3]}\r\n"},
  };
  const std::string head = "archetype\n  x\nconcept\n  [at0000]\n";
  const std::string wrapper = "  X cardinality matches {1..*} matches\r\n  {\r\n";
  for (const Row& row : definitions) {
    const std::string first =
        Written(Read12(head + "definition\n  X matches {\n    " + row.text + "\n  }\nontology\n"));
    // The section text comes without its keyword, so the expected value is the X wrapper, the row
    // and the closing brace.
    EXPECT_EQ(SectionOf(first, "definition"), wrapper + row.written + "  }\r\n") << row.text;
    // Without a description the keyword is written alone, and reads back as none.
    EXPECT_EQ(Written(Read12(first)), first) << row.text;
  }
  // Keyed entries, nested and with interval values of each comparison; keyed
  // siblings, leaves and nodes alike, keep their name in one group.
  const Row descriptions[] = {
      {"a = <\n    [\"k1\"] = <1>\n    [\"k2\"] = < b = <|>=2|> >\n  >\n  c = <|<>3|>\n  d = <|-1..1|>",
       "  a =\r\n  <\r\n    [\"k1\"] = <1>\r\n    [\"k2\"] =\r\n    <\r\n      b = <|>=2|>\r\n    >\r\n  >\r\n"
       "  c = <|<>3|>\r\n  d = <|-1..1|>\r\n"},
      {"n(1.5) = <\"x\">", "  n =\r\n  <\r\n    [\"1.5\"] = <\"x\">\r\n  >\r\n"},
      {"n(1.5) = < a = <\"x\"> >", "  n =\r\n  <\r\n    [\"1.5\"] =\r\n    <\r\n      a = <\"x\">\r\n    >\r\n  >\r\n"},
      {"n(a) = <1> n(b) = < c = <2> > m = <3>",
       "  n =\r\n  <\r\n    [\"a\"] = <1>\r\n    [\"b\"] =\r\n    <\r\n      c = <2>\r\n    >\r\n  >\r\n  m = <3>\r\n"},
      // A key inside a keyed entry of the same name is grouped under that name again.
      {"n(a) = < n(b) = <1> >",
       "  n =\r\n  <\r\n    [\"a\"] =\r\n    <\r\n      n =\r\n      <\r\n        [\"b\"] = <1>\r\n      >\r\n    >\r\n  >\r\n"},
  };
  // Both key spellings end in the bracketed form: n(1.5) is written as n with the entry ["1.5"].
  // For "n(a) = <1> n(b) = < c = <2> > m = <3>" the two n entries share one group, which is closed
  // before m is written.
  for (const Row& row : descriptions) {
    const std::string first =
        Written(Read12(head + "description\n  " + row.text + "\ndefinition\n  X matches {*}\nontology\n"));
    EXPECT_EQ(SectionOf(first, "description"), row.written) << row.text;
    EXPECT_EQ(Written(Read12(first)), first) << row.text;
  }
}

}  // namespace
