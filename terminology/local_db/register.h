#pragma once
// Registers the local SNOMED database's shutdown: its manager and the SQL
// timing log are released with the framework.
void RegisterTerminologyLocalDb();
