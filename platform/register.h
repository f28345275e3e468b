#pragma once
// Registers the platform layer's classes. Call first; calling it again does nothing.
void RegisterPlatform();
