#pragma once
// What the request builders and the conversions write segments with: a raw
// value put at a position of a message, a segment appended through a
// translator and handed out as its interface, and a coded value set from
// its three parts.
//
//   hl7write::WriteValue(message, 0, 8, 1, 1, "SPQ");          // MSH-9.1 (stored field 8)
//   Ref<IOBX> obx = hl7write::Append<IOBX>(translator, "OBX");
//   hl7write::SetCode(obx->GetObservation_Identifier().get(), "PIT", "PIT Version of Messages", "L");
#include <cstdint>
#include <string>

#include "hl7/core/hl7translator.h"
#include "hl7/message/hl7message.h"
#include "hl7/typed/gen/coded.h"
#include "platform/interface.h"

namespace hl7write {

// One value at a position; fields as stored (MSH-n is stored field n - 1).
inline void WriteValue(IHL7Message* message, int32_t segment, int32_t field, int32_t repetition, int32_t component,
                       int32_t subComponent, const std::string& value) {
  message->ResetPosition();
  message->SetSegmentIndex(segment);
  message->SetFieldNo(field);
  message->SetRepeatNo(repetition);
  message->SetComponentNo(component);
  message->SetSubComponentNo(subComponent);
  message->SetValue(value);
}

inline void WriteValue(IHL7Message* message, int32_t segment, int32_t field, int32_t repetition, int32_t component,
                       const std::string& value) {
  WriteValue(message, segment, field, repetition, component, 0, value);
}

// A new segment id at the end of the translator's message, as I (As raises
// when its class does not answer I).
template <class I>
Ref<I> Append(THL7Translator& translator, const char* id) {
  return As<I>(translator.GetSegment(translator.AddSegment(id)));
}

inline void SetCode(IHL7CE* ce, const std::string& id, const std::string& text, const std::string& system) {
  ce->SetIdentifier(id);
  ce->SetText(text);
  ce->SetNameOfCodingSystem(system);
}

}  // namespace hl7write
