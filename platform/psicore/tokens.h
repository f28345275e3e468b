#pragma once
// Tokens: the store's modules are PKCS #11 libraries, loaded with dlopen on
// first use and kept until this module is unloaded; each slot with an
// initialised token present is a token object. A login is a session of this process on the
// slot, shared by every token object of that slot. PINs go straight to the
// module and are never kept.
#include <memory>
#include <string>

#include "platform/psicore/cms.h"
#include "platform/psicore/objects.h"

namespace psicore {

struct TP11Module;

struct TTokenSlot {
  std::shared_ptr<TP11Module> module;
  unsigned long slot = 0;
  std::string serial;
  std::string label;
};

// True once a listing loaded the library. The module lock must be held.
bool IsModuleLoaded(const std::string& library);

// The token halves of PsiConnect and PsiChangePassword; the module lock must
// be held.
PsiHandle ConnectToken(TTokenSlot& token, const char* pin);
PsiHandle ChangeTokenPin(TTokenSlot& token, const char* current, const char* replacement);

// libp11 keeps a login of its own for the token's signing key: given the PIN
// with each login here (never kept), dropped with each logout.
void LogInForSigning(const std::string& library, const std::string& serial, const char* pin);
void LogOutForSigning(const std::string& library, const std::string& serial);

// The registered token of the store that holds the key of cert, or null.
const TRegisteredToken* TokenHoldingKey(const TStoreData& store, const TCertEntry& cert);
// The token's key of cert as libp11's EVP_PKEY, whose operations run on the
// token; without a key, code and text say why (not present, not logged
// in). The module lock must be held while the key is used.
struct TTokenKey {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
  int32_t code = 0;
  std::string text;
};
TTokenKey TokenKeyFor(const TRegisteredToken& token, const TCertEntry& cert);
// Signs on the token through libp11: the key stays on the token, the token
// must still be logged in (this process's login counts for every session).
// The module lock must be held.
TCMSOutcome SignOnToken(const TRegisteredToken& token, const TCertEntry& cert, std::string_view data, bool detached,
                        const EVP_MD* digest, const std::string& description = {});

}  // namespace psicore
