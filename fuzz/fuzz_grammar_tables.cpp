// The grammar table loaders over any bytes (the first byte picks the lexer
// or the parser table), and the engine over every table that loads: the
// loader's one check must leave the driver nothing to trip on.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/core/register.h"
#include "framework/grammar/consumer.h"
#include "framework/grammar/lexer.h"
#include "framework/grammar/tables.h"
#include "framework/grammar/yacc.h"
#include "framework/json/register.h"
#include "fuzz/check.h"
#include "platform/register.h"

namespace {

const std::string kSample = "{\"a\": [1, -2.5e3, true, null], \"b\": \"x\\n\"} <r k='v'>t<!-- c --></r>\n\t#";

std::unique_ptr<TLexTable> jsonLex;

void Lex(const TLexTable& table) {
  TLexer lexer(table);
  TLexStringConsumer input(kSample, true);
  lexer.SetConsumer(&input);
  // Every lexeme but the first takes at least one byte.
  for (size_t n = 0; n <= kSample.size() + 1; ++n)
    if (lexer.Next()->Token() == -1) return;
  FUZZ_CHECK(false, "more lexemes than bytes");
}

void Parse(const TYaccTable& table) {
  TLexer lexer(*jsonLex);
  TLexStringConsumer input(kSample, true);
  lexer.SetConsumer(&input);
  TYaccParser parser(&lexer, table);
  parser.SetParseTree(true);
  parser.Parse();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterFrameworkJson();
  jsonLex = TLexTable::LoadFromResource("JSONLEX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  try {
    if (data[0] & 1) {
      auto table = TYaccTable::LoadFromMemory(bytes, "fuzz");
      Parse(*table);
    } else {
      auto table = TLexTable::LoadFromMemory(bytes, "fuzz");
      Lex(*table);
    }
  } catch (const Exception&) {
  }
  return 0;
}
