#pragma once
// The engine-wide declaration of every built-in ZUDAZ type, in the one order
// that lets each declaration name the types before it, keeping the types the
// engine reads back in the type variables (ZudazTypes::ZudazTypeVariables).
// A parser object runs it when it is made; so do hosts and tests before they
// create values by type.
//
//   Zudaz::RegisterZudazTypes();   // does its work once per process
//   Ref<IZudazType> obs = ZudazTypes::ZudazTypeVariables().Observations;
#include <string>

namespace Zudaz {

// Runs the whole list once. A step that raises (a type looked up by name
// that is not declared, mismatched parameter lists) propagates and leaves
// the registration undone, so the next call runs the whole list again; the
// declarations repeated then update the types they made before. Threads
// calling at once wait for the one that runs it.
void RegisterZudazTypes();
// Whether a complete run has finished.
bool ZudazTypesRegistered();

// For tests: called with each step's type name before the step runs, under
// the registration's lock; raising from it makes that step fail. Answers
// the hook it replaces; nullptr removes it.
using TZudazTypeStepHook = void (*)(const std::string& typeName);
TZudazTypeStepHook SetZudazTypeStepHook(TZudazTypeStepHook hook);

}  // namespace Zudaz
