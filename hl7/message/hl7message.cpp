// The raw message: construction, its segments, the cursor's reads and
// writes, and the counts and item moves of fields.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "framework/core/exceptions.h"
#include "framework/core/strutils.h"
#include "hl7/message/hl7hd.h"
#include "hl7/message/hl7message.h"
#include "hl7/message/hl7treememory.h"

using namespace hl7_tree_memory;

// The match is exact, so a segment inserted as "msh" is no header here, and its first field is
// read and written like ordinary data.
bool IsHL7HeaderSegmentId(std::string_view id) { return id == "MSH" || id == "FHS" || id == "BHS"; }

THL7_Message::THL7_Message() : defaultHD_(new TDefaultHD) { delimiterSets_.push_back(std::make_unique<TDelimiters>()); }

THL7_Message::~THL7_Message() {
  // The segments' lists go first: their sub-lists return to the pool.
  segments_.Clear();
  ReleaseListPool();
  // The segments' lists let go of their own holds on it as they go.
  DropSlab(slab_);
}

void THL7_Message::NoCurrentItem() const {
  E_Factory()->RaiseError<EHL7ParserException>(this, "Item index not specified in THL7List");
}

// ---- Segments ------------------------------------------------------------

THL7List* THL7_Message::FieldsOf(int32_t segment) const { return static_cast<THL7List*>(segments_.Objects(segment)); }

THL7List* THL7_Message::GetSegmentFields(int32_t i) { return FieldsOf(i); }

// Turns a field number counted from 1 into an item index counted from 0. It gives nullptr, with
// index untouched, for a segment without fields or a number past the last field; unlike GetValue
// it adds no items. A bad segment index raises in FieldsOf.
THL7List* THL7_Message::FieldAt(int32_t segment, int32_t field, int32_t& index) const {
  THL7List* fields = FieldsOf(segment);
  if (!fields || field < 1 || field > fields->Count()) return nullptr;
  index = field - 1;
  return fields;
}

void THL7_Message::FireNewMessages() {
  if (onNewMessages_) onNewMessages_(this);
}

void THL7_Message::InsertSegment(int32_t i, const std::string& id) {
  // The new segment has no field list yet; the first SetValue on it makes one.
  segments_.InsertObject(i, id, nullptr);
  FireNewMessages();
}

int32_t THL7_Message::AddSegment(const std::string& id) { return segments_.AddObject(UpperCase(id), nullptr); }

void THL7_Message::DeleteSegment(int32_t i) {
  // The cursor's segment index is not adjusted: if it named this segment, it now names the one
  // that followed.
  segments_.Delete(i);
  FireNewMessages();
}

void THL7_Message::ResetPosition() {
  fieldNo_ = 0;
  repeatNo_ = 0;
  componentNo_ = 0;
  subComponentNo_ = 0;
}

// ---- Reading -------------------------------------------------------------

std::string THL7_Message::GetValue() {
  // Tested before the segment is looked up, so a cursor with neither segment nor field set reads
  // as empty instead of raising an index error.
  if (fieldNo_ == 0) return {};
  THL7List* list = FieldsOf(segmentIndex_);
  if (!list || fieldNo_ < 0) return {};
  // Even a read can lengthen the list: reading field 9 of a segment with 4 fields appends 5 empty
  // items. Without them the SubList call below would raise.
  list->SetItemIndex(fieldNo_ - 1);
  int32_t index = fieldNo_ - 1;
  TDelimiters& d = SetOf(list);

  // The 1 is stored in the cursor itself, as it is for component and subcomponent in descend. A
  // SetValue that follows without a reset therefore sees 1, not 0, and builds those levels.
  if (repeatNo_ == 0) repeatNo_ = 1;
  THL7List* sub = list->SubList(index);
  if (sub && IsLevel(sub, d.repetitionC)) {
    if (repeatNo_ < 1 || sub->Count() < repeatNo_) return {};
    list = sub;
    index = repeatNo_ - 1;
  } else if (repeatNo_ != 1) {
    return {};
  }

  // Component, then subcomponent: a sub-list of another kind keeps the level.
  const auto descend = [&](int32_t& number, int separator) {
    if (number == 0) number = 1;
    THL7List* s = list->SubList(index);
    if (s && IsLevel(s, separator)) {
      if (number < 1 || s->Count() < number) return false;
      list = s;
      index = number - 1;
      return true;
    }
    // A plain text is its own first part and has no other: in "123^^^X~456", repetition 2 gives
    // "456" for component 1 and nothing for component 2.
    return s != nullptr || number == 1;
  };
  if (!descend(componentNo_, d.componentC) || !descend(subComponentNo_, d.subComponentC)) return {};

  const std::string_view text = list->Text(index);
  if (text.empty() || rawValues_) return std::string(text);
  // The encoding characters hold the escape character as a delimiter, not
  // as an escape: they are handed back as stored.
  if (fieldNo_ == 1 && IsHL7HeaderSegmentId(segments_.Strings(segmentIndex_))) return std::string(text);
  TFTConverter& converter = d.Converter();
  if (converter.DecodesUnchanged(text, wrapFormattedText_)) return std::string(text);
  char context[160];
  // The fixed text takes 46 characters and five numbers at most 11 each, so 101 characters and the
  // NUL fit in 160.
  std::snprintf(context, sizeof context, "Segment:%d;Field%d:Repeat:%d:Component:%dSubComponent:%d",
                segmentIndex_ + 1, fieldNo_, repeatNo_, componentNo_, subComponentNo_);
  return converter.Decode(text, wrapFormattedText_, context);
}

// ---- Writing -------------------------------------------------------------

void THL7_Message::SetValue(const std::string& s) {
  if (segmentIndex_ == -1) return;
  THL7List* list = FieldsOf(segmentIndex_);
  const bool encodingChars = fieldNo_ == 1 && IsHL7HeaderSegmentId(segments_.Strings(segmentIndex_));
  // A raw value goes into the text as it is: a line end in it would start a
  // new segment when the message is written.
  if (rawValues_ && !encodingChars && s.find_first_of("\r\n") != std::string::npos)
    E_Factory()->RaiseError<EHL7ParameterError>(this, "A raw value cannot hold a line break (CR or LF)");
  // Checked before a list is made, so a refused write leaves a segment without fields as it was.
  if (fieldNo_ < 1) NoCurrentItem();
  if (!list) {
    list = new THL7List(this);
    list->SetDelimiter(Current().field);
    segments_.PutObject(segmentIndex_, list);
  }
  list->SetItemIndex(fieldNo_ - 1);
  int32_t index = fieldNo_ - 1;
  // Written with the delimiters the segment was read with.
  TDelimiters& d = SetOf(list);
  const THL7List* segment = list;
  // Sub-lists come from the segment's list and so share its delimiter set, even when the message's
  // current set is another.
  const auto newList = [segment](int separator) { return segment->NewSubList(separator); };
  const auto enter = [&](THL7List* next, int32_t number) {
    if (number < 1) NoCurrentItem();
    list = next;
    index = number - 1;
    // Growing the list here is what lets the later Item(index) calls succeed for a position that
    // did not exist.
    list->SetItemIndex(index);
  };

  // An item without a sub-list gets one of the separator, its text moving
  // in as the first item.
  const auto pushDown = [&](THL7Item& item, int separator) {
    // The text is copied into the new list before the item drops it; left in place, it would stay
    // beside the sub-list.
    THL7List* l = newList(separator);
    if (!item.TextEmpty()) {
      l->AddText(item.Text());
      item.ClearText();
    }
    item.SetSub(l);
  };

  // Writing "B" to repetition 2 of a field "A" first makes a repetition list holding "A", then
  // enters its second item, giving "A~B".
  if (repeatNo_ != 0) {
    THL7Item& field = list->Item(index);
    if (!field.Sub()) {
      pushDown(field, d.repetitionC);
    } else if (!IsLevel(field.Sub(), d.repetitionC)) {
      // The field holds components but no repetitions: they become the first repetition, so "A^B"
      // with "C" written to repetition 2 gives "A^B~C". DetachSub must come before SetSub, which
      // frees whatever sub-list the field still has.
      THL7List* reps = newList(d.repetitionC);
      reps->items_.emplace_back();
      reps->items_.back().SetSub(field.DetachSub());
      field.SetSub(reps);
    }
    enter(field.Sub(), repeatNo_);
  } else if (THL7List* reps = list->SubList(index); reps && IsLevel(reps, d.repetitionC)) {
    enter(reps, 1);
  }

  const auto descend = [&](int separator, int32_t number) {
    THL7Item& item = list->Item(index);
    if (!item.Sub()) pushDown(item, separator);
    enter(item.Sub(), number);
  };
  // A subcomponent number counts only together with a component number; with component 0 it is
  // ignored.
  if (componentNo_ != 0) {
    descend(d.componentC, componentNo_);
    if (subComponentNo_ != 0) descend(d.subComponentC, subComponentNo_);
  }

  THL7Item& target = list->Item(index);
  if (encodingChars) {
    // The passed value is not used: the field is rebuilt from the segment's own delimiters, "^~\&"
    // for the default set.
    target.SetText(d.component + d.repetition + d.escape + d.subComponent);
    return;
  }
  // With the flag off, a sub-list stays beside the new text, and while it has content EncodeItems
  // writes it instead of the text.
  if (clearSubItemsOnWrite_) target.SetSub(nullptr);
  if (rawValues_) target.SetText(s);
  else target.SetText(d.Converter().Encode(s));
}

// ---- Counts --------------------------------------------------------------

int32_t THL7_Message::GetFieldCount() {
  const THL7List* fields = FieldsOf(segmentIndex_);
  // Includes empty fields that a read appended and no encoding has dropped yet.
  return fields ? fields->Count() : 0;
}

int32_t THL7_Message::GetRepeatCount() {
  if (fieldNo_ == 0) return 0;
  int32_t index = 0;
  const THL7List* fields = FieldAt(segmentIndex_, fieldNo_, index);
  if (!fields) return 0;
  const THL7List* sub = fields->SubList(index);
  // A field with components but no repetitions, such as "A^B", counts as one.
  if (sub) return IsLevel(sub, SetOf(fields).repetitionC) ? sub->Count() : 1;
  return fields->Text(index).empty() ? 0 : 1;
}

int32_t THL7_Message::GetComponentCount() {
  if (fieldNo_ == 0) return 0;
  int32_t index = 0;
  const THL7List* fields = FieldAt(segmentIndex_, fieldNo_, index);
  if (!fields) return 0;
  const THL7List* l = fields->SubList(index);
  // Keeps the SubList call below within range. A plain text counts 0 components, although GetValue
  // reads it as component 1.
  if (!l || l->Count() == 0 || l->Count() < repeatNo_) return 0;
  if (IsLevel(l, SetOf(fields).repetitionC)) {
    // For "123^^^X~456" repetition 0 or 1 gives 4 components; repetition 2 is a plain text and
    // gives 0.
    const THL7List* components = l->SubList(repeatNo_ <= 1 ? 0 : repeatNo_ - 1);
    return components ? components->Count() : 0;
  }
  return repeatNo_ <= 1 ? l->Count() : 0;
}

int32_t THL7_Message::GetSubComponentCount(int32_t field, int32_t repeat, int32_t component) {
  if (field == 0) return 0;
  int32_t index = 0;
  const THL7List* fields = FieldAt(segmentIndex_, field, index);
  if (!fields) return 0;
  const THL7List* l = fields->SubList(index);
  if (!l || l->Count() == 0 || l->Count() < repeat) return 0;
  if (IsLevel(l, SetOf(fields).repetitionC)) {
    l = l->SubList(repeat <= 1 ? 0 : repeat - 1);
    if (!l) return 0;
  } else if (repeat > 1) {
    return 0;  // a field without repetitions has only the first
  }
  const int32_t c = component < 1 ? 1 : component;
  if (l->Count() < c) return 0;
  const THL7List* subs = l->SubList(c - 1);
  // Subcomponents that are all empty count as 0, not as the number of their positions.
  return subs && subs->HasContent() ? subs->Count() : 0;
}

// ---- Field items ---------------------------------------------------------

void THL7_Message::DeleteFieldItem(int32_t seg, int32_t field, int32_t item) {
  int32_t index = 0;
  THL7List* fields = FieldAt(seg, field, index);
  if (!fields) return;
  THL7Item& f = fields->Item(index);
  THL7List* sub = f.Sub();
  // Without repetitions the whole field is emptied, whatever item says. The field's place stays,
  // so later fields keep their numbers.
  if (sub && !IsLevel(sub, SetOf(fields).repetitionC)) {
    f.SetSub(nullptr);
    f.ClearText();
  } else if (sub) {
    // Later repetitions move up by one: deleting item 1 of "A~B" leaves "B". A number out of range
    // changes nothing.
    if (item >= 1 && item <= sub->Count()) sub->Delete(item - 1);
  } else if (item == 0 || item == 1) {
    f.ClearText();
  }
}

void THL7_Message::ExchangeFieldItems(int32_t seg, int32_t field, int32_t a, int32_t b) {
  int32_t index = 0;
  THL7List* fields = FieldAt(seg, field, index);
  if (!fields) return;
  THL7List* sub = fields->SubList(index);
  if (!sub || a < 1 || b < 1 || a > sub->Count() || b > sub->Count()) return;
  // Positions count from 1 in whichever sub-list the field has: 1 and 2 turn "A~B" into "B~A" and
  // "A^B" into "B^A".
  sub->Exchange(a - 1, b - 1);
}
