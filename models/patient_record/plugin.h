#pragma once
// The patient-record plug-in: its start gives the process a fresh class
// registry with the System, ISO 21090, record-service, extract, cache and
// record classes, a new registered web-service cache, the plug-in's units
// of measure and the term map's wizard lookup; its stop undoes the registry,
// the cache and the lookup (the units stay until the process ends).
//
//   RegisterVMRPlugin();    // main window created
//   UnregisterVMRPlugin();  // main window destroyed

// A failing step ends the start with its exception; the steps before stay done.
void RegisterVMRPlugin();
void UnregisterVMRPlugin();
// The plug-in's own steps: the cache, the units, the lookup and the classes.
void RegisterVMRPluginClasses();
void UnregisterVMRPluginClasses();
// The "TXT" resource "KZ_UNITS" into the units language, once per process.
void LoadKZUnits();
