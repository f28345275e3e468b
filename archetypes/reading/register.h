#pragma once
// Registers the archetype repository as the registrar's "IADLManager"
// (class "TADLManager", mode "ANY"). Call after RegisterFrameworkCore();
// calling it again does nothing.
void RegisterArchetypesRepository();
