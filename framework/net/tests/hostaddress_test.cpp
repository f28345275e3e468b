#include "framework/net/hostaddress.h"

#include <gtest/gtest.h>

#include "framework/net/tsl_socket.h"

namespace {

TEST(HostAddress, ResolvesNamesAndKeepsAddresses) {
  for (const auto& [name, address] : {std::pair<const char*, const char*>{"LOCALHOST", "127.0.0.1"},
                                      {"localhost", "127.0.0.1"},
                                      {"10.2.0.7", "10.2.0.7"},
                                      {"127.0.0.1", "127.0.0.1"}}) {
    EXPECT_EQ(ResolveHostAddress(name), address) << name;
  }
}

TEST(HostAddress, AnUnknownNameRaisesTheSocketError) {
  // ".invalid" never resolves (RFC 2606), so no outside lookup can answer it.
  EXPECT_THROW(ResolveHostAddress("no-such-host.invalid"), EtslSocketError);
}

}  // namespace
