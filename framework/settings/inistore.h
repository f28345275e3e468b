#pragma once
// The settings store over SQLite databases in the data directory: a global
// storage shared by all users of the directory, a per-user storage, a
// counter storage (kept in the global database) and the form storage, which
// keeps window placement and options in the per-user storage.
//
//   Ref<IebStore> store(new TebIniStore);   // or GetFramework()->GetStore()
//   store->GetGlobalStorage()->WriteString("HTML", "DateFormat", "dd/mm/yyyy");
//   store->GetFormStorage()->RestoreForm(view);
//
// A classic ini file found where a database is to be made for the first
// time is imported into it once (its secrets sealed) and then renamed with
// ".imported" appended (its secrets blanked).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/creationlock.h"
#include "framework/core/ebobject.h"
#include "framework/settings/storeintf.h"
#include "platform/inifiles.h"

// ---- Options and names ---------------------------------------------------

// The first argument that starts with name + "=" (name compared without
// regard to case) gives the rest of it, unchanged. False when there is none.
bool GetNamedOption(const std::vector<std::string>& args, const std::string& name, std::string& value);
// The same over the process's command line.
bool GetNamedOption(const std::string& name, std::string& value);
// The login name of the process's effective user; empty when it has none.
std::string GetWindowsUserName();

// Appends, for each section of storage in its order, "[section]", the
// section's name=value lines and one empty line.
void StorageToText(TStringList& strings, IebStorage& storage);

// Everything the store's file names depend on.
struct TIniStorePlace {
  std::vector<std::string> Args;  // the command line, without the program
  std::string ExePath;            // the executable's full path
  std::string DataDir;            // ending in "/"
  std::string Mode;               // the registrar's mode
  std::string UserName;           // GetWindowsUserName()
};

// The "target=" path as typed; else the "install" option's value (or the
// executable) with the extension "ini", in the data directory.
std::string GlobalIniName(const TIniStorePlace& place);
// "Default.ini" in mode "DESIGN" or without a user name, else the user name
// + ".ini"; in the data directory.
std::string UserIniName(const TIniStorePlace& place);

// The ini file over iniName's database (its extension set to "db3"):
// thread-safe (a pool of connections) or an in-memory copy that writes
// through. A new database takes in a classic ini file once: importName, or
// iniName when that is empty, renamed to "<name>.imported" afterwards. The
// import is built under a temporary name, synced to the disk and moved into
// place only when complete, so a failed or killed import (or a lost power)
// leaves no database and the ini file as it was, and the next open imports
// it again. A failure raises. The keys registered as secret
// (SecretValue::RegisterSecretKey) are sealed in the database under the key
// of keyDir (the data directory; empty: the database's folder), and blanked
// in the ".imported" copy.
std::unique_ptr<TCustomIniFile> OpenIni(const std::string& iniName, bool threadSafe,
                                        const std::string& importName = "", const std::string& keyDir = "");

// ---- Storage adapters ----------------------------------------------------

// Storage (IebStorage or one of its views) over an ini file that it owns.
// With serialise every operation runs under the adapter's own lock, for ini
// files that are not safe for two threads at once. Made for IebStorage, the
// store's three views and IebSharedStorage only.
template <class Storage>
class TebStorageAdapter : public Implements<TebInterfacedObject, Storage> {
 public:
  TebStorageAdapter(std::unique_ptr<TCustomIniFile> ini, bool serialise);

  // The ini file's name (empty for the in-memory copy) for GetFileName.
  ZUDAZ_STORAGE_OPERATIONS(ZUDAZ_STORAGE_OVERRIDE)

 private:
  // Calls f(ini) under the lock when the adapter serialises.
  template <class F>
  auto With(F f);

  std::unique_ptr<TCustomIniFile> ini_;
  bool serialise_;
  std::recursive_mutex lock_;
};

using TebStorageInterfaceAdapter = TebStorageAdapter<IebStorage>;

class TebGlobalStorageAdapter : public TebStorageAdapter<IebGlobalStorage> {
 public:
  explicit TebGlobalStorageAdapter(std::unique_ptr<TCustomIniFile> ini) : TebStorageAdapter(std::move(ini), false) {}
};
// The in-memory copy is for one thread at a time, so this one serialises.
class TebUserStorageAdapter : public TebStorageAdapter<iebUserStorage> {
 public:
  explicit TebUserStorageAdapter(std::unique_ptr<TCustomIniFile> ini) : TebStorageAdapter(std::move(ini), true) {}
};
class TebCounterStorageAdapter : public TebStorageAdapter<IebCounterStorage> {
 public:
  explicit TebCounterStorageAdapter(std::unique_ptr<TCustomIniFile> ini) : TebStorageAdapter(std::move(ini), false) {}
};

// ---- The store -----------------------------------------------------------

// The store, its form storage and, for the current scope, a storage itself.
// Each storage operation guards itself. The write bracket holds the store's
// write lock (TSettingsWriteLock on WriteLockName), so that a
// read-modify-write inside it is atomic for threads and for other program
// instances on the data directory; a store without a lock name brackets
// nothing. The read bracket does nothing: a read needs no other's absence.
class TebStorageBase : public Implements<TebInterfacedObject, ISync, IebStore, IebFormStorage, IebStorage> {
 public:
  TebStorageBase() = default;

  // Each a new ini file that the adapter made from it then owns.
  virtual std::unique_ptr<TCustomIniFile> CreateGlobalIni() = 0;
  virtual std::unique_ptr<TCustomIniFile> CreateUserIni() = 0;
  virtual std::unique_ptr<TCustomIniFile> CreateCounterIni() = 0;

  // ISync and IebStore's brackets.
  void BeginRead() override {}
  void BeginWrite() override;
  void EndRead() override {}
  void EndWrite() override;
  // The lock file of the write bracket; empty for none.
  virtual std::string WriteLockName() { return {}; }

  // 1 global, any other value user; 1 at creation.
  void SetScope(uint8_t scope) override { scope_ = scope; }
  uint8_t GetScope() override { return scope_; }
  Ref<IebFormStorage> GetFormStorage() override;
  std::string GetGlobalFileName() override;
  std::string GetUserFileName() override;
  Ref<iebUserStorage> GetUserStorage() override;
  Ref<IebGlobalStorage> GetGlobalStorage() override;
  Ref<IebCounterStorage> GetCounterStorage() override;
  void Reset() override;

  // IebFormStorage, all in the user storage; the scope is left alone.
  bool RestoreForm(TFormView& form) override;
  void ListGlobalSettings(TStringList& strings) override;
  int32_t ReadComponentOption(TComponent& component) override;
  int32_t ReadOption(const std::string& name) override;
  std::string ReadOptionString(const std::string& name) override;
  void WriteComponentOption(TComponent& component, int32_t value) override;
  void SaveForm(TFormView& form) override;
  void WriteOption(const std::string& name, int32_t value) override;
  void WriteOptionString(const std::string& name, const std::string& value) override;

  // IebStorage, on the storage of the current scope.
  ZUDAZ_STORAGE_OPERATIONS(ZUDAZ_STORAGE_OVERRIDE)

 private:
  Ref<IebStorage> Scoped();
  // The adapter in field, made by make under the creation lock when empty.
  template <class I, class Make>
  Ref<I> Adapter(Ref<I>& field, Make make);

  std::atomic<uint8_t> scope_{1};
  std::mutex fieldLock_;  // guards the three fields for readers outside the creation lock
  Ref<IebGlobalStorage> global_;
  Ref<iebUserStorage> user_;
  Ref<IebCounterStorage> counter_;
  TebCreationLock creationLock_;
};

// The store over the databases named after the executable (global and
// counter) and the user, in the data directory. The default constructor
// takes the command line, executable, data directory, mode and user name of
// the process when a storage is first asked for.
class TebIniStore : public TebStorageBase {
 public:
  TebIniStore() = default;
  explicit TebIniStore(TIniStorePlace place);

  virtual std::string GetGlobalIniName();
  virtual std::string GetUserIniName();
  // "Settings.lock" in the data directory (else beside the global database),
  // which every instance on the directory shares.
  std::string WriteLockName() override;

  std::unique_ptr<TCustomIniFile> CreateGlobalIni() override;
  std::unique_ptr<TCustomIniFile> CreateUserIni() override;
  std::unique_ptr<TCustomIniFile> CreateCounterIni() override;

 private:
  TIniStorePlace Place();

  std::once_flag placeOnce_;
  TIniStorePlace place_;
};
