#pragma once
// Registers the SNOMED CT terminology layer: the shutdown routine that
// releases the reply file cache. Call after RegisterHL7Processing() and
// RegisterTransport(); calling it again does nothing.
void RegisterTerminologySnomed();
