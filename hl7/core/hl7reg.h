#pragma once
// The site registrar: the process-wide source of the site's identity, its
// assigning authorities, message control ids and code names. This header
// declares its interface IHL7Registrar, the accessor GetHL7Registrar that
// creates it once from the class registered for "IHL7Registrar" (the
// transport's THL7Registrar), and TLOINCNameManager, a per-user cache of
// LOINC display names.
//
//   Ref<IHL7Registrar> registrar = GetHL7Registrar();  // EHL7FailedMethod when none is registered
//   msh->SetMessageControlID(registrar->NewMessageID());
//   Ref<ILOINCNameManager> names = registrar->GetLOINCNameManager();
//   std::string shown = names->GetLOINCName(obx3);
//
// The framework sees the same registrar through its narrow seam
// (IFrameworkHL7Registrar, framework/core/hl7registrar.h), which
// RegisterHL7Core() installs.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "framework/core/ebobject.h"
#include "framework/core/hl7registrar.h"
#include "hl7/typed/hl7types_gen.h"
#include "platform/classes.h"

class TDataSet;
// Result types of the typed segment and list classes, declared with them.
struct IHL7XCNList;
struct IHL7HDList;
struct IHDDecoder;
struct IZDL;

struct ILOINCNameManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{1ACF5F3C-D165-42A0-8B33-4431FE1C91BA}");
  using Parent = IInterface;
  // The display name of a coded value, LOINC names looked up once per code.
  virtual std::string GetLOINCName(IHL7CE* value) = 0;
  virtual void Clear() = 0;
};

// HD and CE values are the registrar's own objects where it hands them out,
// and may be changed in place. Lists are filled, not replaced.
struct IHL7Registrar : IInterface {
  static constexpr TGUID IID = MakeGUID("{79E67444-B7DC-11D2-8F2D-D0DB05C10000}");
  using Parent = IInterface;
  // msh is the MSH segment object (anything answering IHL7SegmentAccess on
  // an MSH line): true when its sending facility's universal id is the
  // Quendrix authority's.
  virtual bool CheckSendingFacility(IInterface* msh) = 0;
  virtual Ref<IHL7HD> GetQuendrixAuthority() = 0;
  virtual Ref<IHL7HD> GetHomeAuthority() = 0;
  virtual Ref<IHL7HD> GetApplicationHD() = 0;
  // A sign and four digits.
  virtual std::string GetTimeZone() = 0;
  // Unique per call.
  virtual std::string NewMessageID() = 0;
  virtual int32_t NextSequenceNo() = 0;
  virtual std::string GetAuthorityName(IHL7HD* hd, bool fullName) = 0;
  // The value stored for name in the name list, else name.
  virtual std::string LookupName(const std::string& name) = 0;
  virtual bool IsLOINCComment(const std::string& code) = 0;
  virtual bool IsLOINCCommentValue(IHL7CE* value) = 0;
  virtual bool ServerAvailable() = 0;
  virtual std::string LookupLOINCName(const std::string& code, const std::string& defaultName) = 0;
  virtual void ClearList(const std::string& listName) = 0;
  virtual void LookupResultService(IHL7CE* value, std::string& identifier, std::string& text) = 0;
  virtual void FillList(const std::string& listName, TStringList& list) = 0;
  virtual void LookupInList(const std::string& listName, const std::string& key, TStringList& list) = 0;
  virtual void FillResultServiceList(IHL7CE* value, TStringList& list) = 0;
  // A new cache over this registrar.
  virtual Ref<ILOINCNameManager> GetLOINCNameManager() = 0;
  virtual void ListItems(const std::string& listName, int32_t index, TStringList& list) = 0;
  virtual std::string GetSecurityToken() = 0;
  virtual Ref<IInterface> GetUserSecurity() = 0;
  virtual int32_t GetConnectionState() = 0;
  // The registrar's own table of identifier defaults; read it between Lock and Unlock.
  virtual TDataSet* GetCXDefaults() = 0;
  virtual void ReloadCXDefaults() = 0;
  virtual std::string GetFilePrefix() = 0;
  virtual int32_t GetBatchSize() = 0;
  virtual std::string IdentifierTypeDescription(const std::string& code) = 0;
  virtual void LookupLOINCCode(const std::string& code, const std::string& defaultName, std::string& text,
                               TStringList& list) = 0;
  virtual void ResetCache() = 0;
  // The registrar's lock; its own operations may be called while holding it.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void FillProviderCompositeList(const std::string& text, TStringList& list) = 0;
  virtual uint8_t GetServerType() = 0;
  virtual Ref<IHL7XCNList> PracticeDoctors() = 0;
  virtual Ref<IZDL> GetPracticeDetails() = 0;
  virtual std::string NewOrderNumber() = 0;
  virtual void GetReportTypes(TStringList& list) = 0;
  virtual void SetPracticeDetails(IZDL* details) = 0;
  // Kept by the registrar, empty after construction.
  virtual Ref<IHL7HD> GetBlankAuthority() = 0;
  virtual Ref<IHDDecoder> GetHDNames() = 0;
  virtual void LookupPractice(IHL7HD* authority, Ref<IZDL>& details) = 0;
  virtual bool IsLocalAuthority(IHL7HD* hd) = 0;
  virtual Ref<IHL7HDList> GetLocalAuthorities() = 0;
  virtual Ref<IHL7XCNList> PracticeDoctorsAbbreviated() = 0;
  virtual void SavePracticeSettings() = 0;
  // This installation's designator (the home authority object).
  virtual Ref<IHL7HD> GetSiteHD() = 0;
  // The site's designator (GetSiteHD) and the Quendrix authority become
  // new objects holding the values of site and quendrix; a null one stays.
  // The objects handed out before keep their values: other threads may be
  // reading them, so they are never changed in place for this.
  virtual void ReplaceSiteAuthorities(IHL7HD* site, IHL7HD* quendrix) = 0;
  // True when the server connection last opened or tested uses no encryption.
  virtual bool IsConnectionUnencrypted() = 0;
};

// Every operation raises EHL7FailedMethod "IHL7Registrar.<operation> is not
// available"; a registrar overrides what it offers.
class THL7RegistrarBase : public Implements<TebInterfacedObject, IHL7Registrar> {
 public:
  bool CheckSendingFacility(IInterface*) override { Unavailable("CheckSendingFacility"); }
  Ref<IHL7HD> GetQuendrixAuthority() override { Unavailable("GetQuendrixAuthority"); }
  Ref<IHL7HD> GetHomeAuthority() override { Unavailable("GetHomeAuthority"); }
  Ref<IHL7HD> GetApplicationHD() override { Unavailable("GetApplicationHD"); }
  std::string GetTimeZone() override { Unavailable("GetTimeZone"); }
  std::string NewMessageID() override { Unavailable("NewMessageID"); }
  int32_t NextSequenceNo() override { Unavailable("NextSequenceNo"); }
  std::string GetAuthorityName(IHL7HD*, bool) override { Unavailable("GetAuthorityName"); }
  std::string LookupName(const std::string&) override { Unavailable("LookupName"); }
  bool IsLOINCComment(const std::string&) override { Unavailable("IsLOINCComment"); }
  bool IsLOINCCommentValue(IHL7CE*) override { Unavailable("IsLOINCCommentValue"); }
  bool ServerAvailable() override { Unavailable("ServerAvailable"); }
  std::string LookupLOINCName(const std::string&, const std::string&) override { Unavailable("LookupLOINCName"); }
  void ClearList(const std::string&) override { Unavailable("ClearList"); }
  void LookupResultService(IHL7CE*, std::string&, std::string&) override { Unavailable("LookupResultService"); }
  void FillList(const std::string&, TStringList&) override { Unavailable("FillList"); }
  void LookupInList(const std::string&, const std::string&, TStringList&) override { Unavailable("LookupInList"); }
  void FillResultServiceList(IHL7CE*, TStringList&) override { Unavailable("FillResultServiceList"); }
  Ref<ILOINCNameManager> GetLOINCNameManager() override { Unavailable("GetLOINCNameManager"); }
  void ListItems(const std::string&, int32_t, TStringList&) override { Unavailable("ListItems"); }
  std::string GetSecurityToken() override { Unavailable("GetSecurityToken"); }
  Ref<IInterface> GetUserSecurity() override { Unavailable("GetUserSecurity"); }
  int32_t GetConnectionState() override { Unavailable("GetConnectionState"); }
  TDataSet* GetCXDefaults() override { Unavailable("GetCXDefaults"); }
  void ReloadCXDefaults() override { Unavailable("ReloadCXDefaults"); }
  std::string GetFilePrefix() override { Unavailable("GetFilePrefix"); }
  int32_t GetBatchSize() override { Unavailable("GetBatchSize"); }
  std::string IdentifierTypeDescription(const std::string&) override { Unavailable("IdentifierTypeDescription"); }
  void LookupLOINCCode(const std::string&, const std::string&, std::string&, TStringList&) override {
    Unavailable("LookupLOINCCode");
  }
  void ResetCache() override { Unavailable("ResetCache"); }
  void Lock() override { Unavailable("Lock"); }
  void Unlock() override { Unavailable("Unlock"); }
  void FillProviderCompositeList(const std::string&, TStringList&) override {
    Unavailable("FillProviderCompositeList");
  }
  uint8_t GetServerType() override { Unavailable("GetServerType"); }
  Ref<IHL7XCNList> PracticeDoctors() override { Unavailable("PracticeDoctors"); }
  Ref<IZDL> GetPracticeDetails() override { Unavailable("GetPracticeDetails"); }
  std::string NewOrderNumber() override { Unavailable("NewOrderNumber"); }
  void GetReportTypes(TStringList&) override { Unavailable("GetReportTypes"); }
  void SetPracticeDetails(IZDL*) override { Unavailable("SetPracticeDetails"); }
  Ref<IHL7HD> GetBlankAuthority() override { Unavailable("GetBlankAuthority"); }
  Ref<IHDDecoder> GetHDNames() override { Unavailable("GetHDNames"); }
  void LookupPractice(IHL7HD*, Ref<IZDL>&) override { Unavailable("LookupPractice"); }
  bool IsLocalAuthority(IHL7HD*) override { Unavailable("IsLocalAuthority"); }
  Ref<IHL7HDList> GetLocalAuthorities() override { Unavailable("GetLocalAuthorities"); }
  Ref<IHL7XCNList> PracticeDoctorsAbbreviated() override { Unavailable("PracticeDoctorsAbbreviated"); }
  void SavePracticeSettings() override { Unavailable("SavePracticeSettings"); }
  Ref<IHL7HD> GetSiteHD() override { Unavailable("GetSiteHD"); }
  void ReplaceSiteAuthorities(IHL7HD*, IHL7HD*) override { Unavailable("ReplaceSiteAuthorities"); }
  bool IsConnectionUnencrypted() override { Unavailable("IsConnectionUnencrypted"); }

 protected:
  [[noreturn]] void Unavailable(const char* operation) const;
};

// The process-wide registrar. The first call creates it from the class
// registered for "IHL7Registrar" (current mode, else "ANY") under a creation
// lock with a second check inside; later calls take no lock. A failed
// creation raises and holds nothing, so the next call tries again; nothing
// registered raises EHL7FailedMethod "Nothing to implement IHL7Registrar with".
Ref<IHL7Registrar> GetHL7Registrar();
// Drops the held registrar (the "HL7Reg" shutdown routine); the next
// GetHL7Registrar creates a new one.
void ReleaseHL7Registrar();
// The framework's seam over GetHL7Registrar(): one view object per held
// registrar. What RegisterHL7Core() installs in the default framework.
Ref<IFrameworkHL7Registrar> FrameworkHL7RegistrarView();

// LOINC display names for one user: codes upper-cased, each looked up once
// (an empty name, for a comment code, is kept too). A look-up that raises
// passes the error on and keeps nothing. One thread at a time.
class TLOINCNameManager : public Implements<TebInterfacedObject, ILOINCNameManager> {
 public:
  explicit TLOINCNameManager(Ref<IHL7Registrar> registrar);
  // Coding system "LN": the identifier's name; else alternate coding system
  // "LN": the alternate identifier's name; else the text, or the identifier
  // when the text is empty. A LOINC code's name defaults to the value's
  // (alternate) text.
  std::string GetLOINCName(IHL7CE* value) override;
  void Clear() override { names_.clear(); }

 private:
  std::string LookupCode(const std::string& code, const std::string& defaultName);

  Ref<IHL7Registrar> registrar_;
  std::unordered_map<std::string, std::string> names_;  // upper-cased code -> name
};
