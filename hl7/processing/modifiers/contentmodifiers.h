#pragma once
// The content modifiers of outgoing messages, registered by class name for
// the modifier chains (modifier.h). Each changes order, observation,
// patient or provider content in place (the translator is never replaced):
// document kinds in OBR-4, observation value types and texts, highlight
// codes, archetype markers, copy doctors, provider name formats, provider
// names completed from the staff cache, and patient identifiers copied into
// other fields.
//
// TFormatXCN reads SERVER/XCN_DRNAME_DISPLAYFORMAT at each application:
//   1 middle name to its initial   2 no middle name
//   3 given and middle to initials 4 given to its initial, no middle name
//   5-8 as 1-4, the prefix emptied; any other number changes nothing.
#include "hl7/core/hl7translator.h"

// Completes provider names from the staff cache (GetSTFCache), in the
// places TFormatXCN formats: each XCN of PV1-7, 8, 9, 17, ORC-12, OBR-28 and
// OBR-16 through CompleteXCN, each PRD through CompletePRD.
class TCompleteXCNFromSTF {
 public:
  static void Complete(THL7Translator& translator);
};

// The 16 classes (RegisterClass); calling it again does nothing.
void RegisterContentModifiers();
