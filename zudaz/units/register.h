#pragma once
// Registers the units library: the units grammar's tables ("UNITSLANGLEX",
// "UNITSLANGYACC"), its lexer and parser classes ("UnitsLangLexClass",
// "UnitsLangYaccClass") and the built-in definitions ("BASEUNITS", type
// "TXT"). Call after RegisterZudazCompiler(); calling it again does nothing.
void RegisterZudazUnits();
