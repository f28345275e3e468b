#pragma once
// Tokens: the store's modules are PKCS #11 libraries, loaded with dlopen on
// first use and kept until this module is unloaded; each slot with an
// initialised token present is a token object. A login is a session of this process on the
// slot, shared by every token object of that slot. PINs go straight to the
// module and are never kept.
#include <string>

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

}  // namespace psicore
