// ZUDAZ 1.1 source through the compiler with its compile context and
// semantic actions: a text compiles, gives diagnostics, or stops at an
// invalid token; every error counted is also written, and nothing else is
// raised.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "platform/classes.h"
#include "platform/register.h"
#include "zudaz/compiler/register.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/runtime/register.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/register.h"
#include "zudaz/vm/register.h"

namespace {
Ref<TZudazV1_1Parser> gCompiler;
TStringList gMessages;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterZudazVM();
  RegisterZudazCompiler();
  InitOCLClassRegistry();
  gCompiler = new TZudazV1_1Parser;
  gCompiler->GetCompiler()->Messages = &gMessages;
  // No package files: an import reports "unable to load package".
  gCompiler->GetCompiler()->SearchPath = "/nonexistent";
  gCompiler->GetCompiler()->NoOutputFiles = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    gCompiler->ParseString(text);
  } catch (const EGrammarError&) {
  }
  int32_t errors = 0;
  for (int32_t i = 0; i < gMessages.Count(); ++i) errors += gMessages[i].rfind("Error: line ", 0) == 0 ? 1 : 0;
  FUZZ_CHECK(errors == gCompiler->GetCompiler()->ErrorCount, text);
  return 0;
}
