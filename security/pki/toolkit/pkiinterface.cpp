/*
 * Holds one toolkit session and one open store and runs searches, imports, exports, token work and
 * trust tests on them. The session is created on first use, and OpenKeyRing or CreateKeyRing then
 * sets the store handle that the other methods work on. Handles needed only during a call go into
 * a TPKIReleaseList or are released at once, while handles of results pass to wrapper objects that
 * receive this interface as their owner. Certificates from the directory go through the same trust
 * test as the public check, and do so before the import.
 */
#include "security/pki/toolkit/pkiinterface.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "platform/resources.h"
#include "platform/streams.h"
#include "platform/sysutils.h"
#include "security/pki/directory/hicldap.h"
#include "security/pki/toolkit/pkierrors.h"

namespace {

// RaisePKIError has no row for 102, so a missing store arrives as EPKIZVException, not as
// EPKINoStore, which belongs to code 26.
constexpr int32_t kNoStoreCode = 102;
constexpr int32_t kArgumentCode = -1;
// The same number as kPKITokenRemovedCode: RaisePKIError throws a plain EPKIException for it and
// keeps the text given, so the message is what tells the two cases apart.
constexpr int32_t kDirectoryCode = 105;

void LogLine(int32_t level, const std::string& caption, const std::string& text) {
  try {
    if (DefaultFrameworkRunning())
      if (Ref<IebLog> log = GetFramework()->GetLog()) log->Log(level, caption, text);
  } catch (const std::exception&) {
    // No log to write to: the PKI goes on without.
  }
}

// A name as the toolkit prints it inside a distinguished name: the
// specials of RFC 2253 escaped, so "Lo, Dr" is found as "CN=Lo\, Dr", and
// so are a blank or "#" first and a blank last.
std::string EscapedNameValue(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (std::string_view(",+\"\\<>;").find(c) != std::string_view::npos || (i == 0 && (c == ' ' || c == '#')) ||
        (i + 1 == name.size() && c == ' '))
      out += '\\';
    out += c;
  }
  return out;
}

// A pass phrase lives no longer than the store it opened.
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

}  // namespace

const std::vector<TPKIRootAuthority>& HealthRootAuthorities() {
  static const std::vector<TPKIRootAuthority> kRoots = {
      {"CAPL Root Certification Authority", "CERT_CAPL_ROOT_CA_EXP_20091112", "CRL_CAPL_Root_Certification_Authority"},
      {"BCAPL Health OCA", "CERT_BCAPL_HEALTH_OCA_EXP_20050220", "CRL_BCAPL_Health_OCA"},
      {"SecureNet Limited Root Certification Authority", "CERT_SecureNet_Root_CA_EXP_20221010",
       "CRL_SecureNet_Limited_Root_Certification_Authority"},
      {"SecureNet Health OCA", "CERT_SecureNet_Health_OCA_exp_20121119", "CRL_SecureNet_Health_OCA"},
      {"Medicare Australia Root Certification Authority", "CERT_Medicare_Australia_Root_CA_exp20260710",
       "CRL_Medicare_Australia_Root_CA"},
      {"Medicare Australia Organisation Certification Authority",
       "CERT_Medicare_Australia_Organisation_CA_exp20160710", "CRL_Medicare_Australia_Organisation_CA"},
  };
  return kRoots;
}

namespace {
// Guards gRoots, which is empty as long as no other list has been set.
std::mutex gRootsLock;
std::vector<TPKIRootAuthority> gRoots;
}  // namespace

// Returns a copy made under the lock, so a later SetDefaultRootAuthorities cannot change a list
// the caller is walking through.
std::vector<TPKIRootAuthority> DefaultRootAuthorities() {
  std::lock_guard<std::mutex> guard(gRootsLock);
  return gRoots.empty() ? HealthRootAuthorities() : gRoots;
}

// Setting an empty list brings HealthRootAuthorities back, because empty is read as "not set"; it
// is no way to ask for no authorities at all.
void SetDefaultRootAuthorities(std::vector<TPKIRootAuthority> authorities) {
  std::lock_guard<std::mutex> guard(gRootsLock);
  gRoots = std::move(authorities);
}

const std::vector<TPKITokenModuleType>& TokenModuleTypes() {
  static const std::vector<TPKITokenModuleType> kTypes = {
      {"iKey", "IKEY MODULE", "Dkck201.dll"},
      {"AET", "AET MODULE", "aetpkss1.dll"},
  };
  return kTypes;
}

// The setting goes before the built-in library name, which is its fallback. A value that is blank
// after trimming makes AddTokenModules skip the module.
std::string TokenModuleLibrary(const TPKITokenModuleType& type) {
  if (DefaultFrameworkRunning())
    if (Ref<IebStorage> storage = GetFramework()->GetGlobalStorage())
      return Trim(storage->ReadString("PKI", type.settingKey, type.defaultLibrary));
  return type.defaultLibrary;
}

// ---- Session and store ---------------------------------------------------------

TPKIInterface::TPKIInterface(const std::string& toolkitFile) : binding_(std::make_unique<TPKIAPI>(true, toolkitFile)) {}

TPKIInterface::~TPKIInterface() { Close(); }

// Puts the handles back to 0 after releasing them, so that a second call, such as the destructor's
// after an explicit Close, does not release them twice, and a later Session() starts a new
// session.
void TPKIInterface::Close() {
  binding_->Release(creation_, "PsiCreateSession");
  binding_->Release(session_, "PsiSession");
  binding_->Release(store_, "PsiStore");
  creation_ = session_ = store_ = 0;
  storeCipher_ = kPKIDefaultCipher;
  storeDigest_ = kPKIDefaultDigest;
  Wipe(passPhrase_);
  keyRingFile_.clear();
}

// The two handles are tested separately: if PsiGetSession throws, creation_ is kept and the next
// call repeats just the second step. The caller borrows the result and must not release it.
TPKIHandle TPKIInterface::Session() {
  if (creation_ == 0) creation_ = binding_->PsiCreateSession();
  if (session_ == 0) session_ = binding_->PsiGetSession(creation_);
  return session_;
}

// Returns the interface's own handle, borrowed. The text names the calling method, so the message
// tells which operation lacked a store.
TPKIHandle TPKIInterface::RequireStore(const std::string& text) {
  if (store_ == 0) RaisePKIError(kNoStoreCode, text);
  return store_;
}

void TPKIInterface::OpenKeyRing(const std::string& fileName, const std::string& passPhrase) {
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(*binding_));
  // The handle of the opening is released at the end of the method; the store taken from it below
  // is a handle of its own and has to be released separately.
  const TPKIHandle opening = releases->Add(binding_->PsiOpenStore(Session(), fileName), "PsiOpenStore");
  const TPKIHandle store = binding_->PsiGetStore(opening);
  if (store == 0) RaisePKIError(kNoStoreCode, "No store has been opened:OpenKeyRing");
  // Connected before it takes the open store's place: a refused pass phrase
  // leaves the store that was open in use.
  try {
    binding_->Release(binding_->PsiConnect(store, passPhrase), "PsiConnect");
  } catch (...) {
    binding_->Release(store, "PsiStore");
    throw;
  }
  // The connection stands, so the former store can go; on a first opening store_ is still 0 here.
  binding_->Release(store_, "PsiStore");
  store_ = store;
  // These two record what the store was last told. A new store has been told nothing, so they
  // return to the defaults and ApplyMessageSettings sends any differing setting again.
  storeCipher_ = kPKIDefaultCipher;
  storeDigest_ = kPKIDefaultDigest;
  // File name and pass phrase are kept for RenewSession, which opens the same key ring again
  // without asking the user.
  keyRingFile_ = fileName;
  passPhrase_ = passPhrase;
}

void TPKIInterface::CreateKeyRing(const std::string& fileName, const std::string& passPhrase) {
  // Checked before the toolkit is called, so an existing key ring is neither opened nor
  // overwritten, and the store in use stays in place.
  if (FileExists(fileName)) RaisePKIError(kArgumentCode, "Store already exists");
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(*binding_));
  const TPKIHandle created =
      releases->Add(binding_->PsiCreateStore(Session(), fileName, passPhrase), "PsiCreateStore");
  const TPKIHandle store = binding_->PsiGetStore(created);
  binding_->Release(store_, "PsiStore");
  store_ = store;
  storeCipher_ = kPKIDefaultCipher;
  storeDigest_ = kPKIDefaultDigest;
}

void TPKIInterface::ApplyMessageSettings() {
  if (store_ == 0) return;
  // The defaults hold when no framework or no storage is there, and also when the setting is blank
  // after trimming.
  std::string cipher = kPKIDefaultCipher, digest = kPKIDefaultDigest;
  if (DefaultFrameworkRunning())
    if (Ref<IebStorage> storage = GetFramework()->GetGlobalStorage()) {
      cipher = Trim(storage->ReadString("PKI", "CIPHER", ""));
      digest = Trim(storage->ReadString("PKI", "DIGEST", ""));
      if (cipher.empty()) cipher = kPKIDefaultCipher;
      if (digest.empty()) digest = kPKIDefaultDigest;
    }
  // The toolkit is called only for a change. The record is updated after the call, so an option
  // whose setting threw is tried again next time.
  if (cipher != storeCipher_) {
    binding_->PsiSetOption(store_, "Cipher", cipher);
    storeCipher_ = cipher;
  }
  if (digest != storeDigest_) {
    binding_->PsiSetOption(store_, "Digest", digest);
    storeDigest_ = digest;
  }
}

// False means that nothing was touched and the old session goes on. The count includes handles
// held by certificates or lists still in use, so callers have to let go of those first.
bool TPKIInterface::RenewSession() {
  // The interface's three handles and nothing else: no object handed out
  // still reads through the old session.
  if (PKIHandleCount() != 3) return false;
  binding_->Release(store_, "PsiStore");
  binding_->Release(session_, "PsiSession");
  binding_->Release(creation_, "PsiCreateSession");
  // From here until OpenKeyRing succeeds there is no store. If the opening throws, store_ stays 0
  // and RequireStore refuses the calls that go through it.
  store_ = session_ = creation_ = 0;
  const std::string file = keyRingFile_;
  const std::string passPhrase = passPhrase_;
  OpenKeyRing(file, passPhrase);
  return true;
}

// ---- Listings ------------------------------------------------------------------

Ref<IPKISession> TPKIInterface::GetSession() {
  // The interface hands itself over as owner, as the listings below do too: the objects work
  // through binding_ and its handles, which end with this interface.
  return Ref<IPKISession>(new TPKISession(Session(), *binding_, Ref<IInterface>(static_cast<IPKI*>(this))));
}

Ref<IPKIStore> TPKIInterface::GetStore() {
  const TPKIHandle store = RequireStore("No store has been opened [GetStore]");
  return Ref<IPKIStore>(new TPKIStore(store, *binding_, Ref<IInterface>(static_cast<IPKI*>(this))));
}

Ref<IPKICertificates> TPKIInterface::GetCertificates(uint8_t kind) {
  const TPKIHandle store = RequireStore("No store has been opened [GetCertificates]");
  return Ref<IPKICertificates>(
      new TPKICertificates(store, kind, *binding_, Ref<IInterface>(static_cast<IPKI*>(this))));
}

Ref<IPKIModules> TPKIInterface::GetModules() {
  const TPKIHandle store = RequireStore("No store has been opened [GetModules]");
  return Ref<IPKIModules>(new TPKIModules(store, *binding_, Ref<IInterface>(static_cast<IPKI*>(this))));
}

Ref<IPKICRLs> TPKIInterface::GetCRLs() {
  const TPKIHandle store = RequireStore("No store has been opened [GetCRLs]");
  return Ref<IPKICRLs>(new TPKICRLs(store, *binding_, Ref<IInterface>(static_cast<IPKI*>(this))));
}

Ref<IPKITokens> TPKIInterface::GetTokens() {
  const TPKIHandle store = RequireStore("No store has been opened [GetTokens]");
  return Ref<IPKITokens>(new TPKITokens(store, *binding_, Ref<IInterface>(static_cast<IPKI*>(this))));
}

// ---- Searches ------------------------------------------------------------------

bool TPKIInterface::NameMatches(const Ref<IPKICertificate>& certificate, const std::string& name) {
  // The toolkit's "*CN=name*" also finds longer names ("Dr Lowe" for "Dr
  // Lo"): only the whole common name, or its name before ":", is the name.
  return SameText(certificate->CommonName(), name) || SameText(certificate->Name(), name);
}

// Offers take the certificates of a kind whose name is exactly the one asked for, in the toolkit's
// order, until take returns false. Missing store, empty name and the kind "all" raise before any
// search is run.
void TPKIInterface::SearchCertificates(const std::string& name, uint8_t kind, const std::string& noStoreText,
                                       const std::function<bool(const Ref<IPKICertificate>&)>& take) {
  const TPKIHandle store = RequireStore(noStoreText);
  if (name.empty()) RaisePKIError(kArgumentCode, "You must specify a key name");
  if (kind == pkiAllCertificates) RaisePKIError(kArgumentCode, "You must specify what certificate type to look for");
  auto criteria = CertificateKindCriteria(kind);
  // Added to the criteria of the kind. For signing and the name "Lo, Dr" the list holds the key
  // usage "*Digital Signature*", "Is CA Cert" with "No", and the subject "*CN=Lo\, Dr*".
  criteria.emplace_back("Subject", "*CN=" + EscapedNameValue(name) + "*");
  TPKIAPI& binding = *binding_;
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle list = releases->Add(binding.PsiNewList(), "List");
  for (const auto& [attribute, value] : criteria)
    binding.PsiAdd(list, releases->Add(binding.PsiNewAttribute(attribute, value), "Attribute"));
  const TPKIHandle search = releases->Add(binding.PsiFindCertificates(store, list), "PsiFindCertificates");
  const TPKIHandle found = releases->Add(binding.PsiGetCertificates(search), "PsiGetCertificates");
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(found), "Iterator");
  while (binding.PsiHasNext(iterator)) {
    const TPKIHandle item = binding.PsiNext(iterator);
    Ref<IPKICertificate> certificate;
    try {
      // From here the certificate owns the item's handle. It stays usable after the search, since
      // it holds this interface as owner and knows the store for its private key test.
      certificate = new TPKIFreeCertificate(item, true, binding, Ref<IInterface>(static_cast<IPKI*>(this)), store);
    } catch (...) {
      binding.Release(item, "PsiNext");
      throw;
    }
    // Skipping drops the last reference to the certificate, and its handle goes with it.
    if (!NameMatches(certificate, name)) continue;
    if (!take(certificate)) break;
  }
}

bool TPKIInterface::FindCertificate(const std::string& name, uint8_t kind, Ref<IPKICertificate>& certificate) {
  // Cleared first, so that a search without a match, or one that raises, does not leave an earlier
  // certificate with the caller.
  certificate = nullptr;
  bool found = false;
  const TDateTime now = NowUtc();
  SearchCertificates(name, kind, "No store has been opened[FindCertificate]", [&](const Ref<IPKICertificate>& c) {
    // An expired certificate only while nothing is held; the first with
    // its private key in the store ends the search.
    if (now >= c->NotAfterDate() && certificate) return true;
    // Replaces whatever was held. With A expired, B current and C current with its key, where A
    // and B have no key, A is held first, B replaces it, and C replaces B and ends the search.
    // Without C the result is B; of two current ones without a key the later wins.
    certificate = c;
    found = true;
    return !c->IsPrivateKeyAvailable();
  });
  return found;
}

// Appends to the caller's collection without emptying it, so several searches can fill one
// recipient set. The result speaks of this search alone, and a certificate found twice is added
// twice.
bool TPKIInterface::FindCertificates(const std::string& name, uint8_t kind,
                                     const Ref<IPKIFreeCertificates>& certificates) {
  bool found = false;
  SearchCertificates(name, kind, "No store has been opened[FindCertificates(" + name + "]",
                     [&](const Ref<IPKICertificate>& c) {
                       certificates->Add(c);
                       found = true;
                       return true;
                     });
  return found;
}

// Tells whether the store has a revocation list of this issuer. The filter is on "Issuer", not
// "Subject" as for certificates, and the name is escaped the same way.
bool TPKIInterface::FindCRL(const std::string& issuer) {
  const TPKIHandle store = RequireStore("No store has been opened[FindCRL(" + issuer + ")]");
  if (issuer.empty()) RaisePKIError(kArgumentCode, "You must specify a key name");
  TPKIAPI& binding = *binding_;
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle list = releases->Add(binding.PsiNewList(), "List");
  binding.PsiAdd(list, releases->Add(binding.PsiNewAttribute("Issuer", "*CN=" + EscapedNameValue(issuer) + "*"), "Attribute"));
  const TPKIHandle search = releases->Add(binding.PsiFindCRLs(store, list), "PsiFindCRLs");
  const TPKIHandle found = releases->Add(binding.PsiGetCRLs(search), "PsiGetCRLs");
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(found), "Iterator");
  // "*CN=name*" also finds longer names ("HIC Root CA 2" for "HIC Root"):
  // only a list whose issuer's common name is the name counts.
  while (binding.PsiHasNext(iterator)) {
    // A release list per round frees the item's handle on each pass, and also on the early return
    // from inside the loop.
    Ref<IPKIReleaseList> item(new TPKIReleaseList(binding));
    if (SameText(binding.ReadName(item->Add(binding.PsiNext(iterator), "PsiNext")), issuer)) return true;
  }
  return false;
}

// Kind 0 gives the encryption names, 1 the signing names that have a private key here, 2 the
// encryption names followed by signing names not yet listed. Names are appended to what the list
// already holds, and a wrong kind raises before any is added.
void TPKIInterface::ListKeyNames(uint8_t kind, TStringList& names) {
  if (kind > 2) throw EPKIException::CreateWithCode(0, "Unknown Key Type");
  if (kind == 0 || kind == 2) {
    Ref<IPKICertificates> encryption = GetCertificates(pkiEncryptionCertificates);
    for (int32_t i = 0; i < encryption->Count(); ++i) names.Add(encryption->GetCertificate(i)->CommonName());
  }
  if (kind == 0) return;
  Ref<IPKICertificates> signing = GetCertificates(pkiSigningCertificates);
  for (int32_t i = 0; i < signing->Count(); ++i) {
    Ref<IPKICertificate> c = signing->GetCertificate(i);
    // For kind 2 the name is looked up in the caller's list, so a holder with both an encryption
    // and a signing certificate appears once. Kind 1 makes no such check and can repeat a name.
    if (kind == 1 ? c->IsPrivateKeyAvailable() : names.IndexOf(c->CommonName()) < 0) names.Add(c->CommonName());
  }
}

// ---- Tokens and modules --------------------------------------------------------

int32_t TPKIInterface::TokenCount() {
  TPKIAPI& binding = *binding_;
  for (int attempt = 0;; ++attempt) {
    try {
      // Created inside the try block, so the handles of a failed attempt are released before the
      // second one lists the tokens again.
      Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
      const TPKIHandle listing = releases->Add(binding.PsiListTokens(store_), "PsiListTokens");
      const TPKIHandle tokens = releases->Add(binding.PsiGetTokens(listing), "PsiGetTokens");
      const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(tokens), "Iterator");
      int32_t count = 0;
      while (binding.PsiHasNext(iterator)) {
        binding.Release(binding.PsiNext(iterator), "PsiNext");
        ++count;
      }
      return count;
    } catch (const EPKIException& e) {
      // A token pulled out while counting: once more, from zero.
      if (attempt > 0 || e.ErrorCode() != kPKITokenRemovedCode) throw;
    }
  }
}

// Counting first avoids building the token list when there is none, and lets TokenCount absorb one
// removal. The label must match exactly, case included, and the first match is returned; null
// means not found.
Ref<IPKIToken> TPKIInterface::FindTokenByLabel(const std::string& label) {
  if (TokenCount() <= 0) return nullptr;
  Ref<IPKITokens> tokens = GetTokens();
  for (int32_t i = 0; i < tokens->Count(); ++i)
    if (Ref<IPKIToken> token = tokens->GetToken(i); token->GetLabel() == label) return token;
  return nullptr;
}

Ref<IPKIToken> TPKIInterface::FindTokenBySerial(const std::string& serialNumber) {
  if (TokenCount() <= 0) return nullptr;
  Ref<IPKITokens> tokens = GetTokens();
  for (int32_t i = 0; i < tokens->Count(); ++i)
    if (Ref<IPKIToken> token = tokens->GetToken(i); token->GetSerialNumber() == serialNumber) return token;
  return nullptr;
}

void TPKIInterface::ChangeTokenPassphrase(int32_t index, const std::string& current, const std::string& replacement) {
  // The list is read afresh, so index refers to the tokens as they are now. After a token has been
  // inserted or pulled, an index from an earlier list may mean another one.
  Ref<IPKITokens> tokens = GetTokens();
  Ref<IPKIToken> token = tokens->GetToken(index);
  // The token object must stay alive until this call returns, because the handle is borrowed from
  // it.
  binding_->Release(binding_->PsiChangePassword(token->GetHandle(), current, replacement), "PsiChangePassword");
}

bool TPKIInterface::IsModuleRegistered(const std::string& name) {
  Ref<IPKIModules> modules = GetModules();
  for (int32_t i = 0; i < modules->Count(); ++i)
    if (modules->GetModule(i)->GetModuleName() == name) return true;
  return false;
}

// Can be repeated: modules already registered by name are passed over. One that fails to load is
// logged and does not keep the next from being tried.
void TPKIInterface::AddTokenModules() {
  for (const TPKITokenModuleType& type : TokenModuleTypes()) {
    const std::string library = TokenModuleLibrary(type);
    if (library.empty() || IsModuleRegistered(type.moduleName)) continue;
    // Registered only when it loads here; the toolkit loads it again when it lists tokens.
    void* module = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      // Read right after the failed dlopen, since dlerror reports the latest failure and clears
      // it. It may return null, in which case the library name is logged.
      const char* why = ::dlerror();
      LogLine(3, "TPKIInterface.AddTokenModules", type.moduleName + " not registered: " + (why ? why : library));
      continue;
    }
    ::dlclose(module);
    binding_->Release(binding_->PsiAddModule(store_, type.moduleName, library), "PsiAddModule");
  }
}

// ---- Import, export and removal ------------------------------------------------

void TPKIInterface::ImportCertificate(const std::string& data) {
  binding_->Release(binding_->PsiImportCertificate(store_, data), "PsiImportCertificate");
}

void TPKIInterface::ImportCRL(const std::string& data) {
  binding_->Release(binding_->PsiImportCRL(store_, data), "PsiImportCRL");
}

void TPKIInterface::ImportP12(const std::string& data, const std::string& passPhrase) {
  binding_->Release(binding_->PsiImportP12(store_, data, passPhrase), "PsiImportP12");
}

// Imports like the shorter form, then reads the attributes of the import's result for the root
// certificates it reports and hands them to the caller.
void TPKIInterface::ImportP12(const std::string& data, const std::string& passPhrase,
                              std::vector<Ref<IPKICertificate>>& rootsLeftOut) {
  rootsLeftOut.clear();
  TPKIAPI& binding = *binding_;
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle imported = releases->Add(binding.PsiImportP12(store_, data, passPhrase), "PsiImportP12");
  const TPKIHandle attributes = releases->Add(binding.PsiGetAttributes(imported), "PsiGetAttributes");
  // The values are copied out first; the certificates are prepared once the walk over the
  // attributes is finished.
  std::vector<std::string> roots;
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(attributes), "Iterator");
  while (binding.PsiHasNext(iterator)) {
    Ref<IPKIReleaseList> item(new TPKIReleaseList(binding));
    const TPKIHandle attribute = item->Add(binding.PsiNext(iterator), "PsiNext");
    if (binding.ReadName(attribute) == "Root Authority") roots.push_back(binding.ReadValue(attribute));
  }
  for (const std::string& root : roots) {
    // No import is made for a root: it is returned in rootsLeftOut, and the caller decides whether
    // it becomes an authority of the store.
    const TPKIHandle prepared = binding.PsiPrepareCertificate(store_, root);
    rootsLeftOut.emplace_back(
        new TPKIFreeCertificate(prepared, true, binding, Ref<IInterface>(static_cast<IPKI*>(this)), store_));
  }
}

void TPKIInterface::RemoveCertificate(const Ref<IPKICertificate>& certificate) {
  binding_->Release(binding_->PsiRemove(store_, certificate->GetHandle()), "PsiRemove");
}

std::string TPKIInterface::ExportCertificate(const Ref<IPKICertificate>& certificate) {
  return binding_->PsiExportCertificate(store_, certificate->GetHandle());
}

void TPKIInterface::ExportCertificateToFile(const Ref<IPKICertificate>& certificate, const std::string& fileName) {
  SaveStringToFile(fileName, ExportCertificate(certificate));
}

void SavePrivateKeyFile(const std::string& fileName, const std::string& data) {
  // The replacement takes the access rights of the file it replaces, so
  // the file it replaces is 600 first (made empty when it is not there).
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string target = fs::is_symlink(fileName, ec) ? fs::weakly_canonical(fileName, ec).string() : fileName;
  bool made = false;
  // O_EXCL separates the two cases: success means the file is new and made here, EEXIST means it
  // was there and its mode is set by chmod below. Any other error ends the method.
  if (const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
    made = true;
    // The mode given to open is reduced by the umask; a umask of 0200 would leave 0400. Setting it
    // on the descriptor makes it exactly 0600.
    const bool owned = ::fchmod(fd, 0600) == 0;
    // Saved before close and unlink, which may change errno.
    const int error = errno;
    ::close(fd);
    if (!owned) {
      ::unlink(target.c_str());
      throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(error));
    }
  } else if (errno != EEXIST || ::chmod(target.c_str(), 0600) != 0) {
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(errno));
  }
  try {
    ReplaceFile(fileName, data);
  } catch (...) {
    // Removes just the empty file made above. One that existed before is left where it is, with
    // mode 600.
    if (made) ::unlink(target.c_str());
    throw;
  }
}

std::string TPKIInterface::ExportP12(const Ref<IPKICertificate>& certificate, const std::string& passPhrase) {
  return binding_->PsiExportP12(store_, certificate->GetHandle(), passPhrase);
}

// ---- Roots and the directory ---------------------------------------------------

bool TPKIInterface::LoadResourceText(const std::string& name, const std::string& type, std::string& data) {
  const auto bytes = platform::FindResource(type, name);
  if (!bytes) return false;
  data.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return true;
}

// Adds what the store lacks: authority certificates, then their revocation lists, then the token
// modules. Running it again adds no second copy of an authority found by its common name, and a
// missing resource is logged while the rest goes on.
void TPKIInterface::InstallRootCertificates() {
  std::string data;
  for (const TPKIRootAuthority& root : roots_) {
    Ref<IPKICertificate> present;
    // An expired authority counts as present too, because FindCertificate returns one when it
    // finds nothing better.
    if (FindCertificate(root.commonName, pkiAuthorityCertificates, present)) continue;
    if (LoadResourceText(root.certificateResource, "CERTIFICATE", data))
      ImportCertificate(data);
    else
      LogLine(2, "TPKIInterface.InstallRootCertificates", "No certificate resource " + root.certificateResource);
  }
  for (const TPKIRootAuthority& root : roots_) {
    if (FindCRL(root.commonName)) continue;
    if (LoadResourceText(root.crlResource, "CERTREVLIST", data))
      ImportCRL(data);
    else
      LogLine(2, "TPKIInterface.InstallRootCertificates", "No revocation list resource " + root.crlResource);
  }
  AddTokenModules();
}

void TPKIInterface::FetchCertificatesFromLdap(const std::string& name) {
  const std::string notFound = "Certificate Not Found on LDAP(" + name + ")";
  std::vector<std::string> values;
  // A directory function that has been set takes the place of the LDAP search; both fill the same
  // list of certificate values.
  if (directory_) {
    directory_(name, values);
  } else {
    THicLdap directory;
    directory.FindCertificates(name, values);
  }
  // Exactly two are accepted: none, one or three raise the same error. The number goes to the log,
  // while the caller sees the "not found" text.
  if (values.size() != 2) {
    LogLine(2, "TPKIInterface.FetchCertificatesFromLdap",
            name + ": the directory has " + std::to_string(values.size()) + " certificates, not 2");
    RaisePKIError(kDirectoryCode, notFound);
  }
  // The directory is read anonymously and in the clear: a certificate
  // enters the store only when it chains to one of the store's authorities
  // and passes the trust test, checked before it is imported.
  for (const std::string& value : values) {
    std::string why;
    if (!DirectoryCertificateTrusted(value, why)) {
      LogLine(2, "TPKIInterface.FetchCertificatesFromLdap", name + ": refused " + why);
      RaisePKIError(kDirectoryCode, notFound);
    }
  }
  for (const std::string& value : values) ImportCertificate(value);
}

bool TPKIInterface::DirectoryCertificateTrusted(const std::string& value, std::string& why) {
  const TPKIHandle store = RequireStore("No store has been opened[DirectoryCertificateTrusted]");
  // Makes a certificate object out of the raw value for testing, without the import call; the
  // handle goes to the certificate below and is released with it.
  const TPKIHandle prepared = binding_->PsiPrepareCertificate(store, value);
  Ref<IPKICertificate> certificate(
      new TPKIFreeCertificate(prepared, true, *binding_, Ref<IInterface>(static_cast<IPKI*>(this)), store));
  std::string reason;
  // Tested ahead of Trusted, so a self-issued certificate is refused even if the toolkit's checks
  // or an allowance would let it pass.
  if (certificate->GetSubject() == certificate->GetIssuer())
    reason = "it names itself as its issuer";
  else if (!Trusted(certificate, reason) && reason.empty())
    reason = "it is not trusted";
  // An empty reason is the sign of success here, which is why a refusal without a text gets "it is
  // not trusted" above. Without that it would be taken for a pass.
  if (reason.empty()) return true;
  why = certificate->GetSubject() + " from the directory: " + reason;
  return false;
}

// ---- Verification --------------------------------------------------------------

Ref<IPKICertificateVerification> TPKIInterface::VerifyCertificate(const Ref<IPKICertificate>& certificate) {
  TPKIAPI& binding = *binding_;
  Ref<TPKICertificateVerification> verification(new TPKICertificateVerification);
  verification->SetCertificate(certificate);
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle verify = releases->Add(binding.PsiVerify(store_, certificate->GetHandle()), "PsiVerify");
  const TPKIHandle results = releases->Add(binding.PsiGetResults(verify), "PsiGetResults");
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(results), "Iterator");
  while (binding.PsiHasNext(iterator)) {
    Ref<IPKIReleaseList> item(new TPKIReleaseList(binding));
    const TPKIHandle result = item->Add(binding.PsiNext(iterator), "PsiNext");
    const bool passed = binding.PsiIsCallSuccessful(result);
    const int32_t code = binding.PsiGetMessageCode(result);
    const std::string message = binding.ReadMessageText(result);
    const std::string value = binding.ReadValue(result);
    // The texts are read while the release list of this round still holds the result's handle.
    verification->AddResult(code, passed, message, value, binding.ReadName(result));
  }
  return verification;
}

bool TPKIInterface::IsCertificateValid(const Ref<IPKICertificate>& certificate) {
  TPKIAPI& binding = *binding_;
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  const TPKIHandle verify = releases->Add(binding.PsiVerify(store_, certificate->GetHandle()), "PsiVerify");
  const TPKIHandle results = releases->Add(binding.PsiGetResults(verify), "PsiGetResults");
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(results), "Iterator");
  // Stays false when the toolkit returns no result, so a certificate that was never checked does
  // not count as valid.
  bool any = false;
  while (binding.PsiHasNext(iterator)) {
    const TPKIHandle result = binding.PsiNext(iterator);
    const bool passed = binding.PsiIsCallSuccessful(result);
    // Released before the test below, which may leave the method.
    binding.Release(result, "PsiNext");
    if (!passed) return false;
    any = true;
  }
  return any;
}

// A certificate that passes outright is accepted at once. Otherwise a second verification fetches
// the single results, and each failure must be covered by an allowance from options_. On refusal
// why holds the reason; on success it is left as it was.
bool TPKIInterface::Trusted(const Ref<IPKICertificate>& certificate, std::string& why) {
  if (IsCertificateValid(certificate)) return true;
  Ref<IPKICertificateVerification> verification = VerifyCertificate(certificate);
  // Needed because the loop below would find no failure among zero results and the certificate
  // would come out as trusted.
  if (verification->Count() == 0) {
    why = "the toolkit ran no check";
    return false;
  }
  std::vector<std::string> allowed;
  for (int32_t i = 0; i < verification->Count(); ++i) {
    if (verification->GetPassed(i)) continue;
    const std::string allowance = PKITrustAllowance(verification->GetCode(i), verification->GetMessage(i), options_);
    // One failure without an allowance decides. With check 1 passed, check 2 failed but allowed
    // and check 3 failed and not allowed, the answer is false and why names check 3.
    if (allowance.empty()) {
      why = "check " + std::to_string(verification->GetCode(i)) + " failed: " + verification->GetMessage(i);
      return false;
    }
    allowed.push_back(verification->GetMessage(i) + " (" + allowance + ")");
  }
  // Logged only once the certificate is accepted, so the log lists the failures that were
  // overlooked and has no such lines for a refused one.
  for (const std::string& line : allowed)
    LogLine(2, "TPKIInterface.IsCertificateTrusted", certificate->GetSubject() + ": " + line);
  return true;
}

bool TPKIInterface::SignerTrusted(const Ref<IPKICertificate>& embedded, uint8_t options, std::string& why) {
  if (!embedded) {
    why = "no signer certificate";
    return false;
  }
  // The flag comes from the options of this call, not from options_, and skips the trust test
  // altogether; a signer certificate must still be there. Without the flag, Trusted goes by
  // options_.
  if (options & pkiDisableChainChecking) return true;
  return Trusted(embedded, why);
}

// Drops the reason and returns the bare answer; allowances that were used are still logged by
// Trusted.
bool TPKIInterface::IsCertificateTrusted(const Ref<IPKICertificate>& certificate) {
  std::string why;
  return Trusted(certificate, why);
}
