#pragma once
// The connection manager as message processing sees it: a configured server
// or group of servers by name, and sending a message (or an administration
// query) to it with a connection mode. The transport implements both and
// registers its class as the service "IConnectionManager".
//
//   Ref<IHL7Connect> connection = GetConnectionManager()->GetConnection("DEFAULT");
//   std::string reply;
//   connection->SendMessage(messageText, 0, reply);   // mode 0: the group's active server
//
// The manager is process-wide and guards itself; a connection object may be
// used by several threads.
#include <cstdint>
#include <string>

#include "platform/interface.h"

// One configured server or group.
struct IHL7Connect : IInterface {
  static constexpr TGUID IID = MakeGUID("{C524D3DF-242A-4964-850F-0B7CFA88FDF9}");
  using Parent = IInterface;
  // Sends text through the server that mode selects (encryption and
  // transport included) and answers the reply text. Mode 0: the group's
  // active server; 1: as 0, raising when no member can be reached; 2 and 3:
  // the group's master or second server when it can be reached, else as 0;
  // any other mode as 0. Transport errors raise.
  virtual void SendMessage(const std::string& text, uint8_t mode, std::string& reply) = 0;
  // Posts "admin?" + query with body to an HTTP server (an empty body is
  // replaced by a fixed text); EHL7ParameterError on an MLLP server.
  virtual void AdminMessage(const std::string& query, const std::string& body, uint8_t mode, std::string& reply) = 0;
  // The name of the server's encryption key.
  virtual std::string GetServerKeyName() = 0;
};

struct IConnectionManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{E38F7D3F-9CD6-477A-B159-9B86119D7C0B}");
  using Parent = IInterface;
  // "" or "DEFAULT" (any case): the default server or group, else
  // EHL7ConnectException "No default server defined!"; a name that is
  // neither: EHL7ConnectException "Invalid server or Group: " + name.
  virtual Ref<IHL7Connect> GetConnection(const std::string& name) = 0;
  // Closes every pooled connection, ends those in use, and forgets the
  // server and group definitions read so far.
  virtual void CloseAllConnections() = 0;
};

// The process-wide manager: made on first use (under a creation lock) from
// the class registered for "IConnectionManager"; EHL7FailedMethod when none is.
Ref<IConnectionManager> GetConnectionManager();
// The manager when one has been made, else empty: for callers that must not
// make one (closing connections at shutdown).
Ref<IConnectionManager> ExistingConnectionManager();
// Drops the process's reference; the next GetConnectionManager makes a new one.
void ReleaseConnectionManager();
