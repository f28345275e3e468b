#pragma once
// The terminology windows' registration: the "Snomed Lookup" page's class
// for the configuration editor, and its place among the application's
// configuration frames. Call after RegisterConfigUi and RegisterTransportUi,
// before the framework starts.
void RegisterTerminologyUi();
