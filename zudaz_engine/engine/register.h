#pragma once
// The ZUDAZ engine's start-up (zudaz_engine, over the libraries of runtime/,
// tree/, compiler/, terminology/ and clinical/). Call it after the data
// types' (RegisterZudazEngineDatatypes): it registers the engine's value
// classes by name in the engine's class registry
// (zudaz_engine/datatypes/classregistry.h), where lower libraries and the
// environment's CreateObject find them ("TOCLSequence"), the grammars'
// tables and the conversion table, and installs the hooks through which the
// lower libraries reach the higher ones (runtime/hooks.h). It declares no
// ZUDAZ types: RegisterZudazTypes does, when the first parser is made
// (docs/zudaz-engine.md).
void RegisterZudazEngine();
