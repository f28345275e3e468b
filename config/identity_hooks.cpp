// The site identity's HDs, the TLS port's default and the MLLP listeners.
#include <string_view>

#include "config/frameworkconfig.h"
#include "config/gen/identity.h"
#include "config/listener.h"
#include "framework/core/exceptions.h"
#include "framework/settings/secretvalue.h"
#include "hl7/core/defaultvalues.h"

namespace {

// Reads and writes the site's assigning authority and facility, works out the TLS port's default
// and keeps one section per MLLP listener in the global store. An HD takes three keys under
// "MASTER IDENTIFIERS", told apart by the prefix "AA" or "AF", and passes through LoadHD or SaveHD
// inside a TSyncBracket. The listener operations use the configuration guards instead; a write
// guard is committed once the last change is made. Listing and deleting recognise a listener by
// its section's prefix.
const char* const kIdentity = "MASTER IDENTIFIERS";
constexpr std::string_view kListenerPrefix = kListenerSectionPrefix;

// The identity's HDs bracket the area framework's own ISync directly, under
// the process's configuration lock like every other access.
class TSyncBracket {
 public:
  // hold_ is declared first, so the mutex is locked before the framework is asked for its ISync. A
  // framework that gives none is served under the mutex alone.
  TSyncBracket(IFramework& framework, bool write) : hold_(ConfigMutex()), sync_(framework.GetSync()), write_(write) {
    if (sync_) write_ ? sync_->BeginWrite() : sync_->BeginRead();
  }
  // The body runs before the members are destroyed, so the ISync bracket ends while the mutex is
  // still held. It also runs when a read or write in between throws.
  ~TSyncBracket() {
    if (sync_) write_ ? sync_->EndWrite() : sync_->EndRead();
  }

 private:
  std::unique_lock<std::recursive_mutex> hold_;
  Ref<ISync> sync_;
  bool write_;
};

// Callers dereference the pointer right after this call, so they rely on the raised error leaving
// the function.
void RequireHD(const TObject* sender, IHL7HD* hd) {
  if (!hd) E_Factory()->RaiseError<EHL7FailedMethod>(sender, "No HD given");
}

// An absent namespace key leaves the HD as it was.
void LoadHD(IFramework& framework, IebStorage& global, const std::string& prefix, IHL7HD& hd) {
  TSyncBracket bracket(framework, false);
  // Only the namespace key decides. Once it exists all three fields are overwritten, and a missing
  // universal ID or type empties that field rather than keeping the caller's value.
  if (!global.ValueExists(kIdentity, prefix + "_NAMESPACEID")) return;
  hd.SetNameSpaceID(global.ReadString(kIdentity, prefix + "_NAMESPACEID", "Error"));
  hd.SetUniversalID(global.ReadString(kIdentity, prefix + "_UNIVERSALID", ""));
  hd.SetUniversalIDType(global.ReadString(kIdentity, prefix + "_UNIVERSALID_TYPE", ""));
}

void SaveHD(IFramework& framework, IebStorage& global, const std::string& prefix, IHL7HD& hd) {
  TSyncBracket bracket(framework, true);
  global.WriteString(kIdentity, prefix + "_NAMESPACEID", hd.GetNameSpaceID());
  global.WriteString(kIdentity, prefix + "_UNIVERSALID", hd.GetUniversalID());
  global.WriteString(kIdentity, prefix + "_UNIVERSALID_TYPE", hd.GetUniversalIDType());
  // The file is updated inside the bracket, before EndWrite lets others in.
  global.UpdateFile();
}

bool IsListenerSection(const std::string& section) { return std::string_view(section).starts_with(kListenerPrefix); }

}  // namespace

// Starts from a new TDefaultHD, so with nothing stored the caller gets that object's own initial
// values. LoadAssigningAuthority fills the caller's HD instead and leaves it untouched in that
// case.
Ref<IHL7HD> THL7Identity::GetAssigningAuthority() {
  Ref<IHL7HD> hd(new TDefaultHD);
  LoadHD(*Framework(), *Storage(TConfigStore::Global), "AA", *hd);
  return hd;
}

Ref<IHL7HD> THL7Identity::GetAssigningFacility() {
  Ref<IHL7HD> hd(new TDefaultHD);
  LoadHD(*Framework(), *Storage(TConfigStore::Global), "AF", *hd);
  return hd;
}

void THL7Identity::LoadAssigningAuthority(IHL7HD* hd) {
  RequireHD(this, hd);
  LoadHD(*Framework(), *Storage(TConfigStore::Global), "AA", *hd);
}

void THL7Identity::LoadAssigningFacility(IHL7HD* hd) {
  RequireHD(this, hd);
  LoadHD(*Framework(), *Storage(TConfigStore::Global), "AF", *hd);
}

void THL7Identity::SetAssigningAuthority(IHL7HD* hd) {
  RequireHD(this, hd);
  SaveHD(*Framework(), *Storage(TConfigStore::Global), "AA", *hd);
}

void THL7Identity::SetAssigningFacility(IHL7HD* hd) {
  RequireHD(this, hd);
  SaveHD(*Framework(), *Storage(TConfigStore::Global), "AF", *hd);
}

// The default follows the server port of the default framework, read anew each time.
int32_t TServerTransportTLS::GetPort() {
  const int64_t serverPort = GetFrameworkConfig()->GetServerParameters()->GetPort();
  // A server port of 2575 gives 12575. The sum only serves when Port_1_Port is absent; a stored
  // port wins.
  const int32_t def = static_cast<int32_t>(serverPort + 10000);
  return ReadInteger(TConfigStore::Global, "SERVER_TRANSPORT_TLS", "Port_1_Port", def);
}

// A section that does not exist still yields a record: port 0, two connections, no user name and
// the default password.
Ref<ILLPListenConfig> TOpenLLPConfig::GetListener(const std::string& section) {
  Ref<TLLPListenConfig> listener(new TLLPListenConfig(section));
  TConfigReadGuard guard;
  Ref<IebStorage> global = Storage(TConfigStore::Global);
  listener->SetPort(global->ReadInteger(section, "PORT", 0));
  listener->SetMaxConnections(global->ReadInteger(section, "MAXCONNECTIONS", 2));
  listener->SetUserName(global->ReadString(section, "USERNAME", ""));
  // Presence is tested, not content: a password key stored empty goes through Open and does not
  // bring back the default.
  listener->SetPassword(global->ValueExists(section, "PASSWORD")
                            ? SecretValue::Open(MainDir(), global->ReadString(section, "PASSWORD", ""))
                            : kDefaultListenerPassword);
  return Ref<ILLPListenConfig>(listener.get());
}

// The record's own name is not used: the section given is where it goes.
void TOpenLLPConfig::SaveListener(const std::string& section, ILLPListenConfig* listener) {
  if (!listener) E_Factory()->RaiseError<EHL7FailedMethod>(this, "No listener given");
  // Sealed before the write guard is taken, so a failure here leaves the stored section as it was.
  const std::string password = SecretValue::Seal(MainDir(), listener->GetPassword());
  TConfigWriteGuard guard(Framework().get());
  Ref<IebStorage> global = Storage(TConfigStore::Global);
  global->WriteInteger(section, "PORT", listener->GetPort());
  global->WriteInteger(section, "MAXCONNECTIONS", listener->GetMaxConnections());
  global->WriteString(section, "USERNAME", listener->GetUserName());
  global->WriteString(section, "PASSWORD", password);
  guard.Commit();
}

void TOpenLLPConfig::DeleteListener(const std::string& section) {
  // EraseSection removes everything under the name, so the prefix check keeps this call from
  // wiping the section of some other setting. The comparison is case-sensitive.
  if (!IsListenerSection(section)) E_Factory()->RaiseError<EHL7FailedMethod>(this, "Invalid key");
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->EraseSection(section);
  guard.Commit();
}

// Counts in a new list, because GetListenerNames appends to whatever it is given.
int32_t TOpenLLPConfig::GetListenerCount() {
  TStringList names;
  GetListenerNames(names);
  return names.Count();
}

// Appends: the caller's list is not cleared.
void TOpenLLPConfig::GetListenerNames(TStringList& list) {
  TStringList sections;
  {
    // The guard covers only the copying of the section names; the filtering below works on the
    // local list after it is released.
    TConfigReadGuard guard;
    Storage(TConfigStore::Global)->ReadSections(sections);
  }
  for (int i = 0; i < sections.Count(); ++i)
    if (IsListenerSection(sections[i])) list.Add(sections[i]);
}
