// The entry points of certificates, revocation lists and modules: reading
// one in, exporting, searching the store, and verifying.
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <ctime>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/entrypoints.h"
#include "platform/psicore/verify.h"

using namespace psicore;

extern "C" {

// The store is optional: when OfKind finds none, the certificate object is made without one
// instead of failing.
PsiHandle PsiPrepareCertificate(PsiHandle storeHandle, const char* text, int32_t length) {
  TGuard g(ModuleLock());
  if (!text) return FailureHandle(kNullArgument, "No certificate data");
  TX509Ptr cert = ParseCertificate(Bytes(text, length));
  // Data that cannot be parsed and a certificate no entry can be made from both leave entry null
  // and share one answer.
  auto entry = cert ? MakeCertEntry(std::move(cert), "MEMORY") : nullptr;
  if (!entry) return FailureHandle(kInvalidArgument, "The data is not an X.509 certificate");
  TObjectPtr store = OfKind(storeHandle, TKind::kStore);
  return Answer(CertObject(store ? store->store : nullptr, entry));
}

// The store handle is checked but supplies nothing; the answer holds the DER bytes kept with the
// certificate's entry.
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
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    PsiHandle failure = 0;
    auto cert = CertOf(certificate, failure);
    if (!cert) return failure;
    if (!passPhrase) return FailureHandle(kNullArgument, "No pass phrase for the PKCS #12 file");
    // Certificate and private key are paired by keyId, so the certificate itself need not be in
    // this store.
    TKeyEntry* key = KeyOf(*store, cert->keyId);
    if (!key) return FailureHandle(kNoPrivateKey, "The store holds no private key for the certificate");
    // A key entry can exist without its key being loaded; that case gets the same answer as a
    // store that is not connected.
    if (!store->connected || !key->key) return FailureHandle(kStoreNotConnected, "Connect to the store before exporting a key");
    // The certificate's common name becomes the friendly name in the file. No further certificates
    // are added, and the zeros select OpenSSL's default algorithms, iteration counts and key
    // usage.
    PKCS12* p12 = PKCS12_create(passPhrase, cert->commonName.c_str(), key->key.get(), cert->cert.get(), nullptr, 0, 0,
                                0, 0, 0);
    if (!p12) return FailureHandle(kInvalidArgument, "The PKCS #12 file cannot be made");
    // With a null pointer i2d_PKCS12 allocates the buffer itself, which is why it is released with
    // OPENSSL_free. The encoding is separate from p12, so p12 can go before the size is checked.
    unsigned char* der = nullptr;
    const int size = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    if (size <= 0) return FailureHandle(kInvalidArgument, "The PKCS #12 file cannot be made");
    auto o = Success("PKCS #12 exported");
    // The length is given explicitly because DER may contain zero bytes.
    o->value.assign(reinterpret_cast<char*>(der), static_cast<size_t>(size));
    // Wipes the encoded key file before its memory goes back to the allocator; the copy in the
    // answer remains.
    OPENSSL_cleanse(der, static_cast<size_t>(size));
    OPENSSL_free(der);
    return Answer(o);
  });
}

// Answers a plain number, so a wrong handle gives 0 like a missing key, with no failure object. A
// key held by a registered token counts too, although PsiExportP12, which asks KeyOf alone,
// answers kNoPrivateKey for it.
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

// Answers a search object that PsiGetCertificates turns into a list. When nothing matches, the
// search is empty rather than a failure.
PsiHandle PsiFindCertificates(PsiHandle storeHandle, PsiHandle criteriaList) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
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
  });
}

// Looks at the store's own revocation lists; unlike the certificate search, it does not go through
// the registered tokens.
PsiHandle PsiFindCRLs(PsiHandle storeHandle, PsiHandle criteriaList) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    TAttributes criteria;
    if (!ReadCriteria(criteriaList, criteria)) return FailureHandle(kInvalidList, "The criteria are not a list of attributes");
    auto search = std::make_shared<TObject>(TKind::kSearch);
    for (const auto& c : store->crls)
      if (MatchesAll(criteria, c->attributes)) search->items.push_back(CRLObject(c));
    return Answer(search);
  });
}

PsiHandle PsiFindModules(PsiHandle storeHandle, PsiHandle criteriaList) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    TAttributes criteria;
    if (!ReadCriteria(criteriaList, criteria)) return FailureHandle(kInvalidList, "The criteria are not a list of attributes");
    auto search = std::make_shared<TObject>(TKind::kSearch);
    for (const TModuleEntry& m : store->modules) {
      // Built before the test because the criteria are compared with the object's attributes, not
      // with the entry; one that does not match is released at the end of the round.
      TObjectPtr o = ModuleObject(m);
      if (MatchesAll(criteria, o->attributes)) search->items.push_back(o);
    }
    return Answer(search);
  });
}

// This and the next two pass on just the handle, so the kind of entry searched for is not told
// apart here: the caller must pair each search with its own getter.
PsiHandle PsiGetCertificates(PsiHandle search) { return ListOfSearch(search); }
PsiHandle PsiGetCRLs(PsiHandle search) { return ListOfSearch(search); }
PsiHandle PsiGetModules(PsiHandle search) { return ListOfSearch(search); }

PsiHandle PsiVerify(PsiHandle storeHandle, PsiHandle certificate) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    PsiHandle failure = 0;
    auto cert = CertOf(certificate, failure);
    if (!cert) return failure;
    auto verification = std::make_shared<TObject>(TKind::kVerification);
    // Checked against the current time, so the same certificate can give other results later. The
    // findings travel as items: a certificate that does not verify still answers a verification
    // object, not a failure handle.
    verification->items = VerifyCertificate(*store, *cert, std::time(nullptr));
    return Answer(verification);
  });
}

PsiHandle PsiGetResults(PsiHandle verification) {
  TGuard g(ModuleLock());
  TObjectPtr from = OfKind(verification, TKind::kVerification);
  if (!from) return FailureHandle(kWrongObject, "The object is not a verification");
  auto list = std::make_shared<TObject>(TKind::kList);
  // Copied rather than moved, so the verification keeps its results and can be asked again.
  list->items = from->items;
  return Answer(list);
}

}  // extern "C"
