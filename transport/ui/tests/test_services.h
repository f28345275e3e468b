#pragma once
// What the transport window tests register ahead of the framework's own:
// the real ini store over a throw-away data directory, the recording log
// and a connection state whose encryption the tests choose.
#include <atomic>

#include "framework/core/ebobject.h"
#include "transport/siteseams.h"

namespace transportuitest {

// Whether the connection last opened is unencrypted, as the tests set it.
inline std::atomic<bool>& LastConnectionUnencrypted() {
  static std::atomic<bool> unencrypted{true};
  return unencrypted;
}

class TTestConnectionState : public Implements<TebInterfacedObject, IHL7ConnectionState> {
 public:
  bool ServerAvailable() override { return false; }
  bool LastConnectionUnencrypted() override { return transportuitest::LastConnectionUnencrypted(); }
};

}  // namespace transportuitest
