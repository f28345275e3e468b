#pragma once
// The configuration model: the base of every configuration area, the read
// and write guards around every access, and the typed reads and writes the
// generated areas are made of (config/tables/, docs/config-tables.md).
//
//   Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
//   int32_t port = server->GetPort();               // SERVER/PORT, 9999 when absent
//
//   Ref<IInterface> guard = BeginConfigWrite();     // a read-modify-write made atomic
//   ... get, change, set ...
//   guard = nullptr;                                // flushes, then ends the bracket
//
// Areas hold no values: each getter reads the store with its fixed default
// (never writing it back), each setter writes and flushes.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "platform/classes.h"
#include "platform/datetime.h"

enum class TConfigStore : uint8_t { Global, User };

// The process-wide lock every guard takes, so that the areas' accesses
// from several threads keep their order; the write guard adds the stores'
// write brackets, which keep other program instances out too. It is
// recursive, since guards nest; take it before the creation lock, never
// inside it, and never hold it across network I/O.
std::recursive_mutex& ConfigMutex();

// A read bracket on the default framework's ISync, for one scope.
class TConfigReadGuard {
 public:
  TConfigReadGuard();
  ~TConfigReadGuard();
  TConfigReadGuard(const TConfigReadGuard&) = delete;
  TConfigReadGuard& operator=(const TConfigReadGuard&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> hold_;
  Ref<ISync> sync_;
};

// A write bracket: the process-wide lock, then the write bracket (ISync) of
// the default framework's store and of `own`'s when it is another store, so
// that a read-modify-write inside it is atomic for every thread and program
// instance on those data directories. Commit writes both storages of the
// default framework to their files, and those of `own` too when it is
// another framework, and raises when a write fails; the destructor ends the
// bracket on every path. A guard left without Commit (the write raised)
// flushes nothing.
class TConfigWriteGuard {
 public:
  explicit TConfigWriteGuard(IFramework* own = nullptr);
  ~TConfigWriteGuard();
  TConfigWriteGuard(const TConfigWriteGuard&) = delete;
  TConfigWriteGuard& operator=(const TConfigWriteGuard&) = delete;
  void Commit();

 private:
  std::unique_lock<std::recursive_mutex> hold_;
  Ref<IFramework> default_;
  Ref<IFramework> own_;
  Ref<ISync> sync_;
  Ref<ISync> ownSync_;
};

// The guards as reference-counted objects: the bracket lasts until the last
// reference goes. A write guard released flushes as Commit does; a failing
// flush is logged, since a release cannot raise (use a TConfigWriteGuard
// where the caller must see it).
class TAutoReadLock : public TebInterfacedObject {
 private:
  TConfigReadGuard guard_;
};
class TAutoWriteLock : public TebInterfacedObject {
 public:
  ~TAutoWriteLock() override;

 private:
  TConfigWriteGuard guard_;
};
[[nodiscard]] Ref<IInterface> BeginConfigRead();
[[nodiscard]] Ref<IInterface> BeginConfigWrite();

// The platform's text-to-Boolean with a false default: "true"/"false" in any
// case, a number (true unless 0), anything else false.
bool ConfigTextToBool(const std::string& text);

// The base of every configuration area: the framework it was made for, and
// for an area made per name, its section.
class TConfigObjectBase : public TebInterfacedObject {
 public:
  explicit TConfigObjectBase(Ref<IFramework> framework, std::string section = {});
  const Ref<IFramework>& Framework() const { return framework_; }
  const std::string& Section() const { return section_; }

 protected:
  Ref<IebStorage> Storage(TConfigStore store) const;
  // The framework's data directory, ending in "/".
  std::string MainDir() const;

  // One key under its guard: the accessor pattern every generated operation follows.
  std::string ReadString(TConfigStore store, const std::string& section, const char* key, const std::string& def);
  void WriteString(TConfigStore store, const std::string& section, const char* key, const std::string& value);
  int32_t ReadInteger(TConfigStore store, const std::string& section, const char* key, int32_t def);
  void WriteInteger(TConfigStore store, const std::string& section, const char* key, int32_t value);
  bool ReadBool(TConfigStore store, const std::string& section, const char* key, bool def);
  void WriteBool(TConfigStore store, const std::string& section, const char* key, bool value);
  TDateTime ReadDateTime(TConfigStore store, const std::string& section, const char* key, TDateTime def);
  void WriteDateTime(TConfigStore store, const std::string& section, const char* key, TDateTime value);
  // "True"/"False" as text.
  bool ReadBoolText(TConfigStore store, const std::string& section, const char* key, const std::string& def);
  void WriteBoolText(TConfigStore store, const std::string& section, const char* key, bool value);
  // A list as comma text; the read replaces the list's content.
  void ReadComma(TConfigStore store, const std::string& section, const char* key, TStringList& list);
  void WriteComma(TConfigStore store, const std::string& section, const char* key, const TStringList& list);
  // A whole section: its "name=value" lines, or its key names. A write
  // erases the section, then writes each line (each name with keyValue),
  // all under one guard.
  void ReadSectionValues(TConfigStore store, const std::string& section, TStringList& list);
  void WriteSectionValues(TConfigStore store, const std::string& section, const TStringList& list);
  void ReadSectionKeys(TConfigStore store, const std::string& section, TStringList& list);
  void WriteSectionKeys(TConfigStore store, const std::string& section, const TStringList& list,
                        const std::string& keyValue);
  // A secret sealed with the data directory's key (SecretValue); text
  // stored unsealed (an imported ini file) reads as it is.
  std::string ReadSecret(TConfigStore store, const std::string& section, const char* key, const std::string& def);
  void WriteSecret(TConfigStore store, const std::string& section, const char* key, const std::string& value);
  // A day kept as an HL7 date (yyyymmdd, no time of day): the null date is
  // the empty text, and an absent or unreadable text reads as def.
  TDateTime ReadHL7Date(TConfigStore store, const std::string& section, const char* key, TDateTime def);
  void WriteHL7Date(TConfigStore store, const std::string& section, const char* key, TDateTime value);
  // A value kept as base64 text.
  std::string ReadBase64(TConfigStore store, const std::string& section, const char* key, const std::string& def);
  void WriteBase64(TConfigStore store, const std::string& section, const char* key, const std::string& value);

 private:
  Ref<IFramework> framework_;
  std::string section_;
};

// The unit's creation lock: the process-wide configurations and the areas
// made under it.
class TebCreationLock;
TebCreationLock& ConfigCreationLock();
