/*
 * Answers as an observation that has nothing to tell, for positions in the tree that only hold
 * components. Calls by name go to the base class first and then to the few getters handled here.
 * The typed reads give undefined values of their own type, while value, value type and marker have
 * defined constant answers.
 */
#include "zudaz_engine/clinical/structuralnode.h"

#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace Zudaz {

using ZudazDomainOntology::TOCLConcept;
using ZudazSnomedCT::TOCLSnomedUtterance;

using ZudazDatatypes::TOCLAbsoluteTime;
using ZudazDatatypes::TOCLString;

// The code is made without a coded element behind it; it answers code and system, but its own text
// is "<undefined>".
TOCLObservationStrucuralNode::TOCLObservationStrucuralNode() : code_(TOCLCodedvalue::Create("STRUCTURAL", "", "L")) {
  SetDateTime(TOCLAbsoluteTime::CreateFromDateTime(ZudazDatatypes::AbsoluteTimeNow()));
}

// Names are matched in upper case, so "get_code" and "GET_CODE" are the same call.
Ref<IOCLAny> TOCLObservationStrucuralNode::CallMethod(const std::string& name, const Ref<IZudazList>& arguments) {
  const std::string upper = UpperCase(name);
  // Null from the base means that it does not know the name. A known method with nothing to say
  // answers an undefined object, which is not null and is returned here.
  if (Ref<IOCLAny> result = TOCLObservationBase::CallMethod(upper, arguments)) return result;
  if (!upper.empty() && upper[0] == 'G') {
    if (upper == "GET_CODE") return GetCode();
    if (upper == "GET_VALUE") return GetValue();
    if (upper == "GET_VALUE_TYPE") return GetValueType();
    if (upper == "GET_REFERENCE_RANGE") return GetReferenceRange();
  }
  // Raises, so no return follows; the message shows the name in upper case, "FOO" for "foo".
  RaiseUnknownMethod(upper);
}

Ref<IOCLAbsoluteTime> TOCLObservationStrucuralNode::ValueAsAbsoluteTime() { return CreateUndefined<TOCLAbsoluteTime>(); }
// A concept serves as the undefined coded value; its type name is "CodedValue".
Ref<IOCLCodedValue> TOCLObservationStrucuralNode::ValueAsCodedValue() { return CreateUndefined<TOCLConcept>(); }
Ref<IOCLPhysicalQuantity> TOCLObservationStrucuralNode::ValueAsPQ() {
  return ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateUndefined();
}
Ref<IOCLReal> TOCLObservationStrucuralNode::ValueAsReal() { return CreateUndefined<ZudazDatatypes::TOCLReal>(); }
Ref<IOCLSnomedUtterance> TOCLObservationStrucuralNode::ValueAsSD() { return CreateUndefined<TOCLSnomedUtterance>(); }
Ref<IOCLString> TOCLObservationStrucuralNode::ValueAsString() { return CreateUndefined<TOCLString>(); }

// The short and the long form are the same, so the flag is not read.
Ref<IOCLString> TOCLObservationStrucuralNode::GetDisplayString(const Ref<IOCLBoolean>&) {
  return TOCLString::CreateWithText("<structural>");
}

Ref<IOCLAny> TOCLObservationStrucuralNode::GetMarker() { return GetZudazGlobals()->GetFalse(); }
Ref<IOCLAny> TOCLObservationStrucuralNode::GetReferenceRange() { return GetZudazGlobals()->GetUndefined(); }
// A defined empty String, so IsUndefined is false here although ValueAsString answers an undefined
// one.
Ref<IOCLAny> TOCLObservationStrucuralNode::GetValue() { return GetZudazGlobals()->GetEmptyString(); }
Ref<IOCLString> TOCLObservationStrucuralNode::GetValueType() { return GetZudazGlobals()->GetEmptyString(); }

}  // namespace Zudaz
