#include "hl7/core/hl7message.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "framework/core/exceptions.h"
#include "framework/core/strutils.h"
#include "hl7/core/defaultvalues.h"

bool IsHL7HeaderSegmentId(std::string_view id) { return id == "MSH" || id == "FHS" || id == "BHS"; }

// ---- THL7Item ------------------------------------------------------------

std::string_view THL7Item::Text() const noexcept {
  switch (Tag()) {
    case kHeapText: {
      const TextBlock* b = Pointer<TextBlock>();
      return {b->data, b->length};
    }
    case kSubList: return {};
    case kBoth: return Pointer<Both>()->text;
    default: return {bytes_, static_cast<size_t>(Tag())};
  }
}

THL7List* THL7Item::Sub() const noexcept {
  if (Tag() == kSubList) return Pointer<THL7List>();
  if (Tag() == kBoth) return Pointer<Both>()->sub;
  return nullptr;
}

void THL7Item::AssignPlainText(std::string_view s) {
  if (s.size() <= kTag) {
    // s may point into this item's own text: keep it before releasing.
    char tmp[kTag];
    if (!s.empty()) std::memcpy(tmp, s.data(), s.size());
    Release();
    std::memcpy(bytes_, tmp, s.size());
    bytes_[kTag] = static_cast<char>(s.size());
    return;
  }
  TextBlock* b = static_cast<TextBlock*>(std::malloc(offsetof(TextBlock, data) + s.size()));
  if (!b) throw std::bad_alloc();
  b->length = s.size();
  std::memcpy(b->data, s.data(), s.size());
  Release();
  SetPointer(b, kHeapText);
}

void THL7Item::SetText(std::string_view s) {
  if (Tag() == kSubList) {
    if (s.empty()) return;
    SetPointer(new Both{Pointer<THL7List>(), std::string(s)}, kBoth);
  } else if (Tag() == kBoth) {
    Both* both = Pointer<Both>();
    if (!s.empty()) {
      both->text.assign(s);
      return;
    }
    THL7List* sub = both->sub;
    delete both;
    SetPointer(sub, kSubList);
  } else {
    AssignPlainText(s);
  }
}

THL7List* THL7Item::DetachSub() noexcept {
  THL7List* sub = nullptr;
  if (Tag() == kSubList) {
    sub = Pointer<THL7List>();
    bytes_[kTag] = 0;
  } else if (Tag() == kBoth) {
    Both* both = Pointer<Both>();
    sub = both->sub;
    both->sub = nullptr;
    std::string text = std::move(both->text);
    delete both;
    bytes_[kTag] = 0;
    AssignPlainText(text);
  }
  return sub;
}

void THL7Item::SetSub(THL7List* sub) {
  delete DetachSub();
  if (!sub) return;
  const std::string_view text = Text();
  if (text.empty()) {
    Release();
    SetPointer(sub, kSubList);
    return;
  }
  Both* both = new Both{sub, std::string(text)};
  Release();
  SetPointer(both, kBoth);
}

void THL7Item::Release() noexcept {
  switch (Tag()) {
    case kHeapText: std::free(Pointer<TextBlock>()); break;
    case kSubList: delete Pointer<THL7List>(); break;
    case kBoth: {
      Both* both = Pointer<Both>();
      delete both->sub;
      delete both;
      break;
    }
    default: break;
  }
  bytes_[kTag] = 0;
}

// ---- THL7List ------------------------------------------------------------

THL7List::THL7List(THL7_Message* message) : message_(message) {}

THL7List::~THL7List() = default;

void THL7List::SetDelimiter(const std::string& d) {
  hasDelimiter_ = !d.empty();
  delimiter_ = hasDelimiter_ ? d[0] : 0;
}

namespace {
[[noreturn]] void ItemIndexError(int32_t index) { throw EListError("List index out of bounds (" + IntToStr(index) + ")"); }
}  // namespace

THL7Item& THL7List::Item(int32_t index) {
  if (index < 0 || index >= Count()) ItemIndexError(index);
  return items_[static_cast<size_t>(index)];
}

const THL7Item& THL7List::Item(int32_t index) const {
  if (index < 0 || index >= Count()) ItemIndexError(index);
  return items_[static_cast<size_t>(index)];
}

void THL7List::AddText(std::string_view text) {
  items_.emplace_back();
  items_.back().SetText(text);
}

THL7List* THL7List::AddSubList(char delimiter) {
  items_.emplace_back();
  THL7List* sub = new THL7List(message_);
  sub->delimiter_ = delimiter;
  sub->hasDelimiter_ = true;
  items_.back().SetSub(sub);
  return sub;
}

void THL7List::Delete(int32_t index) {
  if (index < 0 || index >= Count()) ItemIndexError(index);
  items_.erase(items_.begin() + index);
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
}

void THL7List::Exchange(int32_t a, int32_t b) {
  if (a < 0 || a >= Count()) ItemIndexError(a);
  if (b < 0 || b >= Count()) ItemIndexError(b);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void THL7List::SetItemIndex(int32_t index) {
  itemIndex_ = index < -1 ? -1 : index;
  if (itemIndex_ >= Count()) items_.resize(static_cast<size_t>(itemIndex_) + 1);
}

THL7List* THL7List::GetSubList() {
  if (itemIndex_ < 0) message_->NoCurrentItem();
  THL7Item& item = Item(itemIndex_);
  if (!item.Sub()) item.SetSub(new THL7List(message_));
  return item.Sub();
}

void THL7List::ClearItems() {
  items_.clear();
  itemIndex_ = -1;
}

bool THL7List::HasContent() const {
  // A text counts even beside an empty sub-list: it is what such an item writes.
  for (const THL7Item& item : items_)
    if (!item.TextEmpty() || (item.Sub() && item.Sub()->HasContent())) return true;
  return false;
}

void THL7List::EncodeItems(TStringBuffer& buffer) {
  if (!HasContent()) return;
  while (!items_.empty()) {
    const THL7Item& last = items_.back();
    if (!last.TextEmpty() || (last.Sub() && last.Sub()->HasContent())) break;
    items_.pop_back();
  }
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0 && hasDelimiter_) buffer.AppendChar(delimiter_);
    THL7Item& item = items_[i];
    if (THL7List* sub = item.Sub(); sub && sub->HasContent()) {
      sub->EncodeItems(buffer);
    } else {
      const std::string_view text = item.Text();
      buffer.Append(text.data(), text.size());
    }
  }
}

std::string THL7List::GetHL7MessageString() {
  TStringBuffer buffer(256, 1024);
  EncodeItems(buffer);
  return buffer.GetText();
}

void THL7List::SetHL7MessageString(const std::string& text) {
  ClearItems();
  Split(text);
}

void THL7List::Split(std::string_view text) {
  const THL7_Message& m = *message_;
  size_t count = 1;
  if (hasDelimiter_)
    for (char c : text) count += c == delimiter_;
  items_.reserve(items_.size() + count);

  // The encoding characters of a header segment are its first stored field
  // and are never split.
  const bool headerFirst = m.headerRule_ && itemIndex_ == -1 && m.IsLevel(this, m.fieldC_);
  size_t start = 0;
  for (;;) {
    const size_t end = hasDelimiter_ ? text.find(delimiter_, start) : std::string_view::npos;
    const std::string_view item = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const int next = (headerFirst && items_.empty()) || !m.HoldsSeparator(item) ? -1 : m.NextDelimiter(delimiter_, item);
    if (next < 0) AddText(item);
    else AddSubList(static_cast<char>(next))->Split(item);
    itemIndex_ = Count() - 1;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

// ---- THL7_Message: delimiters ------------------------------------------

THL7_Message::THL7_Message() : defaultHD_(new TDefaultHD) { DelimitersChanged(); }

THL7_Message::~THL7_Message() = default;

void THL7_Message::SetDelimiterText(std::string& delimiter, const std::string& value) {
  if (delimiter == value) return;
  delimiter = value;
  DelimitersChanged();
}

void THL7_Message::DelimitersChanged() {
  converter_.reset();
  const auto code = [](const std::string& s) { return s.empty() ? -1 : static_cast<unsigned char>(s[0]); };
  fieldC_ = code(fieldSep_);
  componentC_ = code(componentSep_);
  repetitionC_ = code(repetitionSep_);
  escapeC_ = code(escapeChar_);
  subComponentC_ = code(subComponentSep_);
  separators_.reset();
  for (int c : {fieldC_, componentC_, repetitionC_, subComponentC_})
    if (c >= 0) separators_.set(static_cast<size_t>(c));
}

TFTConverter& THL7_Message::Converter() {
  if (!converter_) {
    std::string delimiters;
    for (const std::string* d : {&fieldSep_, &componentSep_, &repetitionSep_, &escapeChar_, &subComponentSep_})
      if (!d->empty()) delimiters.push_back((*d)[0]);
    converter_ = std::make_unique<TFTConverter>(delimiters, true, 85);
  }
  return *converter_;
}

bool THL7_Message::HoldsSeparator(std::string_view text) const {
  for (char c : text)
    if (CharInSet(c, separators_)) return true;
  return false;
}

int THL7_Message::NextDelimiter(char d, std::string_view text) const {
  const int dc = static_cast<unsigned char>(d);
  const auto holds = [&](int c) { return c >= 0 && text.find(static_cast<char>(c)) != std::string_view::npos; };
  // A character serving several roles counts at its highest level; a split
  // only goes down a level, so delimiters that coincide cannot nest forever.
  const auto level = [&](int c) {
    return c == fieldC_ ? 0 : c == repetitionC_ ? 1 : c == componentC_ ? 2 : c == subComponentC_ ? 3 : 4;
  };
  int next = -1;
  if (dc == fieldC_) next = holds(repetitionC_) ? repetitionC_ : componentC_;
  else if (dc == repetitionC_) next = componentC_;
  else if (dc == componentC_) next = holds(subComponentC_) ? subComponentC_ : -1;
  return next >= 0 && level(next) > level(dc) ? next : -1;
}

void THL7_Message::NoCurrentItem() const {
  E_Factory()->RaiseError<EHL7ParserException>(this, "Item index not specified in THL7List");
}

// ---- Segments ------------------------------------------------------------

THL7List* THL7_Message::FieldsOf(int32_t segment) const { return static_cast<THL7List*>(segments_.Objects(segment)); }

THL7List* THL7_Message::GetSegmentFields(int32_t i) { return FieldsOf(i); }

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
  segments_.InsertObject(i, id, nullptr);
  FireNewMessages();
}

int32_t THL7_Message::AddSegment(const std::string& id) { return segments_.AddObject(UpperCase(id), nullptr); }

void THL7_Message::DeleteSegment(int32_t i) {
  segments_.Delete(i);
  FireNewMessages();
}

void THL7_Message::ResetPosition() {
  fieldNo_ = 0;
  repeatNo_ = 0;
  componentNo_ = 0;
  subComponentNo_ = 0;
}

// ---- Parsing -------------------------------------------------------------

namespace {

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (UpCaseAscii(text[i]) != prefix[i]) return false;
  return true;
}

}  // namespace

void THL7_Message::SetHL7MessageString(const std::string& s) { Parse(s); }

void THL7_Message::LoadFromFile(const std::string& fileName) { Parse(LoadFileToString(fileName)); }

void THL7_Message::Parse(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);

  // Lines end at CR, LF or CR LF; a final line end adds no line.
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  size_t first = 0;
  while (first < lines.size() && IsBlankLine(lines[first])) ++first;
  size_t last = lines.size();
  while (last > first + 1 && IsBlankLine(lines[last - 1])) --last;

  Clear();
  if (first >= last) E_Factory()->RaiseError<EHL7ParserTooFewSegmentsException>(this, "Invalid Message, too few segments");
  if (!StartsWithNoCase(lines[first], "MSH") && !StartsWithNoCase(lines[first], "FHS"))
    E_Factory()->RaiseError<EHL7ParserNoMSHFHSException>(this, "No MSH/FHS at start of message");
  try {
    for (size_t i = first; i < last; ++i) ParseLine(lines[i]);
  } catch (...) {
    Clear();
    throw;
  }
  FireNewMessages();
}

void THL7_Message::ParseLine(std::string_view line) {
  if (line.size() < 3)
    E_Factory()->RaiseError<EHl7ParserSegmentTooShortException>(this, "Segment " + std::string(line) + "  too short");
  const std::string id(line.substr(0, 3));
  headerRule_ = IsHL7HeaderSegmentId(id);
  if (headerRule_) {
    if (line.size() < 9)
      E_Factory()->RaiseError<EHl7ParserInvalidSegmentTooShortException>(this, "Invalid " + id + " - too short");
    if (line[3] != line[8])
      E_Factory()->RaiseError<EHl7ParserInvalidDelimitersInMSHFHSException>(this,
                                                                             "Invalid delimilters in MSH/FHS Segment");
    if (readDelimitors_) {
      SetDelimiterText(fieldSep_, std::string(1, line[3]));
      SetDelimiterText(componentSep_, std::string(1, line[4]));
      SetDelimiterText(repetitionSep_, std::string(1, line[5]));
      SetDelimiterText(escapeChar_, std::string(1, line[6]));
      SetDelimiterText(subComponentSep_, line[7] == line[3] ? std::string("&") : std::string(1, line[7]));
    }
  }
  currentSegmentId_ = id;
  THL7List* fields = new THL7List(this);
  fields->SetDelimiter(fieldSep_);
  segments_.AddObject(id, fields);
  if (line.size() > 3 && static_cast<unsigned char>(line[3]) != fieldC_)
    E_Factory()->RaiseError<EHL7ParserFieldSeparatorNotFoundException>(this,
                                                                        "Field separator not found after segment name");
  fields->Split(line.substr(std::min<size_t>(4, line.size())));
}

void THL7_Message::SetSegmentText(int32_t i, const std::string& s) {
  THL7List* fields = FieldsOf(i);
  if (fields) {
    fields->ClearItems();
  } else {
    fields = new THL7List(this);
    fields->SetDelimiter(fieldSep_);
    segments_.PutObject(i, fields);
  }
  const std::string& id = segments_.Strings(i);
  currentSegmentId_ = id;
  headerRule_ = IsHL7HeaderSegmentId(id);
  const std::string prefix = id + fieldSep_;
  const std::string_view text(s);
  fields->Split(text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : text);
}

// ---- Encoding ------------------------------------------------------------

void THL7_Message::WriteSegmentText(int32_t i, TStringBuffer& buffer) {
  THL7List* fields = FieldsOf(i);
  buffer.Append(segments_.Strings(i));
  // A segment read under another header's delimiters keeps its own field
  // separator; the message's would make the text unreadable.
  if (fields && fields->HasDelimiter())
    buffer.AppendChar(fields->DelimiterChar());
  else if (!fieldSep_.empty())
    buffer.AppendChar(fieldSep_[0]);
  if (fields) fields->EncodeItems(buffer);
}

std::string THL7_Message::GetSegmentText(int32_t i) {
  TStringBuffer buffer(4096, 4096);
  WriteSegmentText(i, buffer);
  return buffer.GetText();
}

std::string THL7_Message::GetHL7MessageString() {
  const int32_t count = segments_.Count();
  buffer_.Reset(500 * static_cast<size_t>(count), 1024);
  for (int32_t i = 0; i < count; ++i) {
    WriteSegmentText(i, buffer_);
    buffer_.AppendChar('\r');
  }
  std::string text = buffer_.GetText();
  // The caller has the text now: a second copy kept here would double what
  // a large message holds.
  buffer_.Reset(0, 1024);
  return text;
}

namespace {
void WriteAll(TStream& stream, const std::string& text) {
  constexpr size_t kChunk = 1 << 30;
  for (size_t done = 0; done < text.size();) {
    const size_t n = std::min(kChunk, text.size() - done);
    stream.WriteBuffer(text.data() + done, static_cast<int32_t>(n));
    done += n;
  }
}
}  // namespace

void THL7_Message::SaveToFile(const std::string& fileName) {
  const std::string text = GetHL7MessageString();
  TFileStream file(fileName, fmCreate);
  WriteAll(file, text);
}

void THL7_Message::SaveToStream(TStream& stream) { WriteAll(stream, GetHL7MessageString()); }

// ---- Reading -------------------------------------------------------------

std::string THL7_Message::GetValue() {
  if (fieldNo_ == 0) return {};
  THL7List* list = FieldsOf(segmentIndex_);
  if (!list || fieldNo_ < 0) return {};
  list->SetItemIndex(fieldNo_ - 1);
  int32_t index = fieldNo_ - 1;

  if (repeatNo_ == 0) repeatNo_ = 1;
  THL7List* sub = list->SubList(index);
  if (sub && IsLevel(sub, repetitionC_)) {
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
    return s != nullptr || number == 1;
  };
  if (!descend(componentNo_, componentC_) || !descend(subComponentNo_, subComponentC_)) return {};

  const std::string_view text = list->Text(index);
  if (text.empty() || rawValues_) return std::string(text);
  // The encoding characters hold the escape character as a delimiter, not
  // as an escape: they are handed back as stored.
  if (fieldNo_ == 1 && IsHL7HeaderSegmentId(segments_.Strings(segmentIndex_))) return std::string(text);
  TFTConverter& converter = Converter();
  if (converter.DecodesUnchanged(text, wrapFormattedText_)) return std::string(text);
  char context[160];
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
  if (fieldNo_ < 1) NoCurrentItem();
  if (!list) {
    list = new THL7List(this);
    list->SetDelimiter(fieldSep_);
    segments_.PutObject(segmentIndex_, list);
  }
  list->SetItemIndex(fieldNo_ - 1);
  int32_t index = fieldNo_ - 1;

  const auto newList = [this](int separator) {
    THL7List* l = new THL7List(this);
    l->delimiter_ = static_cast<char>(separator);
    l->hasDelimiter_ = separator >= 0;
    return l;
  };
  const auto enter = [&](THL7List* next, int32_t number) {
    if (number < 1) NoCurrentItem();
    list = next;
    index = number - 1;
    list->SetItemIndex(index);
  };

  // An item without a sub-list gets one of the separator, its text moving
  // in as the first item.
  const auto pushDown = [&](THL7Item& item, int separator) {
    THL7List* l = newList(separator);
    if (!item.TextEmpty()) {
      l->AddText(item.Text());
      item.ClearText();
    }
    item.SetSub(l);
  };

  if (repeatNo_ != 0) {
    THL7Item& field = list->Item(index);
    if (!field.Sub()) {
      pushDown(field, repetitionC_);
    } else if (!IsLevel(field.Sub(), repetitionC_)) {
      THL7List* reps = newList(repetitionC_);
      reps->items_.emplace_back();
      reps->items_.back().SetSub(field.DetachSub());
      field.SetSub(reps);
    }
    enter(field.Sub(), repeatNo_);
  } else if (THL7List* reps = list->SubList(index); reps && IsLevel(reps, repetitionC_)) {
    enter(reps, 1);
  }

  const auto descend = [&](int separator, int32_t number) {
    THL7Item& item = list->Item(index);
    if (!item.Sub()) pushDown(item, separator);
    enter(item.Sub(), number);
  };
  if (componentNo_ != 0) {
    descend(componentC_, componentNo_);
    if (subComponentNo_ != 0) descend(subComponentC_, subComponentNo_);
  }

  THL7Item& target = list->Item(index);
  if (encodingChars) {
    target.SetText(componentSep_ + repetitionSep_ + escapeChar_ + subComponentSep_);
    return;
  }
  if (clearSubItemsOnWrite_) target.SetSub(nullptr);
  if (rawValues_) target.SetText(s);
  else target.SetText(Converter().Encode(s));
}

// ---- Counts --------------------------------------------------------------

int32_t THL7_Message::GetFieldCount() {
  const THL7List* fields = FieldsOf(segmentIndex_);
  return fields ? fields->Count() : 0;
}

int32_t THL7_Message::GetRepeatCount() {
  if (fieldNo_ == 0) return 0;
  int32_t index = 0;
  const THL7List* fields = FieldAt(segmentIndex_, fieldNo_, index);
  if (!fields) return 0;
  const THL7List* sub = fields->SubList(index);
  if (sub) return IsLevel(sub, repetitionC_) ? sub->Count() : 1;
  return fields->Text(index).empty() ? 0 : 1;
}

int32_t THL7_Message::GetComponentCount() {
  if (fieldNo_ == 0) return 0;
  int32_t index = 0;
  const THL7List* fields = FieldAt(segmentIndex_, fieldNo_, index);
  if (!fields) return 0;
  const THL7List* l = fields->SubList(index);
  if (!l || l->Count() == 0 || l->Count() < repeatNo_) return 0;
  if (IsLevel(l, repetitionC_)) {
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
  if (IsLevel(l, repetitionC_)) {
    l = l->SubList(repeat <= 1 ? 0 : repeat - 1);
    if (!l) return 0;
  } else if (repeat > 1) {
    return 0;  // a field without repetitions has only the first
  }
  const int32_t c = component < 1 ? 1 : component;
  if (l->Count() < c) return 0;
  const THL7List* subs = l->SubList(c - 1);
  return subs && subs->HasContent() ? subs->Count() : 0;
}

// ---- Field items ---------------------------------------------------------

void THL7_Message::DeleteFieldItem(int32_t seg, int32_t field, int32_t item) {
  int32_t index = 0;
  THL7List* fields = FieldAt(seg, field, index);
  if (!fields) return;
  THL7Item& f = fields->Item(index);
  THL7List* sub = f.Sub();
  if (sub && !IsLevel(sub, repetitionC_)) {
    f.SetSub(nullptr);
    f.ClearText();
  } else if (sub) {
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
  sub->Exchange(a - 1, b - 1);
}
