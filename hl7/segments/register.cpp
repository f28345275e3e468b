/*
 * Runs the generated class registration a single time, however many threads call.
 */
#include "hl7/segments/register.h"

#include <mutex>

#include "hl7/segments/gen/registry.h"

void RegisterHL7Segments() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterHL7SegmentClasses(); });
}
