#pragma once
// Registers what the network library adds at start-up: the presentation of
// socket errors that reach the top of the main thread. Call after
// RegisterPlatform(); calling it again does nothing.
void RegisterFrameworkNet();
