// The compiler from text to a run: operator typing and widening, literals,
// the if expression, statements, declarations, the compile errors with the
// positions their events report, the nesting limit and the token classes.
#include <gtest/gtest.h>

#include "zudaz_engine/compiler/tests/compiler_test.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "platform/datetime.h"

using namespace zudaz_compiler_test;

namespace {

const std::string kTooDeep = "expression nests deeper than " + std::to_string(kMaxZudazNesting) + " levels";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

TEST(ZudazCompiler, ProgramsRunToTheirValueAndType) {
  struct Case {
    const char* text;
    const char* value;
    const char* type;
  } cases[] = {
      // Two-operand operators group to the left; the right operand runs first.
      {"1 - 2 - 3", "-4", "Integer"},
      {"1 + 2", "3", "Integer"},
      {"1 + 2.5", "3.5", "Real"},
      {"2.5 + 1", "3.5", "Real"},
      {"7 / 2", "3.5", "Real"},
      {"8 / 2", "4", "Real"},
      {"7 div 2", "3", "Integer"},
      {"-7 mod 2", "-1", "Integer"},
      {"2 * 3 + 4 * 5", "26", "Integer"},
      {"-2.5 * 2", "-5", "Real"},
      // Strings add by concatenation.
      {"'a' + 'b'", "ab", "String"},
      {"'a' + 'b' + \"c\"", "abc", "String"},
      // Comparisons widen and give Booleans.
      {"1 = 1.0", "True", "Boolean"},
      {"2 < 1.5", "False", "Boolean"},
      {"'a' <> 'b'", "True", "Boolean"},
      {"not false and true", "True", "Boolean"},
      {"true and unknown", "Unknown", "Boolean"},
      {"false xor true or false", "True", "Boolean"},
      // The if expression takes its branches' type.
      {"if 1 < 2 then 'y' else 'n' endif", "y", "String"},
      {"if false then 1 else 2 endif + 1", "3", "Integer"},
      {"if true then let a = 1 let b = 2 5 else 0 endif", "5", "Integer"},
      // A block's value is its last expression, after its statements.
      {"let a = 1 let b = 'x' 3", "3", "Integer"},
      {"let a = 1 let b = 2.5", "", ""},
      // Literals.
      {"2.5e3", "2500", "Real"},
      {"'a&nl;b'", "a\r\nb", "String"},
      {"'x&amp;y'", "x&amp;y", "String"},
      {"'x&QUOT;'", "x&QUOT;", "String"},
      {"'&quot;&apos;&'", "\"'&", "String"},
      {"\"it's\"", "it's", "String"},
      {"unknown", "Unknown", "Boolean"},
      // Declarations only, or nothing at all: an empty program.
      {"", "", ""},
      {"type T = Integer class A { property p : Integer } method m() : void", "", ""},
      {"module M { type T = Tuple(a : Integer, b : String) class C extends T { } }", "", ""},
  };
  for (const Case& c : cases) {
    const TOutcome out = Compile(c.text);
    EXPECT_EQ(out.error, "") << c.text;
    EXPECT_EQ(out.value, c.value) << c.text;
    EXPECT_EQ(out.type, c.type) << c.text;
  }
}

// An action's error fires the event at the lexeme it names, then once more
// at the production's first symbol; a syntax error fires it once.
TEST(ZudazCompiler, CompileErrorsAndWhereTheyAreReported) {
  struct Case {
    const char* text;
    const char* error;
    std::vector<std::string> events;
  } cases[] = {
      {"7.0 div 2", "operands must be Integer", {"div@1,4", "7.0@1,0"}},
      {"1 mod 'a'", "operands must be Integer", {"mod@1,2", "1@1,0"}},
      {"not 1", "operand must be Boolean", {"1@1,4", "not@1,0"}},
      {"1 and true", "operands must be Boolean or Condition", {"and@1,2", "1@1,0"}},
      {"'a' - 'b'", "operands must be numeric", {"-@1,4", "'a'@1,0"}},
      {"- 'a'", "operand must be numeric", {"'a'@1,2", "-@1,0"}},
      {"1 < 'a'", "incompatible types Integer String", {"<@1,2", "1@1,0"}},
      {"if 1 then 2 else 3 endif", "if expression must be boolean", {"1@1,3", "if@1,0"}},
      // A block carries no token of its own: only the guard reports, at "if".
      {"if true then 1 else 2.0 endif", "conditional expression types must match", {"if@1,0"}},
      {"if true then let a = 1 else let b = 2 endif", "expression blocks must return a value", {"if@1,0"}},
      {"if true then let a = 1 else 2 endif", "conditional expression types must match", {"if@1,0"}},
      {"let x = 1 let x = 2", "variable has already been assigned.", {"x@1,14", "let@1,10"}},
      {"context r : Real from 1", "incompatible types Real Integer", {":@1,10", "context@1,0"}},
      {"let x : Sequence(Set(Real)) = 1", "incompatible types Sequence(Set(Real)) Integer", {":@1,6", "let@1,0"}},
      {"let x : Set(Integer) = 'a'", "incompatible types Set(Integer) String", {":@1,6", "let@1,0"}},
      {"let x : Missing = 1", "Class not defined yet.", {"Missing@1,8", "Missing@1,8"}},
      {"type T = Integer type T = Real", "type name is already used. ", {"T@1,22", "type@1,17"}},
      {"class A { } class A { }", "class name is already used. ", {"A@1,18", "class@1,12"}},
      {"class A extends Missing { }", "Class not defined.", {"Missing@1,16", "class@1,0"}},
      {"class A { property p : Integer property p : Real }", "property is already defined for this class.",
       {"p@1,40", "property@1,31"}},
      {"class A { property p : Integer = m }", "property read method is not defined.", {"m@1,33", "property@1,10"}},
      {"class A { method m(x : Nope) : void }", "zudaz type name not defined.", {"Nope@1,23", "Nope@1,23"}},
      // The number conversion's own message.
      {"99999999999999999999", "'99999999999999999999' is not a valid integer value", {"99999999999999999999@1,0"}},
      // Syntax errors: the offending token, once.
      {"1 +", "ZYacc0105e: SyncErr failed, no valid token", {"eof@0,0"}},
      {"Set{}->size()", "ZYacc0105e: SyncErr failed, no valid token", {"->@1,5"}},
      {"$", "ZLex0105e: Invalid token, Line 1, Offset 0, $", {}},
  };
  for (const Case& c : cases) {
    const TOutcome out = Compile(c.text);
    EXPECT_EQ(out.error, c.error) << c.text;
    EXPECT_EQ(out.events, c.events) << c.text;
  }
}

// A constant written again shares the node made for it, so the same text of
// another kind, or another text of the same kind, must never be taken for it.
TEST(ZudazCompiler, RepeatedConstantsKeepTheirKindAndValue) {
  // More distinct constants than the literal cache holds, each repeated
  // after others have passed through: 2000 lets of i mod 1300.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "let v" + std::to_string(i) + " = " + std::to_string(i % 1300) + "\n";
  struct Case {
    std::string text;
    const char* value;
    const char* type;
  } cases[] = {
      {"let a = 1 let b = 1 a + b + 1", "3", "Integer"},
      {"let a = 1 let s = '1' s", "1", "String"},
      {"let s = '1' let a = 1 a + 1", "2", "Integer"},
      {"let a = 2 let r = 2.0 r / 4", "0.5", "Real"},
      {"2.5 + 2.50 + 2.5", "7.5", "Real"},
      {"let a = 'x' let b = \"x\" let c = 'x&nl;' a + b + c", "xxx\r\n", "String"},
      {"let t = true let f = false let u = unknown (t and f) or (f or t) and t", "True", "Boolean"},
      {"let t = true let f = false f or f or f", "False", "Boolean"},
      {"let u = unknown let t = true t and u and t", "Unknown", "Boolean"},
      {"if 1 < 2 then 1 + 1 else 1 endif + if 2 < 1 then 1 else 2 endif", "4", "Integer"},
      {many + "v1299 + v1300 + v1999 + 1299", "3297", "Integer"},  // 1299 + 0 + 699 + 1299
  };
  for (const Case& c : cases) {
    const TOutcome out = Compile(c.text);
    const std::string shown = c.text.substr(0, 60);
    EXPECT_EQ(out.error, "") << shown;
    EXPECT_EQ(out.value, c.value) << shown;
    EXPECT_EQ(out.type, c.type) << shown;
  }
}

// The compiled statements and their nodes stay valid after the parser
// object and its parse are gone, and run again to the same result.
TEST(ZudazCompiler, ACompiledProgramOutlivesItsParser) {
  Ref<IZudazStatements> program;
  {
    Ref<IZudazParser> parser = CreateZudazParser();
    parser->Parse("let a = 20 let b = if a > 10 then 'big' else 'small' endif b + ' ' + 'x'");
    program = parser->GetYacc()->Statements;
  }
  ASSERT_TRUE(program);
  for (int run = 0; run < 2; ++run) {
    Ref<IOCLAny> result = program->Execute();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->AsString(), "big x");
  }
}

// Type scopes: a block sees the enclosing declarations, declares its own,
// and loses them when it closes.
TEST(ZudazCompiler, BlocksOpenTypeScopesOfTheirOwn) {
  Ref<IZudazParser> parser = CreateZudazParser();
  TZudazYacc* yacc = parser->GetYacc();
  Ref<IZudazType> outer = yacc->DeclareClass("Outer");
  EXPECT_TRUE(yacc->IsTypeDeclared("Outer"));
  yacc->OpenScope();
  EXPECT_FALSE(yacc->IsTypeDeclared("Outer"));  // the current scope only
  EXPECT_EQ(yacc->LookupType("Outer").get(), outer.get());
  yacc->OpenScope();
  Ref<IZudazType> inner = yacc->DeclareClass("Inner");
  EXPECT_TRUE(yacc->IsTypeDeclared("Inner"));
  EXPECT_EQ(yacc->LookupType("Inner").get(), inner.get());
  EXPECT_EQ(yacc->LookupType("Outer").get(), outer.get());
  yacc->CloseScope();
  EXPECT_FALSE(yacc->IsTypeDeclared("Inner"));
  EXPECT_FALSE(yacc->LookupType("Inner"));
  yacc->OpenScope();
  EXPECT_FALSE(yacc->LookupType("Inner"));  // a new block starts empty
  yacc->CloseScope();
  yacc->CloseScope();
  EXPECT_TRUE(yacc->IsTypeDeclared("Outer"));
  EXPECT_FALSE(yacc->LookupType("Inner"));
}

TEST(ZudazCompiler, LetWidensAnIntegerIntoADeclaredReal) {
  Ref<IZudazParser> parser = CreateZudazParser();
  parser->Parse("let r : Real = 1 let i : Integer = 2");
  Ref<IOCLAny> result;
  parser->Execute(result);
  Ref<IZudaz> environment = parser->GetYacc()->GetEnvironment();
  Ref<IZudazVariable> r = environment->GetLocal("R");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetType()->GetName(), "Real");
  EXPECT_EQ(r->GetValue()->GetTypeName(), "Real");
  EXPECT_EQ(r->GetValue()->AsString(), "1");
  EXPECT_EQ(environment->GetLocal("i")->GetValue()->GetTypeName(), "Integer");
  EXPECT_FALSE(result);
}

// The lexeme's point is the literal's, whatever the number format says.
TEST(ZudazCompiler, RealLiteralsIgnoreTheLocale) {
  // The engine reads the separator once, on first use: that must not be
  // under the comma set below, or every later test prints with it.
  ZudazDatatypes::NumberDecimalSeparator();
  const char decimal = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  const TOutcome out = Compile("2.5 * 2");
  FormatSettings().DecimalSeparator = decimal;
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.type, "Real");
  Ref<IZudazParser> parser = CreateZudazParser();
  parser->Parse("2.5");
  Ref<IOCLAny> result;
  parser->Execute(result);
  EXPECT_EQ(Supports<ZudazTypes::IOCLReal>(result)->GetValue(), 2.5L);
}

// A failed compile leaves nothing to run: not the program compiled before.
TEST(ZudazCompiler, NothingRunsAfterAFailedCompile) {
  Ref<IZudazParser> parser = CreateZudazParser();
  parser->Parse("1 + 1");
  Ref<IOCLAny> result;
  parser->Execute(result);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->AsString(), "2");
  EXPECT_THROW(parser->Parse("7.0 div 2"), EZudazError);
  parser->Execute(result);
  EXPECT_FALSE(result);
  EXPECT_EQ(parser->GetYacc()->GetEnvironment()->GetResult()->AsString(), "<undefined>");
  // The parser is usable again after the failure.
  parser->Parse("if true then 3 else 4 endif");
  parser->Execute(result);
  EXPECT_EQ(result->AsString(), "3");
}

TEST(ZudazCompiler, NestingDeeperThanTheLimitIsRefused) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {Repeat("(", 400) + "1" + Repeat(")", 400), ""},
      {Repeat("(", kMaxZudazNesting + 1) + "1" + Repeat(")", kMaxZudazNesting + 1), kTooDeep},
      {Repeat("- ", 5000) + "1", kTooDeep},
      {Repeat("not ", 5000) + "true", kTooDeep},
      {"1" + Repeat(" + 1", 5000), kTooDeep},
      {Repeat("if true then ", 2000) + "1" + Repeat(" else 2 endif", 2000), kTooDeep},
      {Repeat("if true then ", 100) + "1" + Repeat(" else 2 endif", 100), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.text).error, c.error) << c.text.substr(0, 40);
  // A long program of statements is flat.
  std::string lets;
  for (int i = 0; i < 5000; ++i) lets += "let v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  const TOutcome out = Compile(lets + "7");
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.value, "7");
}

TEST(ZudazCompiler, TokenKindsForTheEditor) {
  Ref<IZudazParser> parser = CreateZudazParser();
  for (int32_t token = -2; token <= 160; ++token) {
    uint8_t kind = 0;
    if (token == 55) kind = 2;
    if (token == 56 || token == 57) kind = 5;
    if (token == 58) kind = 4;
    if ((token >= 84 && token <= 89) || (token >= 124 && token <= 130) || (token >= 133 && token <= 136) ||
        (token >= 138 && token <= 151))
      kind = 3;
    EXPECT_EQ(parser->TokenKind(token), kind) << token;
  }
  EXPECT_EQ(parser->TokenKind(92), 0);
  EXPECT_EQ(parser->TokenKind(125), 3);
}
