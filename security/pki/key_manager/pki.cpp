/*
 * Keeps one key store interface for the process and guards its use with a re-entrant lock. The
 * store is opened on first use; TPKI's forwarding methods take the lock and pass the call to that
 * shared interface, so separate TPKI objects work on the same store. Encryption and decryption are
 * tried once more after a token login, and encryption also after a directory fetch.
 * AskPKIPassphrase and ConfirmTokenOrSendUnsigned let the lock go whole while they wait for an
 * answer, then take it back at its former depth.
 */
#include "security/pki/key_manager/pki.h"

#include <dlfcn.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/core/emailmanager.h"
#include "framework/core/exceptions.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "security/pki/directory/hicldap.h"
#include "security/pki/toolkit/pkierrors.h"

namespace {

// ---- The lock: re-entrant, and able to be let go whole around a prompt.
std::mutex gLockState;
std::condition_variable gLockFree;
// Means something only while gDepth is above 0; both are read and changed under gLockState.
std::thread::id gOwner;
int gDepth = 0;

// Takes the lock at a given depth in one step, after ReleaseAll. The caller must hold nothing: the
// wait has no owner test like the one in EnterPKILock, so a thread still holding the lock would
// wait on itself.
void Acquire(int depth) {
  std::unique_lock<std::mutex> state(gLockState);
  gLockFree.wait(state, [] { return gDepth == 0; });
  gOwner = std::this_thread::get_id();
  gDepth = depth;
}

// Lets the calling thread's hold go entirely; its depth, to take it again.
int ReleaseAll() {
  std::lock_guard<std::mutex> state(gLockState);
  // A result of 0 tells the caller to skip Acquire afterwards. A thread two levels deep gets 2 and
  // later takes both back, so the guards further up its stack still leave the right number of
  // times.
  if (gDepth == 0 || gOwner != std::this_thread::get_id()) return 0;
  const int depth = gDepth;
  gDepth = 0;
  gOwner = {};
  gLockFree.notify_all();
  return depth;
}

std::mutex gInstances;  // guards the pointers below, never held across a call
Ref<TPKIInterface> gPKI;
Ref<IPKIConfig> gConfig;
std::atomic<bool> gAvailable{false};

std::mutex gClockLock;
std::function<TDateTime()> gClock;

std::mutex gFormsLock;
TPKIKeyManagerView gKeyManagerView;
TPKIChangePassphrasePrompt gChangePrompt;
TPKITokenRequest gTokenRequest;

// The set clock runs under gClockLock, which is not re-entrant, so it must not lead back here or
// to SetPKIClock.
TDateTime ClockNow() {
  std::lock_guard<std::mutex> guard(gClockLock);
  return gClock ? gClock() : Now();
}

void LogLine(int32_t level, const std::string& caption, const std::string& text) {
  try {
    if (DefaultFrameworkRunning())
      if (Ref<IebLog> log = GetFramework()->GetLog()) log->Log(level, caption, text);
  } catch (const std::exception&) {
    // No log: the key manager goes on without.
  }
}

// Failures of the log itself are swallowed: callers are already handling an exception, and a
// second one would take its place.
void LogError(const std::exception& e, const std::string& location) {
  try {
    if (DefaultFrameworkRunning())
      if (Ref<IebLog> log = GetFramework()->GetLog()) log->LogException(&e, location);
  } catch (const std::exception&) {
  }
}

// Callers join a bare file name straight onto this, with no separator between.
std::string DataDir() { return GetFramework()->GetMainDir(); }

// Overwrites the characters first, because clear() alone changes the length and can leave the old
// text in the buffer.
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

// Takes no PKI lock itself, so whether other threads wait during the network search depends on
// what the caller holds.
std::vector<std::string> DirectoryValues(const std::string& name) {
  std::vector<std::string> values;
  THicLdap directory;
  directory.FindCertificates(name, values);
  return values;
}

}  // namespace

void EnterPKILock() {
  std::unique_lock<std::mutex> state(gLockState);
  // The owner's nested entry only counts up; waiting for depth 0 here would never end.
  if (gDepth > 0 && gOwner == std::this_thread::get_id()) {
    ++gDepth;
    return;
  }
  gLockFree.wait(state, [] { return gDepth == 0; });
  gOwner = std::this_thread::get_id();
  gDepth = 1;
}

// Called by the owning thread, once for each entry. After three entries the depth goes to 2, then
// 1, with nobody woken; the third call reaches 0 and frees the lock.
void LeavePKILock() {
  std::lock_guard<std::mutex> state(gLockState);
  assert(gDepth > 0 && gOwner == std::this_thread::get_id() && "the PKI lock is not held by this thread");
  if (--gDepth == 0) {
    gOwner = {};
    gLockFree.notify_all();
  }
}

// Succeeds when the lock is free or already this thread's, and then counts as an entry that needs
// its own LeavePKILock. After false nothing was taken, so nothing must be left.
bool TryEnterPKILock() {
  std::lock_guard<std::mutex> state(gLockState);
  if (gDepth > 0 && gOwner != std::this_thread::get_id()) return false;
  gOwner = std::this_thread::get_id();
  ++gDepth;
  return true;
}

bool PKILockHeld() {
  std::lock_guard<std::mutex> state(gLockState);
  return gDepth > 0 && gOwner == std::this_thread::get_id();
}

// ---- Process-wide state -----------------------------------------------------------

bool IsPKIAvailable() {
  // Read first without the lock to keep the usual call cheap, then again under it, since another
  // thread may have finished the probe during the wait.
  if (gAvailable.load()) return true;
  TPKILockGuard lock;
  if (gAvailable.load()) return true;
  // The load is only a probe, closed again at once; RTLD_NOW makes unresolved symbols fail here.
  // Failure is not remembered, so a toolkit that appears later is found by the next call.
  void* module = ::dlopen(PKIToolkitFileName().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  ::dlclose(module);
  gAvailable.store(true);
  return true;
}

Ref<TPKIInterface> GetPKIInterfaceIfMade() {
  std::lock_guard<std::mutex> guard(gInstances);
  return gPKI;
}

// Looks once without the PKI lock and again under it, so two threads arriving together open one
// store. The PKI lock is taken before gInstances wherever both are held; the reverse order could
// leave two threads waiting on each other.
Ref<TPKIInterface> GetPKIInterface() {
  if (Ref<TPKIInterface> made = GetPKIInterfaceIfMade()) return made;
  TPKILockGuard lock;
  if (Ref<TPKIInterface> made = GetPKIInterfaceIfMade()) return made;
  Ref<TPKIInterface> pki(new TPKIInterface);
  // A separate object from the one GetPKIConfig shares, used here only to set up the store.
  Ref<IPKIConfig> config(new TPKIConfig);
  pki->SetOptions(config->GetOptions());
  pki->OpenKeyRing(config->GetKeyringFile(), config->GetPassphrase());
  pki->SetDefaultKey(config->GetDefaultKey());
  // The process's only once its store is open: a first use that fails
  // (the folder not there yet, a damaged file) is tried again on the next.
  std::lock_guard<std::mutex> guard(gInstances);
  gPKI = pki;
  return pki;
}

Ref<IPKI> GetPKI() { return Ref<IPKI>(GetPKIInterface().get()); }

Ref<IPKIConfig> GetPKIConfig() {
  TPKILockGuard lock;
  {
    std::lock_guard<std::mutex> guard(gInstances);
    if (gConfig) return gConfig;
  }
  // Made with gInstances let go, while the PKI lock keeps a second thread from making another.
  Ref<IPKIConfig> config(new TPKIConfig);
  std::lock_guard<std::mutex> guard(gInstances);
  if (!gConfig) gConfig = config;
  return gConfig;
}

void ReleasePKI() {
  TPKILockGuard lock;
  // Declared after the guard and outside the inner block, so the old objects are let go once
  // gInstances is free but while the PKI lock is still held. The next GetPKIInterface opens a new
  // store.
  Ref<TPKIInterface> pki;
  Ref<IPKIConfig> config;
  {
    std::lock_guard<std::mutex> guard(gInstances);
    pki = std::move(gPKI);
    config = std::move(gConfig);
  }
  gAvailable.store(false);
}

void SetPKIClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> guard(gClockLock);
  gClock = std::move(clock);
}

void SetPKIKeyManagerView(TPKIKeyManagerView view) {
  std::lock_guard<std::mutex> guard(gFormsLock);
  gKeyManagerView = std::move(view);
}

void SetPKIChangePassphrasePrompt(TPKIChangePassphrasePrompt prompt) {
  std::lock_guard<std::mutex> guard(gFormsLock);
  gChangePrompt = std::move(prompt);
}

void SetPKITokenRequest(TPKITokenRequest request) {
  std::lock_guard<std::mutex> guard(gFormsLock);
  gTokenRequest = std::move(request);
}

// Returns the registered form's answer, or false when there is none. The callback is copied out
// first, so gFormsLock is not held while the form is open and the setters do not block.
bool ConfirmTokenOrSendUnsigned() {
  TPKITokenRequest request;
  {
    std::lock_guard<std::mutex> guard(gFormsLock);
    request = gTokenRequest;
  }
  if (!request) return false;
  // The form counts tokens on the main thread, under the lock.
  const int depth = ReleaseAll();
  bool answer = false;
  try {
    answer = request();
  } catch (...) {
    // Taken back before the exception goes on, because the caller's guards will leave the lock as
    // they unwind.
    if (depth > 0) Acquire(depth);
    throw;
  }
  if (depth > 0) Acquire(depth);
  return answer;
}

// Other threads can use the store while the prompt is open, so what the caller read from it
// earlier may have changed. The trimmed answer is left for the caller to wipe; if the prompt
// throws, passPhrase keeps its old value.
void AskPKIPassphrase(const std::string& prompt, std::string& passPhrase) {
  // The prompt may wait on the main thread, which may itself want the lock.
  const int depth = ReleaseAll();
  try {
    std::string answer;
    AskPassphraseOrAbort(prompt, answer);
    passPhrase = Trim(answer);
    Wipe(answer);
  } catch (...) {
    if (depth > 0) Acquire(depth);
    throw;
  }
  if (depth > 0) Acquire(depth);
}

// ---- Directory fetches and the retried operations ------------------------------------

TDirectoryImport ImportFromDirectory(const std::vector<std::string>& certificates,
                                     const std::vector<std::string>& crls) {
  TDirectoryImport result;
  Ref<TPKIInterface> pki = GetPKIInterface();
  TPKILockGuard lock;
  auto refuse = [&](const std::string& why) {
    LogLine(2, "ImportFromDirectory", "refused " + why);
    result.refused.push_back(why);
  };
  // Each value is judged alone: of four certificates with one untrusted, three are imported and
  // one reason is recorded. An exception from ImportCertificate is not a refusal and ends the
  // whole call.
  for (const std::string& value : certificates) {
    std::string why;
    if (!pki->DirectoryCertificateTrusted(value, why)) {
      refuse(why);
      continue;
    }
    pki->ImportCertificate(value);
    ++result.imported;
  }
  for (const std::string& value : crls) {
    // ImportCRL says no by throwing, so an EPKIException becomes a refusal and the next list is
    // tried; other exceptions leave the function.
    try {
      pki->ImportCRL(value);
      ++result.imported;
    } catch (const EPKIException& e) {
      refuse("a revocation list from the directory: " + e.Message());
    }
  }
  return result;
}

// Stricter than ImportFromDirectory: it wants exactly two values and checks both before importing
// either, so one untrusted certificate keeps the other out too. Failures are logged, then raised
// as EHL7FailedMethod.
bool LoadCertificateFromLdap(const std::string& name) {
  try {
    Ref<TPKIInterface> pki = GetPKIInterface();
    const std::vector<std::string> values = DirectoryValues(name);
    if (values.size() != 2) throw Exception("Not Found");
    TPKILockGuard lock;
    // Read anonymously and in the clear: only certificates the store's authorities vouch for.
    for (const std::string& value : values) {
      std::string why;
      if (!pki->DirectoryCertificateTrusted(value, why)) throw Exception("Refused " + why);
    }
    for (const std::string& value : values) pki->ImportCertificate(value);
    return true;
  } catch (const std::exception& e) {
    LogLine(2, "Error Obtaining Certificates for", name);
    LogError(e, "LoadCertificateFromLdap");
    E_Factory()->RaiseError<EHL7FailedMethod>(nullptr, "Error obtaining certificate (" + name + ") from HIC LDAP server");
  }
}

void PKIEncryptAndSign(const std::string& data, const std::string& recipient, std::string& result,
                       const std::string& signingKey) {
  Ref<IPKI> pki = GetPKI();
  TPKILockGuard lock;
  // A key other than the word "Default" also becomes the store's default key, and is not set back
  // afterwards.
  if (signingKey != "Default") pki->SetDefaultKey(signingKey);
  try {
    // Each handler deals with one cause and tries once more. An exception from the second try is
    // not caught by the neighbouring handler: a recipient certificate found missing only after the
    // login goes to the caller.
    pki->EncryptString(data, recipient, signingKey, result);
  } catch (const EPKITokenNotLoggedin&) {
    Ref<IPKIToken> token = pki->FindTokenByLabel(signingKey);
    // With no token of this label there is nothing to log in to, so the first exception goes on
    // unchanged.
    if (!token) throw;
    std::string passPhrase;
    AskPKIPassphrase(signingKey, passPhrase);
    token->Login(passPhrase);
    Wipe(passPhrase);
    pki->EncryptString(data, recipient, signingKey, result);
  } catch (const EPKIEncryptionCertificateNotFound&) {
    LoadCertificateFromLdap(recipient);
    pki->EncryptString(data, recipient, signingKey, result);
  }
}

void PKIDecryptAndVerify(const std::string& data, bool signatureRequired, std::string& signer,
                         std::string& plainText) {
  Ref<IPKI> pki = GetPKI();
  TPKILockGuard lock;
  try {
    pki->DecryptAndVerify(data, signer, signatureRequired, GetPKIConfig()->GetOptions(), plainText);
  } catch (const EPKITokenNotLoggedin&) {
    // No key name is passed in here, so the token to log in to is looked up by the configured
    // default key.
    Ref<IPKIToken> token = pki->FindTokenByLabel(GetPKIConfig()->GetDefaultKey());
    if (!token) throw;
    std::string passPhrase;
    AskPKIPassphrase(token->GetLabel(), passPhrase);
    token->Login(passPhrase);
    Wipe(passPhrase);
    pki->DecryptAndVerify(data, signer, signatureRequired, GetPKIConfig()->GetOptions(), plainText);
  }
}

// ---- TPKI -------------------------------------------------------------------------

TPKI::TPKI() : tokenCountTime_(ClockNow() - 1.0 / 86400000.0) {
  // Set before the map is loaded below, so locations match whatever their case from the first
  // lookup.
  tokenMap_.SetCaseSensitive(false);
  // Stands outside the try blocks: an exception from opening the store or installing the roots
  // ends the construction, while trouble with the map files below is only logged.
  if (IsPKIAvailable()) InstallRootsAndModules();
  try {
    const std::string obsolete = DataDir() + "PKIKeyMap.txt";
    if (FileExists(obsolete) && std::remove(obsolete.c_str()) != 0) throw EOSError(std::strerror(errno), errno);
  } catch (const std::exception& e) {
    LogError(e, "TPKI.Create-1");
  }
  try {
    const std::string map = MapFile();
    if (FileExists(map)) tokenMap_.SetText(LoadFileToString(map));
  } catch (const std::exception& e) {
    LogError(e, "TPKI.Create-2");
  }
}

std::string TPKI::MapFile() const { return DataDir() + "PKITokenMap.txt"; }

bool TPKI::TokensPresent(int32_t& count) {
  count = 0;
  if (!IsPKIAvailable()) return false;
  const TDateTime now = ClockNow();
  // TDateTime counts in days, so the factor gives milliseconds: 1.5 seconds is 1500 and asks the
  // store again, while exactly 1000 still uses the kept count.
  const long long elapsed = std::llround((now - tokenCountTime_) * 86400000.0);
  // The key store view asks on every idle update: a held lock keeps the last count.
  if (elapsed > 1000 && TryEnterPKILock()) {
    try {
      tokenCount_ = GetPKI()->TokenCount();
    } catch (...) {
      LeavePKILock();
      throw;
    }
    LeavePKILock();
    // Moved on only after a successful count, so after an exception or a busy lock the next call
    // tries again without another second's wait.
    tokenCountTime_ = now;
  }
  count = tokenCount_;
  return tokenCount_ > 0;
}

int32_t TPKI::TokenCount() {
  int32_t count = 0;
  TokensPresent(count);
  return count;
}

// Body of the forwarding methods. The guard lasts until the forwarded call has returned, and
// GetPKI may enter the lock again inside it. It ends in a return, so no statement after it would
// run.
#define TPKI_CALL(call) \
  TPKILockGuard lock;   \
  return GetPKI()->call;

void TPKI::OpenKeyRing(const std::string& fileName, const std::string& passPhrase) {
  TPKI_CALL(OpenKeyRing(fileName, passPhrase))
}
void TPKI::ShowKeyManager() {
  TPKIKeyManagerView view;
  {
    std::lock_guard<std::mutex> guard(gFormsLock);
    view = gKeyManagerView;
  }
  // A missing view is an error, whereas a missing passphrase prompt makes ChangeTokenPassphrase
  // return quietly.
  if (!view) throw EPKIException("The key store view is not available");
  view();
}

void TPKI::ChangeTokenPassphrase(int32_t index) {
  TPKIChangePassphrasePrompt prompt;
  {
    std::lock_guard<std::mutex> guard(gFormsLock);
    prompt = gChangePrompt;
  }
  std::string current, replacement;
  if (!prompt || !prompt(current, replacement)) return;
  try {
    // The overload takes the PKI lock only now; this function takes none while the prompt waits.
    ChangeTokenPassphrase(index, current, replacement);
  } catch (...) {
    Wipe(current);
    Wipe(replacement);
    throw;
  }
  Wipe(current);
  Wipe(replacement);
}

void TPKI::ChangeTokenPassphrase(int32_t index, const std::string& current, const std::string& replacement) {
  TPKI_CALL(ChangeTokenPassphrase(index, current, replacement))
}
void TPKI::DeleteCertificate(const Ref<IPKICertificate>& certificate) { TPKI_CALL(RemoveCertificate(certificate)) }
void TPKI::ExportCertificate(const Ref<IPKICertificate>& certificate, const std::string& fileName) {
  TPKI_CALL(ExportCertificateToFile(certificate, fileName))
}
std::string TPKI::ExportP12(const Ref<IPKICertificate>& certificate, const std::string& password) {
  TPKI_CALL(ExportP12(certificate, password))
}
bool TPKI::FindCertificate(const std::string& name, uint8_t kind, Ref<IPKICertificate>& certificate) {
  TPKI_CALL(FindCertificate(name, kind, certificate))
}
Ref<IPKICertificates> TPKI::GetCertificates(uint8_t kind) { TPKI_CALL(GetCertificates(kind)) }
std::string TPKI::GetDefaultKey() { TPKI_CALL(GetDefaultKey()) }
Ref<IPKIModules> TPKI::GetModules() { TPKI_CALL(GetModules()) }
Ref<IPKIStore> TPKI::GetStore() { TPKI_CALL(GetStore()) }
Ref<IPKITokens> TPKI::GetTokens() { TPKI_CALL(GetTokens()) }
Ref<IPKICRLs> TPKI::GetCRLs() { TPKI_CALL(GetCRLs()) }
void TPKI::ImportCertificate(const std::string& data) { TPKI_CALL(ImportCertificate(data)) }
void TPKI::ImportCRL(const std::string& data) { TPKI_CALL(ImportCRL(data)) }
void TPKI::ImportP12(const std::string& data, const std::string& password) { TPKI_CALL(ImportP12(data, password)) }
void TPKI::ImportP12(const std::string& data, const std::string& password,
                     std::vector<Ref<IPKICertificate>>& rootsLeftOut) {
  TPKI_CALL(ImportP12(data, password, rootsLeftOut))
}
bool TPKI::VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                             std::string& detail) {
  TPKI_CALL(VerifyClearSigned(content, signature, signer, detail))
}
void TPKI::SignClear(const std::string& data, const Ref<IPKICertificate>& certificate, std::string& signature) {
  TPKI_CALL(SignClear(data, certificate, signature))
}
void TPKI::SignClearDescribed(const std::string& data, const Ref<IPKICertificate>& certificate,
                              const std::string& description, std::string& signature) {
  TPKI_CALL(SignClearDescribed(data, certificate, description, signature))
}
bool TPKI::VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                             std::string& detail, std::string& description) {
  TPKI_CALL(VerifyClearSigned(content, signature, signer, detail, description))
}

Ref<IPKICertificateVerification> TPKI::VerifyCertificate(const Ref<IPKICertificate>& certificate) {
  TPKI_CALL(VerifyCertificate(certificate))
}

void TPKI::InstallRootsAndModules() {
  // Held over both calls, so no other thread gets the lock between the roots and the modules.
  TPKILockGuard lock;
  Ref<IPKI> pki = GetPKI();
  pki->InstallRootCertificates();
  pki->AddTokenModules();
}

// Does two jobs in one pass. The list names collects certificates whose private key is available;
// tokenMap_ gets an entry for each signing certificate located elsewhere than "STORE", with or
// without its key. A certificate on a token with its key goes into both.
void TPKI::RebuildTokenMap(TStringList& names) {
  Ref<IPKICertificates> signing = GetCertificates(pkiSigningCertificates);
  for (int32_t i = 0; i < signing->Count(); ++i) {
    Ref<IPKICertificate> certificate = signing->GetCertificate(i);
    if (certificate->IsPrivateKeyAvailable()) names.Add(certificate->CommonName());
    const std::string location = certificate->GetLocation();
    if (!SameText(location, "STORE")) tokenMap_.SetValue(location, certificate->CommonName());
  }
  std::string text;
  // The whole map is written, entries from earlier runs included, one per line as the constructor
  // loads it.
  for (int32_t i = 0; i < tokenMap_.Count(); ++i) text += tokenMap_[i] + "\r\n";
  SaveStringToFile(MapFile(), text);
}

// The kept map answers first, so certificates are listed only for an unknown location. If the
// rebuild does not help, a sole available key gives its name. With none or several, keyName is
// used: "A : 12" as it stands because of the colon, "12" behind the fixed prefix.
std::string TPKI::ResolveTokenKeyName(const std::string& keyName, const std::string& location) {
  if (std::string mapped = tokenMap_.Values(location); !mapped.empty()) return mapped;
  TStringList names;
  RebuildTokenMap(names);
  if (std::string mapped = tokenMap_.Values(location); !mapped.empty()) return mapped;
  if (names.Count() == 1) return names[0];
  return keyName.find(':') != std::string::npos ? keyName : "Medicare Australia PKI Key - " + keyName;
}

bool TPKI::LoadCertificatesFromLDAP(const std::string& name) {
  try {
    const std::vector<std::string> values = DirectoryValues(name);
    // One value causes both reports, since 1 is odd as well; three cause only the second. No
    // values cause neither, just the log line and false.
    if (values.size() == 1) ReportLdapWarning(name, "Warning: Only 1 certificate returned from HIC LDAP");
    if (values.size() % 2 == 1)
      ReportLdapWarning(name, "Error: An uneven number of certificates were retrieved from HIC LDAP");
    if (values.size() % 2 == 0 && values.size() > 1) {
      LogLine(1, "Updating certificates", name);
      // One import is enough for true: of four values with three refused, the name still counts as
      // updated.
      if (ImportFromDirectory(values, {}).imported > 0) return true;
    }
    LogLine(2, "Bad certificates for", name);
    return false;
  } catch (const std::exception& e) {
    LogLine(2, "Error Obtaining Certificates for", name);
    LogError(e, "TPKI.LoadCertificatesFromLDAP");
    E_Factory()->RaiseError<EHL7FailedMethod>(this, "Error obtaining certificate from HIC LDAP server : " +
                                                        ExceptionMessage(e));
  }
}

void TPKI::ReportLdapWarning(const std::string& name, const std::string& message) {
  const std::string text = "Message: " + message + "\r\nCommon Name: " + name;
  LogLine(2, text, "");
  // Without a mail manager the log line is all. The caller is inside its try block, so a standard
  // exception from sending is handled there as a failed fetch.
  if (Ref<IEMailManager> mail = GetEMailManager())
    mail->SendMail(text + "\r\nServer: " + ExecutableName(), "", "HIC LDAP warning for " + name, {}, false);
}
