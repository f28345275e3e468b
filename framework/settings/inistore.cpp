/*
 * Keeps ini-style settings in .db3 databases, importing a classic ini file when the database does
 * not exist yet, and hands them out as shared storages that are created on first request. The
 * store derives file names from the arguments, mode and user; OpenIni turns a name into an open
 * file object, and Adapter caches the storage wrapped around it. creationLock_ is held for a whole
 * creation and fieldLock_ only while a cached pointer is touched, in that order. Form placements
 * and component options are ordinary keys of the user storage.
 */
#include "framework/settings/inistore.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "framework/core/strutils.h"
#include "framework/settings/safeini.h"
#include "framework/settings/secretvalue.h"
#include "framework/settings/sqliteini.h"
#include "framework/settings/writelock.h"
#include "platform/process.h"
#include "platform/sysutils.h"

// ---- Options and names ---------------------------------------------------

bool GetNamedOption(const std::vector<std::string>& args, const std::string& name, std::string& value) {
  // The "=" belongs to the prefix, so "install" does not match "installdir=x". The first match
  // wins, "install=" counts as found with an empty value, and value is left alone when nothing
  // matches.
  const std::string prefix = name + "=";
  for (const std::string& arg : args) {
    if (arg.size() >= prefix.size() && SameText(arg.substr(0, prefix.size()), prefix)) {
      value = arg.substr(prefix.size());
      return true;
    }
  }
  return false;
}

bool GetNamedOption(const std::string& name, std::string& value) {
  return GetNamedOption(CommandLineArguments(), name, value);
}

// Looks up the effective user. The name points into buffer, so it must be copied into the returned
// string before buffer goes. A failed lookup gives "", which UserIniName turns into "Default".
std::string GetWindowsUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
    return "";
  return found->pw_name;
}

void StorageToText(TStringList& strings, IebStorage& storage) {
  TStringList sections;
  storage.ReadSections(sections);
  for (int32_t i = 0; i < sections.Count(); ++i) {
    strings.Add("[" + sections[i] + "]");
    storage.ReadSectionValues(sections[i], strings);
    strings.Add("");
  }
}

// A target option is returned as it stands, without DataDir or a new extension. Otherwise the file
// name comes from "install", or else from the executable: "/opt/app/tool" with DataDir "/d/" gives
// "/d/tool.ini". DataDir is prepended unchanged, so it must bring its own trailing delimiter.
std::string GlobalIniName(const TIniStorePlace& place) {
  std::string target;
  if (GetTargetOption(place.Args, target)) return target;
  std::string source;
  if (!GetNamedOption(place.Args, "install", source)) source = place.ExePath;
  return place.DataDir + SetFileExtension(ExtractFileName(source), "ini");
}

// User "anna" with DataDir "/d/" gives "/d/anna.ini"; design mode or an empty user name gives
// "/d/Default.ini".
std::string UserIniName(const TIniStorePlace& place) {
  const bool design = SameText(place.Mode, "DESIGN");
  return place.DataDir + (design || place.UserName.empty() ? std::string("Default") : place.UserName) + ".ini";
}

// ---- Opening a database, with the one-time import ------------------------

namespace {
// The journal goes too, because SQLite could roll a stale one back into a new database of the same
// name. Errors, such as a missing file, are ignored.
void RemoveQuietly(const std::string& fileName) {
  std::error_code ec;
  std::filesystem::remove(fileName, ec);
  std::filesystem::remove(fileName + "-journal", ec);
}

// Moves a complete database to its name unless a database is there already
// (another process won the race: its copy holds the same ini text). False
// in that case.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
  if (RenameNoReplace(from, to)) return true;
  // Saved at once, since building the message below may change errno.
  const int error = errno;
  if (error == EEXIST) return false;
  throw EInOutError("Cannot move the imported settings \"" + from + "\" to \"" + to + "\": " + SysErrorMessage(error));
}

// Each registered secret of ini that is stored in the clear, sealed
// (keyDir) or blanked (keyDir empty). Whether there was one.
bool ChangeSecrets(TMemIniFile& ini, const std::string& keyDir) {
  bool changed = false;
  TStringList sections;
  ini.ReadSections(sections);
  for (int32_t s = 0; s < sections.Count(); ++s) {
    TStringList keys;
    ini.ReadSection(sections[s], keys);
    for (int32_t k = 0; k < keys.Count(); ++k) {
      if (!SecretValue::IsSecretKey(sections[s], keys[k])) continue;
      const std::string value = ini.ReadString(sections[s], keys[k], "");
      // Sealed values are skipped in both modes: they are neither sealed a second time nor
      // blanked.
      if (value.empty() || SecretValue::IsSealed(value)) continue;
      ini.WriteString(sections[s], keys[k], keyDir.empty() ? std::string() : SecretValue::Seal(keyDir, value));
      changed = true;
    }
  }
  return changed;
}

// A new database at dbName, holding the classic ini file iniName when there
// is one, its secrets sealed under keyDir's key.
void CreateDatabase(const std::string& dbName, const std::string& iniName, const std::string& keyDir) {
  // The names are equal when the caller passed a name that already ends in .db3; there is then no
  // classic file to import.
  if (iniName == dbName || !FileExists(iniName)) {
    TSQLite3IniFile created(dbName);  // makes the tables
    return;
  }
  // The process id keeps processes apart and the counter keeps threads and repeated imports apart:
  // "/d/tool.db3" in process 812 is first built as "/d/tool.db3.import-812-1".
  static std::atomic<uint32_t> gImportCount{0};
  const std::string temp =
      dbName + ".import-" + std::to_string(::getpid()) + "-" + std::to_string(++gImportCount);
  // An earlier process with the same id may have left a file of this name behind.
  RemoveQuietly(temp);
  bool moved = false;
  bool secrets = false;
  try {
    {
      TMemIniFile source(iniName);
      // Sealing comes before ImportFrom, so that the secrets do not reach the database in the
      // clear.
      secrets = ChangeSecrets(source, keyDir);
      // Filled under the temporary name, so another process that tests for dbName cannot find a
      // half-imported database.
      TSQLite3IniFile target(temp);
      target.ImportFrom(source);
    }  // closed: the file is complete
    // The connection writes without syncing: the copy is made durable here,
    // before it takes its name and long before the ini file is renamed.
    SyncFile(temp);
    moved = MoveIntoPlace(temp, dbName);
  } catch (...) {
    RemoveQuietly(temp);
    throw;
  }
  // The other process's database stays, and so does the ini file: blanking and renaming it is left
  // to the process that won.
  if (!moved) {
    RemoveQuietly(temp);
    return;
  }
  // Makes the new name durable before the ini file is touched; otherwise a crash could lose the
  // database after the original was already blanked.
  SyncFolderOf(dbName);
  // The copy kept as "<name>.imported" holds no secret in the clear: the
  // file is replaced whole with them blanked before it takes that name. A
  // blank or rename that fails is of no harm to the store: with the
  // database in place the ini file is never read again.
  if (secrets) {
    try {
      // The file is read again because the values in source are sealed by now, and ChangeSecrets
      // would not blank those.
      TSafeMemIniFile kept(iniName);
      ChangeSecrets(kept, "");
      kept.UpdateFile();
    } catch (const std::exception&) {
    }
  }
  std::error_code ec;
  // An ".imported" file from an earlier import is replaced.
  std::filesystem::rename(iniName, iniName + ".imported", ec);
  SyncFolderOf(iniName);
}
}  // namespace

std::unique_ptr<TCustomIniFile> OpenIni(const std::string& iniName, bool threadSafe, const std::string& importName,
                                        const std::string& keyDir) {
  // Only the extension changes, so "/d/tool.ini" and "/d/tool.cnt" both lead to "/d/tool.db3".
  // importName affects just the file that is imported, not the database that is opened.
  const std::string dbName = SetFileExtension(iniName, "db3");
  // No lock covers this test. Two processes may both start an import, and MoveIntoPlace lets one
  // of them win.
  if (!FileExists(dbName))
    CreateDatabase(dbName, importName.empty() ? iniName : importName,
                   keyDir.empty() ? ExtractFilePath(dbName) : keyDir);
  if (threadSafe) return std::make_unique<TSQLite3ThreadsafeIniFile>(dbName);
  return std::make_unique<TSQLite3MemIniFile>(dbName);
}

// ---- TebStorageAdapter ------------------------------------------

template <class Storage>
TebStorageAdapter<Storage>::TebStorageAdapter(std::unique_ptr<TCustomIniFile> ini, bool serialise)
    : ini_(std::move(ini)), serialise_(serialise) {
  // With dereferences ini_ without a test, so callers must pass an object.
  assert(ini_);
}

template <class Storage>
template <class F>
auto TebStorageAdapter<Storage>::With(F f) {
  // Without serialise_ no lock is taken here, and concurrent use rests on the ini object or the
  // callers. With it, the result is built before the lock is released; the plain auto return type
  // yields a value, not a reference.
  if (!serialise_) return f(*ini_);
  std::lock_guard<std::recursive_mutex> g(lock_);
  return f(*ini_);
}

// Turns an entry of the operation list into a method that calls IniName on the ini object inside
// With. The explicit result type makes the lambda convert to what the storage interface declares.
#define ZUDAZ_ADAPTER_FORWARD(Result, Name, IniName, Params, Args)        \
  template <class Storage>                                              \
  Result TebStorageAdapter<Storage>::Name Params {                      \
    return With([&](TCustomIniFile& ini) -> Result { return ini.IniName Args; }); \
  }
ZUDAZ_STORAGE_OPERATIONS(ZUDAZ_ADAPTER_FORWARD)
#undef ZUDAZ_ADAPTER_FORWARD

template class TebStorageAdapter<IebStorage>;
// The method bodies are in this source file, so an interface needs an instantiation here before
// other sources can link to its adapter.
template class TebStorageAdapter<IebGlobalStorage>;
template class TebStorageAdapter<iebUserStorage>;
template class TebStorageAdapter<IebCounterStorage>;
template class TebStorageAdapter<IebSharedStorage>;

// ---- TebStorageBase ------------------------------------------------------

template <class I, class Make>
Ref<I> TebStorageBase::Adapter(Ref<I>& field, Make make) {
  {
    // The usual path: an existing storage is returned without waiting for a creation in progress.
    std::lock_guard<std::mutex> g(fieldLock_);
    if (field) return field;
  }
  // make opens files and may import, so it runs under this lock alone; fieldLock_ stays free for
  // short reads such as GetGlobalFileName.
  std::lock_guard<TebCreationLock> guard(creationLock_);
  {
    // Looks again, as another thread may have created the storage while this one waited. Without
    // this, two adapters could exist for one field.
    std::lock_guard<std::mutex> g(fieldLock_);
    if (field) return field;
  }
  // If make throws, field stays empty and the next request tries again.
  Ref<I> made = make();
  std::lock_guard<std::mutex> g(fieldLock_);
  field = made;
  return made;
}

Ref<IebGlobalStorage> TebStorageBase::GetGlobalStorage() {
  return Adapter(global_, [this] { return Ref<IebGlobalStorage>(new TebGlobalStorageAdapter(CreateGlobalIni())); });
}

Ref<iebUserStorage> TebStorageBase::GetUserStorage() {
  return Adapter(user_, [this] { return Ref<iebUserStorage>(new TebUserStorageAdapter(CreateUserIni())); });
}

Ref<IebCounterStorage> TebStorageBase::GetCounterStorage() {
  return Adapter(counter_,
                 [this] { return Ref<IebCounterStorage>(new TebCounterStorageAdapter(CreateCounterIni())); });
}

// The store is its own form storage, so the returned reference keeps the whole store alive.
Ref<IebFormStorage> TebStorageBase::GetFormStorage() { return Ref<IebFormStorage>(this); }

// Does not create the storage: the name is empty until GetGlobalStorage has succeeded, and again
// after Reset. The reference copied under the lock keeps the storage alive if another thread
// resets meanwhile.
std::string TebStorageBase::GetGlobalFileName() {
  Ref<IebGlobalStorage> global;
  {
    std::lock_guard<std::mutex> g(fieldLock_);
    global = global_;
  }
  return global ? global->GetFileName() : std::string();
}

std::string TebStorageBase::GetUserFileName() {
  Ref<iebUserStorage> user;
  {
    std::lock_guard<std::mutex> g(fieldLock_);
    user = user_;
  }
  return user ? user->GetFileName() : std::string();
}

// Taking creationLock_ first waits for a running creation, which could otherwise store its result
// after the swap. The two locals are declared before the guard, so they are released after both
// locks. The counter storage is kept, and the next request for either of the others opens it anew.
void TebStorageBase::Reset() {
  Ref<IebGlobalStorage> global;
  Ref<iebUserStorage> user;
  std::lock_guard<TebCreationLock> guard(creationLock_);
  {
    std::lock_guard<std::mutex> g(fieldLock_);
    global.swap(global_);
    user.swap(user_);
  }
  // Callers that still hold a storage keep it until they let it go.
}

// An empty lock name means that this store takes no write lock.
void TebStorageBase::BeginWrite() {
  const std::string lock = WriteLockName();
  if (!lock.empty()) TSettingsWriteLock::Acquire(lock);
}

// The name is worked out again rather than remembered, so WriteLockName must give the same answer
// as at BeginWrite or another lock would be released.
void TebStorageBase::EndWrite() {
  const std::string lock = WriteLockName();
  if (!lock.empty()) TSettingsWriteLock::Release(lock);
}

// A scope_ of 1 selects the global storage; any other value falls to the user storage.
Ref<IebStorage> TebStorageBase::Scoped() {
  if (scope_ == 1) return GetGlobalStorage();
  return GetUserStorage();
}

// ---- Form storage ----------------------------------------------------------

namespace {
constexpr const char* kOptions = "Options";

// Form "Main" on a 1920 by 1080 screen gives "Main-1920x1080", so each screen size keeps a
// placement of its own.
std::string PlacementSection(const TFormView& form) {
  return form.Name() + "-" + IntToStr(form.ScreenWidth()) + "x" + IntToStr(form.ScreenHeight());
}

std::string ComponentSection(const TComponent& component) {
  return component.Owner() ? component.Owner()->Name() : std::string(kOptions);
}
}  // namespace

bool TebStorageBase::RestoreForm(TFormView& form) {
  Ref<iebUserStorage> user = GetUserStorage();
  const std::string section = PlacementSection(form);
  // -1 stands for a missing value. A real Left or Top may be negative too, so the test below gives
  // up only when all five are negative, leaving the form untouched.
  const int32_t state = user->ReadInteger(section, "WindowState", -1);
  const int32_t height = user->ReadInteger(section, "Height", -1);
  const int32_t width = user->ReadInteger(section, "Width", -1);
  const int32_t left = user->ReadInteger(section, "Left", -1);
  const int32_t top = user->ReadInteger(section, "Top", -1);
  if (state < 0 && height < 0 && width < 0 && left < 0 && top < 0) return false;
  // A missing or unknown state number becomes wsNormal.
  form.SetWindowState(state == 1   ? TWindowState::wsMinimized
                      : state == 2 ? TWindowState::wsMaximized
                                   : TWindowState::wsNormal);
  // Asks the form for its state after setting it, so that the stored bounds are not applied to a
  // minimised or maximised window.
  if (width > 0 && height > 0 && form.WindowState() == TWindowState::wsNormal) {
    // Starting from the current bounds lets a fixed-size form move but keep its size: a 300x200
    // form with 800x600 stored at 10,20 ends as 300x200 at 10,20.
    TFormBounds bounds = form.Bounds();
    bounds.Left = left;
    bounds.Top = top;
    if (form.Sizeable()) {
      bounds.Width = width;
      bounds.Height = height;
    }
    form.SetBounds(bounds);
  }
  return true;
}

void TebStorageBase::SaveForm(TFormView& form) {
  Ref<iebUserStorage> user = GetUserStorage();
  const std::string section = PlacementSection(form);
  const TWindowState state = form.WindowState();
  user->WriteInteger(section, "WindowState", static_cast<int32_t>(state));
  // A minimised or maximised window saves the bounds it would be restored to, not those it has
  // now.
  const TFormBounds bounds = state == TWindowState::wsNormal ? form.Bounds() : form.NormalBounds();
  user->WriteInteger(section, "Top", bounds.Top);
  user->WriteInteger(section, "Left", bounds.Left);
  user->WriteInteger(section, "Height", bounds.Height);
  user->WriteInteger(section, "Width", bounds.Width);
}

void TebStorageBase::ListGlobalSettings(TStringList& strings) { StorageToText(strings, *GetGlobalStorage()); }

// The owner's name is the section and the component's name the key: "Grid" owned by "Main" is key
// "Grid" in section "Main". -1 means nothing is stored.
int32_t TebStorageBase::ReadComponentOption(TComponent& component) {
  return GetUserStorage()->ReadInteger(ComponentSection(component), component.Name(), -1);
}

void TebStorageBase::WriteComponentOption(TComponent& component, int32_t value) {
  GetUserStorage()->WriteInteger(ComponentSection(component), component.Name(), value);
}

// Components without an owner share this section, so such a component and an option of the same
// name use one key.
int32_t TebStorageBase::ReadOption(const std::string& name) { return GetUserStorage()->ReadInteger(kOptions, name, -1); }

std::string TebStorageBase::ReadOptionString(const std::string& name) {
  return GetUserStorage()->ReadString(kOptions, name, "");
}

void TebStorageBase::WriteOption(const std::string& name, int32_t value) {
  GetUserStorage()->WriteInteger(kOptions, name, value);
}

void TebStorageBase::WriteOptionString(const std::string& name, const std::string& value) {
  GetUserStorage()->WriteString(kOptions, name, value);
}

// ---- The store's own storage operations ------------------------------------

#define ZUDAZ_SCOPED_FORWARD(Result, Name, IniName, Params, Args) \
  Result TebStorageBase::Name Params { return Scoped()->Name Args; }
// Operations called on the store itself go to the storage that scope_ selects at that moment,
// which is created if need be.
ZUDAZ_STORAGE_OPERATIONS(ZUDAZ_SCOPED_FORWARD)
#undef ZUDAZ_SCOPED_FORWARD

// ---- TebIniStore -----------------------------------------------------------

TebIniStore::TebIniStore(TIniStorePlace place) : place_(std::move(place)) {
  // Uses up the flag with an empty call, so that Place() returns the given place instead of
  // overwriting it with the process's own values.
  std::call_once(placeOnce_, [] {});
}

TIniStorePlace TebIniStore::Place() {
  // Taken on first use, not at creation: the framework may be creating the
  // store while its data directory is not known yet.
  std::call_once(placeOnce_, [this] {
    // Runs only for a store created without a place. If a call here throws, the flag stays unset
    // and the next Place() starts over.
    place_.Args = CommandLineArguments();
    place_.ExePath = ExecutableFileName();
    place_.DataDir = GetFramework()->GetMainDir();
    place_.Mode = Registrar()->GetMode();
    place_.UserName = GetWindowsUserName();
  });
  return place_;
}

std::string TebIniStore::GetGlobalIniName() { return GlobalIniName(Place()); }
std::string TebIniStore::GetUserIniName() { return UserIniName(Place()); }

std::string TebIniStore::WriteLockName() {
  // The lock file sits in the data directory or, without one, beside the global ini file: DataDir
  // "/d" gives "/d/Settings.lock". The result is never empty, so this store's write brackets take
  // a lock.
  const TIniStorePlace place = Place();
  const std::string folder = place.DataDir.empty() ? ExtractFilePath(GlobalIniName(place)) : place.DataDir;
  // An empty folder stays empty, giving a name relative to the working directory; a lone delimiter
  // would mean the root directory.
  return (folder.empty() ? folder : IncludeTrailingPathDelimiter(folder)) + "Settings.lock";
}

std::unique_ptr<TCustomIniFile> TebIniStore::CreateGlobalIni() {
  return OpenIni(GetGlobalIniName(), true, "", Place().DataDir);
}
std::unique_ptr<TCustomIniFile> TebIniStore::CreateUserIni() {
  return OpenIni(GetUserIniName(), false, "", Place().DataDir);
}
std::unique_ptr<TCustomIniFile> TebIniStore::CreateCounterIni() {
  // Its database is the global storage's: whichever of the two makes it
  // takes in the global ini file.
  const std::string global = GetGlobalIniName();
  // "tool.cnt" becomes "tool.db3" in OpenIni, the same file as for "tool.ini". Passing global as
  // the import name is needed because the default would look for a classic file named "tool.cnt".
  return OpenIni(SetFileExtension(global, "cnt"), true, global, Place().DataDir);
}
