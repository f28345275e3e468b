// The message-source rule segment's copy: the rule store writes a rule into
// the ZME of its rule message with AssignFromSourceRule, and HL7Assign copies
// through the same routine so both follow one field walk.
#include "framework/core/exceptions.h"
#include "hl7/segments/gen/system-segments.h"
#include "platform/interface.h"

void THL7ZME::AssignFromSourceRule(IZME* source, IZME* dest) {
  if (!source || !dest) return;
  AssignZME(source, dest);
}

void THL7ZME::HL7Assign(IInterface* source) {
  Ref<IZME> from = Supports<IZME>(source);
  if (!from) throw Exception("Source should support IZME");
  IZME* self = this;
  if (from.get() == self) return;
  AssignFromSourceRule(from.get(), self);
}
