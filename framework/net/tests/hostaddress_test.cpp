#include "framework/net/hostaddress.h"

#include <gtest/gtest.h>

#include <string>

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
  // A label longer than 63 bytes is no DNS name: the resolver refuses it
  // without sending a query, so the test asks no server on the network.
  EXPECT_THROW(ResolveHostAddress(std::string(64, 'a') + ".invalid"), EtslSocketError);
}

}  // namespace
