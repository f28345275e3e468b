#pragma once
// IPKI, the system's one entry to the PKI toolkit, and TPKIInterface, which
// owns the binding, the toolkit session (made on first need) and the current
// key store: store listings, certificate and revocation-list searches,
// tokens and token modules, import and export, the health authorities'
// roots from the built-in resources, the directory fetch, verification and
// the message operations (pkimessages.cpp).
//
//   Ref<TPKIInterface> pki(new TPKIInterface);
//   pki->OpenKeyRing(dataDir + "PKIKeyring.psi", passPhrase);
//   Ref<IPKICertificate> signer;
//   if (pki->FindCertificate("Night Nurse", pkiSigningCertificates, signer)) ...
//
// Objects handed out keep the interface alive. The key manager serialises
// all use of one instance; the interface holds no lock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "security/pki/toolkit/pkicertificates.h"
#include "security/pki/toolkit/pkimime.h"
#include "security/pki/toolkit/pkistoreobjects.h"
#include "security/pki/toolkit/pkiverification.h"

// The toolkit's own cipher and digest for a store, until the settings
// ("PKI" "CIPHER", "DIGEST") name others.
inline constexpr const char* kPKIDefaultCipher = "AES-256-CBC";
inline constexpr const char* kPKIDefaultDigest = "SHA-256";

// Certificate kinds of the listings and searches.
enum TPKICertificateKind : uint8_t {
  pkiAllCertificates = 0,
  pkiSigningCertificates = 1,
  pkiEncryptionCertificates = 2,
  pkiAuthorityCertificates = 3,
};

struct IPKI : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A50}");
  using Parent = IInterface;
  virtual Ref<IPKISession> GetSession() = 0;
  virtual void OpenKeyRing(const std::string& fileName, const std::string& passPhrase) = 0;
  virtual Ref<IPKIStore> GetStore() = 0;
  virtual Ref<IPKICertificates> GetCertificates(uint8_t kind) = 0;
  virtual Ref<IPKIModules> GetModules() = 0;
  virtual Ref<IPKITokens> GetTokens() = 0;
  virtual void DecodeOpaqueDetails(const std::string& data, TStringList& lines, std::string& content) = 0;
  // The one recipient object's handle goes to the toolkit as its recipients.
  virtual void EnvelopeAndSignTo(const std::string& data, const Ref<IPKIObject>& recipient,
                                 const Ref<IPKICertificate>& signer, std::string& result) = 0;
  virtual void BuildMimeMessage(const Ref<IPKIMimeMessage>& message, std::string& text) = 0;
  virtual Ref<IPKIMimeMessage> NewMimeMessage() = 0;
  virtual void CreateKeyRing(const std::string& fileName, const std::string& passPhrase) = 0;
  virtual bool FindCertificate(const std::string& name, uint8_t kind, Ref<IPKICertificate>& certificate) = 0;
  // signer may be empty: the envelope alone.
  virtual void EnvelopeAndSign(const std::string& data, const Ref<IPKIFreeCertificates>& recipients,
                               const Ref<IPKICertificate>& signer, std::string& result) = 0;
  virtual void EncryptString(const std::string& data, const std::string& recipient, const std::string& signer,
                             std::string& result) = 0;
  virtual void EncryptStringMulti(const std::string& data, const TStringList& recipients, const std::string& signer,
                                  std::string& result) = 0;
  // 0 encryption keys, 1 signing keys with their private key, 2 both.
  virtual void ListKeyNames(uint8_t kind, TStringList& names) = 0;
  virtual void AddTokenModules() = 0;
  virtual void ChangeTokenPassphrase(int32_t index, const std::string& current, const std::string& replacement) = 0;
  virtual void DecodeSigned(const std::string& data, std::string& signer, std::string& content) = 0;
  virtual Ref<IPKIMimeResult> DecodeMime(const std::string& text) = 0;
  virtual void SignClear(const std::string& data, const Ref<IPKICertificate>& certificate, std::string& signature) = 0;
  virtual void SignOpaque(const std::string& data, const Ref<IPKICertificate>& certificate, std::string& signedData) = 0;
  virtual void DecodeClear(const std::string& content, const std::string& signature, TStringList& lines) = 0;
  virtual bool VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                                 std::string& detail) = 0;
  // SignClear whose signature also says, in a signed attribute, what the
  // data is; VerifyClearSigned that gives what a signature says ("" when
  // it says nothing, as other systems' signatures).
  virtual void SignClearDescribed(const std::string& data, const Ref<IPKICertificate>& certificate,
                                  const std::string& description, std::string& signature) = 0;
  virtual bool VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                                 std::string& detail, std::string& description) = 0;
  virtual int32_t TokenCount() = 0;
  virtual void RemoveCertificate(const Ref<IPKICertificate>& certificate) = 0;
  virtual void ImportCertificate(const std::string& data) = 0;
  virtual void ImportCRL(const std::string& data) = 0;
  virtual void ExportCertificateToFile(const Ref<IPKICertificate>& certificate, const std::string& fileName) = 0;
  // The key, its own certificate and the file's authorities that are not
  // self-signed (they anchor nothing); a self-signed authority of the file
  // never becomes a root this way.
  virtual void ImportP12(const std::string& data, const std::string& passPhrase) = 0;
  // Empty when there is no such token.
  virtual Ref<IPKIToken> FindTokenByLabel(const std::string& label) = 0;
  virtual std::string GetDefaultKey() = 0;
  virtual void SetDefaultKey(const std::string& name) = 0;
  virtual Ref<IPKICRLs> GetCRLs() = 0;
  virtual bool FindCRL(const std::string& issuer) = 0;
  virtual void InstallRootCertificates() = 0;
  virtual Ref<IPKICertificateVerification> VerifyCertificate(const Ref<IPKICertificate>& certificate) = 0;
  virtual bool IsCertificateValid(const Ref<IPKICertificate>& certificate) = 0;
  virtual Ref<IPKIMimeResult> DecodeSignedMime(const std::string& data) = 0;
  virtual void DecryptAndVerify(const std::string& data, std::string& signer, bool signatureRequired,
                                uint8_t options, std::string& plainText) = 0;
  virtual std::string ExportCertificate(const Ref<IPKICertificate>& certificate) = 0;
  virtual std::string ExportP12(const Ref<IPKICertificate>& certificate, const std::string& passPhrase) = 0;
  virtual bool FindCertificates(const std::string& name, uint8_t kind,
                                const Ref<IPKIFreeCertificates>& certificates) = 0;
  virtual bool RenewSession() = 0;
  virtual Ref<IPKIToken> FindTokenBySerial(const std::string& serialNumber) = 0;
  virtual bool IsCertificateTrusted(const Ref<IPKICertificate>& certificate) = 0;
  // The one rule for whom a message is encrypted to, on every road that
  // chooses recipients by name (EncryptString, EncryptStringMulti, the
  // engine's S/MIME): the encryption certificates of the name that are
  // neither revoked nor expired (a revoked key may be in other hands).
  // When none is left, code 104 naming the recipient. EnvelopeAndSign and
  // BuildMimeMessage take the certificates their caller chose.
  virtual void FindRecipients(const std::string& name, const Ref<IPKIFreeCertificates>& certificates) = 0;
  // Whether the certificate may still receive a message: no check of its
  // chain finds it or an authority above it revoked or expired.
  virtual bool UsableRecipient(const Ref<IPKICertificate>& certificate) = 0;
  // ImportP12, rootsLeftOut set to the file's self-signed authorities the
  // store does not hold (certificates not in the store): each becomes a
  // root only when imported on its own, once the user confirmed it.
  virtual void ImportP12(const std::string& data, const std::string& passPhrase,
                         std::vector<Ref<IPKICertificate>>& rootsLeftOut) = 0;
};

// An authority whose certificate and revocation list are installed from
// the built-in resources ("CERTIFICATE", "CERTREVLIST") when missing.
struct TPKIRootAuthority {
  std::string commonName;
  std::string certificateResource;
  std::string crlResource;
};
// The six health PKI authorities, in installation order.
const std::vector<TPKIRootAuthority>& HealthRootAuthorities();
// The table a new interface installs from: the health authorities, unless
// replaced (tests run it over test authorities; an empty table restores them).
std::vector<TPKIRootAuthority> DefaultRootAuthorities();
void SetDefaultRootAuthorities(std::vector<TPKIRootAuthority> authorities);

// A token module type registered with the store when its library loads:
// the library file is the settings' "PKI" value of settingKey, the
// original driver's file name without one; an empty setting skips it.
struct TPKITokenModuleType {
  std::string moduleName;
  std::string settingKey;
  std::string defaultLibrary;
};
// "iKey" and "AET".
const std::vector<TPKITokenModuleType>& TokenModuleTypes();
// The type's library file from the settings (the default without a framework).
std::string TokenModuleLibrary(const TPKITokenModuleType& type);

// Writes a private key file (a PKCS #12 export) readable by its owner
// alone (mode 600), whatever the process's file-creation mask, as
// openssl writes its own; a file there already is made 600 before its
// contents are replaced. Raises EFCreateError / EWriteError naming it.
void SavePrivateKeyFile(const std::string& fileName, const std::string& data);

// The certificate values published under a name in the national directory.
using TPKIDirectoryLookup = std::function<void(const std::string& name, std::vector<std::string>& values)>;

class TPKIInterface : public Implements<TebInterfacedObject, IPKI> {
 public:
  // Loads the toolkit module (PKIToolkitFileName() when toolkitFile is empty).
  explicit TPKIInterface(const std::string& toolkitFile = {});
  ~TPKIInterface() override;

  Ref<IPKISession> GetSession() override;
  void OpenKeyRing(const std::string& fileName, const std::string& passPhrase) override;
  Ref<IPKIStore> GetStore() override;
  Ref<IPKICertificates> GetCertificates(uint8_t kind) override;
  Ref<IPKIModules> GetModules() override;
  Ref<IPKITokens> GetTokens() override;
  void DecodeOpaqueDetails(const std::string& data, TStringList& lines, std::string& content) override;
  void EnvelopeAndSignTo(const std::string& data, const Ref<IPKIObject>& recipient,
                         const Ref<IPKICertificate>& signer, std::string& result) override;
  void BuildMimeMessage(const Ref<IPKIMimeMessage>& message, std::string& text) override;
  Ref<IPKIMimeMessage> NewMimeMessage() override;
  void CreateKeyRing(const std::string& fileName, const std::string& passPhrase) override;
  bool FindCertificate(const std::string& name, uint8_t kind, Ref<IPKICertificate>& certificate) override;
  void EnvelopeAndSign(const std::string& data, const Ref<IPKIFreeCertificates>& recipients,
                       const Ref<IPKICertificate>& signer, std::string& result) override;
  void EncryptString(const std::string& data, const std::string& recipient, const std::string& signer,
                     std::string& result) override;
  void EncryptStringMulti(const std::string& data, const TStringList& recipients, const std::string& signer,
                          std::string& result) override;
  void ListKeyNames(uint8_t kind, TStringList& names) override;
  void AddTokenModules() override;
  void ChangeTokenPassphrase(int32_t index, const std::string& current, const std::string& replacement) override;
  void DecodeSigned(const std::string& data, std::string& signer, std::string& content) override;
  Ref<IPKIMimeResult> DecodeMime(const std::string& text) override;
  void SignClear(const std::string& data, const Ref<IPKICertificate>& certificate, std::string& signature) override;
  void SignOpaque(const std::string& data, const Ref<IPKICertificate>& certificate, std::string& signedData) override;
  void DecodeClear(const std::string& content, const std::string& signature, TStringList& lines) override;
  bool VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                         std::string& detail) override;
  void SignClearDescribed(const std::string& data, const Ref<IPKICertificate>& certificate,
                          const std::string& description, std::string& signature) override;
  bool VerifyClearSigned(const std::string& content, const std::string& signature, std::string& signer,
                         std::string& detail, std::string& description) override;
  int32_t TokenCount() override;
  void RemoveCertificate(const Ref<IPKICertificate>& certificate) override;
  void ImportCertificate(const std::string& data) override;
  void ImportCRL(const std::string& data) override;
  void ExportCertificateToFile(const Ref<IPKICertificate>& certificate, const std::string& fileName) override;
  void ImportP12(const std::string& data, const std::string& passPhrase) override;
  Ref<IPKIToken> FindTokenByLabel(const std::string& label) override;
  std::string GetDefaultKey() override { return defaultKey_; }
  void SetDefaultKey(const std::string& name) override { defaultKey_ = name; }
  Ref<IPKICRLs> GetCRLs() override;
  bool FindCRL(const std::string& issuer) override;
  void InstallRootCertificates() override;
  Ref<IPKICertificateVerification> VerifyCertificate(const Ref<IPKICertificate>& certificate) override;
  bool IsCertificateValid(const Ref<IPKICertificate>& certificate) override;
  Ref<IPKIMimeResult> DecodeSignedMime(const std::string& data) override;
  void DecryptAndVerify(const std::string& data, std::string& signer, bool signatureRequired, uint8_t options,
                        std::string& plainText) override;
  std::string ExportCertificate(const Ref<IPKICertificate>& certificate) override;
  std::string ExportP12(const Ref<IPKICertificate>& certificate, const std::string& passPhrase) override;
  bool FindCertificates(const std::string& name, uint8_t kind, const Ref<IPKIFreeCertificates>& certificates) override;
  bool RenewSession() override;
  Ref<IPKIToken> FindTokenBySerial(const std::string& serialNumber) override;
  bool IsCertificateTrusted(const Ref<IPKICertificate>& certificate) override;
  void FindRecipients(const std::string& name, const Ref<IPKIFreeCertificates>& certificates) override;
  bool UsableRecipient(const Ref<IPKICertificate>& certificate) override;
  void ImportP12(const std::string& data, const std::string& passPhrase,
                 std::vector<Ref<IPKICertificate>>& rootsLeftOut) override;

  // Releases the store, the session and its creation handle; a later
  // operation makes a new session. The binding stays until destruction,
  // since objects handed out still read through it.
  void Close();
  // Imports the two certificates the directory publishes under name, each
  // only when it chains to an authority of the store and is trusted; else
  // code 105 "Certificate Not Found on LDAP(" name ")".
  void FetchCertificatesFromLdap(const std::string& name);
  // The one rule for who signed, on every road that decodes a signature:
  // the certificate the message carries is believed only when it chains to
  // a root the store holds and passes the trust test (IsCertificateTrusted
  // under the options); pkiDisableChainChecking in options waives it. Else
  // false with why.
  bool SignerTrusted(const Ref<IPKICertificate>& embedded, uint8_t options, std::string& why);
  // Whether a certificate value from the directory may enter the store: it
  // chains to one of the store's authorities and is trusted; else why not.
  bool DirectoryCertificateTrusted(const std::string& value, std::string& why);
  // The resource's bytes unchanged; false when there is none.
  bool LoadResourceText(const std::string& name, const std::string& type, std::string& data);
  // A module of the store's list whose "Module Name" is name exactly.
  bool IsModuleRegistered(const std::string& name);

  // The key manager's verification options (TPKITrustOption bits).
  void SetOptions(uint8_t options) { options_ = options; }
  uint8_t Options() const { return options_; }
  // Where the roots come from and where the directory is asked: the health
  // authorities and THicLdap by default.
  void SetRootAuthorities(std::vector<TPKIRootAuthority> authorities) { roots_ = std::move(authorities); }
  void SetDirectoryLookup(TPKIDirectoryLookup lookup) { directory_ = std::move(lookup); }
  TPKIAPI& Binding() { return *binding_; }
  TPKIHandle StoreHandle() const { return store_; }

 private:
  TPKIHandle Session();
  TPKIHandle RequireStore(const std::string& text);
  // The search of a kind and name: checks, then each certificate found.
  void SearchCertificates(const std::string& name, uint8_t kind, const std::string& noStoreText,
                          const std::function<bool(const Ref<IPKICertificate>&)>& take);
  bool NameMatches(const Ref<IPKICertificate>& certificate, const std::string& name);
  // IsCertificateTrusted under the options; allowances are logged.
  bool Trusted(const Ref<IPKICertificate>& certificate, std::string& why);
  // The message layer's signed part: decoded, signer found and checked.
  void DecodeSignedLayer(const std::string& data, bool checkTrust, std::string& signer, std::string& content);
  void ReadDecodedDetails(IPKIReleaseList& releases, TPKIHandle decoded, TStringList& lines);
  // The settings' "PKI" "CIPHER" and "DIGEST" given to the store before it
  // protects anything, so a changed setting counts from the next message;
  // an unknown name raises the toolkit's error naming it.
  void ApplyMessageSettings();

  std::unique_ptr<TPKIAPI> binding_;
  TPKIHandle creation_ = 0;
  TPKIHandle session_ = 0;
  TPKIHandle store_ = 0;
  std::string defaultKey_;
  TStringList warnedNames_;
  std::string keyRingFile_;
  std::string passPhrase_;
  // What the current store was last told (a new store starts at these).
  std::string storeCipher_ = kPKIDefaultCipher;
  std::string storeDigest_ = kPKIDefaultDigest;
  uint8_t options_ = kPKIDefaultTrustOptions;
  std::vector<TPKIRootAuthority> roots_ = DefaultRootAuthorities();
  TPKIDirectoryLookup directory_;
};
