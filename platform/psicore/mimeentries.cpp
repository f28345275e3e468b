// The entry points of S/MIME messages: building one part by part, and
// reading one down to its parts and signers.
#include <openssl/x509.h>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/cms.h"
#include "platform/psicore/entrypoints.h"
#include "platform/psicore/mime.h"
#include "platform/psicore/tokens.h"

using namespace psicore;

extern "C" {

// The message a handle names, or null with failure set to the answer.
static std::shared_ptr<TMimeData> MimeOf(PsiHandle handle, PsiHandle& failure) {
  // Only the kind made by PsiGetMimeMessage is accepted. The success objects of PsiMimeStart and
  // PsiMimeDecode carry a message as well but have another kind, so their handles must first be
  // exchanged there.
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

// The message shares ownership of the store data, so it keeps that data alive and uses the cipher
// and digest set there when it is finished. With a handle of 0 it starts without headers.
PsiHandle PsiMimeStart(PsiHandle storeHandle, PsiHandle headers) {
  return WithStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    auto message = std::make_shared<TMimeData>();
    message->store = store;
    if (!ReadCriteria(headers, message->headers)) return FailureHandle(kInvalidList, "The headers are not a list of attributes");
    return Answer(MimeHolder(message));
  });
}

// Answers a bare 0, not a failure object, when the handle names nothing or carries no message. The
// new object shares the message with the holder, so a change made through one handle shows through
// the others.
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
  // The new recipients are collected apart and put in place only once all have passed, so a
  // refused list leaves the earlier one as it was. Each success replaces the recipients and does
  // not add to them; an empty list removes them, and the message is then not enveloped.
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
  // Only the presence of a key is tested here, in the store the message was started with. Whether
  // the store is connected and the key loaded is left to PsiMimeFinish, so a signer can be named
  // before connecting.
  if (!KeyOf(*message->store, cert->keyId) && !TokenHoldingKey(*message->store, *cert))
    return FailureHandle(kNoPrivateKey, "The store holds no private key for " + cert->commonName);
  message->signer = cert;
  return Answer(Success("Signer set"));
}

// Parts are kept in the order they are attached, and the content is copied, so the caller may
// release its buffer after the call. A null content with length 0 attaches an empty part.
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

// The store given here supplies the private key, while digest and cipher come from the store the
// message was started with. The message itself is not changed, so it can be finished again.
PsiHandle PsiMimeFinish(PsiHandle storeHandle, PsiHandle messageHandle) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    PsiHandle failure = 0;
    auto message = MimeOf(messageHandle, failure);
    if (!message) return failure;
    // Stays null for a message without a signer, in which case FinishMime does not use it.
    EVP_PKEY* key = nullptr;
    // Declared outside the branch because key only borrows from it: the token's key must live
    // until FinishMime has signed.
    TTokenKey tokenKey;
    if (message->signer) {
      TKeyEntry* entry = KeyOf(*store, message->signer->keyId);
      // The token is asked only when the store has no entry of its own, the same preference as in
      // SignWith.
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
  });
}

PsiHandle PsiMimeDecode(PsiHandle storeHandle, const char* text, int32_t length) {
  return WithFreshStore(storeHandle, [&](const std::shared_ptr<TStoreData>& store) -> PsiHandle {
    if (!text) return FailureHandle(kNullArgument, "No message text");
    auto message = std::make_shared<TMimeData>();
    message->store = store;
    // StoreKeys passes only keys that are loaded. If decoding fails halfway, the message may
    // already hold signers of outer layers, but it is dropped with them and no handle to it is
    // given out.
    TMimeOutcome outcome = DecodeMime(Bytes(text, length), StoreKeys(*store), *message);
    if (!outcome.ok) return FailureHandle(outcome.code, outcome.text);
    return Answer(MimeHolder(message));
  });
}

PsiHandle PsiListParts(PsiHandle messageHandle) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto message = MimeOf(messageHandle, failure);
  if (!message) return failure;
  auto search = std::make_shared<TObject>(TKind::kSearch);
  // Each part is copied into a result object, so the listing stays as it is when more parts are
  // attached later.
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
  // The names come in the order in which PsiListCertificates gives the certificates, so the two
  // lists pair by position. They are filled by decoding alone: a signer set with PsiMimeSignOpaque
  // does not appear here.
  for (const std::string& name : message->signerNames) {
    auto o = std::make_shared<TObject>(TKind::kResult);
    o->name = name;
    search->items.push_back(o);
  }
  return Answer(search);
}

// No guard is taken here, because ListOfSearch locks the module itself and a std::mutex must not
// be locked twice by one thread.
PsiHandle PsiGetParts(PsiHandle listing) { return ListOfSearch(listing); }
PsiHandle PsiGetSignatures(PsiHandle listing) { return ListOfSearch(listing); }

}  // extern "C"
