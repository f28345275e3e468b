/*
 * Registers the message class once per process, even under concurrent calls.
 */
#include <mutex>

#include "hl7/message/hl7message.h"
#include "hl7/message/register.h"
#include "platform/classes.h"

void RegisterHL7Message() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterClass<THL7_Message>(); });
}
