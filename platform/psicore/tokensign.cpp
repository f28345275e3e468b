// Signing with a key that never leaves its token: libp11 gives an EVP_PKEY
// whose operations run on the token through PKCS #11.
#include <dlfcn.h>
#include <libp11.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/psicore/tokens.h"

namespace psicore {

namespace {

// One libp11 context per module library with every slot list it made,
// kept until this module is unloaded: releasing or updating a list closes
// every session of its slots, ours included, and unloading finalises the
// token module. A token the lists do not hold (inserted after they were
// made) gets a further list, so the earlier lists' logins stay.
struct TContext {
  PKCS11_CTX* ctx = nullptr;
  struct TSlots {
    PKCS11_SLOT* slots = nullptr;
    unsigned int count = 0;
  };
  std::vector<TSlots> lists;
};

// Made at the first login, after the token module was loaded: destroyed
// before that module is finished (tokens.cpp), when it still answers.
struct TContexts {
  std::map<std::string, TContext> byLibrary;
  ~TContexts() {
    for (auto& [library, c] : byLibrary) {
      for (TContext::TSlots& list : c.lists) PKCS11_release_all_slots(c.ctx, list.slots, list.count);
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
    it = contexts.emplace(library, TContext{ctx, {}}).first;
  }
  return &it->second;
}

// The token with serial in the context's lists, oldest list first (where
// any login of ours is); when none holds it the slots are listed once more.
PKCS11_TOKEN* FindToken(TContext& c, const std::string& serial, std::string& error) {
  auto search = [&](const TContext::TSlots& list) -> PKCS11_TOKEN* {
    for (unsigned int i = 0; i < list.count; ++i)
      if (PKCS11_TOKEN* t = list.slots[i].token; t && t->serialnr && serial == t->serialnr) return t;
    return nullptr;
  };
  for (const TContext::TSlots& list : c.lists)
    if (PKCS11_TOKEN* t = search(list)) return t;
  TContext::TSlots fresh;
  if (PKCS11_enumerate_slots(c.ctx, &fresh.slots, &fresh.count) != 0) {
    error = "The token slots cannot be listed";
    return nullptr;
  }
  PKCS11_TOKEN* found = search(fresh);
  // A list without the token is of no use; one with it is kept for its sessions.
  if (found) c.lists.push_back(fresh);
  else PKCS11_release_all_slots(c.ctx, fresh.slots, fresh.count);
  return found;
}

TCMSOutcome Failed(int32_t code, const std::string& text) {
  TCMSOutcome o;
  o.code = code;
  o.text = text;
  return o;
}

// Runs use on the slot of the token with serial.
template <class F>
bool WithToken(const std::string& library, const std::string& serial, F use) {
  std::string error;
  TContext* c = ContextFor(library, error);
  PKCS11_TOKEN* t = c ? FindToken(*c, serial, error) : nullptr;
  if (!t) return false;
  use(t);
  return true;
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

TTokenKey TokenKeyFor(const TRegisteredToken& token, const TCertEntry& cert) {
  TTokenKey out;
  TContext* c = ContextFor(token.library, out.text);
  if (!c) {
    out.code = kInvalidArgument;
    return out;
  }
  std::string error;
  if (PKCS11_TOKEN* t = FindToken(*c, token.serial, error)) {
    PKCS11_CERT* certs = nullptr;
    unsigned int certCount = 0;
    if (PKCS11_enumerate_certs(t, &certs, &certCount) == 0)
      for (unsigned int i = 0; i < certCount; ++i) {
        if (!certs[i].x509 || X509_cmp(certs[i].x509, cert.cert.get()) != 0) continue;
        PKCS11_KEY* key = PKCS11_find_key(&certs[i]);
        out.key.reset(key ? PKCS11_get_private_key(key) : nullptr);
        if (!out.key) {
          out.code = kTokenNotLoggedIn;
          out.text = "Log in to the token before signing with its key";
        }
        return out;
      }
  }
  out.code = kNoPrivateKey;
  out.text = "The token holding the key of " + cert.commonName + " is not present";
  return out;
}

TCMSOutcome SignOnToken(const TRegisteredToken& token, const TCertEntry& cert, std::string_view data, bool detached,
                        const EVP_MD* digest, const std::string& description) {
  TTokenKey key = TokenKeyFor(token, cert);
  if (!key.key) return Failed(key.code, key.text);
  return Sign(cert.cert.get(), key.key.get(), data, detached, digest, description);
}

}  // namespace psicore
