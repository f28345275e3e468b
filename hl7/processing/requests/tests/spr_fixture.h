#pragma once
// The scripted stored-procedure peer (spr_peer.py) as the default server,
// with replies set per test and removed after it, the server settings
// erased after it, and a main-thread pump.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hl7/processing/requests/tests/mfq_peer.h"
#include "platform/mainthread.h"
#include "transport/tests/connection/fixture.h"

namespace sprtest {

inline TMFQPeer& Peer() {
  static TMFQPeer peer(ZUDAZ_SPR_PEER);
  return peer;
}

class SPRPeerTest : public conntest::ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    ASSERT_GT(Peer().Port(), 0) << "python3-hl7's MLLP server did not start (scripts/install-deps installs python3-hl7)";
    conntest::DefineServer("PEER", Peer().Port());
    conntest::SetDefault("PEER");
    Peer().ClearRequests();
  }
  void TearDown() override {
    for (const std::string& name : replies_) Peer().Remove(name);
    Peer().Remove("stall");
    ConnectionTest::TearDown();
    // The peer stops being the default server: a later test of the same
    // process that sends through the default must not reach it.
    TStringList sections;
    conntest::Storage()->ReadSections(sections);
    for (int32_t i = 0; i < sections.Count(); ++i)
      if (UpperCase(sections[i]).rfind("HL7", 0) == 0) conntest::Storage()->EraseSection(sections[i]);
  }
  // The segments after MSH and MSA of the replies to key (a procedure, or
  // a message type as "QRY_R02").
  void SetReply(const std::string& key, const std::vector<std::string>& segments) {
    std::string text;
    for (const std::string& s : segments) text += s + "\n";
    Peer().Write("reply." + key, text);
    replies_.insert("reply." + key);
  }
  std::vector<std::string> Requests() const { return Peer().Requests(); }

  // Pumps the main-thread queue until done() or about ten seconds have gone.
  template <class F>
  static bool PumpUntil(F done) {
    for (int i = 0; i < 1000 && !done(); ++i) ProcessMainThreadQueue(10);
    return done();
  }

 private:
  std::set<std::string> replies_;
};

}  // namespace sprtest
