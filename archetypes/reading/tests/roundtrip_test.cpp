// Texts an archetype holds must read back as they were written: a
// description written by the model and read by the grammar that the loader
// picks keeps every text, whatever characters it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archetypes/model/archetype.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/factory.h"
#include "archetypes/model/matches.h"
#include "archetypes/reading/adl12parser.h"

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

// Each match of the definition, in document order: its statement's name,
// kind, value and constraint texts.
std::vector<std::string> Constraints(const Ref<IArchetype>& archetype) {
  std::vector<std::string> out;
  Ref<IcADL> definition;
  archetype->GetDefinition(definition);
  std::vector<Ref<IcADLStatement>> pending;
  for (int32_t i = definition->Count() - 1; i >= 0; --i) {
    Ref<IcADLStatement> statement;
    definition->GetStatement(i, statement);
    pending.push_back(statement);
  }
  while (!pending.empty()) {
    Ref<IcADLStatement> statement = pending.back();
    pending.pop_back();
    Ref<IMatch> match;
    statement->GetMatch(match);
    if (match) {
      std::string name, value, constraint;
      statement->GetName(name);
      match->GetValue(value);
      match->GetConstraintText(constraint);
      out.push_back(name + " " + MatchTypeName(match->GetMatchType()) + " <" + value + "> <" + constraint + ">");
    }
    for (int32_t i = statement->ChildCount() - 1; i >= 0; --i) {
      Ref<IcADLStatement> child;
      statement->GetChild(i, child);
      pending.push_back(child);
    }
  }
  return out;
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
    EXPECT_EQ(Constraints(again), Constraints(read));
  }
}

}  // namespace
