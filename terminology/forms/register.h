#pragma once
// The terminology windows' registration: the "Snomed Lookup" page's class
// for the configuration editor and its place among the application's
// configuration frames, the template wizard's LOINC and SNOMED CT pickers,
// and the built-in qualifier value lists. Call after
// RegisterConfigUi, RegisterTransportUi and RegisterZudazWizard, before the
// framework starts; calling it again does nothing.
void RegisterTerminologyUi();
