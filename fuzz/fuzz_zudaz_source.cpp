// ZUDAZ 1.1 source through the built-in tables and a parser without
// actions: a text parses, gives syntax errors, or stops at an invalid
// token; nothing else is raised.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "framework/grammar/genericparser.h"
#include "fuzz/check.h"
#include "platform/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/compiler/tokens.h"

namespace {
class TQuietParser : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;
  size_t errors = 0;

  void Reset() override {
    TYaccParser::Reset();
    errors = 0;
  }

 protected:
  void Error(const TLexeme&) override { ++errors; }
};

Ref<TGenericParser> gParser;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterZudazCompiler();
  gParser = new TGenericParser("Zudaz_rev2a_norw", LexerClassOf<Zudaz_rev2a_norwLexClass>(),
                               YaccClassOf<TQuietParser>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const bool ok = gParser->ParseString(text);
    const size_t errors = static_cast<TQuietParser*>(gParser->GetParser())->errors;
    FUZZ_CHECK(ok == (errors == 0), text);
  } catch (const EGrammarError&) {
  }
  return 0;
}
