/*
 * Declares "HD" and hashes its values. One binding table serves both RegisterType and
 * PublishedProperties, so a part added there reaches both, while HashCode needs its own change.
 */
#include "zudaz_engine/clinical/hdvalue.h"

#include "zudaz_engine/datatypes/collections.h"

namespace Zudaz {

using ZudazTypes::ZudazTypeVariables;

namespace {

const TZudazBinding kPublished[] = {
    {.name = "NameSpaceID",
     .kind = ZudazTypes::pkText,
     .readText = [](const Ref<IZudazValue>& v) { return As<IHL7HD>(v)->GetNameSpaceID(); },
     .writeText = [](const Ref<IZudazValue>& v, const std::string& x) { As<IHL7HD>(v)->SetNameSpaceID(x); }},
    {.name = "UniversalID",
     .kind = ZudazTypes::pkText,
     .readText = [](const Ref<IZudazValue>& v) { return As<IHL7HD>(v)->GetUniversalID(); },
     .writeText = [](const Ref<IZudazValue>& v, const std::string& x) { As<IHL7HD>(v)->SetUniversalID(x); }},
    {.name = "UniversalIDType",
     .kind = ZudazTypes::pkText,
     .readText = [](const Ref<IZudazValue>& v) { return As<IHL7HD>(v)->GetUniversalIDType(); },
     .writeText = [](const Ref<IZudazValue>& v, const std::string& x) { As<IHL7HD>(v)->SetUniversalIDType(x); }},
};

}  // namespace

Ref<IZudazType> THDValue::RegisterType(const Ref<IZudazRegistry>& registry) {
  Ref<IZudazType> t =
      registry->Register("HD", ZudazTypes::zkClass, ZudazTypeVariables().Any, &kHDValueClass, IOCLHD::IID);
  t->SetClassName("THDValue");
  DeclarePublishedProperties(registry, t, "THDValue", kPublished);
  return t;
}

// The span points into the static table, so callers need not copy it.
std::span<const TZudazBinding> THDValue::PublishedProperties() { return kPublished; }

uint32_t THDValue::HashCode() {
  using ZudazCollection::TextKey;
  // Multiplying by 31 makes order count: keys 1, 2, 3 give (1 * 31 + 2) * 31 + 3 = 1026, but 2, 1,
  // 3 give 1956. Overflow wraps, as the arithmetic is unsigned. Setting a part can change the
  // result.
  return (TextKey(nameSpaceID_) * 31u + TextKey(universalID_)) * 31u + TextKey(universalIDType_);
}

}  // namespace Zudaz
