#pragma once
// Registers the terminology windows: the template wizard's LOINC picker.
// Call after RegisterZudazWizard; calling it again does nothing.
void RegisterTerminologyUi();
