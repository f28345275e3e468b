#include "hl7/segments/nullhl7type.h"

Ref<IInterface> GetNullHl7Type() {
  // Held as its IInterface identity, so that it compares equal with what any
  // of its interfaces answers for IInterface.
  static const Ref<IInterface> shared = As<IInterface>(static_cast<IHL7HD*>(new TNullHl7Type));
  return shared;
}
