// How deep an expression may nest: the compiler refuses, at the construct,
// whatever its model file could not be read back with, and a source far
// deeper than that ends in the same diagnostic instead of a crash.
#include <functional>

#include "zudaz/compiler/tests/declarations/fixture.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/symbols/element.h"

namespace {

using decl_test::Declarations;

const std::string kTooDeep = "expression nests deeper than " + std::to_string(kMaxExpressionNesting) + " levels";

// A package whose one method has the body made of n terms.
std::string CodesPackage(const std::string& body) {
  return "package Codes\n  class Lookup\n    known(x : Integer) : Boolean =\n" + body + "\nendpackage\n";
}

// The operator before term i of LeftChain: or and xor by turns, so that no
// two neighbours are one chain.
const char* LeftOperator(int i) { return i % 2 ? " or " : " xor "; }

// "x = 0 or x = 1 xor x = 2 or ...": each term one level deeper on the left.
std::string LeftChain(int n) {
  std::string body = "x = 0";
  for (int i = 1; i < n; ++i) body += LeftOperator(i) + std::string("x = ") + std::to_string(i);
  return body;
}

// "x = 0 or x = 1 or ...": one chain of one operator, which is no nesting.
std::string CodeList(int n) {
  std::string body = "x = 0";
  for (int i = 1; i < n; ++i) body += " or x = " + std::to_string(i);
  return body;
}

// "x = 0 or (x = 1 or (...))": deeper on the right, through the arguments.
std::string RightChain(int n) {
  std::string body;
  for (int i = 0; i + 1 < n; ++i) body += "x = " + std::to_string(i) + " or (";
  return body + "x = " + std::to_string(n - 1) + std::string(static_cast<size_t>(n - 1), ')');
}

// "if x = 0 then true else if x = 1 ... else false endif ... endif".
std::string IfChain(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "if x = " + std::to_string(i) + " then true else ";
  body += "false";
  for (int i = 0; i < n; ++i) body += " endif";
  return body;
}

// "if x = 0 then true else let v0 : Boolean = if ... in v0 endif": deeper
// through the values of block declarations.
std::string BlockChain(int n) {
  std::string body;
  for (int i = 0; i < n; ++i)
    body += "if x = " + std::to_string(i) + " then true else let v" + std::to_string(i) + " : Boolean = ";
  body += "false";
  for (int i = n - 1; i >= 0; --i) body += " in v" + std::to_string(i) + " endif";
  return body;
}

class Nesting : public Declarations {
 protected:
  bool Compiles(const std::string& body) {
    Write("Codes.zudaz_model", CodesPackage(body));
    std::filesystem::remove(dir_ / "Codes.model");
    return CompileFile("Codes.zudaz_model").ErrorCount == 0;
  }
  // The most terms of the shape that compile; every shape nests at least
  // one level per term, at most three.
  int Longest(const std::function<std::string(int)>& body) {
    int low = kMaxModelNesting / 4, high = kMaxModelNesting + 1;  // compiles at low, not at high
    EXPECT_TRUE(Compiles(body(low)));
    EXPECT_FALSE(Compiles(body(high)));
    while (high - low > 1) {
      const int mid = (low + high) / 2;
      (Compiles(body(mid)) ? low : high) = mid;
    }
    return low;
  }
};

// For each shape, the longest body that compiles writes a model file that
// reads back and imports; one term more is refused at line 4 without a
// model file.
TEST_F(Nesting, WhatCompilesReadsBackAndOneLevelMoreIsRefused) {
  const struct {
    const char* name;
    std::function<std::string(int)> body;
  } shapes[] = {{"left", LeftChain}, {"right", RightChain}, {"conditionals", IfChain}, {"blocks", BlockChain}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const int low = Longest(shape.body);

    ASSERT_TRUE(Compiles(shape.body(low)));
    ASSERT_TRUE(Exists("Codes.model"));
    Ref<IRTTIPackage> read(new TRTTIPackage("Codes"));
    EXPECT_NO_THROW(read->LoadFromModelFile(PathOf("Codes.model"), OCLClassRegistry().Globals()));
    ClearZudazPackageCache();
    Compile("imports Codes\n1");
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    EXPECT_FALSE(Compiles(shape.body(low + 1)));
    EXPECT_FALSE(Exists("Codes.model"));
    ASSERT_EQ(Messages().size(), 1u);
    const std::string message = Messages()[0];
    EXPECT_EQ(message.rfind("Error: line 4 offset ", 0), 0u) << message;
    EXPECT_NE(message.find(" --> " + kTooDeep), std::string::npos) << message;
  }
}

// The diagnostic names the operator where the limit was passed.
TEST_F(Nesting, TheDiagnosticStandsAtTheOperator) {
  const int n = Longest(LeftChain);
  ASSERT_FALSE(Compiles(LeftChain(n + 1)));
  const std::string line = LeftChain(n + 1);
  size_t at = 0;
  for (int i = 1; i <= n; ++i) at = line.find(LeftOperator(i), at) + 1;
  const std::string op = LeftOperator(n) + 1;  // without its leading blank
  // Offsets count from 1 after the first line.
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Error: line 4 offset " + std::to_string(at + 1) + " " + op.substr(0, op.size() - 1) +
                                     " --> " + kTooDeep});
}

// Sources nesting twenty times deeper than the limit, as a program and as a
// package, with and without a parse tree.
TEST_F(Nesting, FarTooDeepSourcesEndInTheDiagnostic) {
  std::string sum = "context Patient\nage\n";
  for (int i = 1; i < 20000; ++i) sum += "+ age\n";
  std::string nested = "context Patient\nage";
  for (int i = 0; i < 20000; ++i) nested += " + (age";
  nested += std::string(20000, ')');
  std::string brackets = "context Patient\nage + " + std::string(100000, '(') + "age" + std::string(100000, ')');
  std::string types = "let x : ";
  for (int i = 0; i < 20000; ++i) types += "Sequence(";
  types += "Integer" + std::string(20000, ')') + " = Sequence{}\n1";
  std::string conditionals = "context Patient\n";
  for (int i = 0; i < 20000; ++i) conditionals += "if true then ";
  conditionals += "age";
  for (int i = 0; i < 20000; ++i) conditionals += " else 0 endif";
  for (const std::string* source : {&sum, &nested, &brackets, &types, &conditionals}) {
    for (const bool parseTree : {true, false}) {
      Zudaz_rev2a_norwYaccClass& c = NewCompiler();
      c.KeepParseTree = parseTree;
      compilers_.back()->ParseString(*source);
      // Brackets build no node, and a sum is one chain: they compile, a kept
      // parse tree growing as deep as the source.
      if (source == &brackets || source == &sum) {
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        if (parseTree) {
          // The innermost "age" is found below 100,000 brackets.
          std::vector<TYaccStackElement*> path;
          TYaccStackElement* found = FindParseNodeAt(c.ParseTreeRoot.get(), 6 + 100000, 1, path);
          if (source == &brackets) {
            ASSERT_TRUE(found);
            EXPECT_EQ(ParseNodeText(found), "age");
            EXPECT_GT(path.size(), 100000u);
            EXPECT_EQ(path.back(), c.ParseTreeRoot.get());
          }
        }
        compilers_.clear();
        continue;
      }
      ASSERT_EQ(Messages().size(), 1u) << source->substr(0, 40);
      EXPECT_NE(Messages()[0].find(kTooDeep), std::string::npos) << Messages()[0];
      compilers_.clear();
    }
  }
  EXPECT_FALSE(Compiles(LeftChain(20000)));
  EXPECT_FALSE(Compiles(RightChain(20000)));
}

// A code list of 1,500 and of 20,000 "or" terms, and a sum as long: the
// package compiles, also with the parse tree the editor and a rebuilt
// import keep, its model file reads back, and a program importing it runs
// the list.
TEST_F(Nesting, AChainOfOneOperatorIsNoNesting) {
  for (const int n : {1500, 20000}) {
    SCOPED_TRACE(n);
    std::string sum = "x";
    for (int i = 1; i < n; ++i) sum += " + " + std::to_string(i);
    Write("Codes.zudaz_model", "package Codes\n  class Factory\n    known(x : Integer) : Boolean =\n" + CodeList(n) +
                                   "\n    total(x : Integer) : Integer =\n" + sum + "\nendpackage\n");
    std::filesystem::remove(dir_ / "Codes.model");
    Zudaz_rev2a_norwYaccClass& c = NewCompiler(true);
    c.KeepParseTree = true;
    c.SourceFileName = PathOf("Codes.zudaz_model");
    ASSERT_TRUE(compilers_.back()->ParseFile(PathOf("Codes.zudaz_model")));
    ASSERT_EQ(Messages(), std::vector<std::string>{});
    ASSERT_TRUE(Exists("Codes.model"));
    Ref<IRTTIPackage> read(new TRTTIPackage("Codes"));
    EXPECT_NO_THROW(read->LoadFromModelFile(PathOf("Codes.model"), OCLClassRegistry().Globals()));

    // The program imports the package; without its model file the import
    // rebuilds it from the source, keeping a parse tree.
    std::filesystem::remove(dir_ / "Codes.model");
    ClearZudazPackageCache();
    Zudaz_rev2a_norwYaccClass& program = NewCompiler();
    ASSERT_TRUE(compilers_.back()->ParseString(
        "imports Codes\ncontext Patient\n"
        "let first : Boolean = factory.known(0)\n"
        "let last : Boolean = factory.known(" + std::to_string(n - 1) + ")\n"
        "let outside : Boolean = factory.known(" + std::to_string(n) + ")\n"
        "let total : Integer = factory.total(7)\n"
        "first"));
    ASSERT_EQ(program.ErrorCount, 0) << Messages()[0];
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("package Codes is out of date - rebuilding"), std::string::npos) << Messages()[0];
    EXPECT_TRUE(Exists("Codes.model"));
    program_->ExecuteOn(program, program_->NewContext({}));
    const auto result = [&](const char* name) { return program_->Result(name); };
    EXPECT_EQ(result("first"), "true");
    EXPECT_EQ(result("last"), "true");
    EXPECT_EQ(result("outside"), "false");
    EXPECT_EQ(result("total"), std::to_string(7 + int64_t{n - 1} * n / 2));
  }
}

}  // namespace
