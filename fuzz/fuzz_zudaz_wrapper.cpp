// Rule-module wrapper files through the wrapper parser: a text parses into
// modules whose writer output parses again into the same slots, or stops
// with the lexer's invalid-token or the parser's syntax error; nothing else
// is raised.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/grammar/tables.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "zudaz_engine/runtime/mlmwrapper.h"

using namespace ZudazMLMWrapper;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterArdenWrapper();
  return 0;
}

namespace {

// Every slot's key and text, module by module, in list order.
std::string Slots(IMLMList& list) {
  std::string all;
  for (int32_t i = 0; i < list.Count(); ++i) {
    all += list.GetName(i) + "\n";
    const TMLM& m = *list.GetItem(i);
    for (size_t s = 0; s < m.Count(); ++s) all += m.Key(s) + "=" + m.Slot(s).Text + "\n";
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<IArdenWrapperParser> parser = CreateArdenWrapperParser();
  parser->SetOnParseError([](const std::string&, int32_t, int32_t, int32_t) {});
  bool ok = false;
  try {
    ok = parser->Parse(text);
  } catch (const EGrammarError& e) {
    const std::string& m = e.Message();
    FUZZ_CHECK(m.rfind("ZLex0105e", 0) == 0 || m.rfind("ZYacc0105e", 0) == 0 || m.rfind("ZYacc0106e", 0) == 0, m);
    return 0;
  }
  if (!ok) return 0;
  IMLMList& list = *parser->GetYacc()->Modules;
  FUZZ_CHECK(list.Count() > 0, text);
  for (int32_t i = 0; i < list.Count(); ++i) {
    std::string program;
    BuildZudazSource(*list.GetItem(i), program);
  }
  std::string written;
  list.AsText(written);
  Ref<IArdenWrapperParser> again = CreateArdenWrapperParser();
  again->SetOnParseError([](const std::string&, int32_t, int32_t, int32_t) {});
  FUZZ_CHECK(again->Parse(written), written);
  FUZZ_CHECK(Slots(*again->GetYacc()->Modules) == Slots(list), written);
  return 0;
}
