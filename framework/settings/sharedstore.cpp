/*
 * Keeps the shared settings in one ini text held in memory, with the locking left to the storage
 * adapter. The two overrides fetch the full section list from the adapter and filter it by path
 * separators, so nested names are split into a top level and what lies below a prefix.
 */
#include "framework/settings/sharedstore.h"

#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/settings/safeini.h"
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

// The true makes the adapter serialise, since all callers share this one in-memory file.
TMobileSharedStore::TMobileSharedStore(const std::string& fileName)
    : TebStorageAdapter(std::make_unique<TSafeMemIniFile>(fileName), true) {}

void TMobileSharedStore::ReadSections(TStringList& strings) {
  TStringList all;
  TebStorageAdapter::ReadSections(all);
  for (int32_t i = 0; i < all.Count(); ++i)
    if (all[i].find_first_of("/\\") == std::string::npos) strings.Add(all[i]);
}

void TMobileSharedStore::ReadSubSections(const std::string& prefix, TStringList& strings) {
  TStringList all;
  TebStorageAdapter::ReadSections(all);
  const bool endsWithSeparator = !prefix.empty() && IsSeparator(prefix.back());
  for (int32_t i = 0; i < all.Count(); ++i) {
    const std::string& name = all[i];
    // The prefix is compared by exact case.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    size_t start = prefix.size();
    if (!endsWithSeparator) {
      // "Sx" and "S" itself are not below "S".
      if (name.size() <= start || !IsSeparator(name[start])) continue;
      // Prefix "S" with "S\A" moves start from 1 to 2 and adds "A", the same as prefix "S\" does.
      ++start;
    }
    if (start < name.size()) strings.Add(name.substr(start));
  }
}
