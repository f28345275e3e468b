#pragma once
// The encryption manager: the registry of the engines that protect messages
// to a server (PGP, the PKI S/MIME engine, or none), found by name or type,
// each request answered with a fresh engine bound to the framework. The
// engine contract is IEncryptionEngine; the null engine ("None") passes data
// through unchanged.
//
//   GetEncryptionManager()->RegisterEngine(etPKI, "PKI", EngineClassOf<TPKIEncryptionEngine>());
//   Ref<IEncryptionEngine> engine = GetEncryptionManager()->GetEngineByName("etPKI");
//   engine->EncryptAndSignWith(data, recipient, signer, output);
//
// The process-wide manager exists between the framework's start-up and its
// shutdown (the "ebEncrypt" routine); outside that GetEncryptionManager
// raises EEncryptionManagerShutdown.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/threads/mclsync.h"
#include "platform/classes.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

enum TEncryptionType : uint8_t { etPGP, etLockBox, etPKI, etGNUPG, etNone, etUnknown };
inline constexpr size_t kEncryptionTypeCount = 6;
// Bit t for the type t.
using TEncryptionTypes = std::bitset<kEncryptionTypeCount>;

// "etPGP", "etLockBox", ... by value; a value outside the enumeration (a
// stored or remote type byte) by its number, "200".
std::string EncryptionTypeName(TEncryptionType type);

struct IEncryptionEngine : IInterface {
  static constexpr TGUID IID = MakeGUID("{695409F7-CE14-49F8-8A8B-EA1B9BBB1974}");
  using Parent = IInterface;
  // data (armoured) -> plain; signer and extra are filled by engines that know them.
  virtual void Decrypt(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
                       std::string& plain) = 0;
  virtual bool KeyExists(const std::string& keyName) = 0;
  virtual void LoadPublicKey(const std::string& key) = 0;
  // recipient: the recipient's directory entry.
  virtual void CheckRecipientKey(const Ref<IInterface>& recipient) = 0;
  // As Decrypt for data that is already binary.
  virtual void ConvertText(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
                           std::string& result) = 0;
  virtual std::string GetDefaultKeyName() = 0;
  virtual void ShowSetup() = 0;
  // recipient: the recipient's directory entry.
  virtual void EncryptAndSign(const std::string& data, const Ref<IInterface>& recipient,
                              const std::string& attachmentName, std::string& output) = 0;
  virtual void EncryptAndSignWith(const std::string& data, const std::string& recipient,
                                  const std::string& signingKey, std::string& output) = 0;
  virtual void EncryptAndSignMulti(const std::string& data, const TStringList& recipients, const std::string& signer,
                                   std::string& output) = 0;
  virtual std::string GetContentType() = 0;
  virtual void ExportPublicKey(const std::string& keyName, std::string& armoured) = 0;
  virtual std::string GetName() = 0;
  virtual TEncryptionType GetEncryptionType() = 0;
  // A secret: callers never log, show or record it.
  virtual std::string GetKeyPassword() = 0;
  virtual std::string GetContentEncoding() = 0;
  virtual std::string GetAttachmentType() = 0;
  virtual Ref<IFramework> GetFramework() = 0;
  virtual void Initialize(const Ref<IFramework>& framework) = 0;
  // kind 0: encryption keys, 1: signing keys, 2: both.
  virtual void ListKeys(int32_t kind, TStringList& keys) = 0;
  virtual void GetKeyProperties(const std::string& keyName, TStringList& properties) = 0;
  // connection: the server connection that names the key.
  virtual bool RetrieveServerKey(const Ref<IInterface>& connection, std::string& keyName) = 0;
  virtual std::string GetOwnPublicKey() = 0;
  virtual void SetFramework(const Ref<IFramework>& framework) = 0;
  virtual bool SignKey(const std::string& keyName) = 0;
  virtual void SMIME_Decrypt(const std::string& data, std::string& signedBy, std::string& plain) = 0;
  virtual void SMIME_EncryptAndSign(const std::string& data, const std::string& encryptionCertificate,
                                    std::string& output, const std::string& description,
                                    const std::string& attachmentName, const std::string& to,
                                    const std::string& from, const std::string& signer) = 0;
  virtual void XSP_Decrypt(const std::string& data, std::string& signedBy, std::string& plain) = 0;
  virtual void XSP_EncryptAndSign(const std::string& data, const std::string& recipient, const std::string& signer,
                                  std::string& output) = 0;
};

// Makes a new, uninitialised engine.
using TEncryptionEngineClass = std::function<Ref<IEncryptionEngine>()>;
template <class T>
TEncryptionEngineClass EngineClassOf() {
  return [] { return Ref<IEncryptionEngine>(new T); };
}

struct IEncryptionManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{C1FC28B1-FB1F-4865-994B-A2EA0F257EC7}");
  using Parent = IInterface;
  virtual int32_t GetEngineCount() = 0;
  // Appends every engine's public key names (ListKeys kind 0), in
  // registration order. An engine that raises is logged and shown on the
  // status line, and the others still answer.
  virtual void AllRegisteredPublicKeys(TStringList& keys) = 0;
  // A leading "et" (any case) is dropped and the rest compared without
  // case; EHL7EncryptionError "<name> Encryption not available" when none is.
  virtual Ref<IEncryptionEngine> GetEngineByName(const std::string& name) = 0;
  virtual std::string EncryptionTypeName(TEncryptionType type) = 0;
  // Each engine's name with its type as the string's object
  // (EncryptionTypeOfEntry), in registration order.
  virtual void ListEngines(TStringList& engines) = 0;
  // The first of PGP, GNUPG and PKI whose engine knows a key for the
  // recipient; types without an engine are passed over; else etNone.
  virtual TEncryptionType EncryptionTypeFor(const std::string& recipient) = 0;
  // The first engine of the type; EHL7EncryptionError "<etName> Encryption
  // not available" when none is.
  virtual Ref<IEncryptionEngine> GetEngine(TEncryptionType type) = 0;
  virtual Ref<IFramework> GetFramework() = 0;
  // EHL7EncryptionError for a type outside the enumeration or no class.
  virtual void RegisterEngine(TEncryptionType type, const std::string& name, TEncryptionEngineClass engineClass) = 0;
  // The type named so without regard to case ("etPKI"), else named "et" +
  // name ("pki"), else etNone.
  virtual TEncryptionType EncryptionTypeOf(const std::string& name) = 0;
  virtual TEncryptionTypes AvailableTypes() = 0;
  // False for a type outside the enumeration.
  virtual bool IsAvailable(TEncryptionType type) = 0;
};

// The type ListEngines attached to entry index.
TEncryptionType EncryptionTypeOfEntry(const TStringList& engines, int32_t index);

// One registered engine.
struct TEncryptionRecord {
  TEncryptionType Type = etNone;
  Ref<IFramework> Framework;  // empty: the manager's own
  std::string Name;
  TEncryptionEngineClass EngineClass;
};

class TEncryptionManager : public Implements<TebInterfacedObject, IEncryptionManager> {
 public:
  // Bound to framework; an empty one is the default framework, fetched on first use.
  explicit TEncryptionManager(Ref<IFramework> framework = {});

  int32_t GetEngineCount() override;
  void AllRegisteredPublicKeys(TStringList& keys) override;
  Ref<IEncryptionEngine> GetEngineByName(const std::string& name) override;
  std::string EncryptionTypeName(TEncryptionType type) override { return ::EncryptionTypeName(type); }
  void ListEngines(TStringList& engines) override;
  TEncryptionType EncryptionTypeFor(const std::string& recipient) override;
  Ref<IEncryptionEngine> GetEngine(TEncryptionType type) override;
  Ref<IFramework> GetFramework() override;
  void RegisterEngine(TEncryptionType type, const std::string& name, TEncryptionEngineClass engineClass) override;
  TEncryptionType EncryptionTypeOf(const std::string& name) override;
  TEncryptionTypes AvailableTypes() override;
  bool IsAvailable(TEncryptionType type) override;

 private:
  // A new engine of the record, initialised with its framework. Under lock_.
  Ref<IEncryptionEngine> CreateEngine(const TEncryptionRecord& record);
  // The first record of the type, or nullptr. Under lock_.
  const TEncryptionRecord* FindRecord(TEncryptionType type) const;

  Ref<IFramework> framework_;
  std::vector<TEncryptionRecord> records_;
  TMclCriticalSection lock_;
};

// The engine "None": data passes unchanged, keys always exist, the user's
// login gives the key name and password.
class TNullEncryptionEngine : public Implements<TebInterfacedObject, IEncryptionEngine> {
 public:
  void Decrypt(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
               std::string& plain) override;
  bool KeyExists(const std::string&) override { return true; }
  // Raises EHL7EncryptionError "Null encryption cannot load a public key".
  void LoadPublicKey(const std::string& key) override;
  void CheckRecipientKey(const Ref<IInterface>&) override {}
  void ConvertText(const std::string& data, std::string& signer, std::string& extra, bool signatureRequired,
                   std::string& result) override;
  // The logged-in user's name.
  std::string GetDefaultKeyName() override;
  // "No setup required" in an information box.
  void ShowSetup() override;
  void EncryptAndSign(const std::string& data, const Ref<IInterface>& recipient, const std::string& attachmentName,
                      std::string& output) override;
  void EncryptAndSignWith(const std::string& data, const std::string& recipient, const std::string& signingKey,
                          std::string& output) override;
  void EncryptAndSignMulti(const std::string& data, const TStringList& recipients, const std::string& signer,
                           std::string& output) override;
  std::string GetContentType() override { return "application/hl7"; }
  void ExportPublicKey(const std::string&, std::string& armoured) override { armoured.clear(); }
  std::string GetName() override { return "None"; }
  TEncryptionType GetEncryptionType() override { return etNone; }
  // The logged-in user's password.
  std::string GetKeyPassword() override;
  std::string GetContentEncoding() override { return "application/hl7"; }
  std::string GetAttachmentType() override { return "application/octet-stream"; }
  Ref<IFramework> GetFramework() override { return framework_; }
  void Initialize(const Ref<IFramework>& framework) override { framework_ = framework; }
  void ListKeys(int32_t, TStringList&) override {}
  void GetKeyProperties(const std::string&, TStringList&) override {}
  bool RetrieveServerKey(const Ref<IInterface>&, std::string&) override { return true; }
  std::string GetOwnPublicKey() override { return {}; }
  void SetFramework(const Ref<IFramework>& framework) override { framework_ = framework; }
  bool SignKey(const std::string&) override { return true; }
  void SMIME_Decrypt(const std::string&, std::string&, std::string&) override {}
  void SMIME_EncryptAndSign(const std::string&, const std::string&, std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void XSP_Decrypt(const std::string&, std::string&, std::string&) override {}
  void XSP_EncryptAndSign(const std::string&, const std::string&, const std::string&, std::string&) override {}

 private:
  // The engine's framework, or the default one when it was never given.
  Ref<IFramework> Framework();

  Ref<IFramework> framework_;
};

class EEncryptionManagerShutdown : public Exception {
 public:
  using Exception::Exception;
};

// The process-wide manager, made on first use (under a creation lock) with
// the "None" engine registered. EEncryptionManagerShutdown "Encryption
// manager is in shutdown state" before the framework's start-up and after
// its shutdown.
Ref<IEncryptionManager> GetEncryptionManager();
// The process-wide manager for the default framework (or none); for any
// other framework a new manager bound to it with only "None" registered.
Ref<IEncryptionManager> GetEncryptionManagerFor(const Ref<IFramework>& framework);

// Adds "ebEncrypt" (priority 2) to the start-up registry: its start-up lets
// the manager be made, its shutdown releases it and refuses it again.
// Calling it again does nothing.
void RegisterEncryptionManager();
