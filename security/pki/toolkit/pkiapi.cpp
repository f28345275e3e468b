#include "security/pki/toolkit/pkiapi.h"

#include <dlfcn.h>

#include <cassert>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/settings/storeintf.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "security/pki/toolkit/pkierrors.h"

namespace {

constexpr const char* kEntryNames[pkiEntryCount] = {
    "PsiCreateSession", "PsiRelease", "PsiOpenStore", "PsiCreateStore", "PsiImportP12", "PsiImportCertificate",
    "PsiExportP12", "PsiExportCertificate", "PsiChangePassword", "PsiRemove", "PsiGetSession", "PsiGetStore",
    "PsiGetAttributes", "PsiGetCertificates", "PsiGetTokens", "PsiGetModules", "PsiGetMimeMessage", "PsiGetCRLs",
    "PsiGetParts", "PsiGetResults", "PsiGetSignatures", "PsiIsCallSuccessful", "PsiIsPrivateKeyAvailable",
    "PsiGetMessageCode", "PsiGetMessageText", "PsiPrepareCertificate", "PsiListAttributes", "PsiFindCertificates",
    "PsiFindModules", "PsiFindTokens", "PsiFindCRLs", "PsiListParts", "PsiListSignatures", "PsiListModules",
    "PsiListTokens", "PsiListCRLs", "PsiListCertificates", "PsiIsValid", "PsiNewList", "PsiAdd", "PsiGetIterator",
    "PsiHasNext", "PsiNext", "PsiNewAttribute", "PsiGetName", "PsiGetValue", "PsiGetValueLength",
    "PsiGetNameLength", "PsiGetMessageTextLength", "PsiVerify", "PsiConnect", "PsiDisconnect", "PsiIsConnected",
    "PsiRegister", "PsiUnregister", "PsiAddModule", "PsiEnvelope", "PsiSignOpaque", "PsiSignClear",
    "PsiDecodeOpaque", "PsiDecodeClear", "PsiImportCRL", "PsiMimeCompress", "PsiMimeStart", "PsiMimeEnvelope",
    "PsiMimeSignOpaque", "PsiMimeAttach", "PsiMimeFinish", "PsiMimeDecode",
};

// Message texts are read into a buffer of this size; a longer one is cut.
constexpr int32_t kMessageBuffer = 1000;

std::atomic<int32_t> gPKIHandleCount{0};

using H = TPKIHandle;
using C = const char*;

// The pointer and length of data for the toolkit; more than 2 GB is refused.
int32_t Length(std::string_view data) {
  if (data.size() > static_cast<size_t>(INT32_MAX)) RaisePKIError(2, "The data is too long for the PKI toolkit");
  return static_cast<int32_t>(data.size());
}

}  // namespace

const char* PKIEntryName(TPKIEntry entry) { return entry < pkiEntryCount ? kEntryNames[entry] : ""; }

int32_t PKIHandleCount() { return gPKIHandleCount.load(); }
void ResetPKIHandleCount() { gPKIHandleCount.store(0); }

std::string PKIToolkitFileName() {
  std::string name;
  if (DefaultFrameworkRunning())
    if (Ref<IebStorage> storage = GetFramework()->GetGlobalStorage())
      name = Trim(storage->ReadString("PKI", "TOOLKIT", ""));
  if (name.empty()) return ExecutableDir() + "libpsicore.so";
  // A bare or relative name would go through the loader's search path.
  return name.front() == '/' ? name : ExecutableDir() + name;
}

TPKIAPI::TPKIAPI(bool load, const std::string& fileName) {
  if (load) LoadToolkit(fileName.empty() ? PKIToolkitFileName() : fileName);
}

TPKIAPI::~TPKIAPI() {
  if (module_) dlclose(module_);
}

void TPKIAPI::LoadToolkit(const std::string& fileName) {
  dlerror();
  void* module = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    throw EOSError(why ? why : "The PKI toolkit " + fileName + " cannot be loaded", 0);
  }
  module_ = module;
  for (size_t i = 0; i < pkiEntryCount; ++i) entries_[i] = dlsym(module_, kEntryNames[i]);
  setOption_ = dlsym(module_, "PsiSetOption");
  signClearDescribed_ = dlsym(module_, "PsiSignClearDescribed");
}

void* TPKIAPI::Entry(TPKIEntry entry) const {
  void* address = entries_[entry];
  if (!address) {
    EPKIFunctionNotAvailable e(std::string(kEntryNames[entry]) + " is not available in the PKI toolkit");
    e.SetErrorCode(0);
    throw e;
  }
  return address;
}

void TPKIAPI::CheckResult(TPKIHandle handle) {
  if (PsiIsCallSuccessful(handle)) return;
  const int32_t code = PsiGetMessageCode(handle);
  const int32_t length = std::clamp(PsiGetMessageTextLength(handle), 0, kMessageBuffer);
  std::vector<char> buffer(kMessageBuffer + 1, '\0');
  PsiGetMessageText(handle, buffer.data(), length);
  RaisePKIError(code, Trim(std::string(buffer.data())));
}

void TPKIAPI::Guard(TPKIHandle handle) {
  try {
    CheckResult(handle);
  } catch (...) {
    // The caller never sees a handle that failed: release it here.
    if (handle != 0 && entries_[pkiRelease]) PsiRelease(handle);
    throw;
  }
}

TPKIHandle TPKIAPI::Counted(TPKIHandle handle) {
  if (handle != 0) gPKIHandleCount.fetch_add(1);
  return handle;
}

void TPKIAPI::Release(TPKIHandle handle, std::string_view) {
  if (!IsValid(handle)) return;
  PsiRelease(handle);
  const int32_t before = gPKIHandleCount.fetch_sub(1);
  assert(before > 0 && "a toolkit object released more often than it was counted");
  (void)before;
}

bool TPKIAPI::IsValid(TPKIHandle handle) {
  try {
    return PsiIsValid(handle);
  } catch (...) {
    return false;
  }
}

std::string TPKIAPI::ReadText(TPKIHandle handle, TPKIEntry lengthEntry, TPKIEntry copyEntry) {
  const int32_t length = Call<int32_t, H>(lengthEntry, handle);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  const int32_t copied = Call<int32_t, H, char*, int32_t>(copyEntry, handle, text.data(), length);
  text.resize(static_cast<size_t>(std::clamp(copied, 0, length)));
  return text;
}

std::string TPKIAPI::ReadName(TPKIHandle handle) { return ReadText(handle, pkiGetNameLength, pkiGetName); }
std::string TPKIAPI::ReadValue(TPKIHandle handle) { return ReadText(handle, pkiGetValueLength, pkiGetValue); }
std::string TPKIAPI::ReadMessageText(TPKIHandle handle) {
  return ReadText(handle, pkiGetMessageTextLength, pkiGetMessageText);
}

void TPKIAPI::ReadAttributes(TPKIHandle list, TStringList& lines) {
  if (list == 0) return;
  const TPKIHandle iterator = PsiGetIterator(list);
  try {
    while (PsiHasNext(iterator)) {
      const TPKIHandle attribute = PsiNext(iterator);
      try {
        // Whole texts: a distinguished name can be far longer than a fixed buffer.
        lines.Add(Trim(ReadName(attribute)) + ":" + Trim(ReadValue(attribute)));
      } catch (...) {
        Release(attribute, "PsiNext");
        throw;
      }
      Release(attribute, "PsiNext");
    }
  } catch (...) {
    Release(iterator, "List");
    throw;
  }
  Release(iterator, "List");
}

std::string TPKIAPI::ValueAndRelease(TPKIHandle handle) {
  Guard(handle);
  std::string value;
  try {
    value = ReadValue(handle);
  } catch (...) {
    PsiRelease(handle);
    throw;
  }
  PsiRelease(handle);
  return value;
}

// ---- The wrappers ------------------------------------------------------------

TPKIHandle TPKIAPI::PsiCreateSession() { return GuardedCounted(Call<H>(pkiCreateSession)); }
void TPKIAPI::PsiRelease(TPKIHandle object) { Call<void, H>(pkiRelease, object); }
TPKIHandle TPKIAPI::PsiOpenStore(TPKIHandle session, const std::string& fileName) {
  return GuardedCounted(Call<H, H, C>(pkiOpenStore, session, fileName.c_str()));
}
TPKIHandle TPKIAPI::PsiCreateStore(TPKIHandle session, const std::string& fileName, const std::string& passPhrase) {
  return GuardedCounted(Call<H, H, C, C>(pkiCreateStore, session, fileName.c_str(), passPhrase.c_str()));
}
TPKIHandle TPKIAPI::PsiImportP12(TPKIHandle store, std::string_view data, const std::string& passPhrase) {
  return GuardedCounted(Call<H, H, C, int32_t, C>(pkiImportP12, store, data.data(), Length(data), passPhrase.c_str()));
}
TPKIHandle TPKIAPI::PsiImportCertificate(TPKIHandle store, std::string_view text) {
  return GuardedCounted(Call<H, H, C, int32_t>(pkiImportCertificate, store, text.data(), Length(text)));
}
std::string TPKIAPI::PsiExportP12(TPKIHandle store, TPKIHandle certificate, const std::string& passPhrase) {
  return ValueAndRelease(Call<H, H, H, C>(pkiExportP12, store, certificate, passPhrase.c_str()));
}
std::string TPKIAPI::PsiExportCertificate(TPKIHandle store, TPKIHandle certificate) {
  return ValueAndRelease(Call<H, H, H>(pkiExportCertificate, store, certificate));
}
TPKIHandle TPKIAPI::PsiChangePassword(TPKIHandle token, const std::string& current, const std::string& replacement) {
  return GuardedCounted(Call<H, H, C, C>(pkiChangePassword, token, current.c_str(), replacement.c_str()));
}
TPKIHandle TPKIAPI::PsiRemove(TPKIHandle store, TPKIHandle certificate) {
  return GuardedCounted(Call<H, H, H>(pkiRemove, store, certificate));
}
TPKIHandle TPKIAPI::PsiGetSession(TPKIHandle creation) { return Counted(Call<H, H>(pkiGetSession, creation)); }
TPKIHandle TPKIAPI::PsiGetStore(TPKIHandle opening) { return GuardedCounted(Call<H, H>(pkiGetStore, opening)); }
TPKIHandle TPKIAPI::PsiGetAttributes(TPKIHandle object) {
  const TPKIHandle list = Call<H, H>(pkiGetAttributes, object);
  if (list == 0) throw EPKIException::CreateWithCode(0, "No attributes found");
  return Counted(list);
}
TPKIHandle TPKIAPI::PsiGetCertificates(TPKIHandle from) { return Counted(Call<H, H>(pkiGetCertificates, from)); }
TPKIHandle TPKIAPI::PsiGetTokens(TPKIHandle listing) { return Counted(Call<H, H>(pkiGetTokens, listing)); }
TPKIHandle TPKIAPI::PsiGetModules(TPKIHandle search) { return Counted(Call<H, H>(pkiGetModules, search)); }
TPKIHandle TPKIAPI::PsiGetMimeMessage(TPKIHandle from) { return Counted(Call<H, H>(pkiGetMimeMessage, from)); }
TPKIHandle TPKIAPI::PsiGetCRLs(TPKIHandle search) { return Counted(Call<H, H>(pkiGetCRLs, search)); }
TPKIHandle TPKIAPI::PsiGetParts(TPKIHandle listing) { return Counted(Call<H, H>(pkiGetParts, listing)); }
TPKIHandle TPKIAPI::PsiGetResults(TPKIHandle verification) {
  return GuardedCounted(Call<H, H>(pkiGetResults, verification));
}
TPKIHandle TPKIAPI::PsiGetSignatures(TPKIHandle listing) { return Counted(Call<H, H>(pkiGetSignatures, listing)); }
bool TPKIAPI::PsiIsCallSuccessful(TPKIHandle object) {
  return (Call<int32_t, H>(pkiIsCallSuccessful, object) & 0xFF) != 0;
}
bool TPKIAPI::PsiIsPrivateKeyAvailable(TPKIHandle store, TPKIHandle certificate) {
  return Call<int32_t, H, H>(pkiIsPrivateKeyAvailable, store, certificate) != 0;
}
int32_t TPKIAPI::PsiGetMessageCode(TPKIHandle object) { return Call<int32_t, H>(pkiGetMessageCode, object); }
int32_t TPKIAPI::PsiGetMessageText(TPKIHandle object, char* buffer, int32_t length) {
  return Call<int32_t, H, char*, int32_t>(pkiGetMessageText, object, buffer, length);
}
TPKIHandle TPKIAPI::PsiPrepareCertificate(TPKIHandle store, std::string_view text) {
  return GuardedCounted(Call<H, H, C, int32_t>(pkiPrepareCertificate, store, text.data(), Length(text)));
}
TPKIHandle TPKIAPI::PsiListAttributes(TPKIHandle object) {
  return GuardedCounted(Call<H, H>(pkiListAttributes, object));
}
TPKIHandle TPKIAPI::PsiFindCertificates(TPKIHandle store, TPKIHandle criteria) {
  return GuardedCounted(Call<H, H, H>(pkiFindCertificates, store, criteria));
}
TPKIHandle TPKIAPI::PsiFindModules(TPKIHandle store, TPKIHandle criteria) {
  return GuardedCounted(Call<H, H, H>(pkiFindModules, store, criteria));
}
TPKIHandle TPKIAPI::PsiFindTokens(TPKIHandle store, TPKIHandle criteria) {
  return GuardedCounted(Call<H, H, H>(pkiFindTokens, store, criteria));
}
TPKIHandle TPKIAPI::PsiFindCRLs(TPKIHandle store, TPKIHandle criteria) {
  return GuardedCounted(Call<H, H, H>(pkiFindCRLs, store, criteria));
}
TPKIHandle TPKIAPI::PsiListParts(TPKIHandle message) { return GuardedCounted(Call<H, H>(pkiListParts, message)); }
TPKIHandle TPKIAPI::PsiListSignatures(TPKIHandle message) {
  return GuardedCounted(Call<H, H>(pkiListSignatures, message));
}
TPKIHandle TPKIAPI::PsiListModules(TPKIHandle store) { return GuardedCounted(Call<H, H>(pkiListModules, store)); }
TPKIHandle TPKIAPI::PsiListTokens(TPKIHandle store) { return GuardedCounted(Call<H, H>(pkiListTokens, store)); }
TPKIHandle TPKIAPI::PsiListCRLs(TPKIHandle store) { return GuardedCounted(Call<H, H>(pkiListCRLs, store)); }
TPKIHandle TPKIAPI::PsiListCertificates(TPKIHandle message) {
  return GuardedCounted(Call<H, H>(pkiListCertificates, message));
}
bool TPKIAPI::PsiIsValid(TPKIHandle object) { return Call<int32_t, H>(pkiIsValid, object) != 0; }
TPKIHandle TPKIAPI::PsiNewList() { return Counted(Call<H>(pkiNewList)); }
bool TPKIAPI::PsiAdd(TPKIHandle list, TPKIHandle item) { return Call<int32_t, H, H>(pkiAdd, list, item) == 1; }
TPKIHandle TPKIAPI::PsiGetIterator(TPKIHandle list) { return Counted(Call<H, H>(pkiGetIterator, list)); }
bool TPKIAPI::PsiHasNext(TPKIHandle iterator) { return Call<int32_t, H>(pkiHasNext, iterator) == 1; }
TPKIHandle TPKIAPI::PsiNext(TPKIHandle iterator) { return Counted(Call<H, H>(pkiNext, iterator)); }
TPKIHandle TPKIAPI::PsiNewAttribute(const std::string& name, const std::string& value) {
  return Counted(Call<H, C, C>(pkiNewAttribute, name.c_str(), value.c_str()));
}
int32_t TPKIAPI::PsiGetName(TPKIHandle object, char* buffer, int32_t length) {
  return Call<int32_t, H, char*, int32_t>(pkiGetName, object, buffer, length);
}
int32_t TPKIAPI::PsiGetValue(TPKIHandle object, char* buffer, int32_t length) {
  return Call<int32_t, H, char*, int32_t>(pkiGetValue, object, buffer, length);
}
int32_t TPKIAPI::PsiGetValueLength(TPKIHandle object) { return Call<int32_t, H>(pkiGetValueLength, object); }
int32_t TPKIAPI::PsiGetNameLength(TPKIHandle object) { return Call<int32_t, H>(pkiGetNameLength, object); }
int32_t TPKIAPI::PsiGetMessageTextLength(TPKIHandle object) {
  return Call<int32_t, H>(pkiGetMessageTextLength, object);
}
TPKIHandle TPKIAPI::PsiVerify(TPKIHandle store, TPKIHandle certificate) {
  return GuardedCounted(Call<H, H, H>(pkiVerify, store, certificate));
}
TPKIHandle TPKIAPI::PsiConnect(TPKIHandle storeOrToken, const std::string& passPhrase) {
  return GuardedCounted(Call<H, H, C>(pkiConnect, storeOrToken, passPhrase.c_str()));
}
TPKIHandle TPKIAPI::PsiDisconnect(TPKIHandle token) { return GuardedCounted(Call<H, H>(pkiDisconnect, token)); }
bool TPKIAPI::PsiIsConnected(TPKIHandle token) { return Call<int32_t, H>(pkiIsConnected, token) == 1; }
TPKIHandle TPKIAPI::PsiRegister(TPKIHandle store, TPKIHandle token) {
  return GuardedCounted(Call<H, H, H>(pkiRegister, store, token));
}
TPKIHandle TPKIAPI::PsiUnregister(TPKIHandle store, TPKIHandle token) {
  return GuardedCounted(Call<H, H, H>(pkiUnregister, store, token));
}
TPKIHandle TPKIAPI::PsiAddModule(TPKIHandle store, const std::string& moduleName, const std::string& libraryFileName) {
  return GuardedCounted(Call<H, H, C, C>(pkiAddModule, store, moduleName.c_str(), libraryFileName.c_str()));
}
TPKIHandle TPKIAPI::PsiEnvelope(TPKIHandle store, TPKIHandle recipients, std::string_view data,
                                std::string& enveloped) {
  const TPKIHandle envelope =
      GuardedCounted(Call<H, H, H, C, int32_t>(pkiEnvelope, store, recipients, data.data(), Length(data)));
  enveloped = ReadValue(envelope);
  return envelope;
}
std::string TPKIAPI::PsiSignOpaque(TPKIHandle store, TPKIHandle certificate, std::string_view data) {
  return ValueAndRelease(Call<H, H, H, C, int32_t>(pkiSignOpaque, store, certificate, data.data(), Length(data)));
}
std::string TPKIAPI::PsiSignClear(TPKIHandle store, TPKIHandle certificate, std::string_view data) {
  return ValueAndRelease(Call<H, H, H, C, int32_t>(pkiSignClear, store, certificate, data.data(), Length(data)));
}
std::string TPKIAPI::PsiSignClear(TPKIHandle store, TPKIHandle certificate, std::string_view data,
                                  const std::string& description) {
  if (!signClearDescribed_) return PsiSignClear(store, certificate, data);
  return ValueAndRelease(reinterpret_cast<H (*)(H, H, C, int32_t, C)>(signClearDescribed_)(
      store, certificate, data.data(), Length(data), description.c_str()));
}
TPKIHandle TPKIAPI::PsiDecodeOpaque(TPKIHandle store, std::string_view data, std::string& content) {
  const TPKIHandle decoded = GuardedCounted(Call<H, H, C, int32_t>(pkiDecodeOpaque, store, data.data(), Length(data)));
  content = ReadValue(decoded);
  return decoded;
}
TPKIHandle TPKIAPI::PsiDecodeClear(TPKIHandle store, std::string_view signature, std::string_view content) {
  return GuardedCounted(Call<H, H, C, int32_t, C, int32_t>(pkiDecodeClear, store, signature.data(), Length(signature),
                                                            content.data(), Length(content)));
}
TPKIHandle TPKIAPI::PsiImportCRL(TPKIHandle store, std::string_view text) {
  return GuardedCounted(Call<H, H, C, int32_t>(pkiImportCRL, store, text.data(), Length(text)));
}
void TPKIAPI::PsiSetOption(TPKIHandle store, const std::string& name, const std::string& value) {
  if (!setOption_) {
    EPKIFunctionNotAvailable e("PsiSetOption is not available in the PKI toolkit");
    e.SetErrorCode(0);
    throw e;
  }
  ValueAndRelease(reinterpret_cast<H (*)(H, C, C)>(setOption_)(store, name.c_str(), value.c_str()));
}
TPKIHandle TPKIAPI::PsiMimeCompress(TPKIHandle message) { return GuardedCounted(Call<H, H>(pkiMimeCompress, message)); }
TPKIHandle TPKIAPI::PsiMimeStart(TPKIHandle store, TPKIHandle headers) {
  return GuardedCounted(Call<H, H, H>(pkiMimeStart, store, headers));
}
TPKIHandle TPKIAPI::PsiMimeEnvelope(TPKIHandle message, TPKIHandle recipients) {
  return GuardedCounted(Call<H, H, H>(pkiMimeEnvelope, message, recipients));
}
TPKIHandle TPKIAPI::PsiMimeSignOpaque(TPKIHandle message, TPKIHandle certificate) {
  return GuardedCounted(Call<H, H, H>(pkiMimeSignOpaque, message, certificate));
}
TPKIHandle TPKIAPI::PsiMimeAttach(TPKIHandle message, TPKIHandle part, std::string_view content) {
  return GuardedCounted(Call<H, H, H, C, int32_t>(pkiMimeAttach, message, part, content.data(), Length(content)));
}
TPKIHandle TPKIAPI::PsiMimeFinish(TPKIHandle store, TPKIHandle message) {
  return GuardedCounted(Call<H, H, H>(pkiMimeFinish, store, message));
}
TPKIHandle TPKIAPI::PsiMimeDecode(TPKIHandle store, std::string_view text) {
  return GuardedCounted(Call<H, H, C, int32_t>(pkiMimeDecode, store, text.data(), Length(text)));
}
