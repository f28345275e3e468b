#pragma once
// Registers the core library's classes and creates the registrar.
// Call after RegisterPlatform(); calling it again does nothing.
void RegisterFrameworkCore();
