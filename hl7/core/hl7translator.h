#pragma once
// The typed view of one raw message: a translator lists the segment ids of
// its message, hands out typed segment objects for segment indexes, adds
// segments with the site's header and trailer defaults, copies segments in
// from other typed segments and renders the message as HL7 text. In a file
// or batch it can show one message at a time (IndividualMessages).
//
//   THL7MsgTranslator t(nullptr);
//   t.SetMessageComponent(&messageComponent);  // answers IHL7Message
//   t.Refresh();                                // reads the segment ids
//   Ref<IMSH> msh = As<IMSH>(t.GetSegment(0));
//
// Segment objects come from a TSegmentStore, which finds the class
// "THL7" + prefix + id by name and reuses an object as soon as nobody but
// the store holds it: walking a large message segment by segment (taking
// and releasing each interface) makes one object per segment class.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hl7/message/hl7message.h"
#include "hl7/message/segmenttemplate.h"
#include "hl7/typed/hl7objects.h"
#include "platform/classes.h"

struct IHL7Registrar;
struct IMSH;

// What the translator writes into FTS-2 of a new file trailer.
inline constexpr const char* kFileTrailerComment = "Created by the ZUDAZ messaging framework";

// Where each message of a batch starts and ends.
class TebMessageMap : public TObject {
 public:
  // No entries, no current message.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  int32_t Current() const { return current_; }
  // An index beyond the last entry appends entries starting at -1.
  void SetCurrent(int32_t index);
  // The new entry's index.
  int32_t AddMessage(int32_t start, int32_t end);
  // Of the current entry; EListError "Invalid message index in
  // TebMessageMap" when there is none.
  int32_t GetStart() const { return Entry().start; }
  int32_t GetEnd() const { return Entry().end; }
  void SetEnd(int32_t end) { Entry().end = end; }

 private:
  struct TEntry {
    int32_t start;
    int32_t end;
  };
  const TEntry& Entry() const;
  TEntry& Entry();

  std::vector<TEntry> entries_;
  int32_t current_ = -1;
};

// The objects made from one segment class. The cache holds the creator's
// reference of each object it made.
class TSegmentCache {
 public:
  explicit TSegmentCache(TClassInfo segmentClass) : class_(std::move(segmentClass)) {}
  TSegmentCache(const TSegmentCache&) = delete;
  TSegmentCache& operator=(const TSegmentCache&) = delete;
  ~TSegmentCache() { Clear(); }

  // An object nobody else holds, rebound to message, found among at most
  // kAcquireProbes objects from the one found or made last; else a new one.
  // nullptr when the class does not make segment objects.
  THL7MessageSegment* Acquire(const Ref<IHL7Message>& message);
  // Gives up the cache's reference of each object.
  void Clear();
  size_t ObjectCount() const { return objects_.size(); }
  // The objects Acquire has looked at so far: a walk's cost, for tests.
  size_t ProbeCount() const { return probeCount_; }

  static constexpr size_t kAcquireProbes = 16;

 private:
  TClassInfo class_;
  std::vector<THL7MessageSegment*> objects_;
  size_t next_ = 0;
  size_t probeCount_ = 0;
};

// Segment caches keyed by the class name they make.
class TSegmentStore {
 public:
  TSegmentStore() = default;
  TSegmentStore(const TSegmentStore&) = delete;
  TSegmentStore& operator=(const TSegmentStore&) = delete;

  // An object of the class "THL7" + prefix + id (found by name, ignoring
  // case) bound to message; nullptr when no such class is registered, and
  // then nothing is remembered, so a class registered later is found.
  // The cache is keyed by the whole class name: two prefixes never share
  // one id's class.
  THL7MessageSegment* GetSegment(const std::string& id, const Ref<IHL7Message>& message,
                                 const std::string& prefix = {});
  // The cache of that class, made on first use; nullptr (and nothing
  // remembered) when no such class is registered.
  TSegmentCache* FindCache(const std::string& id, const std::string& prefix);
  void Clear();
  // Segment objects made so far, over all caches.
  size_t ObjectCount() const;
  // The objects looked at by the caches' Acquire so far, over all caches.
  size_t ProbeCount() const;

 private:
  std::map<std::string, std::unique_ptr<TSegmentCache>> caches_;
  std::string key_;  // reused: no allocation per lookup
};

// The abstract translator contract.
class THL7Translator : public TComponent {
 public:
  explicit THL7Translator(TComponent* owner) : TComponent(owner) {}

  virtual std::string GetTranslatorType() = 0;
  // Segments in the current view.
  virtual int32_t GetSegmentCount() = 0;
  // index is 0-based in the current view; empty when the id has no class.
  virtual Ref<IInterface> GetSegment(int32_t index) = 0;
  virtual std::string GetSegmentName(int32_t index) = 0;
  virtual Ref<IHL7Message> GetMessageIntf() = 0;
  // Reads the segment ids from the message again.
  virtual void Refresh() = 0;
  virtual void CommitChanges() = 0;
  // Forgets the segments, the objects and the message binding.
  virtual void Clear() = 0;
  virtual void CopyTo(THL7Translator* dest) = 0;
  virtual void NotifyChanged() = 0;
  // The new segment's index in the current view. MSH, FHS, BHS, BTS and FTS
  // get the site's header and trailer defaults.
  virtual int32_t AddSegment(const std::string& id) = 0;
  virtual std::string GetMessageText() = 0;
  virtual Ref<IInterface> AddSegmentFrom(const std::string& id, IInterface* source) = 0;
  virtual Ref<IFHS> GetFHS() = 0;
  virtual Ref<IInterface> GetSegmentEx(int32_t index, const std::string& prefix) = 0;
  virtual void ExchangeSegments(int32_t a, int32_t b) = 0;
};

// The translator over a message component that answers IHL7Message.
class THL7MsgTranslator : public THL7Translator {
 public:
  explicit THL7MsgTranslator(TComponent* owner);
  ~THL7MsgTranslator() override;

  std::string GetTranslatorType() override { return "MESSAGE"; }
  int32_t GetSegmentCount() override;
  Ref<IInterface> GetSegment(int32_t index) override;
  std::string GetSegmentName(int32_t index) override;
  Ref<IHL7Message> GetMessageIntf() override { return message_; }
  void Refresh() override;
  void CommitChanges() override {}
  void Clear() override;
  // With IndividualMessages on, copies the current message only.
  void CopyTo(THL7Translator* dest) override;
  void NotifyChanged() override { DoNewMessage(); }
  int32_t AddSegment(const std::string& id) override;
  std::string GetMessageText() override;
  // Records an error line (and adds nothing) when id has no class.
  Ref<IInterface> AddSegmentFrom(const std::string& id, IInterface* source) override;
  // These four look at the whole message, whatever IndividualMessages says,
  // and raise EIntfCastError when the segment does not answer the interface.
  Ref<IFHS> GetFHS() override;
  // The second segment.
  Ref<IBHS> GetBHS();
  // The second-to-last segment, else the last.
  Ref<IBTS> GetBTS();
  // The last segment.
  Ref<IFTS> GetFTS();
  Ref<IInterface> GetSegmentEx(int32_t index, const std::string& prefix) override;
  void ExchangeSegments(int32_t a, int32_t b) override;
  virtual void DoNewMessage();

  TComponent* GetMessageComponent() const { return messageComponent_; }
  // Raises EHL7ParameterError "Does not support IHL7Message interface" for
  // a component without it, and is then left without a component.
  void SetMessageComponent(TComponent* component);
  bool GetIndividualMessages() const { return individualMessages_; }
  void SetIndividualMessages(bool value) { individualMessages_ = value; }
  const TNotifyEvent& GetOnNewMessage() const { return onNewMessage_; }
  void SetOnNewMessage(TNotifyEvent handler) { onNewMessage_ = std::move(handler); }

  // Exception "Invalid Message Index" beyond the last message.
  void SetCurrentMessage(int32_t index);
  // -1 when there is none.
  int32_t GetCurrentMessage() const { return map_.Current(); }
  int32_t GetMessageCount();

  // The message's segment index of index in the current view.
  int32_t MessageIndex(int32_t index) {
    EnsureMessage();
    return MapIndex(index);
  }

  // What AddSegmentFrom could not do, one line each.
  const TStringList& Errors() const { return errors_; }
  const TSegmentStore& Store() const { return store_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void EnsureMessage();
  void BuildMessageMap();
  int32_t MapIndex(int32_t index);
  Ref<IInterface> GetSegmentObject(int32_t index, const std::string& prefix);
  void WriteDefaults(const std::string& id, int32_t index);
  // The fields of a new MSH at index that are the same in every header.
  void WriteMSHDefaults(IMSH& msh, IHL7Registrar& registrar, int32_t index);
  // The segment at index of the whole message when its id is id (any case).
  Ref<IInterface> FrameSegment(int32_t index, const char* id);

  TStringList errors_;
  Ref<IHL7Message> message_;
  bool mapCurrent_ = false;
  TebMessageMap map_;
  // Segment ids, each with the object last handed out for it (not counted).
  TStringList ids_;
  // The store's cache for each id of ids_ once looked up without a prefix,
  // so that walking a message looks each class up once; emptied with ids_.
  std::vector<TSegmentCache*> idCaches_;
  TSegmentStore store_;
  int32_t messageCount_ = 0;
  TComponent* messageComponent_ = nullptr;
  bool individualMessages_ = false;
  TNotifyEvent onNewMessage_;
  // The header WriteMSHDefaults gave last, kept under both authorities'
  // three parts.
  THL7SegmentTemplate mshDefaults_;
};
