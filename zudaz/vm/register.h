#pragma once
// Registers the virtual machine: its class by name, and the way the value
// runtime's collections run ZUDAZ bodies on it. Call after
// RegisterZudazRuntime(); calling it again does nothing.
void RegisterZudazVM();
