#pragma once
// The person carrier with an instance counter, registered as "THL7ZZ1"
// before the segment classes (whose ZZ1 group then skips itself), so the
// codecs' carriers are counted. On its way out it notes how many references
// its message still has besides its own.
#include <atomic>
#include <cstdint>

#include "hl7/segments/hl7classes_gen.h"

namespace hl7_codectest {

std::atomic<int32_t>& CarriersAlive();
// The message's reference count, less the carrier's own reference, when the
// last carrier went: 0 means the message went with it.
std::atomic<int32_t>& MessageRefsLeft();

class TCountedZZ1 : public THL7ZZ1 {
 public:
  TCountedZZ1() { ++CarriersAlive(); }
  // Public, as a generated class's: the class registry makes only classes
  // it could also destroy.
  ~TCountedZZ1() override;
  std::string ClassName() const override { return "TCountedZZ1"; }
};

}  // namespace hl7_codectest
