#include "hl7/typed/hl7objects.h"

#include <cassert>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/restoreonexit.h"
#include "hl7/typed/listcopies.h"
#include "platform/sysutils.h"

// ---- THL7MessageBase -----------------------------------------------------

int32_t THL7MessageBase::_AddRef() { return owner_ ? owner_->_AddRef() : -1; }

int32_t THL7MessageBase::_Release() { return owner_ ? owner_->_Release() : -1; }

void THL7MessageBase::SetFieldNo(int32_t n) {
  if (n == fieldNo_) return;
  fieldNo_ = n;
  if (IsSegmentObject()) return;
  for (THL7MessageBase* child : children_) child->SetFieldNo(n);
}

void THL7MessageBase::SetRepetition(int32_t n) {
  if (n == repetition_) return;
  repetition_ = n;
  if (IsSegmentObject()) return;
  for (THL7MessageBase* child : children_) child->SetRepetition(n);
}

void THL7MessageBase::SetSegmentIndex(int32_t) { throw Exception("Should only be set on Segment Object"); }

int32_t THL7MessageBase::GetSegmentIndex() {
  if (!owner_) throw Exception("Field object " + ClassName() + " has no owner segment");
  return owner_->GetSegmentIndex();
}

Ref<IHL7Message> THL7MessageBase::GetMessage() { return owner_ ? owner_->GetMessage() : Ref<IHL7Message>(); }

Ref<IHL7Message> THL7MessageBase::BoundMessage() {
  if (!owner_) throw Exception("Field object " + ClassName() + " has no owner segment");
  Ref<IHL7Message> message = GetMessage();
  if (!message) throw Exception("Segment object " + owner_->ClassName() + " is not bound to a message");
  return message;
}

void THL7MessageBase::AddChild(THL7MessageBase* child) {
  assert(child && child != this);
  children_.push_back(child);
  child->owner_ = owner_;
}

THL7MessageBase* THL7MessageBase::GetChild(int32_t index) const {
  if (index < 0 || index >= ChildCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return children_[static_cast<size_t>(index)];
}

void THL7MessageBase::PositionMessage() { PositionOn(*BoundMessage()); }

void THL7MessageBase::PositionOn(IHL7Message& message) {
  message.ResetPosition();
  message.SetSegmentIndex(GetSegmentIndex());
  message.SetRepeatNo(repetition_);
  message.SetFieldNo(fieldNo_);
}

namespace {
// Puts a segment's repetition back to 0 when an access ends, raising or not.
class TRepetitionReset {
 public:
  explicit TRepetitionReset(THL7MessageBase& object) : object_(object) {}
  ~TRepetitionReset() {
    if (object_.IsSegmentObject()) object_.SetRepetition(0);
  }
  TRepetitionReset(const TRepetitionReset&) = delete;
  TRepetitionReset& operator=(const TRepetitionReset&) = delete;

 private:
  THL7MessageBase& object_;
};
}  // namespace

std::string THL7MessageBase::GetComponentValue(int32_t component, int32_t subComponent) {
  TRepetitionReset reset(*this);
  Ref<IHL7Message> message = BoundMessage();
  PositionOn(*message);
  message->SetComponentNo(component);
  message->SetSubComponentNo(subComponent);
  return message->GetValue();
}

void THL7MessageBase::SetComponentValue(const std::string& value, int32_t component, int32_t subComponent) {
  TRepetitionReset reset(*this);
  Ref<IHL7Message> message = BoundMessage();
  if (value.empty() && !message->GetClearSubItemsOnWrite()) return;
  PositionOn(*message);
  message->SetComponentNo(component);
  message->SetSubComponentNo(subComponent);
  message->SetValue(value);
}

std::string THL7MessageBase::GetNestedValue(int32_t outer, int32_t component, int32_t subComponent) {
  return outer != 0 ? GetComponentValue(outer, component) : GetComponentValue(component, subComponent);
}

void THL7MessageBase::SetNestedValue(int32_t outer, const std::string& value, int32_t component,
                                     int32_t subComponent) {
  if (outer != 0) {
    SetComponentValue(value, outer, component);
  } else {
    SetComponentValue(value, component, subComponent);
  }
}

int32_t THL7MessageBase::GetComponentCount() {
  PositionMessage();
  return GetMessage()->GetComponentCount();
}

int32_t THL7MessageBase::GetRepeatCount() {
  PositionMessage();
  return GetMessage()->GetRepeatCount();
}

int32_t THL7MessageBase::GetFieldCount() {
  PositionMessage();
  return GetMessage()->GetFieldCount();
}

int32_t THL7MessageBase::GetSubComponentCount(int32_t component) {
  // The raw count reads the segment under the cursor: put it on this one,
  // or another segment's subcomponents are counted.
  PositionMessage();
  return GetMessage()->GetSubComponentCount(fieldNo_, repetition_, component);
}

int32_t THL7MessageBase::StoredField(int32_t hl7Field) const {
  assert(hl7Field >= 1);
  return owner_ && owner_->IsHeaderSegment() ? hl7Field - 1 : hl7Field;
}

// ---- THL7MessageSegment --------------------------------------------------

THL7MessageSegment::THL7MessageSegment() : THL7MessageBase(this) { kind_ = kSegmentKind; }

THL7MessageSegment::THL7MessageSegment(Ref<IHL7Message> message) : THL7MessageSegment() {
  message_ = std::move(message);
}

THL7MessageSegment::~THL7MessageSegment() {
  if (refCount_.load() != 0 && !logged_) LogFreedWhileHeld(ClassName());
}

int32_t THL7MessageSegment::_AddRef() { return refCount_.fetch_add(1) + 1; }

int32_t THL7MessageSegment::_Release() {
  const int32_t n = refCount_.fetch_sub(1) - 1;
  assert(n >= 0 && "segment released more often than referenced");
  if (n == 0) delete this;
  return n;
}

void THL7MessageSegment::Free() {
  if (refCount_.load() != 0) {
    LogFreedWhileHeld(ClassName());  // here the class name is still the whole one
    logged_ = true;
  }
  delete this;
}

void THL7MessageSegment::LogFreedWhileHeld(const std::string& className) noexcept {
  try {
    Ref<IebLog> log = GetFramework()->GetLog();
    if (log) log->Log(2, "******Freeing Segment with refcount of " + std::to_string(refCount_.load()), className);
  } catch (...) {
    // No framework or no log (shut down, or never started): freeing goes on.
  }
}

void THL7MessageSegment::SetSegmentIndex(int32_t n) {
  if (n == segmentIndex_) return;
  segmentIndex_ = n;
  SegmentChanged();
}

void THL7MessageSegment::SetMessage(Ref<IHL7Message> message) {
  message_ = std::move(message);
  SegmentChanged();
}

void THL7MessageSegment::DeleteFieldItem(int32_t field, int32_t item) {
  PositionMessage();
  message_->DeleteFieldItem(segmentIndex_, field, item);
}

void THL7MessageSegment::ExchangeFieldItems(int32_t field, int32_t a, int32_t b) {
  PositionMessage();
  message_->ExchangeFieldItems(segmentIndex_, field, a, b);
}

std::string THL7MessageSegment::GetFieldValue(int32_t field, int32_t repetition, int32_t component,
                                              int32_t subComponent) {
  SetFieldNo(field);
  SetRepetition(repetition);
  return GetComponentValue(component, subComponent);
}

std::string THL7MessageSegment::GetSegmentText() { return BoundMessage()->GetSegmentText(segmentIndex_); }

bool THL7MessageSegment::GetInterface(const TGUID& iid, void** obj) {
  return THL7MessageBase::GetInterface(iid, obj) ||
         eb_detail::QueryOne<IHL7SegmentAccess>(static_cast<IHL7SegmentAccess*>(this), iid, obj);
}

// ---- Places --------------------------------------------------------------

THL7MessageBase* HL7TypedObject(IInterface* intf) {
  // Only THL7Object implements IHL7Assignable, and every typed object
  // answers it: a virtual call instead of a cast search, which cost more
  // than the null test that asks for it most.
  Ref<IHL7Assignable> assignable = Supports<IHL7Assignable>(intf);
  return assignable ? static_cast<THL7Object*>(assignable.get())->AsMessageBase() : nullptr;
}

namespace {

// Both typed objects over one field of one segment of one message.
bool SameField(THL7MessageBase* x, THL7MessageBase* y) {
  if (!x || !y) return false;
  if (x == y) return true;
  if (!x->Owner() || !y->Owner()) return false;
  Ref<IHL7Message> mx = x->GetMessage();
  if (!mx || mx != y->GetMessage()) return false;
  return x->GetSegmentIndex() == y->GetSegmentIndex() && x->FieldNo() == y->FieldNo();
}

}  // namespace

bool SameHL7Field(IInterface* a, IInterface* b) { return SameField(HL7TypedObject(a), HL7TypedObject(b)); }

bool SameHL7Place(IInterface* a, IInterface* b) {
  THL7MessageBase* x = HL7TypedObject(a);
  THL7MessageBase* y = HL7TypedObject(b);
  if (!SameField(x, y)) return false;
  if (x == y) return true;
  const auto first = [](int32_t repetition) { return repetition < 1 ? 1 : repetition; };
  return first(x->Repetition()) == first(y->Repetition()) && x->OuterComponent() == y->OuterComponent();
}

bool SameHL7Segment(IInterface* a, IInterface* b) {
  THL7MessageBase* x = HL7TypedObject(a);
  THL7MessageBase* y = HL7TypedObject(b);
  if (!x || !y || !x->IsSegmentObject() || !y->IsSegmentObject()) return false;
  if (x == y) return true;
  Ref<IHL7Message> mx = x->GetMessage();
  return mx && mx == y->GetMessage() && x->GetSegmentIndex() == y->GetSegmentIndex();
}

bool HL7StoresNull(IInterface* source, const std::function<std::string()>& read) {
  THL7MessageBase* object = HL7TypedObject(source);
  if (!object)
    if (Ref<IHL7ListPlace> place = Supports<IHL7ListPlace>(source)) object = HL7TypedObject(place->GetListOwner());
  Ref<IHL7Message> message = object ? object->GetMessage() : Ref<IHL7Message>();
  if (!message || message->GetRawValues()) return false;
  const TRestoreOnExit raw([message](bool v) { message->SetRawValues(v); }, false, true);
  try {
    return read() == kHL7Null;
  } catch (const Exception&) {
    return false;  // a getter that reads more than the stored text; its empty value stands
  }
}
