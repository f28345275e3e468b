// The text codecs over any stored text: the person, coded-value and
// designator codecs read it without raising, every item reads, and the text
// a codec writes back reads to the same items and writes the same text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "hl7/segments/textcodecs.h"
#include "platform/register.h"

namespace {

using Parts = std::vector<std::string>;

Parts PartsOf(IHL7XCN* v) {
  return {v->GetIDNumber(),
          v->GetFamilyName(),
          v->GetGivenName(),
          v->GetMiddleName(),
          v->GetSuffix(),
          v->GetPrefix(),
          v->GetDegree(),
          v->GetSourceTable(),
          v->GetAssigningAuthority()->GetNameSpaceID(),
          v->GetAssigningAuthority()->GetUniversalID(),
          v->GetAssigningAuthority()->GetUniversalIDType(),
          v->GetNameTypeCode(),
          v->GetIdentifierCheckDigit(),
          v->GetCheckDigitSchemeCode(),
          v->GetIdentifierTypeCode(),
          v->GetAssigningFacility()->GetNameSpaceID()};
}

Parts PartsOf(IHL7CE* v) {
  return {v->GetIdentifier(),         v->GetText(),           v->GetNameOfCodingSystem(),
          v->GetAlternateIdentifier(), v->GetAlternateText(), v->GetNameOfAlternateCodingSystem(),
          v->GetCodingSystemVersionID(), v->GetAlternateCodingSystemVersionID(), v->GetOriginalText()};
}

Parts PartsOf(IHL7HD* v) { return {v->GetNameSpaceID(), v->GetUniversalID(), v->GetUniversalIDType()}; }

// Every item's parts; reading past a codec's count gives empty parts, so
// items are compared up to the larger count (written text drops trailing
// empty repetitions).
template <class Codec>
std::vector<Parts> ItemsOf(Codec& codec, int32_t count) {
  std::vector<Parts> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(PartsOf(codec.GetItem(i).get()));
  return out;
}

template <class Codec>
void Check(const std::string& text) {
  Ref<Codec> first(new Codec(text));
  const std::string written = first->GetText();
  Ref<Codec> second(new Codec(written));
  const int32_t n = std::max(first->GetCount(), second->GetCount());
  FUZZ_CHECK(ItemsOf(*first, n) == ItemsOf(*second, n), written);
  FUZZ_CHECK(second->GetText() == written, written + " -> " + second->GetText());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Stored text never raises: no try here.
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check<TXCNDecoder>(text);
  Check<TCEDecoder>(text);
  Check<THDDecoder>(text);
  return 0;
}
