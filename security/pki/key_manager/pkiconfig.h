#pragma once
// The PKI settings: section "PKI" of the settings store, read when a
// TPKIConfig is made and written whole by Save, each inside the store's
// read or write bracket. A missing key store is created on loading (with the
// roots and token modules) when the toolkit module loads.
//
//   Ref<IPKIConfig> config = GetPKIConfig();
//   config->SetDefaultKey("Night Nurse");
//   config->Save();
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "platform/interface.h"

// The key store's pass phrase without a setting. Installations that never
// set one share it, so the store file is only as private as its folder;
// setting "PASSWORD" replaces it.
inline const std::string kDefaultPKIPassphrase = "CaNdLeS-wAtErMa";
inline const std::string kPKIKeyringName = "PKIKeyring.psi";
// The result signature kind where the settings store none: kind 5 binds
// every field's boundaries, so no value can move into its neighbour
// without changing the signed text (kinds 2 and 4 join fields unescaped).
// A stored kind is kept; signatures of every kind verify.
constexpr uint8_t kDefaultSignatureKind = 5;

struct IPKIConfig : IInterface {
  static constexpr TGUID IID = MakeGUID("{7634D8B0-EB08-4BE4-87C5-5121B384E82B}");
  using Parent = IInterface;
  virtual std::string GetKeyringFile() = 0;
  virtual std::string GetPassphrase() = 0;
  virtual void SetKeyringFile(const std::string& fileName) = 0;
  virtual void SetPassphrase(const std::string& passPhrase) = 0;
  virtual void Save() = 0;
  virtual std::string GetDefaultKey() = 0;
  virtual void SetDefaultKey(const std::string& name) = 0;
  virtual bool GetSignMessages() = 0;
  virtual void SetSignMessages(bool sign) = 0;
  virtual uint8_t GetDefaultSignature() = 0;
  virtual void SetDefaultSignature(uint8_t strategy) = 0;
  virtual uint8_t GetDefaultHash() = 0;
  // TPKITrustOption bits; 8 (allow no CRL) lives only in this object.
  virtual uint8_t GetOptions() = 0;
  virtual bool GetSignReferrals() = 0;
  virtual void SetDefaultHash(uint8_t hash) = 0;
  virtual void SetOptions(uint8_t options) = 0;
  virtual void SetSignReferrals(bool sign) = 0;
};

// What the first use of a keyring file does where it is missing: a new
// store under the pass phrase, with the health roots and token modules.
void MakeKeyRingIfMissing(const std::string& keyring, const std::string& passPhrase);

class TPKIConfig : public Implements<TebInterfacedObject, IPKIConfig> {
 public:
  // Over the default framework, or the one given; both load at once.
  TPKIConfig();
  explicit TPKIConfig(Ref<IFramework> framework);

  std::string GetKeyringFile() override;
  std::string GetPassphrase() override;
  void SetKeyringFile(const std::string& fileName) override;
  void SetPassphrase(const std::string& passPhrase) override;
  // Writes every field; the pass phrase sealed (SecretValue), never in the clear.
  void Save() override;
  std::string GetDefaultKey() override;
  void SetDefaultKey(const std::string& name) override;
  bool GetSignMessages() override;
  void SetSignMessages(bool sign) override;
  uint8_t GetDefaultSignature() override;
  void SetDefaultSignature(uint8_t strategy) override;
  uint8_t GetDefaultHash() override;
  uint8_t GetOptions() override;
  bool GetSignReferrals() override;
  void SetDefaultHash(uint8_t hash) override;
  void SetOptions(uint8_t options) override;
  void SetSignReferrals(bool sign) override;

 private:
  void Load();

  Ref<IFramework> framework_;
  std::string keyringFile_;
  std::string passPhrase_;
  std::string defaultKey_;
  bool signMessages_ = false;
  bool signReferrals_ = true;
  uint8_t defaultHash_ = 0;
  uint8_t defaultSignature_ = kDefaultSignatureKind;
  uint8_t options_ = 0;
};
