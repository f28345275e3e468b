// Mutated ZUDAZ 1.1 source against the lexer and the parser: every input
// either parses, gives one syntax error, or stops at an invalid token;
// nothing else is raised and nothing crashes (run under the sanitizer build
// to catch memory faults).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "zudaz/compiler/tests/zudaz_test.h"

namespace {

const std::string kSeed =
    "imports Base, Extra\n"
    "-- a line comment\n"
    "context p : Set(h.Patient) def: age : Integer = 5 def: 'f'(a : Integer, b : String) : Boolean = a > 1\n"
    "package P.Q class A extends B x : Integer = [# Native 'a'] f(a : Integer) : Sequence(A) "
    "class C = D class E Enum(a, 'b') endpackage\n"
    "Let x : Tuple(a : Integer) = Tuple{a = 1} /* block\n comment */\n"
    "let s : Set(Integer) = Set{1 .. 5, 2.5e-3, .5} in\n"
    "if not s->isEmpty() and x.a <> 2 *| false then s->select(e | e > 1)->iterate(e : Integer; acc : Integer = 0 "
    "| acc + e) else -Self.y[1] div 2 mod 3 max factory.z->join(a; b; a.i = b.i; c) endif";

const std::string_view kPieces[] = {"let ", "Let ", " in ", "if ", " then ", " else ", " endif", "(", ")", "{",
                                    "}", "[", "]", "[#", "|", "*|", "->", "::", ":", ".", "..", ",", ";", "=",
                                    "'", "\"", "/*", "*/", "--", "\n", "e-1", "1.", "_", "package ", " endpackage",
                                    "context ", "def:", "class ", "-", "not ", "\v", "$"};

std::string Mutate(std::string text, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (int edits = 1 + static_cast<int>(pick(4)); edits > 0; --edits) {
    const size_t at = pick(text.size() + 1);
    switch (pick(5)) {
      case 0:  // flip a byte
        if (at < text.size()) text[at] = static_cast<char>(pick(256));
        break;
      case 1:  // delete a run
        text.erase(at, 1 + pick(8));
        break;
      case 2:  // insert a piece
        text.insert(at, kPieces[pick(std::size(kPieces))]);
        break;
      case 3:  // duplicate a run
        text.insert(at, text.substr(pick(text.size()), 1 + pick(40)));
        break;
      default:  // truncate
        text.resize(at);
        break;
    }
  }
  return text;
}

}  // namespace

TEST(ZudazFuzz, ParsesRejectsOrStopsAtAnInvalidToken) {
  Ref<TGenericParser> p = zudaz_test::NewParser();
  ASSERT_TRUE(p->ParseString(kSeed));
  std::mt19937 rng(20240528);
  int parsed = 0, rejected = 0, invalid = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = Mutate(kSeed, rng);
    try {
      const bool ok = p->ParseString(text);
      ASSERT_EQ(zudaz_test::Recorder(*p).errors.size(), ok ? 0u : 1u) << text;
      ++(ok ? parsed : rejected);
    } catch (const EGrammarError& e) {
      ASSERT_EQ(e.Message().rfind("ZLex0105e: Invalid token, ", 0), 0u) << e.Message() << "\n" << text;
      ++invalid;
    }
  }
  EXPECT_GT(parsed, 50);
  EXPECT_GT(rejected, 500);
  EXPECT_GT(invalid, 100);
}
