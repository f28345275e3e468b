#pragma once
// Registers the settings library's classes, and the settings store ("IebStore") and the shared store
// ("IebSharedStorage") in mode "ANY", both also by class name.
// Call after RegisterFrameworkThreads(); calling it again does nothing.
void RegisterFrameworkSettings();
