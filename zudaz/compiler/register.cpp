/*
 * Enters the grammar tables, the lexer and parser classes, the code generator and both sets of
 * semantic actions in one pass behind a once flag, so concurrent callers wait until the first has
 * finished.
 */
#include "zudaz/compiler/register.h"

#include <mutex>

#include "zudaz/compiler/codegen.h"
#include "zudaz/compiler/declactions.h"
#include "zudaz/compiler/expractions.h"
#include "framework/grammar/parserbase.h"
#include "zudaz/compiler/zudazparser.h"

void RegisterZudaz_rev2a_norwGrammar();

void RegisterZudazCompiler() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterZudaz_rev2a_norwGrammar();
    RegisterLexerClass("Zudaz_rev2a_norwLexClass", LexerClassOf<Zudaz_rev2a_norwLexClass>());
    RegisterYaccClass("Zudaz_rev2a_norwYaccClass", YaccClassOf<Zudaz_rev2a_norwYaccClass>());
    SetZudazCodeGenerator(GenerateZudazCode);
    InstallZudazExpressionActions();
    InstallZudazDeclarationActions();
  });
}
