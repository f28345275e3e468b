#pragma once
// Registers the settings library's classes.
// Call after RegisterFrameworkThreads(); calling it again does nothing.
void RegisterFrameworkSettings();
