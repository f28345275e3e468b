#pragma once
// Registration of the framework ZUDAZ grammar: its two built-in tables and
// its lexer class "ZudazLexClass", which the parser object finds by name.
// The engine's registration calls it; so do tests of the grammar alone.
void RegisterZudazEngineGrammar();
