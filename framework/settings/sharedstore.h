#pragma once
// The shared store: one classic ini text file (".srv") in the data
// directory, read once into memory, every operation under the store's lock,
// and written back safely only by UpdateFile.
//
//   Ref<IebSharedStorage> shared = GetFramework()->GetSharedStorage();
//   shared->WriteString("Sites\\North", "Host", "10.0.0.7");
//   shared->UpdateFile();                       // until then only in memory
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/settings/safeini.h"
#include "framework/settings/storeintf.h"

// The "target=" path, else the data directory + the executable's file name;
// either with the extension "srv".
std::string SharedStoreFileName(const std::vector<std::string>& args, const std::string& dataDir,
                                const std::string& exePath);

class TMobileSharedStore : public Implements<TebInterfacedObject, IebSharedStorage> {
 public:
  // The process's file (SharedStoreFileName of its command line, data
  // directory and executable).
  TMobileSharedStore();
  // The given file; a missing one reads as empty.
  explicit TMobileSharedStore(const std::string& fileName);

  bool SectionExists(const std::string& section) override;
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue) override;
  void WriteInteger(const std::string& section, const std::string& ident, int32_t value) override;
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) override;
  void WriteBool(const std::string& section, const std::string& ident, bool value) override;
  TDateTime ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue) override;
  TDateTime ReadDateTime(const std::string& section, const std::string& ident, TDateTime defaultValue) override;
  double ReadFloat(const std::string& section, const std::string& ident, double defaultValue) override;
  TDateTime ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue) override;
  void WriteDate(const std::string& section, const std::string& ident, TDateTime value) override;
  void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) override;
  void WriteFloat(const std::string& section, const std::string& ident, double value) override;
  void WriteTime(const std::string& section, const std::string& ident, TDateTime value) override;
  void ReadSection(const std::string& section, TStringList& strings) override;
  // Only the top level: names holding neither "/" nor "\".
  void ReadSections(TStringList& strings) override;
  void ReadSectionValues(const std::string& section, TStringList& strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  std::string GetFileName() override;
  // Replaces the file with the text in memory (TSafeMemIniFile::UpdateFile).
  void UpdateFile() override;
  bool ValueExists(const std::string& section, const std::string& ident) override;
  // A name counts only when a separator follows the prefix ("Sx\A" is not
  // below "S"); the section equal to the prefix adds nothing.
  void ReadSubSections(const std::string& prefix, TStringList& strings) override;

 private:
  template <class F>
  auto Locked(F f);

  std::mutex lock_;
  std::unique_ptr<TSafeMemIniFile> ini_;
};
