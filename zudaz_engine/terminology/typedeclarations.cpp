/*
 * Declares a named collection type in a registry, or refreshes the one already there, so holders
 * of an earlier reference see the new definition.
 */
#include "zudaz_engine/terminology/typedeclarations.h"

namespace ZudazTerminology {

Ref<ZudazTypes::IZudazType> DeclareCollectionType(const Ref<ZudazRegistration::IZudazRegistry>& registry,
                                                  const std::string& name, const Ref<ZudazTypes::IZudazType>& base,
                                                  const Ref<ZudazTypes::IZudazType>& element, const TGUID& guid) {
  if (!registry->Contains(name)) return registry->RegisterCollection(name, base, element, guid);
  Ref<ZudazTypes::IZudazType> t = registry->Find(name);
  // Kind and implementing class are read from base, so base must not be null here.
  t->SetKind(base->GetKind());
  t->SetParent(base);
  t->SetImplementingClass(base->GetImplementingClass());
  t->SetElementType(element);
  t->SetGUID(guid);
  return t;
}

}  // namespace ZudazTerminology
