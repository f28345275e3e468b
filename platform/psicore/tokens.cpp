// The token entry points over the PKCS #11 C interface (p11-kit's header).
#include "platform/psicore/tokens.h"

#include <dlfcn.h>
#include <p11-kit/pkcs11.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/psicore.h"

using namespace psicore;

namespace psicore {

// One per library path, shared by the map in LoadedModules and the token objects listed from it.
// At most one session is kept for a slot.
struct TP11Module {
  std::string library;
  void* handle = nullptr;
  CK_FUNCTION_LIST_PTR f = nullptr;
  // False when another part of the process initialised it: that part finalises it.
  bool initialised = false;
  // The logged-in (or logging-in) session of each slot.
  std::map<CK_SLOT_ID, CK_SESSION_HANDLE> sessions;
};

}  // namespace psicore

namespace {

using TGuard = std::lock_guard<std::mutex>;

// Made before the first module loads, so destroyed after every module's
// FinishModule below: this module may be unloaded and loaded again.
std::map<std::string, std::shared_ptr<TP11Module>>& LoadedModules() {
  static std::map<std::string, std::shared_ptr<TP11Module>> modules;
  return modules;
}

}  // namespace

extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso);
extern void* __dso_handle;  // this module's own, from the C++ runtime

namespace {

// Logs out, finalises and unloads a module when this module is unloaded or
// the process ends. Registered once the module is loaded, so it runs before
// the module's own static destructors.
void FinishModule(void* argument) {
  auto& modules = LoadedModules();
  auto it = modules.find(*static_cast<std::string*>(argument));
  delete static_cast<std::string*>(argument);
  if (it == modules.end()) return;
  TP11Module& m = *it->second;
  // Sessions opened here are closed even if another part of the process owns the initialisation.
  // C_Finalize would end that part's sessions too, so it runs only for an initialisation made
  // here.
  for (const auto& [slot, session] : m.sessions) m.f->C_CloseSession(session);
  m.sessions.clear();
  if (m.initialised) m.f->C_Finalize(nullptr);
  ::dlclose(m.handle);
  // A token object may still share the module after the map entry goes. Its function list belonged
  // to the unloaded library, so the pointer is cleared.
  m.f = nullptr;
  modules.erase(it);
}

// The library's module, loaded and initialised once; null with error set.
std::shared_ptr<TP11Module> LoadModule(const std::string& library, std::string& error) {
  auto& modules = LoadedModules();
  // The key is the path as written. A second spelling of one path gets an entry of its own;
  // C_Initialize then answers CKR_CRYPTOKI_ALREADY_INITIALIZED, initialised stays false, and the
  // first entry remains the one that finalises.
  if (auto it = modules.find(library); it != modules.end()) return it->second;
  // RTLD_NOW makes a missing symbol fail here and not in some later call. RTLD_LOCAL keeps apart
  // the names, C_GetFunctionList among them, that PKCS #11 libraries have in common.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = "The token module " + library + " cannot be loaded: " + (why ? why : "unknown reason");
    return nullptr;
  }
  auto getList = reinterpret_cast<CK_C_GetFunctionList>(::dlsym(handle, "C_GetFunctionList"));
  CK_FUNCTION_LIST_PTR f = nullptr;
  if (!getList || getList(&f) != CKR_OK || !f) {
    ::dlclose(handle);
    error = "The library " + library + " is not a PKCS #11 module";
    return nullptr;
  }
  CK_C_INITIALIZE_ARGS args;
  std::memset(&args, 0, sizeof args);
  args.flags = CKF_OS_LOCKING_OK;
  const CK_RV rv = f->C_Initialize(&args);
  // Another part of the process may have initialised it already.
  if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED) {
    ::dlclose(handle);
    error = "The token module " + library + " does not start (PKCS #11 error " + std::to_string(rv) + ")";
    return nullptr;
  }
  auto module = std::make_shared<TP11Module>();
  module->library = library;
  module->handle = handle;
  module->f = f;
  module->initialised = rv == CKR_OK;
  modules.emplace(library, module);
  // The handler gets a heap copy of the name, since library belongs to the caller, and
  // FinishModule deletes it.
  __cxa_atexit(FinishModule, new std::string(library), &__dso_handle);
  return module;
}

// A fixed-width, blank-padded field of CK_TOKEN_INFO.
std::string Field(const CK_UTF8CHAR* data, size_t size) {
  // These fields have no terminating NUL, so the length must come from the field's size. Sixteen
  // bytes holding "A1" and 14 blanks give "A1"; blanks in front stay.
  std::string s(reinterpret_cast<const char*>(data), size);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

std::string Flag(bool on) { return on ? "True" : "False"; }
// A module marks a value it does not give with the largest CK_ULONG; that is shown as empty
// instead of as a huge number.
std::string Count(CK_ULONG n) { return n == CK_UNAVAILABLE_INFORMATION ? "" : std::to_string(n); }
std::string Version(const CK_VERSION& v) { return std::to_string(v.major) + "." + std::to_string(v.minor); }

// The codes that mean the token has gone, not that a call went wrong. ModuleFailure turns them
// into the same answer as for a token missing from its slot.
bool Removed(CK_RV rv) {
  return rv == CKR_TOKEN_NOT_PRESENT || rv == CKR_DEVICE_REMOVED || rv == CKR_SLOT_ID_INVALID ||
         rv == CKR_TOKEN_NOT_RECOGNIZED;
}

PsiHandle RemovedHandle() { return FailureHandle(kTokenRemoved, "Token Removed!"); }

PsiHandle ModuleFailure(const char* call, CK_RV rv) {
  if (Removed(rv)) return RemovedHandle();
  char code[24];
  std::snprintf(code, sizeof code, "0x%lX", static_cast<unsigned long>(rv));
  return FailureHandle(kInvalidArgument, std::string("The token refused ") + call + " (PKCS #11 error " + code + ")");
}

// The token still in its slot: the serial it was listed with.
bool Present(const TTokenSlot& t) {
  // The slot flag alone is not enough: another token may have been put into the same slot, and the
  // serial is what tells them apart.
  CK_SLOT_INFO slotInfo;
  CK_TOKEN_INFO info;
  if (t.module->f->C_GetSlotInfo(t.slot, &slotInfo) != CKR_OK || !(slotInfo.flags & CKF_TOKEN_PRESENT)) return false;
  if (t.module->f->C_GetTokenInfo(t.slot, &info) != CKR_OK) return false;
  return Field(info.serialNumber, sizeof info.serialNumber) == t.serial;
}

// The slot's session, dropped when the module no longer knows it.
CK_SESSION_HANDLE SessionOf(const TTokenSlot& t) {
  // A plain lookup with no call to the module, so the handle may have died since; LoggedIn is
  // where a dead one is found and dropped.
  auto it = t.module->sessions.find(t.slot);
  return it == t.module->sessions.end() ? CK_INVALID_HANDLE : it->second;
}

void CloseSession(const TTokenSlot& t) {
  auto it = t.module->sessions.find(t.slot);
  if (it == t.module->sessions.end()) return;
  t.module->f->C_CloseSession(it->second);
  t.module->sessions.erase(it);
}

bool LoggedIn(const TTokenSlot& t) {
  const CK_SESSION_HANDLE s = SessionOf(t);
  if (s == CK_INVALID_HANDLE) return false;
  CK_SESSION_INFO info;
  if (t.module->f->C_GetSessionInfo(s, &info) != CKR_OK) {
    t.module->sessions.erase(t.slot);
    return false;
  }
  // A session may be open without a login, for example after another part of the process logged
  // out; the public states count as not logged in.
  return info.state == CKS_RO_USER_FUNCTIONS || info.state == CKS_RW_USER_FUNCTIONS;
}

TObjectPtr TokenObject(const std::shared_ptr<TP11Module>& module, CK_SLOT_ID slot, const CK_SLOT_INFO& slotInfo,
                       const CK_TOKEN_INFO& info) {
  auto t = std::make_shared<TTokenSlot>();
  t->module = module;
  t->slot = slot;
  t->serial = Field(info.serialNumber, sizeof info.serialNumber);
  t->label = Field(info.label, sizeof info.label);
  auto o = std::make_shared<TObject>(TKind::kToken);
  o->token = t;
  o->name = t->label;
  o->value = t->serial;
  o->attributes = {
      {"Serial Number", t->serial},
      {"Manufacturer", Field(info.manufacturerID, sizeof info.manufacturerID)},
      {"Label", t->label},
      {"Model", Field(info.model, sizeof info.model)},
      {"Slot ID", std::to_string(slot)},
      {"Is Logged In", Flag(LoggedIn(*t))},
      {"Is Hardware Token", Flag(slotInfo.flags & CKF_HW_SLOT)},
      {"Is Removable Token", Flag(slotInfo.flags & CKF_REMOVABLE_DEVICE)},
      {"Is Protected", Flag(info.flags & CKF_PROTECTED_AUTHENTICATION_PATH)},
      {"Is User PIN Set", Flag(info.flags & CKF_USER_PIN_INITIALIZED)},
      {"Maximum Sessions", Count(info.ulMaxSessionCount)},
      {"Open Sessions", Count(info.ulSessionCount)},
      {"Maximum Pin Length", Count(info.ulMaxPinLen)},
      {"Minimum Pin Length", Count(info.ulMinPinLen)},
      {"Total Public Memory", Count(info.ulTotalPublicMemory)},
      {"Free Public Memory", Count(info.ulFreePublicMemory)},
      {"Total Private Memory", Count(info.ulTotalPrivateMemory)},
      {"Free Private Memory", Count(info.ulFreePrivateMemory)},
      {"Hardware Version", Version(info.hardwareVersion)},
      {"Firmware Version", Version(info.firmwareVersion)},
  };
  return o;
}

TObjectPtr OfKind(PsiHandle handle, TKind kind) {
  TObjectPtr o = FindObject(handle);
  return o && o->kind == kind ? o : nullptr;
}

// The token a handle names, or null with failure set to the answer.
std::shared_ptr<TTokenSlot> TokenOf(PsiHandle handle, PsiHandle& failure) {
  TObjectPtr o = FindObject(handle);
  if (!o) {
    failure = FailureHandle(kNoObject, "The token handle names no object");
    return nullptr;
  }
  if (o->kind != TKind::kToken || !o->token) {
    failure = FailureHandle(kWrongObject, "The object is not a token");
    return nullptr;
  }
  if (!Present(*o->token)) {
    // The session is dropped with the token, or a different token put into this slot later would
    // be looked up under the old session.
    CloseSession(*o->token);
    failure = RemovedHandle();
    return nullptr;
  }
  return o->token;
}

std::shared_ptr<TStoreData> StoreOf(PsiHandle handle, PsiHandle& failure) {
  TObjectPtr o = OfKind(handle, TKind::kStore);
  // For a token's handle o is null but FindObject finds the object: kWrongObject. For a handle
  // that names nothing both are null: kNoObject.
  if (!o || !o->store) failure = FailureHandle(o || FindObject(handle) ? kWrongObject : kNoObject, "Not a store");
  return o ? o->store : nullptr;
}

// The handles of the session's objects matching the template.
bool FindAll(const TTokenSlot& t, CK_SESSION_HANDLE s, CK_ATTRIBUTE* criteria, CK_ULONG count,
             std::vector<CK_OBJECT_HANDLE>& found, CK_RV& rv) {
  CK_FUNCTION_LIST_PTR f = t.module->f;
  if ((rv = f->C_FindObjectsInit(s, criteria, count)) != CKR_OK) return false;
  // Handles come in batches of 32 until a call yields none: 70 objects take four calls, with 32,
  // 32, 6 and 0.
  CK_OBJECT_HANDLE batch[32];
  CK_ULONG n = 0;
  while ((rv = f->C_FindObjects(s, batch, 32, &n)) == CKR_OK && n > 0) found.insert(found.end(), batch, batch + n);
  // Run even after a failed C_FindObjects: a session can have one such search active, and
  // PsiRegister starts a second one on the same session. The first error is the one reported.
  const CK_RV ended = f->C_FindObjectsFinal(s);
  if (rv == CKR_OK) rv = ended;
  return rv == CKR_OK;
}

// One attribute's bytes; empty when the object has none.
std::string ReadAttribute(const TTokenSlot& t, CK_SESSION_HANDLE s, CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type) {
  // With a null pValue the first call only asks for the length; the second fills the buffer. The
  // resize follows the length the second call reports.
  CK_ATTRIBUTE a = {type, nullptr, 0};
  if (t.module->f->C_GetAttributeValue(s, object, &a, 1) != CKR_OK || a.ulValueLen == CK_UNAVAILABLE_INFORMATION)
    return {};
  std::string bytes(a.ulValueLen, '\0');
  a.pValue = bytes.data();
  if (t.module->f->C_GetAttributeValue(s, object, &a, 1) != CKR_OK) return {};
  bytes.resize(a.ulValueLen);
  return bytes;
}

}  // namespace

namespace psicore {

bool IsModuleLoaded(const std::string& library) { return LoadedModules().count(library) > 0; }

PsiHandle ConnectToken(TTokenSlot& t, const char* pin) {
  if (!Present(t)) {
    CloseSession(t);
    return RemovedHandle();
  }
  if (!pin) return FailureHandle(kNullArgument, "A PIN is needed");
  if (!*pin) return FailureHandle(kInvalidPassword, "The PIN is empty");
  // A second C_Login would only be answered with CKR_USER_ALREADY_LOGGED_IN, so just the signing
  // side is told.
  if (LoggedIn(t)) {
    LogInForSigning(t.module->library, t.serial, pin);
    return AddObject(Success("Connected"));
  }
  CK_SESSION_HANDLE s = SessionOf(t);
  if (s == CK_INVALID_HANDLE) {
    const CK_RV rv = t.module->f->C_OpenSession(t.slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &s);
    if (rv != CKR_OK) return ModuleFailure("a session", rv);
    // Kept before the login so that CloseSession finds and closes it if the login fails.
    t.module->sessions[t.slot] = s;
  }
  const CK_RV rv = t.module->f->C_Login(s, CKU_USER, reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(pin)),
                                        std::strlen(pin));
  // PKCS #11 ties the login to the token for the whole process, not to one session, so another
  // part of the process may have logged in first; that counts as success.
  if (rv == CKR_OK || rv == CKR_USER_ALREADY_LOGGED_IN) {
    LogInForSigning(t.module->library, t.serial, pin);
    return AddObject(Success("Connected"));
  }
  CloseSession(t);
  if (rv == CKR_PIN_INCORRECT || rv == CKR_PIN_LEN_RANGE) return FailureHandle(kBadPassword, "The PIN is wrong");
  if (rv == CKR_PIN_LOCKED) return FailureHandle(kTokenUnavailable, "The token's PIN is locked");
  return ModuleFailure("the login", rv);
}

PsiHandle ChangeTokenPin(TTokenSlot& t, const char* current, const char* replacement) {
  if (!Present(t)) {
    CloseSession(t);
    return RemovedHandle();
  }
  if (!current || !replacement) return FailureHandle(kNullArgument, "Both PINs are needed");
  if (!*replacement) return FailureHandle(kInvalidPassword, "The new PIN is empty");
  // A session of its own when not logged in: C_SetPIN needs a read-write one.
  CK_SESSION_HANDLE s = SessionOf(t);
  // A kept session comes from ConnectToken, which opens it read-write, so it serves for C_SetPIN
  // too. A session opened here is never put in the map, so it is closed before the result is
  // looked at and no return below leaves it open.
  const bool own = s == CK_INVALID_HANDLE;
  if (own) {
    const CK_RV rv = t.module->f->C_OpenSession(t.slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &s);
    if (rv != CKR_OK) return ModuleFailure("a session", rv);
  }
  auto text = [](const char* p) { return reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(p)); };
  const CK_RV rv =
      t.module->f->C_SetPIN(s, text(current), std::strlen(current), text(replacement), std::strlen(replacement));
  if (own) t.module->f->C_CloseSession(s);
  if (rv == CKR_OK) return AddObject(Success("PIN changed"));
  if (rv == CKR_PIN_INCORRECT) return FailureHandle(kBadPassword, "The PIN is wrong");
  if (rv == CKR_PIN_LOCKED) return FailureHandle(kTokenUnavailable, "The token's PIN is locked");
  // Here a bad length is put down to the new PIN; in ConnectToken, where there is just one PIN,
  // the same code means that PIN is wrong.
  if (rv == CKR_PIN_LEN_RANGE || rv == CKR_PIN_INVALID)
    return FailureHandle(kInvalidPassword, "The token does not take the new PIN");
  return ModuleFailure("the PIN change", rv);
}

}  // namespace psicore

extern "C" {

PsiHandle PsiListTokens(PsiHandle storeHandle) {
  // Held for the whole call, since the module map and the sessions in it are shared by all stores
  // and tokens of the process.
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto listing = std::make_shared<TObject>(TKind::kSearch);
  for (const TModuleEntry& m : store->modules) {
    std::string error;
    auto module = LoadModule(m.library, error);
    if (!module) return FailureHandle(kInvalidArgument, error);
    CK_ULONG count = 0;
    CK_RV rv = module->f->C_GetSlotList(CK_TRUE, nullptr, &count);
    std::vector<CK_SLOT_ID> slots(count);
    // The first call asks for the number of slots with a token in them, the second fills the list
    // and sets count again. If a token was pulled out in between, count is smaller, and the resize
    // cuts the unused entries off.
    if (rv == CKR_OK && count > 0) rv = module->f->C_GetSlotList(CK_TRUE, slots.data(), &count);
    if (rv != CKR_OK) return ModuleFailure("the slot list", rv);
    slots.resize(count);
    for (CK_SLOT_ID slot : slots) {
      CK_SLOT_INFO slotInfo;
      CK_TOKEN_INFO info;
      // A token pulled out between the two calls is simply not listed, nor
      // one never initialised: it has no PIN to log in with.
      if (module->f->C_GetSlotInfo(slot, &slotInfo) != CKR_OK || module->f->C_GetTokenInfo(slot, &info) != CKR_OK ||
          !(info.flags & CKF_TOKEN_INITIALIZED))
        continue;
      listing->items.push_back(TokenObject(module, slot, slotInfo, info));
    }
  }
  return AddObject(listing);
}

PsiHandle PsiGetTokens(PsiHandle listing) {
  TGuard g(ModuleLock());
  TObjectPtr from = OfKind(listing, TKind::kSearch);
  if (!from) return FailureHandle(kWrongObject, "The object is not a token listing");
  auto list = std::make_shared<TObject>(TKind::kList);
  // Both lists share the same token objects; no module is asked again.
  list->items = from->items;
  return AddObject(list);
}

PsiHandle PsiDisconnect(PsiHandle tokenHandle) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto t = TokenOf(tokenHandle, failure);
  if (!t) return failure;
  const CK_SESSION_HANDLE s = SessionOf(*t);
  // Logging out comes first because C_Logout needs a live session. Closing alone would not end the
  // login while another part of the process has a session open on the token.
  if (s != CK_INVALID_HANDLE) t->module->f->C_Logout(s);
  CloseSession(*t);
  LogOutForSigning(t->module->library, t->serial);
  return AddObject(Success("Disconnected"));
}

int32_t PsiIsConnected(PsiHandle tokenHandle) {
  TGuard g(ModuleLock());
  TObjectPtr o = OfKind(tokenHandle, TKind::kToken);
  // A bad handle, another kind of object and a removed or swapped token all give 0.
  return o && o->token && Present(*o->token) && LoggedIn(*o->token) ? 1 : 0;
}

PsiHandle PsiRegister(PsiHandle storeHandle, PsiHandle tokenHandle) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  auto t = TokenOf(tokenHandle, failure);
  if (!t) return failure;
  // Private keys are normally hidden from a search without a login; certificates would then be
  // registered as if they had no key.
  if (!LoggedIn(*t)) return FailureHandle(kStoreNotConnected, "Log in to the token before registering it");
  const CK_SESSION_HANDLE s = SessionOf(*t);

  CK_OBJECT_CLASS keyClass = CKO_PRIVATE_KEY;
  CK_ATTRIBUTE keyCriteria[] = {{CKA_CLASS, &keyClass, sizeof keyClass}};
  std::vector<CK_OBJECT_HANDLE> keys;
  CK_RV rv = CKR_OK;
  if (!FindAll(*t, s, keyCriteria, 1, keys, rv)) return ModuleFailure("the key search", rv);
  std::vector<std::string> keyIds;  // CKA_ID of each private key
  for (CK_OBJECT_HANDLE k : keys) keyIds.push_back(ReadAttribute(*t, s, k, CKA_ID));

  CK_OBJECT_CLASS certClass = CKO_CERTIFICATE;
  CK_CERTIFICATE_TYPE certType = CKC_X_509;
  CK_ATTRIBUTE certCriteria[] = {{CKA_CLASS, &certClass, sizeof certClass},
                                 {CKA_CERTIFICATE_TYPE, &certType, sizeof certType}};
  std::vector<CK_OBJECT_HANDLE> certs;
  if (!FindAll(*t, s, certCriteria, 2, certs, rv)) return ModuleFailure("the certificate search", rv);
  TRegisteredToken registered;
  registered.serial = t->serial;
  registered.library = t->module->library;
  for (CK_OBJECT_HANDLE c : certs) {
    TX509Ptr cert = ParseCertificate(ReadAttribute(*t, s, c, CKA_VALUE));
    auto entry = cert ? MakeCertEntry(std::move(cert), t->serial) : nullptr;
    if (!entry) continue;  // a certificate the token holds but that does not read is not lent
    const std::string id = ReadAttribute(*t, s, c, CKA_ID);
    // A certificate and its private key are matched by CKA_ID. With keys 01 and 02 and
    // certificates 01 and 03, both certificates are lent, but only the first one's keyId is
    // recorded.
    if (std::find(keyIds.begin(), keyIds.end(), id) != keyIds.end()) registered.keyIds.push_back(entry->keyId);
    registered.certs.push_back(entry);
  }
  auto& tokens = store->tokens;
  // An earlier registration of this serial is replaced, not doubled. It goes only now that all
  // reads are done, so a failed search above leaves it in place.
  tokens.erase(std::remove_if(tokens.begin(), tokens.end(), [&](const auto& r) { return r.serial == t->serial; }),
               tokens.end());
  // Kept in memory only: Serialise writes no tokens, and RefreshStore leaves them alone.
  tokens.push_back(std::move(registered));
  return AddObject(Success("Token registered"));
}

PsiHandle PsiUnregister(PsiHandle storeHandle, PsiHandle tokenHandle) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  auto store = StoreOf(storeHandle, failure);
  if (!store) return failure;
  // A token gone may still be unregistered: its serial is all that is needed.
  TObjectPtr o = FindObject(tokenHandle);
  if (!o) return FailureHandle(kNoObject, "The token handle names no object");
  if (o->kind != TKind::kToken || !o->token) return FailureHandle(kWrongObject, "The object is not a token");
  auto& tokens = store->tokens;
  // Removing a serial that was not registered still counts as success, and a login session on the
  // token stays open.
  tokens.erase(std::remove_if(tokens.begin(), tokens.end(), [&](const auto& r) { return r.serial == o->token->serial; }),
               tokens.end());
  return AddObject(Success("Token unregistered"));
}

}  // extern "C"
