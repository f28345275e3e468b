#pragma once
// Helpers of the compiler tests: a text compiled and run by a fresh parser
// object, and what came of it (the result's text and static type, or the
// error's message and the positions the parse-error event was fired at).
#include <string>
#include <vector>

#include "zudaz_engine/compiler/zudazparser.h"

namespace zudaz_compiler_test {

using namespace ZudazParser;

struct TOutcome {
  std::string value;                // the result's AsString ("" when none)
  std::string type;                 // the compiled program's result type ("" when none)
  std::string error;                // the exception's message ("" when it ran)
  std::vector<std::string> events;  // "text@line,offset" per parse-error event
};

inline TOutcome Compile(const std::string& text) {
  TOutcome out;
  Ref<IZudazParser> parser = CreateZudazParser();
  parser->SetOnParseError([&](const std::string& t, int32_t line, int32_t offset, int32_t) {
    out.events.push_back(t + "@" + std::to_string(line) + "," + std::to_string(offset));
  });
  try {
    parser->Parse(text);
    Ref<IOCLAny> result;
    parser->Execute(result);
    if (result) out.value = result->AsString();
    if (Ref<IZudazType> type = parser->GetYacc()->ResultType) out.type = type->GetName();
  } catch (const Exception& e) {
    out.error = e.Message();
  }
  return out;
}

}  // namespace zudaz_compiler_test
