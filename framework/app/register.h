#pragma once
// Registers every framework library, lowest first.
// Call after RegisterPlatform(); calling it again does nothing.
void RegisterFramework();

// RegisterFramework in two halves. The libraries' classes and the default
// framework's factory, without the services the framework hands out: what
// the framework's own tests take, so that the fakes they register are the
// only implementations.
void RegisterFrameworkLibraries();
// The services the framework hands out by interface name (the log).
void RegisterFrameworkServices();
