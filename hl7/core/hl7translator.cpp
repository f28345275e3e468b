/*
 * Presents a raw HL7 message as a list of segment ids and makes a typed object for a segment when
 * asked. Refresh fills the id list. An index then goes through the message map, which turns a
 * position in the selected message into one in the whole list, and on to the store, whose caches
 * reuse a free object or make a new one. Adding a segment extends the raw message and the id list
 * together, so both share one numbering, and marks the map stale. A component must be set and
 * Refresh called before existing segments can be read.
 */
#include "hl7/core/hl7translator.h"

#include <algorithm>
#include <optional>

#include "framework/core/exceptions.h"
#include "framework/core/restoreonexit.h"
#include "framework/core/stringbuffer.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/core/hl7reg.h"
#include "platform/sysutils.h"

// ---- TebMessageMap -------------------------------------------------------

void TebMessageMap::Clear() {
  entries_.clear();
  current_ = -1;
}

void TebMessageMap::SetCurrent(int32_t index) {
  while (index >= Count()) entries_.push_back({-1, 0});
  // A negative index is stored as it is and means no current message: Entry then raises.
  current_ = index;
}

int32_t TebMessageMap::AddMessage(int32_t start, int32_t end) {
  entries_.push_back({start, end});
  return Count() - 1;
}

const TebMessageMap::TEntry& TebMessageMap::Entry() const {
  // Catches both an empty map and a current index left at -1, so GetStart, GetEnd and SetEnd never
  // touch the vector out of range.
  if (current_ < 0 || current_ >= Count()) throw EListError("Invalid message index in TebMessageMap");
  return entries_[static_cast<size_t>(current_)];
}

TebMessageMap::TEntry& TebMessageMap::Entry() {
  return const_cast<TEntry&>(static_cast<const TebMessageMap*>(this)->Entry());
}

// ---- TSegmentCache -------------------------------------------------------

THL7MessageSegment* TSegmentCache::Acquire(const Ref<IHL7Message>& message) {
  // A bounded probe from the object found or made last: a walk that keeps
  // every object it was given (a message read into collections) would
  // otherwise scan all of them for each new segment, a cost in the square of
  // the message's size. A free object the probe misses only costs a new one.
  const size_t probes = std::min(objects_.size(), kAcquireProbes);
  for (size_t i = 0; i < probes; ++i) {
    // next_ may stand one past the end after the last probe, so it wraps here. With 40 objects all
    // held, a call looks at 16 of them and then makes the 41st at index 40, where the next call
    // starts.
    if (next_ >= objects_.size()) next_ = 0;
    THL7MessageSegment* segment = objects_[next_];
    ++probeCount_;
    // Not shared means that the cache's own reference is the last one, so no caller can see the
    // object change its message. next_ stays on it, so a walk that releases each segment gets the
    // same object back on the first probe.
    if (!segment->IsShared()) {
      segment->SetMessage(message);
      return segment;
    }
    ++next_;
  }
  if (!class_.NewObject) return nullptr;
  // Owned by the unique_ptr until the cast succeeds, so an object of some other class is freed on
  // the early return. After release() the creator's reference belongs to objects_.
  std::unique_ptr<TObject> made(class_.NewObject());
  auto* segment = dynamic_cast<THL7MessageSegment*>(made.get());
  if (!segment) return nullptr;
  made.release();
  next_ = objects_.size();
  objects_.push_back(segment);
  segment->SetMessage(message);
  return segment;
}

void TSegmentCache::Clear() {
  // Taken out first: a segment freed here may log, and the log must not
  // find the list half emptied.
  std::vector<THL7MessageSegment*> objects;
  objects.swap(objects_);
  next_ = 0;
  // Gives up the creator's reference and no more: a segment that a caller still holds lives on
  // until that caller lets go.
  for (THL7MessageSegment* segment : objects) segment->_Release();
}

// ---- TSegmentStore -------------------------------------------------------

THL7MessageSegment* TSegmentStore::GetSegment(const std::string& id, const Ref<IHL7Message>& message,
                                              const std::string& prefix) {
  TSegmentCache* cache = FindCache(id, prefix);
  return cache ? cache->Acquire(message) : nullptr;
}

TSegmentCache* TSegmentStore::FindCache(const std::string& id, const std::string& prefix) {
  // Prefix "" and id "pid" give the key "THL7PID". Upper-casing makes ids that differ only in case
  // share one cache.
  key_.assign("THL7");
  key_.append(prefix);
  key_.append(id);
  // ASCII only, as segment ids are; the C library's toupper costs a call per character.
  for (char& c : key_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  auto it = caches_.find(key_);
  if (it == caches_.end()) {
    std::optional<TClassInfo> found = GetClass(key_);
    if (!found) return nullptr;
    // Each cache is allocated on its own and stays in the map for the life of the store, so the
    // pointers kept in the translator's idCaches_ remain valid as the map grows.
    it = caches_.emplace(key_, std::make_unique<TSegmentCache>(std::move(*found))).first;
  }
  return it->second.get();
}

void TSegmentStore::Clear() {
  // Empties the caches but keeps them in the map, so the class look-up by name is not repeated
  // after a Clear.
  for (auto& [key, cache] : caches_) cache->Clear();
}

size_t TSegmentStore::ObjectCount() const {
  size_t n = 0;
  for (const auto& [key, cache] : caches_) n += cache->ObjectCount();
  return n;
}

size_t TSegmentStore::ProbeCount() const {
  size_t n = 0;
  for (const auto& [key, cache] : caches_) n += cache->ProbeCount();
  return n;
}

// ---- THL7MsgTranslator ---------------------------------------------------

namespace {

// Compares exactly, so callers pass an upper-cased id, as AddSegment does.
bool IsBatchFrame(const std::string& id) { return id == "FHS" || id == "BHS" || id == "BTS" || id == "FTS"; }

// The FHS and BHS defaults: the two interfaces have the same properties.
template <class I>
void WriteFrameHeader(I& header, const std::string& facility, const std::string& application,
                      const std::string& created) {
  header.SetField_Separator("|");
  header.SetEncoding_Char("^~\\&");
  header.SetSending_Facility(facility);
  header.SetSending_App(application);
  header.SetCreation_Date(created);
}

}  // namespace

THL7MsgTranslator::THL7MsgTranslator(TComponent* owner) : THL7Translator(owner) {}

THL7MsgTranslator::~THL7MsgTranslator() {
  // The component may outlive the translator and must not notify a destroyed object.
  if (messageComponent_) messageComponent_->RemoveFreeNotification(this);
  // The ids carry uncounted pointers to the store's objects, so they go before the objects do.
  ids_.Clear();
  store_.Clear();
}

void THL7MsgTranslator::SetMessageComponent(TComponent* component) {
  // The old binding is dropped completely before the new component is tested, which is why a
  // failed test leaves none behind.
  if (messageComponent_) messageComponent_->RemoveFreeNotification(this);
  messageComponent_ = nullptr;
  message_ = nullptr;
  if (!component) return;
  Ref<IHL7Message> message = Supports<IHL7Message>(static_cast<IInterface*>(component));
  if (!message) E_Factory()->RaiseError<EHL7ParameterError>(this, "Does not support IHL7Message interface");
  message_ = message;
  messageComponent_ = component;
  component->FreeNotification(this);
}

void THL7MsgTranslator::Notification(TComponent* component, TOperation operation) {
  THL7Translator::Notification(component, operation);
  // The component is going away: both the plain pointer and the interface taken from it have to be
  // dropped now, or the next call would use a dead object.
  if (operation == opRemove && component && component == messageComponent_) {
    messageComponent_ = nullptr;
    message_ = nullptr;
  }
}

void THL7MsgTranslator::EnsureMessage() {
  // Clear drops message_ but keeps the component, so the binding is restored here on demand. The
  // id list is not read again; that takes a Refresh.
  if (!message_) {
    if (!messageComponent_) E_Factory()->RaiseError<EHL7ParameterError>(this, "No Message interface in translator");
    message_ = Supports<IHL7Message>(static_cast<IInterface*>(messageComponent_));
    if (!message_) {
      E_Factory()->RaiseError<EHL7ParameterError>(this,
                                                  "HL7Message Component Can't provide the interface IHL7Message");
    }
  }
  if (individualMessages_ && !mapCurrent_) BuildMessageMap();
}

// Finds each message's first and last index, both inclusive. FHS BHS MSH PID MSH PID BTS FTS gives
// 2-3 and 4-5: the second MSH closes the first message at 3, BTS closes the second at 5, and FTS
// changes nothing because no message is open. Segments before the first MSH belong to no message.
void THL7MsgTranslator::BuildMessageMap() {
  map_.Clear();
  messageCount_ = 0;
  bool inside = false;
  // Whether the last message's end was set: a message of one segment at
  // index 0 ends at 0, which must not read as "not set".
  bool lastEnded = false;
  for (int32_t i = 0; i < ids_.Count(); ++i) {
    const std::string& id = ids_[i];
    if (id == "MSH") {
      ++messageCount_;
      map_.AddMessage(i, 0);
      if (messageCount_ > 1 && !lastEnded) {
        map_.SetCurrent(messageCount_ - 2);
        map_.SetEnd(i - 1);
      }
      inside = true;
      lastEnded = false;
    }
    if ((id == "FTS" || id == "BTS") && messageCount_ > 0 && inside) {
      map_.SetCurrent(messageCount_ - 1);
      map_.SetEnd(i - 1);
      inside = false;
      lastEnded = true;
    }
  }
  if (messageCount_ > 0) {
    // A rebuild leaves the last message selected, whatever was selected before. Call
    // SetCurrentMessage again after a change that makes the map stale.
    map_.SetCurrent(messageCount_ - 1);
    if (!lastEnded) map_.SetEnd(ids_.Count() - 1);
  } else {
    map_.Clear();
  }
  mapCurrent_ = true;
}

int32_t THL7MsgTranslator::MapIndex(int32_t index) {
  if (!individualMessages_) return index;
  if (!mapCurrent_) BuildMessageMap();
  // Index 1 in a message that starts at 4 is segment 5 of the whole list. The index must be below
  // GetSegmentCount(), as it is not compared with the message's end here. With no message in the
  // map GetStart raises EListError.
  return map_.GetStart() + index;
}

int32_t THL7MsgTranslator::GetSegmentCount() {
  if (!individualMessages_) return ids_.Count();
  if (!mapCurrent_) BuildMessageMap();
  // The end is inclusive: start 4 and end 5 make two segments.
  return map_.GetEnd() - map_.GetStart() + 1;
}

Ref<IInterface> THL7MsgTranslator::GetSegment(int32_t index) { return GetSegmentEx(index, {}); }

Ref<IInterface> THL7MsgTranslator::GetSegmentEx(int32_t index, const std::string& prefix) {
  EnsureMessage();
  return GetSegmentObject(MapIndex(index), prefix);
}

std::string THL7MsgTranslator::GetSegmentName(int32_t index) { return ids_[MapIndex(index)]; }

// Takes an index into the whole list, already mapped by the caller.
Ref<IInterface> THL7MsgTranslator::GetSegmentObject(int32_t index, const std::string& prefix) {
  const std::string& id = ids_[index];
  TSegmentCache* cache;
  if (prefix.empty()) {
    if (idCaches_.size() < static_cast<size_t>(ids_.Count())) idCaches_.resize(static_cast<size_t>(ids_.Count()));
    cache = idCaches_[static_cast<size_t>(index)];
    // The slot holds the unprefixed class only, so prefixed requests go to the store each time. An
    // unknown class leaves the slot null and is looked up again on the next request.
    if (!cache) cache = idCaches_[static_cast<size_t>(index)] = store_.FindCache(id, prefix);
  } else {
    cache = store_.FindCache(id, prefix);
  }
  THL7MessageSegment* segment = cache ? cache->Acquire(message_) : nullptr;
  ids_.PutObject(index, segment);
  if (!segment) return {};
  // A reused object still carries the index of its previous segment, so it is set on each
  // hand-out.
  segment->SetSegmentIndex(index);
  return Ref<IInterface>(static_cast<IHL7SegmentAccess*>(segment));
}

void THL7MsgTranslator::Refresh() {
  // Goes first because it also drops message_, which is then taken afresh from the component.
  Clear();
  const TRestoreOnExit whole([this](bool v) { individualMessages_ = v; }, individualMessages_, false);
  message_ = messageComponent_ ? Supports<IHL7Message>(static_cast<IInterface*>(messageComponent_)) : nullptr;
  if (!message_) {
    E_Factory()->RaiseError<EHL7ParameterError>(this, "HL7Message Component Can't provide the interface IHL7Message");
  }
  // Read from the raw message's own list where it offers one: no copy of
  // each id on the way.
  if (Ref<IHL7MessageEx> ex = Supports<IHL7MessageEx>(message_)) {
    const TStringList& names = *ex->GetSegmentList();
    for (int32_t i = 0; i < names.Count(); ++i) ids_.Add(names[i]);
  } else {
    const int32_t n = message_->GetSegmentCount();
    for (int32_t i = 0; i < n; ++i) ids_.Add(message_->GetSegmentName(i));
  }
  mapCurrent_ = false;
}

void THL7MsgTranslator::Clear() {
  errors_.Clear();
  // Ids and cache pointers refer to the store's contents and are emptied before it.
  // messageComponent_ stays set, so EnsureMessage can bind again.
  ids_.Clear();
  idCaches_.clear();
  mapCurrent_ = false;
  map_.Clear();
  message_ = nullptr;
  store_.Clear();
}

void THL7MsgTranslator::CopyTo(THL7Translator* dest) {
  // dest is emptied before anything is read, so it must be a different translator.
  dest->Clear();
  const int32_t n = GetSegmentCount();
  for (int32_t i = 0; i < n; ++i) {
    // Released at the end of each pass, which lets the store reuse one object per segment class
    // during the copy. It is empty when the id has no class here.
    Ref<IInterface> source = GetSegment(i);
    dest->AddSegmentFrom(GetSegmentName(i), source.get());
  }
  dest->NotifyChanged();
}

void THL7MsgTranslator::DoNewMessage() {
  if (onNewMessage_) onNewMessage_(this);
}

int32_t THL7MsgTranslator::AddSegment(const std::string& id) {
  EnsureMessage();
  const std::string upper = UpperCase(id);
  // Set before the segment is written, because the BTS defaults count the messages and need a map
  // that includes the new state.
  mapCurrent_ = false;
  message_->AddSegment(upper);
  const int32_t n = ids_.Add(upper);
  WriteDefaults(upper, n);
  if (individualMessages_ && !IsBatchFrame(upper)) {
    // Rebuilds the map, which selects the last message, the one the new segment joined. With its
    // MSH at 4, a segment added at 6 is returned as 2. Batch frames lie outside the messages and
    // keep their index in the whole list.
    EnsureMessage();
    return n - map_.GetStart();
  }
  return n;
}

void THL7MsgTranslator::WriteMSHDefaults(IMSH& msh, IHL7Registrar& registrar, int32_t index) {
  Ref<IHL7HD> facility = registrar.GetHomeAuthority();
  Ref<IHL7HD> application = registrar.GetApplicationHD();
  // Every reply header starts with the same fields: written field by field
  // once, then copied from that header kept parsed, while the delimiters and
  // the registrar's authorities stay what they were (splitting its text
  // again for each header cost more than the rest of the header). A raw
  // message would read its text back differently, so it is always written
  // field by field.
  const bool raw = message_->GetRawValues();
  std::array<std::string, 6> key;
  if (!raw) {
    size_t k = 0;
    for (IHL7HD* hd : {facility.get(), application.get()}) {
      // A missing authority copies as three empty parts.
      if (hd) {
        key[k] = HL7CopiedText(hd, &IHL7HD::GetNameSpaceID);
        key[k + 1] = HL7CopiedText(hd, &IHL7HD::GetUniversalID);
        key[k + 2] = HL7CopiedText(hd, &IHL7HD::GetUniversalIDType);
      }
      // Advances for a missing authority too: slots 0-2 are always the facility's and 3-5 the
      // application's, so one can't be mistaken for the other.
      k += 3;
    }
    if (mshDefaults_.CopyTo(*message_, index, key)) return;
  }
  msh.SetField_Separator("|");
  msh.SetEncoding_Characters("^~\\&");
  msh.SetSending_Facility(facility.get());
  msh.SetSending_Application(application.get());
  // The version's parts are changed in place and need no assignment back. In HL7 text the field
  // reads 2.3.1^AUS&&ISO^AS4700.2&&L.
  Ref<IHL7VID> version = msh.GetVersionID();
  version->SetVersionID("2.3.1");
  Ref<IHL7CE> country = version->GetInternationalization_Code();
  country->SetIdentifier("AUS");
  country->SetNameOfCodingSystem("ISO");
  Ref<IHL7CE> international = version->GetInternational_VersionID();
  international->SetIdentifier("AS4700.2");
  international->SetNameOfCodingSystem("L");
  msh.SetCountry_Code("AUS");
  msh.GetProcessing_ID()->SetProcessingID("P");
  // Kept before WriteDefaults sets the control id and date, so the template never carries one
  // message's own values into another.
  if (!raw) mshDefaults_.Keep(*message_, index, key);
}

void THL7MsgTranslator::WriteDefaults(const std::string& id, int32_t index) {
  if (id != "MSH" && !IsBatchFrame(id)) return;
  // Uses the whole-list index directly; GetSegment would add the current message's start to it.
  Ref<IInterface> segment = GetSegmentObject(index, {});
  if (!segment) return;
  if (id == "MSH") {
    Ref<IMSH> msh = As<IMSH>(segment);
    Ref<IHL7Registrar> registrar = GetHL7Registrar();
    WriteMSHDefaults(*msh, *registrar, index);
    // Written after the shared fields on both paths, copied or field by field, so each header gets
    // its own id and time.
    msh->SetMessage_Control_ID(registrar->NewMessageID());
    msh->SetDate_Of_Message(NowToHL7DateTime(5, true));
  } else if (id == "FHS" || id == "BHS") {
    Ref<IHL7Registrar> registrar = GetHL7Registrar();
    const std::string facility = registrar->GetHomeAuthority()->GetUniversalID();
    const std::string application = registrar->GetApplicationHD()->GetUniversalID();
    const std::string created = NowToHL7DateTime(5, true);
    if (id == "FHS") {
      WriteFrameHeader(*As<IFHS>(segment), facility, application, created);
    } else {
      WriteFrameHeader(*As<IBHS>(segment), facility, application, created);
    }
  } else if (id == "BTS") {
    // Counts each MSH in the whole list: FHS BHS MSH PID MSH PID BTS writes 2.
    As<IBTS>(segment)->SetBatch_Message_Count(IntToStr(GetMessageCount()));
  } else {
    Ref<IFTS> fts = As<IFTS>(segment);
    fts->SetFile_Batch_Count("1");
    fts->SetFile_Trailer_Comment(kFileTrailerComment);
  }
}

Ref<IInterface> THL7MsgTranslator::FrameSegment(int32_t index, const char* id) {
  EnsureMessage();
  // An empty list makes GetBTS and GetFTS ask for index -1, which ends here with an empty result.
  if (index < 0 || index >= ids_.Count() || !SameText(ids_[index], id)) return {};
  return GetSegmentObject(index, {});
}

Ref<IFHS> THL7MsgTranslator::GetFHS() { return As<IFHS>(FrameSegment(0, "FHS")); }

Ref<IBHS> THL7MsgTranslator::GetBHS() { return As<IBHS>(FrameSegment(1, "BHS")); }

Ref<IBTS> THL7MsgTranslator::GetBTS() {
  const int32_t n = ids_.Count();
  // In a file the BTS is followed by FTS; a batch without a file frame ends with the BTS itself.
  if (n >= 2 && SameText(ids_[n - 2], "BTS")) return As<IBTS>(FrameSegment(n - 2, "BTS"));
  return As<IBTS>(FrameSegment(n - 1, "BTS"));
}

Ref<IFTS> THL7MsgTranslator::GetFTS() { return As<IFTS>(FrameSegment(ids_.Count() - 1, "FTS")); }

Ref<IInterface> THL7MsgTranslator::AddSegmentFrom(const std::string& id, IInterface* source) {
  EnsureMessage();
  mapCurrent_ = false;
  // Tested before anything is added, so an unknown id leaves the message and the id list
  // unchanged.
  THL7MessageSegment* segment = store_.GetSegment(id, message_);
  if (!segment) {
    errors_.Add("Do not Understand Segment: " + id + " Segment No: " + IntToStr(GetSegmentCount()) +
                " via AddSegment");
    return {};
  }
  // Holding a reference from here on marks the object as shared, so the cache can't hand it out
  // again while it is being filled.
  Ref<IInterface> out(static_cast<IHL7SegmentAccess*>(segment));
  ids_.AddObject(id, segment);
  const int32_t n = message_->AddSegment(id);
  segment->SetSegmentIndex(n);
  message_->SetSegmentIndex(n);
  if (Ref<IHL7Assignable> assignable = Supports<IHL7Assignable>(out)) {
    // Field values come from source alone; the site's header and trailer defaults are not written
    // on this path.
    assignable->HL7Assign(source);
  } else {
    errors_.Add(" Segment: " + id + " Segment No: " + IntToStr(n + 1) + " does not support HL7Assign");
  }
  return out;
}

std::string THL7MsgTranslator::GetMessageText() {
  EnsureMessage();
  TStringBuffer buffer(4096, 4096);
  Ref<IHL7MessageEx> ex = Supports<IHL7MessageEx>(message_);
  const int32_t n = GetSegmentCount();
  for (int32_t i = 0; i < n; ++i) {
    // In single-message view this renders the selected message without the file and batch frames
    // around it.
    const int32_t at = MapIndex(i);
    if (ex) {
      ex->WriteSegmentText(at, buffer);
    } else {
      buffer.Append(message_->GetSegmentText(at));
    }
    // HL7 ends each segment with a carriage return, the last one included.
    buffer.AppendChar('\r');
  }
  return buffer.GetText();
}

void THL7MsgTranslator::ExchangeSegments(int32_t a, int32_t b) {
  EnsureMessage();
  const int32_t ma = MapIndex(a);
  const int32_t mb = MapIndex(b);
  As<IHL7MessageEx>(message_)->ExchangeSegments(ma, mb);
}

void THL7MsgTranslator::SetCurrentMessage(int32_t index) {
  EnsureMessage();
  // GetMessageCount brings a stale map up to date first. Otherwise the next rebuild would replace
  // this selection with the last message.
  if (index >= GetMessageCount()) throw Exception("Invalid Message Index");
  map_.SetCurrent(index);
}

int32_t THL7MsgTranslator::GetMessageCount() {
  // Counts the messages of the whole list, even when IndividualMessages is off.
  if (!mapCurrent_) BuildMessageMap();
  return map_.Count();
}
