// The hand-written operation of the staff segment (hook binding of
// hl7/tables/next-of-kin-staff.tsv): the staff member as a provider.
#include "hl7/core/identifiers.h"
#include "hl7/segments/gen/next-of-kin-staff.h"
#include "hl7/segments/xcnstf.h"

namespace {

// Takes each identifier of STF-2 that accepts passes, in order, so a later
// one replaces an earlier; one under the provider-number authority ends the
// scan. False when none passed.
template <class Accepts>
bool TakeIdentifier(ISTF& stf, THL7XCNSTF& xcn, Accepts accepts) {
  bool taken = false;
  for (int32_t i = 0, n = stf.GetStaff_ID_Code_Count(); i < n; ++i) {
    Ref<IHL7CX> cx = stf.GetStaff_ID_Code(i);
    const std::string id = cx->GetIDNumber();
    if (!accepts(id)) continue;
    xcn.SetAssigningAuthority(cx->GetAssigningAuthority().get());
    xcn.SetIDNumber(id);
    xcn.SetIdentifierTypeCode("UPIN");
    taken = true;
    if (xcn.GetAssigningAuthority()->GetNameSpaceID() == HL7Namespace(nsProvider)) break;
  }
  return taken;
}

}  // namespace

// One object, emptied on every call: the segment store hands the same
// segment object to message after message, and a value left from an
// earlier one would give this staff member another's identifier.
Ref<IHL7XCN> THL7STF::GetStaff_As_XCN() {
  if (!asXCN_) asXCN_ = std::make_unique<THL7XCNSTF>(this);
  auto& xcn = static_cast<THL7XCNSTF&>(*asXCN_);
  xcn.Clear();
  if (!TakeIdentifier(*this, xcn, [](const std::string& id) { return IsProviderIdentifier(id); }) &&
      !TakeIdentifier(*this, xcn, [](const std::string& id) { return IsValidLocalProviderID(id); })) {
    xcn.SetIDNumber(kPlaceholderProviderNumber);
    xcn.GetAssigningAuthority()->SetNameSpaceID("L");
  }
  Ref<IHL7XPN> name = GetStaff_Name();
  xcn.SetNameTypeCode(name->GetNameTypeCode());
  xcn.SetFamilyName(name->GetFamilyName());
  xcn.SetGivenName(name->GetGivenName());
  xcn.SetMiddleName(name->GetMiddleName());
  xcn.SetSuffix(name->GetSuffix());
  xcn.SetPrefix(name->GetPrefix());
  xcn.SetDegree(name->GetDegree());
  return Ref<IHL7XCN>(static_cast<IHL7XCN*>(&xcn));
}
