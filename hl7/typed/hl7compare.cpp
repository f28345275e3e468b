#include "hl7/typed/hl7compare.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "hl7/typed/hl7types.h"
#include "platform/sysutils.h"

namespace {

using TKeys = std::initializer_list<std::pair<std::string, std::string>>;

int CompareKeys(TKeys keys, bool descending) {
  for (const auto& [a, b] : keys) {
    const int result = CompareText(a, b);
    if (result != 0) return descending ? -result : result;
  }
  return 0;
}

}  // namespace

int CompareXCN(IHL7XCN* a, IHL7XCN* b, bool descending) {
  return CompareKeys({{a->GetFamilyName(), b->GetFamilyName()},
                      {a->GetGivenName(), b->GetGivenName()},
                      {a->GetMiddleName(), b->GetMiddleName()},
                      {a->GetIDNumber(), b->GetIDNumber()}},
                     descending);
}

int CompareXPN(IHL7XPN* a, IHL7XPN* b, bool descending) {
  return CompareKeys({{a->GetFamilyName(), b->GetFamilyName()},
                      {a->GetGivenName(), b->GetGivenName()},
                      {a->GetMiddleName(), b->GetMiddleName()}},
                     descending);
}

int CompareCE(IHL7CE* a, IHL7CE* b, bool descending) {
  return CompareKeys({{a->GetText(), b->GetText()},
                      {a->GetIdentifier(), b->GetIdentifier()},
                      {a->GetAlternateText(), b->GetAlternateText()}},
                     descending);
}

int CompareXAD(IHL7XAD* a, IHL7XAD* b, bool descending) {
  return CompareKeys({{a->GetAddressType(), b->GetAddressType()},
                      {a->GetCity(), b->GetCity()},
                      {a->GetStreetAddress(), b->GetStreetAddress()}},
                     descending);
}

int CompareHD(IHL7HD* a, IHL7HD* b, bool descending) {
  if (IsSameHD(a, b)) return 0;
  return CompareKeys({{a->GetNameSpaceID(), b->GetNameSpaceID()},
                      {a->GetUniversalID(), b->GetUniversalID()},
                      {a->GetUniversalIDType(), b->GetUniversalIDType()}},
                     descending);
}

bool IsSameHD(IHL7HD* a, IHL7HD* b) { return SameHDValue(a, b); }
