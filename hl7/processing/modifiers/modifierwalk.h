#pragma once
// What the in-place outgoing-message modifiers share: the walk over the
// segments a translator shows (the whole batch, since the chain switches
// IndividualMessages off unless only the current message is asked for),
// blank texts, the message's clear-sub-items-on-write switch and the test
// that tells a result producer's OBR from a clinical document's.
//
//   WalkSegments(*translator, [&](const std::string& id, int32_t index) {
//     if (id != "MSH") return true;                    // go on
//     Ref<IMSH> msh = Supports<IMSH>(translator->GetSegment(index));
//     ...
//     return !currentMessageOnly;                      // first only
//   });
#include <cstdint>
#include <string>

#include "hl7/core/hl7translator.h"
#include "hl7/typed/gen/obr.h"

// visit(segment id, index) for each segment of the translator's view, first
// to last, until visit answers false.
template <class Visit>
void WalkSegments(THL7Translator& translator, Visit&& visit) {
  const int32_t count = translator.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i)
    if (!visit(translator.GetSegmentName(i), i)) return;
}

// Empty once blanks are trimmed.
bool IsBlankValue(const std::string& text);

// Switches the translator's message to clear the deeper components of a
// field or component it writes; it stays on.
void SetClearSubItemsOnWrite(THL7Translator& translator);

// A laboratory or imaging producer: OBR-3.2 "NATA", OBR-3.4 "AUSNATA",
// OBR-3.3 empty, or OBR-24 one of the 24 result section codes. An OBR that
// fails is a clinical document (a letter).
bool IsResultProducerOBR(IOBR* obr);
