// Framework ZUDAZ source through the engine's compiler (compile only): a
// text compiles, or stops with the lexer's or parser's error or a compile
// error (EZudazError, whatever the action's own failure was); nothing else
// is raised, and no nesting depth runs the stack out.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/json/register.h"
#include "framework/xml/register.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/engine/register.h"

namespace {
Ref<ZudazParser::IZudazParser> gParser;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkJson();
  RegisterFrameworkXml();
  RegisterZudazEngineDatatypes();
  RegisterZudazEngine();
  gParser = ZudazParser::CreateZudazParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    gParser->Parse(text);
  } catch (const ZudazParser::EZudazError& e) {
    FUZZ_CHECK(!e.Message().empty(), text);
  } catch (const EGrammarError& e) {
    // An invalid token or a syntax error; never a table fault.
    const std::string& m = e.Message();
    FUZZ_CHECK(m.rfind("ZLex0105e", 0) == 0 || m.rfind("ZYacc0105e", 0) == 0 || m.rfind("ZYacc0106e", 0) == 0, m);
  }
  return 0;
}
