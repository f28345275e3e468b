#include "framework/net/hostaddress.h"

#include <arpa/inet.h>

#include "framework/net/tsl_winsock.h"

std::string ResolveHostAddress(const std::string& name) {
  const in_addr address = HostNameToAddr(name);
  char text[INET_ADDRSTRLEN];
  // Cannot fail: the buffer fits every IPv4 address.
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}
