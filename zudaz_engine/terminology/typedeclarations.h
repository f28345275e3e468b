#pragma once
// Named collection types that the terminology classes declare with their
// own types ("DefiningAttributes", "ValidationDetail", ...).
#include <string>

#include "zudaz_engine/types/registry.h"

namespace ZudazTerminology {

// The collection name of base (the kept Bag or Sequence) over element. A
// name declared before (a registration run again after a failure) keeps
// its type object and takes base, element and GUID anew.
Ref<ZudazTypes::IZudazType> DeclareCollectionType(const Ref<ZudazRegistration::IZudazRegistry>& registry,
                                                  const std::string& name, const Ref<ZudazTypes::IZudazType>& base,
                                                  const Ref<ZudazTypes::IZudazType>& element, const TGUID& guid);

}  // namespace ZudazTerminology
