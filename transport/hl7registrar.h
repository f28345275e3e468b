#pragma once
// THL7Registrar: the site registrar behind GetHL7Registrar (registered for
// "IHL7Registrar" in mode "ANY" by RegisterTransport). It holds the site's
// authorities and application designator, makes message control ids and
// sequence numbers, names assigning authorities, answers LOINC questions and
// keeps the identifier defaults of the settings section "CX_DEFAULTS".
// Operations that need the messaging server or the practice settings raise
// EHL7FailedMethod (THL7RegistrarBase).
//
//   Ref<IHL7Registrar> registrar = GetHL7Registrar();
//   registrar->NewMessageID();      // "S107040905123-17": prefix, MMDDhhmm, ms, "-", sequence
//
// Its own state is read and written under the registrar's lock (Lock and
// Unlock expose it); message ids are made under a lock of their own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "config/remotelist.h"
#include "hl7/core/hl7reg.h"
#include "platform/classes.h"
#include "platform/datetime.h"
#include "platform/dataset.h"
#include "transport/siteseams.h"

// The universal ids (type "GUID") of the two authorities every registrar starts with.
inline constexpr char kQuendrixAuthorityID[] = "7EB1FEF6-2A2C-4905-8394-FE778414AE97";
inline constexpr char kUnassignedAuthorityID[] = "04A181EE-E583-4829-9B5A-321A83377C15";

class THL7Registrar : public THL7RegistrarBase {
 public:
  // Finds "IHL7SiteSettings" and "IHL7ConnectionState" in the service registrar.
  THL7Registrar();
  // Either may be empty.
  THL7Registrar(Ref<IHL7SiteSettings> settings, Ref<IHL7ConnectionState> connection);
  ~THL7Registrar() override;

  // False without an MSH, or when MSH-4's universal id differs from the
  // Quendrix authority's.
  bool CheckSendingFacility(IInterface* msh) override;
  // "Quendrix" / kQuendrixAuthorityID / "GUID"; the same object until
  // ReplaceSiteAuthorities.
  Ref<IHL7HD> GetQuendrixAuthority() override;
  // "Unassigned" / kUnassignedAuthorityID / "GUID" unless the settings
  // changed it; the same object until ReplaceSiteAuthorities.
  Ref<IHL7HD> GetHomeAuthority() override;
  // Made on first use: the program's name upper-cased; that, ":" and the
  // home authority's namespace id; "L".
  Ref<IHL7HD> GetApplicationHD() override;
  // SiteTimeZone() (hl7/datetime/hl7datetime.h).
  std::string GetTimeZone() override;
  std::string NewMessageID() override;
  int32_t NextSequenceNo() override { return sequence_.fetch_add(1) + 1; }
  // The authority-name entry of "namespace^universal id^type": its full
  // name (before "|") or short name (after it); else the namespace id as a
  // caption; else the universal id.
  std::string GetAuthorityName(IHL7HD* hd, bool fullName) override;
  std::string LookupName(const std::string& name) override;
  bool IsLOINCComment(const std::string& code) override;
  // IsLOINCComment of the value's identifier.
  bool IsLOINCCommentValue(IHL7CE* value) override;
  bool ServerAvailable() override;
  // The LOINC name list's entry for the code; else, while ServerAvailable,
  // the server-kept list "RESULT_SERVICES" (code=name lines,
  // transport/remotelists.h), fetched at most hourly; else defaultName. A
  // failed fetch is logged by the list and its last copy answers.
  std::string LookupLOINCName(const std::string& code, const std::string& defaultName) override;
  Ref<ILOINCNameManager> GetLOINCNameManager() override;
  // Fields IdentifierTypeCode, NameSpaceID, UniversalID, UniversalIDType;
  // loaded on first use.
  TDataSet* GetCXDefaults() override;
  void ReloadCXDefaults() override;
  std::string GetFilePrefix() override;
  void Lock() override { lock_.lock(); }
  // Only by the thread that called Lock.
  void Unlock() override { lock_.unlock(); }
  Ref<IHL7HD> GetBlankAuthority() override { return blank_; }
  // Equal (all three parts) to the home authority or a configured local one.
  bool IsLocalAuthority(IHL7HD* hd) override;
  Ref<IHL7HD> GetSiteHD() override { return GetHomeAuthority(); }
  // The home authority and the Quendrix authority swapped for copies under
  // the lock (the security token's reply names them).
  void ReplaceSiteAuthorities(IHL7HD* site, IHL7HD* quendrix) override;
  bool IsConnectionUnencrypted() override;
  // This site's own directory entry: one ZDL made empty on first use (the
  // ZDL segment class must be registered) and the same object on every
  // call, changed in place by its callers.
  Ref<IZDL> GetPracticeDetails() override;

  // The lists the operations above read, as name=value lines: names for
  // LookupName, authority names ("NWH^1.2.3^ISO=North West Health|NWH"),
  // LOINC names ("2345-7=Glucose"). Empty at construction.
  void SetNames(const TStringList& names);
  void SetAuthorityNames(const TStringList& names);
  void SetLOINCNames(const TStringList& names);

  // prefix, MMDDhhmm and milliseconds of time, "-", (sequence + 10000) mod 10000.
  static std::string FormatMessageID(const std::string& prefix, TDateTime time, int64_t sequence);

 private:
  Ref<IHL7SiteSettings> settings_;
  Ref<IHL7ConnectionState> connection_;
  Ref<IHL7HD> blank_;
  std::recursive_mutex lock_;  // guards what follows
  Ref<IHL7HD> quendrix_;
  Ref<IHL7HD> home_;
  Ref<IHL7HD> application_;
  Ref<IZDL> practice_;
  TStringList names_;
  TStringList authorityNames_;
  TStringList loincNames_;
  std::unique_ptr<TDataSet> cxDefaults_;
  Ref<IRemoteableStringList> resultServices_;  // made on first use
  bool cxLoaded_ = false;
  std::mutex messageIDLock_;  // guards messageSequence_
  int64_t messageSequence_ = 0;
  std::atomic<int32_t> sequence_{0};
};
