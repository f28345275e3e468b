#pragma once
// Certificates of the store as IPKICertificate objects: TPKICertificate, an
// item of a certificate list (or of a decoded message, store handle 0), and
// TPKIFreeCertificate, a certificate found on its own; the lists of a kind
// sorted by common name, the free collection used as a recipient set, and
// the sort adapter with its selection sort.
//
//   Ref<IPKICertificates> signing(new TPKICertificates(store, 1, api, owner));
//   Ref<IPKICertificate> first = signing->GetCertificate(0);
//   first->Name();        // "Night Nurse" of "CN=Night Nurse:907"
#include <string>
#include <vector>

#include "security/pki/toolkit/pkiobjects.h"

struct IPKICertificate : IPKIObject {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A10}");
  using Parent = IPKIObject;
  virtual std::string GetEmailAddress() = 0;
  // No attribute of its own: the empty text.
  virtual std::string GetUnnamedText2() = 0;
  virtual std::string GetIsCACert() = 0;
  virtual std::string GetIssuer() = 0;
  virtual std::string GetKeyUsage() = 0;
  virtual std::string GetKeyUsageHex() = 0;
  virtual std::string GetLocation() = 0;
  virtual std::string GetMD5Fingerprint() = 0;
  virtual std::string GetNotAfter() = 0;
  virtual std::string GetNotBefore() = 0;
  virtual std::string GetPolicy() = 0;
  virtual std::string GetSerialNumberHex() = 0;
  virtual std::string GetSHA1Fingerprint() = 0;
  // No attribute of its own: the empty text.
  virtual std::string GetUnnamedText14() = 0;
  virtual std::string GetSubject() = 0;
  virtual TStringList GetAttributes() = 0;
  virtual std::string GetVersionHex() = 0;
  virtual std::string CommonName() = 0;
  // The toolkit handle again (slot 19).
  virtual TPKIHandle GetCertificateHandle() = 0;
  virtual std::string GetValue() = 0;
  virtual TDateTime NotAfterDate() = 0;
  virtual TDateTime NotBeforeDate() = 0;
  virtual bool IsPrivateKeyAvailable() = 0;
  virtual std::string Identifier() = 0;
  virtual std::string Name() = 0;
  virtual std::string State() = 0;
  virtual std::string Organisation() = 0;
};

struct IPKICertificates : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A11}");
  using Parent = IInterface;
  // EListError for an index outside the list.
  virtual Ref<IPKICertificate> GetCertificate(int32_t index) = 0;
  virtual int32_t Count() = 0;
};

struct IPKIFreeCertificates : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A12}");
  using Parent = IInterface;
  virtual Ref<IPKICertificate> GetCertificate(int32_t index) = 0;
  virtual int32_t Count() = 0;
  // The new item's index.
  virtual int32_t Add(const Ref<IPKICertificate>& certificate) = 0;
};

struct IKeySortAdapter : IInterface {
  static constexpr TGUID IID = MakeGUID("{6A0C1E2F-3B4D-4E5F-8A17-2C3D4E5F6A13}");
  using Parent = IInterface;
  virtual void Exchange(int32_t i, int32_t j) = 0;
  virtual int32_t Count() = 0;
  // Below 0 when item i sorts first.
  virtual int32_t Compare(int32_t i, int32_t j, int32_t context) = 0;
};

// Ascending by Compare; equal keys may change their order.
void SelectionSortAdapter(IKeySortAdapter& adapter, int32_t context);

// The criteria of a certificate kind: 0 all (none), 1 signing, 2
// encryption, 3 authorities; another kind raises EPKIException code 0
// "Unknown Certificate type".
std::vector<std::pair<std::string, std::string>> CertificateKindCriteria(int kind);

// The attribute getters both certificate classes share, over either base.
template <class Base>
class TPKICertificateBase : public Implements<Base, IPKICertificate> {
 public:
  using Implements<Base, IPKICertificate>::Implements;

  TPKIHandle GetHandle() override { return Base::GetHandle(); }
  std::string GetEmailAddress() override { return this->GetAttribute("E-mail Address"); }
  std::string GetUnnamedText2() override { return {}; }
  std::string GetIsCACert() override { return this->GetAttribute("Is CA Cert"); }
  std::string GetIssuer() override { return this->GetAttribute("Issuer"); }
  std::string GetKeyUsage() override { return this->GetAttribute("Key Usage"); }
  std::string GetKeyUsageHex() override { return this->GetAttribute("Key Usage (HEX)"); }
  std::string GetLocation() override { return this->GetAttribute("Location"); }
  std::string GetMD5Fingerprint() override { return this->GetAttribute("MD5 Fingerprint"); }
  std::string GetNotAfter() override { return this->GetAttribute("Not After"); }
  std::string GetNotBefore() override { return this->GetAttribute("Not Before"); }
  std::string GetPolicy() override { return this->GetAttribute("Policy"); }
  std::string GetSerialNumberHex() override { return this->GetAttribute("Serial Number (HEX)"); }
  std::string GetSHA1Fingerprint() override { return this->GetAttribute("SHA-1 Fingerprint"); }
  std::string GetUnnamedText14() override { return {}; }
  std::string GetSubject() override { return this->GetAttribute("Subject"); }
  TStringList GetAttributes() override {
    TStringList copy;
    copy.AddStrings(this->Attributes());
    return copy;
  }
  std::string GetVersionHex() override { return this->GetAttribute("Version (HEX)"); }
  std::string CommonName() override { return Names().CommonName(); }
  TPKIHandle GetCertificateHandle() override { return Base::GetHandle(); }
  std::string GetValue() override { return this->Binding().ReadValue(Base::GetHandle()); }
  TDateTime NotAfterDate() override { return ParseCertificateTime(GetNotAfter()); }
  TDateTime NotBeforeDate() override { return ParseCertificateTime(GetNotBefore()); }
  bool IsPrivateKeyAvailable() override {
    return this->Binding().PsiIsPrivateKeyAvailable(storeHandle_, Base::GetHandle());
  }
  std::string Identifier() override { return Names().Identifier(); }
  std::string Name() override { return Names().Name(); }
  std::string State() override { return Names().State(); }
  std::string Organisation() override { return Names().Organisation(); }

 protected:
  void SetStoreHandle(TPKIHandle store) { storeHandle_ = store; }
  TPKIHandle StoreHandle() const { return storeHandle_; }
  // The base loading, then the subject into the name manager, its common
  // name the toolkit's name of the certificate: the one read from the
  // subject's CN entry.
  void LoadAttributes() override {
    Base::LoadAttributes();
    names_->Parse(this->Cache().Values("Subject"));
    names_->SetCommonName(this->Binding().ReadName(Base::GetHandle()));
  }
  TPKINameManager& Names() {
    this->EnsureAttributes();
    return *names_;
  }

 private:
  TPKIHandle storeHandle_ = 0;
  Ref<TPKINameManager> names_{new TPKINameManager};
};

// An item of a certificate list or of a decoded message (store handle 0).
class TPKICertificate : public TPKICertificateBase<TPKIContainedObject> {
 public:
  TPKICertificate(TPKIHandle handle, bool owned, TPKIAPI& binding, TPKIHandle store);

 protected:
  // Adds "Is Private Key Available" ("True"/"False").
  void LoadAttributes() override;
};

// A certificate found on its own; keeps its owner alive.
class TPKIFreeCertificate : public TPKICertificateBase<TPKIObject> {
 public:
  TPKIFreeCertificate(TPKIHandle handle, bool owned, TPKIAPI& binding, Ref<IInterface> owner, TPKIHandle store);
};

// The store's certificates of a kind, sorted by common name (case ignored).
class TPKICertificates : public Implements<TPKIObject, IPKICertificates> {
 public:
  TPKICertificates(TPKIHandle store, int kind, TPKIAPI& binding, Ref<IInterface> owner);
  Ref<IPKICertificate> GetCertificate(int32_t index) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<Ref<IPKICertificate>> items_;
};

class TPKIFreeCertificates : public Implements<TebInterfacedObject, IPKIFreeCertificates> {
 public:
  Ref<IPKICertificate> GetCertificate(int32_t index) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }
  int32_t Add(const Ref<IPKICertificate>& certificate) override;

 private:
  std::vector<Ref<IPKICertificate>> items_;
};

class TKeySortAdapter : public Implements<TebInterfacedObject, IKeySortAdapter> {
 public:
  explicit TKeySortAdapter(std::vector<Ref<IPKICertificate>>& items) : items_(items) {}
  void Exchange(int32_t i, int32_t j) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }
  int32_t Compare(int32_t i, int32_t j, int32_t context) override;

 private:
  std::vector<Ref<IPKICertificate>>& items_;
};
