#pragma once
// The binding of the PKI toolkit module: TPKIAPI loads the module named in
// the settings (section "PKI", key "TOOLKIT"; by default libpsicore.so
// beside the executable), finds its 69 entry points by name and wraps each
// one. A wrapper converts texts, checks the result object of a guarded entry
// point (a failure raises through RaisePKIError, pkierrors.h), and counts
// the objects of counted ones in PKIHandleCount until Release.
//
//   TPKIAPI api(true);
//   TPKIHandle creation = api.PsiCreateSession();     // guarded, counted
//   TPKIHandle session = api.PsiGetSession(creation);  // counted
//   ...
//   api.Release(session, "PsiSession");
//   api.Release(creation, "PsiCreateSession");
//
// A failing guarded call releases its own result object before it raises,
// so a failure leaves neither a toolkit object nor a count behind.
// platform/psicore/README.md is the contract of the entry points.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes.h"

using TPKIHandle = uint32_t;

// The entry points in the order they are resolved.
enum TPKIEntry : uint8_t {
  pkiCreateSession, pkiRelease, pkiOpenStore, pkiCreateStore, pkiImportP12, pkiImportCertificate, pkiExportP12,
  pkiExportCertificate, pkiChangePassword, pkiRemove, pkiGetSession, pkiGetStore, pkiGetAttributes,
  pkiGetCertificates, pkiGetTokens, pkiGetModules, pkiGetMimeMessage, pkiGetCRLs, pkiGetParts, pkiGetResults,
  pkiGetSignatures, pkiIsCallSuccessful, pkiIsPrivateKeyAvailable, pkiGetMessageCode, pkiGetMessageText,
  pkiPrepareCertificate, pkiListAttributes, pkiFindCertificates, pkiFindModules, pkiFindTokens, pkiFindCRLs,
  pkiListParts, pkiListSignatures, pkiListModules, pkiListTokens, pkiListCRLs, pkiListCertificates, pkiIsValid,
  pkiNewList, pkiAdd, pkiGetIterator, pkiHasNext, pkiNext, pkiNewAttribute, pkiGetName, pkiGetValue,
  pkiGetValueLength, pkiGetNameLength, pkiGetMessageTextLength, pkiVerify, pkiConnect, pkiDisconnect,
  pkiIsConnected, pkiRegister, pkiUnregister, pkiAddModule, pkiEnvelope, pkiSignOpaque, pkiSignClear,
  pkiDecodeOpaque, pkiDecodeClear, pkiImportCRL, pkiMimeCompress, pkiMimeStart, pkiMimeEnvelope,
  pkiMimeSignOpaque, pkiMimeAttach, pkiMimeFinish, pkiMimeDecode,
  pkiEntryCount
};
static_assert(pkiEntryCount == 69);

// The entry point's exported name ("PsiCreateSession").
const char* PKIEntryName(TPKIEntry entry);

// Toolkit objects handed out and not yet released, process-wide.
int32_t PKIHandleCount();
// Back to 0, as at start-up (RegisterSecurityPKI).
void ResetPKIHandleCount();

// The settings' "PKI" "TOOLKIT" file, a relative one taken beside the
// executable; ExecutableDir() + "libpsicore.so" without a setting or a
// running framework.
std::string PKIToolkitFileName();

class TPKIAPI {
 public:
  // With load, loads fileName (PKIToolkitFileName() when empty); a module
  // that cannot be loaded raises EOSError with the loader's text.
  explicit TPKIAPI(bool load, const std::string& fileName = {});
  virtual ~TPKIAPI();
  TPKIAPI(const TPKIAPI&) = delete;
  TPKIAPI& operator=(const TPKIAPI&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // False for a name the module does not export.
  bool HasEntry(TPKIEntry entry) const { return entries_[entry] != nullptr; }
  // PsiSetOption sits outside the table: a toolkit without it keeps its
  // own cipher and digest.
  bool HasSetOption() const { return setOption_ != nullptr; }

  // Raises through RaisePKIError when the call that made handle failed.
  virtual void CheckResult(TPKIHandle handle);
  // PsiRelease and one less in the count, when the toolkit calls the handle
  // valid; otherwise nothing. The label names the kind of object for readers.
  void Release(TPKIHandle handle, std::string_view label);
  // PsiIsValid; false when the call itself raises.
  bool IsValid(TPKIHandle handle);
  std::string ReadName(TPKIHandle handle);
  std::string ReadValue(TPKIHandle handle);
  std::string ReadMessageText(TPKIHandle handle);
  // One "name:value" line per attribute of the list, each read whole.
  void ReadAttributes(TPKIHandle list, TStringList& lines);

  // ---- One wrapper per entry point, in table order --------------------
  TPKIHandle PsiCreateSession();
  void PsiRelease(TPKIHandle object);
  TPKIHandle PsiOpenStore(TPKIHandle session, const std::string& fileName);
  TPKIHandle PsiCreateStore(TPKIHandle session, const std::string& fileName, const std::string& passPhrase);
  TPKIHandle PsiImportP12(TPKIHandle store, std::string_view data, const std::string& passPhrase);
  TPKIHandle PsiImportCertificate(TPKIHandle store, std::string_view text);
  // The export's bytes; its result object is released at once.
  std::string PsiExportP12(TPKIHandle store, TPKIHandle certificate, const std::string& passPhrase);
  std::string PsiExportCertificate(TPKIHandle store, TPKIHandle certificate);
  TPKIHandle PsiChangePassword(TPKIHandle token, const std::string& current, const std::string& replacement);
  TPKIHandle PsiRemove(TPKIHandle store, TPKIHandle certificate);
  TPKIHandle PsiGetSession(TPKIHandle creation);
  TPKIHandle PsiGetStore(TPKIHandle openingOrCreation);
  // Raises EPKIException code 0 "No attributes found" when there are none.
  TPKIHandle PsiGetAttributes(TPKIHandle object);
  TPKIHandle PsiGetCertificates(TPKIHandle from);
  TPKIHandle PsiGetTokens(TPKIHandle listing);
  TPKIHandle PsiGetModules(TPKIHandle search);
  TPKIHandle PsiGetMimeMessage(TPKIHandle from);
  TPKIHandle PsiGetCRLs(TPKIHandle search);
  TPKIHandle PsiGetParts(TPKIHandle listing);
  TPKIHandle PsiGetResults(TPKIHandle verification);
  TPKIHandle PsiGetSignatures(TPKIHandle listing);
  // The low byte of the answer.
  bool PsiIsCallSuccessful(TPKIHandle object);
  bool PsiIsPrivateKeyAvailable(TPKIHandle store, TPKIHandle certificate);
  int32_t PsiGetMessageCode(TPKIHandle object);
  int32_t PsiGetMessageText(TPKIHandle object, char* buffer, int32_t length);
  TPKIHandle PsiPrepareCertificate(TPKIHandle store, std::string_view text);
  TPKIHandle PsiListAttributes(TPKIHandle object);
  // criteria 0: every object.
  TPKIHandle PsiFindCertificates(TPKIHandle store, TPKIHandle criteria);
  TPKIHandle PsiFindModules(TPKIHandle store, TPKIHandle criteria);
  TPKIHandle PsiFindTokens(TPKIHandle store, TPKIHandle criteria);
  TPKIHandle PsiFindCRLs(TPKIHandle store, TPKIHandle criteria);
  TPKIHandle PsiListParts(TPKIHandle message);
  TPKIHandle PsiListSignatures(TPKIHandle message);
  TPKIHandle PsiListModules(TPKIHandle store);
  TPKIHandle PsiListTokens(TPKIHandle store);
  TPKIHandle PsiListCRLs(TPKIHandle store);
  TPKIHandle PsiListCertificates(TPKIHandle message);
  bool PsiIsValid(TPKIHandle object);
  TPKIHandle PsiNewList();
  // True when the toolkit answered 1; never raises on a toolkit answer.
  bool PsiAdd(TPKIHandle list, TPKIHandle item);
  TPKIHandle PsiGetIterator(TPKIHandle list);
  bool PsiHasNext(TPKIHandle iterator);
  TPKIHandle PsiNext(TPKIHandle iterator);
  TPKIHandle PsiNewAttribute(const std::string& name, const std::string& value);
  int32_t PsiGetName(TPKIHandle object, char* buffer, int32_t length);
  int32_t PsiGetValue(TPKIHandle object, char* buffer, int32_t length);
  int32_t PsiGetValueLength(TPKIHandle object);
  int32_t PsiGetNameLength(TPKIHandle object);
  int32_t PsiGetMessageTextLength(TPKIHandle object);
  TPKIHandle PsiVerify(TPKIHandle store, TPKIHandle certificate);
  TPKIHandle PsiConnect(TPKIHandle storeOrToken, const std::string& passPhrase);
  TPKIHandle PsiDisconnect(TPKIHandle token);
  bool PsiIsConnected(TPKIHandle token);
  TPKIHandle PsiRegister(TPKIHandle store, TPKIHandle token);
  TPKIHandle PsiUnregister(TPKIHandle store, TPKIHandle token);
  TPKIHandle PsiAddModule(TPKIHandle store, const std::string& moduleName, const std::string& libraryFileName);
  // The envelope's value goes to enveloped; the envelope object is returned.
  TPKIHandle PsiEnvelope(TPKIHandle store, TPKIHandle recipients, std::string_view data, std::string& enveloped);
  std::string PsiSignOpaque(TPKIHandle store, TPKIHandle certificate, std::string_view data);
  std::string PsiSignClear(TPKIHandle store, TPKIHandle certificate, std::string_view data);
  // The decoded content goes to content; the decoded object is returned.
  TPKIHandle PsiDecodeOpaque(TPKIHandle store, std::string_view data, std::string& content);
  TPKIHandle PsiDecodeClear(TPKIHandle store, std::string_view signature, std::string_view content);
  TPKIHandle PsiImportCRL(TPKIHandle store, std::string_view text);
  TPKIHandle PsiMimeCompress(TPKIHandle message);
  TPKIHandle PsiMimeStart(TPKIHandle store, TPKIHandle headers);
  TPKIHandle PsiMimeEnvelope(TPKIHandle message, TPKIHandle recipients);
  TPKIHandle PsiMimeSignOpaque(TPKIHandle message, TPKIHandle certificate);
  TPKIHandle PsiMimeAttach(TPKIHandle message, TPKIHandle part, std::string_view content);
  // Its value is the S/MIME text.
  TPKIHandle PsiMimeFinish(TPKIHandle store, TPKIHandle message);
  TPKIHandle PsiMimeDecode(TPKIHandle store, std::string_view text);
  // The store's "Cipher" or "Digest" for what it protects from now on; the
  // result is released at once.
  void PsiSetOption(TPKIHandle store, const std::string& name, const std::string& value);
  // PsiSignClearDescribed, outside the table as PsiSetOption is: a toolkit
  // without it signs with PsiSignClear, the description left out.
  std::string PsiSignClear(TPKIHandle store, TPKIHandle certificate, std::string_view data,
                           const std::string& description);

 private:
  void LoadToolkit(const std::string& fileName);
  // The entry's address; EPKIFunctionNotAvailable (code 0) when it has none.
  void* Entry(TPKIEntry entry) const;
  template <class R, class... A>
  R Call(TPKIEntry entry, A... args) const {
    return reinterpret_cast<R (*)(A...)>(Entry(entry))(args...);
  }
  // CheckResult, releasing the handle itself when it raises.
  void Guard(TPKIHandle handle);
  TPKIHandle Counted(TPKIHandle handle);
  TPKIHandle GuardedCounted(TPKIHandle handle) {
    Guard(handle);
    return Counted(handle);
  }
  // The checked result's value, the result released at once whatever happens.
  std::string ValueAndRelease(TPKIHandle handle);
  std::string ReadText(TPKIHandle handle, TPKIEntry lengthEntry, TPKIEntry copyEntry);

  void* module_ = nullptr;
  std::array<void*, pkiEntryCount> entries_{};
  void* setOption_ = nullptr;
  void* signClearDescribed_ = nullptr;
};
