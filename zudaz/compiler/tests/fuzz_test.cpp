// Mutated ZUDAZ 1.1 source against the lexer and the parser: every input
// either parses, gives one syntax error, or stops at an invalid token;
// nothing else is raised and nothing crashes (run under the sanitizer build
// to catch memory faults).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "framework/core/tests/textmutator.h"
#include "zudaz/compiler/tests/zudaz_test.h"

namespace {

// Must parse unmutated, and a new construct gets mutated only once it appears here. The literals
// join without separators, so each needs its own blank or newline at the seam.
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

// Advances the caller's rng, so each text depends on the calls made before it.
std::string Mutate(const std::string& text, std::mt19937& rng) { return testing_text::Mutate(text, rng, kPieces); }

}  // namespace

// One parser takes all the inputs, so state left over from a rejected or aborted parse would show
// up in the next one.
TEST(ZudazFuzz, ParsesRejectsOrStopsAtAnInvalidToken) {
  Ref<TGenericParser> p = zudaz_test::NewParser();
  ASSERT_TRUE(p->ParseString(kSeed));
  std::mt19937 rng(20240528);
  int parsed = 0, rejected = 0, invalid = 0;
  for (int i = 0; i < 3000; ++i) {
    // Starts from the seed again each round, so damage does not pile up.
    const std::string text = Mutate(kSeed, rng);
    try {
      const bool ok = p->ParseString(text);
      // Counts this parse's errors alone: if the list were not emptied between parses, a second
      // rejected text would find 2.
      ASSERT_EQ(zudaz_test::Recorder(*p).errors.size(), ok ? 0u : 1u) << text;
      ++(ok ? parsed : rejected);
    } catch (const EGrammarError& e) {
      // Searching at position 0 only makes this a prefix test; another grammar error fails here,
      // and another exception type escapes the catch and fails the test.
      ASSERT_EQ(e.Message().rfind("ZLex0105e: Invalid token, ", 0), 0u) << e.Message() << "\n" << text;
      ++invalid;
    }
  }
  // The three floors add up to 650 of 3000 inputs, leaving slack while still failing if one
  // outcome all but disappears.
  EXPECT_GT(parsed, 50);
  EXPECT_GT(rejected, 500);
  EXPECT_GT(invalid, 100);
}
