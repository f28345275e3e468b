/*
 * Turns a server or group name into a connection object and carries its sends back through the
 * manager. A send tries the group's members one after another; each attempt encrypts, exchanges,
 * decrypts and checks the reply. A member that could not be reached or did not act lets the send
 * go on, while other errors end it. Definitions and active servers are shared under one lock,
 * which is never held during network traffic.
 */
#include "transport/connectionmanager.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/app/encryption.h"
#include "framework/app/hl7monitor.h"
#include "framework/app/threadmanager.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "platform/classes.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Never destroyed: a send may run while the process ends.
std::mutex& HandOverLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
// To be touched only with HandOverLock held, as the setter and the getter below do.
TOfflineHandOver& HandOverSlot() {
  static auto* handOver = new TOfflineHandOver;
  return *handOver;
}

// The name a key is known by: a distinguished name's common name, and of
// that the part before ":".
std::string KeyIdentity(const std::string& name) {
  std::string text = Trim(name);
  // The search runs in this copy but the cuts are made in text, so both must have the same length.
  const std::string lower = LowerCase(text);
  for (size_t at = lower.find("cn="); at != std::string::npos; at = lower.find("cn=", at + 1)) {
    // Only a "cn=" that begins a part of the name counts; in "dcn=x" the letter before it rules it
    // out.
    if (at == 0 || lower[at - 1] == ',' || lower[at - 1] == '/' || lower[at - 1] == ' ') {
      text = text.substr(at + 3);
      text = text.substr(0, text.find_first_of(",/"));
      break;
    }
  }
  // "CN=Site:2, O=Lab" is cut to "Site:2" above and becomes "site" here; a name without a colon is
  // used whole.
  return LowerCase(Trim(text.substr(0, text.find(':'))));
}

// Records one exchange in the message monitor while it is switched on.
class TMonitorEntry {
 public:
  explicit TMonitorEntry(const std::string& text) {
    Ref<IHL7Monitor> monitor = GetHL7Monitor();
    // Decided once, at the start: with the monitor off, monitor_ stays empty and Response and
    // Failure do nothing, even if it is switched on during the exchange.
    if (!monitor->GetEnabled()) return;
    monitor_ = monitor;
    handle_ = monitor_->AddMessage(text);
  }
  void Response(const std::string& reply) {
    if (monitor_) monitor_->SetResponse(handle_, reply, nullptr);
  }
  void Failure(const std::exception& error) {
    if (monitor_) monitor_->SetResponse(handle_, "", &error);
  }

 private:
  Ref<IHL7Monitor> monitor_;
  int32_t handle_ = -1;
};

}  // namespace

bool SameKeyIdentity(const std::string& signer, const std::string& keyName) {
  const std::string identity = KeyIdentity(signer);
  // Names such as "" or ":2" reduce to nothing; without the first test two of them would count as
  // the same key.
  return !identity.empty() && identity == KeyIdentity(keyName);
}

std::string AdminDocument(const std::string& path, const std::string& query) {
  std::string document = path;
  if (document.empty() || document.back() != '/') document += '/';
  document += "admin?";
  for (unsigned char c : query) {
    // "%" passes unchanged, so a query that is already escaped is not escaped twice. Path "/x"
    // with query "a b#" gives "/x/admin?a%20b%23".
    if (c <= ' ' || c >= 0x7F || c == '#') {
      document += '%';
      // Needs c to be unsigned: byte 0xE9 gives indexes 14 and 9, where a signed char could index
      // below the array.
      document += kHexDigits[c >> 4];
      document += kHexDigits[c & 15];
    } else {
      document += static_cast<char>(c);
    }
  }
  return document;
}

void SetOfflineHandOver(TOfflineHandOver handOver) {
  std::lock_guard<std::mutex> g(HandOverLock());
  HandOverSlot() = std::move(handOver);
}

TOfflineHandOver OfflineHandOver() {
  std::lock_guard<std::mutex> g(HandOverLock());
  // Returns a copy, so the caller runs the function without the lock and a replacement can be set
  // meanwhile.
  return HandOverSlot();
}

// ---- TConnectionManager ------------------------------------------------

TConnectionManager::~TConnectionManager() = default;

Ref<IHL7Connect> TConnectionManager::GetConnection(const std::string& name) {
  std::string wanted = Trim(name);
  const bool isDefault = wanted.empty() || SameText(wanted, "DEFAULT");
  {
    std::lock_guard<std::mutex> g(lock_);
    // Still empty until a default has been read successfully; the lookup is then skipped and the
    // settings are asked.
    if (isDefault) wanted = defaultName_;
    if (!wanted.empty()) {
      auto found = groups_.find(UpperCase(wanted));
      // The connection gets its own copy of the group, so clearing groups_ later does not disturb
      // connections already handed out.
      if (found != groups_.end()) return Ref<IHL7Connect>(new THL7Connection(Ref<TConnectionManager>(this), found->second));
    }
  }
  // Read outside the lock; two threads reading the same definition store equal copies.
  THL7ServerSettings settings(GetFramework()->GetGlobalStorage());
  if (isDefault) {
    wanted = settings.DefaultName();
    if (wanted.empty()) E_Factory()->RaiseError<EHL7ConnectException>(this, "No default server defined!");
  }
  THL7GroupDef group;
  if (!settings.ReadGroupOrServer(wanted, group))
    E_Factory()->RaiseError<EHL7ConnectException>(this, "Invalid server or Group: " + wanted);
  {
    std::lock_guard<std::mutex> g(lock_);
    // Remembered only after its definition was read, so a default that failed is looked up afresh
    // next time.
    if (isDefault) defaultName_ = wanted;
    groups_[UpperCase(wanted)] = group;
  }
  return Ref<IHL7Connect>(new THL7Connection(Ref<TConnectionManager>(this), std::move(group)));
}

void TConnectionManager::CloseAllConnections() {
  pool_.CloseAll();
  std::lock_guard<std::mutex> g(lock_);
  // Once these are cleared, the next GetConnection reads the settings again and each group starts
  // from its configured order.
  groups_.clear();
  defaultName_.clear();
  active_.clear();
}

bool TConnectionManager::ServerAvailable() {
  Ref<IHL7Connect> connection;
  try {
    connection = GetConnection("");
  } catch (const EHL7Exception&) {
    return false;  // no default, or one that is not defined as it should be
  }
  // The cast holds because GetConnection returns nothing but THL7Connection objects.
  for (const THL7ServerDef& server : static_cast<THL7Connection*>(connection.get())->Group().Members)
    if (Probe(server)) return true;
  return false;
}

bool TConnectionManager::Probe(const THL7ServerDef& server) {
  std::string ignored;
  if (server.Protocol == THL7Protocol::MLLP) {
    TLinkLease lease = OpenMLLP(server, ignored);
    if (!lease) return false;
    lease.Keep();  // the next send uses it
    NoteOpened(server);
    return true;
  }
  // For HTTP only a bare TCP connection is tried; no request is sent, so success means the port
  // accepts connections and no more.
  TtslTCPSocket socket;
  socket.SetSendTimeout(server.Timeout);
  try {
    socket.Connect(server.Host, server.Port);
    socket.Close();
  } catch (const EtslException&) {
    return false;
  }
  NoteOpened(server);
  return true;
}

TLinkLease TConnectionManager::OpenMLLP(const THL7ServerDef& server, std::string& connectError) {
  const std::string key = UpperCase(server.Name);
  // Each stale link is dropped before the next is taken, so the loop ends with a usable one or
  // with none left for this server.
  for (;;) {
    TLinkLease idle = pool_.Take(key);
    if (!idle) break;
    if (idle.As<TServerLink>().UsableAfterIdle()) return idle;
    idle.Drop();  // closed by the server while idle: replaced
  }
  auto link = std::make_unique<TMLLPLink>(server);
  try {
    link->Open();
  } catch (const EtslException& e) {
    // Reported as text with an empty lease instead of raised, so that Send can turn to the next
    // member.
    connectError = server.Name + " (" + server.Address() + "): " + e.Message();
    return {};
  }
  return pool_.Adopt(key, std::move(link));
}

bool TConnectionManager::TrySend(const THL7ServerDef& server, const THL7Request& request, std::string& reply,
                                 std::string& connectError) {
  if (request.Admin && server.Protocol == THL7Protocol::MLLP)
    E_Factory()->RaiseError<EHL7ParameterError>(this, "Admin messages not available on LLP Servers");
  Ref<IEncryptionEngine> engine = GetEncryptionManager()->GetEngineByName(server.Encryption);
  const bool signedReply = engine->GetEncryptionType() != etNone;
  // Both branches yield a temporary string; binding it to the reference keeps it alive to the end
  // of the call.
  const std::string& text = request.Admin && request.Text.empty() ? std::string(kEmptyAdminBody) : request.Text;
  std::string wire;
  // Done before any link is taken, so a failure to encrypt or sign raises without touching the
  // network.
  engine->EncryptAndSignWith(text, server.KeyName, server.SigningKey, wire);

  std::string raw;
  std::unique_ptr<TMonitorEntry> entry;
  TLinkLease lease;
  try {
    if (server.Protocol == THL7Protocol::MLLP) {
      lease = OpenMLLP(server, connectError);
      if (!lease) return false;
      NoteOpened(server);
      // Made only once the link is open: an unreachable MLLP server leaves no entry in the
      // monitor.
      entry = std::make_unique<TMonitorEntry>(text);
      TMLLPLink& link = lease.As<TMLLPLink>();
      raw = link.Exchange(wire);
      // The lease stays usable after Keep, and the reply check below can still drop the link.
      if (link.Reusable()) lease.Keep();
    } else {
      const std::string key = UpperCase(server.Name);
      lease = pool_.Take(key);
      if (lease) lease.As<TServerLink>().UsableAfterIdle();
      else lease = pool_.Adopt(key, std::make_unique<THTTPLink>(server));
      const std::string document = request.Admin ? AdminDocument(server.Path, request.Query) : server.Path;
      entry = std::make_unique<TMonitorEntry>("HTTP Post: " + (request.Admin ? document + "\r\n" + text : text));
      try {
        raw = lease.As<THTTPLink>().Post(document, engine->GetContentType(), wire);
      } catch (const EtslSocketError& e) {
        // Recorded here because returning false never reaches the handler at the end, which sees
        // only exceptions that leave the block.
        entry->Failure(e);
        connectError = server.Name + " (" + server.Address() + "): " + e.Message();
        return false;
      }
      NoteOpened(server);
      lease.Keep();
    }
    std::string signer, extra, plain;
    engine->Decrypt(raw, signer, extra, signedReply, plain);
    // A reply is the server's only when its own key signed it.
    if (signedReply && !server.KeyName.empty() && !SameKeyIdentity(signer, server.KeyName))
      E_Factory()->RaiseError<EHL7EncryptionError>(this, "Reply from " + server.Name + " (" + server.Address() +
                                                             ") is signed by \"" + signer + "\", not by its key \"" +
                                                             server.KeyName + "\"");
    if (!request.Admin) {
      TServerLink& link = lease.As<TServerLink>();
      if (std::string why; AcknowledgesAnother(text, plain, &why)) {
        // Naming a request the connection carried before, it is that one's
        // late answer: the connection is out of step, and this request's
        // answer may still come, so it is not sent again. Naming one it
        // never carried, it is this request's answer, however the server
        // names it; either way what the connection carries next is no one's.
        const bool late = link.Carried(AcknowledgedId(plain));
        // Comes after Carried was asked, because link refers to the object the lease holds.
        lease.Drop();
        if (late) {
          entry->Response(plain);
          // Emptied so that the handler below, which catches the error raised next, does not
          // overwrite the reply just recorded.
          entry.reset();
          E_Factory()->RaiseError<EHL7NetworkError>(this, server.Name + " (" + server.Address() + "): " + why);
        }
      } else {
        // Noted only after the reply was checked, so Carried above speaks of earlier requests and
        // not of this one.
        link.NoteCarried(ControlIds(text));
      }
    }
    entry->Response(plain);
    // The caller's reply is set last; an attempt that fails or raises leaves it as it was.
    reply = std::move(plain);
    return true;
  } catch (const std::exception& e) {
    if (entry) entry->Failure(e);
    throw;
  }
}

void TConnectionManager::Send(const THL7GroupDef& group, const THL7Request& request, uint8_t mode,
                              std::string& reply) {
  std::string lastError;
  // The last member that said it did not act on the request.
  std::exception_ptr notActed;
  // False when the server could not be reached or did not act on the
  // request: nothing was taken, so the next one may have it.
  const auto attempt = [&](const THL7ServerDef& server) {
    try {
      return TrySend(server, request, reply, lastError);
    } catch (const EHL7NotActedOn& e) {
      lastError = server.Name + " (" + server.Address() + "): " + ExceptionMessage(e);
      // Holds the exception beyond this handler, so mode 1 can raise it again after the other
      // members were tried.
      notActed = std::current_exception();
      return false;
    }
  };
  // Success here does not change the active server. If the chosen server has no name or takes
  // nothing, the normal order follows and may try it once more.
  if (mode == 2 || mode == 3) {
    const THL7ServerDef& chosen = mode == 2 ? group.Master : group.Second;
    if (!chosen.Name.empty() && attempt(chosen)) return;
  }
  const std::string key = UpperCase(group.Name);
  std::string active;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (auto found = active_.find(key); found != active_.end()) active = found->second;
  }
  // The active server first, then the members in their order.
  std::vector<const THL7ServerDef*> order;
  // Members A, B, C with B active give B, A, C; with no active server, or one no longer in the
  // group, the order stays A, B, C.
  for (const THL7ServerDef& member : group.Members)
    if (UpperCase(member.Name) == active) order.push_back(&member);
  for (const THL7ServerDef& member : group.Members)
    if (UpperCase(member.Name) != active) order.push_back(&member);

  auto setActive = [&](const std::string& server) {
    // Takes lock_ itself, and the mutex is not recursive, so it must not be called with the lock
    // held.
    std::lock_guard<std::mutex> g(lock_);
    if (server.empty()) active_.erase(key);
    else active_[key] = server;
  };
  for (const THL7ServerDef* member : order) {
    const std::string name = UpperCase(member->Name);
    bool sent = false;
    try {
      sent = attempt(*member);
    } catch (...) {
      // Nothing shows that the request was not taken, so no other member gets it; only the active
      // mark is removed, and the next send starts in configured order.
      if (name == active) setActive("");
      throw;
    }
    if (sent) {
      // The member that answered stays first for later sends: if A is down and B answers, B keeps
      // the place even when A returns, until B fails or all connections are closed.
      if (name != active) setActive(name);
      return;
    }
    if (name == active) {
      setActive("");
      active.clear();
    }
  }
  if (mode == 1) {
    // The server's own word says more than that none could be reached.
    if (notActed) std::rethrow_exception(notActed);
    E_Factory()->RaiseError<EHL7ServerNotAccessible>(this, "Server connection failed (Write)");
  }
  if (!request.Admin) {
    if (const TOfflineHandOver handOver = OfflineHandOver()) {
      handOver(group.Name, request.Text, reply);
      return;
    }
  }
  // Each failed attempt overwrites lastError, so the text gives the reason of the last one only.
  E_Factory()->RaiseError<EHL7ServerNotAccessible>(
      this, "No server of " + group.Name + " can be reached" + (lastError.empty() ? "" : ": " + lastError));
}

std::string TConnectionManager::KeyNameOf(const THL7GroupDef& group) {
  std::string active;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (auto found = active_.find(UpperCase(group.Name)); found != active_.end()) active = found->second;
  }
  for (const THL7ServerDef& member : group.Members)
    if (UpperCase(member.Name) == active) return member.KeyName;
  // Needs a group with at least one member. Reached before any send has marked an active server,
  // or after the mark was removed.
  return group.Members.front().KeyName;
}

// ---- THL7Connection ----------------------------------------------------

THL7Connection::THL7Connection(Ref<TConnectionManager> manager, THL7GroupDef group)
    : manager_(std::move(manager)), group_(std::move(group)) {}

void THL7Connection::SendMessage(const std::string& text, uint8_t mode, std::string& reply) {
  manager_->Send(group_, THL7Request{false, "", text}, mode, reply);
}

void THL7Connection::AdminMessage(const std::string& query, const std::string& body, uint8_t mode,
                                  std::string& reply) {
  manager_->Send(group_, THL7Request{true, query, body}, mode, reply);
}

std::string THL7Connection::GetServerKeyName() { return manager_->KeyNameOf(group_); }

// ---- TConnectionStateView ----------------------------------------------

bool TConnectionStateView::ServerAvailable() {
  Ref<IHL7ConnectionState> state = Supports<IHL7ConnectionState>(GetConnectionManager());
  return state && state->ServerAvailable();
}

bool TConnectionStateView::LastConnectionUnencrypted() {
  Ref<IHL7ConnectionState> state = Supports<IHL7ConnectionState>(ExistingConnectionManager());
  // Without a manager the answer is true, the same as a new manager gives before it opens
  // anything.
  return !state || state->LastConnectionUnencrypted();
}

void RegisterConnectionManager() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TConnectionManager>();
    RegisterClass<TConnectionStateView>();
    Registrar()->RegisterService("IConnectionManager", "TConnectionManager", "ANY", kindInterfacedObject);
    Registrar()->RegisterService("IHL7ConnectionState", "TConnectionStateView", "ANY", kindInterfacedObject);
    SetCloseAllConnectionsHook([] {
      // The manager is looked up when the hook runs, and nothing happens if none exists by then.
      if (Ref<IConnectionManager> manager = ExistingConnectionManager()) manager->CloseAllConnections();
    });
  });
}
