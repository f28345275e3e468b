// Rule-module wrapper files: the lexer's tokens, the files the grammar
// takes and refuses, the slots a parse records, and the writers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/grammar/consumer.h"
#include "framework/grammar/tables.h"
#include "platform/dialogs.h"
#include "zudaz_engine/runtime/mlmwrapper.h"
#include "zudaz_engine/types/trace.h"

namespace {

using namespace ZudazMLMWrapper;

using TTokens = std::vector<std::pair<int32_t, std::string>>;

// The tokens of text up to the end; a lexer failure raises.
TTokens Lex(const std::string& text) {
  // Loaded on the first call and kept, so the later rows do not read the resource again.
  static const std::unique_ptr<TLexTable> table = TLexTable::LoadFromResource("ARDENWRAPPERLEX");
  ArdenWrapperLexClass lexer(*table);
  TLexStringConsumer input(text, false);
  lexer.SetConsumer(&input);
  TTokens tokens;
  // The end token stops the loop and is left out of the list, so an empty text would give no
  // tokens.
  for (Ref<TLexeme> l = lexer.Next(); l->Token() != awEof; l = lexer.Next()) tokens.emplace_back(l->Token(), l->Text());
  return tokens;
}

TEST(ArdenWrapperLexer, TokensTakeTheLongestMatch) {
  // A section or slot keyword includes its colon, so "data:" is one token but "data :" is a name,
  // a blank and a colon. An exponent takes no sign: 1.5e3 is one real, while 1.5e-3 falls apart
  // into 1.5, e, - and 3. Strings may hold line feeds and slot ends, and of three semicolons the
  // first two form the slot end.
  const struct {
    std::string text;
    TTokens tokens;
  } rows[] = {
      {"data:", {{awData, "data:"}}},
      {"DaTa:", {{awData, "DaTa:"}}},
      {"data :", {{awId, "data"}, {awWhitespace, " "}, {awColon, ":"}}},
      {"datum:", {{awId, "datum"}, {awColon, ":"}}},
      {"END:Maintenance:library:KNOWLEDGE:", {{awEnd, "END:"}, {awMaintenance, "Maintenance:"}, {awLibrary, "library:"},
                                             {awKnowledge, "KNOWLEDGE:"}}},
      {"type:priority:evoke:logic:action:urgency:", {{awType, "type:"}, {awPriority, "priority:"}, {awEvoke, "evoke:"},
                                                    {awLogic, "logic:"}, {awAction, "action:"},
                                                    {awUrgency, "urgency:"}}},
      // A comment runs to the last "*/" of its line, never past a line feed.
      {"/* a */ x /* b */\ny */", {{awComment, "/* a */ x /* b */"}, {awWhitespace, "\n"}, {awId, "y"},
                                   {awWhitespace, " "}, {awPunctuation, "*"}, {awPunctuation, "/"}}},
      {"\b\t\n\f\r ", {{awWhitespace, "\b\t\n\f\r "}}},
      {"_ _a1 a_b", {{awPunctuation, "_"}, {awWhitespace, " "}, {awId, "_a1"}, {awWhitespace, " "}, {awId, "a_b"}}},
      {"12 1.5e3 1.5e-3", {{awInteger, "12"}, {awWhitespace, " "}, {awReal, "1.5e3"}, {awWhitespace, " "},
                           {awReal, "1.5"}, {awId, "e"}, {awPunctuation, "-"}, {awInteger, "3"}}},
      {"1.", {{awInteger, "1"}, {awPunctuation, "."}}},
      {"\"a;;\nb\"'c\"d'", {{awString1, "\"a;;\nb\""}, {awString2, "'c\"d'"}}},
      {";;;", {{awSlotEnd, ";;"}, {awPunctuation, ";"}}},
      {"@~\\", {{awPunctuation, "@"}, {awPunctuation, "~"}, {awPunctuation, "\\"}}},
      {"\"\x80\x01`\"", {{awString1, "\"\x80\x01`\""}}},
  };
  for (const auto& row : rows) EXPECT_EQ(Lex(row.text), row.tokens) << row.text;
}

TEST(ArdenWrapperLexer, CharactersOutsideEveryPatternFail) {
  // The byte 0x80 fails here although the table above accepts it within a string. The text with a
  // zero byte is built with an explicit length, since a plain literal would end at that byte. An
  // open string fails because a lone quote fits no pattern.
  for (const std::string& text : std::vector<std::string>{"a\vb", "`", "\x80", std::string("a\0", 2), "\x1f", "\x7f", "\"open"}) {
    EXPECT_THROW(Lex(text), EGrammarError) << text;
  }
}

TEST(ArdenWrapperLexer, NamesTokens) {
  ArdenWrapperLexClass lexer(*TLexTable::LoadFromResource("ARDENWRAPPERLEX"));
  // Besides the two negative codes, the rows name the tokens 51 and 72 and show that 50 and 73,
  // right beside them, have no name.
  const std::pair<int32_t, std::string> rows[] = {{-2, "%error"},        {-1, "eof"},       {51, "COMMENT"},
                                                  {59, ";;"},            {61, "END:"},      {72, "STRCONSTANT"},
                                                  {50, "Token Not Found"}, {73, "Token Not Found"}};
  for (const auto& [token, name] : rows) EXPECT_EQ(lexer.TokenName(token), name) << token;
  Ref<IArdenWrapperParser> parser = CreateArdenWrapperParser();
  EXPECT_EQ(parser->TokenKind(awComment), 4);
  EXPECT_EQ(parser->TokenKind(awId), 0);
}

// True when text parses; a syntax or lexer error is false.
bool Parses(const std::string& text, Ref<IArdenWrapperParser>* kept = nullptr) {
  Ref<IArdenWrapperParser> parser = CreateArdenWrapperParser();
  // The empty handler takes the error reports, since many rows are meant to be refused; the
  // outcome is judged by the return value and exceptions.
  parser->SetOnParseError([](const std::string&, int32_t, int32_t, int32_t) {});
  // Handed out before parsing, so the caller has the parser even if the text is refused.
  if (kept) *kept = parser;
  // A failure can show as a false return or as an exception; both end up as false.
  try {
    return parser->Parse(text);
  } catch (const Exception&) {
    return false;
  }
}

// Keeps the order of the slots and repeats a key that occurs twice.
std::vector<std::string> Keys(const TMLM& module) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < module.Count(); ++i) keys.push_back(module.Key(i));
  return keys;
}

// The base for the edited files below: no slots under the first two sections, and neither priority
// nor urgency, which may be left out.
const char kMinimal[] =
    "maintenance:\nlibrary:\nknowledge:\n"
    "type: data_driven;;\ndata: let a = 2;;\nevoke: ;;\nlogic: a > 1;;\naction: a;;\nend:\n";

// A module with every kind of slot, texts holding comments, strings, line breaks.
const char kFull[] =
    "\r\nMAINTENANCE:\r\n  title: Potassium check;;\r\n  filename: k_check;;\r\n  author: 'O''Neil' /* x;y */;;\r\n"
    "LIBRARY:\r\n  purpose: \"low; high\";;\r\n  Purpose: twice:kept;;\r\n"
    "KNOWLEDGE:\r\n  TYPE:data_driven;;\r\n  Data:\r\n    let k = 3.9 /* mmol/L */\r\n  ;;\r\n"
    "  priority: 50;;\r\n  evoke:;;\r\n  logic: k < 3.5 or k > 5.0;;\r\n  action: conclude k;;\r\n  urgency: 1.5E2;;\r\n"
    "END:\r\n";

TEST(ArdenWrapperParser, AcceptsAndRefusesFiles) {
  const std::string minimal = kMinimal;
  // Works on a copy and changes the first occurrence. The text to replace has to occur, otherwise
  // find gives npos and replace throws.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = minimal;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The rows fix the grammar's order: priority is taken between data and evoke but not after
  // evoke, and urgency after action. A comment is accepted within a slot's text, as in the full
  // module, but not between slots. A file may hold several modules but not none.
  const struct {
    std::string text;
    bool parses;
    const char* why;
  } rows[] = {
      {minimal, true, "lower-case keywords"},
      {kFull, true, "every slot kind"},
      {replaced("evoke: ;;", "EvOkE: ;;\npriority: 1;;"), false, "priority after evoke"},
      {replaced("data: let a = 2;;\n", "data: let a = 2;;\npriority: 1;;\n"), true, "priority present"},
      {replaced("action: a;;\n", "action: a;;\nurgency: 9;;\n"), true, "urgency present"},
      {replaced("maintenance:\n", "maintenance:\ndata: x;;\n"), false, "a maintenance slot named data"},
      {replaced("maintenance:\n", "maintenance:\ndata : x;;\n"), false, "a blank before a slot name's colon"},
      {replaced("maintenance:\n", "maintenance:\ntitle: x;;\n/* c */\n"), false, "a comment between slots"},
      {replaced("logic: a > 1;;", "logic: a > 1 action: b;;"), false, "a keyword inside a slot text"},
      {replaced("a > 1", "a >\v1"), false, "a vertical tab"},
      {replaced("evoke: ;;\n", ""), false, "a missing knowledge slot"},
      {replaced("library:\n", ""), false, "a missing section"},
      {replaced("end:\n", ""), false, "no end"},
      {minimal + minimal, true, "two modules"},
      {"", false, "no module"},
      {replaced("a > 1", "a > \"1"), false, "an open string"},
  };
  for (const auto& row : rows) EXPECT_EQ(Parses(row.text), row.parses) << row.why;
}

TEST(ArdenWrapperParser, RecordsSlotsAsWritten) {
  Ref<IArdenWrapperParser> parser;
  ASSERT_TRUE(Parses(kMinimal, &parser));
  // A bare pointer into the parser's own list, valid as long as that parser lives.
  IMLMList* list = parser->GetYacc()->Modules.get();
  ASSERT_EQ(list->Count(), 1);
  // Without a filename slot the module's name is empty.
  EXPECT_EQ(list->GetName(0), "");
  EXPECT_EQ(Keys(*list->GetItem(0)), (std::vector<std::string>{"KNOWLEDGE:TYPE", "KNOWLEDGE:DATA", "KNOWLEDGE:EVOKE",
                                                               "KNOWLEDGE:LOGIC", "KNOWLEDGE:ACTION"}));

  ASSERT_TRUE(Parses(kFull, &parser));
  // Fetched again because the parse above put a new parser into the variable, and the old list
  // went with the old parser.
  list = parser->GetYacc()->Modules.get();
  ASSERT_EQ(list->Count(), 1);
  // The name comes from the filename slot, trimmed and in upper case; the slot itself keeps its
  // leading blank and its case, as the list below shows.
  EXPECT_EQ(list->GetName(0), "K_CHECK");
  const TMLM& m = *list->GetItem(0);
  // Keys are section and slot name in upper case. Texts run from right after the colon to the slot
  // end, with blanks, comments, quotes and line breaks kept: TYPE has no leading blank because
  // none was written. The repeated purpose is recorded twice.
  const std::vector<std::pair<std::string, std::string>> slots = {
      {"MAINTENANCE:TITLE", " Potassium check"},
      {"MAINTENANCE:FILENAME", " k_check"},
      {"MAINTENANCE:AUTHOR", " 'O''Neil' /* x;y */"},
      {"LIBRARY:PURPOSE", " \"low; high\""},
      {"LIBRARY:PURPOSE", " twice:kept"},
      {"KNOWLEDGE:TYPE", "data_driven"},
      {"KNOWLEDGE:DATA", "\r\n    let k = 3.9 /* mmol/L */\r\n  "},
      {"KNOWLEDGE:PRIORITY", " 50"},
      {"KNOWLEDGE:EVOKE", ""},
      {"KNOWLEDGE:LOGIC", " k < 3.5 or k > 5.0"},
      {"KNOWLEDGE:ACTION", " conclude k"},
      {"KNOWLEDGE:URGENCY", " 1.5E2"},
  };
  // Checked first, since the loop reads as many slots as the expected list has.
  ASSERT_EQ(m.Count(), slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(m.Key(i), slots[i].first) << i;
    EXPECT_EQ(m.Slot(i).Text, slots[i].second) << i;
  }
  // Lookup ignores case and finds the first of duplicate keys.
  ASSERT_NE(m.Find("library:purpose"), nullptr);
  EXPECT_EQ(m.Find("library:purpose")->Text, " \"low; high\"");
  EXPECT_EQ(m.Find("KNOWLEDGE:NOTHING"), nullptr);
}

TEST(ArdenWrapperParser, WritesModulesBackAsTheyWereRead) {
  Ref<IArdenWrapperParser> first;
  // Two modules, one named and one not, so the names and the order of the list are compared as
  // well.
  ASSERT_TRUE(Parses(std::string(kFull) + kMinimal, &first));
  std::string text;
  first->GetYacc()->Modules->AsText(text);
  // The keys come back in upper case, while the texts after the colon are unchanged.
  EXPECT_NE(text.find("MAINTENANCE:\r\n  TITLE: Potassium check;;\r\n  FILENAME: k_check;;\r\n"), std::string::npos);
  Ref<IArdenWrapperParser> second;
  // The writer's own output is parsed again; on failure that text is printed.
  ASSERT_TRUE(Parses(text, &second)) << text;
  IMLMList* a = first->GetYacc()->Modules.get();
  IMLMList* b = second->GetYacc()->Modules.get();
  ASSERT_EQ(a->Count(), b->Count());
  for (int32_t i = 0; i < a->Count(); ++i) {
    EXPECT_EQ(a->GetName(i), b->GetName(i));
    ASSERT_EQ(Keys(*a->GetItem(i)), Keys(*b->GetItem(i)));
    for (size_t s = 0; s < a->GetItem(i)->Count(); ++s)
      EXPECT_EQ(a->GetItem(i)->Slot(s).Text, b->GetItem(i)->Slot(s).Text) << i << " " << s;
  }
  std::string again;
  b->AsText(again);
  // Writing the second list gives the same text, so the written form is stable after a single
  // pass.
  EXPECT_EQ(again, text);
}

TEST(ArdenWrapperParser, WritesOneModuleWhole) {
  Ref<IArdenWrapperParser> parser;
  // The input has no line breaks, so the layout expected below is all the writer's: headings on
  // their own lines, slots indented by two blanks. Nothing is put between colon and text, and the
  // library section appears although it has no slots.
  ASSERT_TRUE(Parses("maintenance: title:t;;library:knowledge:type:a;;data:b;;evoke:;;logic:c;;action:d;;end:",
                     &parser));
  std::string text;
  parser->GetYacc()->Modules->AsText(text);
  EXPECT_EQ(text,
            "MAINTENANCE:\r\n  TITLE:t;;\r\nLIBRARY:\r\nKNOWLEDGE:\r\n  TYPE:a;;\r\n  DATA:b;;\r\n  EVOKE:;;\r\n  LOGIC:c;;\r\n"
            "  ACTION:d;;\r\nEND:\r\n");
}

TEST(ArdenWrapperParser, BuildsTheModulesProgram) {
  Ref<IArdenWrapperParser> parser;
  ASSERT_TRUE(Parses(kMinimal, &parser));
  std::string program;
  std::vector<std::string> lines;
  // Building the source traces the slots, so the lines are caught here; hook and trace switch are
  // both put back before the checks.
  TDiagnosticHook previous = SetDiagnosticHook([&](const std::string& line) { lines.push_back(line); });
  const bool was = Zudaz::SetZudazTrace(true);
  BuildZudazSource(*parser->GetYacc()->Modules->GetItem(0), program);
  Zudaz::SetZudazTrace(was);
  SetDiagnosticHook(previous);
  // Stops the test if nothing was traced, because the next line reads the first entry.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Slots"), std::string::npos) << lines[0];
  // Just data, logic and action reach the program, in that order; type and evoke are left out. The
  // blank before "let a = 2" is the one that followed the colon in the file.
  EXPECT_EQ(program, "/*DATA-SLOT*/\r\n let a = 2\r\n/*LOGIC-SLOT*/\r\n a > 1\r\n/*ACTION-SLOT*/\r\n a\r\n");
  // A module without those slots still gives the three markers.
  TMLM empty;
  // The string still holds the previous program, so the exact match below also shows that the
  // function replaces its content and does not append.
  BuildZudazSource(empty, program);
  EXPECT_EQ(program, "/*DATA-SLOT*/\r\n/*LOGIC-SLOT*/\r\n/*ACTION-SLOT*/\r\n");
}

// An empty file name leaves the whole slot out, which gives a module without a name. The action
// text gets no blanks around it, so it can serve as an exact label for the module.
std::string Module(const std::string& filename, const std::string& action) {
  return "maintenance:" + (filename.empty() ? std::string() : " filename:" + filename + ";;") +
         "library:knowledge:type:t;;data:;;evoke:;;logic:;;action:" + action + ";;end:\n";
}

TEST(ArdenWrapperParser, ListsModulesByFileName) {
  // Modules are sorted by trimmed upper-case name, with nameless ones in front: zeta and Alpha
  // change places, and the nameless third module of the last row moves to the top. Equal names
  // keep the order of the file, so same stays before SAME.
  const struct {
    std::string text;
    std::vector<std::pair<std::string, std::string>> modules;  // name, action text, in list order
  } rows[] = {
      {Module("", "1") + Module("", "2"), {{"", "1"}, {"", "2"}}},
      {Module(" zeta ", "1") + Module("Alpha", "2"), {{"ALPHA", "2"}, {"ZETA", "1"}}},
      {Module("same", "1") + Module("SAME", "2") + Module("", "3"), {{"", "3"}, {"SAME", "1"}, {"SAME", "2"}}},
  };
  for (const auto& row : rows) {
    Ref<IArdenWrapperParser> parser;
    ASSERT_TRUE(Parses(row.text, &parser)) << row.text;
    IMLMList* list = parser->GetYacc()->Modules.get();
    ASSERT_EQ(list->Count(), static_cast<int32_t>(row.modules.size())) << row.text;
    for (int32_t i = 0; i < list->Count(); ++i) {
      EXPECT_EQ(list->GetName(i), row.modules[i].first) << row.text;
      // Names can repeat, so the action text tells which module stands at this position.
      EXPECT_EQ(list->GetItem(i)->Find("KNOWLEDGE:ACTION")->Text, row.modules[i].second) << row.text;
    }
  }
}

TEST(ArdenWrapperParser, ASecondParseAddsToTheList) {
  Ref<IArdenWrapperParser> parser = CreateArdenWrapperParser();
  ASSERT_TRUE(parser->Parse(Module("a", "1")));
  // The same parser is used again and its list is not emptied in between, so both modules are
  // there afterwards.
  ASSERT_TRUE(parser->Parse(Module("b", "2")));
  EXPECT_EQ(parser->GetYacc()->Modules->Count(), 2);
}

TEST(MLMList, OwnsItsModules) {
  Ref<IMLMList> list(new TMLMList);
  // The list makes the module under construction on demand, so a slot can be added right after the
  // list is created.
  list->Current()->Add("KNOWLEDGE:DATA", "x");
  list->NewCurrent();  // the replaced module is freed, not leaked
  EXPECT_EQ(list->Current()->Count(), 0u);
  // Files the current module, here without slots, under the name B; the slot added next goes into
  // a new one.
  list->AddCurrent("b");
  list->Current()->Add("K:A", "1");
  list->AddCurrent("a");
  // Asks for one more module that is not filed, so the count stays at 2 and the text below has no
  // trace of it.
  list->Current();
  ASSERT_EQ(list->Count(), 2);
  // a was added after b but sorts before it, and names are kept in upper case.
  EXPECT_EQ(list->GetName(0), "A");
  EXPECT_THROW(list->GetItem(2), EListError);
  EXPECT_THROW(list->GetItem(-1), EListError);
  std::string text;
  list->AsText(text);
  // The key K:A is split at its colon into a heading and a slot. The second END: is module B,
  // which has no slots and so no headings.
  EXPECT_EQ(text, "K:\r\n  A:1;;\r\nEND:\r\nEND:\r\n");
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  // An empty list sets the text to empty, replacing what the string held from the call before.
  list->AsText(text);
  EXPECT_EQ(text, "");
}

}  // namespace
