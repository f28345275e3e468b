// Sets, Bags and their operations over the values rules collect from a
// message: results, their codes and times, designators. Membership asks
// Equals of the values stored under one key, so what Equals answers, and how
// many values share a key, decide both the answer and its cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/compiler/zudazparser.h"

namespace {

using ZudazTypes::IOCLAny;

const char kHead[] =
    "MSH|^~\\&|LAB|PATHLAB|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1\r"
    "PID|1||123^^^LAB||Smith^Ann||19600101|F\r"
    "OBR|1||F1|24326-1^Electrolytes^LN|||20240102\r";

// The program's value over the message as text, or how the run failed.
std::string RunProgram(const std::string& message, const std::string& program) {
  try {
    Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
    Ref<IOCLAny> result;
    Ref<Zudaz::IZudaz> environment;
    parser->RunWithMessage(message, program, result, environment);
    return result ? result->AsString() : std::string("(no result)");
  } catch (const std::exception& e) {
    return std::string("raised: ") + e.what();
  }
}

class MessageSets : public clinical_testing::ClinicalTest {};

// Two values whose parts differ are different values on every road: "=",
// Set literals, includes, intersection, count. Here designators (HD) and
// outputs, whose classes answer the type "Any" and publish their parts on a
// type of their own.
TEST_F(MessageSets, ValuesWithDifferentPartsAreDifferentElements) {
  const char* const pairs[] = {
      "let a = Factory.HD('LAB', '1.2.3', 'ISO') let b = Factory.HD('OTHER', '9.9.9', 'DNS') ",
      "let a = Factory.HD('LAB', '1.2.3', 'ISO') let b = Factory.HD('LAB', '1.2.3', 'DNS') ",
      "let a = Factory.Output('Call the patient') let b = Factory.Output('Repeat the test') ",
  };
  const struct {
    const char* body;
    const char* value;
  } cases[] = {
      {"a = b", "False"},
      {"let s = Set{a, b} s->size()", "2"},
      {"let s = Set{a} s->includes(b)", "False"},
      {"let s = Set{a} s->intersection(Set{b})->size()", "0"},
      {"let s = Bag{a, b} s->count(a)", "1"},
  };
  for (const char* lets : pairs)
    for (const auto& c : cases) EXPECT_EQ(RunProgram(kHead, lets + std::string(c.body)), c.value) << lets << c.body;
}

// Values of one class whose Equals meets an undefined part: two results of
// one test with the same value and no reference range (a repeated
// measurement), two times whose text names no real day (an HL7 date of
// 30 February). Equality answers True or False, a Set of two is never
// empty, and the operations answer whichever of the two it is.
TEST_F(MessageSets, ValuesWhoseEqualityMeetsAnUndefinedPartAreStillElements) {
  const std::string repeated = std::string(kHead) +
                               "OBX|1|NM|2951-2^Sodium^LN||140|mmol/L|||||F\r"
                               "OBX|2|NM|2951-2^Sodium^LN||140|mmol/L|||||F\r";
  const std::string times =
      "let a = Factory.AbsoluteTime('20240230') let b = Factory.AbsoluteTime('20240230') ";
  const std::string results = "let s = Observation->select(o | true) ";
  const struct {
    std::string program;
    std::vector<std::string> answers;  // any of these
  } cases[] = {
      {"let s = Set{Observation->first(), Observation->last()} s->size()", {"1", "2"}},
      {"Observation->first() = Observation->last()", {"True", "False"}},
      {results + "s->intersection(Observation->select(o | true))->size()", {"1", "2"}},
      {results + "let t = Observation->select(o | true) s = t", {"True"}},
      {results + "s->excluding(Observation->first())->size()", {"0", "1"}},
      {times + "let s = Set{a, b} s->size()", {"1", "2"}},
      {times + "let s = Bag{a, b} s->count(a)", {"1", "2"}},
  };
  for (const auto& c : cases) {
    const std::string value = RunProgram(repeated, c.program);
    const bool answered = std::find(c.answers.begin(), c.answers.end(), value) != c.answers.end();
    EXPECT_TRUE(answered) << c.program << "\n  gave " << value;
  }
}

// A message of 20 results, each with a code of its own and an alternate
// local code: C1^Test 1^LN^alt1^Local 1^L and on.
std::string ResultsWithAlternateCodes() {
  std::string message = kHead;
  for (int i = 1; i <= 20; ++i) {
    const std::string id = std::to_string(i);
    message += "OBX|" + id + "|NM|C" + id + "^Test " + id + "^LN^alt" + id + "^Local " + id + "^L||1|mmol/L|||||F\r";
  }
  return message;
}

// A coded value read from a result equals the coded values of its code and
// of its alternate code, in either case: a Set holds one of them, and
// membership finds it by either code, past the few values a Set scans too.
TEST_F(MessageSets, CodedValuesAreFoundByEitherCodeInAnyCase) {
  const std::string codes = "let codes = Observation->collect(o | o.code) ";
  const struct {
    std::string program;
    const char* value;
  } cases[] = {
      {"let s = Set{Observation->first().code, Factory.CodedValue('ALT1', 'L'), Factory.CodedValue('c1', 'ln')} "
       "s->size()",
       "1"},
      {"let s = Set{Factory.CodedValue('ALT1', 'L'), Factory.CodedValue('c1', 'ln'), Observation->first().code} "
       "s->size()",
       "2"},
      {codes + "let t = Set{Factory.CodedValue('alt7', 'L')} t->intersection(codes)->size()", "1"},
      {codes + "let t = Set{Factory.CodedValue('ALT7', 'L')} t->intersection(codes)->size()", "1"},
      {codes + "let t = Set{Factory.CodedValue('c7', 'ln')} t->intersection(codes)->size()", "1"},
      {codes + "let t = Set{Factory.CodedValue('C21', 'LN')} t->intersection(codes)->size()", "0"},
      {codes + "let t = Set{Factory.CodedValue('C7', 'L')} t->intersection(codes)->size()", "0"},
      {codes + "let t = Set{Factory.CodedValue('ALT3', 'L'), Factory.CodedValue('C4', 'LN'), "
               "Factory.CodedValue('C99', 'LN')} codes->intersection(t)->size()",
       "2"},
      {codes + "codes->intersection(codes)->size()", "20"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgram(ResultsWithAlternateCodes(), c.program), c.value) << c.program;
}

// A message of n results, each with a test code and a number of its own.
std::string Results(int n) {
  std::string message = kHead;
  for (int i = 1; i <= n; ++i) {
    const std::string id = std::to_string(i);
    message += "OBX|" + id + "|NM|C" + id + "^Test " + id + "^LN||" + id + ".5|mmol/L|||||F\r";
  }
  return message;
}

// Operations over a message's results, their codes and their quantities
// (the distinct tests a patient had, the results two selections share) at a
// size where a cost in the square of the number of values runs for many
// minutes (1,000 results took 13 s so) and a linear one for well under a
// second; bench/zudaz_engine_results.cpp measures the cost itself.
TEST_F(MessageSets, OperationsOverManyResultsAnswerEachValueOnce) {
  constexpr int kValues = 20000;
  const std::string message = Results(kValues);
  const struct {
    const char* what;
    const char* program;
  } cases[] = {
      {"codes", "let codes = Observation->collect(o | o.code) codes->intersection(codes)->size()"},
      {"results", "let s = Observation->select(o | true) s->intersection(Observation->select(o | true))->size()"},
      {"quantities", "let q = Observation->collect(o | o.value) q->intersection(q)->size()"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgram(message, c.program), std::to_string(kValues)) << c.what;
}

}  // namespace
