#include "hl7/segments/xcnstf.h"

#include <iterator>

#include "hl7/core/defaultvalues.h"

namespace {

THL7XCNSTF& Of(THL7Object& o) { return static_cast<THL7XCNSTF&>(o); }

#define ZUDAZ_XCNSTF_TEXT(Name)                                                  \
  {#Name, [](THL7Object& o) { return THL7Value::Of(Of(o).Get##Name()); },       \
   [](THL7Object& o, const THL7Value& v) { Of(o).Set##Name(v.text); }}
#define ZUDAZ_XCNSTF_HD(Name)                                                    \
  {#Name, [](THL7Object& o) { return THL7Value::Of(Of(o).Get##Name()); },       \
   [](THL7Object& o, const THL7Value& v) { Of(o).Set##Name(Supports<IHL7HD>(v.object).get()); }}

}  // namespace

void THL7XCNSTF::Clear() {
  for (std::string* text : {&checkDigitSchemeCode_, &degree_, &familyName_, &givenName_, &identifierCheckDigit_,
                            &identifierTypeCode_, &idNumber_, &middleName_, &nameTypeCode_, &prefix_, &sourceTable_,
                            &suffix_})
    text->clear();
  ClearHD(assigningAuthority_.get());
  ClearHD(assigningFacility_.get());
}

const THL7AccessorMap& THL7XCNSTF::Accessors() {
  static const THL7AccessorEntry entries[] = {
      ZUDAZ_XCNSTF_TEXT(CheckDigitSchemeCode), ZUDAZ_XCNSTF_TEXT(Degree),
      ZUDAZ_XCNSTF_TEXT(FamilyName),           ZUDAZ_XCNSTF_TEXT(GivenName),
      ZUDAZ_XCNSTF_TEXT(IdentifierCheckDigit), ZUDAZ_XCNSTF_TEXT(IdentifierTypeCode),
      ZUDAZ_XCNSTF_TEXT(IDNumber),             ZUDAZ_XCNSTF_TEXT(MiddleName),
      ZUDAZ_XCNSTF_TEXT(NameTypeCode),         ZUDAZ_XCNSTF_TEXT(Prefix),
      ZUDAZ_XCNSTF_TEXT(SourceTable),          ZUDAZ_XCNSTF_TEXT(Suffix),
      ZUDAZ_XCNSTF_HD(AssigningAuthority),     ZUDAZ_XCNSTF_HD(AssigningFacility),
  };
  static const THL7AccessorMap map = MakeHL7AccessorMap(entries, std::size(entries));
  return map;
}
