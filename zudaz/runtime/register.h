#pragma once
// Registers the value runtime. The class registry itself is made by
// InitOCLClassRegistry (zudaz/runtime/registry.h), after the value library
// has installed its classes; the framework's shutdown releases it. Call
// before the framework starts, after RegisterZudazSymbols(); calling it
// again does nothing.
void RegisterZudazRuntime();
