// Diagnostic lines of the compiler: their format, where a message is
// placed, syntax errors and invalid tokens, and internal errors.
#include "framework/app/tests/fakes.h"
#include "framework/grammar/tables.h"
#include "zudaz/compiler/tests/context/fixture.h"

using context_test::CompileContext;
using context_test::TActionOverride;

namespace {

// Diagnostics are provoked in three ways: by texts that do not scan or parse, by direct calls of
// the reporting methods, and by test actions put on productions 1 and 28 through TActionOverride.
// The actions are free functions, so they take their orders from variables at file level and leave
// their findings there; a test sets these before it parses. What was reported is read from the
// fixture's messages_ and status_, and from ErrorCount, which rises for errors but not for
// warnings.
constexpr int32_t kProgram = 1;
constexpr int32_t kIntegerLiteral = 28;

// What the placement action reports at, and how.
enum TTarget { atToken, atFirstChild, atNothing };
TTarget placementTarget = atToken;
TZudazSeverity placementSeverity = zsError;

// Rhs(0) is the first element of the production being reduced: the literal's token in production
// 28, a whole construct in production 1. Thus atToken and atFirstChild take the same branch, and
// the production decides which of the two is meant.
void ReportHere(Zudaz_rev2a_norwYaccClass& c, TZudazStackElement&) {
  TYaccStackElement* at = placementTarget == atNothing ? nullptr : &c.Rhs(0);
  c.ReportAt(at, "placed", placementSeverity);
}

}  // namespace

TEST_F(CompileContext, ReportAtPlacesTheMessageOnTheFirstTokenElseAtTheInput) {
  struct Case {
    const char* text;
    int32_t production;
    TTarget target;
    bool keepTree;
    TZudazSeverity severity;
    const char* line;  // the one line reported
  };
  // " --> " follows a token that could be named, " - " a bare position. Lines count from 1. On the
  // first line the offset is the column from 0, so the 7 of "a + 7" is at 4; on later lines it is
  // one more, so "42" after three blanks is at 4 as well.
  const Case cases[] = {
      {"1", kIntegerLiteral, atToken, false, zsError, "Error: line 1 offset 0 1 --> placed"},
      {"\n\n   42", kIntegerLiteral, atToken, false, zsError, "Error: line 3 offset 4 42 --> placed"},
      {"\n\n   42", kIntegerLiteral, atToken, false, zsWarning, "Warning: line 3 offset 4 42 --> placed"},
      // A larger construct: its first token with the tree, else where the input stands.
      {"a + 7", kProgram, atFirstChild, true, zsError, "Error: line 1 offset 0 a --> placed"},
      {"a + 7", kProgram, atFirstChild, false, zsError, "Error: line 1 offset 4 - placed"},
      {"a +\n 7", kProgram, atFirstChild, false, zsError, "Error: line 2 offset 2 - placed"},
      {"1", kIntegerLiteral, atNothing, true, zsError, "Error: line 1 offset 0 - placed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    placementTarget = c.target;
    placementSeverity = c.severity;
    // Made anew for each case, so the production is back to its former action before the next case
    // picks its own.
    TActionOverride action(c.production, ReportHere);
    Ref<TZudazV1_1Parser> p = NewCompiler();
    p->GetCompiler()->KeepParseTree = c.keepTree;
    // A compile start empties the message list but not this record, which would otherwise still
    // hold the lines of earlier cases.
    status_.clear();
    EXPECT_TRUE(p->ParseString(c.text));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.line});
    EXPECT_EQ(status_, std::vector<std::string>{c.line});
    EXPECT_EQ(p->GetCompiler()->ErrorCount, c.severity == zsError ? 1 : 0);
  }
}

TEST_F(CompileContext, BeforeAnyInputMessagesAreOnlyCounted) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  // No parse has run, so there is no position to print. Of the two calls only the error raises the
  // count.
  c.ReportAt(nullptr, "nowhere");
  c.ReportAt(nullptr, "nowhere either", zsWarning);
  EXPECT_EQ(c.ErrorCount, 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(status_.empty());
  // The next parse starts from zero.
  EXPECT_TRUE(p->ParseString("1"));
  EXPECT_EQ(c.ErrorCount, 0);
}

TEST_F(CompileContext, DiagnosticsGoToMessagesAndOnMessageWhenSet) {
  // Made without NewCompiler, which would have set both Messages and OnMessage.
  Ref<TZudazV1_1Parser> p(new TZudazV1_1Parser);
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  EXPECT_FALSE(p->ParseString("if"));  // neither set: only counted
  EXPECT_EQ(c.ErrorCount, 1);
  c.Messages = &messages_;
  c.ReportDiagnostic(zsWarning, 7, "look", 3);
  // Plain progress text goes to OnMessage alone. It is lost while that is not set, and never
  // enters Messages or the error count.
  c.FireMessage("loading package X");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Warning: line 7 offset 3 look"});
  c.OnMessage = [this](const std::string& line) { status_.push_back(line); };
  c.FireMessage("loading package X");
  EXPECT_EQ(status_, std::vector<std::string>{"loading package X"});
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(c.ErrorCount, 1);
}

TEST_F(CompileContext, SyntaxErrorsAreReportedAtTheOffendingToken) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"if a\nthen b\nelse then endif", "Error: line 3 offset 6 then"},
      {"if a then b else", "Error: line 0 offset 0 eof"},
      {"", "Error: line 0 offset 0 eof"},
      {"1 2", "Error: line 1 offset 2 2"},
  };
  // One parser serves all the cases, so each parse must also drop the message and the count of the
  // one before.
  Ref<TZudazV1_1Parser> p = NewCompiler();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(p->ParseString(c.text));
    // Only the first: the parser skips the rest of the input.
    EXPECT_EQ(Messages(), std::vector<std::string>{c.line});
    EXPECT_EQ(p->GetCompiler()->ErrorCount, 1);
  }
}

TEST_F(CompileContext, AnInvalidTokenIsReportedAndEndsTheCompile) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  // Unlike a syntax error, which makes ParseString return false, this leaves it by an exception.
  // The message is recorded and counted before that.
  EXPECT_THROW(p->ParseString("1 +\n  ` 2"), EGrammarError);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 2 offset 3 `"});
  EXPECT_EQ(p->GetCompiler()->ErrorCount, 1);
}

namespace {

int programReductions = 0;
void CountProgram(Zudaz_rev2a_norwYaccClass&, TZudazStackElement&) { ++programReductions; }
void Throw(Zudaz_rev2a_norwYaccClass&, TZudazStackElement&) { throw EConvertError("'99999999999' is no integer"); }

}  // namespace

TEST_F(CompileContext, AnExceptionInAnActionIsAnInternalErrorThatStopsTheParse) {
  TActionOverride literal(kIntegerLiteral, Throw);
  TActionOverride program(kProgram, CountProgram);
  programReductions = 0;
  fakes::ClearJournal();
  Ref<TZudazV1_1Parser> p = NewCompiler();
  // The result is true although the compile failed, so a caller has to look at ErrorCount or
  // Aborted to notice an internal error.
  EXPECT_TRUE(p->ParseString("x + \n 99999999999"));
  const std::string text = "Internal Compiler Error - EConvertError: '99999999999' is no integer";
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 2 offset 2 99999999999 --> " + text});
  EXPECT_EQ(p->GetCompiler()->ErrorCount, 1);
  // The literal is reduced before the program, so a count of 0 shows that no action ran for the
  // program after the exception.
  EXPECT_EQ(programReductions, 0);
  EXPECT_TRUE(p->GetCompiler()->Aborted());
  const std::vector<std::string> journal = fakes::Journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "Log 0 " + text + ": Zudaz_rev2a_norwYaccClass.Reduce"),
            journal.end());
}

namespace {

struct TSeen {
  std::string text;
  bool typed = false;
};
TSeen seen;

// Changes both fields the program action looks at, so their arrival there shows that they were
// handed up through the productions in between.
void MarkLiteral(Zudaz_rev2a_norwYaccClass& c, TZudazStackElement& result) {
  result.Text = "literal";
  result.Type = c.SymbolTable->GetIntegerClass();
}
void SeeProgram(Zudaz_rev2a_norwYaccClass&, TZudazStackElement& result) {
  seen.text = result.Text;
  seen.typed = result.Type != nullptr;
}

}  // namespace

TEST_F(CompileContext, EveryReductionStartsAsACopyOfItsFirstElement) {
  TActionOverride literal(kIntegerLiteral, MarkLiteral);
  TActionOverride program(kProgram, SeeProgram);
  Ref<TZudazV1_1Parser> p = NewCompiler();
  // Production 28 copies the token's text before its action replaces it;
  // the productions above it pass its fields up to the program.
  EXPECT_TRUE(p->ParseString("7"));
  EXPECT_EQ(seen.text, "literal");
  EXPECT_TRUE(seen.typed);
  // Emptied so that the second half cannot pass on values left by the first parse.
  seen = {};
  // An identifier does not go through production 28, so no type is set and the token's own text
  // comes up.
  EXPECT_TRUE(p->ParseString("x"));
  EXPECT_EQ(seen.text, "x");
  EXPECT_FALSE(seen.typed);
}
