#pragma once
// Registers every framework library, lowest first.
// Call after RegisterPlatform(); calling it again does nothing.
void RegisterFramework();
