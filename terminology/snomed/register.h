#pragma once
// Registers the SNOMED CT terminology layer: the shutdown routines that
// release the concept cache and the reply file cache. Call after RegisterHL7Processing() and
// RegisterTransport(); calling it again does nothing.
void RegisterTerminologySnomed();
