#pragma once
// A host name as the IPv4 address text the server set-up shows and stores.
//
//   ResolveHostAddress("LOCALHOST");   // "127.0.0.1"
//   ResolveHostAddress("10.2.0.7");    // "10.2.0.7"
#include <string>

// The first IPv4 address of name in dotted form; an address text comes back
// as it is. Failure: EtslSocketError "HostNameToAddr" with the WinSock code.
std::string ResolveHostAddress(const std::string& name);
