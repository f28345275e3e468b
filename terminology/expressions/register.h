#pragma once
// Registers the SNOMED CT expression grammar's tables and classes and the
// SNOMED lookup service ("IebIntfSnomedLookup", every mode). Call once the
// terminology's concept cache is registered (RegisterTerminologySnomed).
void RegisterTerminologyExpressions();
