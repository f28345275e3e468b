// The C entry points: each takes the module lock, checks its arguments and
// answers an object for every outcome.
#include <strings.h>
#include <sys/stat.h>

#include <openssl/crypto.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/cms.h"
#include "platform/psicore/mime.h"
#include "platform/psicore/objects.h"
#include "platform/psicore/psicore.h"
#include "platform/psicore/storefile.h"
#include "platform/psicore/tokens.h"
#include "platform/psicore/verify.h"

using namespace psicore;

namespace {

using TGuard = std::lock_guard<std::mutex>;

TObjectPtr OfKind(PsiHandle handle, TKind kind) {
  TObjectPtr o = FindObject(handle);
  return o && o->kind == kind ? o : nullptr;
}

// The store a handle names, or null with failure set to the answer.
std::shared_ptr<TStoreData> StoreOf(PsiHandle handle, PsiHandle& failure) {
  TObjectPtr o = FindObject(handle);
  if (!o) {
    failure = FailureHandle(kNoObject, "The store handle names no object");
    return nullptr;
  }
  if (o->kind != TKind::kStore || !o->store) {
    failure = FailureHandle(kWrongObject, "The object is not a store");
    return nullptr;
  }
  return o->store;
}

std::shared_ptr<TCertEntry> CertOf(PsiHandle handle, PsiHandle& failure) {
  TObjectPtr o = FindObject(handle);
  if (!o) {
    failure = FailureHandle(kNoObject, "The certificate handle names no object");
    return nullptr;
  }
  if (o->kind != TKind::kCertificate || !o->cert) {
    failure = FailureHandle(kWrongObject, "The object is not a certificate");
    return nullptr;
  }
  return o->cert;
}

std::string_view Bytes(const char* data, int32_t length) {
  return data && length > 0 ? std::string_view(data, static_cast<size_t>(length)) : std::string_view();
}

PsiHandle Answer(TObjectPtr o) { return AddObject(std::move(o)); }

TObjectPtr CertObject(const std::shared_ptr<TStoreData>& store, const std::shared_ptr<TCertEntry>& cert) {
  auto o = std::make_shared<TObject>(TKind::kCertificate);
  o->store = store;
  o->cert = cert;
  o->name = cert->commonName;
  o->value = cert->der;
  o->attributes = cert->attributes;
  return o;
}

TObjectPtr CRLObject(const std::shared_ptr<TCRLEntry>& crl) {
  auto o = std::make_shared<TObject>(TKind::kCRL);
  o->crl = crl;
  o->name = crl->issuerCommonName;
  o->value = crl->der;
  o->attributes = crl->attributes;
  return o;
}

TObjectPtr ModuleObject(const TModuleEntry& m) {
  auto o = std::make_shared<TObject>(TKind::kModule);
  o->name = m.name;
  o->value = m.library;
  // A module is loaded by the first token listing that needs it.
  o->attributes = {{"Module Name", m.name},
                   {"Library Name", m.library},
                   {"Is Loaded", IsModuleLoaded(m.library) ? "Yes" : "No"}};
  return o;
}

// "*" any text (none included), case ignored for ASCII letters; without
// recursion, so a pattern of many stars costs time linear in each retry.
bool PatternMatches(std::string_view pattern, std::string_view text) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  auto same = [&](char a, char b) { return lower(a) == lower(b); };
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && same(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The criteria of a list of attributes; false when the list is not one.
bool ReadCriteria(PsiHandle handle, TAttributes& criteria) {
  if (handle == 0) return true;
  TObjectPtr list = OfKind(handle, TKind::kList);
  if (!list) return false;
  for (const TObjectPtr& item : list->items) {
    if (item->kind != TKind::kAttribute) return false;
    criteria.emplace_back(item->name, item->value);
  }
  return true;
}

bool MatchesAll(const TAttributes& criteria, const TAttributes& attributes) {
  return std::all_of(criteria.begin(), criteria.end(),
                     [&](const auto& c) { return PatternMatches(c.second, AttributeValue(attributes, c.first)); });
}

PsiHandle NotAvailable(const char* name) {
  return FailureHandle(kFunctionNotAvailable, std::string(name) + " is not available in this toolkit");
}

TKeyEntry* KeyOf(TStoreData& store, const std::string& keyId) {
  for (auto& [id, key] : store.keys)
    if (id == keyId) return &key;
  return nullptr;
}

bool HasCert(const TStoreData& store, const std::string& der) {
  return std::any_of(store.certs.begin(), store.certs.end(), [&](const auto& c) { return c->der == der; });
}

// A change to a store's file, as a read-modify-write under the file's
// lock: the store is first brought up to the file as it is now (another
// instance may have written it), then change edits it and it is saved
// whole. change answers a handle to give back unsaved (a refusal, or
// nothing to do), or 0 to save. When the save fails the store is read back
// from the file, which is still the old one whole.
template <class Change>
PsiHandle ChangeStoreFile(TStoreData& store, const char* done, Change change) {
  TStoreLock lock(store.fileName);
  std::string error;
  if (!lock.Held(error)) return FailureHandle(kStoreWriteFailed, error);
  if (!RefreshStore(store, error)) return FailureHandle(kNoStore, error);
  if (const PsiHandle answer = change()) return answer;
  if (!SaveStore(store, error)) {
    store.checksum.clear();
    std::string ignored;
    RefreshStore(store, ignored);
    return FailureHandle(kStoreWriteFailed, error);
  }
  return Answer(Success(done));
}

// The issuer certificates of the store a revocation list names; whether
// one of them signed it.
bool SignedByHolder(const TStoreData& store, X509_CRL* crl, bool& issuerHeld) {
  issuerHeld = false;
  for (const auto& c : store.certs) {
    if (X509_NAME_cmp(X509_get_subject_name(c->cert.get()), X509_CRL_get_issuer(crl)) != 0) continue;
    issuerHeld = true;
    if (X509_CRL_verify(crl, X509_get0_pubkey(c->cert.get())) == 1) return true;
  }
  return false;
}

}  // namespace

extern "C" {

PsiHandle PsiCreateSession(void) {
  TGuard g(ModuleLock());
  auto o = std::make_shared<TObject>(TKind::kSessionCreation);
  o->name = "Session";
  return Answer(o);
}

PsiHandle PsiGetSession(PsiHandle creation) {
  TGuard g(ModuleLock());
  if (!OfKind(creation, TKind::kSessionCreation)) return FailureHandle(kWrongObject, "Not a session-creation object");
  auto o = std::make_shared<TObject>(TKind::kSession);
  o->name = "Session";
  o->attributes = {{"Version", PSICORE_VERSION},
                   {"Compile Date", PSICORE_BUILD_DATE},
                   {"Compile Time", PSICORE_BUILD_TIME},
                   {"Notice", std::string("PKI toolkit over ") + OpenSSL_version(OPENSSL_VERSION)},
                   {"Build", PSICORE_VERSION}};
  return Answer(o);
}

PsiHandle PsiCreateStore(PsiHandle session, const char* fileName, const char* passPhrase) {
  TGuard g(ModuleLock());
  if (!OfKind(session, TKind::kSession)) return FailureHandle(kWrongObject, "Not a session");
  if (!fileName || !*fileName || !passPhrase) return FailureHandle(kNullArgument, "A file name and pass phrase are needed");
  if (!*passPhrase) return FailureHandle(kInvalidPassword, "The store needs a pass phrase");
  // Under the lock, so that of two instances making the store one makes it.
  TStoreLock lock(fileName);
  std::string error;
  if (!lock.Held(error)) return FailureHandle(kStoreWriteFailed, error);
  struct stat st;
  if (::stat(fileName, &st) == 0) return FailureHandle(kInvalidArgument, std::string("The store file exists: ") + fileName);
  auto store = std::make_shared<TStoreData>();
  store->fileName = fileName;
  SetPassPhrase(*store, passPhrase);
  // Its maker knows the pass phrase: the new store is connected.
  store->connected = true;
  store->passPhrase = passPhrase;
  if (!SaveStore(*store, error)) return FailureHandle(kStoreWriteFailed, error);
  auto o = std::make_shared<TObject>(TKind::kStoreOpening);
  o->store = store;
  return Answer(o);
}

PsiHandle PsiOpenStore(PsiHandle session, const char* fileName) {
  TGuard g(ModuleLock());
  if (!OfKind(session, TKind::kSession)) return FailureHandle(kWrongObject, "Not a session");
  if (!fileName || !*fileName) return FailureHandle(kNullArgument, "A file name is needed");
  auto store = std::make_shared<TStoreData>();
  std::string error;
  if (!LoadStore(fileName, *store, error)) return FailureHandle(kNoStore, error);
  auto o = std::make_shared<TObject>(TKind::kStoreOpening);
  o->store = store;
  return Answer(o);
}

PsiHandle PsiGetStore(PsiHandle opening) {
  TGuard g(ModuleLock());
  TObjectPtr from = OfKind(opening, TKind::kStoreOpening);
  if (!from || !from->store) return FailureHandle(kNoStore, "No store was opened or created");
  auto o = std::make_shared<TObject>(TKind::kStore);
  o->store = from->store;
  o->name = "Store";
  o->value = from->store->fileName;
  o->attributes = {{"File Name", from->store->fileName}};
  return Answer(o);
}

PsiHandle PsiConnect(PsiHandle storeHandle, const char* passPhrase) {
  TGuard g(ModuleLock());
  if (TObjectPtr token = OfKind(storeHandle, TKind::kToken)) return ConnectToken(*token->token, passPhrase);
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!passPhrase) return FailureHandle(kNullArgument, "A pass phrase is needed");
  if (!*passPhrase) return FailureHandle(kInvalidPassword, "The pass phrase is empty");
  // The pass phrase the file takes now: another instance may have changed it.
  std::string error;
  if (!RefreshStore(*store, error)) return FailureHandle(kNoStore, error);
  if (!PassPhraseMatches(*store, passPhrase)) return FailureHandle(kBadPassword, "The pass phrase is wrong");
  for (auto& [id, key] : store->keys) {
    key.key = OpenKey(key.encryptedPem, passPhrase);
    if (!key.key) return FailureHandle(kBadPassword, "A private key of the store does not open with the pass phrase");
  }
  store->connected = true;
  store->passPhrase = passPhrase;
  return Answer(Success("Connected"));
}

PsiHandle PsiChangePassword(PsiHandle storeHandle, const char* current, const char* replacement) {
  TGuard g(ModuleLock());
  if (TObjectPtr token = OfKind(storeHandle, TKind::kToken))
    return ChangeTokenPin(*token->token, current, replacement);
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!current || !replacement) return FailureHandle(kNullArgument, "Both pass phrases are needed");
  if (!*replacement) return FailureHandle(kInvalidPassword, "The new pass phrase is empty");
  return ChangeStoreFile(*store, "Pass phrase changed", [&]() -> PsiHandle {
    if (!PassPhraseMatches(*store, current)) return FailureHandle(kBadPassword, "The pass phrase is wrong");
    // Every key sealed anew before anything changes: one that does not open leaves the store as it was.
    std::vector<std::pair<std::string, TKeyEntry>> keys;
    for (auto& [id, key] : store->keys) {
      TKeyEntry sealed;
      sealed.key = OpenKey(key.encryptedPem, current);
      if (!sealed.key) return FailureHandle(kBadPassword, "A private key of the store does not open with the pass phrase");
      sealed.encryptedPem = SealKey(sealed.key.get(), replacement);
      keys.emplace_back(id, std::move(sealed));
    }
    SetPassPhrase(*store, replacement);
    store->keys = std::move(keys);
    store->connected = true;
    OPENSSL_cleanse(store->passPhrase.data(), store->passPhrase.size());
    store->passPhrase = replacement;
    return 0;
  });
}

PsiHandle PsiImportCertificate(PsiHandle storeHandle, const char* text, int32_t length) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!text) return FailureHandle(kNullArgument, "No certificate data");
  TX509Ptr cert = ParseCertificate(Bytes(text, length));
  auto entry = cert ? MakeCertEntry(std::move(cert), "STORE") : nullptr;
  if (!entry) return FailureHandle(kInvalidArgument, "The data is not an X.509 certificate");
  return ChangeStoreFile(*store, "Certificate imported", [&]() -> PsiHandle {
    if (HasCert(*store, entry->der)) return Answer(Success("The certificate is already in the store"));
    store->certs.push_back(entry);
    return 0;
  });
}

PsiHandle PsiImportCRL(PsiHandle storeHandle, const char* text, int32_t length) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!text) return FailureHandle(kNullArgument, "No revocation list data");
  TCRLPtr crl = ParseCRL(Bytes(text, length));
  auto entry = crl ? MakeCRLEntry(std::move(crl)) : nullptr;
  if (!entry) return FailureHandle(kInvalidArgument, "The data is not an X.509 revocation list");
  return ChangeStoreFile(*store, "Revocation list imported", [&]() -> PsiHandle {
    // One list per issuer name. Lists come from outside (a file, the
    // directory, read in the clear): where the store holds the authority
    // the list names, only its signature counts. A list that arrives
    // before its authority is kept, unverified, until a verified one comes,
    // whatever the dates.
    bool issuerHeld = false;
    const bool verified = SignedByHolder(*store, entry->crl.get(), issuerHeld);
    if (issuerHeld && !verified)
      return FailureHandle(kVerificationFailed, "The revocation list is not signed by its issuer in the store");
    X509_CRL* crl = entry->crl.get();
    auto old = std::find_if(store->crls.begin(), store->crls.end(), [&](const auto& c) {
      return X509_NAME_cmp(X509_CRL_get_issuer(c->crl.get()), X509_CRL_get_issuer(crl)) == 0;
    });
    if (old == store->crls.end()) {
      store->crls.push_back(entry);
      return 0;
    }
    bool oldHeld = false;
    const bool oldVerified = SignedByHolder(*store, (*old)->crl.get(), oldHeld);
    if (oldVerified == verified &&
        ASN1_TIME_compare(X509_CRL_get0_lastUpdate((*old)->crl.get()), X509_CRL_get0_lastUpdate(crl)) >= 0)
      return Answer(Success("The store holds this or a newer revocation list of the issuer"));
    *old = entry;
    return 0;
  });
}

PsiHandle PsiImportP12(PsiHandle storeHandle, const char* data, int32_t length, const char* passPhrase) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!data || !passPhrase) return FailureHandle(kNullArgument, "No PKCS #12 data or pass phrase");
  const std::string_view bytes = Bytes(data, length);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  PKCS12* p12 = bytes.empty() ? nullptr : d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size()));
  if (!p12) return FailureHandle(kInvalidArgument, "The data is not a PKCS #12 file");
  // An empty password may have been applied as no password or as "".
  const bool macOK = !PKCS12_mac_present(p12) ||
                     (*passPhrase ? PKCS12_verify_mac(p12, passPhrase, -1) == 1
                                  : PKCS12_verify_mac(p12, nullptr, 0) == 1 || PKCS12_verify_mac(p12, "", 0) == 1);
  EVP_PKEY* rawKey = nullptr;
  X509* rawCert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  const bool parsed = macOK && PKCS12_parse(p12, passPhrase, &rawKey, &rawCert, &chain) == 1;
  PKCS12_free(p12);
  TKeyPtr key(rawKey);
  TX509Ptr cert(rawCert);
  std::vector<TX509Ptr> authorities;
  for (int i = 0; chain && i < sk_X509_num(chain); ++i) authorities.emplace_back(sk_X509_value(chain, i));
  sk_X509_free(chain);
  if (!parsed) return FailureHandle(kBadPassword, "The PKCS #12 password is wrong");
  if (!key && (cert || !authorities.empty()))
    return FailureHandle(kNoP12Keys, "The PKCS #12 file holds no private key");
  // A certificate without the key's local id comes back among the authorities.
  for (auto it = authorities.begin(); !cert && key && it != authorities.end(); ++it)
    if (X509_check_private_key(it->get(), key.get()) == 1) {
      cert = std::move(*it);
      authorities.erase(it);
      break;
    }
  if (!cert) return FailureHandle(kNoP12Certificates, "The PKCS #12 file holds no certificate");
  if (!key) return FailureHandle(kNoP12Keys, "The PKCS #12 file holds no private key");
  if (X509_check_private_key(cert.get(), key.get()) != 1)
    return FailureHandle(kInvalidArgument, "The PKCS #12 key does not belong to its certificate");

  auto entry = MakeCertEntry(std::move(cert), "STORE");
  if (!entry) return FailureHandle(kInvalidArgument, "The PKCS #12 certificate does not read");
  std::vector<std::shared_ptr<TCertEntry>> caEntries;
  for (TX509Ptr& ca : authorities)
    if (auto caEntry = MakeCertEntry(std::move(ca), "STORE")) caEntries.push_back(std::move(caEntry));
  return ChangeStoreFile(*store, "PKCS #12 imported", [&]() -> PsiHandle {
    // Connected as the file is now: its pass phrase seals the key.
    if (!store->connected) return FailureHandle(kStoreNotConnected, "Connect to the store before importing a key");
    if (!KeyOf(*store, entry->keyId)) {
      TKeyEntry sealed;
      sealed.encryptedPem = SealKey(key.get(), store->passPhrase);
      if (sealed.encryptedPem.empty()) return FailureHandle(kInvalidArgument, "The private key cannot be sealed");
      sealed.key = std::move(key);
      store->keys.emplace_back(entry->keyId, std::move(sealed));
    }
    if (!HasCert(*store, entry->der)) store->certs.push_back(entry);
    for (const auto& caEntry : caEntries)
      if (!HasCert(*store, caEntry->der)) store->certs.push_back(caEntry);
    return 0;
  });
}

PsiHandle PsiPrepareCertificate(PsiHandle storeHandle, const char* text, int32_t length) {
  TGuard g(ModuleLock());
  if (!text) return FailureHandle(kNullArgument, "No certificate data");
  TX509Ptr cert = ParseCertificate(Bytes(text, length));
  auto entry = cert ? MakeCertEntry(std::move(cert), "MEMORY") : nullptr;
  if (!entry) return FailureHandle(kInvalidArgument, "The data is not an X.509 certificate");
  TObjectPtr store = OfKind(storeHandle, TKind::kStore);
  return Answer(CertObject(store ? store->store : nullptr, entry));
}

PsiHandle PsiExportCertificate(PsiHandle storeHandle, PsiHandle certificate) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  if (!StoreOf(storeHandle, failure)) return failure;
  auto cert = CertOf(certificate, failure);
  if (!cert) return failure;
  auto o = Success("Certificate exported");
  o->value = cert->der;
  return Answer(o);
}

PsiHandle PsiExportP12(PsiHandle storeHandle, PsiHandle certificate, const char* passPhrase) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto cert = CertOf(certificate, failure);
  if (!cert) return failure;
  if (!passPhrase) return FailureHandle(kNullArgument, "No pass phrase for the PKCS #12 file");
  TKeyEntry* key = KeyOf(*store, cert->keyId);
  if (!key) return FailureHandle(kNoPrivateKey, "The store holds no private key for the certificate");
  if (!store->connected || !key->key) return FailureHandle(kStoreNotConnected, "Connect to the store before exporting a key");
  PKCS12* p12 = PKCS12_create(passPhrase, cert->commonName.c_str(), key->key.get(), cert->cert.get(), nullptr, 0, 0,
                              0, 0, 0);
  if (!p12) return FailureHandle(kInvalidArgument, "The PKCS #12 file cannot be made");
  unsigned char* der = nullptr;
  const int size = i2d_PKCS12(p12, &der);
  PKCS12_free(p12);
  if (size <= 0) return FailureHandle(kInvalidArgument, "The PKCS #12 file cannot be made");
  auto o = Success("PKCS #12 exported");
  o->value.assign(reinterpret_cast<char*>(der), static_cast<size_t>(size));
  OPENSSL_cleanse(der, static_cast<size_t>(size));
  OPENSSL_free(der);
  return Answer(o);
}

PsiHandle PsiRemove(PsiHandle storeHandle, PsiHandle certificate) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto cert = CertOf(certificate, failure);
  if (!cert) return failure;
  return ChangeStoreFile(*store, "Certificate removed", [&]() -> PsiHandle {
    auto it = std::find_if(store->certs.begin(), store->certs.end(), [&](const auto& c) { return c->der == cert->der; });
    if (it == store->certs.end()) return FailureHandle(kCertificateNotPresent, "The certificate is not in the store");
    const std::string keyId = (*it)->keyId;
    store->certs.erase(it);
    const bool keyStillUsed =
        std::any_of(store->certs.begin(), store->certs.end(), [&](const auto& c) { return c->keyId == keyId; });
    if (!keyStillUsed)
      std::erase_if(store->keys, [&](const auto& e) { return e.first == keyId; });
    return 0;
  });
}

int32_t PsiIsPrivateKeyAvailable(PsiHandle storeHandle, PsiHandle certificate) {
  TGuard g(ModuleLock());
  TObjectPtr store = OfKind(storeHandle, TKind::kStore);
  TObjectPtr cert = OfKind(certificate, TKind::kCertificate);
  if (!store || !store->store || !cert || !cert->cert) return 0;
  const std::string& keyId = cert->cert->keyId;
  if (KeyOf(*store->store, keyId)) return 1;
  for (const TRegisteredToken& t : store->store->tokens)
    if (std::find(t.keyIds.begin(), t.keyIds.end(), keyId) != t.keyIds.end()) return 1;
  return 0;
}

PsiHandle PsiFindCertificates(PsiHandle storeHandle, PsiHandle criteriaList) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  TAttributes criteria;
  if (!ReadCriteria(criteriaList, criteria)) return FailureHandle(kInvalidList, "The criteria are not a list of attributes");
  auto search = std::make_shared<TObject>(TKind::kSearch);
  for (const auto& c : store->certs)
    if (MatchesAll(criteria, c->attributes)) search->items.push_back(CertObject(store, c));
  // Then those the registered tokens lend, each once, the store's own copy first.
  for (const TRegisteredToken& t : store->tokens)
    for (const auto& c : t.certs)
      if (!HasCert(*store, c->der) && MatchesAll(criteria, c->attributes)) search->items.push_back(CertObject(store, c));
  return Answer(search);
}

PsiHandle PsiFindCRLs(PsiHandle storeHandle, PsiHandle criteriaList) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  TAttributes criteria;
  if (!ReadCriteria(criteriaList, criteria)) return FailureHandle(kInvalidList, "The criteria are not a list of attributes");
  auto search = std::make_shared<TObject>(TKind::kSearch);
  for (const auto& c : store->crls)
    if (MatchesAll(criteria, c->attributes)) search->items.push_back(CRLObject(c));
  return Answer(search);
}

PsiHandle PsiFindModules(PsiHandle storeHandle, PsiHandle criteriaList) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  TAttributes criteria;
  if (!ReadCriteria(criteriaList, criteria)) return FailureHandle(kInvalidList, "The criteria are not a list of attributes");
  auto search = std::make_shared<TObject>(TKind::kSearch);
  for (const TModuleEntry& m : store->modules) {
    TObjectPtr o = ModuleObject(m);
    if (MatchesAll(criteria, o->attributes)) search->items.push_back(o);
  }
  return Answer(search);
}

static PsiHandle ListOfSearch(PsiHandle search) {
  TGuard g(ModuleLock());
  TObjectPtr from = OfKind(search, TKind::kSearch);
  if (!from) return FailureHandle(kWrongObject, "The object is not a search result");
  auto list = std::make_shared<TObject>(TKind::kList);
  list->items = from->items;
  return Answer(list);
}

PsiHandle PsiGetCertificates(PsiHandle search) { return ListOfSearch(search); }
PsiHandle PsiGetCRLs(PsiHandle search) { return ListOfSearch(search); }
PsiHandle PsiGetModules(PsiHandle search) { return ListOfSearch(search); }

PsiHandle PsiAddModule(PsiHandle storeHandle, const char* moduleName, const char* libraryFileName) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!moduleName || !libraryFileName) return FailureHandle(kNullArgument, "A module name and library are needed");
  if (!*moduleName || !*libraryFileName) return FailureHandle(kInvalidArgument, "A module name and library are needed");
  return ChangeStoreFile(*store, "Module added", [&]() -> PsiHandle {
    for (const TModuleEntry& m : store->modules)
      if (m.name == moduleName) return Answer(Success("The module is already registered"));
    store->modules.push_back({moduleName, libraryFileName});
    return 0;
  });
}

PsiHandle PsiVerify(PsiHandle storeHandle, PsiHandle certificate) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto cert = CertOf(certificate, failure);
  if (!cert) return failure;
  auto verification = std::make_shared<TObject>(TKind::kVerification);
  verification->items = VerifyCertificate(*store, *cert, std::time(nullptr));
  return Answer(verification);
}

PsiHandle PsiGetResults(PsiHandle verification) {
  TGuard g(ModuleLock());
  TObjectPtr from = OfKind(verification, TKind::kVerification);
  if (!from) return FailureHandle(kWrongObject, "The object is not a verification");
  auto list = std::make_shared<TObject>(TKind::kList);
  list->items = from->items;
  return Answer(list);
}

void PsiRelease(PsiHandle object) {
  TGuard g(ModuleLock());
  RemoveObject(object);
}

int32_t PsiIsValid(PsiHandle object) {
  TGuard g(ModuleLock());
  return FindObject(object) ? 1 : 0;
}

int32_t PsiIsCallSuccessful(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o && o->success ? 1 : 0;
}

int32_t PsiGetMessageCode(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? o->code : kNoObject;
}

static const std::string& MessageOf(const TObjectPtr& o) {
  static const std::string kNone = "The handle names no object";
  return o ? o->text : kNone;
}

static int32_t CopyOut(const std::string& text, char* buffer, int32_t length) {
  if (!buffer || length <= 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(length));
  std::memcpy(buffer, text.data(), n);
  return static_cast<int32_t>(n);
}

static int32_t LengthOf(const std::string& text) {
  return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
}

int32_t PsiGetMessageTextLength(PsiHandle object) {
  TGuard g(ModuleLock());
  return LengthOf(MessageOf(FindObject(object)));
}

int32_t PsiGetMessageText(PsiHandle object, char* buffer, int32_t length) {
  TGuard g(ModuleLock());
  return CopyOut(MessageOf(FindObject(object)), buffer, length);
}

int32_t PsiGetNameLength(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? LengthOf(o->name) : 0;
}

int32_t PsiGetName(PsiHandle object, char* buffer, int32_t length) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? CopyOut(o->name, buffer, length) : 0;
}

int32_t PsiGetValueLength(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? LengthOf(o->value) : 0;
}

int32_t PsiGetValue(PsiHandle object, char* buffer, int32_t length) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  return o ? CopyOut(o->value, buffer, length) : 0;
}

PsiHandle PsiGetAttributes(PsiHandle object) {
  TGuard g(ModuleLock());
  TObjectPtr o = FindObject(object);
  if (!o || o->attributes.empty()) return 0;
  auto list = std::make_shared<TObject>(TKind::kList);
  for (const auto& [name, value] : o->attributes) {
    auto a = std::make_shared<TObject>(TKind::kAttribute);
    a->name = name;
    a->value = value;
    list->items.push_back(a);
  }
  return Answer(list);
}

PsiHandle PsiNewList(void) {
  TGuard g(ModuleLock());
  return Answer(std::make_shared<TObject>(TKind::kList));
}

int32_t PsiAdd(PsiHandle list, PsiHandle item) {
  TGuard g(ModuleLock());
  TObjectPtr l = OfKind(list, TKind::kList);
  TObjectPtr i = FindObject(item);
  if (!l || !i || l == i) return 0;
  l->items.push_back(i);
  return 1;
}

PsiHandle PsiGetIterator(PsiHandle list) {
  TGuard g(ModuleLock());
  TObjectPtr l = OfKind(list, TKind::kList);
  if (!l) return FailureHandle(kInvalidList, "The object is not a list");
  auto it = std::make_shared<TObject>(TKind::kIterator);
  it->list = l;
  return Answer(it);
}

int32_t PsiHasNext(PsiHandle iterator) {
  TGuard g(ModuleLock());
  TObjectPtr it = OfKind(iterator, TKind::kIterator);
  return it && it->position < it->list->items.size() ? 1 : 0;
}

PsiHandle PsiNext(PsiHandle iterator) {
  TGuard g(ModuleLock());
  TObjectPtr it = OfKind(iterator, TKind::kIterator);
  if (!it) return FailureHandle(kWrongObject, "The object is not an iterator");
  if (it->position >= it->list->items.size()) return FailureHandle(kIterationEnd, "No more items");
  return Answer(it->list->items[it->position++]);
}

PsiHandle PsiNewAttribute(const char* name, const char* value) {
  TGuard g(ModuleLock());
  auto a = std::make_shared<TObject>(TKind::kAttribute);
  a->name = name ? name : "";
  a->value = value ? value : "";
  return Answer(a);
}

PsiHandle PsiListAttributes(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiListAttributes");
}
PsiHandle PsiFindTokens(PsiHandle, PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiFindTokens");
}
PsiHandle PsiListModules(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiListModules");
}
PsiHandle PsiListCRLs(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiListCRLs");
}
PsiHandle PsiMimeCompress(PsiHandle) {
  TGuard g(ModuleLock());
  return NotAvailable("PsiMimeCompress");
}

// ---- Messages ------------------------------------------------------------------

static PsiHandle MessageAnswer(TCMSOutcome outcome, TKind kind) {
  if (!outcome.ok) return FailureHandle(outcome.code, outcome.text);
  auto o = std::make_shared<TObject>(kind);
  o->text = "Done";
  o->value = std::move(outcome.value);
  o->attributes = std::move(outcome.attributes);
  for (const auto& c : outcome.certs) o->items.push_back(CertObject(nullptr, c));
  return Answer(o);
}

PsiHandle PsiEnvelope(PsiHandle storeHandle, PsiHandle recipients, const char* data, int32_t length) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!data && length > 0) return FailureHandle(kNullArgument, "No data");
  std::vector<X509*> certs;
  std::vector<TObjectPtr> items;
  if (TObjectPtr one = OfKind(recipients, TKind::kCertificate)) {
    items.push_back(one);
  } else if (TObjectPtr list = OfKind(recipients, TKind::kList)) {
    items = list->items;
  } else {
    return FailureHandle(kInvalidList, "The recipients are not a certificate or a list of certificates");
  }
  for (const TObjectPtr& item : items) {
    if (item->kind != TKind::kCertificate || !item->cert) return FailureHandle(kInvalidList, "A recipient is not a certificate");
    if (!UsageAllows(item->cert->cert.get(), KU_KEY_ENCIPHERMENT))
      return FailureHandle(kInappropriateUsage, "The certificate of " + item->cert->commonName + " is not for key encipherment");
    certs.push_back(item->cert->cert.get());
  }
  return MessageAnswer(Envelope(certs, Bytes(data, length), store->cipher), TKind::kResult);
}

PsiHandle PsiSetOption(PsiHandle storeHandle, const char* name, const char* value) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!name || !value) return FailureHandle(kNullArgument, "No option name or value");
  std::string error;
  if (strcasecmp(name, "Cipher") == 0) {
    const EVP_CIPHER* cipher = MessageCipher(value, error);
    if (!cipher) return FailureHandle(kInvalidArgument, error);
    store->cipher = cipher;
  } else if (strcasecmp(name, "Digest") == 0) {
    const EVP_MD* digest = MessageDigest(value, error);
    if (!digest) return FailureHandle(kInvalidArgument, error);
    store->digest = digest;
  } else {
    return FailureHandle(kInvalidArgument, std::string("Unknown option: ") + name);
  }
  return Answer(Success("Option set"));
}

static PsiHandle SignWith(PsiHandle storeHandle, PsiHandle certificate, const char* data, int32_t length, bool detached) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto cert = CertOf(certificate, failure);
  if (!cert) return failure;
  if (!data && length > 0) return FailureHandle(kNullArgument, "No data");
  if (!UsageAllows(cert->cert.get(), KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION))
    return FailureHandle(kInappropriateUsage, "The certificate of " + cert->commonName + " is not for signing");
  TKeyEntry* key = KeyOf(*store, cert->keyId);
  if (!key)
    if (const TRegisteredToken* token = TokenHoldingKey(*store, *cert))
      return MessageAnswer(SignOnToken(*token, *cert, Bytes(data, length), detached, store->digest), TKind::kResult);
  if (!key) return FailureHandle(kNoPrivateKey, "The store holds no private key for " + cert->commonName);
  if (!store->connected || !key->key) return FailureHandle(kStoreNotConnected, "Connect to the store before signing");
  return MessageAnswer(Sign(cert->cert.get(), key->key.get(), Bytes(data, length), detached, store->digest), TKind::kResult);
}

PsiHandle PsiSignOpaque(PsiHandle store, PsiHandle certificate, const char* data, int32_t length) {
  return SignWith(store, certificate, data, length, false);
}

PsiHandle PsiSignClear(PsiHandle store, PsiHandle certificate, const char* data, int32_t length) {
  return SignWith(store, certificate, data, length, true);
}

PsiHandle PsiDecodeOpaque(PsiHandle storeHandle, const char* data, int32_t length) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!data) return FailureHandle(kNullArgument, "No data");
  // Every key of the store with a certificate of it, for an envelope.
  std::vector<std::pair<X509*, EVP_PKEY*>> keys;
  for (const auto& c : store->certs)
    if (TKeyEntry* key = KeyOf(*store, c->keyId); key && key->key) keys.emplace_back(c->cert.get(), key->key.get());
  TCMSOutcome outcome = DecodeOpaque(Bytes(data, length), keys);
  if (!outcome.ok && outcome.code == kNoPrivateKey && !store->connected && !store->keys.empty())
    return FailureHandle(kStoreNotConnected, "Connect to the store before opening a message");
  return MessageAnswer(std::move(outcome), TKind::kDecoded);
}

PsiHandle PsiDecodeClear(PsiHandle storeHandle, const char* signature, int32_t signatureLength, const char* content,
                         int32_t contentLength) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  if (!StoreOf(storeHandle, failure)) return failure;
  if (!signature || (!content && contentLength > 0)) return FailureHandle(kNullArgument, "No signature or content");
  return MessageAnswer(DecodeDetached(Bytes(signature, signatureLength), Bytes(content, contentLength)), TKind::kDecoded);
}

PsiHandle PsiListCertificates(PsiHandle message) {
  TGuard g(ModuleLock());
  auto search = std::make_shared<TObject>(TKind::kSearch);
  if (TObjectPtr mime = OfKind(message, TKind::kMime)) {
    for (const auto& c : mime->mime->certs) search->items.push_back(CertObject(nullptr, c));
    return Answer(search);
  }
  TObjectPtr from = OfKind(message, TKind::kDecoded);
  if (!from) return FailureHandle(kWrongObject, "The object is not a decoded message");
  search->items = from->items;
  return Answer(search);
}

// ---- S/MIME --------------------------------------------------------------------

// The message a handle names, or null with failure set to the answer.
static std::shared_ptr<TMimeData> MimeOf(PsiHandle handle, PsiHandle& failure) {
  TObjectPtr o = OfKind(handle, TKind::kMime);
  if (!o || !o->mime) {
    failure = FailureHandle(kWrongObject, "The object is not an S/MIME message");
    return nullptr;
  }
  return o->mime;
}

static TObjectPtr MimeHolder(const std::shared_ptr<TMimeData>& message) {
  auto o = Success("S/MIME message");
  o->mime = message;
  return o;
}

// The store's keys with a certificate of each, for envelopes.
static std::vector<std::pair<X509*, EVP_PKEY*>> StoreKeys(TStoreData& store) {
  std::vector<std::pair<X509*, EVP_PKEY*>> keys;
  for (const auto& c : store.certs)
    if (TKeyEntry* key = KeyOf(store, c->keyId); key && key->key) keys.emplace_back(c->cert.get(), key->key.get());
  return keys;
}

PsiHandle PsiMimeStart(PsiHandle storeHandle, PsiHandle headers) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto message = std::make_shared<TMimeData>();
  message->store = store;
  if (!ReadCriteria(headers, message->headers)) return FailureHandle(kInvalidList, "The headers are not a list of attributes");
  return Answer(MimeHolder(message));
}

PsiHandle PsiGetMimeMessage(PsiHandle from) {
  TGuard g(ModuleLock());
  TObjectPtr holder = FindObject(from);
  if (!holder || !holder->mime) return 0;
  auto o = std::make_shared<TObject>(TKind::kMime);
  o->name = "S/MIME message";
  o->mime = holder->mime;
  return Answer(o);
}

PsiHandle PsiMimeEnvelope(PsiHandle messageHandle, PsiHandle recipients) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto message = MimeOf(messageHandle, failure);
  if (!message) return failure;
  TObjectPtr list = OfKind(recipients, TKind::kList);
  if (!list) return FailureHandle(kInvalidList, "The recipients are not a list of certificates");
  std::vector<std::shared_ptr<TCertEntry>> certs;
  for (const TObjectPtr& item : list->items) {
    if (item->kind != TKind::kCertificate || !item->cert) return FailureHandle(kInvalidList, "A recipient is not a certificate");
    if (!UsageAllows(item->cert->cert.get(), X509v3_KU_KEY_ENCIPHERMENT))
      return FailureHandle(kInappropriateUsage, "The certificate of " + item->cert->commonName + " is not for key encipherment");
    certs.push_back(item->cert);
  }
  message->recipients = std::move(certs);
  return Answer(Success("Recipients set"));
}

PsiHandle PsiMimeSignOpaque(PsiHandle messageHandle, PsiHandle certificate) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto message = MimeOf(messageHandle, failure);
  if (!message) return failure;
  auto cert = CertOf(certificate, failure);
  if (!cert) return failure;
  if (!UsageAllows(cert->cert.get(), X509v3_KU_DIGITAL_SIGNATURE | X509v3_KU_NON_REPUDIATION))
    return FailureHandle(kInappropriateUsage, "The certificate of " + cert->commonName + " is not for signing");
  if (!KeyOf(*message->store, cert->keyId) && !TokenHoldingKey(*message->store, *cert))
    return FailureHandle(kNoPrivateKey, "The store holds no private key for " + cert->commonName);
  message->signer = cert;
  return Answer(Success("Signer set"));
}

PsiHandle PsiMimeAttach(PsiHandle messageHandle, PsiHandle part, const char* content, int32_t length) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto message = MimeOf(messageHandle, failure);
  if (!message) return failure;
  if (!content && length > 0) return FailureHandle(kNullArgument, "No content");
  TAttributes attributes;
  if (!ReadCriteria(part, attributes)) return FailureHandle(kInvalidList, "The part's attributes are not a list");
  // Parts travel in base64 whatever "encoding" asks for: it is the one
  // transfer encoding that carries every byte.
  message->parts.push_back({AttributeValue(attributes, "filename"), std::string(Bytes(content, length))});
  return Answer(Success("Part attached"));
}

PsiHandle PsiMimeFinish(PsiHandle storeHandle, PsiHandle messageHandle) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto message = MimeOf(messageHandle, failure);
  if (!message) return failure;
  EVP_PKEY* key = nullptr;
  TTokenKey tokenKey;
  if (message->signer) {
    TKeyEntry* entry = KeyOf(*store, message->signer->keyId);
    const TRegisteredToken* token = entry ? nullptr : TokenHoldingKey(*store, *message->signer);
    if (token) {
      // The key stays on the token: libp11's key signs there while the module lock is held.
      tokenKey = TokenKeyFor(*token, *message->signer);
      if (!tokenKey.key) return FailureHandle(tokenKey.code, tokenKey.text);
      key = tokenKey.key.get();
    } else {
      if (!entry)
        return FailureHandle(kNoPrivateKey, "The store holds no private key for " + message->signer->commonName);
      if (!store->connected || !entry->key) return FailureHandle(kStoreNotConnected, "Connect to the store before signing");
      key = entry->key.get();
    }
  }
  TMimeOutcome outcome = FinishMime(*message, key);
  if (!outcome.ok) return FailureHandle(outcome.code, outcome.text);
  auto o = Success("S/MIME message finished");
  o->value = std::move(outcome.value);
  return Answer(o);
}

PsiHandle PsiMimeDecode(PsiHandle storeHandle, const char* text, int32_t length) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  if (!text) return FailureHandle(kNullArgument, "No message text");
  auto message = std::make_shared<TMimeData>();
  message->store = store;
  TMimeOutcome outcome = DecodeMime(Bytes(text, length), StoreKeys(*store), *message);
  if (!outcome.ok) return FailureHandle(outcome.code, outcome.text);
  return Answer(MimeHolder(message));
}

PsiHandle PsiListParts(PsiHandle messageHandle) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto message = MimeOf(messageHandle, failure);
  if (!message) return failure;
  auto search = std::make_shared<TObject>(TKind::kSearch);
  for (const TMimePartData& part : message->parts) {
    auto o = std::make_shared<TObject>(TKind::kResult);
    o->name = part.fileName;
    o->value = part.content;
    o->attributes = {{"filename", part.fileName}};
    search->items.push_back(o);
  }
  return Answer(search);
}

PsiHandle PsiListSignatures(PsiHandle messageHandle) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto message = MimeOf(messageHandle, failure);
  if (!message) return failure;
  auto search = std::make_shared<TObject>(TKind::kSearch);
  for (const std::string& name : message->signerNames) {
    auto o = std::make_shared<TObject>(TKind::kResult);
    o->name = name;
    search->items.push_back(o);
  }
  return Answer(search);
}

PsiHandle PsiGetParts(PsiHandle listing) { return ListOfSearch(listing); }
PsiHandle PsiGetSignatures(PsiHandle listing) { return ListOfSearch(listing); }

}  // extern "C"
