// Signing with a key that never leaves its token: libp11 gives an EVP_PKEY
// whose operations run on the token through PKCS #11.
#include <dlfcn.h>
#include <libp11.h>

#include <map>
#include <memory>

#include "platform/psicore/tokens.h"

namespace psicore {

namespace {

// One libp11 context and slot list per module library, kept until this
// module is unloaded: releasing slots closes every session of the slot,
// ours included, and unloading finalises the token module. A token inserted after the
// first login on its module is not seen here.
struct TContext {
  PKCS11_CTX* ctx = nullptr;
  PKCS11_SLOT* slots = nullptr;
  unsigned int count = 0;
};

// Made at the first login, after the token module was loaded: destroyed
// before that module is finished (tokens.cpp), when it still answers.
struct TContexts {
  std::map<std::string, TContext> byLibrary;
  ~TContexts() {
    for (auto& [library, c] : byLibrary) {
      if (c.slots) PKCS11_release_all_slots(c.ctx, c.slots, c.count);
      PKCS11_CTX_unload(c.ctx);
      PKCS11_CTX_free(c.ctx);
    }
  }
};

TContext* ContextFor(const std::string& library, std::string& error) {
  static TContexts all;
  auto& contexts = all.byLibrary;
  auto it = contexts.find(library);
  if (it == contexts.end()) {
    // libp11 makes its key methods once and keeps them in its globals: it
    // stays mapped when this module goes, so they stay its own.
    static void* pinned = ::dlopen("libp11.so.3", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    (void)pinned;
    PKCS11_CTX* ctx = PKCS11_CTX_new();
    if (!ctx || PKCS11_CTX_load(ctx, library.c_str()) != 0) {
      if (ctx) PKCS11_CTX_free(ctx);
      error = "The token module " + library + " cannot be loaded for signing";
      return nullptr;
    }
    it = contexts.emplace(library, TContext{ctx}).first;
  }
  // Listed once: releasing or updating the list would close the sessions
  // of its slots, ours included.
  TContext& c = it->second;
  if (!c.slots && PKCS11_enumerate_slots(c.ctx, &c.slots, &c.count) != 0) {
    c.slots = nullptr;
    error = "The token slots cannot be listed";
    return nullptr;
  }
  return &it->second;
}

TCMSOutcome Failed(int32_t code, const std::string& text) {
  TCMSOutcome o;
  o.code = code;
  o.text = text;
  return o;
}

// Runs use on the slot of the token with serial, while the slot list lives.
template <class F>
bool WithToken(const std::string& library, const std::string& serial, F use) {
  std::string error;
  TContext* c = ContextFor(library, error);
  if (!c) return false;
  for (unsigned int i = 0; i < c->count; ++i)
    if (PKCS11_TOKEN* t = c->slots[i].token; t && t->serialnr && serial == t->serialnr) {
      use(t);
      return true;
    }
  return false;
}

}  // namespace

void LogInForSigning(const std::string& library, const std::string& serial, const char* pin) {
  // A failure leaves the key unusable: signing then asks for a login.
  WithToken(library, serial, [&](PKCS11_TOKEN* t) { PKCS11_login(t->slot, 0, pin); });
}

void LogOutForSigning(const std::string& library, const std::string& serial) {
  WithToken(library, serial, [&](PKCS11_TOKEN* t) { PKCS11_logout(t->slot); });
}

const TRegisteredToken* TokenHoldingKey(const TStoreData& store, const TCertEntry& cert) {
  for (const TRegisteredToken& t : store.tokens)
    for (const std::string& id : t.keyIds)
      if (id == cert.keyId) return &t;
  return nullptr;
}

TCMSOutcome SignOnToken(const TRegisteredToken& token, const TCertEntry& cert, std::string_view data, bool detached,
                        const EVP_MD* digest) {
  std::string error;
  TContext* c = ContextFor(token.library, error);
  if (!c) return Failed(kInvalidArgument, error);
  for (unsigned int i = 0; i < c->count; ++i) {
    PKCS11_TOKEN* t = c->slots[i].token;
    if (!t || !t->serialnr || token.serial != t->serialnr) continue;
    PKCS11_CERT* certs = nullptr;
    unsigned int certCount = 0;
    if (PKCS11_enumerate_certs(t, &certs, &certCount) != 0) break;
    for (unsigned int c = 0; c < certCount; ++c) {
      if (!certs[c].x509 || X509_cmp(certs[c].x509, cert.cert.get()) != 0) continue;
      PKCS11_KEY* key = PKCS11_find_key(&certs[c]);
      EVP_PKEY* pkey = key ? PKCS11_get_private_key(key) : nullptr;
      if (!pkey) return Failed(kTokenNotLoggedIn, "Log in to the token before signing with its key");
      TCMSOutcome o = Sign(cert.cert.get(), pkey, data, detached, digest);
      EVP_PKEY_free(pkey);
      return o;
    }
    break;
  }
  return Failed(kNoPrivateKey, "The token holding the key of " + cert.commonName + " is not present");
}

}  // namespace psicore
