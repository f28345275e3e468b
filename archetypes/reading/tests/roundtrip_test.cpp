// Texts an archetype holds must read back as they were written: a
// description written by the model and read by the grammar that the loader
// picks keeps every text, whatever characters it holds; and whatever the
// loader reads, the writer writes as a text that reads back the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/factory.h"
#include "archetypes/model/matches.h"
#include "archetypes/reading/adl12parser.h"
#include "archetypes/reading/tests/readback.h"
#include "framework/core/strutils.h"

namespace {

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

const char* const kArchetype =
    "archetype\n"
    "  openEHR-EHR-OBSERVATION.remark.v1\n"
    "concept\n"
    "  [at0000]\n"
    "description\n"
    "  purpose = <\"placeholder\">\n"
    "  copyright = <\"kept\">\n"
    "definition\n"
    "  OBSERVATION[at0000] matches {*}\n"
    "ontology\n"
    "  term_definitions = <\n"
    "    [\"en\"] = <\n"
    "      items = <\n"
    "        [\"at0000\"] = <\n"
    "          text = <\"Remark\">\n"
    "        >\n"
    "      >\n"
    "    >\n"
    "  >\n";

std::string ValueOf(const Ref<IArchetype>& archetype, const char* name) {
  Ref<IdADL> description;
  archetype->GetDescription(description);
  Ref<IdADLStatement> statement;
  if (!description || !description->FindPath(name, "", statement) || !statement)
    return "<no " + std::string(name) + ">";
  std::string text;
  statement->GetValueText(text);
  return text;
}

TEST(ADLRoundTrip, DescriptionTextsReadBackAsWritten) {
  // Texts a user or the HL7 conversion puts into a description; the
  // statements after the text stay intact.
  const char* const values[] = {
      "Stored under C:\\archetypes\\",
      "A trailing backslash \\",
      "Called \"the round\" by the ward",
      "Column\tvalue",
      "First paragraph.\nSecond paragraph.\r\nThird.",
      "A written escape \\n stays two characters",
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    Ref<IArchetype> archetype = Read12(kArchetype);
    Ref<IdADL> description;
    archetype->GetDescription(description);
    Ref<IdADLStatement> purpose;
    ASSERT_TRUE(description->FindPath("purpose", "", purpose));
    purpose->SetValueText(value);

    std::string written;
    archetype->AsADL("1.2", written);
    Ref<IArchetype> again;
    try {
      again = Read12(written);
    } catch (const std::exception& e) {
      ResetADLFactory();
      ADD_FAILURE() << "the written archetype does not read back: " << e.what() << "\n" << written;
      continue;
    }
    EXPECT_EQ(ValueOf(again, "purpose"), value) << written;
    EXPECT_EQ(ValueOf(again, "copyright"), "kept") << written;
  }
}

// A description text may name the forms the loader looks for to pick and
// prepare the grammar (the 1.1 mark, a language clause, an empty value, a
// section keyword, a comment): saved and opened again, twice, it is the text
// written, in an archetype the loader prepares and in one it does not.
TEST(ADLRoundTrip, DescriptionTextsNamingADLFormsOpenAgainAsWritten) {
  const char* const texts[] = {
      "Record the form's language = <en> as the ward writes it",
      "An empty entry reads value = <> in the export",
      "Older files say adl_version = <\"1.1\"> at the top",
      "The definition comes after language = <en>, then value = <>",
      "Two dashes -- then language = <en>",
  };
  const std::string prepared = ReplaceAll(kArchetype, "  copyright", "  language = <\"en\">\n  copyright");
  for (const bool withClause : {false, true}) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(withClause ? "with a language clause: " : "") + text);
      std::string error;
      Ref<IArchetype> archetype = adlreadback::Load(withClause ? prepared : kArchetype, error);
      ASSERT_TRUE(archetype) << error;
      Ref<IdADL> description;
      archetype->GetDescription(description);
      Ref<IdADLStatement> purpose;
      ASSERT_TRUE(description->FindPath("purpose", "", purpose));
      purpose->SetValueText(text);
      std::vector<std::string> written = {adlreadback::Written(archetype)};
      for (int opening = 1; opening <= 2; ++opening) {
        Ref<IArchetype> again = adlreadback::Load(written.back(), error);
        ASSERT_TRUE(again) << "opening " << opening << ": " << error << "\n" << written.back();
        EXPECT_EQ(ValueOf(again, "purpose"), text) << "opening " << opening << "\n" << written.back();
        EXPECT_EQ(ValueOf(again, "copyright"), "kept") << "opening " << opening;
        written.push_back(adlreadback::Written(again));
      }
      // The clause's name gains a "_" at each opening, as the rewrite does.
      if (!withClause) {
        EXPECT_EQ(written[1], written[0]);
        EXPECT_EQ(written[2], written[0]);
      }
    }
  }
}

// The constraint a pattern written between carets, or after "=~", stands
// for must stay the same pattern when the archetype is written again.
TEST(ADLRoundTrip, PatternConstraintsKeepTheirPatternWhenWritten) {
  struct Case {
    const char* read;     // as the archetype gives it
    const char* pattern;  // what it constrains to
  } cases[] = {
      {"^[A-Z]+/[0-9]+^", "[A-Z]+/[0-9]+"},
      {"=~/[a-z]+/", "[a-z]+"},
      {"/a.b/", "a.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    const std::string text = std::string(
                                 "archetype\n"
                                 "  openEHR-EHR-CLUSTER.coded_value.v1\n"
                                 "concept\n"
                                 "  [at0000]\n"
                                 "definition\n"
                                 "  CLUSTER[at0000] matches {\n"
                                 "    value matches {") +
                             c.read + "}\n  }\nontology\n";
    std::string written;
    Read12(text)->AsADL("1.2", written);
    // Written back between slashes the pattern must be exactly the one read
    // (a slash inside escaped), not the delimiters and operator taken into it.
    std::string slashed;
    for (const char* p = c.pattern; *p; ++p) slashed += *p == '/' ? std::string("\\/") : std::string(1, *p);
    const bool kept = written.find(std::string("{") + c.read + "}") != std::string::npos ||
                      written.find("{/" + slashed + "/}") != std::string::npos;
    EXPECT_TRUE(kept) << written;
  }
}

// A character constraint keeps its characters however often the archetype
// is read and written again.
TEST(ADLRoundTrip, CharacterConstraintsDoNotGrowWhenWritten) {
  const std::string text =
      "archetype\n"
      "  openEHR-EHR-CLUSTER.grade.v1\n"
      "concept\n"
      "  [at0000]\n"
      "definition\n"
      "  CLUSTER[at0000] matches {\n"
      "    grade matches {'ABC'}\n"
      "  }\n"
      "ontology\n";
  std::string first, second;
  Read12(text)->AsADL("1.2", first);
  Read12(first)->AsADL("1.2", second);
  EXPECT_EQ(second, first) << "written once:\n" << first << "\nwritten again:\n" << second;
}

// Every kind of constraint the grammar reads: read, written, read and
// written again, the two written texts are equal and so are the constraints
// read from them.
TEST(ADLRoundTrip, EveryConstraintKindIsAFixedPointOfReadAndWrite) {
  const char* const constraints[] = {
      "a matches {*}",
      "a matches {1..3}",
      "a matches {|0..*|}",
      "a matches {1, 2, 3}",
      "a matches {1.5, 2.5}",
      "a matches {|0.5..2.0|}",
      "a matches {|<= 5|}",
      "a matches {|> 2.5|}",
      "a matches {true}",
      "a matches {\"x\", \"say \\\"hi\\\"\", \"C:\\\\\"}",
      "a matches {/a.b/}",
      "a matches {^[A-Z]+/[0-9]+^}",
      "a matches {=~/[a-z]+/}",
      "a matches {!~/x/}",
      "a matches {/a\\/b\\d/}",
      "a matches {'ABC'}",
      "a matches {'[x]'}",
      "a matches {'\\\\'}",
      "a matches {PT1M30S}",
      "a matches {yyyy-mm-dd}",
      "a matches {yyyy-mm-dd hh:mm:ss}",
      "a matches {yyyy-?\?-?\?}",
      "a matches {hh:mm:xx}",
      "a cardinality matches {1; ordered} matches {*}",
      "a matches {[local::]}",
      "a matches {[local::at0001, at0002]}",
      "a matches {[at0001]}",
      "a matches {1|[local::at0003], 2|[local::at0004]}",
      "a matches {C_QUANTITY < units = <\"mm[Hg]\"> >}",
      "ELEMENT[at0001] matches {*} use_node ELEMENT /data[at0001]/",
      "allow_archetype CLUSTER matches { include ITEM matches {/openEHR-EHR-CLUSTER\\..*/} }",
  };
  for (const char* constraint : constraints) {
    SCOPED_TRACE(constraint);
    const std::string text = std::string(
                                 "archetype\n"
                                 "  openEHR-EHR-CLUSTER.kinds.v1\n"
                                 "concept\n"
                                 "  [at0000]\n"
                                 "definition\n"
                                 "  CLUSTER[at0000] matches {\n"
                                 "    ") +
                             constraint + "\n  }\nontology\n";
    std::string first, second;
    Ref<IArchetype> read = Read12(text);
    read->AsADL("1.2", first);
    Ref<IArchetype> again;
    try {
      again = Read12(first);
    } catch (const std::exception& e) {
      ResetADLFactory();
      ADD_FAILURE() << "the written archetype does not read back: " << e.what() << "\n" << first;
      continue;
    }
    again->AsADL("1.2", second);
    EXPECT_EQ(second, first);
    EXPECT_EQ(adlreadback::Constraints(again), adlreadback::Constraints(read));
  }
}

// An archetype of one CLUSTER holding definition, with description lines
// and the top object's term text (ADL string text, escapes as written).
std::string ClusterArchetype(const std::string& definition, const std::string& description = "",
                             const std::string& termText = "Kinds") {
  return "archetype\n  openEHR-EHR-CLUSTER.kinds.v1\nconcept\n  [at0000]\ndescription\n  purpose = <\"p\">\n" +
         description + "definition\n  CLUSTER[at0000] matches {\n    " + definition +
         "\n  }\nontology\n  term_definitions = <\n    [\"en\"] = <\n      items = <\n        [\"at0000\"] = <\n"
         "          text = <\"" + termText + "\">\n          description = <\"d\">\n        >\n      >\n    >\n  >\n";
}

// Reads text (which must read) and expects it to read back as written.
void ExpectReadsBack(const std::string& text) {
  std::string error;
  const Ref<IArchetype> first = adlreadback::Load(text, error);
  ASSERT_TRUE(first) << "the original does not read: " << error << "\n" << text;
  EXPECT_EQ(adlreadback::Failure(first), "");
}

// The forms the writer once wrote and the loader refused or read otherwise:
// cardinality flags over a constraint on the same line, a term text of two
// lines (written after "--" as a comment of one line), dADL keys with
// backslashes, quotes or blanks at their edges.
TEST(ADLRoundTrip, WrittenFormsReadBackAsTheyWereRead) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"unique over a string", ClusterArchetype("value cardinality matches {1..*; unique} matches {\"x\"}")},
      {"ordered over an interval", ClusterArchetype("value cardinality matches {1..3; ordered} matches {|0..5|}")},
      {"both over codes",
       ClusterArchetype("value cardinality matches {0..*; ordered; unique} matches {[local::at0001, at0002]}")},
      {"ordered over a pattern", ClusterArchetype("value cardinality matches {1; ordered} matches {/[0-9]+/}")},
      {"term text of two lines", ClusterArchetype("value matches {*}", "", "First line\\nsecond line")},
      {"term text ending in a carriage return", ClusterArchetype("value matches {*}", "", "One\\r")},
      {"a key with a backslash", ClusterArchetype("value matches {*}", "  other_details = <\n    [\"C:\\\\temp\"] = <\"v\">\n  >\n")},
      {"a key in quotes", ClusterArchetype("value matches {*}", "  other_details = <\n    [\"\\\"q\\\"\"] = <\"v\">\n  >\n")},
      {"a key with blanks at its edges", ClusterArchetype("value matches {*}", "  other_details = <\n    [\" padded \"] = <\"v\">\n  >\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectReadsBack(c.text);
  }
}

// A key names what the file says: read once, not unquoted a second time.
TEST(ADLRoundTrip, KeysOfDescriptionNodesAreReadAsWritten) {
  const struct {
    const char* written;  // between the quotes
    const char* key;
  } keys[] = {{"C:\\\\temp", "C:\\temp"}, {"\\\"quoted\\\"", "\"quoted\""}, {" padded ", " padded "}, {"plain", "plain"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.written);
    std::string error;
    const Ref<IArchetype> read = adlreadback::Load(
        ClusterArchetype("value matches {*}", std::string("  other_details = <\n    [\"") + k.written + "\"] = <\"v\">\n  >\n"),
        error);
    ASSERT_TRUE(read) << error;
    Ref<IdADL> description;
    read->GetDescription(description);
    Ref<IdADLStatement> details, entry;
    ASSERT_TRUE(description->FindPath("other_details", "", details));
    ASSERT_EQ(details->ChildCount(), 1);
    details->GetChild(0, entry);
    std::string key;
    entry->GetKey(key);
    EXPECT_EQ(key, k.key);
  }
}

// Archetypes made at random from the pieces the writer has to get right:
// every constraint kind, cardinalities with and without flags, nested
// objects with term texts of any characters, description keys and texts
// of any characters. Each must read and read back as it was read.
class TArchetypeGenerator {
 public:
  explicit TArchetypeGenerator(uint32_t seed) : random_(seed) {}

  std::string Next() {
    codes_ = 1;
    terms_.clear();
    std::string definition;
    const int attributes = Below(4) + 1;
    for (int a = 0; a < attributes; ++a) definition += Attribute(a, 2);
    std::string description = "  purpose = <\"" + Text() + "\">\n  other_details = <\n";
    const int keys = Below(3) + 1;
    for (int k = 0; k < keys; ++k) description += "    [\"" + Key(k) + "\"] = <\"" + Text() + "\">\n";
    description += "  >\n";
    std::string items = "        [\"at0000\"] = <\n          text = <\"" + Text() + "\">\n          description = <\"d\">\n        >\n";
    for (const auto& [code, text] : terms_)
      items += "        [\"" + code + "\"] = <\n          text = <\"" + text + "\">\n          description = <\"" + Text() +
               "\">\n        >\n";
    return "archetype\n  openEHR-EHR-CLUSTER.generated.v1\nconcept\n  [at0000]\ndescription\n" + description +
           "definition\n  CLUSTER[at0000] matches {\n" + definition +
           "  }\nontology\n  term_definitions = <\n    [\"en\"] = <\n      items = <\n" + items + "      >\n    >\n  >\n";
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

  // ADL string text: words, blanks, escapes for line ends, quotes and backslashes, "--", brackets.
  std::string Text() {
    static const char* const pieces[] = {"word", " ", "\\n", "\\r\\n", "\\\"", "\\\\", "--", "(x)", "[at0001]", "<>", "{}", "\\t"};
    std::string text = "T";
    const int n = Below(6);
    for (int i = 0; i < n; ++i) text += Pick(pieces);
    return text;
  }

  // A key, unique among its node's keys, with the characters keys may hold.
  std::string Key(int index) {
    static const char* const pieces[] = {"k", " ", "\\\\", "\\\"", ":", "-", "at0001"};
    std::string key;
    const int n = Below(4);
    for (int i = 0; i < n; ++i) key += Pick(pieces);
    return key + std::to_string(index) + (Below(2) ? " " : "");
  }

  std::string Cardinality() {
    static const char* const ranges[] = {"0..*", "1..*", "1..3", "1"};
    static const char* const flags[] = {"", "; ordered", "; unique", "; ordered; unique", "; unordered"};
    return std::string(" cardinality matches {") + Pick(ranges) + Pick(flags) + "}";
  }

  std::string Attribute(int index, int depth) {
    static const char* const leaves[] = {
        "{*}", "{1..3}", "{|0..*|}", "{1, 2, 3}", "{|0.5..2.0|}", "{|<= 5|}", "{true}", "{\"x\", \"say \\\"hi\\\"\"}",
        "{/a.b/}", "{=~/[a-z]+/}", "{'ABC'}", "{PT1M30S}", "{yyyy-mm-dd}", "{[local::at0001, at0002]}",
        "{[local::]}", "{1|[local::at0003], 2|[local::at0004]}", "{C_QUANTITY < units = <\"mm[Hg]\"> >}",
        "{1.0, 2.0}", "{|1.0..2.0|}", "{|0.5..2|}"};
    const std::string indent(2 * depth, ' ');
    std::string line = indent + "a" + std::to_string(index) + (Below(2) ? Cardinality() : "");
    if (depth > 3 || Below(3)) return line + " matches " + Pick(leaves) + "\n";
    if (!Below(4)) return line + "\n";  // an object without children
    const std::string code = "at" + std::string(code_digits(codes_++));
    terms_.emplace_back(code, Text());
    static const char* const occurrences[] = {"", " occurrences matches {0..1}", " occurrences matches {1}",
                                              " occurrences matches {1; unordered}", " occurrences matches {0..*; unique}"};
    std::string block = line + " matches {\n" + indent + "  ELEMENT[" + code + "]" + Pick(occurrences) + " matches {\n";
    const int children = Below(2) + 1;
    for (int c = 0; c < children; ++c) block += Attribute(c, depth + 2);
    return block + indent + "  }\n" + indent + "}\n";
  }

  static std::string code_digits(int n) {
    std::string digits = std::to_string(n);
    return std::string(4 - digits.size(), '0') + digits;
  }

  std::mt19937 random_;
  int codes_ = 1;
  std::vector<std::pair<std::string, std::string>> terms_;
};

TEST(ADLRoundTrip, GeneratedArchetypesReadBackAsTheyWereRead) {
  TArchetypeGenerator generator(20260101);
  int failures = 0;
  for (int i = 0; i < 400 && failures < 3; ++i) {
    const std::string text = generator.Next();
    std::string error;
    const Ref<IArchetype> first = adlreadback::Load(text, error);
    if (!first) {
      ++failures;
      ADD_FAILURE() << "a generated archetype does not read: " << error << "\n" << text;
      continue;
    }
    const std::string failure = adlreadback::Failure(first);
    if (!failure.empty()) {
      ++failures;
      ADD_FAILURE() << failure << "\nread from:\n" << text;
    }
  }
}

}  // namespace
