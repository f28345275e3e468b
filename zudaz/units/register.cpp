/*
 * Registers the units library under a single once_flag: threads arriving together wait until the
 * first has finished, and a run that throws can be retried.
 */
#include "zudaz/units/register.h"

#include <mutex>

#include "framework/grammar/parserbase.h"
#include "zudaz/units/unitsparser.h"

void RegisterUnitsLangGrammar();
void RegisterZudazUnitsResources();

void RegisterZudazUnits() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterUnitsLangGrammar();
    RegisterZudazUnitsResources();
    RegisterLexerClass("UnitsLangLexClass", LexerClassOf<UnitsLangLexClass>());
    RegisterYaccClass("UnitsLangYaccClass", YaccClassOf<UnitsLangYaccClass>());
  });
}
