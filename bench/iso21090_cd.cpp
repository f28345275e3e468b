// CD implies CD with translations on both sides against none, in one run.
// With n translations a side the comparison tries (n + 1)^2 pairs when
// none decides; the target: 10 a side (121 pairs) costs at most 150 times
// the comparison without translations.
#include <benchmark/benchmark.h>

#include <string>

#include "iso21090/TCD.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/iso21090.h"
#include "models/iso21090/cdutils.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"

namespace {

Ref<TCD> Coded(const std::string& code, const char* codeSystem) {
  Ref<TCD> cd(new TCD);
  cd->Setcode(TOCLString::Create(code));
  cd->SetcodeSystem(TOCLString::Create(codeSystem));
  return cd;
}

// Codes that never match, so that every pair is tried.
Ref<TCD> WithTranslations(const std::string& prefix, const char* codeSystem, int n) {
  Ref<TCD> cd = Coded(prefix + "0", codeSystem);
  if (n > 0) {
    Ref<TSequence_CD_> translations(new TSequence_CD_);
    for (int i = 1; i <= n; ++i) translations->AddElement(Coded(prefix + std::to_string(i), codeSystem));
    cd->Settranslation(translations);
  }
  return cd;
}

void BM_CDImpliesCD(benchmark::State& state) {
  TDiagnosticHook quiet = SetDiagnosticHook([](const std::string&) {});  // the registration's own lines
  InitOCLClassRegistry();
  RegisterIsoDatatypeClasses();
  SetDiagnosticHook(quiet);
  const int n = static_cast<int>(state.range(0));
  Ref<TCD> a = WithTranslations("a", "1.2.3", n), b = WithTranslations("b", "1.2.4", n);
  for (auto _ : state) benchmark::DoNotOptimize(CDImpliesCD(a, b, true));
  state.counters["pairs"] = (n + 1) * (n + 1);
  a = nullptr;
  b = nullptr;
  ReleaseOCLClassRegistry();
}
BENCHMARK(BM_CDImpliesCD)->Arg(0)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
