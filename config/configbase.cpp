/*
 * Implements the locking and the typed access that configuration areas share. An access opens a
 * guard, which takes the process-wide mutex and then the stores' brackets, and works on the global
 * or user storage of the area's framework. Writers call Commit before the guard ends, so the files
 * are updated while the bracket is still held. Booleans as text, comma lists, secrets, base64 and
 * HL7 dates are conversions laid over the plain string access.
 */
#include "config/configbase.h"

#include <cstdlib>
#include <exception>

#include "framework/core/base64.h"
#include "framework/core/creationlock.h"
#include "framework/core/ieblog.h"
#include "framework/settings/secretvalue.h"
#include "hl7/datetime/hl7datetime.h"
#include "platform/sysutils.h"

std::recursive_mutex& ConfigMutex() {
  // Never destroyed: guards may be taken while the process ends.
  static std::recursive_mutex* const mutex = new std::recursive_mutex;
  return *mutex;
}

// Never destroyed either, so it stays usable while the process ends.
TebCreationLock& ConfigCreationLock() {
  static TebCreationLock* const lock = new TebCreationLock;
  return *lock;
}

// The mutex is taken first, in the initializer, so the framework is asked for its ISync under the
// lock. Without an ISync the guard is the mutex alone.
TConfigReadGuard::TConfigReadGuard() : hold_(ConfigMutex()) {
  sync_ = GetFramework()->GetSync();
  if (sync_) sync_->BeginRead();
}

// The body runs before the members are destroyed, so the bracket ends while the mutex is still
// held.
TConfigReadGuard::~TConfigReadGuard() {
  if (sync_) sync_->EndRead();
}

// The default framework's bracket first, then the own one's: every guard
// takes them in that order, in every instance.
TConfigWriteGuard::TConfigWriteGuard(IFramework* own) : hold_(ConfigMutex()) {
  default_ = GetFramework();
  // own_ stays empty when no framework was named or it is the default one; Commit then flushes
  // only once.
  if (own && own != default_.get()) own_ = own;
  sync_ = default_->GetSync();
  if (sync_) sync_->BeginWrite();
  // A constructor that throws gets no destructor call, so the bracket already begun on the default
  // store must be ended here. The mutex is released by its own member.
  try {
    if (own_) ownSync_ = own_->GetSync();
    if (ownSync_ == sync_) ownSync_ = nullptr;  // one store: one bracket
    if (ownSync_) ownSync_->BeginWrite();
  } catch (...) {
    // The second bracket did not begin, so it is only forgotten, not ended.
    ownSync_ = nullptr;
    if (sync_) sync_->EndWrite();
    throw;
  }
}

TConfigWriteGuard::~TConfigWriteGuard() {
  // Ended in the reverse order of their beginning.
  if (ownSync_) ownSync_->EndWrite();
  if (sync_) sync_->EndWrite();
}

namespace {

// Either storage may be absent and is then skipped. A failure in the global one is raised before
// the user one is tried.
void Flush(IFramework& framework) {
  if (Ref<IebStorage> global = framework.GetGlobalStorage()) global->UpdateFile();
  if (Ref<IebStorage> user = framework.GetUserStorage()) user->UpdateFile();
}

}  // namespace

void TConfigWriteGuard::Commit() {
  // Called inside the bracket, so no other instance that respects it writes between the change and
  // the flush.
  Flush(*default_);
  // A named framework's own storages hold what its areas wrote.
  if (own_) Flush(*own_);
}

TAutoWriteLock::~TAutoWriteLock() {
  try {
    // guard_ is destroyed after this body, so the flush still happens under the lock and the
    // brackets.
    guard_.Commit();
  } catch (const std::exception& e) {
    // Logging may fail as well, and an exception leaving a destructor would end the process, so
    // that failure is dropped.
    try {
      if (Ref<IebLog> log = GetFramework()->GetLog()) log->LogException(&e, "TAutoWriteLock.Destroy");
    } catch (...) {
    }
  }
}

// The guard is a member of the object, so the bracket is already open when the reference is
// returned. The caller must keep the reference, or the bracket ends at once.
Ref<IInterface> BeginConfigRead() { return Ref<IInterface>(static_cast<IebObjectIdentity*>(new TAutoReadLock)); }
Ref<IInterface> BeginConfigWrite() { return Ref<IInterface>(static_cast<IebObjectIdentity*>(new TAutoWriteLock)); }

bool ConfigTextToBool(const std::string& text) {
  // Blanks around the text do not matter: " True " is true, "2" is true, "0" and "yes" are false.
  const std::string t = Trim(text);
  if (SameText(t, "true")) return true;
  if (SameText(t, "false")) return false;
  int32_t number = 0;
  return TryStrToInt(t, number) && number != 0;
}

TConfigObjectBase::TConfigObjectBase(Ref<IFramework> framework, std::string section)
    : framework_(std::move(framework)), section_(std::move(section)) {}

Ref<IebStorage> TConfigObjectBase::Storage(TConfigStore store) const {
  Ref<IebStorage> storage = store == TConfigStore::User ? framework_->GetUserStorage() : framework_->GetGlobalStorage();
  // Raising here lets the accessors use the result without testing it.
  if (!storage) throw Exception("The framework has no settings storage");
  return storage;
}

std::string TConfigObjectBase::MainDir() const { return framework_->GetMainDir(); }

// The pattern of the plain reads: guard first, then the storage, with the default handed to the
// store for an absent key.
std::string TConfigObjectBase::ReadString(TConfigStore store, const std::string& section, const char* key,
                                          const std::string& def) {
  TConfigReadGuard guard;
  return Storage(store)->ReadString(section, key, def);
}

void TConfigObjectBase::WriteString(TConfigStore store, const std::string& section, const char* key,
                                    const std::string& value) {
  // If finding the storage or writing raises, Commit is skipped and the guard's destructor still
  // ends the brackets.
  TConfigWriteGuard guard(framework_.get());
  Storage(store)->WriteString(section, key, value);
  guard.Commit();
}

int32_t TConfigObjectBase::ReadInteger(TConfigStore store, const std::string& section, const char* key, int32_t def) {
  TConfigReadGuard guard;
  return Storage(store)->ReadInteger(section, key, def);
}

void TConfigObjectBase::WriteInteger(TConfigStore store, const std::string& section, const char* key, int32_t value) {
  TConfigWriteGuard guard(framework_.get());
  Storage(store)->WriteInteger(section, key, value);
  guard.Commit();
}

bool TConfigObjectBase::ReadBool(TConfigStore store, const std::string& section, const char* key, bool def) {
  TConfigReadGuard guard;
  return Storage(store)->ReadBool(section, key, def);
}

void TConfigObjectBase::WriteBool(TConfigStore store, const std::string& section, const char* key, bool value) {
  TConfigWriteGuard guard(framework_.get());
  Storage(store)->WriteBool(section, key, value);
  guard.Commit();
}

TDateTime TConfigObjectBase::ReadDateTime(TConfigStore store, const std::string& section, const char* key,
                                          TDateTime def) {
  TConfigReadGuard guard;
  return Storage(store)->ReadDateTime(section, key, def);
}

void TConfigObjectBase::WriteDateTime(TConfigStore store, const std::string& section, const char* key,
                                      TDateTime value) {
  TConfigWriteGuard guard(framework_.get());
  Storage(store)->WriteDateTime(section, key, value);
  guard.Commit();
}

bool TConfigObjectBase::ReadBoolText(TConfigStore store, const std::string& section, const char* key,
                                     const std::string& def) {
  // The default is text and goes through the same conversion. It stands in only for an absent key:
  // stored text that cannot be understood reads as false, even when def is "True".
  return ConfigTextToBool(ReadString(store, section, key, def));
}

void TConfigObjectBase::WriteBoolText(TConfigStore store, const std::string& section, const char* key, bool value) {
  WriteString(store, section, key, value ? "True" : "False");
}

void TConfigObjectBase::ReadComma(TConfigStore store, const std::string& section, const char* key, TStringList& list) {
  list.SetCommaText(ReadString(store, section, key, ""));
}

void TConfigObjectBase::WriteComma(TConfigStore store, const std::string& section, const char* key,
                                   const TStringList& list) {
  WriteString(store, section, key, list.CommaText());
}

void TConfigObjectBase::ReadSectionValues(TConfigStore store, const std::string& section, TStringList& list) {
  TConfigReadGuard guard;
  Storage(store)->ReadSectionValues(section, list);
}

void TConfigObjectBase::WriteSectionValues(TConfigStore store, const std::string& section, const TStringList& list) {
  TConfigWriteGuard guard(framework_.get());
  Ref<IebStorage> storage = Storage(store);
  // Erasing first removes keys that are no longer in the list. As the guard spans the whole
  // rewrite, readers using a guard do not meet a half-filled section.
  storage->EraseSection(section);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string& line = list[i];
    // Split at the first "=" only: "path=a=b" gives the key "path" and the value "a=b". A line
    // without "=" becomes a key with an empty value, since substr up to npos takes the whole line.
    const size_t eq = line.find('=');
    storage->WriteString(section, line.substr(0, eq), eq == std::string::npos ? std::string() : line.substr(eq + 1));
  }
  guard.Commit();
}

void TConfigObjectBase::ReadSectionKeys(TConfigStore store, const std::string& section, TStringList& list) {
  TConfigReadGuard guard;
  Storage(store)->ReadSection(section, list);
}

void TConfigObjectBase::WriteSectionKeys(TConfigStore store, const std::string& section, const TStringList& list,
                                         const std::string& keyValue) {
  TConfigWriteGuard guard(framework_.get());
  Ref<IebStorage> storage = Storage(store);
  // Under the same guard as the writes below, so names missing from the list disappear in one
  // step. An empty list leaves the section empty.
  storage->EraseSection(section);
  for (int32_t i = 0; i < list.Count(); ++i) storage->WriteString(section, list[i], keyValue);
  guard.Commit();
}

std::string TConfigObjectBase::ReadSecret(TConfigStore store, const std::string& section, const char* key,
                                          const std::string& def) {
  TConfigReadGuard guard;
  Ref<IebStorage> storage = Storage(store);
  // Asked separately so that only a missing key yields def; a key stored empty goes on to Open.
  // One guard covers both calls, so the key cannot vanish in between.
  if (!storage->ValueExists(section, key)) return def;
  return SecretValue::Open(MainDir(), storage->ReadString(section, key, ""));
}

void TConfigObjectBase::WriteSecret(TConfigStore store, const std::string& section, const char* key,
                                    const std::string& value) {
  // Sealed before WriteString takes its guard, so only sealed text is handed to the storage.
  WriteString(store, section, key, SecretValue::Seal(MainDir(), value));
}

std::string TConfigObjectBase::ReadBase64(TConfigStore store, const std::string& section, const char* key,
                                          const std::string& def) {
  TConfigReadGuard guard;
  Ref<IebStorage> storage = Storage(store);
  // As in ReadSecret, a key that exists but is empty is decoded and does not fall back to def.
  if (!storage->ValueExists(section, key)) return def;
  return Base64DecodeLenient(storage->ReadString(section, key, ""));
}

void TConfigObjectBase::WriteBase64(TConfigStore store, const std::string& section, const char* key,
                                    const std::string& value) {
  WriteString(store, section, key, Base64Encode(value));
}

TDateTime TConfigObjectBase::ReadHL7Date(TConfigStore store, const std::string& section, const char* key,
                                         TDateTime def) {
  const std::string text = ReadString(store, section, key, "");
  if (text.empty()) return def;
  const TDateTime day = HL7DateToDateTime(text);
  // The converter reports unreadable text as the null date, which is turned into def here so that
  // callers need no check of their own.
  return day == kHL7NullDate ? def : day;
}

void TConfigObjectBase::WriteHL7Date(TConfigStore store, const std::string& section, const char* key, TDateTime value) {
  WriteString(store, section, key, DateTimeToHL7Date(value));
}
