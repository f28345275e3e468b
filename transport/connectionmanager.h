#pragma once
// TConnectionManager: the transport's connection manager, registered as
// "IConnectionManager" (GetConnectionManager, hl7/processing/connection.h)
// and, through TConnectionStateView, as "IHL7ConnectionState" for the site
// registrar. Servers and groups come from the settings store
// (transport/serverdefs.h, docs/transport.md); each send is encrypted and
// signed by the server's engine, travels over MLLP or HTTP(S), and its reply
// is decrypted and its signer checked against the server's key. A reply
// that acknowledges another message than the one sent (AcknowledgesAnother,
// transport/serverlinks.h) closes its connection instead of keeping it; one
// that names a message the connection carried before (a late answer to it)
// is no reply, and the send raises EHL7NetworkError.
//
//   Ref<IHL7Connect> site = GetConnectionManager()->GetConnection("SITE");
//   site->SendMessage(text, 2, reply);   // the group's MASTER when it can be reached
//
// The manager's lock guards only the definitions and the active server of
// each group: sends to different servers (and to one server over several
// connections) run in parallel.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/sysutils.h"
#include "hl7/processing/connection.h"
#include "transport/serverdefs.h"
#include "transport/serverlinks.h"
#include "transport/siteseams.h"

// What an administration call sends in place of an empty body.
inline constexpr char kEmptyAdminBody[] = "No Body Content";

// What goes to a server: a message, or an administration query with its body.
struct THL7Request {
  bool Admin = false;
  std::string Query;
  std::string Text;
};

class TConnectionManager : public Implements<TebInterfacedObject, IConnectionManager, IHL7ConnectionState> {
 public:
  TConnectionManager() = default;
  ~TConnectionManager() override;

  Ref<IHL7Connect> GetConnection(const std::string& name) override;
  void CloseAllConnections() override;
  // A member of the default group can be reached now (an idle connection
  // to it, or a new one); false without a default.
  bool ServerAvailable() override;
  // The server last opened or tested has the engine "None"; true before any.
  bool LastConnectionUnencrypted() override { return lastUnencrypted_.load(); }

  // Sends through the server mode selects (IHL7Connect::SendMessage).
  void Send(const THL7GroupDef& group, const THL7Request& request, uint8_t mode, std::string& reply);
  // KEY_NAME of the group's active server, else of its first member.
  std::string KeyNameOf(const THL7GroupDef& group);
  // Idle pooled connections to a server (by name), for tests.
  size_t IdleConnections(const std::string& server) { return pool_.IdleCount(UpperCase(server)); }

 private:
  // False when the server could not be reached (connectError says why):
  // nothing was sent. Every failure after that raises (EHL7NotActedOn when
  // the server said it did not act on the request).
  bool TrySend(const THL7ServerDef& server, const THL7Request& request, std::string& reply, std::string& connectError);
  // An open MLLP connection to the server, pooled or new; empty when none can be made.
  TLinkLease OpenMLLP(const THL7ServerDef& server, std::string& connectError);
  bool Probe(const THL7ServerDef& server);
  void NoteOpened(const THL7ServerDef& server) { lastUnencrypted_.store(server.Unencrypted()); }

  std::mutex lock_;  // guards what follows
  std::map<std::string, THL7GroupDef> groups_;  // definitions read, by upper-cased name
  std::string defaultName_;                     // [HL7SERVERS] DEFAULT as read; empty until then
  std::map<std::string, std::string> active_;   // group -> its active server, upper-cased

  std::atomic<bool> lastUnencrypted_{true};
  TSocketPool pool_;
};

// One server or group of the manager.
class THL7Connection : public Implements<TebInterfacedObject, IHL7Connect> {
 public:
  THL7Connection(Ref<TConnectionManager> manager, THL7GroupDef group);
  void SendMessage(const std::string& text, uint8_t mode, std::string& reply) override;
  void AdminMessage(const std::string& query, const std::string& body, uint8_t mode, std::string& reply) override;
  std::string GetServerKeyName() override;
  const THL7GroupDef& Group() const { return group_; }

 private:
  Ref<TConnectionManager> manager_;
  const THL7GroupDef group_;
};

// "IHL7ConnectionState" over the process's manager, asked on every call;
// nothing is made just to say that nothing is connected.
class TConnectionStateView : public Implements<TebInterfacedObject, IHL7ConnectionState> {
 public:
  bool ServerAvailable() override;
  bool LastConnectionUnencrypted() override;
};

// The signer a reply must carry compared with the server's key name: each
// reduced to its common name ("CN=" of a distinguished name) and its part
// before ":", ignoring case.
bool SameKeyIdentity(const std::string& signer, const std::string& keyName);
// The administration document: PATH, "admin?" and the query with blanks,
// control characters, "#" and bytes over 0x7E as %HH, so the query cannot
// end the request line or the query.
std::string AdminDocument(const std::string& path, const std::string& query);

// Mode 0's last resort (the offline server, transport/offlineserver.h):
// called with the group's name, the text and the reply to fill when no
// member of the group can be reached, for a message (never an
// administration call) in any mode but 1. Empty (the default): such a send
// raises EHL7ServerNotAccessible. Callable from any thread.
using TOfflineHandOver = std::function<void(const std::string& group, const std::string& text, std::string& reply)>;
void SetOfflineHandOver(TOfflineHandOver handOver);
TOfflineHandOver OfflineHandOver();

// Registers the manager and the state view by name and as the services
// "IConnectionManager" and "IHL7ConnectionState" (mode "ANY"), and hands the
// thread manager its close of every connection. Called by RegisterTransport.
void RegisterConnectionManager();
