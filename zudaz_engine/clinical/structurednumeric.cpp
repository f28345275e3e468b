/*
 * Makes a Real out of an HL7 structured numeric and answers the SN's components when called by
 * name. Num1 is converted once, at creation, and becomes the Real's number; the other components
 * are read from the kept SN at each call, so they follow later changes to it.
 */
#include "zudaz_engine/clinical/structurednumeric.h"

#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/datatypes/strings.h"

namespace Zudaz {

using ZudazDatatypes::TOCLReal;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLReal;

// sn must not be null, since Num1 is read from it at once. For ">=^1.5^:^128" the number becomes
// 1.5. Text that is not a decimal number raises EConvertError.
Ref<IOCLReal> TOCLStructuredNumeric::CreateFromSN(const Ref<IHL7SN>& sn) {
  Ref<TOCLStructuredNumeric> value(new TOCLStructuredNumeric);
  value->sn_ = As<IHL7SN>(sn);
  value->SetValue(ReadDecimalText(sn->GetNum1()));
  return Ref<IOCLReal>(static_cast<IOCLReal*>(value.get()));
}

Ref<IOCLAny> TOCLStructuredNumeric::CallMethod(const std::string& name, const Ref<ZudazTypes::IZudazList>& arguments) {
  const std::string upper = UpperCase(name);
  // The Real's own methods come first; only names it does not know, answered with null, reach the
  // component names below.
  if (Ref<IOCLAny> result = TOCLReal::CallMethod(upper, arguments)) return result;
  if (!upper.empty() && upper[0] == 'G') {
    if (upper == "GET_COMPARATOR")
      return sn_ ? TOCLString::CreateWithText(sn_->GetComparator()) : CreateUndefined<TOCLString>();
    // The object itself, not a new Real: a later change of Num1 in the SN does not show here.
    if (upper == "GET_NUM1") return Ref<IOCLReal>(static_cast<IOCLReal*>(this));
    if (upper == "GET_NUM2")
      return sn_ ? TOCLReal::CreateWithValue(ReadDecimalText(sn_->GetNum2())) : CreateUndefined<TOCLReal>();
    if (upper == "GET_SEPERATOR")
      return sn_ ? TOCLString::CreateWithText(sn_->GetSeparator()) : CreateUndefined<TOCLString>();
  }
  RaiseUnknownMethod(upper);
}

// Registered under the interface id of IOCLReal, as the class has no interface of its own. The
// names must be spelt as CallMethod compares them, "seperator" included.
Ref<ZudazTypes::IZudazType> TOCLStructuredNumeric::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<ZudazTypes::IZudazType> t =
      registry->Register("StructuredNumeric", ZudazTypes::zkClass, v.Any, &kOCLStructuredNumericClass, IOCLReal::IID);
  t->SetClassName("TOCLStructuredNumeric");
  // Without callbacks: answered by name.
  t->AddMethod("get_comparator", {}, {}, v.String, nullptr);
  t->AddMethod("get_num1", {}, {}, v.Real, nullptr);
  t->AddMethod("get_num2", {}, {}, v.Real, nullptr);
  t->AddMethod("get_seperator", {}, {}, v.String, nullptr);
  return t;
}

}  // namespace Zudaz
