#include "hl7/processing/stfcache.h"

#include <atomic>
#include <cmath>

#include "framework/app/services.h"
#include "framework/core/creationlock.h"
#include "framework/settings/storeintf.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/threads/sharedpool.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/identifiers.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/provideridentity.h"
#include "hl7/processing/requests/mfqcreate.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace {

constexpr size_t kRefreshBlock = 500;
constexpr double kMinute = 1.0 / 1440;

std::mutex gClockLock;
std::function<TDateTime()> gClock;

TDateTime CacheNow() {
  std::lock_guard<std::mutex> guard(gClockLock);
  return gClock ? gClock() : Now();
}

// Whole minutes from a to b.
int64_t WholeMinutes(TDateTime a, TDateTime b) { return static_cast<int64_t>(std::floor((b - a) * 1440 + 1e-9)); }

TebCreationLock gCreationLock;
std::mutex gInstanceLock;
Ref<ISTFCache> gInstance;
std::atomic<bool> gShutdown{false};

void LogLine(int32_t level, const std::string& caption, const std::string& text) {
  try {
    GetFramework()->GetLog()->Log(level, caption, text);
  } catch (const std::exception&) {
    // No framework left to log to: the cache goes on without.
  }
}

void LogError(const std::exception& e, const std::string& location) {
  try {
    GetFramework()->GetLog()->LogException(&e, location);
  } catch (const std::exception&) {
  }
}

void SetStatus(const std::string& text) {
  try {
    GetFramework()->GetStatusManager()->SetText(text);
  } catch (const std::exception&) {
  }
}

std::string Normalised(const std::string& number) {
  bool valid = false;
  std::string result;
  NormalizeProviderNumber(number, valid, result);
  return result;
}

// A true or false text: a number (non-zero true) or the words in any case.
bool ReadBoolean(const std::string& text, bool& value) {
  const std::string t = Trim(text);
  int32_t number = 0;
  if (TryStrToInt(t, number)) {
    value = number != 0;
    return true;
  }
  if (SameText(t, "true")) return value = true, true;
  if (SameText(t, "false")) return value = false, false;
  return false;
}

}  // namespace

TSTFCache::TSTFCache(std::string fileName) : fileName_(std::move(fileName)), store_(nullptr) { Reset(); }

void TSTFCache::Reset() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  store_.Clear();
  Ref<IMSH> msh = store_.AddMSH();
  IHL7Message* message = store_.GetHL7Message()->Message().get();
  message->ResetPosition();
  message->SetSegmentIndex(0);
  message->SetFieldNo(6);  // MSH-7: the field separator is not stored
  message->SetValue(DateTimeToHL7DateTime(5, true, CacheNow()));
  index_.clear();
  lookup_.clear();
  loaded_ = false;
  indexBuilt_ = false;
}

void TSTFCache::IndexSegment(int32_t segment) {
  Ref<ISTF> staff = Supports<ISTF>(store_.GetHL7Decoder()->GetSegment(segment));
  if (!staff) return;
  for (int32_t r = 0; r < staff->GetStaff_ID_Code_Count(); ++r) {
    Ref<IHL7CX> cx = staff->GetStaff_ID_Code(r);
    if (!IsQuendrixCX(cx.get()) && !IsProviderNumberCX(cx.get())) continue;
    const std::string id = cx->GetIDNumber();
    bool valid = false;
    std::string number;
    NormalizeProviderNumber(id, valid, number);
    std::string name;
    if (valid)
      name = number;
    else if (IsValidLocalProviderID(id))
      name = id;
    else
      continue;
    index_.push_back({name, cx->GetAssigningAuthority()->GetNameSpaceID(), segment});
    lookup_.emplace(UpperCase(name), index_.size() - 1);  // the first entry of a name wins
  }
}

void TSTFCache::RebuildLookup() {
  lookup_.clear();
  for (size_t i = 0; i < index_.size(); ++i) lookup_.emplace(UpperCase(index_[i].Name), i);
}

void TSTFCache::RebuildIndex() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  index_.clear();
  lookup_.clear();
  THL7MsgTranslator& translator = *store_.GetHL7Decoder();
  for (int32_t i = 0; i < translator.GetSegmentCount(); ++i)
    if (translator.GetSegmentName(i) == "STF") IndexSegment(i);
  indexBuilt_ = true;
}

int32_t TSTFCache::FindEntry(const std::string& number) {
  const auto found = lookup_.find(UpperCase(number));
  return found == lookup_.end() ? -1 : static_cast<int32_t>(found->second);
}

void TSTFCache::AddOrReplace(ISTF* staff) {
  if (!indexBuilt_) RebuildIndex();
  int32_t found = -1;
  std::string key;
  for (int32_t r = 0; r < staff->GetStaff_ID_Code_Count(); ++r) {
    const std::string id = staff->GetStaff_ID_Code(r)->GetIDNumber();
    uint8_t kind = 0;
    if (!GetProviderIDKind(id, kind) && !IsValidProviderOrLocalID(id)) continue;
    const std::string normalised = Normalised(id);
    // A national provider number does not displace a key already taken.
    if (kind != 1 || key.empty()) key = normalised;
    const int32_t at = FindEntry(normalised);
    if (at < 0) continue;
    found = index_[static_cast<size_t>(at)].Segment;
    if (kind == 1) break;
  }
  THL7MsgTranslator& translator = *store_.GetHL7Decoder();
  if (found < 0) {
    Ref<ISTF> added = Supports<ISTF>(store_.AddSegment("STF"));
    if (!added) throw EIntfCastError("The STF segment class does not answer ISTF");
    AssignSTF(staff, added.get());
    IndexSegment(translator.GetSegmentCount() - 1);
    return;
  }
  Ref<ISTF> target = Supports<ISTF>(translator.GetSegment(found));
  if (!target) throw EIntfCastError("Segment " + std::to_string(found) + " is not an STF segment");
  // A copy first: the new record may be the cached one itself.
  Ref<ISTF> copy = Supports<ISTF>(CreateHL7Segment("STF", staff));
  AssignSTF(copy.get(), target.get());
  std::erase_if(index_, [&](const TEntry& e) { return e.Segment == found; });
  RebuildLookup();
  IndexSegment(found);
  if (key.empty()) return;
  for (const TEntry& entry : index_) {
    if (entry.Segment == found || entry.Name.compare(0, key.size(), key) != 0) continue;
    store_.GetHL7Message()->DeleteSegment(entry.Segment);
    RebuildIndex();
    break;
  }
}

void TSTFCache::InternalAddSTF(ISTF* staff) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  try {
    AddOrReplace(staff);
  } catch (const std::exception& e) {
    LogError(e, "TSTFCache.InternalAddSTF");
    Reset();
    try {
      SaveLocked();
    } catch (const std::exception&) {
      // The cache is empty in memory; the file follows on the next save.
    }
  }
}

void TSTFCache::SaveLocked() { SaveStringToFile(fileName_, store_.GetMessageText()); }

void TSTFCache::Save() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  SaveLocked();
}

void TSTFCache::LoadFromFile(const std::string& fileName) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Reset();
  try {
    store_.LoadFromFile(fileName);
  } catch (const EHL7ParserException& e) {
    Reset();
    LogLine(2, "TSTFCache.LoadFromFile(" + fileName + ") failed. Starting again with fresh STF Cache.",
            "Reason: " + ExceptionMessage(e));
  }
  RebuildIndex();
}

bool TSTFCache::LoadOnce() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (loaded_) return true;
  Reset();
  const bool exists = FileExists(fileName_);
  if (exists) LoadFromFile(fileName_);
  loaded_ = true;
  return exists;
}

Ref<ISTF> TSTFCache::GetSTF(int32_t index) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  Ref<ISTF> staff = Supports<ISTF>(store_.GetHL7Decoder()->GetSegment(index + 1));
  if (!staff) throw EIntfCastError("Segment " + std::to_string(index + 1) + " is not an STF segment");
  return Supports<ISTF>(CreateHL7Segment("STF", staff.get()));
}

void TSTFCache::AddSTF(ISTF* staff) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  InternalAddSTF(staff);
  SaveLocked();
}

void TSTFCache::Clear() { Reset(); }

int32_t TSTFCache::Count() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return store_.GetHL7Decoder()->GetSegmentCount() - 1;
}

bool TSTFCache::HasProviderNo(const std::string& number) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!indexBuilt_) RebuildIndex();
  return FindEntry(number) >= 0;
}

int32_t TSTFCache::LoadProviders(const std::vector<std::string>& numbers) {
  if (numbers.empty()) return 0;
  TMFQCreate mfq(nullptr);
  Ref<ISTFList> list = mfq.GetSTFList(numbers, 1, "DEFAULT");
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (int32_t i = 0; i < list->Count(); ++i) InternalAddSTF(list->GetItem(i).get());
  SaveLocked();
  return list->Count();
}

int32_t TSTFCache::LoadProvidersOfXCNs(IHL7XCNList* people) {
  std::vector<std::string> numbers;
  for (int32_t i = 0; i < people->GetCount(); ++i) numbers.push_back(people->GetItem(i)->GetIDNumber() + "=UPIN");
  return LoadProviders(numbers);
}

bool TSTFCache::STFFromProviderNo(const std::string& number, const std::string& identifierType, Ref<ISTF>& staff,
                                  bool quiet, bool askMaster) {
  staff = Ref<ISTF>();
  if (number.empty()) return false;
  RefreshIfStale(60);
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!indexBuilt_) RebuildIndex();
    const int32_t at = FindEntry(number);
    if (at >= 0) {
      staff = GetSTF(index_[static_cast<size_t>(at)].Segment - 1);
      return true;
    }
  }
  try {
    TMFQCreate mfq(nullptr);
    const int32_t at = mfq.GetSTF(number, askMaster ? 2 : 0, "DEFAULT");
    if (at < 0) return false;
    staff = Supports<ISTF>(CreateHL7Segment("STF", mfq.GetSTFSegment(at).get()));
    std::lock_guard<std::recursive_mutex> guard(lock_);
    InternalAddSTF(staff.get());
    SaveLocked();
    return true;
  } catch (const std::exception& e) {
    LogLine(2, "TSTFCache.STFFromProviderNo(" + number + ")", ExceptionClassName(e) + ": " + ExceptionMessage(e));
    if (!quiet) throw;
    return staff.get() != nullptr;
  }
}

void TSTFCache::RefreshAll() {
  for (size_t block = 0;; ++block) {
    std::vector<std::string> names;
    {
      std::lock_guard<std::recursive_mutex> guard(lock_);
      if (!indexBuilt_) RebuildIndex();
      for (size_t i = block * kRefreshBlock; i < index_.size() && names.size() < kRefreshBlock; ++i)
        names.push_back(index_[i].Name);
    }
    if (names.empty()) break;
    LoadProviders(names);
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  lastRefresh_ = CacheNow();
  SaveLocked();
}

void TSTFCache::RefreshIfStale(int32_t minutes) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (refreshRunning_ || WholeMinutes(lastRefresh_, CacheNow()) <= minutes) return;
  refreshRunning_ = true;
  if (!ThreadPoolAddJob(Ref<IMclThreadHandler>(this))) refreshRunning_ = false;
}

bool TSTFCache::RefreshRunning() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return refreshRunning_;
}

void TSTFCache::Execute(TThread&) {
  try {
    RefreshAll();
    Save();
  } catch (const std::exception& e) {
    LogError(e, "TSTFCache.ExecuteInThread");
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  refreshRunning_ = false;
}

int32_t TSTFCache::LoadMissing(const std::vector<std::string>& numbers) {
  int32_t count = 0;
  std::vector<std::string> fetch;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!indexBuilt_) RebuildIndex();
    for (const std::string& number : numbers) {
      if (number.empty() || number == kPlaceholderProviderNumber) continue;
      if (FindEntry(Normalised(number)) >= 0)
        ++count;
      else
        fetch.push_back(number);
    }
  }
  return count + LoadProviders(fetch);
}

void TSTFCache::ListNames(TStringList& names) {
  RefreshIfStale(60);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  THL7MsgTranslator& translator = *store_.GetHL7Decoder();
  for (int32_t i = 1; i < translator.GetSegmentCount(); ++i) {
    Ref<ISTF> staff = Supports<ISTF>(translator.GetSegment(i));
    if (!staff) continue;
    Ref<IHL7XPN> name = staff->GetStaff_Name();
    std::string line;
    if (!name->GetPrefix().empty()) line += name->GetPrefix() + " ";
    if (!name->GetGivenName().empty()) line += name->GetGivenName() + " ";
    names.Add(line + name->GetFamilyName());
  }
}

bool TSTFCache::IsRoutableSTF(ISTF* staff) {
  for (int32_t i = 0; i < staff->GetService_Count(); ++i) {
    Ref<IHL7CE> service = staff->GetService(i);
    if (service->GetNameOfCodingSystem() != "ZV_ROUTABLE") continue;
    bool value = false;
    return ReadBoolean(service->GetIdentifier(), value) && value;
  }
  return false;
}

int32_t TSTFCache::RoutableState(const std::string& number) {
  try {
    if (number.empty() || number == kPlaceholderProviderNumber) return 1;
    const std::string normalised = Normalised(number);
    const TDateTime now = CacheNow();
    {
      std::lock_guard<std::recursive_mutex> guard(lock_);
      for (auto it = notRoutable_.begin(); it != notRoutable_.end(); ++it) {
        if (it->first != normalised) continue;
        if (now - it->second < 30 * kMinute - 1e-9) return 1;
        notRoutable_.erase(it);
        break;
      }
    }
    // Not quiet: a failing server is a failed check, not a provider found not routable.
    Ref<ISTF> staff;
    if (STFFromProviderNo(normalised, "UPIN", staff, false, false) && IsRoutableSTF(staff.get())) return 0;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    notRoutable_.emplace_back(normalised, std::floor(now * 1440 + 1e-9) / 1440);
    return 1;
  } catch (const std::exception&) {
    SetStatus("Error checking for routable ID");
    return 2;
  }
}

bool TSTFCache::IsRoutable(const std::string& number) { return RoutableState(number) == 0; }

void TSTFCache::CompleteXCN(IHL7XCN* person) {
  try {
    if (person->GetIDNumber().empty()) return;
    Ref<ISTF> staff;
    if (STFFromProviderNo(person->GetIDNumber(), "UPIN", staff, true, false) && staff)
      AssignXCN(staff->GetStaff_As_XCN().get(), person);
  } catch (const std::exception& e) {
    SetStatus("Error Fixing XCN - " + ExceptionClassName(e) + ":" + ExceptionMessage(e));
    LogError(e, "TSTFCache.CompleteXCN");
  }
}

void TSTFCache::CompletePRD(IPRD* provider) {
  try {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    bool found = false;
    for (int32_t i = 0; i < provider->GetProvider_Identifiers_Count() && !found; ++i)
      found = IsValidProviderOrLocalID(provider->GetProvider_Identifiers(i)->GetID_Number());
    if (!found) return;
    Ref<ISTF> staff;
    if (!STFFromProviderNo(provider->GetProvider_Identifiers(0)->GetID_Number(), "UPIN", staff, true, false) ||
        !staff)
      return;
    AssignXPN(staff->GetStaff_Name().get(), provider->GetProvider_Name(0).get());
    int32_t at = provider->GetProvider_Communication_Information_Count();
    for (int32_t i = 0; i < staff->GetPhone_Count(); ++i)
      AssignXTN(staff->GetPhone(i).get(), provider->GetProvider_Communication_Information(at++).get());
    at = provider->GetProvider_Address_Count();
    for (int32_t i = 0; i < staff->GetOffice_Home_Address_Count(); ++i)
      AssignXAD(staff->GetOffice_Home_Address(i).get(), provider->GetProvider_Address(at++).get());
  } catch (const std::exception& e) {
    SetStatus("Error Fixing XCN - " + ExceptionClassName(e) + ":" + ExceptionMessage(e));
  }
}

std::string STFCacheFileName() {
  const std::string global = GetFramework()->GetGlobalStorage()->GetFileName();
  return ExtractFilePath(global) + ChangeFileExt(ExtractFileName(ParamStr(0)), ".STF");
}

void SetSTFCacheClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> guard(gClockLock);
  gClock = std::move(clock);
}

Ref<ISTFCache> GetSTFCache() {
  {
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance) return gInstance;
  }
  std::lock_guard<TebCreationLock> creation(gCreationLock);
  {
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance) return gInstance;
  }
  if (gShutdown) throw ESTFCacheShutdown("STF Cache is in shutdown state");
  Ref<ISTFCache> cache(new TSTFCache(STFCacheFileName()));
  cache->LoadOnce();
  std::lock_guard<std::mutex> guard(gInstanceLock);
  gInstance = cache;
  return cache;
}

void ReleaseSTFCache() {
  Ref<ISTFCache> old;
  std::lock_guard<std::mutex> guard(gInstanceLock);
  old = std::move(gInstance);
  gInstance = Ref<ISTFCache>();
}

void RegisterSTFCache() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(580, "USTFCache", [] { gShutdown = false; },
                               [] {
                                 gShutdown = true;
                                 ReleaseSTFCache();
                               });
    SetSTFLookup([](const std::string& number, const std::string& type) {
      Ref<ISTF> staff;
      GetSTFCache()->STFFromProviderNo(number, type, staff, true, false);
      return staff;
    });
  });
}
