#include "hl7/processing/stfcache.h"

#include <atomic>
#include <cassert>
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

void SetStatus(const std::string& text) {
  try {
    GetFramework()->GetStatusManager()->SetText(text);
  } catch (const std::exception&) {
  }
}

// Cache locks this thread holds, over every cache: a request to the server
// must never wait under one, or every look-up would wait with it.
thread_local int32_t tCacheLockDepth = 0;

class TCacheGuard {
 public:
  explicit TCacheGuard(std::recursive_mutex& lock) : lock_(lock) {
    lock_.lock();
    ++tCacheLockDepth;
  }
  ~TCacheGuard() {
    --tCacheLockDepth;
    lock_.unlock();
  }
  TCacheGuard(const TCacheGuard&) = delete;
  TCacheGuard& operator=(const TCacheGuard&) = delete;

 private:
  std::recursive_mutex& lock_;
};

}  // namespace

// A message that counts the changes made to it through its interfaces
// (values, segments, delimiters, flags, and the parts handed out that can
// change it), so that the pool sees whether a copy's last holder left it as
// it was made. Read-only calls count nothing.
class TWatchedMessage : public THL7_Message {
 public:
  // Read by the pool only while nobody else holds the message, so the
  // release of the last other holder orders the count before the read.
  uint64_t Changes() const { return changes_; }

  void SetValue(const std::string& s) override { Changed(), THL7_Message::SetValue(s); }
  void SetField_Sep(const std::string& s) override { Changed(), THL7_Message::SetField_Sep(s); }
  void SetComponent_Sep(const std::string& s) override { Changed(), THL7_Message::SetComponent_Sep(s); }
  void SetSubComponent_Sep(const std::string& s) override { Changed(), THL7_Message::SetSubComponent_Sep(s); }
  void SetRepetition_Sep(const std::string& s) override { Changed(), THL7_Message::SetRepetition_Sep(s); }
  void SetEscape_Char(const std::string& s) override { Changed(), THL7_Message::SetEscape_Char(s); }
  void InsertSegment(int32_t i, const std::string& id) override { Changed(), THL7_Message::InsertSegment(i, id); }
  int32_t AddSegment(const std::string& id) override { return Changed(), THL7_Message::AddSegment(id); }
  void Clear() override { Changed(), THL7_Message::Clear(); }
  void SetSegmentText(int32_t i, const std::string& s) override { Changed(), THL7_Message::SetSegmentText(i, s); }
  void SetHL7MessageString(const std::string& s) override { Changed(), THL7_Message::SetHL7MessageString(s); }
  void SetClearSubItemsOnWrite(bool value) override {
    if (value != GetClearSubItemsOnWrite()) Changed(), THL7_Message::SetClearSubItemsOnWrite(value);
  }
  void SetWrapFormattedText(bool value) override {
    if (value != GetWrapFormattedText()) Changed(), THL7_Message::SetWrapFormattedText(value);
  }
  void SetRawValues(bool value) override {
    if (value != GetRawValues()) Changed(), THL7_Message::SetRawValues(value);
  }
  void SetSpareFlag(bool value) override {
    if (value != GetSpareFlag()) Changed(), THL7_Message::SetSpareFlag(value);
  }
  Ref<IHL7HD> GetDefaultHD() override { return Changed(), THL7_Message::GetDefaultHD(); }
  void DeleteFieldItem(int32_t seg, int32_t field, int32_t item) override {
    Changed(), THL7_Message::DeleteFieldItem(seg, field, item);
  }
  void DeleteSegment(int32_t i) override { Changed(), THL7_Message::DeleteSegment(i); }
  void ExchangeFieldItems(int32_t seg, int32_t field, int32_t a, int32_t b) override {
    Changed(), THL7_Message::ExchangeFieldItems(seg, field, a, b);
  }
  TStringList* GetSegmentList() override { return Changed(), THL7_Message::GetSegmentList(); }
  THL7List* GetSegmentFields(int32_t i) override { return Changed(), THL7_Message::GetSegmentFields(i); }
  void ExchangeSegments(int32_t a, int32_t b) override { Changed(), THL7_Message::ExchangeSegments(a, b); }

 private:
  void Changed() { ++changes_; }
  uint64_t changes_ = 0;
};

namespace {

// A stand-alone STF segment over a watched message holding one segment's
// text: a tenth of the cost of assigning field by field, every byte kept.
Ref<ISTF> STFFromText(const std::string& text, THL7MessageSegment*& object, TWatchedMessage*& watched) {
  Ref<TWatchedMessage> message(new TWatchedMessage);
  message->AddSegment("STF");
  message->SetSegmentText(0, text);
  const std::optional<TClassInfo> info = GetClass("THL7STF");
  if (!info || !info->NewObject) throw EClassNotFound("Class THL7STF not found");
  std::unique_ptr<TObject> made(info->NewObject());
  auto* segment = dynamic_cast<THL7MessageSegment*>(made.get());
  if (!segment) throw EIntfCastError("The STF segment class is not a typed segment");
  made.release();
  Ref<IInterface> own = Ref<IInterface>::adopt(static_cast<IHL7SegmentAccess*>(segment));
  segment->SetMessage(Ref<IHL7Message>(message.get()));
  segment->SetSegmentIndex(0);
  Ref<ISTF> staff = Supports<ISTF>(own);
  if (!staff) throw EIntfCastError("The STF segment class does not answer ISTF");
  object = segment;
  watched = message.get();
  return staff;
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
  TCacheGuard guard(lock_);
  store_.Clear();
  Ref<IMSH> msh = store_.AddMSH();
  IHL7Message* message = store_.GetHL7Message()->Message().get();
  message->ResetPosition();
  message->SetSegmentIndex(0);
  message->SetFieldNo(6);  // MSH-7: the field separator is not stored
  message->SetValue(DateTimeToHL7DateTime(5, true, CacheNow()));
  index_.clear();
  lookup_.clear();
  copies_.clear();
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
  TCacheGuard guard(lock_);
  index_.clear();
  lookup_.clear();
  copies_.clear();  // segment numbers may have moved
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
  if (static_cast<size_t>(found) < copies_.size()) copies_[static_cast<size_t>(found)] = TCopy();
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
  TCacheGuard guard(lock_);
  try {
    AddOrReplace(staff);
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "TSTFCache.InternalAddSTF");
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
  TCacheGuard guard(lock_);
  SaveLocked();
}

void TSTFCache::LoadFromFile(const std::string& fileName) {
  TCacheGuard guard(lock_);
  Reset();
  try {
    store_.LoadFromFile(fileName);
  } catch (const EHL7ParserException& e) {
    Reset();
    LogToFramework(2, "TSTFCache.LoadFromFile(" + fileName + ") failed. Starting again with fresh STF Cache.",
            "Reason: " + ExceptionMessage(e));
  }
  RebuildIndex();
}

bool TSTFCache::LoadOnce() {
  TCacheGuard guard(lock_);
  if (loaded_) return true;
  Reset();
  const bool exists = FileExists(fileName_);
  if (exists) LoadFromFile(fileName_);
  loaded_ = true;
  return exists;
}

Ref<ISTF> TSTFCache::GetSTF(int32_t index) {
  TCacheGuard guard(lock_);
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  if (store_.GetHL7Decoder()->GetSegmentName(index + 1) != "STF")
    throw EIntfCastError("Segment " + std::to_string(index + 1) + " is not an STF segment");
  return CopyOf(index + 1);
}

bool TSTFCache::TCopy::Unheld() const {
  // Only the pool holds the segment, and only the segment its message.
  return Object->GetRefCount() == 1 && Message->GetRefCount() == 1;
}

Ref<ISTF> TSTFCache::CopyOf(int32_t segment) {
  assert(tCacheLockDepth > 0 && "the pool is kept under the cache's lock");
  const size_t at = static_cast<size_t>(segment);
  if (copies_.size() <= at) copies_.resize(at + 1);
  TCopy& pooled = copies_[at];
  if (pooled.Staff && pooled.Unheld()) {
    if (pooled.Message->Changes() == pooled.Changes) {
      pooled.Message->ResetPosition();
      return pooled.Staff;
    }
    pooled = TCopy();  // its last holder changed it
  }
  TCopy fresh;
  fresh.Staff = STFFromText(store_.GetHL7Message()->Message()->GetSegmentText(segment), fresh.Object, fresh.Message);
  fresh.Changes = fresh.Message->Changes();
  if (pooled.Staff) return fresh.Staff;  // the pooled copy is in use
  pooled = std::move(fresh);
  return pooled.Staff;
}

void TSTFCache::AddSTF(ISTF* staff) {
  TCacheGuard guard(lock_);
  InternalAddSTF(staff);
  SaveLocked();
}

void TSTFCache::Clear() { Reset(); }

int32_t TSTFCache::Count() {
  TCacheGuard guard(lock_);
  return store_.GetHL7Decoder()->GetSegmentCount() - 1;
}

bool TSTFCache::HasProviderNo(const std::string& number) {
  TCacheGuard guard(lock_);
  if (!indexBuilt_) RebuildIndex();
  return FindEntry(number) >= 0;
}

int32_t TSTFCache::LoadProviders(const std::vector<std::string>& numbers) {
  if (numbers.empty()) return 0;
  assert(tCacheLockDepth == 0 && "no request waits under the cache's lock");
  TMFQCreate mfq(nullptr);
  Ref<ISTFList> list = mfq.GetSTFList(numbers, 1, "DEFAULT");
  TCacheGuard guard(lock_);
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
    TCacheGuard guard(lock_);
    if (!indexBuilt_) RebuildIndex();
    const int32_t at = FindEntry(number);
    if (at >= 0) {
      staff = CopyOf(index_[static_cast<size_t>(at)].Segment);
      return true;
    }
  }
  assert(tCacheLockDepth == 0 && "no request waits under the cache's lock");
  try {
    TMFQCreate mfq(nullptr);
    const int32_t at = mfq.GetSTF(number, askMaster ? 2 : 0, "DEFAULT");
    if (at < 0) return false;
    staff = Supports<ISTF>(CreateHL7Segment("STF", mfq.GetSTFSegment(at).get()));
    TCacheGuard guard(lock_);
    InternalAddSTF(staff.get());
    SaveLocked();
    return true;
  } catch (const std::exception& e) {
    LogToFramework(2, "TSTFCache.STFFromProviderNo(" + number + ")", ExceptionClassName(e) + ": " + ExceptionMessage(e));
    if (!quiet) throw;
    return staff.get() != nullptr;
  }
}

void TSTFCache::RefreshAll() {
  for (size_t block = 0;; ++block) {
    std::vector<std::string> names;
    {
      TCacheGuard guard(lock_);
      if (!indexBuilt_) RebuildIndex();
      for (size_t i = block * kRefreshBlock; i < index_.size() && names.size() < kRefreshBlock; ++i)
        names.push_back(index_[i].Name);
    }
    if (names.empty()) break;
    LoadProviders(names);
  }
  TCacheGuard guard(lock_);
  lastRefresh_ = CacheNow();
  SaveLocked();
}

void TSTFCache::RefreshIfStale(int32_t minutes) {
  TCacheGuard guard(lock_);
  if (refreshRunning_ || WholeMinutes(lastRefresh_, CacheNow()) <= minutes) return;
  refreshRunning_ = true;
  if (!ThreadPoolAddJob(Ref<IMclThreadHandler>(this))) refreshRunning_ = false;
}

bool TSTFCache::RefreshRunning() {
  TCacheGuard guard(lock_);
  return refreshRunning_;
}

void TSTFCache::Execute(TThread&) {
  try {
    RefreshAll();
    Save();
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "TSTFCache.ExecuteInThread");
  }
  TCacheGuard guard(lock_);
  refreshRunning_ = false;
}

int32_t TSTFCache::LoadMissing(const std::vector<std::string>& numbers) {
  int32_t count = 0;
  std::vector<std::string> fetch;
  {
    TCacheGuard guard(lock_);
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
  TCacheGuard guard(lock_);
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
      TCacheGuard guard(lock_);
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
    TCacheGuard guard(lock_);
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
    LogExceptionToFramework(e, "TSTFCache.CompleteXCN");
  }
}

void TSTFCache::CompletePRD(IPRD* provider) {
  // Not under the cache's lock: the record may have to come from the server.
  try {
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
