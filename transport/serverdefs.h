#pragma once
// The messaging servers and server groups the connection manager sends to,
// as the settings store's global storage defines them (docs/transport.md):
//
//   [HL7SERVER\MAIN]  HOST=hl7.example.org  PORT=2575  PROTOCOL=MLLP  ENCRYPTION=None
//   [HL7GROUP\SITE]   MEMBERS=MAIN,BACKUP   MASTER=CENTRAL  SECOND=MIRROR
//   [HL7SERVERS]      DEFAULT=SITE
//
// Names ignore case. A server that no group section names is a group of one.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/storeintf.h"
#include "platform/interface.h"

enum class THL7Protocol : uint8_t { MLLP, HTTP, HTTPS };

inline constexpr char kServerSectionPrefix[] = "HL7SERVER\\";
inline constexpr char kGroupSectionPrefix[] = "HL7GROUP\\";
inline constexpr char kServersSection[] = "HL7SERVERS";
inline constexpr int32_t kDefaultServerTimeout = 30000;      // milliseconds
inline constexpr int32_t kDefaultMaxReply = 64 * 1024 * 1024;  // bytes

struct THL7ServerDef {
  std::string Name;  // as the caller or the group named it
  std::string Host;
  int32_t Port = 0;
  THL7Protocol Protocol = THL7Protocol::MLLP;
  std::string Path = "/hl7/";       // HTTP(S) only
  std::string Encryption = "None";  // an encryption engine's name
  std::string KeyName;              // the server's key: recipient, and the signer its replies must carry
  std::string SigningKey = "Default";
  int32_t Timeout = kDefaultServerTimeout;  // each connect, and each reply read
  int32_t MaxReply = kDefaultMaxReply;
  std::string CAFile;  // HTTPS: CA certificates trusted besides the system's

  // "host:port", for messages.
  std::string Address() const { return Host + ":" + std::to_string(Port); }
  // The engine is "None" ("etNone"), which neither encrypts nor signs.
  bool Unencrypted() const;
};

struct THL7GroupDef {
  std::string Name;
  std::vector<THL7ServerDef> Members;  // in order; at least one
  // Empty Name when the group names none.
  THL7ServerDef Master;
  THL7ServerDef Second;
};

// True for "None" and "etNone" in any case.
bool IsNullEngineName(const std::string& engineName);

// ---- A server's fields, and their one check -------------------------------
//
// What the reader refuses in a server's section, field by field: the
// settings reader raises the first fault, the set-up frame lists them all.

// A server's fields as stored or typed, before they are read.
struct THL7ServerFields {
  std::string Host, Port, Protocol, Path;
};
// One refused field: its key in the server's section ("PATH"), how the
// set-up frame calls it ("Path"), and what is wrong ("holds ...").
struct THL7FieldFault {
  const char* Key;
  const char* Caption;
  std::string Problem;
};
// The faults in field order; none when the reader takes the fields. Port is
// a whole number 1 to 65535; Protocol MLLP, HTTP or HTTPS in any case (empty
// is MLLP); Path, trimmed and led by "/" as the reader takes it, holds only
// visible ASCII (it goes into the HTTP request line as it is).
std::vector<THL7FieldFault> CheckServerFields(const THL7ServerFields& fields);

// ---- The names the definitions use, and their one check ----------------
//
// What the connection manager resolves by name: servers, groups (their
// MEMBERS, MASTER and SECOND) and DEFAULT. The settings reader reads
// MEMBERS with SplitServerNames; the set-up frames check what a save would
// leave with CheckDefinitionNames, so that no save stores a name nothing
// resolves.

// Why name cannot name a server or group, or empty: it is empty, or holds
// one of \ / [ ] = (they would make another section or key) or , ; (the
// separators of MEMBERS).
std::string ServerNameProblem(const std::string& name);
// A MEMBERS value: the names between "," and ";", trimmed, empty ones left out.
std::vector<std::string> SplitServerNames(const std::string& members);

struct THL7GroupNames {
  std::string Name;
  std::vector<std::string> Members;
  std::string Master, Second;  // empty when none
};

// A setting outside the server and group sections that names a server or
// group: its section and key, and how the pages call it.
struct THL7NameSetting {
  const char* Section;
  const char* Key;
  const char* Caption;
};
// Every one of them, listed once: a rename carries them to the new name,
// and a save may not leave one that named a server or group naming nothing.
// (DEFAULT of [HL7SERVERS] and a group's MEMBERS, MASTER and SECOND are the
// definitions' own: THL7DefinitionNames::Default and THL7GroupNames.)
inline constexpr THL7NameSetting kServerNameSettings[] = {
    {"SERVER", "MASTER_FILES", "Master files"},
    {"SERVER", "GATEWAY_TO_FORWARD_ALL_MESSAGES_FOR_ZDLS_MANAGED_BY_THIS_GATEWAY", "Gateway for its directory entries"},
    {"SERVER", "MIMS", "MIMS"},
    {"SERVER", "STF_SERVER", "Provider directory (STF)"},
    {"SERVER", "ZV_SERVER", "Central messaging server"},
    {"SERVER", "TERMINOLOGY", "Terminology"},
    {"SERVER", "CORVANEEHR_SERVER", "Health record server"},
    {"UPGRADE_CONFIG", "SERVER_NAME", "Upgrade server"},
};

// The value of one name setting, trimmed; Named tells whether it named a
// server or group as stored (one that named nothing then is no save's doing).
struct THL7NamedBy {
  const THL7NameSetting* Setting;
  std::string Value;
  bool Named = false;
};

struct THL7DefinitionNames {
  std::vector<std::string> Servers;
  std::vector<THL7GroupNames> Groups;
  std::string Default;             // empty when none
  std::vector<THL7NamedBy> Others;  // the set ones of kServerNameSettings, in its order
};

// The names as the storage holds them, sections in stored order.
THL7DefinitionNames ReadDefinitionNames(IebStorage& storage);
// name is one of the servers or groups (ignoring case).
bool NamesServerOrGroup(const THL7DefinitionNames& names, const std::string& name);
// One message per fault, naming the server or group and the field: a name
// ServerNameProblem refuses or used twice (ignoring case, servers and groups
// apart); a group without members, among its own members, or whose member,
// MASTER or SECOND is no server; a DEFAULT that is neither a server nor a
// group; one of Others that named one as stored and names neither now.
std::vector<std::string> CheckDefinitionNames(const THL7DefinitionNames& names);

// Reads the definitions from a storage. Every malformed definition raises
// EHL7ConfigError naming the server or group and the key.
class THL7ServerSettings {
 public:
  explicit THL7ServerSettings(Ref<IebStorage> storage);

  // [HL7SERVERS] DEFAULT, trimmed; empty when none is set.
  std::string DefaultName();
  bool ServerExists(const std::string& name);
  bool GroupExists(const std::string& name);
  THL7ServerDef ReadServer(const std::string& name);
  THL7GroupDef ReadGroup(const std::string& name);
  // The group section of that name, else the server as a group of one;
  // false when neither exists.
  bool ReadGroupOrServer(const std::string& name, THL7GroupDef& group);

 private:
  Ref<IebStorage> storage_;
};
