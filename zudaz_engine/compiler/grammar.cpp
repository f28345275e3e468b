/*
 * Registers the grammar tables and then the lexer class, once per process, however many callers or
 * threads ask.
 */
#include "zudaz_engine/compiler/grammar.h"

#include <mutex>

#include "framework/grammar/parserbase.h"
#include "zudaz_engine/compiler/tokens.h"

void RegisterZudaz_v3Grammar();

void RegisterZudazEngineGrammar() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterZudaz_v3Grammar();
    RegisterLexerClass("ZudazLexClass", LexerClassOf<ZudazParser::ZudazLexClass>());
  });
}
