// The hand-written operations of the observation result (hook bindings of
// hl7/tables/obx.tsv): OBX-5 through the value object of OBX-2's code, the
// value type and its switch, the raw simple value and the copy.

#include <string>

#include "framework/core/restoreonexit.h"
#include "hl7/typed/obxcopy.h"
#include "hl7/segments/gen/obx.h"
#include "hl7/segments/obxvalues.h"

namespace {

using TValues = std::vector<std::unique_ptr<THL7MessageBase>>;

THL7OBXBase* AsValue(THL7MessageBase* object) { return static_cast<THL7OBXBase*>(object); }

// OBX-2 as stored, without the TX mapping of Value_Type.
std::string RawValueType(THL7OBX& obx) {
  obx.SetFieldNo(2);
  return obx.GetComponentValue(0, 0);
}

// Empties OBX-5 in the current value object's type and forgets the object;
// nothing when none is current. The empty writes must take effect, so the
// message's ClearSubItemsOnWrite is switched on (and stays on).
void ClearObservationValues(THL7OBX& obx, THL7MessageBase*& current) {
  if (!current) return;
  obx.GetMessage()->SetClearSubItemsOnWrite(true);
  obx.SetFieldNo(5);
  AsValue(current)->ClearObservationValues(obx.GetRepeatCount());
  current = nullptr;
}

// The value object of OBX-2's code: the current one while it supports the
// code, else the code's position's (made on first use) after the old
// values are cleared. An unknown code raises before anything is cleared.
THL7OBXBase& SelectValueObject(THL7OBX& obx, TValues& values, THL7MessageBase*& current) {
  const std::string code = RawValueType(obx);
  if (current && AsValue(current)->SupportsDataType(code)) return *AsValue(current);
  const int32_t position = FindOBXValueType(code);
  if (position < 0) throw Exception("Unknown OBX datatype: " + code);
  ClearObservationValues(obx, current);
  if (values.empty()) values.resize(kOBXValueTypeCount);
  std::unique_ptr<THL7MessageBase>& slot = values[static_cast<size_t>(position)];
  if (!slot) {
    std::unique_ptr<THL7OBXBase> made = MakeOBXValue(&obx, position);
    made->SetFieldNo(5);
    obx.AddChild(made.get());
    slot = std::move(made);
  }
  current = slot.get();
  return *AsValue(current);
}

}  // namespace

std::string THL7OBX::GetValue_Type() {
  const std::string code = RawValueType(*this);
  return code == "TX" ? std::string("FT") : code;
}

void THL7OBX::SetValue_Type(const std::string& value) {
  if (value == RawValueType(*this)) return;
  SetFieldNo(2);
  SetComponentValue(value, 0, 0);
  ClearObservationValues(*this, current_);
}

Ref<IInterface> THL7OBX::GetObservationValue(int32_t index) {
  return SelectValueObject(*this, values_, current_).GetRepetitionValue(index + 1);
}

void THL7OBX::SetObservationValue(int32_t index, IInterface* value) {
  SelectValueObject(*this, values_, current_).SetObservation_Value(index + 1, value);
}

void THL7OBX::AddObservationValue(IInterface* value) {
  THL7OBXBase& object = SelectValueObject(*this, values_, current_);
  SetFieldNo(5);
  object.SetObservation_Value(GetRepeatCount() + 1, value);
}

std::string THL7OBX::GetRawObservationValue() {
  const std::string type = GetValue_Type();
  if (type != "FT" && type != "ST") return {};
  Ref<IHL7Message> message = GetMessage();
  const TRestoreOnExit raw([message](bool v) { message->SetRawValues(v); }, message->GetRawValues(), true);
  return As<IHL7SimpleTypes>(GetObservationValue(0))->GetSimpleTypeValue(false);
}

void THL7OBX::HL7Assign(IInterface* source) {
  if (!source) return;
  Ref<IOBX> from = Supports<IOBX>(source);
  if (!from) throw Exception("No IOBX interface");
  AssignOBX(from.get(), static_cast<IOBX*>(this));
}

// Another segment: its OBX-2 chooses afresh, and nothing is cleared.
void THL7OBX::SegmentChanged() {
  THL7MessageSegment::SegmentChanged();
  current_ = nullptr;
}
