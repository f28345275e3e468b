#pragma once
// TOCLUndefined: what a failed ZUDAZ operation answers, an undefined value
// that may carry why ("<undefined> (GenericAdd not supported.)"). Its type
// is "Any" and its type name "Undefined".
#include <string>

#include "zudaz_engine/datatypes/oclany.h"

namespace ZudazCollection {

class TOCLUndefined : public Zudaz::TOCLAny {
 public:
  TOCLUndefined() { SetUndefined(true); }
  static Ref<ZudazTypes::IOCLAny> CreateWithMessage(const std::string& message);

  std::string GetTypeName() override { return "Undefined"; }
  std::string AsString() override { return message_.empty() ? "<undefined>" : "<undefined> (" + message_ + ")"; }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace ZudazCollection
