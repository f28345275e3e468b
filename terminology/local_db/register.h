#pragma once
// Registers the local SNOMED database's shutdown: the SQL timing log is
// released with the framework.
void RegisterTerminologyLocalDb();
