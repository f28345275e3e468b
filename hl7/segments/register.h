#pragma once
// Registers the HL7 segment classes by name, group by group (a group whose
// first class is already registered is skipped). Call after
// RegisterHL7Core(); calling it again does nothing.
void RegisterHL7Segments();
