#pragma once
// The source-unit text of the symbols (text kinds 1 to 3): skeletons of the
// hand-written model classes the class registry takes, an interface unit
// (one interface per class, "I" names, a fresh GUID each) and an
// implementation unit (one class per class, "T" names, method bodies).
// Line ends are CR LF; indent is the caller's indent.
#include <cstdint>
#include <string>

#include "zudaz/symbols/rttiintf.h"

// A reference (declaration false) or the declaration of kind 1 or 2, or
// the method bodies of kind 3.
std::string ClassUnitText(const Ref<IRTTIClass>& cls, int32_t textKind, bool declaration, int32_t indent);
// "function name(params): result" or "property name: type read Getname",
// with kind-1 type references.
std::string MethodUnitText(const Ref<IRTTIMethod>& method);
std::string PropertyUnitText(const Ref<IRTTIProperty>& property);
// The interface unit (kind 1), the implementation unit (kind 2) or the
// member classes' bodies (kind 3).
std::string PackageUnitText(const Ref<IRTTIPackage>& package, int32_t textKind, int32_t indent);
