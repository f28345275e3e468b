#pragma once
// Registers the framework library's resources, classes and services.
// Call after RegisterPlatform(); calling it again does nothing.
void RegisterFramework();
