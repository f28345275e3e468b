#pragma once
// The one door to the key store: the process-wide PKI interface opened on
// the configured store, the re-entrant PKI lock every use of it holds, the
// pass-phrase prompt from any thread, encrypt-and-sign and decrypt-and-verify
// with their log-in and directory retries, and TPKI, the key manager's thin
// locked wrappers with a cached token count and the token map.
//
//   std::string protectedText;
//   PKIEncryptAndSign(message, "Ward Box", protectedText, "Default");
//
// A prompt never runs with the PKI lock held: whoever asks lets the lock go
// until the answer comes, so the main thread is never left waiting on it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/classes.h"
#include "platform/datetime.h"
#include "security/pki/key_manager/pkiconfig.h"
#include "security/pki/toolkit/pkiinterface.h"

// ---- The PKI lock ---------------------------------------------------------------

// Re-entrant for the thread that holds it.
void EnterPKILock();
void LeavePKILock();
// False at once when another thread holds it.
bool TryEnterPKILock();
// True when the calling thread holds it (for asserts).
bool PKILockHeld();

class TPKILockGuard {
 public:
  TPKILockGuard() { EnterPKILock(); }
  ~TPKILockGuard() { LeavePKILock(); }
  TPKILockGuard(const TPKILockGuard&) = delete;
  TPKILockGuard& operator=(const TPKILockGuard&) = delete;
};

// ---- Process-wide state -----------------------------------------------------------

// True when the toolkit module loads (a success is remembered, a failure not).
bool IsPKIAvailable();
// Opened on first use with a fresh TPKIConfig's store and default key; when
// the opening fails the exception leaves and the instance stays without a store.
Ref<IPKI> GetPKI();
// The same instance, for what only the interface itself offers.
Ref<TPKIInterface> GetPKIInterface();
// The instance when GetPKI made one already; else empty.
Ref<TPKIInterface> GetPKIInterfaceIfMade();
Ref<IPKIConfig> GetPKIConfig();
// Drops both instances and the available flag (the unit's finalisation).
void ReleasePKI();

// The pass phrase for prompt, asked on the main thread whichever thread
// calls; cancelling raises EAbort "User cancelled". The PKI lock is let go
// while the question is open and held again afterwards.
void AskPKIPassphrase(const std::string& prompt, std::string& passPhrase);

// What one import of directory values took, and each value it refused
// with why.
struct TDirectoryImport {
  int32_t imported = 0;
  std::vector<std::string> refused;
};
// The one policy for values read from the directory, which is read
// anonymously and in the clear; under the PKI lock. A certificate enters
// the store only when the store's authorities vouch for it
// (DirectoryCertificateTrusted), a revocation list only when the toolkit
// takes it (where the store holds the authority it names, only that
// authority's signature counts). Each refusal is logged and named; the
// other values go in.
TDirectoryImport ImportFromDirectory(const std::vector<std::string>& certificates,
                                     const std::vector<std::string>& crls);
// Imports the two certificates the directory publishes under name, each
// checked as TPKIInterface::FetchCertificatesFromLdap does; anything else
// raises EHL7FailedMethod "Error obtaining certificate (" name ") from HIC
// LDAP server".
bool LoadCertificateFromLdap(const std::string& name);
// EncryptString with signingKey ("Default": the default key, left as it is),
// logging the signing key's token in once and fetching a missing recipient
// from the directory once.
void PKIEncryptAndSign(const std::string& data, const std::string& recipient, std::string& result,
                       const std::string& signingKey);
// DecryptAndVerify with the configured options, logging the default key's
// token in once.
void PKIDecryptAndVerify(const std::string& data, bool signatureRequired, std::string& signer,
                         std::string& plainText);

// The clock of the token-count cache (Now without one).
void SetPKIClock(std::function<TDateTime()> clock);

// The forms the key manager opens but cannot link: the PKI dialogs install
// them (RegisterSecurityPKIUi). The key store view, shown modally; and the
// change-pass-phrase question, true with the trimmed current and new pass
// phrases, false when cancelled (also when none is installed).
using TPKIKeyManagerView = std::function<void()>;
void SetPKIKeyManagerView(TPKIKeyManagerView view);
using TPKIChangePassphrasePrompt = std::function<bool(std::string& current, std::string& replacement)>;
void SetPKIChangePassphrasePrompt(TPKIChangePassphrasePrompt prompt);
// The token request ("Waiting for Token"), shown modally on the main thread
// before a result is signed while no token is present: true when a token
// came or the user chose to send without signature (count the tokens again
// to tell them apart), false when closed. Without one installed: false.
using TPKITokenRequest = std::function<bool()>;
void SetPKITokenRequest(TPKITokenRequest request);
bool ConfirmTokenOrSendUnsigned();

// ---- The key manager ------------------------------------------------------------

class TPKI : public TObject {
 public:
  // Installs roots and modules when the toolkit loads; deletes
  // "PKIKeyMap.txt" and loads "PKITokenMap.txt" from the data directory
  // (failures logged as "TPKI.Create-1" / "TPKI.Create-2").
  TPKI();

  // The token count, asked again only when more than 1000 ms have passed
  // (0 in the first second); without the toolkit, 0. An idle caller that
  // finds the lock held keeps the last count.
  bool TokensPresent(int32_t& count);
  int32_t TokenCount();
  void OpenKeyRing(const std::string& fileName, const std::string& passPhrase);
  // Names of signing certificates with their key; each token location's
  // certificate into the map, then "PKITokenMap.txt" written whole.
  void RebuildTokenMap(TStringList& names);
  // The key store view, modally; EPKIException "The key store view is not
  // available" where no dialogs are installed.
  void ShowKeyManager();
  // Asks for the current and new pass phrase (no lock held while asking),
  // then changes the token's; nothing when the question is cancelled.
  void ChangeTokenPassphrase(int32_t index);
  void ChangeTokenPassphrase(int32_t index, const std::string& current, const std::string& replacement);
  void DeleteCertificate(const Ref<IPKICertificate>& certificate);
  void ExportCertificate(const Ref<IPKICertificate>& certificate, const std::string& fileName);
  std::string ExportP12(const Ref<IPKICertificate>& certificate, const std::string& password);
  bool FindCertificate(const std::string& name, uint8_t kind, Ref<IPKICertificate>& certificate);
  Ref<IPKICertificates> GetCertificates(uint8_t kind);
  std::string GetDefaultKey();
  Ref<IPKIModules> GetModules();
  Ref<IPKIStore> GetStore();
  Ref<IPKITokens> GetTokens();
  Ref<IPKICRLs> GetCRLs();
  void ImportCertificate(const std::string& data);
  void ImportCRL(const std::string& data);
  void ImportP12(const std::string& data, const std::string& password);
  // The file's roots the store does not hold are left out, into rootsLeftOut.
  void ImportP12(const std::string& data, const std::string& password, std::vector<Ref<IPKICertificate>>& rootsLeftOut);
  bool VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                         std::string& detail);
  void SignClear(const std::string& data, const Ref<IPKICertificate>& certificate, std::string& signature);
  // The same, the signature saying what the data is; the verification
  // giving what a signature says ("" for nothing).
  void SignClearDescribed(const std::string& data, const Ref<IPKICertificate>& certificate,
                          const std::string& description, std::string& signature);
  bool VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                         std::string& detail, std::string& description);
  Ref<IPKICertificateVerification> VerifyCertificate(const Ref<IPKICertificate>& certificate);
  void InstallRootsAndModules();
  // One value: both warnings; an odd count: one; an even count above 1:
  // every value that chains to the store's authorities imported, true; else
  // "Bad certificates for" logged, false.
  bool LoadCertificatesFromLDAP(const std::string& name);
  // A log line and an administrator e-mail, "HIC LDAP warning for " + name.
  void ReportLdapWarning(const std::string& name, const std::string& message);
  std::string ResolveTokenKeyName(const std::string& keyName, const std::string& location);

  const TStringList& TokenMap() const { return tokenMap_; }

 private:
  std::string MapFile() const;

  int32_t tokenCount_ = 0;
  TDateTime tokenCountTime_ = 0;
  TStringList tokenMap_;
};
