#pragma once
// The ZUDAZ engine library's start-up (zudaz_engine: runtime, tree,
// compiler, terminology, clinical). Call it after the data types'
// (RegisterZudazEngineDatatypes): it registers the engine's value classes by
// name in the engine's class registry (zudaz_engine/datatypes/classregistry.h),
// where lower libraries and the environment's CreateObject find them
// ("TOCLSequence"). It declares no ZUDAZ types: RegisterZudazTypes does, when
// the first parser is made (docs/zudaz-engine.md).
void RegisterZudazEngine();
