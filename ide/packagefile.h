#pragma once
// File names made from package names. A package name read from a model,
// schema or XMI file is outside input: it may be one file-name component
// only, so that an import or export writes into the current folder and
// nowhere else.
//
//   SaveStringToFile(PackageFileName(package->GetName(), ".zudaz_model"), text);
#include <string>

// name + suffix; Exception "package name unfit for a file name: <name>"
// for "", ".", "..", or a name holding "/", "\", NUL or a control character.
std::string PackageFileName(const std::string& name, const std::string& suffix);
