#pragma once
// The value objects of OBX-5: one per value-type code position of an OBX,
// each owning the data-type object that reads and writes OBX-5 for its type.
// The OBX picks the object for OBX-2's code (hl7/segments/obx_segment.cpp)
// and keeps it while the code stays one the object supports.
//
//   std::unique_ptr<THL7OBXBase> ce = MakeOBXValue(obx, 0);  // "CE"
//   ce->SetFieldNo(5);
//   Ref<IHL7CE> second = Supports<IHL7CE>(ce->GetRepetitionValue(2));
#include <cstdint>
#include <memory>
#include <string>

#include "hl7/core/hl7objects.h"

class THL7OBXBase : public THL7MessageBase {
 public:
  explicit THL7OBXBase(THL7MessageSegment* owner) : THL7MessageBase(owner) {}

  // The code this class serves.
  virtual std::string GetDataType() = 0;
  // The inner object at repetition rep (1-based; 0 is the first too), as
  // the caller's value: it is queried for the type's interface.
  virtual Ref<IInterface> GetRepetitionValue(int32_t rep);
  // Copies value (none: the type's empty value) into repetition rep. A value
  // of the wrong interface raises before anything but the repetition is set.
  virtual void SetObservation_Value(int32_t rep, IInterface* value) = 0;
  // The code equals GetDataType, ASCII case ignored like the OBX's look-up.
  virtual bool SupportsDataType(const std::string& code);
  void ClearObservationValue(int32_t rep) { SetObservation_Value(rep, nullptr); }
  // Empties the count repetitions OBX-5 holds, in the old type.
  virtual void ClearObservationValues(int32_t count);

 protected:
  // The data-type object, made by the concrete class and added as a child.
  virtual THL7MessageBase& Inner() = 0;
};

// The number of value-type code positions and the code of each.
constexpr int32_t kOBXValueTypeCount = 30;
const char* OBXValueTypeCode(int32_t position);
// The first position whose code equals code, ASCII case ignored; -1 when none.
int32_t FindOBXValueType(const std::string& code);
// A new value object of the position's class, owned by the caller.
std::unique_ptr<THL7OBXBase> MakeOBXValue(THL7MessageSegment* owner, int32_t position);
