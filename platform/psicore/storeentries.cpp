// The entry points of sessions and stores: opening, connecting, and the
// changes to a store's file, each a locked read-modify-write.
#include <sys/stat.h>

#include <openssl/crypto.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/entrypoints.h"
#include "platform/psicore/storefile.h"
#include "platform/psicore/tokens.h"
#include "platform/psicore/verify.h"

using namespace psicore;

namespace {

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
  const std::string file = ResolveStorePath(fileName);
  // Under the lock, so that of two instances making the store one makes it.
  TStoreLock lock(file);
  std::string error;
  if (!lock.Held(error)) return FailureHandle(kStoreWriteFailed, error);
  struct stat st;
  if (::stat(file.c_str(), &st) == 0)
    return FailureHandle(kInvalidArgument, std::string("The store file exists: ") + fileName);
  auto store = std::make_shared<TStoreData>();
  store->fileName = file;
  store->shownName = fileName;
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
  store->shownName = fileName;
  std::string error;
  if (!LoadStore(ResolveStorePath(fileName), *store, error)) return FailureHandle(kNoStore, error);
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
  o->value = from->store->shownName;
  o->attributes = {{"File Name", from->store->shownName}};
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
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    if (!text) return FailureHandle(kNullArgument, "No certificate data");
    TX509Ptr cert = ParseCertificate(Bytes(text, length));
    auto entry = cert ? MakeCertEntry(std::move(cert), "STORE") : nullptr;
    if (!entry) return FailureHandle(kInvalidArgument, "The data is not an X.509 certificate");
    return ChangeStoreFile(*store, "Certificate imported", [&]() -> PsiHandle {
      // Imported on its own, a key file's authority held for its key is
      // confirmed: it becomes a root.
      if (TCertEntry* held = CertEntryOf(*store, entry->der)) {
        if (held->rootConfirmed) return Answer(Success("The certificate is already in the store"));
        held->rootConfirmed = true;
        return 0;
      }
      store->certs.push_back(entry);
      return 0;
    });
  });
}

PsiHandle PsiImportCRL(PsiHandle storeHandle, const char* text, int32_t length) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    if (!text) return FailureHandle(kNullArgument, "No revocation list data");
    TCRLPtr crl = ParseCRL(Bytes(text, length));
    auto entry = crl ? MakeCRLEntry(std::move(crl)) : nullptr;
    if (!entry) return FailureHandle(kInvalidArgument, "The data is not an X.509 revocation list");
    return ChangeStoreFile(*store, "Revocation list imported", [&]() -> PsiHandle {
      // One list per issuer name. Lists come from outside (a file, the
      // directory, read in the clear): where the store holds the authority
      // the list names, only its signature counts, and of several bearing
      // its name the one the store trusts. A list that arrives
      // before its authority is kept, unverified, until a verified one comes,
      // whatever the dates.
      bool issuerHeld = false;
      const bool verified = ListAuthority(*store, entry->crl.get(), issuerHeld) != nullptr;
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
      const bool oldVerified = ListAuthority(*store, (*old)->crl.get(), oldHeld) != nullptr;
      if (oldVerified == verified &&
          ASN1_TIME_compare(X509_CRL_get0_lastUpdate((*old)->crl.get()), X509_CRL_get0_lastUpdate(crl)) >= 0)
        return Answer(Success("The store holds this or a newer revocation list of the issuer"));
      *old = entry;
      return 0;
    });
  });
}

PsiHandle PsiImportP12(PsiHandle storeHandle, const char* data, int32_t length, const char* passPhrase) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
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

    // A self-signed authority would be a root of the store, trusted for
    // everything it issues: a key file does not install one. It is named
    // in the answer, for its own import once the user confirmed it. The
    // key's own certificate may be one (what `openssl req -x509` makes):
    // it is kept for its key, unconfirmed.
    auto isRoot = [](X509* c) { return X509_check_issued(c, c) == X509_V_OK && X509_check_ca(c) > 0; };
    const bool ownRoot = isRoot(cert.get());
    auto entry = MakeCertEntry(std::move(cert), "STORE");
    if (!entry) return FailureHandle(kInvalidArgument, "The PKCS #12 certificate does not read");
    entry->rootConfirmed = !ownRoot;
    std::vector<std::shared_ptr<TCertEntry>> caEntries, rootEntries;
    for (TX509Ptr& ca : authorities) {
      const bool root = X509_check_issued(ca.get(), ca.get()) == X509_V_OK;
      if (auto caEntry = MakeCertEntry(std::move(ca), "STORE"))
        (root ? rootEntries : caEntries).push_back(std::move(caEntry));
    }
    if (ownRoot) rootEntries.insert(rootEntries.begin(), entry);
    TAttributes rootsLeftOut = {{"Roots Left Out", "0"}};
    const PsiHandle answer = ChangeStoreFile(*store, "PKCS #12 imported", [&]() -> PsiHandle {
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
      for (const auto& rootEntry : rootEntries) {
        const TCertEntry* held = CertEntryOf(*store, rootEntry->der);
        if (!held || !held->rootConfirmed) rootsLeftOut.emplace_back("Root Authority", rootEntry->der);
      }
      rootsLeftOut.front().second = std::to_string(rootsLeftOut.size() - 1);
      return 0;
    });
    if (TObjectPtr o = FindObject(answer); o && o->success) o->attributes = std::move(rootsLeftOut);
    return answer;
  });
}

PsiHandle PsiRemove(PsiHandle storeHandle, PsiHandle certificate) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    PsiHandle failure = 0;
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
  });
}

PsiHandle PsiAddModule(PsiHandle storeHandle, const char* moduleName, const char* libraryFileName) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    if (!moduleName || !libraryFileName) return FailureHandle(kNullArgument, "A module name and library are needed");
    if (!*moduleName || !*libraryFileName) return FailureHandle(kInvalidArgument, "A module name and library are needed");
    return ChangeStoreFile(*store, "Module added", [&]() -> PsiHandle {
      for (const TModuleEntry& m : store->modules)
        if (m.name == moduleName) return Answer(Success("The module is already registered"));
      store->modules.push_back({moduleName, libraryFileName});
      return 0;
    });
  });
}

}  // extern "C"
