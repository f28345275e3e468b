#pragma once
// The program's libraries in the order their registrations run, lowest
// first: what zudaz_ide calls before the framework starts, and what the
// window tests' main calls instead, so both run one list.
//
//   RegisterProgramLibraries();   // after the QApplication, before StartDefaultFramework
//   TFrameworkRun run;
//   RegisterApplicationConfigFrames();
#include <vector>

struct TProgramLibrary {
  const char* Library;       // the CMake target the registration belongs to
  const char* Registration;  // the function's name, for listings
  void (*Register)();
  // Libraries whose registrations this one calls itself (space separated).
  const char* AlsoRegisters = "";
};

const std::vector<TProgramLibrary>& ProgramLibraries();

// Calls each registration of ProgramLibraries() in order; calling it
// again does nothing.
void RegisterProgramLibraries();
