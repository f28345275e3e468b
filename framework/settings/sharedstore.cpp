#include "framework/settings/sharedstore.h"

#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

std::string SharedStoreFileName(const std::vector<std::string>& args, const std::string& dataDir,
                                const std::string& exePath) {
  std::string name;
  if (!GetTargetOption(args, name)) name = dataDir + ExtractFileName(exePath);
  return SetFileExtension(name, "srv");
}

TMobileSharedStore::TMobileSharedStore()
    : TMobileSharedStore(
          SharedStoreFileName(CommandLineArguments(), GetFramework()->GetMainDir(), ExecutableFileName())) {}

TMobileSharedStore::TMobileSharedStore(const std::string& fileName)
    : ini_(std::make_unique<TSafeMemIniFile>(fileName)) {}

template <class F>
auto TMobileSharedStore::Locked(F f) {
  std::lock_guard<std::mutex> g(lock_);
  return f(*ini_);
}

bool TMobileSharedStore::SectionExists(const std::string& section) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.SectionExists(section); });
}
std::string TMobileSharedStore::ReadString(const std::string& section, const std::string& ident,
                                           const std::string& defaultValue) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ReadString(section, ident, defaultValue); });
}
void TMobileSharedStore::WriteString(const std::string& section, const std::string& ident,
                                     const std::string& value) {
  Locked([&](TSafeMemIniFile& ini) { ini.WriteString(section, ident, value); });
}
int32_t TMobileSharedStore::ReadInteger(const std::string& section, const std::string& ident,
                                        int32_t defaultValue) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ReadInteger(section, ident, defaultValue); });
}
void TMobileSharedStore::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
  Locked([&](TSafeMemIniFile& ini) { ini.WriteInteger(section, ident, value); });
}
bool TMobileSharedStore::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ReadBool(section, ident, defaultValue); });
}
void TMobileSharedStore::WriteBool(const std::string& section, const std::string& ident, bool value) {
  Locked([&](TSafeMemIniFile& ini) { ini.WriteBool(section, ident, value); });
}
TDateTime TMobileSharedStore::ReadDate(const std::string& section, const std::string& ident,
                                       TDateTime defaultValue) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ReadDate(section, ident, defaultValue); });
}
TDateTime TMobileSharedStore::ReadDateTime(const std::string& section, const std::string& ident,
                                           TDateTime defaultValue) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ReadDateTime(section, ident, defaultValue); });
}
double TMobileSharedStore::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ReadFloat(section, ident, defaultValue); });
}
TDateTime TMobileSharedStore::ReadTime(const std::string& section, const std::string& ident,
                                       TDateTime defaultValue) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ReadTime(section, ident, defaultValue); });
}
void TMobileSharedStore::WriteDate(const std::string& section, const std::string& ident, TDateTime value) {
  Locked([&](TSafeMemIniFile& ini) { ini.WriteDate(section, ident, value); });
}
void TMobileSharedStore::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
  Locked([&](TSafeMemIniFile& ini) { ini.WriteDateTime(section, ident, value); });
}
void TMobileSharedStore::WriteFloat(const std::string& section, const std::string& ident, double value) {
  Locked([&](TSafeMemIniFile& ini) { ini.WriteFloat(section, ident, value); });
}
void TMobileSharedStore::WriteTime(const std::string& section, const std::string& ident, TDateTime value) {
  Locked([&](TSafeMemIniFile& ini) { ini.WriteTime(section, ident, value); });
}
void TMobileSharedStore::ReadSection(const std::string& section, TStringList& strings) {
  Locked([&](TSafeMemIniFile& ini) { ini.ReadSection(section, strings); });
}
void TMobileSharedStore::ReadSections(TStringList& strings) {
  TStringList all;
  Locked([&](TSafeMemIniFile& ini) { ini.ReadSections(all); });
  for (int32_t i = 0; i < all.Count(); ++i)
    if (all[i].find_first_of("/\\") == std::string::npos) strings.Add(all[i]);
}
void TMobileSharedStore::ReadSectionValues(const std::string& section, TStringList& strings) {
  Locked([&](TSafeMemIniFile& ini) { ini.ReadSectionValues(section, strings); });
}
void TMobileSharedStore::EraseSection(const std::string& section) {
  Locked([&](TSafeMemIniFile& ini) { ini.EraseSection(section); });
}
void TMobileSharedStore::DeleteKey(const std::string& section, const std::string& ident) {
  Locked([&](TSafeMemIniFile& ini) { ini.DeleteKey(section, ident); });
}
std::string TMobileSharedStore::GetFileName() { return ini_->FileName(); }
void TMobileSharedStore::UpdateFile() {
  Locked([&](TSafeMemIniFile& ini) { ini.UpdateFile(); });
}
bool TMobileSharedStore::ValueExists(const std::string& section, const std::string& ident) {
  return Locked([&](TSafeMemIniFile& ini) { return ini.ValueExists(section, ident); });
}

void TMobileSharedStore::ReadSubSections(const std::string& prefix, TStringList& strings) {
  TStringList all;
  Locked([&](TSafeMemIniFile& ini) { ini.ReadSections(all); });
  const bool endsWithSeparator = !prefix.empty() && IsSeparator(prefix.back());
  for (int32_t i = 0; i < all.Count(); ++i) {
    const std::string& name = all[i];
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    size_t start = prefix.size();
    if (!endsWithSeparator) {
      // "Sx" and "S" itself are not below "S".
      if (name.size() <= start || !IsSeparator(name[start])) continue;
      ++start;
    }
    if (start < name.size()) strings.Add(name.substr(start));
  }
}
