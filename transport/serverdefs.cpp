/*
 * Reads the server and group definitions from the settings storage and checks them, in two
 * manners. CheckServerFields and CheckDefinitionNames return their faults as lists, while the
 * THL7ServerSettings readers raise EHL7ConfigError at the first one. ReadServer runs
 * CheckServerFields before it converts these fields, and both use the same reading helpers, so
 * what was checked is what is used. ReadDefinitionNames takes a snapshot of the names;
 * CheckDefinitionNames then judges it without touching the storage. ReadGroup builds on
 * ReadServer, so one faulty member fails the whole group.
 */
#include "transport/serverdefs.h"

#include <utility>

#include "framework/core/configlist.h"
#include "framework/core/exceptions.h"
#include "framework/settings/storeintf.h"
#include "platform/sysutils.h"

namespace {

// Callers count on this not returning: without the raise, ReadServer would go on with a section
// that does not exist.
[[noreturn]] void RaiseConfig(const std::string& message) {
  E_Factory()->RaiseError<EHL7ConfigError>(nullptr, message);
}

// A path goes into the HTTP request line as it is.
bool PathIsSafe(const std::string& path) {
  // A blank or line end would break up the request line; bytes from 0x7F up, such as those of a
  // UTF-8 "é", are refused too.
  for (unsigned char c : path)
    if (c <= ' ' || c >= 0x7F) return false;
  return true;
}

// The path as the reader takes it: trimmed, and led by "/".
std::string ReadPath(const std::string& stored) {
  std::string path = Trim(stored);
  // "hl7/in" becomes "/hl7/in", and an empty value "/".
  if (path.empty() || path[0] != '/') path = "/" + path;
  return path;
}

std::string ReadProtocol(const std::string& stored) {
  const std::string protocol = UpperCase(Trim(stored));
  return protocol.empty() ? "MLLP" : protocol;
}

}  // namespace

std::vector<THL7FieldFault> CheckServerFields(const THL7ServerFields& fields) {
  // The order matters: ReadServer reports the first fault alone.
  std::vector<THL7FieldFault> faults;
  if (Trim(fields.Host).empty()) faults.push_back({"HOST", "Host", "is empty"});
  int32_t port = 0;
  // The range is tested only after the text was parsed. 0 and 65536 are both refused.
  if (!TryStrToInt(Trim(fields.Port), port) || port < 1 || port > 65535)
    faults.push_back({"PORT", "Port", "must be 1 to 65535"});
  const std::string protocol = ReadProtocol(fields.Protocol);
  if (protocol != "MLLP" && protocol != "HTTP" && protocol != "HTTPS")
    faults.push_back({"PROTOCOL", "Protocol", protocol + " is not MLLP, HTTP or HTTPS"});
  // Tested after trimming: " /a " passes as "/a", "/a b" does not.
  if (!PathIsSafe(ReadPath(fields.Path)))
    faults.push_back({"PATH", "Path", "holds blanks, control characters or characters outside ASCII"});
  return faults;
}

std::string ServerNameProblem(const std::string& name) {
  if (name.empty()) return "has no name";
  // With "," or ";" in it, one name would be read by SplitServerNames as two.
  if (name.find_first_of("\\/[]=,;") != std::string::npos) return "the name may not hold \\ / [ ] = , or ;";
  return {};
}

std::vector<std::string> SplitServerNames(const std::string& members) {
  TConfigList list;
  list.Split(members, ",;");
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string name = Trim(list[i]);
    // Blank parts are dropped, so "A,,B" gives A and B.
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

THL7DefinitionNames ReadDefinitionNames(IebStorage& storage) {
  const std::string serverPrefix = kServerSectionPrefix, groupPrefix = kGroupSectionPrefix;
  THL7DefinitionNames names;
  TStringList sections;
  storage.ReadSections(sections);
  for (int32_t i = 0; i < sections.Count(); ++i) {
    const std::string& section = sections[i];
    // The size test passes over a section that is the bare prefix, which would give an empty name.
    // Letter case is ignored in the prefix and kept in the name.
    if (section.size() > serverPrefix.size() && SameText(section.substr(0, serverPrefix.size()), serverPrefix)) {
      names.Servers.push_back(section.substr(serverPrefix.size()));
    } else if (section.size() > groupPrefix.size() && SameText(section.substr(0, groupPrefix.size()), groupPrefix)) {
      THL7GroupNames g;
      g.Name = section.substr(groupPrefix.size());
      g.Members = SplitServerNames(storage.ReadString(section, "MEMBERS", ""));
      g.Master = Trim(storage.ReadString(section, "MASTER", ""));
      g.Second = Trim(storage.ReadString(section, "SECOND", ""));
      names.Groups.push_back(std::move(g));
    }
  }
  names.Default = Trim(storage.ReadString(kServersSection, "DEFAULT", ""));
  for (const THL7NameSetting& setting : kServerNameSettings) {
    THL7NamedBy named{&setting, Trim(storage.ReadString(setting.Section, setting.Key, ""))};
    if (named.Value.empty()) continue;
    // Needs Servers and Groups complete, so it runs after the loop over the sections. It records
    // whether the value named one of them at reading time, which CheckDefinitionNames relies on.
    named.Named = NamesServerOrGroup(names, named.Value);
    names.Others.push_back(std::move(named));
  }
  return names;
}

namespace {

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (SameText(n, name)) return true;
  return false;
}

// The name rule and repeats among one kind's names.
void CheckNames(const std::vector<std::string>& names, const std::string& kind, std::vector<std::string>& faults) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (const std::string problem = ServerNameProblem(names[i]); !problem.empty()) {
      faults.push_back(names[i].empty() ? kind + " name: a " + LowerCase(kind) + " " + problem
                                        : kind + " " + names[i] + ": " + problem);
    }
    // Compared with earlier names only and stopped at the first match: A, a, A gives two faults,
    // one per repeat.
    for (size_t j = 0; j < i; ++j) {
      if (!names[i].empty() && SameText(names[i], names[j])) {
        faults.push_back(kind + " name: " + names[i] + " is used twice");
        break;
      }
    }
  }
}

}  // namespace

bool NamesServerOrGroup(const THL7DefinitionNames& names, const std::string& name) {
  if (Holds(names.Servers, name)) return true;
  for (const THL7GroupNames& g : names.Groups)
    if (SameText(g.Name, name)) return true;
  return false;
}

std::vector<std::string> CheckDefinitionNames(const THL7DefinitionNames& names) {
  std::vector<std::string> faults;
  CheckNames(names.Servers, "Server", faults);
  std::vector<std::string> groups;
  for (const THL7GroupNames& g : names.Groups) groups.push_back(g.Name);
  CheckNames(groups, "Group", faults);
  for (const THL7GroupNames& g : names.Groups) {
    const std::string what = "Group " + g.Name;
    if (g.Members.empty()) faults.push_back(what + ": Members is empty");
    for (const std::string& member : g.Members) {
      // Members must be servers, so groups do not nest; naming the group itself gets its own
      // message.
      if (SameText(member, g.Name)) faults.push_back(what + ": Members holds the group itself");
      else if (!Holds(names.Servers, member)) faults.push_back(what + ": member " + member + " is not a server");
    }
    // Both are optional, and neither has to be among the Members.
    for (auto [field, value] : {std::pair<const char*, const std::string*>{"Master", &g.Master}, {"Second", &g.Second}})
      if (!value->empty() && !Holds(names.Servers, *value))
        faults.push_back(what + ": " + field + " " + *value + " is not a server");
  }
  if (!names.Default.empty() && !NamesServerOrGroup(names, names.Default))
    faults.push_back("Default server or group: " + names.Default + " is neither a server nor a group");
  // A setting is reported only if its value named a server or group when read and no longer does,
  // as after a renaming; one that never did is let through.
  for (const THL7NamedBy& named : names.Others)
    if (named.Named && !NamesServerOrGroup(names, named.Value))
      faults.push_back(std::string(named.Setting->Caption) + ": " + named.Value + " is neither a server nor a group");
  return faults;
}

bool IsNullEngineName(const std::string& engineName) {
  // An empty name is not a null engine here; ReadServer turns an empty ENCRYPTION into "None"
  // first.
  const std::string name = LowerCase(Trim(engineName));
  return name == "none" || name == "etnone";
}

bool THL7ServerDef::Unencrypted() const { return IsNullEngineName(Encryption); }

THL7ServerSettings::THL7ServerSettings(Ref<IebStorage> storage) : storage_(std::move(storage)) {}

std::string THL7ServerSettings::DefaultName() { return Trim(storage_->ReadString(kServersSection, "DEFAULT", "")); }

bool THL7ServerSettings::ServerExists(const std::string& name) {
  return !name.empty() && storage_->SectionExists(kServerSectionPrefix + name);
}

bool THL7ServerSettings::GroupExists(const std::string& name) {
  return !name.empty() && storage_->SectionExists(kGroupSectionPrefix + name);
}

THL7ServerDef THL7ServerSettings::ReadServer(const std::string& name) {
  const std::string section = kServerSectionPrefix + name;
  const std::string what = "HL7 server " + name;
  if (!ServerExists(name)) RaiseConfig(what + " is not defined");
  THL7ServerDef s;
  s.Name = name;
  const THL7ServerFields fields{storage_->ReadString(section, "HOST", ""), storage_->ReadString(section, "PORT", ""),
                                storage_->ReadString(section, "PROTOCOL", "MLLP"),
                                storage_->ReadString(section, "PATH", s.Path)};
  // Raises for example "HL7 server LAB: PORT must be 1 to 65535".
  if (const std::vector<THL7FieldFault> faults = CheckServerFields(fields); !faults.empty())
    RaiseConfig(what + ": " + faults.front().Key + " " + faults.front().Problem);
  s.Host = Trim(fields.Host);
  // The result can be ignored: the check above parsed the same text.
  TryStrToInt(Trim(fields.Port), s.Port);
  const std::string protocol = ReadProtocol(fields.Protocol);
  s.Protocol = protocol == "HTTPS" ? THL7Protocol::HTTPS : protocol == "HTTP" ? THL7Protocol::HTTP : THL7Protocol::MLLP;
  s.Path = ReadPath(fields.Path);
  s.Encryption = Trim(storage_->ReadString(section, "ENCRYPTION", s.Encryption));
  if (s.Encryption.empty()) s.Encryption = "None";
  s.KeyName = Trim(storage_->ReadString(section, "KEY_NAME", ""));
  s.SigningKey = Trim(storage_->ReadString(section, "SIGNING_KEY", s.SigningKey));
  const int32_t timeout = storage_->ReadInteger(section, "TIMEOUT", kDefaultServerTimeout);
  // Zero or a negative number leaves the value THL7ServerDef starts with.
  if (timeout > 0) s.Timeout = timeout;
  const int32_t maxReply = storage_->ReadInteger(section, "MAX_REPLY", kDefaultMaxReply);
  if (maxReply > 0) s.MaxReply = maxReply;
  s.CAFile = Trim(storage_->ReadString(section, "CAFILE", ""));
  return s;
}

THL7GroupDef THL7ServerSettings::ReadGroup(const std::string& name) {
  const std::string section = kGroupSectionPrefix + name;
  const std::string what = "HL7 server group " + name;
  if (!GroupExists(name)) RaiseConfig(what + " is not defined");
  THL7GroupDef g;
  g.Name = name;
  for (const std::string& member : SplitServerNames(storage_->ReadString(section, "MEMBERS", ""))) {
    // Tested before ReadServer so that the message names the group.
    if (!ServerExists(member)) RaiseConfig(what + ": member " + member + " is not a server");
    g.Members.push_back(ReadServer(member));
  }
  // Also reached when MEMBERS holds nothing but separators.
  if (g.Members.empty()) RaiseConfig(what + ": no MEMBERS");
  for (auto [key, target] : {std::pair<const char*, THL7ServerDef*>{"MASTER", &g.Master}, {"SECOND", &g.Second}}) {
    const std::string server = Trim(storage_->ReadString(section, key, ""));
    // Unset, the target stays as THL7GroupDef made it.
    if (server.empty()) continue;
    if (!ServerExists(server)) RaiseConfig(what + ": " + key + " " + server + " is not a server");
    *target = ReadServer(server);
  }
  return g;
}

bool THL7ServerSettings::ReadGroupOrServer(const std::string& name, THL7GroupDef& group) {
  // A group wins over a server of the same name. False means neither exists and leaves group
  // untouched; a definition that exists but is faulty raises instead.
  if (GroupExists(name)) {
    group = ReadGroup(name);
    return true;
  }
  if (!ServerExists(name)) return false;
  // Starts afresh, so no Master or Second of the caller's earlier group remains.
  group = THL7GroupDef{};
  group.Name = name;
  group.Members.push_back(ReadServer(name));
  return true;
}
