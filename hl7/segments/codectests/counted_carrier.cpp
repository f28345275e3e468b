#include "hl7/segments/codectests/counted_carrier.h"

namespace hl7_codectest {

std::atomic<int32_t>& CarriersAlive() {
  static std::atomic<int32_t> n{0};
  return n;
}

std::atomic<int32_t>& MessageRefsLeft() {
  static std::atomic<int32_t> n{-1};
  return n;
}

TCountedZZ1::~TCountedZZ1() {
  --CarriersAlive();
  if (Ref<IHL7Message> message = GetMessage()) {
    // Besides the carrier's reference: this one and the one taken here.
    MessageRefsLeft() = message->_AddRef() - 3;
    message->_Release();
  }
}

}  // namespace hl7_codectest

void RegisterHL7CodecTestCarrier() { RegisterClass<hl7_codectest::TCountedZZ1>("THL7ZZ1"); }
