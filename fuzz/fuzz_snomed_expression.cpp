// SNOMED CT expression texts as the lookup service and the engine's
// expression type read them: any text is parsed into an expression or
// refused with the grammar's error, never a crash; an accepted one prints
// (without terms, so without the terminology server) as a text that parses
// back to the same print.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/grammar/tables.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "terminology/expressions/register.h"
#include "terminology/expressions/snomedctparser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterTerminologyExpressions();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<IebSnomedUtterance> expression;
  try {
    expression = ParseSnomedExpression(text, "");
  } catch (const EGrammarError&) {
    return 0;
  }
  FUZZ_CHECK(expression, text);
  const std::string printed = expression->AsText(false);
  std::string again;
  try {
    again = ParseSnomedExpression(printed, "")->AsText(false);
  } catch (const EGrammarError& e) {
    FUZZ_CHECK(false, printed + "\n" + e.Message());
  }
  FUZZ_CHECK(again == printed, printed + "\n" + again);
  return 0;
}
