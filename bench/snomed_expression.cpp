// Parsing a SNOMED CT expression of 100 attributes into expression objects
// against lexing the same text alone, in one run; prints the time ratio at
// the end (target <= 5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/ratioreporter.h"
#include "framework/core/register.h"
#include "framework/grammar/consumer.h"
#include "framework/grammar/tables.h"
#include "platform/register.h"
#include "terminology/expressions/register.h"
#include "terminology/expressions/snomedctparser.h"

namespace {

// 20 ungrouped attributes and 20 groups of 4, every other value a bracketed pair.
const std::string& Text() {
  static const std::string text = [] {
    // Odd numbers give a value with a term, even ones a bracketed pair. Number 1 becomes
    // 363698001|Finding site|=80891001|Heart structure| and number 0 becomes
    // 363698000=(80891000+22298000).
    auto attribute = [](int i) {
      const std::string name = std::to_string(363698000 + i), value = std::to_string(80891000 + i);
      return i % 2 ? name + "|Finding site|=" + value + "|Heart structure|"
                   : name + "=(" + value + "+" + std::to_string(22298000 + i) + ")";
    };
    std::string t = "64572001|Disease|:";
    // The counter runs on from the ungrouped attributes into the groups, so the 100 names are all
    // different, from 363698000 to 363698099. The comma test uses the position within each list,
    // so no list starts with a comma.
    int i = 0;
    for (; i < 20; ++i) t += (i ? "," : "") + attribute(i);
    for (int g = 0; g < 20; ++g) {
      t += "{";
      for (int k = 0; k < 4; ++k, ++i) t += (k ? "," : "") + attribute(i);
      t += "}";
    }
    return t;
  }();
  return text;
}

void BM_ParseExpression(benchmark::State& state) {
  // The parsed result is a temporary that lives to the end of the statement, so releasing it is
  // part of the time.
  for (auto _ : state) benchmark::DoNotOptimize(ParseSnomedExpression(Text(), "").get());
  state.SetBytesProcessed(state.iterations() * Text().size());
}

void BM_LexExpression(benchmark::State& state) {
  for (auto _ : state) {
    // The table is loaded on every pass, so the lexing time includes the load as well as the scan.
    std::unique_ptr<TLexTable> table = TLexTable::LoadFromResource("SNOMEDCTLEX");
    // The lexer is handed the address of this consumer, so the consumer is declared first and
    // outlives it.
    TLexStringConsumer input(Text(), false);
    SnomedCTLexClass lexer(*table);
    lexer.SetConsumer(&input);
    // The end token stops the loop and is not counted. Handing the count to DoNotOptimize keeps
    // the result in use.
    size_t tokens = 0;
    while (lexer.Scan().token != stEof) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(state.iterations() * Text().size());
}

BENCHMARK(BM_ParseExpression)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LexExpression)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterTerminologyExpressions();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names must match the registered functions exactly; after a rename the lookup finds nothing
  // and no ratio is printed.
  const auto parse = reporter.times.find("BM_ParseExpression");
  const auto lex = reporter.times.find("BM_LexExpression");
  if (parse != reporter.times.end() && lex != reporter.times.end() && lex->second > 0)
    std::printf("BM_ParseExpression / BM_LexExpression time ratio: %.2f (target <= 5)\n", parse->second / lex->second);
  benchmark::Shutdown();
  return 0;
}
