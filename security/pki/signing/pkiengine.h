#pragma once
// The encryption manager's "PKI" engine: messages to a server whose
// encryption type is PKI are encrypted for the recipient's certificate and
// signed with the user's key (the toolkit's own protected form, or S/MIME
// when the recipient's directory entry asks for it), and replies are
// decrypted and their signer checked. The engine holds no keys: everything
// goes to the process-wide PKI interface (GetPKI) under the PKI lock, or to
// a short-lived TPKI.
//
//   RegisterSecurityPKISigning();   // before the framework starts (register.h)
//   Ref<IEncryptionEngine> pki = GetEncryptionManager()->GetEngineByName("PKI");
//   pki->EncryptAndSignWith(message, "Harbour Lab", "Default", wire);   // Base64
//   pki->Decrypt(reply, signer, unused, true, plain);
//
// Without the toolkit module every operation that needs it raises
// EHL7EncryptionError "PKI DLL is not available" (the engine as sender).
#include <cstdint>
#include <string>

#include "framework/app/encryption.h"

class TPKIEncryptionEngine : public Implements<TebInterfacedObject, IEncryptionEngine> {
 public:
  // Base64 text in; the signer's common name out; extra is always emptied.
  void Decrypt(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
               std::string& plain) override;
  // True when the name is an encryption key of the store or the directory
  // gave its certificates; else "Failed to obtain certificates from HIC LDAP server".
  bool KeyExists(const std::string& keyName) override;
  void LoadPublicKey(const std::string& key) override;
  // Fetches the recipient's encryption certificate from the directory when
  // the store lacks it; a failure is shown and logged, never raised.
  void CheckRecipientKey(const Ref<IInterface>& recipient) override;
  // As Decrypt for binary data.
  void ConvertText(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
                   std::string& result) override;
  std::string GetDefaultKeyName() override;
  // The "TFrPKISetup" page through the framework's configuration editor.
  void ShowSetup() override;
  // recipient: the recipient's directory entry (IZDL).
  void EncryptAndSign(const std::string& data, const Ref<IInterface>& recipient, const std::string& attachmentName,
                      std::string& output) override;
  // Base64 of the protected form.
  void EncryptAndSignWith(const std::string& data, const std::string& recipient, const std::string& signingKey,
                          std::string& output) override;
  void EncryptAndSignMulti(const std::string& data, const TStringList& recipients, const std::string& signer,
                           std::string& output) override;
  std::string GetContentType() override { return "application/pki-encrypted"; }
  // No certificate is exported: the name is what a peer fetches by.
  void ExportPublicKey(const std::string& keyName, std::string& armoured) override { armoured = keyName; }
  std::string GetName() override { return "PKI"; }
  TEncryptionType GetEncryptionType() override { return etPKI; }
  // Keys live in the store or on tokens: there is no password to hand out.
  std::string GetKeyPassword() override { return {}; }
  std::string GetContentEncoding() override { return "mime-pki-encoded"; }
  std::string GetAttachmentType() override { return "application/x-pki"; }
  Ref<IFramework> GetFramework() override { return framework_; }
  void Initialize(const Ref<IFramework>& framework) override;
  void ListKeys(int32_t kind, TStringList& keys) override;
  // "FINGERPRINT" = the encryption certificate's MD5 fingerprint.
  void GetKeyProperties(const std::string& keyName, TStringList& properties) override;
  // connection: an IHL7Connect; false when it names no key.
  bool RetrieveServerKey(const Ref<IInterface>& connection, std::string& keyName) override;
  std::string GetOwnPublicKey() override;
  void SetFramework(const Ref<IFramework>& framework) override { framework_ = framework; }
  bool SignKey(const std::string&) override { return true; }
  // One part, or the part of two that starts with "MSH".
  void SMIME_Decrypt(const std::string& data, std::string& signedBy, std::string& plain) override;
  void SMIME_EncryptAndSign(const std::string& data, const std::string& encryptionCertificate, std::string& output,
                            const std::string& description, const std::string& attachmentName, const std::string& to,
                            const std::string& from, const std::string& signer) override;
  // Neither exists for PKI: both raise Exception.
  void XSP_Decrypt(const std::string& data, std::string& signedBy, std::string& plain) override;
  void XSP_EncryptAndSign(const std::string& data, const std::string& recipient, const std::string& signer,
                          std::string& output) override;

  bool Available() const { return available_; }

 private:
  // EHL7EncryptionError "PKI DLL is not available" unless Initialize found the toolkit.
  void Check();
  [[noreturn]] void Raise(const std::string& message);
  // The engine's framework, or the default one when it was never given.
  Ref<IFramework> Framework();
  void Status(const std::string& text);
  // The directory's certificates for name, else EHL7EncryptionError.
  void RetrieveFromDirectory(const std::string& name);
  void DecryptBinary(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
                     std::string& plain);
  void SmimeEncryptAndSign(const std::string& data, const Ref<IInterface>& recipient,
                           const std::string& attachmentName, std::string& output);

  Ref<IFramework> framework_;
  bool available_ = false;
};
