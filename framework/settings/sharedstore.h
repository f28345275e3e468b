#pragma once
// The shared store: one classic ini text file (".srv") in the data
// directory, read once into memory (a TSafeMemIniFile), every operation
// under the store's lock, and written back safely only by UpdateFile.
//
//   Ref<IebSharedStorage> shared = GetFramework()->GetSharedStorage();
//   shared->WriteString("Sites\\North", "Host", "10.0.0.7");
//   shared->UpdateFile();                       // until then only in memory
#include <string>
#include <vector>

#include "framework/settings/inistore.h"
#include "framework/settings/storeintf.h"

// The "target=" path, else the data directory + the executable's file name;
// either with the extension "srv".
std::string SharedStoreFileName(const std::vector<std::string>& args, const std::string& dataDir,
                                const std::string& exePath);

// Every operation under the store's lock (SectionExists too).
class TMobileSharedStore : public TebStorageAdapter<IebSharedStorage> {
 public:
  // The process's file (SharedStoreFileName of its command line, data
  // directory and executable).
  TMobileSharedStore();
  // The given file; a missing one reads as empty.
  explicit TMobileSharedStore(const std::string& fileName);

  // Only the top level: names holding neither "/" nor "\".
  void ReadSections(TStringList& strings) override;
  // A name counts only when a separator follows the prefix ("Sx\A" is not
  // below "S"); the section equal to the prefix adds nothing.
  void ReadSubSections(const std::string& prefix, TStringList& strings) override;
};
