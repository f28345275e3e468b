/*
 * Enters the SNOMED CT grammar tables, the lexer and parser classes and the lookup service into
 * the registries they are later found in by name.
 */
#include "terminology/expressions/register.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "platform/classes.h"
#include "terminology/expressions/snomedctparser.h"
#include "terminology/expressions/snomedlookup.h"

void RegisterSnomedCTGrammar();

void RegisterTerminologyExpressions() {
  static std::once_flag once;
  // Later calls skip the block; should it throw, the flag stays unset and the next call tries
  // again.
  std::call_once(once, [] {
    RegisterSnomedCTGrammar();
    // The parser base makes its lexer and parser by these names.
    RegisterLexerClass("SnomedCTLexClass", LexerClassOf<SnomedCTLexClass>());
    RegisterYaccClass("SnomedCTYaccClass", YaccClassOf<SnomedCTYaccClass>());
    RegisterClass<TebIntfSnomedLookup>();
    Registrar()->RegisterService("IebIntfSnomedLookup", "TebIntfSnomedLookup", "ANY", kindInterfacedObject);
  });
}
