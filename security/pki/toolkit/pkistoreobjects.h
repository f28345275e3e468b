#pragma once
// The thin wrappers of the toolkit's session, store, token modules, tokens
// and revocation lists: each shows the toolkit's attributes of its object
// under fixed names and adds the few actions the system needs (logging in
// to a token, registering it with the store).
#include <string>
#include <vector>

#include "security/pki/toolkit/pkiobjects.h"

struct IPKISession : IPKIObject {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A20}");
  using Parent = IPKIObject;
  virtual std::string GetVersion() = 0;
  virtual std::string GetCompileDate() = 0;
  virtual std::string GetCompileTime() = 0;
  // The toolkit's notice ("Notice").
  virtual std::string GetNoticeText() = 0;
  virtual std::string GetBuild() = 0;
  virtual TStringList GetAttributes() = 0;
};

struct IPKIToken : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A21}");
  using Parent = IInterface;
  virtual std::string GetSerialNumber() = 0;
  // Slots 1, 3 and 11 have no attribute of their own: the empty text.
  virtual std::string GetUnnamedText1() = 0;
  virtual std::string GetLabel() = 0;
  virtual std::string GetUnnamedText3() = 0;
  virtual std::string GetSlotID() = 0;
  virtual std::string GetIsLoggedIn() = 0;
  virtual std::string GetIsHardwareToken() = 0;
  virtual std::string GetIsRemovableToken() = 0;
  virtual std::string GetIsProtected() = 0;
  // "True" or "False" from IsConnected.
  virtual std::string GetConnectedText() = 0;
  virtual std::string GetIsUserPINSet() = 0;
  virtual std::string GetUnnamedText11() = 0;
  virtual std::string GetMaximumSessions() = 0;
  virtual std::string GetOpenSessions() = 0;
  virtual std::string GetMaximumPinLength() = 0;
  virtual std::string GetMinimumPinLength() = 0;
  virtual std::string GetTotalPublicMemory() = 0;
  virtual std::string GetFreePublicMemory() = 0;
  virtual std::string GetHardwareVersion() = 0;
  virtual std::string GetFirmwareVersion() = 0;
  virtual TStringList GetAttributes() = 0;
  virtual std::string GetFreePrivateMemory() = 0;
  virtual std::string GetTotalPrivateMemory() = 0;
  virtual bool IsConnected() = 0;
  // The toolkit's results, kept in the token's release list.
  virtual TPKIHandle Login(const std::string& passPhrase) = 0;
  virtual TPKIHandle Logout() = 0;
  virtual TPKIHandle Register() = 0;
  virtual TPKIHandle Unregister() = 0;
  virtual TPKIHandle GetHandle() = 0;
};

struct IPKIStore : IPKIObject {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A22}");
  using Parent = IPKIObject;
  virtual std::string GetFileName() = 0;
  virtual TStringList GetAttributes() = 0;
  // 0 when the token is logged in already; else the label is the prompt
  // for the pass phrase, then Login and PsiRegister, whose result the
  // caller releases. A cancelled prompt raises EAbort "User cancelled".
  virtual TPKIHandle RegisterToken(const Ref<IPKIToken>& token) = 0;
  virtual TPKIHandle UnregisterToken(const Ref<IPKIToken>& token) = 0;
  virtual void PrepareCertificate(const std::string& text) = 0;
};

struct IPKIModule : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A23}");
  using Parent = IInterface;
  virtual std::string GetModuleName() = 0;
  virtual std::string GetLibraryName() = 0;
  virtual std::string GetIsLoaded() = 0;
  virtual TStringList GetAttributes() = 0;
};

struct IPKIModules : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A24}");
  using Parent = IInterface;
  virtual Ref<IPKIModule> GetModule(int32_t index) = 0;
  virtual int32_t Count() = 0;
};

struct IPKITokens : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A25}");
  using Parent = IInterface;
  // An index outside the list raises EPKIException 105 "Token Removed!".
  virtual Ref<IPKIToken> GetToken(int32_t index) = 0;
  virtual int32_t Count() = 0;
};

struct IPKICRL : IPKIObject {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A26}");
  using Parent = IPKIObject;
  virtual std::string GetIssuer() = 0;
  virtual std::string GetLastUpdate() = 0;
  virtual std::string GetNextUpdate() = 0;
  virtual std::string GetMD5Fingerprint() = 0;
  virtual std::string GetSHA1Fingerprint() = 0;
  virtual std::string GetRevokedSerials() = 0;
  // The issuer's common name.
  virtual std::string CommonName() = 0;
  virtual std::string GetEmailAddress() = 0;
  virtual TStringList GetAttributes() = 0;
};

struct IPKICRLs : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A27}");
  using Parent = IInterface;
  virtual Ref<IPKICRL> GetCRL(int32_t index) = 0;
  virtual int32_t Count() = 0;
};

// A copy of an object's attribute cache.
TStringList CopyOf(const TStringList& attributes);

class TPKISession : public Implements<TPKIObject, IPKISession> {
 public:
  TPKISession(TPKIHandle session, TPKIAPI& binding, Ref<IInterface> owner)
      : Implements(session, false, binding, std::move(owner)) {}
  TPKIHandle GetHandle() override { return TPKIObject::GetHandle(); }
  std::string GetVersion() override { return GetAttribute("Version"); }
  std::string GetCompileDate() override { return GetAttribute("Compile Date"); }
  std::string GetCompileTime() override { return GetAttribute("Compile Time"); }
  std::string GetNoticeText() override { return GetAttribute("Notice"); }
  std::string GetBuild() override { return GetAttribute("Build"); }
  TStringList GetAttributes() override { return CopyOf(Attributes()); }
};

class TPKIStore : public Implements<TPKIObject, IPKIStore> {
 public:
  TPKIStore(TPKIHandle store, TPKIAPI& binding, Ref<IInterface> owner)
      : Implements(store, false, binding, std::move(owner)) {}
  TPKIHandle GetHandle() override { return TPKIObject::GetHandle(); }
  std::string GetFileName() override { return GetAttribute("File Name"); }
  TStringList GetAttributes() override { return CopyOf(Attributes()); }
  TPKIHandle RegisterToken(const Ref<IPKIToken>& token) override;
  TPKIHandle UnregisterToken(const Ref<IPKIToken>& token) override;
  // With the further handle, which nothing sets; the result is released at once.
  void PrepareCertificate(const std::string& text) override;

 private:
  TPKIHandle further_ = 0;
};

class TPKIModule : public Implements<TPKIContainedObject, IPKIModule> {
 public:
  using Implements::Implements;
  std::string GetModuleName() override { return GetAttribute("Module Name"); }
  std::string GetLibraryName() override { return GetAttribute("Library Name"); }
  std::string GetIsLoaded() override { return GetAttribute("Is Loaded"); }
  TStringList GetAttributes() override { return CopyOf(Attributes()); }
};

class TPKIToken : public Implements<TPKIContainedObject, IPKIToken> {
 public:
  TPKIToken(TPKIHandle token, bool owned, TPKIAPI& binding, TPKIHandle store)
      : Implements(token, owned, binding), store_(store) {}
  std::string GetSerialNumber() override { return GetAttribute("Serial Number"); }
  std::string GetUnnamedText1() override { return {}; }
  std::string GetLabel() override { return GetAttribute("Label"); }
  std::string GetUnnamedText3() override { return {}; }
  std::string GetSlotID() override { return GetAttribute("Slot ID"); }
  std::string GetIsLoggedIn() override { return GetAttribute("Is Logged In"); }
  std::string GetIsHardwareToken() override { return GetAttribute("Is Hardware Token"); }
  std::string GetIsRemovableToken() override { return GetAttribute("Is Removable Token"); }
  std::string GetIsProtected() override { return GetAttribute("Is Protected"); }
  std::string GetConnectedText() override { return IsConnected() ? "True" : "False"; }
  std::string GetIsUserPINSet() override { return GetAttribute("Is User PIN Set"); }
  std::string GetUnnamedText11() override { return GetAttribute(""); }
  std::string GetMaximumSessions() override { return GetAttribute("Maximum Sessions"); }
  std::string GetOpenSessions() override { return GetAttribute("Open Sessions"); }
  std::string GetMaximumPinLength() override { return GetAttribute("Maximum Pin Length"); }
  std::string GetMinimumPinLength() override { return GetAttribute("Minimum Pin Length"); }
  std::string GetTotalPublicMemory() override { return GetAttribute("Total Public Memory"); }
  std::string GetFreePublicMemory() override { return GetAttribute("Free Public Memory"); }
  std::string GetHardwareVersion() override { return GetAttribute("Hardware Version"); }
  std::string GetFirmwareVersion() override { return GetAttribute("Firmware Version"); }
  TStringList GetAttributes() override { return CopyOf(Attributes()); }
  std::string GetFreePrivateMemory() override { return GetAttribute("Free Private Memory"); }
  std::string GetTotalPrivateMemory() override { return GetAttribute("Total Private Memory"); }
  bool IsConnected() override { return Binding().PsiIsConnected(TPKIContainedObject::GetHandle()); }
  TPKIHandle Login(const std::string& passPhrase) override;
  TPKIHandle Logout() override;
  TPKIHandle Register() override;
  TPKIHandle Unregister() override;
  TPKIHandle GetHandle() override { return TPKIContainedObject::GetHandle(); }

 protected:
  // Adds "Connected" ("True"/"False").
  void LoadAttributes() override;

 private:
  TPKIHandle store_;
};

class TPKICRL : public Implements<TPKIContainedObject, IPKICRL> {
 public:
  using Implements::Implements;
  TPKIHandle GetHandle() override { return TPKIContainedObject::GetHandle(); }
  std::string GetIssuer() override { return GetAttribute("Issuer"); }
  std::string GetLastUpdate() override { return GetAttribute("Last Update"); }
  std::string GetNextUpdate() override { return GetAttribute("Next Update"); }
  std::string GetMD5Fingerprint() override { return GetAttribute("Fingerprint (MD5)"); }
  std::string GetSHA1Fingerprint() override { return GetAttribute("Fingerprint (SHA1)"); }
  std::string GetRevokedSerials() override { return GetAttribute("Revoked Serial#"); }
  std::string CommonName() override;
  std::string GetEmailAddress() override { return GetAttribute("E-mail Address"); }
  TStringList GetAttributes() override { return CopyOf(Attributes()); }

 protected:
  // Adds the issuer to the name manager.
  void LoadAttributes() override;

 private:
  Ref<TPKINameManager> names_{new TPKINameManager};
};

// The lists, each read in its constructor in the toolkit's order.
class TPKIModules : public Implements<TPKIObject, IPKIModules> {
 public:
  TPKIModules(TPKIHandle store, TPKIAPI& binding, Ref<IInterface> owner);
  Ref<IPKIModule> GetModule(int32_t index) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<Ref<IPKIModule>> items_;
};

class TPKITokens : public Implements<TPKIObject, IPKITokens> {
 public:
  TPKITokens(TPKIHandle store, TPKIAPI& binding, Ref<IInterface> owner);
  Ref<IPKIToken> GetToken(int32_t index) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<Ref<IPKIToken>> items_;
};

class TPKICRLs : public Implements<TPKIObject, IPKICRLs> {
 public:
  TPKICRLs(TPKIHandle store, TPKIAPI& binding, Ref<IInterface> owner);
  Ref<IPKICRL> GetCRL(int32_t index) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<Ref<IPKICRL>> items_;
};
