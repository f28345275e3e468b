// The hand-written operations of encapsulated data and reference pointers
// (hook bindings of hl7/tables/encapsulated.tsv): the document moved between
// a stream and the message, and the type and subtype codes.

#include <cctype>
#include <climits>
#include <string>

#include "framework/core/checksums.h"
#include "framework/core/exceptions.h"
#include "framework/core/restoreonexit.h"
#include "hl7/typed/edcodes.h"
#include "hl7/message/ftconverter.h"
#include "hl7/typed/hl7objects.h"
#include "hl7/segments/binding.h"
#include "hl7/segments/gen/encapsulated.h"
#include "platform/streams.h"

namespace {

// The whole content of stream, from its start.
std::string WholeStream(TStream& stream) {
  stream.SetPosition(0);
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  if (!bytes.empty()) stream.ReadAll(bytes.data(), bytes.size());
  return bytes;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// One byte per pair of hexadecimal digits, up to the end or the first pair
// that is not two digits.
std::string HexDecode(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// A document kept as text: stored as written by EncodeBytes, so that line
// ends, tabs and other control bytes read back as they were (the ordinary
// encoder writes a line end as a break command and a tab as blanks).
void SetTextData(THL7ED& ed, const std::string& bytes) {
  Ref<IHL7Message> message = ed.GetMessage();
  const TFTConverter converter(message->GetField_Sep() + message->GetComponent_Sep() + message->GetRepetition_Sep() +
                                   message->GetEscape_Char() + message->GetSubComponent_Sep(),
                               false, INT32_MAX);
  const TRestoreOnExit raw([message](bool v) { message->SetRawValues(v); }, message->GetRawValues(), true);
  ed.SetData(converter.EncodeBytes(bytes));
}

// A document of just two quotes, as SetTextData stores it: the decoder
// gives any value that decodes to them as the null (the empty text).
std::string QuotesDocument(THL7ED& ed) {
  Ref<IHL7Message> message = ed.GetMessage();
  const TRestoreOnExit raw([message](bool v) { message->SetRawValues(v); }, message->GetRawValues(), true);
  const std::string escape = message->GetEscape_Char();
  return ed.GetData() == escape + "X2222" + escape ? std::string(kHL7Null) : std::string();
}

}  // namespace

std::string THL7ED::GetData() {
  const auto unwrapped = HL7WrapFor(GetMessage(), false);
  return GetComponentValue(5, 0);
}

void THL7ED::SetData(const std::string& value) {
  const auto unwrapped = HL7WrapFor(GetMessage(), false);
  SetComponentValue(value, 5, 0);
}

// Both codes are checked before anything is written, so a bad code leaves
// the value as it was.
void THL7ED::LoadFromStream(TStream& stream, uint8_t dataType, uint8_t subType, uint8_t encoding) {
  const std::string type = EDDataTypeToStr(dataType);
  const std::string subtype = EDDataSubtypeToStr(subType);
  SetMainTypeData(type);
  SetDataSubType(subtype);
  switch (encoding) {
    case 0:
      SetTextData(*this, WholeStream(stream));
      SetEncoding("A");
      return;
    case 1:
      E_Factory()->RaiseError<EHL7Exception>(nullptr, "Hex encoding not implemented");
    case 2: {
      const std::string encoded = Base64EncodeStream(stream);
      if (encoded.empty()) return;
      SetData(encoded);
      SetEncoding("Base64");
      return;
    }
    default:
      E_Factory()->RaiseError<EHL7Exception>(nullptr, "Invalid ED Encoding");
  }
}

void THL7ED::SaveToStream(TStream& stream, uint8_t& dataType, uint8_t& subType) {
  const std::string encoding = GetEncoding();
  std::string bytes = GetData();
  if (bytes.empty() && SameText(encoding, "A")) bytes = QuotesDocument(*this);
  if (SameText(encoding, "Base64"))
    bytes = Base64DecodeStr(bytes);
  else if (SameText(encoding, "Hex"))
    bytes = HexDecode(bytes);
  if (!bytes.empty()) stream.WriteAll(bytes.data(), bytes.size());
  GetTypeCodes(dataType, subType);
}

void THL7ED::LoadFromString(const std::string& text, uint8_t dataType, uint8_t subType, uint8_t encoding) {
  TStringStream stream(text);
  LoadFromStream(stream, dataType, subType, encoding);
}

void THL7ED::ClearAll() {
  SetData("");
  SetDataSubType("");
  SetEncoding("");
  SetMainTypeData("");
  SetNameSpaceID("");
  SetUniversalID("");
  SetUniversalIDType("");
}

void THL7ED::SaveToString(uint8_t& dataType, uint8_t& subType, std::string& text) {
  TStringStream stream;
  SaveToStream(stream, dataType, subType);
  text = stream.DataString();
}

void THL7ED::GetDecodedData(std::string& text) {
  uint8_t dataType = 0, subType = 0;
  SaveToString(dataType, subType, text);
}

void THL7ED::GetTypeCodes(uint8_t& dataType, uint8_t& subType) {
  dataType = GetDataTypeCode();
  subType = GetDataSubTypeCode();
}

uint8_t THL7ED::GetDataSubTypeCode() { return StrToEDDataSubtype(GetDataSubType()); }
uint8_t THL7ED::GetDataTypeCode() { return StrToEDDataType(GetMainTypeData()); }
void THL7ED::GetDataDigest(std::string& text) { text = MD5HexLower(GetData()); }
void THL7ED::SetDataSubTypeCode(uint8_t code) { SetDataSubType(EDDataSubtypeToStr(code)); }
void THL7ED::SetDataTypeCode(uint8_t code) { SetMainTypeData(EDDataTypeToStr(code)); }

void THL7RP::GetTypeCodes(uint8_t& dataType, uint8_t& subType) {
  dataType = GetTypeOfDataCode();
  subType = GetSubTypeCode();
}

uint8_t THL7RP::GetSubTypeCode() { return StrToEDDataSubtype(GetSubType()); }
uint8_t THL7RP::GetTypeOfDataCode() { return StrToEDDataType(GetTypeOfData()); }
void THL7RP::SetSubTypeCode(uint8_t code) { SetSubType(EDDataSubtypeToStr(code)); }
void THL7RP::SetTypeOfDataCode(uint8_t code) { SetTypeOfData(EDDataTypeToStr(code)); }
