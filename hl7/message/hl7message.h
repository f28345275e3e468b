#pragma once
// The raw HL7 v2 message: delimited text parsed into segments, each a tree
// of fields, repetitions, components and subcomponents; single values read
// and written through a position cursor, escapes resolved by the
// formatted-text converter; the whole message or one segment written back.
//
//   Ref<IHL7Message> m(new THL7_Message);
//   m->SetHL7MessageString("MSH|^~\\&|LAB\rPID|1||123^^^X~456\r");
//   m->SetSegmentIndex(1);
//   m->SetFieldNo(3);
//   m->SetRepeatNo(2);
//   m->GetValue();                    // "456"
//   m->SetValue("7|8");               // stored as "7\F\8"
//
// The cursor counts segments from 0 and fields, repetitions, components and
// subcomponents from 1 (0 = not set). In MSH, FHS and BHS the field
// separator is not stored: stored field n is HL7 field n + 1, and stored
// field 1 holds the encoding characters unsplit.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "hl7/message/ftconverter.h"
#include "hl7/message/hl7hd.h"
#include "platform/classes.h"
#include "platform/streams.h"

class THL7List;
class THL7_Message;

struct IHL7Message : IInterface {
  static constexpr TGUID IID = MakeGUID("{EB12A040-5B0B-11D2-8F2C-444553540000}");
  using Parent = IInterface;
  virtual void SetFieldNo(int32_t n) = 0;
  virtual void SetRepeatNo(int32_t n) = 0;
  virtual void SetComponentNo(int32_t n) = 0;
  virtual void SetSubComponentNo(int32_t n) = 0;
  // Absent positions read as the empty text; reading may add empty fields
  // (never written) up to the cursor field.
  virtual std::string GetValue() = 0;
  // Builds the missing levels down to the cursor.
  virtual void SetValue(const std::string& s) = 0;
  virtual void SetSegmentIndex(int32_t i) = 0;
  virtual int32_t GetRepeatCount() = 0;
  virtual std::string GetField_Sep() = 0;
  virtual void SetField_Sep(const std::string& s) = 0;
  virtual std::string GetComponent_Sep() = 0;
  virtual void SetComponent_Sep(const std::string& s) = 0;
  virtual std::string GetSubComponent_Sep() = 0;
  virtual void SetSubComponent_Sep(const std::string& s) = 0;
  virtual std::string GetRepetition_Sep() = 0;
  virtual void SetRepetition_Sep(const std::string& s) = 0;
  virtual std::string GetEscape_Char() = 0;
  virtual void SetEscape_Char(const std::string& s) = 0;
  virtual int32_t GetFieldNo() = 0;
  virtual int32_t GetRepeatNo() = 0;
  virtual int32_t GetComponentNo() = 0;
  virtual int32_t GetSubComponentNo() = 0;
  virtual int32_t GetSegmentIndex() = 0;
  virtual int32_t GetSegmentCount() = 0;
  virtual std::string GetSegmentName(int32_t i) = 0;
  // Id as given; fires OnNewMessages.
  virtual void InsertSegment(int32_t i, const std::string& id) = 0;
  // Id upper-cased; fires nothing.
  virtual int32_t AddSegment(const std::string& id) = 0;
  // Field, repetition, component and subcomponent back to 0.
  virtual void ResetPosition() = 0;
  // Removes every segment; cursor and delimiters stay.
  virtual void Clear() = 0;
  virtual std::string GetSegmentText(int32_t i) = 0;
  virtual void SetSegmentText(int32_t i, const std::string& s) = 0;
  // Every segment followed by one CR.
  virtual std::string GetHL7MessageString() = 0;
  // Parses; raises the EHL7Parser... family and then holds no segments.
  virtual void SetHL7MessageString(const std::string& s) = 0;
  virtual bool GetClearSubItemsOnWrite() = 0;
  virtual void SetClearSubItemsOnWrite(bool value) = 0;
  // The message's stand-alone HD value (a TDefaultHD, empty at creation).
  virtual Ref<IHL7HD> GetDefaultHD() = 0;
  virtual bool GetWrapFormattedText() = 0;
  virtual void SetWrapFormattedText(bool value) = 0;
  virtual void DeleteFieldItem(int32_t seg, int32_t field, int32_t item) = 0;
  // Fires OnNewMessages.
  virtual void DeleteSegment(int32_t i) = 0;
  virtual int32_t GetComponentCount() = 0;
  virtual void ExchangeFieldItems(int32_t seg, int32_t field, int32_t a, int32_t b) = 0;
  virtual int32_t GetFieldCount() = 0;
  virtual bool GetRawValues() = 0;
  virtual bool GetSpareFlag() = 0;
  virtual void SetRawValues(bool value) = 0;
  virtual void SetSpareFlag(bool value) = 0;
  virtual int32_t GetSubComponentCount(int32_t field, int32_t repeat, int32_t component) = 0;
};

// Segment-level access for translators and the message component.
struct IHL7MessageEx : IInterface {
  static constexpr TGUID IID = MakeGUID("{44AFF7D6-96EA-46D0-BFBB-B0B46AAFAE54}");
  using Parent = IInterface;
  // Ids with their field lists (THL7List objects, or none), owned by the message.
  virtual TStringList* GetSegmentList() = 0;
  // Appends segment i's text without a line end.
  virtual void WriteSegmentText(int32_t i, TStringBuffer& buffer) = 0;
  virtual void DeleteSegment(int32_t i) = 0;
  virtual THL7List* GetSegmentFields(int32_t i) = 0;
  virtual int32_t GetSubComponentCount(int32_t field, int32_t repeat, int32_t component) = 0;
  // Fires nothing.
  virtual void ExchangeSegments(int32_t a, int32_t b) = 0;
};

// One item of the value tree in 16 bytes: a text (up to 15 characters in
// place; a longer one parsed from a segment is a view into the segment's own
// copy of its text, any other on the heap), a sub-list one level down
// (owned), or both. Most HL7 items are short texts, and the tree's size is
// mostly its items; an item with both a sub-list and a text is rare and
// keeps the two in a small block of their own.
class THL7Item {
 public:
  THL7Item() noexcept { bytes_[kTag] = 0; }
  THL7Item(const THL7Item&) = delete;
  THL7Item& operator=(const THL7Item&) = delete;
  THL7Item(THL7Item&& o) noexcept {
    std::memcpy(bytes_, o.bytes_, sizeof bytes_);
    o.bytes_[kTag] = 0;
  }
  THL7Item& operator=(THL7Item&& o) noexcept {
    if (this != &o) {
      Release();
      std::memcpy(bytes_, o.bytes_, sizeof bytes_);
      o.bytes_[kTag] = 0;
    }
    return *this;
  }
  // Texts in place and views own nothing: most items of a parsed tree.
  ~THL7Item() {
    if (OwnsMemory()) Release();
  }

  std::string_view Text() const noexcept;
  bool TextEmpty() const noexcept { return Text().empty(); }
  // Keeps the sub-list.
  void SetText(std::string_view s);
  void ClearText() { SetText({}); }
  THL7List* Sub() const noexcept;
  // Takes sub (may be nullptr); the previous sub-list is freed, the text kept.
  void SetSub(THL7List* sub);
  // Gives up the sub-list without freeing it; the text is kept.
  THL7List* DetachSub() noexcept;
  // For an empty item: a text that stays in the caller's block, which
  // outlives the item (the block of the segment the item belongs to).
  void SetView(std::string_view s);

 private:
  static constexpr size_t kTag = 15;
  static constexpr char kHeapText = static_cast<char>(0xF0);
  static constexpr char kSubList = static_cast<char>(0xF1);
  static constexpr char kBoth = static_cast<char>(0xF2);
  static constexpr char kView = static_cast<char>(0xF3);  // pointer, then a 32-bit length
  struct TextBlock {
    size_t length;
    char data[1];
  };
  struct Both {
    THL7List* sub;
    std::string text;
  };
  char Tag() const noexcept { return bytes_[kTag]; }
  // A heap text, a sub-list, or both (the tags kHeapText to kBoth).
  bool OwnsMemory() const noexcept {
    return static_cast<unsigned char>(Tag() - kHeapText) <= static_cast<unsigned char>(kBoth - kHeapText);
  }
  template <class T>
  T* Pointer() const noexcept {
    T* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  template <class T>
  void SetPointer(T* p, char tag) noexcept {
    std::memcpy(bytes_, &p, sizeof p);
    bytes_[kTag] = tag;
  }
  friend class THL7List;  // relocates copied items
  friend class THL7_Message;  // makes parsed items in place
  // For an empty item of a parse: n characters at p, where 16 can be read
  // (the tree's memory chunks end in spare room for this). A short text is
  // copied whole in one move.
  void SetParsedView(const char* p, size_t n) {
    if (n > kTag) {
      SetView({p, n});
      return;
    }
    char moved[sizeof bytes_];  // the 16 bytes read may reach the item's own
    std::memcpy(moved, p, sizeof moved);
    std::memcpy(bytes_, moved, sizeof bytes_);
    bytes_[kTag] = static_cast<char>(n);
  }
  void AssignPlainText(std::string_view s);  // for an item without a sub-list
  void Release() noexcept;

  char bytes_[16];
};
static_assert(sizeof(THL7Item) == 16);

// The items of one list: an array that a parse places in the block of the
// segment's tree (never freed here) and that moves to the heap once it
// grows. Items are moved by copying their bytes.
class THL7Items {
 public:
  THL7Items() = default;
  THL7Items(const THL7Items&) = delete;
  THL7Items& operator=(const THL7Items&) = delete;
  ~THL7Items() {
    clear();
    if (!borrowed_) std::free(data_);
  }

  size_t size() const { return count_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return count_ == 0; }
  THL7Item& operator[](size_t i) { return data_[i]; }
  const THL7Item& operator[](size_t i) const { return data_[i]; }
  THL7Item* begin() { return data_; }
  THL7Item* end() { return data_ + count_; }
  const THL7Item* begin() const { return data_; }
  const THL7Item* end() const { return data_ + count_; }
  THL7Item& back() { return data_[count_ - 1]; }
  const THL7Item& back() const { return data_[count_ - 1]; }

  void reserve(size_t n) {
    if (n > capacity_) Reallocate(n);
  }
  void emplace_back() {
    if (count_ == capacity_) Reallocate(capacity_ < 4 ? 4 : 2 * static_cast<size_t>(capacity_));
    new (data_ + count_++) THL7Item;
  }
  // A new empty item at the end, where reserve made room for it.
  THL7Item& AppendInPlace() {
    assert(count_ < capacity_);
    return *new (data_ + count_++) THL7Item;
  }
  void pop_back() { data_[--count_].~THL7Item(); }
  void erase(size_t i);
  void resize(size_t n);
  void clear() {
    while (count_ > 0) pop_back();
  }
  // Room for capacity items in memory the caller frees, for an empty array;
  // an array of its own that it kept (Forget keeps one for reuse) is freed.
  void Borrow(void* storage, size_t capacity) {
    assert(count_ == 0);
    if (!borrowed_ && data_) std::free(data_);  // a new list's many sub-lists have none
    data_ = static_cast<THL7Item*>(storage);
    capacity_ = static_cast<uint32_t>(capacity);
    borrowed_ = true;
  }
  // Borrows storage that already holds count items (their bytes copied
  // there, the copy now theirs), as Borrow does.
  void BorrowFilled(void* storage, size_t count, size_t capacity) {
    Borrow(storage, capacity);
    count_ = static_cast<uint32_t>(count);
  }
  // Appends n items whose bytes are copied from items, where reserve made
  // room: the copies own what the originals did, which are not destroyed.
  void AppendCopied(const void* items, size_t n) {
    assert(capacity_ - count_ >= n);
    if (n > 0) std::memcpy(static_cast<void*>(data_ + count_), items, n * sizeof(THL7Item));
    count_ += static_cast<uint32_t>(n);
  }
  bool Borrowed() const { return borrowed_; }
  const THL7Item* data() const { return data_; }
  // Empties the array without destroying its items, which own nothing (a
  // parsed tree no change has reached): their memory goes with the block.
  void Abandon() noexcept { count_ = 0; }
  // Empties the array and lets go of borrowed storage, which is about to be freed.
  void Forget() {
    clear();
    if (borrowed_) {
      data_ = nullptr;
      capacity_ = 0;
      borrowed_ = false;
    }
  }

 private:
  void Reallocate(size_t capacity);

  THL7Item* data_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ : 31 = 0;
  uint32_t borrowed_ : 1 = 0;
};

// One level of a segment's value tree: the items between one delimiter.
// Each item is a text, a sub-list one level down (owned), or both; a
// sub-list with content is what the item means.
class THL7List : public TObject {
 public:
  explicit THL7List(THL7_Message* message);
  ~THL7List() override;
  THL7List(const THL7List&) = delete;
  THL7List& operator=(const THL7List&) = delete;

  // The separator between the items ("" for a level with none).
  std::string Delimiter() const { return hasDelimiter_ ? std::string(1, delimiter_) : std::string(); }
  void SetDelimiter(const std::string& d);
  bool HasDelimiter() const { return hasDelimiter_; }
  char DelimiterChar() const { return delimiter_; }

  // Item access outside 0 .. Count() - 1 raises EListError.
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  std::string_view Text(int32_t index) const { return Item(index).Text(); }
  void SetText(int32_t index, std::string_view text) { Item(index).SetText(text); }
  // The item's sub-list, or nullptr.
  THL7List* SubList(int32_t index) const { return Item(index).Sub(); }
  void AddText(std::string_view text);
  void Delete(int32_t index);
  void Exchange(int32_t a, int32_t b);

  int32_t ItemIndex() const { return itemIndex_; }
  // Appends empty items until the index exists; -1 means no current item.
  void SetItemIndex(int32_t index);
  bool HasSubList() const { return itemIndex_ >= 0 && itemIndex_ < Count() && Item(itemIndex_).Sub() != nullptr; }
  // The current item's sub-list, made empty when missing; raises
  // EHL7ParserException "Item index not specified in THL7List" without a
  // current item.
  THL7List* GetSubList();
  // Frees the sub-lists and removes every item.
  void ClearItems();

  // An item has non-empty text or a sub-list with content.
  bool HasContent() const;
  // Drops the trailing empty items, then writes the items between the
  // delimiter; nothing for a list without content.
  void EncodeItems(TStringBuffer& buffer);
  std::string GetHL7MessageString();
  // Replaces the items by the text split at the delimiter, nested levels
  // made for items that hold the other separators of the list's delimiter set.
  void SetHL7MessageString(const std::string& text);

  THL7_Message* Message() const { return inBlock_ ? segment_->message_ : message_; }

 protected:
  // A change has reached the items of this list or of a sub-list placed in
  // its block since the list was made.
  bool TreeChanged() const noexcept { return changed_; }
  // For a parsed segment's fields whose tree no change has reached since
  // the parse: its items and sub-lists own nothing beyond the block, which
  // the destructor frees without visiting them.
  void AbandonUnchangedTree() noexcept { items_.Abandon(); }

 private:
  friend class THL7_Message;
  THL7List(THL7_Message* message, uint16_t delimiterSet) : message_(message), delimiterSet_(delimiterSet) {}
  // Places an empty sub-list of parent's delimiter set at at, in the block
  // of parent's tree: its changes count as changes of parent's segment.
  static inline THL7List* PlaceSub(void* at, const THL7List& parent, int delimiter);  // hl7treememory.h
  // Any change to the items: noted by the list, or for a list placed in a
  // block by the segment whose tree holds it (the fast free of a parsed
  // segment, THL7ParsedFields, asks). A list of any other kind in a parsed
  // tree got there by a change to its parent, noted already.
  void Changed() const noexcept { (inBlock_ ? segment_ : this)->changed_ = true; }
  THL7Item& Item(int32_t index);
  const THL7Item& Item(int32_t index) const;
  // A new empty sub-list of this list's delimiter set.
  THL7List* NewSubList(int delimiter) const;
  // Replaces the items by text, split in one pass; long item texts become
  // views into one copy of text that the list keeps.
  void Split(std::string_view text, bool headerRule);
  // Makes the items of an empty list from text, which holds at most
  // separators characters that separate items at some level.
  void MakeItems(std::string_view text, bool headerRule, size_t separators);
  // Starts the list's block with a copy of text for the items' views, and
  // room for a tree of about that many separators; gives the copy. A short
  // text without separators, whose one item holds it in place, is copied to
  // small instead (16 characters readable, as for every parsed text).
  std::string_view Adopt(std::string_view text, size_t separators, char (&small)[16]);
  // Memory from the list's block, 16-aligned; freed with the block
  // (hl7treememory.h).
  inline void* Carve(size_t bytes);
  // Carve when the block's last chunk has no room for bytes (aligned).
  void* CarveChunk(size_t bytes);
  void ReleaseBlock() noexcept;
  // Frees a list made by new or placed in a block.
  static void Destroy(THL7List* list) noexcept;
  friend class THL7Item;
  // The byte range [low, high) of one chunk that holds this parsed list's
  // whole tree (texts, sub-lists, item arrays); false for a tree that owns
  // heap parts or spans chunks, which is copied item by item.
  bool PlainTreeRange(const char*& low, const char*& high) const;
  // Makes this list's tree from source's, whose tree bytes were copied to
  // this tree's block shift bytes further on. The sub-lists take this
  // list's delimiter set.
  void RelocateFrom(const THL7List& source, ptrdiff_t shift);
  // Makes this list's items as copies of source's, one by one, the
  // sub-lists under this list's delimiter set.
  void CopyItemsFrom(const THL7List& source);

  THL7Items items_;
  union {
    THL7_Message* message_;    // not owned: reaches the delimiters
    const THL7List* segment_;  // for a list placed in a block: the top list of its tree, never one placed
  };
  // A chain of chunks holding the parsed tree below the list (its text,
  // sub-lists and item arrays), or none.
  void* block_ = nullptr;
  int32_t itemIndex_ = -1;
  uint16_t delimiterSet_;  // index of the header's delimiters the list was made under
  char delimiter_ = 0;
  bool hasDelimiter_ : 1 = false;
  bool inBlock_ : 1 = false;  // placed in an ancestor's block, not made by new
  bool sharedBlock_ : 1 = false;  // block_ is a slice of the message's slab
  bool pooled_ : 1 = false;  // in a slot of the message's list pool, its first items with it
  mutable bool changed_ : 1 = false;  // see Changed
};
static_assert(sizeof(THL7List) == 48);

// Where each parsed segment of one message lies in its tree memory
// (THL7_Message::PlanCopies): copies of a message that is no longer changed
// skip finding it again.
class THL7CopyPlan {
 public:
  THL7CopyPlan() = default;

 private:
  friend class THL7_Message;
  // A segment's tree bytes; low is nullptr for a segment copied item by item.
  struct TRange {
    const char* low = nullptr;
    const char* high = nullptr;
  };
  const THL7_Message* source_ = nullptr;
  std::vector<TRange> ranges_;
};

class THL7_Message : public Implements<TebInterfacedObject, IHL7Message, IHL7MessageEx> {
 public:
  // The items a sub-list made value by value has room for in its pool slot.
  static constexpr size_t kPooledItems = 4;

  THL7_Message();
  ~THL7_Message() override;

  // ---- IHL7Message
  void SetFieldNo(int32_t n) override { fieldNo_ = n; }
  void SetRepeatNo(int32_t n) override { repeatNo_ = n; }
  void SetComponentNo(int32_t n) override { componentNo_ = n; }
  void SetSubComponentNo(int32_t n) override { subComponentNo_ = n; }
  std::string GetValue() override;
  void SetValue(const std::string& s) override;
  void SetSegmentIndex(int32_t i) override { segmentIndex_ = i; }
  int32_t GetRepeatCount() override;
  std::string GetField_Sep() override { return Current().field; }
  void SetField_Sep(const std::string& s) override { SetDelimiterText(&TDelimiters::field, s); }
  std::string GetComponent_Sep() override { return Current().component; }
  void SetComponent_Sep(const std::string& s) override { SetDelimiterText(&TDelimiters::component, s); }
  std::string GetSubComponent_Sep() override { return Current().subComponent; }
  void SetSubComponent_Sep(const std::string& s) override { SetDelimiterText(&TDelimiters::subComponent, s); }
  std::string GetRepetition_Sep() override { return Current().repetition; }
  void SetRepetition_Sep(const std::string& s) override { SetDelimiterText(&TDelimiters::repetition, s); }
  std::string GetEscape_Char() override { return Current().escape; }
  void SetEscape_Char(const std::string& s) override { SetDelimiterText(&TDelimiters::escape, s); }
  int32_t GetFieldNo() override { return fieldNo_; }
  int32_t GetRepeatNo() override { return repeatNo_; }
  int32_t GetComponentNo() override { return componentNo_; }
  int32_t GetSubComponentNo() override { return subComponentNo_; }
  int32_t GetSegmentIndex() override { return segmentIndex_; }
  int32_t GetSegmentCount() override { return segments_.Count(); }
  std::string GetSegmentName(int32_t i) override { return segments_.Strings(i); }
  void InsertSegment(int32_t i, const std::string& id) override;
  int32_t AddSegment(const std::string& id) override;
  void ResetPosition() override;
  void Clear() override;
  std::string GetSegmentText(int32_t i) override;
  void SetSegmentText(int32_t i, const std::string& s) override;
  std::string GetHL7MessageString() override;
  void SetHL7MessageString(const std::string& s) override;
  bool GetClearSubItemsOnWrite() override { return clearSubItemsOnWrite_; }
  void SetClearSubItemsOnWrite(bool value) override { clearSubItemsOnWrite_ = value; }
  Ref<IHL7HD> GetDefaultHD() override { return defaultHD_; }
  bool GetWrapFormattedText() override { return wrapFormattedText_; }
  void SetWrapFormattedText(bool value) override { wrapFormattedText_ = value; }
  void DeleteFieldItem(int32_t seg, int32_t field, int32_t item) override;
  void DeleteSegment(int32_t i) override;
  int32_t GetComponentCount() override;
  void ExchangeFieldItems(int32_t seg, int32_t field, int32_t a, int32_t b) override;
  int32_t GetFieldCount() override;
  bool GetRawValues() override { return rawValues_; }
  bool GetSpareFlag() override { return spareFlag_; }
  void SetRawValues(bool value) override { rawValues_ = value; }
  void SetSpareFlag(bool value) override { spareFlag_ = value; }
  int32_t GetSubComponentCount(int32_t field, int32_t repeat, int32_t component) override;

  // ---- IHL7MessageEx
  TStringList* GetSegmentList() override { return &segments_; }
  void WriteSegmentText(int32_t i, TStringBuffer& buffer) override;
  THL7List* GetSegmentFields(int32_t i) override;
  void ExchangeSegments(int32_t a, int32_t b) override { segments_.Exchange(a, b); }

  // ---- Object methods
  // Parses the file's text as SetHL7MessageString does.
  void LoadFromFile(const std::string& fileName);
  // Creates or truncates the file and writes the message text byte for byte.
  void SaveToFile(const std::string& fileName);
  // Writes the message text at the stream's position.
  void SaveToStream(TStream& stream);

  bool GetReadDelimitors() const { return readDelimitors_; }
  // On: each header segment's delimiters are taken while parsing. The
  // segments up to the next header keep them: a batch whose headers name
  // different delimiters reads and writes each message with its own. The
  // message's delimiters (the Get and Set calls) are the last header's.
  void SetReadDelimitors(bool value) { readDelimitors_ = value; }
  // Replaces the segments by copies of source's, as parsing source's text
  // here would: the delimiters each segment was read under come along, the
  // message's delimiters become source's; cursor, flags and handler stay.
  // The copy shares nothing with source (each parsed segment's tree is
  // copied whole), and source is only read: copies of one message may be
  // made on several threads at once. Fires OnNewMessages.
  void CopyFrom(const THL7_Message& source);
  // The same, through a plan of source (PlanCopies) made since source last
  // changed in any way, reads included: the caller keeps source unchanged
  // while it copies through the plan.
  void CopyFrom(const THL7_Message& source, const THL7CopyPlan& plan);
  THL7CopyPlan PlanCopies() const;
  // Replaces segment i's fields by a copy of segment sourceIndex of source,
  // as giving segment i that segment's text would, without splitting it
  // again: a kept parsed segment copied into many messages. False, and
  // nothing changed, for source itself or when the segments' delimiters
  // differ. Source is only read; plan, when given, is source's as for
  // CopyFrom.
  bool CopySegmentFrom(int32_t i, const THL7_Message& source, int32_t sourceIndex,
                       const THL7CopyPlan* plan = nullptr);
  // Fired with the message as sender after a parse, an insert and a delete.
  const TNotifyEvent& GetOnNewMessages() const { return onNewMessages_; }
  void SetOnNewMessages(TNotifyEvent handler) { onNewMessages_ = std::move(handler); }

  // The converter of the current delimiters, made on first use.
  TFTConverter& Converter();

  bool HeaderRule() const { return headerRule_; }

 private:
  friend class THL7List;
  // One header's delimiters: the texts, their characters as the tree uses
  // them (-1 for an empty delimiter), each character's separator roles, and
  // the converter for them (made on first use).
  struct TDelimiters {
    static constexpr uint8_t kField = 1, kRepetition = 2, kComponent = 4, kSubComponent = 8, kLineEnd = 16;
    static constexpr uint8_t kSeparators = 15;
    std::string field = "|", component = "^", repetition = "~", escape = "\\", subComponent = "&";
    int fieldC = '|', componentC = '^', repetitionC = '~', escapeC = '\\', subComponentC = '&';
    uint8_t roles[256] = {};
    // Each separator is a character of its own, none a line end or NUL:
    // lists are made by Build, else by Fill.
    bool distinct = true;
    std::unique_ptr<TFTConverter> converter;

    TDelimiters() { Changed(); }
    void Changed();
    bool SameTexts(const TDelimiters& o) const {
      return field == o.field && component == o.component && repetition == o.repetition && escape == o.escape &&
             subComponent == o.subComponent;
    }
    // The next level's delimiter for an item under a list of delimiter d
    // whose separators have the roles held; -1 for none.
    int NextDelimiter(char d, uint8_t held) const;
    TFTConverter& Converter();
  };

  TDelimiters& Current() const { return *delimiterSets_[currentSet_]; }
  TDelimiters& SetOf(const THL7List* list) const;
  void SetDelimiterText(std::string TDelimiters::*delimiter, const std::string& value);
  // A header read while parsing names its delimiters: the segments from it
  // on take them, those before keep theirs.
  void TakeHeaderDelimiters(std::string_view header);
  static bool IsLevel(const THL7List* list, int c) {
    return list->hasDelimiter_ && c >= 0 && static_cast<unsigned char>(list->delimiter_) == c;
  }
  THL7List* FieldsOf(int32_t segment) const;  // raises the list's index error
  THL7List* FieldAt(int32_t segment, int32_t field, int32_t& index) const;
  void Parse(std::string_view text);
  // Reads the segment starting at text[start]; gives where its line ends.
  size_t ParseLine(std::string_view text, size_t start);
  // Makes list's items (an empty list, with its delimiter) from its own
  // copy of its text in one scan: each item as the separator that ends it
  // is found, the items of a level kept on a stack until the separator of
  // the level above says which sub-list, if any, they make. For delimiter
  // sets whose separators are distinct characters, none a line end or NUL.
  // separators bounds the separators the text holds.
  void Build(THL7List* list, std::string_view text, bool headerRule, size_t separators);
  // Build's step at a separator of level that ends lists of the levels
  // below (open and first as Build keeps them) at the items' end sp; gives
  // the items' new end.
  static THL7Item* EndLists(THL7List* list, const int (&delimiters)[4], THL7Item* const (&first)[4], unsigned open,
                            int level, THL7Item* sp);
  // The items [from, sp) become a sub-list of delimiter in list's block,
  // one item in their stead; gives the items' new end.
  static THL7Item* MakeSubList(THL7List* list, int delimiter, THL7Item* from, THL7Item* sp);
  // For the other delimiter sets: fills list (empty, with its delimiter)
  // from line[start, end), whose separators are the tokens [first, last);
  // long texts become views. The sub-lists and item arrays are placed in
  // owner's block, as line is, which has 16 characters readable from each
  // offset up to end. count is the number of items the list gets when the
  // caller knows it, else 0.
  void Fill(THL7List* owner, THL7List* list, std::string_view line, size_t start, size_t end, const uint64_t* first,
            const uint64_t* last, bool headerRule, size_t count);
  void FireNewMessages();
  // CopyFrom with the plan's ranges, or finding each segment's range.
  void CopySegmentsFrom(const THL7_Message& source, const THL7CopyPlan* plan);
  // Fills fields (empty, without a block) with a copy of from's tree: one
  // block copy for the bytes [low, high) a parsed tree lies in, else item
  // by item when low is nullptr.
  void CopyTree(THL7List* fields, const THL7List& from, const char* low, const char* high);
  // The block [low, high) holding from, the source's segment index: from
  // the plan when there is one, else found; low is nullptr for a tree
  // copied item by item.
  static void TreeRange(const THL7CopyPlan* plan, int32_t index, const THL7List& from, const char*& low,
                        const char*& high);
  // Gives list (without a block) the message's slab as its shared block,
  // with room for bytes at least (a new slab when it has too little).
  void ShareSlab(THL7List* list, size_t bytes);
  [[noreturn]] void NoCurrentItem() const;
  // A slot for one sub-list made value by value, with room for its first
  // items: a reply built that way makes and frees thousands of
  // lists, and the heap's cost for them outweighed the rest of the work.
  // Freed slots are reused; the chunks go when a Clear leaves none in use.
  void* TakeListSlot();
  void ReturnListSlot(void* slot) noexcept;
  void ReleaseListPool() noexcept;
  // The fields of a parsed segment, freed without a walk while unchanged.
  friend class THL7ParsedFields;

  // The delimiter sets in use, the current one (the message's) among them;
  // an index in each list says which set the list was made under.
  std::vector<std::unique_ptr<TDelimiters>> delimiterSets_;
  uint16_t currentSet_ = 0;
  bool currentSetUsed_ = false;  // a segment was made under it since it was taken
  std::vector<uint64_t> tokens_;  // one line's separators while Fill splits it: offset << 5 | roles
  struct TItemBytes {
    char bytes[sizeof(THL7Item)];
  };
  std::vector<TItemBytes> itemStack_;  // Build's items not yet in a list
  void* freeSlots_ = nullptr;     // the list pool's free slots, each holding the next
  std::vector<void*> slotChunks_;
  size_t slotsInUse_ = 0;
  void* slab_ = nullptr;          // where the next segments' trees are carved; counted
  size_t slabSize_ = 1024;        // the size of the next slab
  int32_t componentNo_ = 0;
  int32_t fieldNo_ = 0;
  int32_t repeatNo_ = 0;
  int32_t segmentIndex_ = -1;
  int32_t subComponentNo_ = 0;
  TNotifyEvent onNewMessages_;
  bool readDelimitors_ = false;
  bool clearSubItemsOnWrite_ = true;
  Ref<IHL7HD> defaultHD_;
  std::string currentSegmentId_;
  bool headerRule_ = false;
  bool wrapFormattedText_ = false;
  TStringBuffer buffer_{256, 1024};
  bool rawValues_ = false;
  bool spareFlag_ = false;
  TStringList segments_{true};
};

// True for "MSH", "FHS" and "BHS" exactly (upper case).
bool IsHL7HeaderSegmentId(std::string_view id);
