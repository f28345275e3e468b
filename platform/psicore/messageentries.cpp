// The entry points of messages: envelopes, opaque and clear signatures, and
// decoding them.
#include <strings.h>

#include <openssl/x509v3.h>

#include "platform/psicore/cms.h"
#include "platform/psicore/entrypoints.h"
#include "platform/psicore/mime.h"
#include "platform/psicore/tokens.h"

using namespace psicore;

extern "C" {

// Turns a CMS outcome into the handle the caller gets. A failed outcome becomes a failure object,
// and its value and certificates are dropped. The certificates it reports become child items that
// belong to no store, and PsiListCertificates later returns these items for a decoded message.
static PsiHandle MessageAnswer(TCMSOutcome outcome, TKind kind) {
  if (!outcome.ok) return FailureHandle(outcome.code, outcome.text);
  auto o = std::make_shared<TObject>(kind);
  o->text = "Done";
  o->value = std::move(outcome.value);
  o->attributes = std::move(outcome.attributes);
  for (const auto& c : outcome.certs) o->items.push_back(CertObject(nullptr, c));
  return Answer(o);
}

// Accepts a single certificate or a list and brings both to one list of items, so the checks below
// exist once. The raw X509 pointers in certs are borrowed: items keeps their owners alive until
// Envelope returns.
PsiHandle PsiEnvelope(PsiHandle storeHandle, PsiHandle recipients, const char* data, int32_t length) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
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
    // Every recipient is checked before anything is encrypted, so one unfit certificate refuses
    // the whole envelope instead of being left out of it.
    for (const TObjectPtr& item : items) {
      if (item->kind != TKind::kCertificate || !item->cert) return FailureHandle(kInvalidList, "A recipient is not a certificate");
      if (!UsageAllows(item->cert->cert.get(), KU_KEY_ENCIPHERMENT))
        return FailureHandle(kInappropriateUsage, "The certificate of " + item->cert->commonName + " is not for key encipherment");
      certs.push_back(item->cert->cert.get());
    }
    return MessageAnswer(Envelope(certs, Bytes(data, length), store->cipher), TKind::kResult);
  });
}

// The choice is kept in the store data, not in the handle, so it holds for later messages of this
// store, S/MIME ones included, since FinishMime reads cipher and digest from there. A value that
// is refused leaves the previous choice in place.
PsiHandle PsiSetOption(PsiHandle storeHandle, const char* name, const char* value) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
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
  });
}

// The common road of the signing entry points. The store is refreshed first, so a key that another
// instance added or removed counts. The usage check passes both signature bits together as the
// mask for UsageAllows.
static PsiHandle SignWith(PsiHandle storeHandle, PsiHandle certificate, const char* data, int32_t length, bool detached,
                          const std::string& description = {}) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    PsiHandle failure = 0;
    auto cert = CertOf(certificate, failure);
    if (!cert) return failure;
    if (!data && length > 0) return FailureHandle(kNullArgument, "No data");
    if (!UsageAllows(cert->cert.get(), KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION))
      return FailureHandle(kInappropriateUsage, "The certificate of " + cert->commonName + " is not for signing");
    const std::string_view bytes = Bytes(data, length);
    // A key in the store wins over one on a token. The token is tried only when the store has no
    // entry for the key id, and that road returns before the connected check, which concerns only
    // keys kept in the store.
    TKeyEntry* key = KeyOf(*store, cert->keyId);
    if (!key)
      if (const TRegisteredToken* token = TokenHoldingKey(*store, *cert))
        return MessageAnswer(SignOnToken(*token, *cert, bytes, detached, store->digest, description), TKind::kResult);
    if (!key) return FailureHandle(kNoPrivateKey, "The store holds no private key for " + cert->commonName);
    // An entry can exist while its key pointer is null, so finding the entry is not enough to sign
    // with it.
    if (!store->connected || !key->key) return FailureHandle(kStoreNotConnected, "Connect to the store before signing");
    return MessageAnswer(Sign(cert->cert.get(), key->key.get(), bytes, detached, store->digest, description),
                         TKind::kResult);
  });
}

PsiHandle PsiSignOpaque(PsiHandle store, PsiHandle certificate, const char* data, int32_t length) {
  return SignWith(store, certificate, data, length, false);
}

PsiHandle PsiSignClear(PsiHandle store, PsiHandle certificate, const char* data, int32_t length) {
  return SignWith(store, certificate, data, length, true);
}

PsiHandle PsiSignClearDescribed(PsiHandle store, PsiHandle certificate, const char* data, int32_t length,
                                const char* description) {
  if (!description) return FailureHandle(kNullArgument, "No description");
  // The limit counts bytes, not characters: 1000 bytes pass and 1001 are refused, and text with
  // multi-byte characters reaches it sooner.
  if (std::string_view(description).size() > 1000) return FailureHandle(kInvalidArgument, "The description is too long");
  return SignWith(store, certificate, data, length, true, description);
}

PsiHandle PsiDecodeOpaque(PsiHandle storeHandle, const char* data, int32_t length) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    if (!data) return FailureHandle(kNullArgument, "No data");
    TCMSOutcome outcome = DecodeOpaque(Bytes(data, length), StoreKeys(*store));
    // StoreKeys leaves out entries whose key is not loaded, so a store that is not connected looks
    // as if it had no fitting key. When it does hold key entries, the answer is changed to tell
    // the caller to connect. A store without any keys keeps the original failure.
    if (!outcome.ok && outcome.code == kNoPrivateKey && !store->connected && !store->keys.empty())
      return FailureHandle(kStoreNotConnected, "Connect to the store before opening a message");
    return MessageAnswer(std::move(outcome), TKind::kDecoded);
  });
}

// The handle must name a store, but nothing in that store affects the result, so it is not
// refreshed from its file.
PsiHandle PsiDecodeClear(PsiHandle storeHandle, const char* signature, int32_t signatureLength, const char* content,
                         int32_t contentLength) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>&) -> PsiHandle {
    if (!signature || (!content && contentLength > 0)) return FailureHandle(kNullArgument, "No signature or content");
    return MessageAnswer(DecodeDetached(Bytes(signature, signatureLength), Bytes(content, contentLength)),
                         TKind::kDecoded);
  });
}

// For an S/MIME message new certificate objects are made from its signers, in the order of
// signerNames. A decoded CMS message already has them as items, and the search shares those
// objects.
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

}  // extern "C"
