/*
 * Describes annotated Booleans to the type registry and tells each one its registered type. The
 * two property getters cast the value they are given to IOCLAnnotatedBoolean and hand on the
 * reference it stores, so the reader shares the stored object.
 */
#include "zudaz_engine/datatypes/annotatedbooleans.h"

#include "zudaz_engine/datatypes/strings.h"

namespace ZudazDatatypes {

using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

TOCLAnnotatedBoolean::TOCLAnnotatedBoolean()
    : reason_(As<IOCLString>(TOCLString::CreateWithText(""))), value_(TOCLBoolean::CreateWithValue(ZudazTypes::oclUnknown)) {}

Ref<IZudazType> TOCLAnnotatedBoolean::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("AnnotatedBoolean", ZudazTypes::zkClass, v.Any, &kOCLAnnotatedBooleanClass,
                                         IOCLAnnotatedBoolean::IID);
  t->SetClassName("TOCLAnnotatedBoolean");
  t->AddProperty(
      "value", v.Boolean,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLAnnotatedBoolean>(s)->GetValue(); }, nullptr);
  t->AddProperty(
      "reason", v.String,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLAnnotatedBoolean>(s)->GetReason(); }, nullptr);
  return t;
}

// RegisterType returns the new type without storing it here; this reads it from the shared type
// variables, which have to be filled before values ask.
Ref<IZudazType> TOCLAnnotatedBoolean::GetZudazType() { return ZudazTypeVariables().AnnotatedBoolean; }

}  // namespace ZudazDatatypes
