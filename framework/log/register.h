#pragma once
// Registers the log service: "IebLog" in mode "ANY" made by TebCSLog, and
// TebCSLog by class name. Call after RegisterFrameworkThreads(); calling it
// again does nothing.
void RegisterFrameworkLog();
