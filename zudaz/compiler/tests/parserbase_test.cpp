// TParserBase over the ZUDAZ 1.1 tables, with lexer and parser classes of
// the tests' own registered by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/classes.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "framework/grammar/parserbase.h"
#include "zudaz/compiler/tests/zudaz_test.h"

using zudaz_test::Raised;

namespace {

// What the lexers and parsers of one test did, in order.
std::vector<std::string> gEvents;
// Numbers the lexers within a test. NewTracing sets it back to 0, so the first lexer a test makes
// there is number 1; the tests that call a creator directly clear only the events and let the
// count run on.
int gLexersMade = 0;

// Logs both ends of its life under its own number, so the event list shows when a lexer is
// replaced as well as when it is made.
class TCountingLexer : public Zudaz_rev2a_norwLexClass {
 public:
  explicit TCountingLexer(const TLexTable& table) : Zudaz_rev2a_norwLexClass(table), number_(++gLexersMade) {
    gEvents.push_back("lexer " + std::to_string(number_) + " made");
  }
  ~TCountingLexer() override { gEvents.push_back("lexer " + std::to_string(number_) + " freed"); }

 private:
  int number_;
};

class TCountingParser : public TYaccParser {
 public:
  TCountingParser(TLexer* lexer, const TYaccTable& table) : TYaccParser(lexer, table) { gEvents.push_back("parser made"); }
};

// Raises from its first reduction.
class TFailingParser : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;

 protected:
  // The exception has to travel out through the parse loop and TParserBase::Parse to the caller.
  // An input as short as "1" is enough to reach a reduction.
  Ref<TYaccStackElement> Reduce(int32_t, int32_t) override { throw Exception("action failed"); }
};

// Records the hooks; Initialize must be reached through the creators.
class TTracingParser : public TParserBase {
 public:
  using TParserBase::TParserBase;
  int initialized = 0;

 protected:
  // A virtual call from the base constructor would run the base's version, not this one. The count
  // reaches 1 only when the call comes after the whole object is built.
  void Initialize() override {
    ++initialized;
    gEvents.push_back("initialize");
  }
  void BeforeParse() override { gEvents.push_back("before"); }
  void AfterParse() override { gEvents.push_back("after"); }
};

// The names given here are the ones the creators take as class names. Several tests run this in
// one process, so registering a name again has to be harmless.
void RegisterTestClasses() {
  RegisterLexerClass("TCountingLexer", LexerClassOf<TCountingLexer>());
  RegisterYaccClass("TCountingParser", YaccClassOf<TCountingParser>());
  RegisterYaccClass("TFailingParser", YaccClassOf<TFailingParser>());
}

// The parser class comes first here, as it is the one the tests vary more; the creator takes the
// lexer class first.
Ref<TTracingParser> NewTracing(const std::string& parserClass = "TCountingParser",
                               const std::string& lexerClass = "TCountingLexer") {
  RegisterTestClasses();
  // Cleared before the creator runs, so that "initialize" is the first event of the new parser and
  // nothing from an earlier one is left in the list.
  gEvents.clear();
  gLexersMade = 0;
  return TParserBase::CreateFromResources<TTracingParser>("zudaz_rev2a_norw_lex", "ZUDAZ_REV2A_NORW_YACC",
                                                          lexerClass, parserClass);
}

// Collects the diagnostic log while it lives.
class TDiagnostics {
 public:
  // The hook holds this object's address, so the object must stay where it is while the hook is
  // set. The public lines member is declared before previous_ and is therefore built before the
  // hook can write to it.
  TDiagnostics() : previous_(SetDiagnosticHook([this](const std::string& text) { lines.push_back(text); })) {}
  // Puts back the hook that was there before, so the lambda is no longer reachable once lines is
  // gone.
  ~TDiagnostics() { SetDiagnosticHook(previous_); }
  std::vector<std::string> lines;

 private:
  TDiagnosticHook previous_;
};

}  // namespace

TEST(ParserBase, MakesTheParserOnceAndANewLexerPerParseFreeingTheOldFirst) {
  Ref<TTracingParser> p = NewTracing();
  EXPECT_EQ(p->initialized, 1);
  // The creator loads tables but makes no lexer; that waits for the first Parse.
  EXPECT_EQ(p->GetLexer(), nullptr);
  ASSERT_TRUE(p->Parse("1 + 2"));
  ASSERT_TRUE(p->Parse("x"));
  EXPECT_NE(dynamic_cast<TCountingLexer*>(p->GetLexer()), nullptr);
  // The second parse adds no "parser made", and "lexer 1 freed" stands before "lexer 2 made": the
  // old lexer is released before its successor is constructed, so two never live side by side.
  const std::vector<std::string> expected = {"initialize", "lexer 1 made", "parser made", "before", "after",
                                             "lexer 1 freed", "lexer 2 made", "before", "after"};
  EXPECT_EQ(gEvents, expected);
  // The last lexer outlives its parse and goes with the parser base that holds it.
  p = nullptr;
  EXPECT_EQ(gEvents.back(), "lexer 2 freed");
}

TEST(ParserBase, GetParserMakesTheParserBeforeAnyParse) {
  Ref<TTracingParser> p = NewTracing();
  TYaccParser* parser = p->GetParser();
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(p->GetParser(), parser);
  ASSERT_TRUE(p->Parse("1"));
  EXPECT_EQ(p->GetParser(), parser);
  // The parser existed before this parse, so Parse must have handed it the lexer made for the new
  // text.
  EXPECT_EQ(parser->Lexer(), p->GetLexer());
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "parser made"), 1);
}

TEST(ParserBase, AnExceptionLeavesParseWithoutAfterParse) {
  struct Case {
    const char* parserClass;
    const char* text;
    std::string raised;
  };
  // One failure comes from a parser action and one from the lexer. In "1 \x01" the bad byte
  // follows the digit at 0 and the space at 1, hence Offset 2.
  const Case cases[] = {
      {"TFailingParser", "1", "action failed"},
      {"TCountingParser", "1 \x01", "ZLex0105e: Invalid token, Line 1, Offset 2, \x01"},
  };
  for (const Case& c : cases) {
    Ref<TTracingParser> p = NewTracing(c.parserClass);
    EXPECT_EQ(Raised([&] { p->Parse(c.text); }), c.raised) << c.text;
    // With "before" as the last event, the lexer was not freed on the way out either; it stays
    // until the next parse or the end of the object.
    EXPECT_EQ(gEvents.back(), "before") << c.text;
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "after"), 0) << c.text;
  }
}

TEST(ParserBase, UnknownClassNamesFailAtTheFirstParseAndNamesIgnoreCase) {
  {
    // Creation succeeds with an unknown class, because the name is looked up when the object is
    // first needed.
    Ref<TTracingParser> p = NewTracing("TCountingParser", "NoSuchLexer");
    EXPECT_EQ(Raised([&] { p->Parse("1"); }), "Class NoSuchLexer not found");
  }
  {
    Ref<TTracingParser> p = NewTracing("NoSuchParser");
    EXPECT_EQ(Raised([&] { p->Parse("1"); }), "Class NoSuchParser not found");
    // A failed lookup leaves no half-made parser behind: asking again raises the same error
    // instead of returning null.
    EXPECT_EQ(Raised([&] { p->GetParser(); }), "Class NoSuchParser not found");
  }
  Ref<TTracingParser> p = NewTracing("tcountingPARSER", "TCOUNTINGLEXER");
  EXPECT_TRUE(p->Parse("1"));
}

TEST(ParserBase, MissingTablesFailInTheCreator) {
  RegisterTestClasses();
  EXPECT_EQ(Raised([] {
              TParserBase::CreateFromResources("NoSuchLex", "ZUDAZ_REV2A_NORW_YACC", "TCountingLexer", "TCountingParser");
            }),
            "ZLex0108e: Unable to locate resource, NoSuchLex");
  EXPECT_EQ(Raised([] {
              TParserBase::CreateFromResources("ZUDAZ_REV2A_NORW_LEX", "NoSuchYacc", "TCountingLexer", "TCountingParser");
            }),
            "ZYacc0107e: Unable to locate resource, NoSuchYacc");
  // Both files are missing, yet the error names the lexer table, so that one is read first. The
  // class names "a" and "b" are never looked up.
  EXPECT_EQ(Raised([] { TParserBase::CreateFromFiles("/nonexistent/x.dfa", "/nonexistent/x.llr", "a", "b"); }),
            "ZLex0101e: Error opening file, /nonexistent/x.dfa");
}

TEST(ParserBase, CreateFromFilesReadsBothTables) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("parserbase_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string dfa = (dir / "zudaz.dfa").string(), llr = (dir / "zudaz.llr").string();
  for (auto [name, file] : {std::pair{"ZUDAZ_REV2A_NORW_LEX", dfa}, std::pair{"ZUDAZ_REV2A_NORW_YACC", llr}}) {
    auto bytes = platform::LoadResource("BIN", name);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the creator opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  RegisterTestClasses();
  gEvents.clear();
  Ref<TTracingParser> p = TParserBase::CreateFromFiles<TTracingParser>(dfa, llr, "TCountingLexer", "TCountingParser");
  // Removed before the first parse: the tables must be wholly in memory once the creator returns.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(p->initialized, 1);
  EXPECT_TRUE(p->Parse("let x : Integer = 1 in x"));
  EXPECT_FALSE(p->Parse("let"));
}

// Parsers over the shared pair read the process's one pair, each with a
// parser and lexers of its own, and fail in the creator as the loaders do.
TEST(ParserBase, CreateFromSharedResourcesReadsTheProcesssPair) {
  RegisterTestClasses();
  gEvents.clear();
  Ref<TTracingParser> a = TParserBase::CreateFromSharedResources<TTracingParser>(
      "ZUDAZ_REV2A_NORW_LEX", "ZUDAZ_REV2A_NORW_YACC", "TCountingLexer", "TCountingParser");
  Ref<TTracingParser> b = TParserBase::CreateFromSharedResources<TTracingParser>(
      "ZUDAZ_REV2A_NORW_LEX", "ZUDAZ_REV2A_NORW_YACC", "TCountingLexer", "TCountingParser");
  const TGrammarTables& shared = SharedResourceTables("ZUDAZ_REV2A_NORW_LEX", "ZUDAZ_REV2A_NORW_YACC");
  // Comparing addresses, not contents, shows that the parser uses the shared table itself and not
  // a copy.
  EXPECT_EQ(&a->LexTable(), shared.Lex.get());
  EXPECT_EQ(&b->ParseTable(), shared.Yacc.get());
  EXPECT_EQ(a->initialized, 1);
  EXPECT_TRUE(a->Parse("let x : Integer = 1 in x"));
  EXPECT_FALSE(b->Parse("let"));
  EXPECT_NE(a->GetParser(), b->GetParser());
  // Freeing a parser leaves the pair to the next one.
  a = nullptr;
  EXPECT_TRUE(b->Parse("1"));
  EXPECT_EQ(Raised([] {
              TParserBase::CreateFromSharedResources("NoSuchLex", "ZUDAZ_REV2A_NORW_YACC", "TCountingLexer",
                                                     "TCountingParser");
            }),
            "ZLex0108e: Unable to locate resource, NoSuchLex");
}

TEST(ParserBase, EventsGetTextLineOffsetAndCode) {
  Ref<TTracingParser> p = NewTracing();
  std::vector<std::string> lexemes;
  p->SetOnLexeme([&](const std::string& text, int32_t line, int32_t offset, int32_t code) {
    lexemes.push_back(text + "@" + std::to_string(line) + "," + std::to_string(offset) + "#" + std::to_string(code));
  });
  ASSERT_TRUE(p->Parse("a\n  + 1"));
  const std::vector<std::string> expected = {"a@1,0#73", "+@2,3#102", "1@2,5#70", "eof@0,0#-1"};
  EXPECT_EQ(lexemes, expected);
  ASSERT_TRUE(p->GetOnLexeme());

  // Without a handler the lexer reports nothing.
  p->SetOnLexeme(nullptr);
  lexemes.clear();
  ASSERT_TRUE(p->Parse("a"));
  EXPECT_TRUE(lexemes.empty());
}

TEST(ParserBase, SyntaxErrorsAreLoggedAndReportedOncePerError) {
  struct Case {
    const char* text;
    std::string diagnostic;
    std::string reported;  // text@line,offset#code
  };
  const Case cases[] = {
      {"1 +", "Parse Error: -1 Line: 0 Offset: 0 Value: eof", "eof@0,0#-1"},
      {"(1\n  ]", "Parse Error: 65 Line: 2 Offset: 3 Value: ]", "]@2,3#65"},
      {"", "Parse Error: -1 Line: 0 Offset: 0 Value: eof", "eof@0,0#-1"},
  };
  for (const Case& c : cases) {
    Ref<TTracingParser> p = NewTracing();
    std::vector<std::string> reported;
    std::vector<std::string> namesAtError;  // what the parser could take, named by the lexer
    int32_t stateAtError = -1;
    p->SetOnParseError([&](const std::string& text, int32_t line, int32_t offset, int32_t code) {
      reported.push_back(text + "@" + std::to_string(line) + "," + std::to_string(offset) + "#" + std::to_string(code));
      // Asked inside the handler, while the parser still stands in the state that met the error;
      // the names are compared below with the list OnExpected receives.
      for (int32_t token : p->GetParser()->ExpectedTokens()) namesAtError.push_back(p->GetLexer()->TokenName(token));
      stateAtError = p->GetParser()->State();
    });
    std::vector<std::vector<std::string>> expected;
    std::vector<int32_t> states;
    p->SetOnExpected([&](const std::vector<std::string>& tokens, int32_t state) {
      expected.push_back(tokens);
      states.push_back(state);
    });
    // Made after the parser and just before the parse, so it collects that parse's lines alone.
    TDiagnostics log;
    EXPECT_FALSE(p->Parse(c.text)) << c.text;
    EXPECT_EQ(log.lines, std::vector<std::string>{c.diagnostic}) << c.text;
    EXPECT_EQ(reported, std::vector<std::string>{c.reported}) << c.text;
    // Stops the test here if the count is wrong, since the next lines index expected[0].
    ASSERT_EQ(expected.size(), 1u) << c.text;
    EXPECT_FALSE(expected[0].empty()) << c.text;
    EXPECT_EQ(expected[0], namesAtError) << c.text;
    EXPECT_EQ(states, std::vector<int32_t>{stateAtError}) << c.text;
    // A syntax error makes Parse return false and still reaches AfterParse, unlike an exception.
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "after"), 1) << c.text;
  }

  // Without handlers the error is still logged.
  Ref<TTracingParser> p = NewTracing();
  TDiagnostics log;
  EXPECT_FALSE(p->Parse("1 +"));
  EXPECT_EQ(log.lines.size(), 1u);
}
