// The hand-written operations of the header and error segments (hook
// bindings of hl7/tables/header.tsv): the delimiter fields of MSH, FHS and
// BHS, which the raw message keeps itself, and what the exception factory
// reads of an ERR.
#include "hl7/segments/gen/header.h"

namespace {

std::string EncodingCharacters(THL7MessageSegment& segment) {
  Ref<IHL7Message> m = segment.GetMessage();
  return m->GetComponent_Sep() + m->GetRepetition_Sep() + m->GetEscape_Char() + m->GetSubComponent_Sep();
}

// The delimiters change only through the raw message: a write of either
// delimiter field puts the current encoding characters into stored field 1.
void RewriteEncodingCharacters(THL7MessageSegment& segment) {
  segment.SetFieldNo(1);
  segment.SetComponentValue(EncodingCharacters(segment), 0, 0);
}

}  // namespace

std::string THL7MSH::GetField_Separator() { return GetMessage()->GetField_Sep(); }
void THL7MSH::SetField_Separator(const std::string&) { RewriteEncodingCharacters(*this); }
std::string THL7MSH::GetEncoding_Characters() { return EncodingCharacters(*this); }
void THL7MSH::SetEncoding_Characters(const std::string&) { RewriteEncodingCharacters(*this); }

std::string THL7FHS::GetField_Separator() { return GetMessage()->GetField_Sep(); }
void THL7FHS::SetField_Separator(const std::string&) { RewriteEncodingCharacters(*this); }
std::string THL7FHS::GetEncoding_Char() { return EncodingCharacters(*this); }
void THL7FHS::SetEncoding_Char(const std::string&) { RewriteEncodingCharacters(*this); }

std::string THL7BHS::GetField_Separator() { return GetMessage()->GetField_Sep(); }
void THL7BHS::SetField_Separator(const std::string&) { RewriteEncodingCharacters(*this); }
std::string THL7BHS::GetEncoding_Char() { return EncodingCharacters(*this); }
void THL7BHS::SetEncoding_Char(const std::string&) { RewriteEncodingCharacters(*this); }

int32_t THL7ERR::ErrorRepetitionCount() { return GetError_Code_And_Location_Count(); }

std::string THL7ERR::ErrorIdentifier(int32_t index) {
  return GetError_Code_And_Location(index)->GetCodeIdentifyingError()->GetIdentifier();
}

std::string THL7ERR::ErrorText(int32_t index) {
  return GetError_Code_And_Location(index)->GetCodeIdentifyingError()->GetText();
}
