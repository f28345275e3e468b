#pragma once
// XML schemas (".xsd") as ZUDAZ packages: named complex and simple types
// become classes, elements and attributes properties, derivations
// ancestors, enumerations enumeration lists and unbounded elements
// sequence types. Top-level elements and attributes land on the class
// "InfrastructureRoot". Schemas that a schema imports become packages of
// their own in the root, each with its ".zudaz_model" text written to the
// current folder.
//
//   Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
//   Ref<IRTTIPackage> lab = CreateFromXSD("schemas/lab.xsd", true, root);
//   SaveStringToFile(lab->GetName() + ".zudaz_model", lab->GetZudazText());
#include <string>

#include "zudaz/symbols/rttiintf.h"

// Reads the schema into package and resolves it against root (which must
// be set: imported packages are entered there), then sorts its members.
// With inlineIncludes the schemas it includes are read into the same
// package, each once; without it an include is taken as an import.
// Schema locations are files: a relative one is read from the including
// schema's folder, and nothing is fetched from a URL. The progress goes to
// the diagnostic log ("Importing XSD from " ..., "End of Import XSD from "
// ..., also after a failure); a file that does not parse raises the XML
// document model's error.
void LoadFromXSD(const Ref<IRTTIPackage>& package, const std::string& fileName, const Ref<IRTTIGlobals>& root,
                 bool inlineIncludes);

// A package named after the file (PackageNameForFile) whose member list
// does not merge by name, filled by LoadFromXSD.
Ref<IRTTIPackage> CreateFromXSD(const std::string& fileName, bool inlineIncludes, const Ref<IRTTIGlobals>& root);
