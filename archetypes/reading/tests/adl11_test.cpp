/*
 * Runs the ADL 1.1 grammar on small texts and checks what the builder made of them, either through
 * the model's getters or through the text AsADL writes. Read11 does the parse for nearly all
 * tests, ErrorOf turns a syntax error into its message, and Written11 goes on to the written form.
 * The builder belongs to the calling thread and outlives a parse, so it has to be reset between
 * texts. Table rows are wrapped in a minimal archetype built on kHead, so a row holds just the
 * clause it is about.
 */
#include "archetypes/reading/adl11parser.h"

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

// Reads a text as the loader does: a fresh builder, the parse, the result.
Ref<IArchetype> Read11(const std::string& text) {
  ResetADLFactory();
  TADL11Parser parser(text);
  parser.Parse();
  Ref<IArchetype> archetype;
  GetADLFactory()->TakeArchetype(archetype);
  // Taking the archetype leaves the version text in the builder; this reset drops it. A syntax
  // error leaves the function before this line, which is why ErrorOf resets for itself.
  ResetADLFactory();
  archetype->SetReadGrammar("1.1");
  return archetype;
}

// Gives the message of a syntax error, or "parsed" when the text was accepted, so a text wrongly
// accepted shows up as a failed comparison. Only EYaccException is caught; a conversion error
// passes through.
std::string ErrorOf(const std::string& text) {
  try {
    Read11(text);
  } catch (const EYaccException& e) {
    ResetADLFactory();
    return e.what();
  }
  return "parsed";
}

const char* const kHead = "archetype\n  some.id\nconcept\n  [at0000]\n";

TEST(ADL11Grammar, ReadsAnArchetypeAndWritesIt) {
  Ref<IArchetype> archetype = Read11(
      "archetype (adl_version=1.1)\n"
      "  openEHR-EHR-OBSERVATION.bp.v1\n"
      "specialize\n"
      "  openEHR-EHR-OBSERVATION.base.v1\n"
      "concept\n"
      "  [at0000]  -- blood pressure\n"
      "description\n"
      "  original_author = <\"Sam\">\n"
      "  other_details(\"en\") = <\n"
      "    purpose = <\"Recording\">\n"
      "  >\n"
      "definition\n"
      "  OBSERVATION[at0000] matches {\n"
      "    data cardinality matches {0..*; unordered; unique} matches {\n"
      "      ELEMENT[at0001] occurrences matches {0..1} matches {\n"
      "        value matches {|0..300|}\n"
      "      }\n"
      "    }\n"
      "  }\n"
      "ontology\n"
      "  term_definitions(\"en\") = <\n"
      "    items(\"at0000\") = <\n"
      "      text = <\"Blood pressure\">\n"
      "    >\n"
      "  >\n");
  std::string text;
  archetype->AsADL("1.2", text);
  // The writer normalises what it got. An object with no cardinality clause is written with 1..*,
  // the range 0..* is folded to "*", and "unordered" is left out while "unique" stays. The comment
  // after OBSERVATION[at0000] is the ontology's text for at0000, not the lower-case comment of the
  // source; at0001 has no term, so its "--" stands bare. A keyed block such as other_details("en")
  // becomes a ["en"] entry inside the attribute.
  EXPECT_EQ(text,
            "archetype\r\n  openEHR-EHR-OBSERVATION.bp.v1\r\n"
            "specialize\r\n  openEHR-EHR-OBSERVATION.base.v1\r\n"
            "concept\r\n  [at0000]\r\n"
            "description\r\n"
            "  original_author = <\"Sam\">\r\n"
            "  other_details =\r\n  <\r\n    [\"en\"] =\r\n    <\r\n      purpose = <\"Recording\">\r\n    >\r\n  >\r\n"
            "definition\r\n"
            "  OBSERVATION[at0000] cardinality matches {1..*} matches   --Blood pressure\r\n"
            "  {\r\n"
            "    data cardinality matches {*; unique} matches\r\n"
            "    {\r\n"
            "      ELEMENT[at0001] occurrences matches {0..1} cardinality matches {1..*} matches   --\r\n"
            "      {\r\n"
            "        value cardinality matches {1..*} matches {|0..300|}\r\n"
            "      }\r\n"
            "    }\r\n"
            "  }\r\n"
            "ontology\r\n"
            "  term_definitions =\r\n  <\r\n    [\"en\"] =\r\n    <\r\n"
            "      items =\r\n      <\r\n        [\"at0000\"] =\r\n        <\r\n"
            "          text = <\"Blood pressure\">\r\n        >\r\n      >\r\n    >\r\n  >\r\n");
  std::string version;
  archetype->GetADLVersion(version);
  EXPECT_EQ(version, "1.1");
  // The builder has let go of the archetype, so the test's reference is the last one.
  EXPECT_EQ(archetype->GetRefCount(), 1);
}

TEST(ADL11Grammar, DataValuesTakeTheirSingleOrListForm) {
  struct Row {
    const char* attribute;
    uint8_t type;
    const char* value;
  };
  // A single item and a list differ in type: "x" is kDataText, while "x", "y" is kDataStringList
  // and its value text keeps the quotes. References give their codes alone, joined by a comma. A
  // bare name without a value is kDataNone and answers its own name as value text.
  const Row rows[] = {
      {"a = <\"x\">", kDataText, "x"},
      {"a = <\"x\", \"y\">", kDataStringList, "\"x\", \"y\""},
      {"a = <12>", kDataInteger, "12"},
      {"a = <1.5>", kDataReal, "1.5"},
      {"a = < >", kDataText, ""},
      {"a = <[local::at1], [local::at2]>", kDataReferences, "at1,at2"},
      {"a", kDataNone, "a"},
  };
  for (const Row& row : rows) {
    Ref<IArchetype> archetype =
        Read11(std::string(kHead) + "description\n  " + row.attribute + "\ndefinition\n  X matches {*}\nontology\n");
    Ref<IdADL> description;
    archetype->GetDescription(description);
    ASSERT_EQ(description->Count(), 1) << row.attribute;
    Ref<IdADLStatement> leaf;
    description->GetStatement(0, leaf);
    EXPECT_EQ(leaf->GetDataType(), row.type) << row.attribute;
    std::string value;
    leaf->GetValueText(value);
    EXPECT_EQ(value, row.value) << row.attribute;
  }
  // The two characters of an empty value side by side scan as "<>".
  EXPECT_EQ(ErrorOf(std::string(kHead) + "description\n  a = <>\ndefinition\n  X matches {*}\n"),
            "syntax error Line:6 Col: 7 Token: <>");
}

TEST(ADL11Grammar, ConstraintsTakeTheirSingleOrListForm) {
  struct Row {
    const char* constraint;
    TcADLMatchType type;
    const char* text;
  };
  // The expected text is the match's own, not written ADL. An open upper bound is held as
  // 2147483647, the largest signed 32-bit integer. A single real becomes a range with equal
  // bounds, 1.5 giving |1.5..1.5|, while a single integer is typed as a range yet prints as 5.
  // Bars around a duration make no difference, and ordinals print without the brackets that the
  // written form in the corpus test keeps.
  const Row rows[] = {
      {"5", mtIntegerRange, "5"},
      {"1, 2", mtIntegerList, "1, 2"},
      {"0..*", mtIntegerRange, "|0..2147483647|"},
      {"|2..4|", mtIntegerRange, "|2..4|"},
      {"1.5", mtExtendedrange, "|1.5..1.5|"},
      {"1.5, 2.5", mtExtendedList, "1.5, 2.5"},
      {"|0.5..2.5|", mtExtendedrange, "|0.5..2.5|"},
      {"\"a\"", mtStringlist, "\"a\""},
      {"|>= 5|", mtNumericalComparator, "|>= 5|"},
      {"|> 5|", mtNumericalComparator, "|> 5|"},
      {"|<> 2.5|", mtNumericalComparator, "|<> 2.5|"},
      {"*", mtAny, "\"*\""},
      {"/a.b/", mtRegex, "/a.b/"},
      {"true, false", mtBoolean, "TRUE, FALSE"},
      {"'x'", mtCharacter, "'[x]'"},
      {"yyyy-mm-dd", mtDate, "TDateMatch"},
      {"PT1M", mtDuration, "PT1M"},
      {"|PT1M|", mtDuration, "PT1M"},
      {"1|[local::at0003], 2|[local::at0004]", mtOrdinalChoice, "1|local::at0003, 2|local::at0004"},
      {"[local::at0005, at0006]", mtReferenceSection, "[local::at0005, at0006]"},
  };
  for (const Row& row : rows) {
    Ref<IArchetype> archetype =
        Read11(std::string(kHead) + "definition\n  X matches {\n    v matches {" + row.constraint + "}\n  }\nontology\n");
    Ref<IcADL> definition;
    archetype->GetDefinition(definition);
    Ref<IcADLStatement> outer, inner;
    definition->GetStatement(0, outer);
    ASSERT_EQ(outer->ChildCount(), 1) << row.constraint;
    outer->GetChild(0, inner);
    Ref<IMatch> match;
    inner->GetMatch(match);
    EXPECT_EQ(match->GetMatchType(), row.type) << row.constraint;
    std::string text;
    match->GetConstraintText(text);
    EXPECT_EQ(text, row.text) << row.constraint;
  }
}

TEST(ADL11Grammar, OccurrencesCardinalityAndUseNode) {
  Ref<IArchetype> archetype = Read11(std::string(kHead) +
                                     "definition\n  X matches {\n"
                                     "    a occurrences matches {1} matches {*}\n"
                                     "    b occurrences matches {0..*} cardinality matches {1..3; ordered; unique} matches {*}\n"
                                     "    c occurrences matches {2; unordered} matches {*}\n"
                                     "    use_node data[at0001]/items[at0002]/\n"
                                     "  }\nontology\n");
  Ref<IcADL> definition;
  archetype->GetDefinition(definition);
  Ref<IcADLStatement> outer;
  definition->GetStatement(0, outer);
  ASSERT_EQ(outer->ChildCount(), 4);
  // Expected occurrences text, cardinality text and flags for a, b and c. Occurrences of exactly 1
  // give an empty text and 0..* gives "*". A missing cardinality reads as 1..*. The flags belong
  // to the statement, not to the clause: "ordered; unique" in b's cardinality gives 2 | 4 = 6, and
  // "unordered" in c's occurrences gives 1.
  const std::tuple<const char*, const char*, uint8_t> rows[] = {
      {"", "1..*", 0}, {"*", "1..3", 2 | 4}, {"2", "1..*", 1}};
  for (int32_t i = 0; i < 3; ++i) {
    Ref<IcADLStatement> child;
    outer->GetChild(i, child);
    Ref<IOccurrences> occurrences, cardinality;
    child->GetOccurrences(occurrences);
    child->GetCardinality(cardinality);
    std::string text;
    occurrences->GetText(text);
    EXPECT_EQ(text, std::get<0>(rows[i])) << i;
    cardinality->GetText(text);
    EXPECT_EQ(text, std::get<1>(rows[i])) << i;
    EXPECT_EQ(child->GetFlags(), std::get<2>(rows[i])) << i;
  }
  // The fourth child is the use_node line. Its name is the keyword in capitals, and the path sits
  // in the target, trailing slash included.
  Ref<IcADLStatement> useNode;
  outer->GetChild(3, useNode);
  std::string text;
  useNode->GetName(text);
  EXPECT_EQ(text, "USE_NODE");
  EXPECT_EQ(useNode->GetNodeType(), kcADLUseNode);
  useNode->GetTarget(text);
  EXPECT_EQ(text, "data[at0001]/items[at0002]/");
}

// Reads with the 1.1 grammar but asks AsADL for "1.2". The temporary reference keeps the archetype
// alive until the call has filled the string.
std::string Written11(const std::string& text) {
  std::string written;
  Read11(text)->AsADL("1.2", written);
  return written;
}

// One small text per production group: what is read comes back in the written section.
TEST(ADL11Grammar, CorpusWritesWhatItRead) {
  struct Row {
    const char* section;
    const char* text;
    const char* written;
  };
  // What comes back is the writer's form, not the letters of the source: true is written TRUE,
  // ^a.b^ becomes /a.b/, and n(a) followed by n(b) ends up in one n block. n(1, 2) has the single
  // key "1, 2". The word "ordered" in an occurrences clause is written in the cardinality clause,
  // since the statement holds it. The id in a[at0001] has no term in the empty ontology, so a bare
  // "--" follows.
  const Row rows[] = {
      // dADL values and attribute names.
      {"description", "d = <2004-01-31>", "  d = <2004-01-31>\r\n"},
      {"description", "a = <-3>", "  a = <-3>\r\n"},
      {"description", "a = <\"x\", \"y\", \"z\">", "  a = <\"x\", \"y\", \"z\">\r\n"},
      {"description", "a = <\"x\">; b = <\"y\">", "  a = <\"x\">\r\n  b = <\"y\">\r\n"},
      {"description", "a = < b = <1> c = < d = <\"z\"> > >",
       "  a =\r\n  <\r\n    b = <1>\r\n    c =\r\n    <\r\n      d = <\"z\">\r\n    >\r\n  >\r\n"},
      {"description", "n(1.5) = < a = <\"x\"> >", "  n =\r\n  <\r\n    [\"1.5\"] =\r\n    <\r\n      a = <\"x\">\r\n    >\r\n  >\r\n"},
      {"description", "n(1, 2) = < a = <\"x\"> >", "  n =\r\n  <\r\n    [\"1, 2\"] =\r\n    <\r\n      a = <\"x\">\r\n    >\r\n  >\r\n"},
      {"description", "n(1.5) = <\"x\">", "  n =\r\n  <\r\n    [\"1.5\"] = <\"x\">\r\n  >\r\n"},
      {"description", "n(a) = <1> n(b) = <2>", "  n =\r\n  <\r\n    [\"a\"] = <1>\r\n    [\"b\"] = <2>\r\n  >\r\n"},
      {"description", "n(key) = < a = <\"x\"> >", "  n =\r\n  <\r\n    [\"key\"] =\r\n    <\r\n      a = <\"x\">\r\n    >\r\n  >\r\n"},
      {"ontology", "t = <[ISO_639-1::en]>", "  t = <[ISO_639-1::en]>\r\n"},
      // A reference list's value text is the last code of each reference, and a leaf writes its value text.
      {"ontology", "r = <[local::at1, at2]>", "  r = <at2>\r\n"},
      // cADL objects, their clauses and constraints.
      {"definition", "use_archetype CLUSTER[at0001] occurrences matches {0..1} matches {*}",
       "    use_archetype [at0001] occurrences matches {0..1} cardinality matches {1..*} matches {*}\r\n"},
      {"definition", "a matches {*}; b matches {*}",
       "    a cardinality matches {1..*} matches {*}\r\n    b cardinality matches {1..*} matches {*}\r\n"},
      {"definition", "a[at0001] occurrences matches {0..1}",
       "    a[at0001] occurrences matches {0..1} cardinality matches {1..*}   --\r\n"},
      {"definition", "a matches {1..3}", "    a cardinality matches {1..*} matches {|1..3|}\r\n"},
      {"definition", "a matches {|1..*|}", "    a cardinality matches {1..*} matches {|1..2147483647|}\r\n"},
      {"definition", "a matches {1, 2, 3}", "    a cardinality matches {1..*} matches {1, 2, 3}\r\n"},
      {"definition", "a matches {1.5, 2.5, 3.5}", "    a cardinality matches {1..*} matches {1.5, 2.5, 3.5}\r\n"},
      {"definition", "a matches {|2.5..2.5|}", "    a cardinality matches {1..*} matches {|2.5..2.5|}\r\n"},
      // A real bound without a fraction is written bare and reads back as a real bound.
      {"definition", "a matches {|0.5..2.0|}", "    a cardinality matches {1..*} matches {|0.5..2|}\r\n"},
      {"definition", "a matches {|0.5..2|}", "    a cardinality matches {1..*} matches {|0.5..2|}\r\n"},
      {"definition", "a matches {|2..3.5|}", "    a cardinality matches {1..*} matches {|2..3.5|}\r\n"},
      {"definition", "a matches {|<= 5|}", "    a cardinality matches {1..*} matches {|<= 5|}\r\n"},
      {"definition", "a matches {|< 2.5|}", "    a cardinality matches {1..*} matches {|< 2.5|}\r\n"},
      {"definition", "a matches {true}", "    a cardinality matches {1..*} matches {TRUE}\r\n"},
      {"definition", "a matches {false}", "    a cardinality matches {1..*} matches {FALSE}\r\n"},
      {"definition", "a matches {\"x\", \"y\"}", "    a cardinality matches {1..*} matches {\"x\", \"y\"}\r\n"},
      {"definition", "a matches {^a.b^}", "    a cardinality matches {1..*} matches {/a.b/}\r\n"},
      {"definition", "a matches {PT1M30S}", "    a cardinality matches {1..*} matches {PT1M30S}\r\n"},
      {"definition", "a matches {[local::]}", "    a cardinality matches {1..*} matches {[local::]}\r\n"},
      {"definition", "a matches {[at0001]}", "    a cardinality matches {1..*} matches {[at0001]}\r\n"},
      {"definition", "a matches {1|[local::at0003], 2|[local::at0004]}",
       "    a cardinality matches {1..*} matches {1|[local::at0003], 2|[local::at0004]}\r\n"},
      {"definition", "a matches {0|[at0003]}", "    a cardinality matches {1..*} matches {0|[at0003]}\r\n"},
      {"definition", "a occurrences matches {*} matches {*}",
       "    a occurrences matches {*} cardinality matches {1..*} matches {*}\r\n"},
      {"definition", "a occurrences matches {1, 2; ordered} matches {*}",
       "    a occurrences matches {1, 2} cardinality matches {1..*; ordered} matches {*}\r\n"},
      {"definition", "a occurrences matches {0..1; unique} matches {*}",
       "    a occurrences matches {0..1} cardinality matches {1..*; unique} matches {*}\r\n"},
      {"definition", "a cardinality matches {1; ordered; unique} matches {*}",
       "    a cardinality matches {1; ordered; unique} matches {*}\r\n"},
      {"definition", "a cardinality matches {1; ordered} matches {*}",
       "    a cardinality matches {1; ordered} matches {*}\r\n"},
      {"definition", "a cardinality matches {0..5; unordered} matches {*}",
       "    a cardinality matches {0..5} matches {*}\r\n"},
  };
  const std::string wrapperHead = "  X cardinality matches {1..*} matches\r\n  {\r\n";
  for (const Row& row : rows) {
    const std::string section = row.section;
    std::string text = kHead;
    // Only a description row gets a description section; definition and ontology are present in
    // each text, reduced to X matches {*} and a bare keyword when the row is about another
    // section.
    if (section == "description") text += "description\n  " + std::string(row.text) + "\n";
    text += section == "definition" ? "definition\n  X matches {\n    " + std::string(row.text) + "\n  }\n"
                                    : std::string("definition\n  X matches {*}\n");
    text += section == "ontology" ? "ontology\n  " + std::string(row.text) + "\n" : std::string("ontology\n");
    std::string written = SectionOf(Written11(text), section);
    if (section == "definition") {
      EXPECT_EQ(written.substr(0, wrapperHead.size()), wrapperHead) << row.text;
      // Cuts the head of X and its closing line, leaving what came from the row. The 5 is the
      // length of that last line: two spaces, the brace, CR and LF.
      written = written.substr(wrapperHead.size(), written.size() - wrapperHead.size() - 5);
    }
    EXPECT_EQ(written, row.written) << row.text;
  }
}

TEST(ADL11Grammar, ConceptEmptyDescriptionAndInvariant) {
  const std::string written =
      Written11("archetype\n  some.id\nconcept\n  [local::at0000]\ndefinition\n  X matches {*}\nontology\n");
  EXPECT_EQ(SectionOf(written, "concept"), "  [local::at0000]\r\n");
  // Without a description the keyword is written alone; that reads back as none.
  EXPECT_EQ(SectionOf(written, "description"), "");
  // Written text fed back through the same grammar has to come out unchanged, spelled-out default
  // cardinality and bare description keyword included.
  EXPECT_EQ(Written11(written), written);
  // The invariant runs to the next "}", less its last character.
  Ref<IArchetype> archetype =
      Read11(std::string(kHead) + "definition\n  X matches {\n    a matches {*} invariant v > 0\n  }\nontology\n");
  Ref<IcADL> definition;
  archetype->GetDefinition(definition);
  Ref<IcADLStatement> outer;
  definition->GetStatement(0, outer);
  std::string invariant;
  outer->GetInvariant(invariant);
  // The source holds " v > 0", a line feed and two spaces before the "}"; dropping the last
  // character leaves one space. The invariant belongs to X, not to a, though it follows a's
  // constraint.
  EXPECT_EQ(invariant, " v > 0\n ");
  ASSERT_EQ(outer->ChildCount(), 1);
  // A use_archetype object keeps its type name, though its line shows only the key.
  archetype = Read11(std::string(kHead) + "definition\n  X matches {\n    use_archetype CLUSTER[at0001]\n  }\nontology\n");
  archetype->GetDefinition(definition);
  definition->GetStatement(0, outer);
  Ref<IcADLStatement> child;
  outer->GetChild(0, child);
  EXPECT_EQ(child->GetNodeType(), kcADLUseArchetype);
  std::string name;
  child->GetName(name);
  EXPECT_EQ(name, "CLUSTER");
}

// Each date and time pattern makes its own match kind and value.
TEST(ADL11Grammar, DateAndTimePatterns) {
  const std::tuple<const char*, TcADLMatchType, const char*> rows[] = {
      {"yyyy-mm-dd", mtDate, "FULL"},
      {"yyyy-mm-?\?", mtDate, "MONTH"},
      {"yyyy-?\?-xx", mtDate, "NODAY"},
      {"yyyy-?\?-?\?", mtDate, "YEAR"},
      {"hh:mm:ss", mtDateTime, "TIME"},
      {"hh:mm:xx", mtDateTime, "NOSEC"},
      {"hh:?\?:?\?", mtDateTime, "HOUR"},
      {"YYYY-MM-DD HH:MM:SS", mtDateTime, "FULL"},
      {"yyyy-mm-dd hh:mm:?\?", mtDateTime, "MIN"},
      {"yyyy-mm-dd hh:mm:xx", mtDateTime, "NOSEC"},
      {"yyyy-mm-dd hh:?\?:xx", mtDateTime, "HOUR"},
      {"yyyy-?\?-?\? ?\?:?\?:?\?", mtDateTime, "YEAR"},
  };
  for (const auto& [pattern, type, value] : rows) {
    Ref<IArchetype> archetype = Read11(std::string(kHead) + "definition\n  X matches {\n    v matches {" + pattern +
                                       "}\n  }\nontology\n");
    Ref<IcADL> definition;
    archetype->GetDefinition(definition);
    Ref<IcADLStatement> outer, inner;
    definition->GetStatement(0, outer);
    ASSERT_EQ(outer->ChildCount(), 1) << pattern;
    outer->GetChild(0, inner);
    Ref<IMatch> match;
    inner->GetMatch(match);
    EXPECT_EQ(match->GetMatchType(), type) << pattern;
    std::string text;
    // The constraint text would not do here: for yyyy-mm-dd it is "TDateMatch", which says nothing
    // of the pattern.
    match->GetValue(text);
    EXPECT_EQ(text, value) << pattern;
  }
}

TEST(ADL11Grammar, SyntaxErrorsAndLimits) {
  struct Row {
    std::string text;
    const char* message;
  };
  std::string deep = std::string(kHead) + "definition\n";
  for (int i = 0; i < 1025; ++i) deep += "a matches {";
  // An error names the token at which the parser stopped, which may come after the cause: use_node
  // without its closing slash is noticed at the "}" of the next line. 1e99999 is refused at column
  // 14, right behind "  X matches {", which is 13 characters long. A null message marks the row
  // that is compared by the beginning of its message, with the column left open.
  const Row rows[] = {
      // "language" belongs to no ADL 1.1 production.
      {std::string(kHead) + "description\n  language = <\"en\">\n", "syntax error Line:6 Col: 3 Token: language"},
      {std::string(kHead) + "definition\n  X matches {\n    use_node data[at0001]\n  }\n",
       "syntax error Line:8 Col: 3 Token: }"},
      {"archetype\n  x\n", "syntax error Line:2 Col: 3 Token: x"},
      {std::string(kHead) + "definition\n  X matches {1e99999}\n", "syntax error Line:6 Col: 14 Token: 1e99999"},
      {deep, nullptr},
  };
  for (const Row& row : rows) {
    const std::string error = ErrorOf(row.text);
    if (row.message)
      EXPECT_EQ(error, row.message);
    else
      EXPECT_EQ(error.rfind("yyparse stack overflow Line:6 Col: ", 0), 0u) << error;
  }
  // An integer outside 32 bits ends the parse with the scanner's conversion error.
  ResetADLFactory();
  // Parsed directly, as ErrorOf does not catch EConvertError. 4294967296 is 2 to the power of 32,
  // past the largest signed value of 2147483647.
  TADL11Parser parser(std::string(kHead) + "definition\n  X matches {4294967296}\n");
  EXPECT_THROW(parser.Parse(), EConvertError);
  ResetADLFactory();
}

TEST(ADL11Grammar, RealsReadAndWriteUnderACommaLocale) {
  const char saved = FormatSettings().DecimalSeparator;
  // With a comma as separator, a conversion that followed the settings would not read 72.5 as
  // written; the text has the point whatever the locale.
  FormatSettings().DecimalSeparator = ',';
  Ref<IArchetype> archetype = Read11(std::string("archetype (adl_version=1.1)\n  some.id\nconcept\n  [at0000]\n") +
                                     "description\n  weight = <72.5>\ndefinition\n  X matches {\n"
                                     "    v matches {|0.5..2.5|}\n  }\nontology\n");
  FormatSettings().DecimalSeparator = saved;
  std::string text, version;
  archetype->GetADLVersion(version);
  EXPECT_EQ(version, "1.1");
  archetype->AsADL("1.2", text);
  EXPECT_NE(text.find("weight = <72.5>"), std::string::npos) << text;
  EXPECT_NE(text.find("v cardinality matches {1..*} matches {|0.5..2.5|}"), std::string::npos) << text;
}

TEST(ADL11Grammar, TwoThreadsParseApart) {
  std::string texts[2];
  // Each thread parses with its own builder and writes to its own slot of texts, so the test
  // itself shares nothing between them. Fifty rounds give the parses time to overlap. Read11 runs
  // the parser directly, without entering the parser guard as the loader does.
  auto run = [&](int i) {
    const std::string id = "t" + std::to_string(i);
    for (int round = 0; round < 50; ++round) {
      Ref<IArchetype> archetype = Read11("archetype\n  " + id + "\nconcept\n  [at000" + std::to_string(i) +
                                         "]\ndefinition\n  X matches {\n    v matches {" + std::to_string(i) +
                                         "}\n  }\nontology\n");
      archetype->AsADL("1.2", texts[i]);
    }
  };
  std::thread first(run, 0), second(run, 1);
  // Joining makes the threads' writes to texts visible here, and a std::thread destroyed unjoined
  // would end the program.
  first.join();
  second.join();
  for (int i = 0; i < 2; ++i) {
    // Text i must hold both the id and the constraint of thread i: "t0" with {0}, "t1" with {1}. A
    // builder shared between the threads could mix them.
    EXPECT_NE(texts[i].find("  t" + std::to_string(i) + "\r\n"), std::string::npos) << texts[i];
    EXPECT_NE(texts[i].find("v cardinality matches {1..*} matches {" + std::to_string(i) + "}"), std::string::npos)
        << texts[i];
  }
}

}  // namespace
