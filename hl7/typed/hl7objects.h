#pragma once
// Typed HL7 objects over the raw message: THL7MessageBase binds a field
// object (one composite data type) to its owner segment, a field number and
// a repetition; THL7MessageSegment is a segment object, which holds the
// message, its segment index and the reference count that keeps it and all
// its field objects alive. They store no values: every read and write goes
// through the message's cursor.
//
//   class TNote : public Implements<THL7MessageSegment, INote> {
//    public:
//     TNote() { AddChild(&source_); source_.SetFieldNo(2); }  // a composite field
//     std::string GetComment() override { SetFieldNo(3); return GetComponentValue(0, 0); }
//    private:
//     TSourceCode source_;  // a THL7MessageBase class
//   };
//   Ref<TNote> note = Ref<TNote>::adopt(new TNote);  // takes the creator's count
//   note->SetMessage(message);
//   note->SetSegmentIndex(2);
//
// Field objects never count for themselves: an interface handed out on any
// of them counts on the segment. Made by name, a segment class has a
// parameterless constructor (count 1, no message) and is bound with
// SetMessage. docs/object-model.md ("Typed HL7 objects") shows the whole
// pattern.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hl7/message/hl7message.h"
#include "hl7/typed/hl7types.h"

class THL7MessageSegment;

// What every segment object answers: its message, one value of a field and
// the segment's HL7 text.
struct IHL7SegmentAccess : IInterface {
  static constexpr TGUID IID = MakeGUID("{12B43A06-C672-4228-8E21-E719A9016C1C}");
  using Parent = IInterface;
  virtual Ref<IHL7Message> GetMessage() = 0;
  // field is the stored field number (HL7 field - 1 in MSH, FHS, BHS).
  virtual std::string GetFieldValue(int32_t field, int32_t repetition, int32_t component, int32_t subComponent) = 0;
  virtual std::string GetSegmentText() = 0;

  // The same operations under their other names.
  std::string GetFieldComponent(int32_t field, int32_t repetition, int32_t component, int32_t subComponent) {
    return GetFieldValue(field, repetition, component, subComponent);
  }
  std::string GetText() { return GetSegmentText(); }
};
using IHL7SegmentObject = IHL7SegmentAccess;

class THL7MessageBase : public THL7Object {
 public:
  // A field object of owner (the field-object constructor). Without an owner
  // it counts nothing and raises on every read or write.
  explicit THL7MessageBase(THL7MessageSegment* owner = nullptr) : owner_(owner) {}
  THL7MessageBase* AsMessageBase() override { return this; }

  // Forwarded to the owner segment; -1 without one.
  int32_t _AddRef() override;
  int32_t _Release() override;

  // Unchanged: nothing. A field object passes a new value to every child, so
  // a whole nested composite moves at once; a segment only stores it.
  virtual void SetFieldNo(int32_t n);
  virtual void SetRepetition(int32_t n);
  // Raises Exception "Should only be set on Segment Object".
  virtual void SetSegmentIndex(int32_t n);
  virtual int32_t GetSegmentIndex();
  virtual Ref<IHL7Message> GetMessage();

  // Appends child (not owned: its creator frees it) and makes this object's
  // owner its owner.
  void AddChild(THL7MessageBase* child);
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  int32_t GetChildCount() const { return ChildCount(); }
  // index is 0-based; outside the children it raises EListError.
  THL7MessageBase* GetChild(int32_t index) const;

  // Puts the message cursor on this object: segment index, repetition and
  // field; component and subcomponent are the caller's.
  void PositionMessage();
  // The same on the message this object is bound to, already looked up.
  void PositionOn(IHL7Message& message);
  // 0 means no component / subcomponent given. Through a segment the
  // repetition is 0 again afterwards, so the next access reads the first.
  std::string GetComponentValue(int32_t component, int32_t subComponent);
  // An empty value is not written while the message's ClearSubItemsOnWrite
  // is off (a segment's repetition still goes back to 0).
  void SetComponentValue(const std::string& value, int32_t component, int32_t subComponent);
  // Part n of a composite that sits in component outer of its field
  // (subcomponent n there), or fills the field (outer 0: component n).
  std::string GetNestedValue(int32_t outer, int32_t component, int32_t subComponent);
  void SetNestedValue(int32_t outer, const std::string& value, int32_t component, int32_t subComponent);
  std::string GetComponentValueAt(int32_t outer, int32_t component, int32_t subComponent) {
    return GetNestedValue(outer, component, subComponent);
  }
  void SetComponentValueAt(int32_t outer, const std::string& value, int32_t component, int32_t subComponent) {
    SetNestedValue(outer, value, component, subComponent);
  }

  // Counted at this object's place; each positions the message first.
  int32_t GetComponentCount();
  int32_t GetRepeatCount();
  int32_t GetFieldCount();
  int32_t GetSubComponentCount(int32_t component);

  int32_t FieldNo() const { return fieldNo_; }
  int32_t Repetition() const { return repetition_; }
  THL7MessageSegment* Owner() const { return owner_; }
  bool IsSegmentObject() const { return kind_ == kSegmentKind; }
  // The component of the enclosing field this composite sits in; 0 when it
  // fills the whole field.
  int32_t OuterComponent() const { return outerComponent_; }
  void SetOuterComponent(int32_t component) { outerComponent_ = component; }

  // The stored field number of HL7 field n at this object's segment: n - 1
  // in MSH, FHS and BHS, whose field separator is not stored; else n.
  int32_t StoredField(int32_t hl7Field) const;

 protected:
  static constexpr uint8_t kSegmentKind = 2;

 private:
  friend class THL7MessageSegment;
  // The message, or Exception when there is no owner segment.
  Ref<IHL7Message> BoundMessage();

  std::vector<THL7MessageBase*> children_;
  int32_t fieldNo_ = 0;
  uint8_t kind_ = 0;
  int32_t repetition_ = 0;
  int32_t outerComponent_ = 0;
  THL7MessageSegment* owner_;
};

class THL7MessageSegment : public THL7MessageBase, public IHL7SegmentAccess {
 public:
  // Count 1 (the creator's reference), no message yet: how a class made by
  // name starts. Bind it with SetMessage.
  THL7MessageSegment();
  explicit THL7MessageSegment(Ref<IHL7Message> message);

  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return THL7Object::QueryInterface(iid, obj); }
  // Atomic; the release to 0 frees the segment and its field objects.
  int32_t _AddRef() override;
  int32_t _Release() override;

  // A changed index is stored and announced with SegmentChanged.
  void SetSegmentIndex(int32_t n) override;
  int32_t GetSegmentIndex() override { return segmentIndex_; }
  Ref<IHL7Message> GetMessage() override { return message_; }

  // Called after the segment index or the message changed.
  virtual void SegmentChanged() {}
  // True for MSH, FHS and BHS: HL7 field n is stored field n - 1.
  bool IsHeaderSegment() const { return header_; }

  // Someone besides the creator holds the segment (count above 1).
  bool IsShared() const { return refCount_.load() > 1; }
  int32_t GetRefCount() const { return refCount_.load(); }
  // Rebinds the segment (always calls SegmentChanged).
  void SetMessage(Ref<IHL7Message> message);
  // item, a and b are 1-based.
  void DeleteFieldItem(int32_t field, int32_t item);
  void ExchangeFieldItems(int32_t field, int32_t a, int32_t b);

  // Frees the segment now whatever its count; a count above 0 is logged
  // (level 2, "******Freeing Segment with refcount of " and the count, the
  // class name as text), since whoever still holds it is left dangling.
  void Free();

  // ---- IHL7SegmentAccess
  std::string GetFieldValue(int32_t field, int32_t repetition, int32_t component, int32_t subComponent) override;
  std::string GetSegmentText() override;

 protected:
  // Only Free and the last _Release destroy a segment; a derived class
  // deleted directly still logs, under this class's name.
  ~THL7MessageSegment() override;
  bool GetInterface(const TGUID& iid, void** obj) override;
  // Header segment classes set it first in their constructor, before they
  // bind their field objects with StoredField. A flag, not a virtual: a
  // constructor would not see a derived class's override.
  void SetHeaderSegment(bool header) { header_ = header; }

 private:
  void LogFreedWhileHeld(const std::string& className) noexcept;

  std::atomic<int32_t> refCount_{1};
  int32_t segmentIndex_ = 0;
  Ref<IHL7Message> message_;
  bool header_ = false;
  bool logged_ = false;
};

// The typed object (field or segment object) behind an interface it handed
// out; none for anything else.
THL7MessageBase* HL7TypedObject(IInterface* intf);
// True when both are typed HL7 objects that address the same place: the
// same message, segment index, field, repetition (0 and 1 alike) and outer
// component. Copy routines use it to skip copying a value onto itself.
bool SameHL7Place(IInterface* a, IInterface* b);
// True when both are segment objects of one segment: the same message and
// segment index, whatever field or repetition their cursors were left on.
// Segment copy routines use it to skip copying a segment onto itself.
bool SameHL7Segment(IInterface* a, IInterface* b);
// True when both are typed HL7 objects over the same field of the same
// segment and message, whatever repetition or component they address: the
// test of values that span every repetition of their field.
bool SameHL7Field(IInterface* a, IInterface* b);

// HL7's explicit null: "" tells a receiver to delete the value, where an
// empty field tells it to keep what it has. A decoded read gives it as the
// empty text (as display and checks want it); a copy must pass it on.
inline constexpr const char* kHL7Null = "\"\"";
// Whether read, which just gave the empty text from source, reads the
// explicit null when repeated with the raw values of source's message on.
// Source is a typed object or a list over a segment's field; false for one
// bound to no message, or when the raw read raises.
bool HL7StoresNull(IInterface* source, const std::function<std::string()>& read);
// The text a copy routine writes for one text position of source: the
// getter's value, or kHL7Null where source stores the null.
template <class S, class I>
std::string HL7CopiedText(S* source, std::string (I::*get)()) {
  std::string value = (source->*get)();
  if (value.empty() && HL7StoresNull(source, [&] { return (source->*get)(); })) value = kHL7Null;
  return value;
}
// A getter that takes the wrapping reads unwrapped, as copies read.
template <class S, class I>
std::string HL7CopiedText(S* source, std::string (I::*get)(bool)) {
  std::string value = (source->*get)(false);
  if (value.empty() && HL7StoresNull(source, [&] { return (source->*get)(false); })) value = kHL7Null;
  return value;
}
// Item index of a repeating text.
template <class S, class I>
std::string HL7CopiedText(S* source, std::string (I::*get)(int32_t), int32_t index) {
  std::string value = (source->*get)(index);
  if (value.empty() && HL7StoresNull(source, [&] { return (source->*get)(index); })) value = kHL7Null;
  return value;
}
