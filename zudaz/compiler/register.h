#pragma once
// Registers the compiler library's built-in grammar tables
// ("ZUDAZ_REV2A_NORW_LEX" and "ZUDAZ_REV2A_NORW_YACC").
// Call after RegisterFrameworkCore(); calling it again does nothing.
void RegisterZudazCompiler();
