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

}  // namespace
