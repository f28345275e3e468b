#pragma once
// Registers the compiler library's built-in grammar tables
// ("ZUDAZ_REV2A_NORW_LEX" and "ZUDAZ_REV2A_NORW_YACC") with its lexer and
// parser classes by name, and installs the code generator that
// IZudazVM::Compile calls.
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterZudazCompiler();
