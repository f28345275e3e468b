#include "transport/hl7registrar.h"

#include <string>
#include <utility>

#include "framework/core/registrar.h"
#include "framework/core/strutils.h"
#include "framework/core/exceptions.h"
#include "hl7/datetime/datasetload.h"
#include "hl7/typed/gen/user-directory.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/typed/hl7objects.h"
#include "hl7/typed/hl7types.h"
#include "platform/process.h"
#include "transport/remotelists.h"

namespace {

template <class I>
Ref<I> FindService(const std::string& interfaceName) {
  return Supports<I>(Registrar()->GetService(interfaceName, Registrar()->GetMode(), true));
}

}  // namespace

THL7Registrar::THL7Registrar()
    : THL7Registrar(FindService<IHL7SiteSettings>("IHL7SiteSettings"),
                    FindService<IHL7ConnectionState>("IHL7ConnectionState")) {}

THL7Registrar::THL7Registrar(Ref<IHL7SiteSettings> settings, Ref<IHL7ConnectionState> connection)
    : settings_(std::move(settings)),
      connection_(std::move(connection)),
      blank_(new TDefaultHD),
      quendrix_(new TDefaultHD("Quendrix", kQuendrixAuthorityID, "GUID")),
      home_(new TDefaultHD("Unassigned", kUnassignedAuthorityID, "GUID")),
      cxDefaults_(std::make_unique<TDataSet>()) {
  for (const char* field : {"IdentifierTypeCode", "NameSpaceID", "UniversalID", "UniversalIDType"}) {
    cxDefaults_->AddField(field, ftString);
  }
  if (settings_) settings_->ConfigureAuthorities(quendrix_.get(), home_.get());
}

THL7Registrar::~THL7Registrar() = default;

bool THL7Registrar::CheckSendingFacility(IInterface* msh) {
  Ref<IHL7SegmentAccess> segment = Supports<IHL7SegmentAccess>(msh);
  if (!segment) return false;
  // MSH-4 is stored field 3 (the field separator is not stored); component 2
  // of its HD is the universal id.
  const std::string universalID = segment->GetFieldValue(3, 0, 2, 0);
  return !universalID.empty() && universalID == GetQuendrixAuthority()->GetUniversalID();
}

Ref<IHL7HD> THL7Registrar::GetQuendrixAuthority() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return quendrix_;
}

Ref<IHL7HD> THL7Registrar::GetHomeAuthority() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return home_;
}

void THL7Registrar::ReplaceSiteAuthorities(IHL7HD* site, IHL7HD* quendrix) {
  const auto copy = [](IHL7HD* hd) {
    return Ref<IHL7HD>(new TDefaultHD(hd->GetNameSpaceID(), hd->GetUniversalID(), hd->GetUniversalIDType()));
  };
  Ref<IHL7HD> newSite = site ? copy(site) : Ref<IHL7HD>(), newQuendrix = quendrix ? copy(quendrix) : Ref<IHL7HD>();
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (newSite) home_.swap(newSite);
  if (newQuendrix) quendrix_.swap(newQuendrix);
}

Ref<IZDL> THL7Registrar::GetPracticeDetails() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!practice_) {
    Ref<IZDL> made = Supports<IZDL>(CreateHL7Segment("ZDL", nullptr));
    if (!made) E_Factory()->RaiseError<EHL7FailedMethod>(this, "No directory entry class (ZDL) is registered");
    practice_ = made;
  }
  return practice_;
}

Ref<IHL7HD> THL7Registrar::GetApplicationHD() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!application_) {
    const std::string program = UpperCase(ChangeFileExt(ExecutableName(), ""));
    application_ = new TDefaultHD(program, program + ":" + home_->GetNameSpaceID(), "L");
  }
  return application_;
}

std::string THL7Registrar::GetTimeZone() { return SiteTimeZone(); }

std::string THL7Registrar::FormatMessageID(const std::string& prefix, TDateTime time, int64_t sequence) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(time, year, month, day);
  DecodeTime(time, hour, minute, second, msec);
  // Non-negative for any sequence: C++'s % keeps the dividend's sign.
  const int64_t suffix = ((sequence % 10000) + 10000) % 10000;
  // Written digit by digit: every reply of a batch asks for an id.
  std::string id = prefix;
  id.reserve(prefix.size() + 16);
  for (const int two : {month, day, hour, minute}) {
    id += static_cast<char>('0' + two / 10 % 10);
    id += static_cast<char>('0' + two % 10);
  }
  id += static_cast<char>('0' + msec / 100 % 10);
  id += static_cast<char>('0' + msec / 10 % 10);
  id += static_cast<char>('0' + msec % 10);
  id += '-';
  id += std::to_string(suffix);
  return id;
}

std::string THL7Registrar::NewMessageID() {
  const std::string prefix = GetFilePrefix();
  std::lock_guard<std::mutex> g(messageIDLock_);
  return FormatMessageID(prefix, Now(), ++messageSequence_);
}

std::string THL7Registrar::GetAuthorityName(IHL7HD* hd, bool fullName) {
  if (!hd) return {};
  const std::string nameSpaceID = hd->GetNameSpaceID();
  const std::string key = nameSpaceID + "^" + hd->GetUniversalID() + "^" + hd->GetUniversalIDType();
  std::string names;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    names = authorityNames_.Values(key);
  }
  const size_t bar = names.find('|');
  std::string name = fullName ? names.substr(0, bar) : (bar == std::string::npos ? "" : names.substr(bar + 1));
  if (name.empty()) name = UnderscoreToCaption(nameSpaceID);
  if (name.empty()) name = hd->GetUniversalID();
  return name;
}

std::string THL7Registrar::LookupName(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  const int32_t index = names_.IndexOfName(name);
  return index < 0 ? name : names_.ValueFromIndex(index);
}

bool THL7Registrar::IsLOINCComment(const std::string& code) { return settings_ && settings_->IsLOINCComment(code); }

bool THL7Registrar::IsLOINCCommentValue(IHL7CE* value) { return value && IsLOINCComment(value->GetIdentifier()); }

bool THL7Registrar::ServerAvailable() { return connection_ && connection_->ServerAvailable(); }

std::string THL7Registrar::LookupLOINCName(const std::string& code, const std::string& defaultName) {
  Ref<IRemoteableStringList> services;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    const int32_t index = loincNames_.IndexOfName(code);
    if (index >= 0) return loincNames_.ValueFromIndex(index);
  }
  if (!ServerAvailable()) return defaultName;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!resultServices_) resultServices_ = Ref<IRemoteableStringList>(new TRemoteableStringlist(kResultServicesList));
    services = resultServices_;
  }
  // Outside the lock: the fetch asks the server.
  const TStringList lines = services->GetList();
  const int32_t index = lines.IndexOfName(code);
  return index < 0 ? defaultName : lines.ValueFromIndex(index);
}

Ref<ILOINCNameManager> THL7Registrar::GetLOINCNameManager() {
  return Ref<ILOINCNameManager>(new TLOINCNameManager(Ref<IHL7Registrar>(this)));
}

TDataSet* THL7Registrar::GetCXDefaults() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!cxLoaded_) ReloadCXDefaults();
  return cxDefaults_.get();
}

void THL7Registrar::ReloadCXDefaults() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  cxDefaults_->EmptyDataSet();
  cxLoaded_ = false;
  LoadDatasetFromINI(*cxDefaults_, "CX_DEFAULTS");
  cxLoaded_ = true;
}

std::string THL7Registrar::GetFilePrefix() { return settings_ ? settings_->GetFilePrefix() : std::string(); }

bool THL7Registrar::IsLocalAuthority(IHL7HD* hd) {
  if (!hd) return false;
  if (SameHDValue(hd, GetHomeAuthority().get())) return true;
  if (!settings_) return false;
  const int32_t count = settings_->GetLocalAuthorityCount();
  for (int32_t i = 0; i < count; ++i) {
    Ref<IHL7HD> local = settings_->GetLocalAuthority(i);
    if (local && SameHDValue(hd, local.get())) return true;
  }
  return false;
}

bool THL7Registrar::IsConnectionUnencrypted() { return !connection_ || connection_->LastConnectionUnencrypted(); }

void THL7Registrar::SetNames(const TStringList& names) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  names_.Assign(&names);
}

void THL7Registrar::SetAuthorityNames(const TStringList& names) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  authorityNames_.Assign(&names);
}

void THL7Registrar::SetLOINCNames(const TStringList& names) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  loincNames_.Assign(&names);
}
