// The value object classes of OBX-5 and the value-type code list.

#include "hl7/segments/obxvalues.h"

#include <vector>

#include "platform/sysutils.h"

// The one inner object is moved to rep and returned, not a copy. Asking for repetition 1 and then
// 2 leaves both results reading repetition 2, so finish with one before requesting the next.
Ref<IInterface> THL7OBXBase::GetRepetitionValue(int32_t rep) {
  THL7MessageBase& inner = Inner();
  inner.SetRepetition(rep);
  return Ref<IInterface>(static_cast<IInterface*>(static_cast<IHL7Assignable*>(&inner)));
}

bool THL7OBXBase::SupportsDataType(const std::string& code) { return SameText(code, GetDataType()); }

// Each repetition is emptied through the class's own SetObservation_Value, so a class that refuses
// some repetitions has to override this. A count of 0 does nothing.
void THL7OBXBase::ClearObservationValues(int32_t count) {
  for (int32_t rep = 1; rep <= count; ++rep) ClearObservationValue(rep);
}

// Any of the four codes is accepted whichever one the object was made for, so an object made for
// "CE" stays current when OBX-2 reads "CWE". THL7OBXCF inherits this.
bool THL7OBXCE::SupportsDataType(const std::string& code) {
  for (const char* c : {"CE", "CF", "CWE", "CNE"})
    if (SameText(code, c)) return true;
  return false;
}

void THL7OBXDR::SetObservation_Value(int32_t rep, IInterface* value) {
  // Only a missing value is handled here; the usual copy deals with the rest.
  if (value) return THL7OBXTyped::SetObservation_Value(rep, value);
  inner_.SetRepetition(rep);
  inner_.SetRangeStartDate(std::string());
  inner_.SetRangeEndDate(std::string());
}

void THL7OBXTS::SetObservation_Value(int32_t rep, IInterface* value) {
  inner_.SetRepetition(rep);
  // The repetition is already set when a value of the wrong interface raises here, but the time is
  // still untouched.
  const Ref<IHL7SimpleTypes> from = As<IHL7SimpleTypes>(value);
  inner_.SetFormattedTime(from ? from->GetSimpleTypeValue(false) : std::string());
}

namespace {

// A simple value into a text object; anything else raises message.
void CopyText(IInterface* value, IHL7SimpleTypes* dest, const char* message) {
  const Ref<IHL7SimpleTypes> from = Supports<IHL7SimpleTypes>(value);
  // Supports gives null both for no value and for a wrong one. Testing value tells them apart: no
  // value goes on as an empty source, a wrong one raises before dest is written.
  if (value && !from) throw Exception(message);
  AssignSimpleTypes(from.get(), dest);
}

}  // namespace

void THL7OBXFT::SetObservation_Value(int32_t rep, IInterface* value) {
  inner_.SetRepetition(rep);
  CopyText(value, static_cast<IHL7SimpleTypes*>(&inner_), "No interfaces to work with FT OBX");
}

Ref<IInterface> THL7OBXTX::GetRepetitionValue(int32_t rep) {
  // Both 0 and 1 pass and mean the first repetition.
  if (rep > 1) throw Exception("Only Check First Value");
  return THL7OBXBase::GetRepetitionValue(rep);
}

void THL7OBXTX::SetObservation_Value(int32_t rep, IInterface* value) {
  if (rep > 1) throw Exception("Text values are converted to Free Text, only set first value");
  inner_.SetRepetition(rep);
  CopyText(value, static_cast<IHL7SimpleTypes*>(&inner_), "Must Support SimpleType Interface in OBX TX Type");
}

void THL7OBXTX::ClearObservationValues(int32_t count) {
  THL7MessageSegment* segment = Owner();
  // With a count of 3, the base loop would raise at repetition 2. Deleting 3, 2, 1 keeps the
  // numbers of those still to go. FieldNo must already be set to OBX-5, as the OBX does when it
  // makes the object.
  for (int32_t rep = count; rep >= 1; --rep) segment->DeleteFieldItem(FieldNo(), rep);
}

// GetDataType names none of these four codes, so the base comparison would not accept them.
bool THL7OBXSimpleTypes::SupportsDataType(const std::string& code) {
  for (const char* c : {"ST", "DT", "TM", "NM"})
    if (SameText(code, c)) return true;
  return false;
}

void THL7OBXSimpleTypes::SetObservation_Value(int32_t rep, IInterface* value) {
  inner_.SetRepetition(rep);
  const Ref<IHL7SimpleTypes> from = As<IHL7SimpleTypes>(value);
  // A guard that lasts to the end of the method, so the copy must stay below it in this scope. The
  // cast above comes first, so a wrong value raises before the wrapping is changed.
  const auto unwrapped = HL7WrapFor(GetMessage(), false);
  AssignSimpleTypes(from.get(), static_cast<IHL7SimpleTypes*>(&inner_));
}

void THL7OBXNULL::SetObservation_Value(int32_t rep, IInterface*) {
  inner_.SetRepetition(rep);
  inner_.SetSimpleTypeValue(std::string());
}

namespace {

// Gives every class a creator of the same signature, so that the table can hold plain function
// pointers.
template <class T>
std::unique_ptr<THL7OBXBase> Make(THL7MessageSegment* owner) {
  return std::make_unique<T>(owner);
}

struct TValueType {
  const char* code;
  std::unique_ptr<THL7OBXBase> (*make)(THL7MessageSegment* owner);
};

// In this order: callers and stored messages know the positions. Every
// position gets an object of its own, so CE, CWE and CNE have three.
const TValueType kValueTypes[kOBXValueTypeCount] = {
    {"CE", Make<THL7OBXCE>},          {"CF", Make<THL7OBXCF>},   {"CK", Make<THL7OBXCK>},
    {"CP", Make<THL7OBXCP>},          {"CX", Make<THL7OBXCX>},   {"DT", Make<THL7OBXSimpleTypes>},
    {"ED", Make<THL7OBXED>},          {"FT", Make<THL7OBXFT>},   {"MO", Make<THL7OBXMO>},
    {"NM", Make<THL7OBXSimpleTypes>}, {"RP", Make<THL7OBXRP>},   {"SN", Make<THL7OBXSN>},
    {"ST", Make<THL7OBXSimpleTypes>}, {"TM", Make<THL7OBXSimpleTypes>}, {"TS", Make<THL7OBXTS>},
    {"TX", Make<THL7OBXTX>},          {"XAD", Make<THL7OBXXAD>}, {"XCN", Make<THL7OBXXCN>},
    {"XON", Make<THL7OBXXON>},        {"XPN", Make<THL7OBXXPN>}, {"XTN", Make<THL7OBXXTN>},
    {"", Make<THL7OBXNULL>},          {"\"\"", Make<THL7OBXNULL>}, {"CD", Make<THL7OBXCD>},
    {"NA", Make<THL7OBXNA>},          {"MA", Make<THL7OBXMA>},   {"EI", Make<THL7OBXEI>},
    {"DR", Make<THL7OBXDR>},          {"CWE", Make<THL7OBXCE>},  {"CNE", Make<THL7OBXCE>},
};

}  // namespace

// The position is not checked: it must be from 0 to kOBXValueTypeCount - 1.
const char* OBXValueTypeCode(int32_t position) { return kValueTypes[position].code; }

int32_t FindOBXValueType(const std::string& code) {
  // The codes as strings once: each OBX value read looks its type up here.
  static const std::vector<std::string> codes = [] {
    // Filled in table order, so an index here is also the position in kValueTypes: "ce" gives 0
    // and "CWE" gives 28.
    std::vector<std::string> texts;
    for (const TValueType& type : kValueTypes) texts.emplace_back(type.code);
    return texts;
  }();
  for (int32_t i = 0; i < kOBXValueTypeCount; ++i)
    if (SameText(code, codes[static_cast<size_t>(i)])) return i;
  return -1;
}

// The position is used unchecked, so a -1 from FindOBXValueType must be caught first. The caller
// still has to set the field number and add the object to the segment as a child.
std::unique_ptr<THL7OBXBase> MakeOBXValue(THL7MessageSegment* owner, int32_t position) {
  return kValueTypes[position].make(owner);
}
