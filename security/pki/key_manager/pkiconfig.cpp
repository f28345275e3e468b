/*
 * Loads the PKI settings into memory when the object is made, serves them through locked getters
 * and setters, and writes them all back on Save. Load reads inside the store's read bracket,
 * closes it, and only then has a missing key store made under the name and pass phrase just read.
 * Setters change the field in memory alone, so a second TPKIConfig sees a new value only when it
 * loads after Save. SetOptions also hands the bits to the process-wide interface when there is
 * one.
 */
#include "security/pki/key_manager/pkiconfig.h"

#include "framework/settings/secretvalue.h"
#include "framework/settings/storeintf.h"
#include "platform/sysutils.h"
#include "security/pki/key_manager/pki.h"

namespace {

constexpr const char* kSection = "PKI";

// The store's read or write bracket, closed also when a read or write raises.
class TBracket {
 public:
  TBracket(Ref<ISync> sync, bool write) : sync_(std::move(sync)), write_(write) {
    // A null sync makes both ends of the bracket do nothing; write_ is kept so that the destructor
    // ends the same kind of bracket that was begun.
    if (sync_) write_ ? sync_->BeginWrite() : sync_->BeginRead();
  }
  ~TBracket() {
    if (sync_) write_ ? sync_->EndWrite() : sync_->EndRead();
  }
  TBracket(const TBracket&) = delete;
  TBracket& operator=(const TBracket&) = delete;

 private:
  Ref<ISync> sync_;
  bool write_;
};

}  // namespace

void MakeKeyRingIfMissing(const std::string& keyring, const std::string& passPhrase) {
  // The usual case, a file already there, returns without taking the lock. Without the toolkit
  // nothing is made and nothing raised, so the settings still load and a later load tries again.
  if (FileExists(keyring) || !IsPKIAvailable()) return;
  TPKILockGuard lock;
  // Looked at again because another thread may have made the file while this one waited for the
  // lock.
  if (FileExists(keyring)) return;
  // A separate interface does the creating: GetPKI makes a TPKIConfig of its own, whose Load leads
  // here, so calling it would come back into itself.
  Ref<TPKIInterface> creator(new TPKIInterface);
  creator->CreateKeyRing(keyring, passPhrase);
  creator->InstallRootCertificates();
  creator->AddTokenModules();
}

TPKIConfig::TPKIConfig() : TPKIConfig(GetFramework()) {}

TPKIConfig::TPKIConfig(Ref<IFramework> framework) : framework_(std::move(framework)) { Load(); }

void TPKIConfig::Load() {
  const std::string mainDir = framework_->GetMainDir();
  Ref<IebStorage> storage = framework_->GetGlobalStorage();
  std::string keyring, passPhrase;
  {
    // Must close before MakeKeyRingIfMissing takes the PKI lock. Save takes the lock first and the
    // bracket second; the reverse order here could leave two threads waiting on each other.
    TBracket bracket(framework_->GetSync(), false);
    keyring = storage->ReadString(kSection, "KEYRING", mainDir + kPKIKeyringName);
    // Sealed when written here; a pass phrase typed into an older file reads as it is.
    passPhrase = SecretValue::Open(mainDir, storage->ReadString(kSection, "PASSWORD", kDefaultPKIPassphrase));
    defaultKey_ = storage->ReadString(kSection, "DEFAULT KEY", "");
    signMessages_ = storage->ReadBool(kSection, "SIGN MESSAGES", false);
    signReferrals_ = storage->ReadBool(kSection, "SIGN_REFERRALS", true);
    defaultHash_ = static_cast<uint8_t>(storage->ReadInteger(kSection, "DEFAULT HASH", 0));
    defaultSignature_ = static_cast<uint8_t>(storage->ReadInteger(kSection, "DEFAULT SIGNATURE", kDefaultSignatureKind));
    options_ = 0;
    if (storage->ReadBool(kSection, "OPTIONS_ALLOW_EXPIRED_CERTS", true)) options_ |= pkiAllowExpiredCertificates;
    if (storage->ReadBool(kSection, "OPTIONS_ALLOW_EXPIRED_CRL", false)) options_ |= pkiAllowExpiredCRL;
    if (storage->ReadBool(kSection, "OPTIONS_DISABLE_CHAIN_CHECKING", false)) options_ |= pkiDisableChainChecking;
  }
  MakeKeyRingIfMissing(keyring, passPhrase);
  keyringFile_ = keyring;
  passPhrase_ = passPhrase;
}

void TPKIConfig::Save() {
  TPKILockGuard lock;
  const std::string mainDir = framework_->GetMainDir();
  Ref<IebStorage> storage = framework_->GetGlobalStorage();
  // Declared after the lock, so the write bracket ends before the lock is let go.
  TBracket bracket(framework_->GetSync(), true);
  storage->WriteString(kSection, "KEYRING", keyringFile_);
  storage->WriteString(kSection, "PASSWORD", SecretValue::Seal(mainDir, passPhrase_));
  storage->WriteString(kSection, "DEFAULT KEY", defaultKey_);
  storage->WriteBool(kSection, "SIGN MESSAGES", signMessages_);
  storage->WriteBool(kSection, "SIGN_REFERRALS", signReferrals_);
  storage->WriteInteger(kSection, "DEFAULT HASH", defaultHash_);
  storage->WriteInteger(kSection, "DEFAULT SIGNATURE", defaultSignature_);
  storage->WriteBool(kSection, "OPTIONS_ALLOW_EXPIRED_CERTS", (options_ & pkiAllowExpiredCertificates) != 0);
  storage->WriteBool(kSection, "OPTIONS_ALLOW_EXPIRED_CRL", (options_ & pkiAllowExpiredCRL) != 0);
  storage->WriteBool(kSection, "OPTIONS_DISABLE_CHAIN_CHECKING", (options_ & pkiDisableChainChecking) != 0);
}

// Every getter and setter under the PKI lock.
#define PKI_LOCKED(body) \
  TPKILockGuard lock;    \
  body

// The returned copy is made before the guard is destroyed, so no caller reads a string that
// another thread is changing.
std::string TPKIConfig::GetKeyringFile() { PKI_LOCKED(return keyringFile_;) }
std::string TPKIConfig::GetPassphrase() { PKI_LOCKED(return passPhrase_;) }
void TPKIConfig::SetKeyringFile(const std::string& fileName) { PKI_LOCKED(keyringFile_ = fileName;) }
void TPKIConfig::SetPassphrase(const std::string& passPhrase) { PKI_LOCKED(passPhrase_ = passPhrase;) }
std::string TPKIConfig::GetDefaultKey() { PKI_LOCKED(return defaultKey_;) }
void TPKIConfig::SetDefaultKey(const std::string& name) { PKI_LOCKED(defaultKey_ = name;) }
bool TPKIConfig::GetSignMessages() { PKI_LOCKED(return signMessages_;) }
void TPKIConfig::SetSignMessages(bool sign) { PKI_LOCKED(signMessages_ = sign;) }
uint8_t TPKIConfig::GetDefaultSignature() { PKI_LOCKED(return defaultSignature_;) }
void TPKIConfig::SetDefaultSignature(uint8_t strategy) { PKI_LOCKED(defaultSignature_ = strategy;) }
uint8_t TPKIConfig::GetDefaultHash() { PKI_LOCKED(return defaultHash_;) }
uint8_t TPKIConfig::GetOptions() { PKI_LOCKED(return options_;) }
bool TPKIConfig::GetSignReferrals() { PKI_LOCKED(return signReferrals_;) }
void TPKIConfig::SetDefaultHash(uint8_t hash) { PKI_LOCKED(defaultHash_ = hash;) }
void TPKIConfig::SetSignReferrals(bool sign) { PKI_LOCKED(signReferrals_ = sign;) }

// Changing the options does not open the key store: an interface that does not exist yet is left
// unmade.
void TPKIConfig::SetOptions(uint8_t options) {
  TPKILockGuard lock;
  options_ = options;
  // The interface's trust test follows the options from now on.
  if (Ref<TPKIInterface> pki = GetPKIInterfaceIfMade()) pki->SetOptions(options);
}
