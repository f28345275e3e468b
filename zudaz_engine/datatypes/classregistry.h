#pragma once
// The engine's registry of value classes by name: how the engine's factory
// makes a value from a type's implementing-class name ("TOCLRatio").
//
// The engine keeps a registry of its own rather than the platform's
// (platform/classes.h): that one keys classes by their unqualified names,
// and subsystem 2's runtime registers its own TOCLAny there, while this
// engine repeats such names in its namespaces (TOCLAny, TOCLReal,
// TOCLBoolean, ...). One shared key space would refuse one engine's class
// or hand it the other's.
//
//   RegisterZudazEngineDatatypes();                       // once, at start-up
//   Ref<IZudazValue> v = Zudaz::FindZudazClass("TOCLRatio").create();
#include <string>
#include <vector>

#include "zudaz_engine/types/zudaztypes.h"

namespace Zudaz {

// Registers the class under its name, ignoring case. The same class again
// does nothing; another class under a taken name raises EZudazClassError
// "A class named <name> already exists".
void RegisterZudazClass(const ZudazTypes::TZudazValueClass& cls);
// nullptr when no class has the name.
const ZudazTypes::TZudazValueClass* GetZudazClass(const std::string& name);
// Raises EZudazClassError "Class <name> not found".
const ZudazTypes::TZudazValueClass& FindZudazClass(const std::string& name);
// Every registered class, by name.
std::vector<const ZudazTypes::TZudazValueClass*> ZudazClasses();

}  // namespace Zudaz

// The data types' start-up: registers their fifteen value classes by name,
// once per process.
void RegisterZudazEngineDatatypes();
