/*
 * Keeps staff records (STF segments) in one HL7 message in memory, backed by a file and indexed by
 * provider id. A look-up answers from the index with a copy of the record; a miss asks the server,
 * stores the reply and saves the file. The cache's lock guards the message, the index, the pool of
 * copies and the list of unsaved records, and must not be held during a server request or a file
 * write. A save takes the file's lock first and the cache's lock inside it. When the last refresh
 * is too old, a look-up also queues a background job that fetches the known providers again.
 */
#include "hl7/processing/stfcache.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "framework/app/services.h"
#include "framework/core/creationlock.h"
#include "framework/settings/storeintf.h"
#include "framework/settings/writelock.h"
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

// The most names RefreshAll puts in one request: 1200 names go out as 500, 500 and 200.
constexpr size_t kRefreshBlock = 500;
// A TDateTime counts days, so one minute is 1/1440.
constexpr double kMinute = 1.0 / 1440;

std::mutex gClockLock;
std::function<TDateTime()> gClock;

// A replacement clock runs under gClockLock and must not call SetSTFCacheClock, which would wait
// for the same lock.
TDateTime CacheNow() {
  std::lock_guard<std::mutex> guard(gClockLock);
  return gClock ? gClock() : Now();
}

// Whole minutes from a to b.
int64_t WholeMinutes(TDateTime a, TDateTime b) { return static_cast<int64_t>(std::floor((b - a) * 1440 + 1e-9)); }

// Creation, with its file load, is serialised by gCreationLock. gInstanceLock covers only the
// pointer, so it is held briefly.
TebCreationLock gCreationLock;
std::mutex gInstanceLock;
Ref<ISTFCache> gInstance;
std::atomic<bool> gShutdown{false};

// Called from exception handlers, so a failing status display must not raise a second exception
// there.
void SetStatus(const std::string& text) {
  try {
    GetFramework()->GetStatusManager()->SetText(text);
  } catch (const std::exception&) {
  }
}

// Cache locks this thread holds, over every cache: a request to the server
// must never wait under one, or every look-up would wait with it.
thread_local int32_t tCacheLockDepth = 0;

// The lock is recursive, so locking again would not reveal that a thread already holds it. The
// depth counted here is what the assertions before requests and file writes test.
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

// The lock of the cache file across threads and program instances, held
// from a save's read of the file to its write.
class TFileLock {
 public:
  explicit TFileLock(std::string file) : file_(std::move(file)) { TSettingsWriteLock::Acquire(file_); }
  ~TFileLock() { TSettingsWriteLock::Release(file_); }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  const std::string file_;
};

// Tells whether the file still is what this instance last read or wrote. A std::hash value is
// comparable only within one run of the program, so it stays in memory.
size_t TextHash(const std::string& text) { return std::hash<std::string_view>()(text); }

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

  // The change is counted before it is made, so one that fails halfway is counted too.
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
  // Setting a flag to the value it has counts nothing, so the pool can keep the copy. The other
  // flag setters follow the same rule.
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
  // Counted when handed out, because changes made later through the returned object would not be
  // seen here. The segment list and the field list are treated alike.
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
  // Ownership passes from the unique_ptr to the reference count. Until the cast has succeeded the
  // unique_ptr frees the object; afterwards both must not.
  made.release();
  Ref<IInterface> own = Ref<IInterface>::adopt(static_cast<IHL7SegmentAccess*>(segment));
  segment->SetMessage(Ref<IHL7Message>(message.get()));
  segment->SetSegmentIndex(0);
  Ref<ISTF> staff = Supports<ISTF>(own);
  if (!staff) throw EIntfCastError("The STF segment class does not answer ISTF");
  // The plain pointers own nothing. They stay valid while the returned segment is held, since the
  // segment holds its message.
  object = segment;
  watched = message.get();
  return staff;
}

// Whether the number was valid is dropped, so callers that care check the id beforehand.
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
  // Numbers are tried first: "0" reads as false and "-1" as true. A text such as "yes" is neither,
  // and value is left as it was.
  if (TryStrToInt(t, number)) {
    value = number != 0;
    return true;
  }
  if (SameText(t, "true")) return value = true, true;
  if (SameText(t, "false")) return value = false, false;
  return false;
}

}  // namespace

// Starts empty; the file is read only by LoadOnce or LoadFromFile.
TSTFCache::TSTFCache(std::string fileName) : fileName_(std::move(fileName)), store_(nullptr) { Reset(); }

// Leaves a message with only its MSH, which stays at segment 0 and is why Count subtracts one. The
// file's hash and the saveWhole_ mark are not touched; callers that mean to replace the file set
// the mark after this call.
void TSTFCache::Reset() {
  TCacheGuard guard(lock_);
  store_.Clear();
  Ref<IMSH> msh = store_.AddMSH();
  IHL7Message* message = store_.GetHL7Message()->Message().get();
  message->ResetPosition();
  message->SetSegmentIndex(0);
  message->SetFieldNo(6);  // MSH-7: the field separator is not stored
  message->SetValue(DateTimeToHL7DateTime(5, true, CacheNow()));
  index_.Clear();
  copies_.clear();
  unsaved_.clear();
  loaded_ = false;
  indexBuilt_ = false;
}

// Adds one entry for each usable id, so a record can be found under several. A valid provider
// number is entered in its normalised form, a valid local id as written, and other ids are passed
// over.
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
    index_.Add(name, segment);
  }
}

// Needed whenever segment numbers may have changed, since both the index and the pool go by them.
void TSTFCache::RebuildIndex() {
  TCacheGuard guard(lock_);
  index_.Clear();
  copies_.clear();  // segment numbers may have moved
  THL7MsgTranslator& translator = *store_.GetHL7Decoder();
  for (int32_t i = 0; i < translator.GetSegmentCount(); ++i)
    if (translator.GetSegmentName(i) == "STF") IndexSegment(i);
  indexBuilt_ = true;
}

// The caller holds the cache's lock. The last id found decides which record is replaced, but a hit
// on a national number (kind 1) ends the search. Suppose a record lists a kind 2 id found at
// segment 3, then a national number found at 7: segment 7 is replaced, the key stays the first id,
// and the second record at 3 is removed.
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
    const int32_t at = index_.FindSegment(normalised);
    if (at < 0) continue;
    found = at;
    if (kind == 1) break;
  }
  THL7MsgTranslator& translator = *store_.GetHL7Decoder();
  if (found < 0) {
    Ref<ISTF> added = Supports<ISTF>(store_.AddSegment("STF"));
    if (!added) throw EIntfCastError("The STF segment class does not answer ISTF");
    AssignSTF(staff, added.get());
    const int32_t segment = translator.GetSegmentCount() - 1;
    IndexSegment(segment);
    // The text is kept rather than the segment number, so deleting segments does not disturb it
    // and MergeWith can lay the record over another file.
    unsaved_.push_back(store_.GetHL7Message()->Message()->GetSegmentText(segment));
    return;
  }
  Ref<ISTF> target = Supports<ISTF>(translator.GetSegment(found));
  if (!target) throw EIntfCastError("Segment " + std::to_string(found) + " is not an STF segment");
  // A copy first: the new record may be the cached one itself.
  Ref<ISTF> copy = Supports<ISTF>(CreateHL7Segment("STF", staff));
  AssignSTF(copy.get(), target.get());
  // The pooled copy shows the old text. Whoever still holds it keeps it; the next look-up makes a
  // new one.
  if (static_cast<size_t>(found) < copies_.size()) copies_[static_cast<size_t>(found)] = TCopy();
  // The old entries go first, so ids that the new record no longer carries stop leading to it.
  index_.DropSegment(found);
  IndexSegment(found);
  unsaved_.push_back(store_.GetHL7Message()->Message()->GetSegmentText(found));
  if (key.empty()) return;
  // A second record of the provider goes; the segments after it move up.
  const int32_t second = index_.FindOtherWithPrefix(key, found);
  if (second < 0) return;
  store_.GetHL7Message()->DeleteSegment(second);
  RebuildIndex();
}

// A failure is not passed to the caller. The change may have stopped between the message and the
// index, so the whole cache is emptied rather than left with the two disagreeing.
void TSTFCache::InternalAddSTF(ISTF* staff) {
  TCacheGuard guard(lock_);
  try {
    AddOrReplace(staff);
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "TSTFCache.InternalAddSTF");
    // Empty in memory; the caller's save writes the empty cache.
    Reset();
    saveWhole_ = true;
  }
}

// Called by Save under both locks. The file's text is the base and this instance's unsaved records
// are laid over it: records written by another instance survive, and for the same provider the
// unsaved one wins.
void TSTFCache::MergeWith(const std::string& disk) {
  Ref<TSTFCache> merged(new TSTFCache(fileName_));
  if (!merged->ReadText(disk, fileName_)) return;  // nothing to keep of it: this cache is written whole
  for (const std::string& text : unsaved_) {
    THL7MessageSegment* object = nullptr;
    TWatchedMessage* message = nullptr;
    Ref<ISTF> staff = STFFromText(text, object, message);
    TCacheGuard guard(merged->lock_);
    merged->AddOrReplace(staff.get());
  }
  // Still unsaved: the write may yet fail.
  std::vector<std::string> mine = std::move(unsaved_);
  // ReadText resets the cache and with it unsaved_, which is why the list was moved aside and is
  // put back afterwards.
  ReadText(merged->store_.GetMessageText(), fileName_);
  unsaved_ = std::move(mine);
}

void TSTFCache::Save() {
  // The cache's lock is held to read the file and take the text, not while
  // the text is written and synced: look-ups go on meanwhile. The file's
  // lock keeps this instance's saves in order and other instances out.
  assert(tCacheLockDepth == 0 && "the file is written outside the cache's lock");
  TFileLock file(fileName_ + ".lock");
  std::string text;
  std::vector<std::string> saving;
  bool whole = false;
  {
    TCacheGuard guard(lock_);
    if (!saveWhole_ && FileExists(fileName_)) {
      const std::string disk = LoadFileToString(fileName_);
      // An equal hash means that memory already includes what the file holds. A different one
      // means the file was written elsewhere, and writing without the merge would lose those
      // records.
      if (TextHash(disk) != diskHash_) MergeWith(disk);
    }
    text = store_.GetMessageText();
    // Records added while the text is being written collect in the emptied list and wait for the
    // next save.
    saving = std::move(unsaved_);
    unsaved_.clear();
    whole = std::exchange(saveWhole_, false);
  }
  try {
    SaveStringToFile(fileName_, text);
  } catch (...) {
    // Not written: the next save lays these records over the file again.
    TCacheGuard guard(lock_);
    // Put in front, so that records added in the meantime come later and win when the list is laid
    // over the file.
    unsaved_.insert(unsaved_.begin(), saving.begin(), saving.end());
    saveWhole_ = saveWhole_ || whole;
    throw;
  }
  TCacheGuard guard(lock_);
  diskHash_ = TextHash(text);
}

// False means the text could not be used and the cache is now empty; the reason is logged, not
// thrown. Reset clears loaded_, so its value is carried across, or a merge during a save would
// make LoadOnce read the file again.
bool TSTFCache::ReadText(const std::string& text, const std::string& source) {
  TCacheGuard guard(lock_);
  const bool loaded = loaded_;
  Reset();
  loaded_ = loaded;
  bool read = true;
  try {
    store_.SetMessageText(text);
    // The index is built through the decoder, which therefore has to take up the new text first.
    store_.GetHL7Decoder()->Refresh();
    RebuildIndex();
  } catch (const std::exception& e) {
    // The file is the program's own, but disks, copies and older versions fail.
    Reset();
    loaded_ = loaded;
    RebuildIndex();
    LogToFramework(2, "TSTFCache.LoadFromFile(" + source + ") failed. Starting again with fresh STF Cache.",
                   "Reason: " + ExceptionMessage(e));
    read = false;
  }
  return read;
}

void TSTFCache::LoadFromFile(const std::string& fileName) {
  TCacheGuard guard(lock_);
  Reset();
  std::string text;
  try {
    text = LoadFileToString(fileName);
  } catch (const std::exception& e) {
    LogToFramework(2, "TSTFCache.LoadFromFile(" + fileName + ") failed. Starting again with fresh STF Cache.",
                   "Reason: " + ExceptionMessage(e));
    RebuildIndex();
    // Nothing could be read to merge with, so the next save writes the cache over the file as it
    // is.
    saveWhole_ = true;
    return;
  }
  ReadText(text, fileName);
  // Another file's records are this cache's now: the next save writes them.
  if (fileName == fileName_)
    diskHash_ = TextHash(text);
  else
    saveWhole_ = true;
}

// The first call answers whether the file existed; later calls answer true without touching the
// file. loaded_ is set last because loading resets it.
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
  // Index 0 is segment 1, the first after the MSH.
  return CopyOf(index + 1);
}

// Both counts matter: a holder may have let go of the segment and still keep its message. The
// caller checks first that the slot is filled.
bool TSTFCache::TCopy::Unheld() const {
  // Only the pool holds the segment, and only the segment its message.
  return Object->GetRefCount() == 1 && Message->GetRefCount() == 1;
}

// Gives out a copy, so the holder can read or change it after the lock is released without
// touching the cache. The pooled copy is reused if nobody holds it and it is unchanged; a changed
// one is replaced. If it is still held, a separate copy is made that the pool does not keep.
Ref<ISTF> TSTFCache::CopyOf(int32_t segment) {
  assert(tCacheLockDepth > 0 && "the pool is kept under the cache's lock");
  const size_t at = static_cast<size_t>(segment);
  if (copies_.size() <= at) copies_.resize(at + 1);
  TCopy& pooled = copies_[at];
  if (pooled.Staff && pooled.Unheld()) {
    if (pooled.Message->Changes() == pooled.Changes) {
      // Reading moves the position without counting as a change, so it is put back for the next
      // holder.
      pooled.Message->ResetPosition();
      return pooled.Staff;
    }
    pooled = TCopy();  // its last holder changed it
  }
  TCopy fresh;
  fresh.Staff = STFFromText(store_.GetHL7Message()->Message()->GetSegmentText(segment), fresh.Object, fresh.Message);
  // Building the copy already counted some changes, so the pool compares with this number, not
  // with zero.
  fresh.Changes = fresh.Message->Changes();
  if (pooled.Staff) return fresh.Staff;  // the pooled copy is in use
  pooled = std::move(fresh);
  return pooled.Staff;
}

// The caller must not hold the cache's lock, because Save writes the file.
void TSTFCache::AddSTF(ISTF* staff) {
  InternalAddSTF(staff);
  Save();
}

// Empties memory only. The file keeps its records until the next save, which then overwrites it
// without merging.
void TSTFCache::Clear() {
  TCacheGuard guard(lock_);
  Reset();
  saveWhole_ = true;
}

int32_t TSTFCache::Count() {
  TCacheGuard guard(lock_);
  return store_.GetHL7Decoder()->GetSegmentCount() - 1;
}

bool TSTFCache::HasProviderNo(const std::string& number) {
  TCacheGuard guard(lock_);
  if (!indexBuilt_) RebuildIndex();
  return index_.FindSegment(number) >= 0;
}

// Returns how many records the server sent, which can differ from how many were asked for. A
// failed request is thrown to the caller. The file is saved once, after the last record.
int32_t TSTFCache::LoadProviders(const std::vector<std::string>& numbers) {
  if (numbers.empty()) return 0;
  assert(tCacheLockDepth == 0 && "no request waits under the cache's lock");
  TMFQCreate mfq(nullptr);
  Ref<ISTFList> list = mfq.GetSTFList(numbers, 1, "DEFAULT");
  AddReceived(*list);
  Save();
  return list->Count();
}

void TSTFCache::AddReceived(ISTFList& list) {
  // The lock is taken for each record (InternalAddSTF's), so look-ups on
  // other threads go on between them.
  assert(tCacheLockDepth == 0 && "the records of a block are added one lock at a time");
  for (int32_t i = 0; i < list.Count(); ++i) InternalAddSTF(list.GetItem(i).get());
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
  // Only queues a job, so this look-up is still answered from the records at hand.
  RefreshIfStale(60);
  {
    TCacheGuard guard(lock_);
    if (!indexBuilt_) RebuildIndex();
    const int32_t at = index_.FindSegment(number);
    if (at >= 0) {
      staff = CopyOf(at);
      return true;
    }
  }
  assert(tCacheLockDepth == 0 && "no request waits under the cache's lock");
  try {
    TMFQCreate mfq(nullptr);
    const int32_t at = mfq.GetSTF(number, askMaster ? 2 : 0, "DEFAULT");
    if (at < 0) return false;
    // A copy, because the segment belongs to the request's reply and mfq ends with this block.
    staff = Supports<ISTF>(CreateHL7Segment("STF", mfq.GetSTFSegment(at).get()));
    InternalAddSTF(staff.get());
    Save();
    return true;
  } catch (const std::exception& e) {
    LogToFramework(2, "TSTFCache.STFFromProviderNo(" + number + ")", ExceptionClassName(e) + ": " + ExceptionMessage(e));
    if (!quiet) throw;
    // The record may have arrived before the failure, for instance when only the save failed. It
    // then still counts as found.
    return staff.get() != nullptr;
  }
}

void TSTFCache::RefreshAll() {
  // The names taken once: each replaced record's entries move to the end
  // of the index, so blocks taken from the live index would miss some
  // providers and ask for others twice.
  std::vector<std::string> names;
  {
    TCacheGuard guard(lock_);
    if (!indexBuilt_) RebuildIndex();
    names = index_.Names();
  }
  assert(tCacheLockDepth == 0 && "no request waits under the cache's lock");
  for (size_t from = 0; from < names.size(); from += kRefreshBlock) {
    const auto first = names.begin() + static_cast<std::ptrdiff_t>(from);
    const std::vector<std::string> block(first, first + static_cast<std::ptrdiff_t>(
                                                              std::min(kRefreshBlock, names.size() - from)));
    TMFQCreate mfq(nullptr);
    AddReceived(*mfq.GetSTFList(block, 1, "DEFAULT"));
  }
  {
    // Set only when the last block has arrived. A refresh that fails earlier leaves the old time,
    // so a later look-up queues another.
    TCacheGuard guard(lock_);
    lastRefresh_ = CacheNow();
  }
  Save();
}

// Whole minutes are compared: with a limit of 60, an age of 60 minutes 59 seconds still passes and
// 61 minutes starts a refresh. The flag keeps further look-ups from queuing a second job and is
// taken back if the pool refuses this one. The reference given to the pool keeps the cache alive
// until the job is done.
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
  // Reached after a failure as well; if the flag stayed set, no further refresh would be queued.
  refreshRunning_ = false;
}

// Returns the numbers already cached plus the records received. With three of five numbers cached,
// one empty and one fetched successfully, the answer is 4. The request is made after the lock is
// released, and if nothing is missing there is none.
int32_t TSTFCache::LoadMissing(const std::vector<std::string>& numbers) {
  int32_t count = 0;
  std::vector<std::string> fetch;
  {
    TCacheGuard guard(lock_);
    if (!indexBuilt_) RebuildIndex();
    for (const std::string& number : numbers) {
      if (number.empty() || number == kPlaceholderProviderNumber) continue;
      if (index_.FindSegment(Normalised(number)) >= 0)
        ++count;
      else
        fetch.push_back(number);
    }
  }
  return count + LoadProviders(fetch);
}

// Adds to names without clearing it, one line per staff record in segment order. An empty title or
// given name leaves no stray space.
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
    // The first service of this coding system decides, even if its value cannot be read, which
    // counts as not routable.
    return ReadBoolean(service->GetIdentifier(), value) && value;
  }
  return false;
}

// Answers 0 for routable, 1 for not routable and 2 when the check failed. An empty or placeholder
// number is 1 without a look-up. Failures are not remembered, so the next call tries again.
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
    // The time is cut to the whole minute: a refusal at 10:00:40 is kept as 10:00 and answers
    // until 10:30:00, when the entry is dropped and the provider is looked up again.
    notRoutable_.emplace_back(normalised, std::floor(now * 1440 + 1e-9) / 1440);
    return 1;
  } catch (const std::exception&) {
    SetStatus("Error checking for routable ID");
    return 2;
  }
}

bool TSTFCache::IsRoutable(const std::string& number) { return RoutableState(number) == 0; }

// Leaves person as it is when the id is empty or no record is found. A failure is shown and logged
// rather than thrown, so the caller's processing of the message goes on.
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

// The name is replaced, while phones and addresses are appended: with two entries present, the
// staff record's first goes to index 2. Calling it again for the same provider appends them again.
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

// The global storage's folder with the program's name: storage in /data and a program called
// viewer give /data/viewer.STF. Programs with different names thus keep separate files.
std::string STFCacheFileName() {
  const std::string global = GetFramework()->GetGlobalStorage()->GetFileName();
  return ExtractFilePath(global) + ChangeFileExt(ExtractFileName(ParamStr(0)), ".STF");
}

// An empty function brings back the system clock.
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
    // Looked at again, since another thread may have finished creating the cache while this one
    // waited for the creation lock.
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance) return gInstance;
  }
  if (gShutdown) throw ESTFCacheShutdown("STF Cache is in shutdown state");
  Ref<ISTFCache> cache(new TSTFCache(STFCacheFileName()));
  // Loaded before it is published, so other threads do not get a cache that is still empty. If
  // creation throws, nothing is published and the next call starts over.
  cache->LoadOnce();
  std::lock_guard<std::mutex> guard(gInstanceLock);
  gInstance = cache;
  return cache;
}

void ReleaseSTFCache() {
  // Declared before the guard and so destroyed after it: if this was the last reference, the cache
  // is freed outside the instance lock. Callers that still hold the cache keep it alive.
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
                                 // The flag goes up before the release; the other way round, a
                                 // call in between could create a new cache during shutdown.
                                 gShutdown = true;
                                 ReleaseSTFCache();
                               });
    // Gives the look-up hook a quiet search: the result is null when no record is found. The cache
    // is fetched at each call, not captured, so the hook does not keep a released one alive.
    SetSTFLookup([](const std::string& number, const std::string& type) {
      Ref<ISTF> staff;
      GetSTFCache()->STFFromProviderNo(number, type, staff, true, false);
      return staff;
    });
  });
}
