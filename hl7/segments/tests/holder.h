#pragma once
// A segment ZZZ (index 1) that holds one value of class T in field 3.
#include <cstdint>
#include <utility>

#include "hl7/segments/hl7classes_gen.h"

template <class T>
class THolder : public THL7MessageSegment {
 public:
  THolder(Ref<IHL7Message> message, int32_t outer) : THL7MessageSegment(std::move(message)), value(this) {
    value.SetFieldNo(3);
    value.SetOuterComponent(outer);
    AddChild(&value);
    SetSegmentIndex(1);
  }
  T value;
};
