#pragma once
// HL7 model interchange format files (".mif", ".coremif") as ZUDAZ
// packages: MIF classes and data types become classes, their attributes
// properties, data-type properties methods, derivations ancestors and
// parameterised types generic instances ("SET(CD)" with element type CD).
//
//   Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
//   Ref<IRTTIPackage> dt = CreateFromMIF("models/datatypes.coremif", root);
//   std::string text = dt->GetZudazText();
#include <string>

#include "zudaz/symbols/rttiintf.h"

// Walks the document's root element into package, then sorts the
// package's members by name. Unknown tags are logged ("unhandled MIF node
// mif:annotations") and skipped; a file that does not parse raises the
// XML document model's error. Class references go through the package's
// FindOrCreateClass, so unknown names become unresolved classes of it.
void LoadFromMIF(const Ref<IRTTIPackage>& package, const std::string& fileName, const Ref<IRTTIGlobals>& root);

// A package named after the file (PackageNameForFile) whose member list
// does not merge by name, filled by LoadFromMIF.
Ref<IRTTIPackage> CreateFromMIF(const std::string& fileName, const Ref<IRTTIGlobals>& root);
