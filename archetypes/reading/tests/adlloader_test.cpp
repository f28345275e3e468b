/*
 * Checks how an ADL text gets from a stream or file to the right grammar. The loader picks the 1.1
 * or 1.2 parser from the requested version or, for Autodetect, from a mark in the text, and may
 * first rewrite the text with PrepareADL12Text. Most tests build an archetype with Text and pass
 * it to Load, which reduces the outcome to a grammar name or an error message. The rest call the
 * loader directly to see what a failure leaves in the result, the parser guard and the factory.
 */
#include "archetypes/reading/adlloader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "archetypes/guard/parserguard.h"
#include "archetypes/model/factory.h"
#include "platform/lexyacc/lexyacc.h"
#include "platform/sysutils.h"
#include "platform/tests/tempfolder.h"

namespace {

// An archetype both grammars read, with a place for a description clause.
std::string Text(const std::string& header, const std::string& description) {
  // The header is joined straight to "archetype", so it must bring its own leading blank, and a
  // description must end with a line break because lifecycle_state follows it directly. Both may
  // be empty.
  return "archetype" + header + "\n  openEHR-EHR-OBSERVATION.bp.v1\nconcept\n  [at0000]\n" + "description\n" +
         description +
         "  lifecycle_state = <\"Draft\">\n"
         "definition\n"
         "  OBSERVATION[at0000] matches {\n"
         "    data matches {\n"
         "      ELEMENT[at0001] occurrences matches {0..1} matches {\n"
         "        value matches {|0..300|}\n"
         "      }\n"
         "    }\n"
         "  }\n"
         "ontology\n";
}

struct TLoaded {
  std::string grammar;  // "1.1", "1.2", or the error
  std::string id;
};

// The factory is reset on success and on failure, so one case cannot affect the next. After an
// error the message stands in grammar and id stays empty, which lets a table compare one field for
// both outcomes.
TLoaded Load(const std::string& text, const std::string& version) {
  TLoaded loaded;
  try {
    TStringStream stream(text);
    Ref<IArchetype> archetype;
    LoadADLStream(stream, version, archetype);
    ResetADLFactory();
    archetype->GetReadGrammar(loaded.grammar);
    archetype->GetArchetypeId(loaded.id);
  } catch (const Exception& e) {
    ResetADLFactory();
    loaded.grammar = e.what();
  }
  return loaded;
}

// Matching is by text, so original_language also gains an underscore. Blanks matter too: "a = <>"
// is filled with an empty string while "b=<>" stays. A use_node line loses its comment and
// trailing blanks and gets a closing slash if it has none. Forms inside strings and comments are
// skipped and do not count as the first language clause; an unclosed string ends with its line, so
// the next line is rewritten again.
TEST(ADLLoader, PrepareADL12TextRewritesTheHabitsThe12GrammarRefuses) {
  struct TCase {
    const char* what;
    std::string text, prepared;
  } cases[] = {
      {"the first language clause only", "a\nlanguage = <x>\nlanguage = <y>", "a\r\n_language = <x>\r\nlanguage = <y>\r\n"},
      {"inside a longer name", "original_language = <\"en\">", "original__language = <\"en\">\r\n"},
      {"empty value with blanks", "a = <>\nb=<>\n", "a = <\"\">\r\nb=<>\r\n"},
      {"use_node with a comment", "  use_node ELEMENT /data[at0001]  -- see\r\n",
       "  use_node ELEMENT /data[at0001]/\r\n"},
      {"use_node ending in a slash", "\tuse_node ELEMENT /data/   \n", "\tuse_node ELEMENT /data/\r\n"},
      {"use_node without an ending", "use_node ELEMENT /data[at0002]", "use_node ELEMENT /data[at0002]/\r\n"},
      {"only use_node lines", "x use_node /a\n", "x use_node /a\r\n"},
      {"a byte-order mark", "\xEF\xBB\xBFx\r\ny", "x\r\ny\r\n"},
      {"line ends of every kind", "a\rb\r\nc\n", "a\r\nb\r\nc\r\n"},
      {"forms inside strings", "a = <\"x language = <y> = <> \\\" = <>\">\nlanguage = <z>",
       "a = <\"x language = <y> = <> \\\" = <>\">\r\n_language = <z>\r\n"},
      {"forms in a comment", "a = <> -- language = <y> = <>\nlanguage = <z>",
       "a = <\"\"> -- language = <y> = <>\r\n_language = <z>\r\n"},
      {"a string ends at its line's end", "a = <\"x\nlanguage = <z> = <>", "a = <\"x\r\n_language = <z> = <\"\">\r\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(PrepareADL12Text(c.text), c.prepared) << c.what;
}

// The mark must match to the character: one blank before ">" is enough to fall back to 1.2. An
// explicit version wins over the mark. Only Autodetect ignores case; "1.2 " and "1.10" are
// refused.
TEST(ADLLoader, DetectsTheVersionOnlyByTheDescriptionMark) {
  const std::string mark = "  adl_version = <\"1.1\">\n";
  struct TCase {
    const char* what;
    std::string text, version, grammar;
  } cases[] = {
      {"the dADL mark", Text("", mark), "Autodetect", "1.1"},
      {"the mark in any case of Autodetect", Text("", mark), "AUTODETECT", "1.1"},
      {"only the header clause", Text(" (adl_version=1.1)", ""), "Autodetect", "1.2"},
      {"another spelling of the mark", Text("", "  adl_version = <\"1.1\" >\n"), "autodetect", "1.2"},
      {"1.1 asked for a 1.2 text", Text("", ""), "1.1", "1.1"},
      {"1.2 asked for", Text("", mark), "1.2", "1.2"},
      {"1.2 with a blank", Text("", ""), "1.2 ", "Unknown ADL Version"},
      {"no version", Text("", ""), "", "Unknown ADL Version"},
      {"1.1 in another form", Text("", ""), "1.10", "Unknown ADL Version"},
  };
  for (const TCase& c : cases) {
    TLoaded loaded = Load(c.text, c.version);
    EXPECT_EQ(loaded.grammar, c.grammar) << c.what;
    // Only a grammar name has three characters, so the id is checked for loads that succeeded and
    // not for error messages.
    if (loaded.grammar.size() == 3) EXPECT_EQ(loaded.id, "openEHR-EHR-OBSERVATION.bp.v1") << c.what;
  }
}

TEST(ADLLoader, RewritesOnlyWhenALanguageClauseComesBeforeTheDefinition) {
  // The scanner takes "language" as a keyword: unprepared, this is a syntax error.
  const std::string language = "  language = <\"en\">\n  notes = <>\n";
  EXPECT_EQ(Load(Text("", language), "Autodetect").grammar, "1.2");
  // Asking for "1.2" by name parses the text as it stands; the rewrite that makes the line above
  // succeed belongs to Autodetect.
  EXPECT_NE(Load(Text("", language), "1.2").grammar, "1.2");
  // After the definition the clause is not looked at: no rewrite, the same error.
  std::string late = Text("", "") + language;
  EXPECT_EQ(Load(late, "Autodetect").grammar, Load(late, "1.2").grammar);
}

TEST(ADLLoader, AByteOrderMarkIsDroppedForEveryVersion) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string language = "  language = <\"en\">\n";
  EXPECT_EQ(Load(bom + Text("", ""), "Autodetect").grammar, "1.2");  // no rewrite
  EXPECT_EQ(Load(bom + Text("", language), "Autodetect").grammar, "1.2");  // rewritten
  EXPECT_EQ(Load(bom + Text("", "  adl_version = <\"1.1\">\n"), "Autodetect").grammar, "1.1");
  EXPECT_EQ(Load(bom + Text("", ""), "1.1").grammar, "1.1");
  EXPECT_EQ(Load(bom + Text("", ""), "1.2").grammar, "1.2");
}

TEST(ADLLoader, AFailedReadLeavesTheGuardAndTheResultAsEachGrammarDoes) {
  const std::string broken = "archetype\n  x\nconcept\n  [at0000]\ndefinition\n  OBSERVATION[at0000] matches {\n";
  Ref<IArchetype> kept;
  {
    TStringStream good(Text("", ""));
    LoadADLStream(good, "1.2", kept);
  }
  for (const char* version : {"1.1", "1.2"}) {
    SCOPED_TRACE(version);
    Ref<IArchetype> result = kept;
    TStringStream stream(broken);
    EXPECT_THROW(LoadADLStream(stream, version, result), EYaccException);
    // After a failed parse the 1.1 path leaves the caller's reference as it was, while the 1.2
    // path does not keep the old archetype.
    EXPECT_EQ(result == kept, std::string(version) == "1.1");
    // The guard was left: the same thread may parse again.
    TStringStream again(Text("", ""));
    LoadADLStream(again, version, result);
    EXPECT_TRUE(result);
  }
  // A parse nested inside one on the same thread is refused.
  GetParserGuard()->Enter();
  TStringStream nested(Text("", ""));
  Ref<IArchetype> none;
  try {
    LoadADLStream(nested, "1.2", none);
    ADD_FAILURE() << "nested parse ran";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Parsing recursion is not allowed");
  }
  GetParserGuard()->Leave();
  ResetADLFactory();
}

TEST(ADLLoader, ReadsFilesAndNamesThoseItCannotOpen) {
  const testing_files::TTempFolder folder("zudaz_adlloader_");
  const std::string path = folder.Path() + "archetype.adl";
  {
    // The inner scope closes the file before the loader opens it.
    TFileStream file(path, fmCreate);
    const std::string text = Text("", "");
    file.WriteAll(text.data(), text.size());
  }
  Ref<IArchetype> archetype;
  LoadADLFile(path, "Autodetect", archetype);
  ResetADLFactory();
  ASSERT_TRUE(archetype);
  std::string grammar;
  archetype->GetReadGrammar(grammar);
  EXPECT_EQ(grammar, "1.2");
  std::remove(path.c_str());
  EXPECT_THROW(LoadADLFile(path, "Autodetect", archetype), EFOpenError);
}

TEST(ADLLoader, AStreamIsReadFromItsStart) {
  TMemoryStream stream;
  const std::string text = Text("", "");
  // Reading from the current position would yield no bytes, so a load that succeeds shows that the
  // loader goes back to the start.
  stream.WriteAll(text.data(), text.size());  // left at its end
  Ref<IArchetype> archetype;
  LoadADLStream(stream, "autodetect", archetype);
  ResetADLFactory();
  EXPECT_TRUE(archetype);
}

}  // namespace
