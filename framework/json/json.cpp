/*
 * Holds JSON as a tree of reference-counted values, turns such a tree into text, and separately
 * offers a streaming writer that appends text to a buffer without any tree. Scalars write
 * themselves, while arrays and objects are walked with an explicit stack, and their children are
 * released through a per-thread list. Accessors that do not suit a value's type throw a mismatch
 * error by default. Objects keep their members in insertion order and add a name index once they
 * grow. The document class wraps one root value and reaches into it by paths such as .a[1].b,
 * which can also create what is missing.
 */
#include "framework/json/json.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "framework/core/strutils.h"
#include "framework/core/xmldatetime.h"
#include "platform/classes.h"

// ---------------------------------------------------------------------------
// Numbers

// 18 significant digits, "." whatever the locale.
std::string JSONNumberText(long double value) { return FloatToGeneralText(value, 18, -4, '.'); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Surrounding blanks are accepted, but the error message quotes the text as it was passed in. The
// decimal separator is "." under every locale, matching what JSONNumberText writes.
long double JSONTextToNumber(const std::string& text) {
  const std::string trimmed = Trim(text);
  const auto fail = [&] { return EConvertError("'" + text + "' is not a valid floating point value"); };
  long double v = 0;
  // Underflow reads as the tiny value or zero; only overflow fails.
  if (!TryDecimalTextToFloat(trimmed, '.', v)) throw fail();
  return v;
}

// ---------------------------------------------------------------------------
// Writers

void TJSONStringEncoder::Put(const char* text, size_t count) {
  // Comparing count with the room left avoids an addition that could wrap for a huge count. The
  // first test is needed because the subtraction would itself wrap if the length were already
  // above the limit.
  const size_t limit = static_cast<size_t>(kMaxLength);
  if (Length() > limit || count > limit - Length()) throw EJSONError("JSON text too long");
  AppendBuffer(text, count);
}

// Keeps one prepared string of CR, LF and indent characters and writes its first n bytes, so most
// breaks need a single append. With Indent 4, n is 6. A negative Indent counts as zero, which
// keeps room for the CR and LF.
void TJSONStringEncoder::LineBreak() {
  if (!FormatOutput) return;
  const size_t n = 2 + static_cast<size_t>(Indent > 0 ? Indent : 0);
  // The cached text is rebuilt when it is too short or the caller has changed IndentChar. At least
  // doubling its size keeps rebuilds rare as the nesting deepens.
  if (breakText_.size() < n || breakChar_ != IndentChar) {
    breakChar_ = IndentChar;
    breakText_.assign(std::max(n, 2 * breakText_.size()), IndentChar);
    breakText_[0] = '\r';
    breakText_[1] = '\n';
  }
  Put(breakText_.data(), n);
}

void TJSONStringEncoder::OpenBlock(char bracket) {
  Put(&bracket, 1);
  // The indent is raised before the break so that the first item already starts at the inner
  // level.
  Indent += IndentStep;
  LineBreak();
}

// Expects the output to end with the line break written after the last item, or after the opening
// bracket of an empty block. That break was indented for the inner level, so one step of it is
// taken back before the bracket goes out. With IndentStep 2 and an inner indent of 4, two
// characters are dropped and the bracket lands at column 2.
void TJSONStringEncoder::CloseBlock(char bracket) {
  Indent -= IndentStep;
  if (FormatOutput) {
    size_t n = Length();
    // Stops at the first character that is not IndentChar, so the CR and LF or real content are
    // not eaten when fewer indent characters are there.
    for (int32_t i = 0; i < IndentStep && n > 0 && LastChar() == IndentChar; ++i) SetLength(--n);
  }
  Put(&bracket, 1);
}

namespace {

// The loop variable is unsigned on purpose: with a signed char, bytes from 128 up would be
// negative and count as control characters. Such bytes need no escape, so UTF-8 text passes
// unchanged.
bool NeedsEscape(const std::string& text) {
  for (unsigned char c : text)
    if (c < 32 || c == '"' || c == '\\') return true;
  return false;
}

// The escaped body of a JSON string (without the quotes).
template <class Sink>
void EscapeInto(const std::string& text, Sink&& put) {
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char c : text) {
    switch (c) {
      case 8: put("\\b", 2); break;
      case 9: put("\\t", 2); break;
      case 10: put("\\n", 2); break;
      case 12: put("\\f", 2); break;
      case 13: put("\\r", 2); break;
      case '"': put("\\\"", 2); break;
      case '\\': put("\\\\", 2); break;
      default:
        if (c < 32) {
          const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          put(u, 6);
        } else {
          const char ch = static_cast<char>(c);
          put(&ch, 1);
        }
    }
  }
}

// The quoted JSON string into any buffer-like sink.
template <class Sink>
void QuoteInto(const std::string& text, Sink&& put) {
  put("\"", 1);
  // Text that needs no escape goes out in one call; the escaping path calls the sink once per
  // character.
  if (NeedsEscape(text))
    EscapeInto(text, put);
  else
    put(text.data(), text.size());
  put("\"", 1);
}

}  // namespace

void TJSONStringEncoder::WriteJSONString(const std::string& text) {
  QuoteInto(text, [this](const char* p, size_t n) { Put(p, n); });
}

void TJSONStringEncoder::WriteJSONNumber(long double value) {
  // JSON has no notation for NaN or infinity, so both are written as null and do not read back as
  // numbers.
  if (!std::isfinite(value))
    Put("null", 4);
  else
    Put(JSONNumberText(value));
}

// With a parent, the new encoder appends to the parent's buffer and does not own it, so the
// encoder that created the buffer must outlive those sharing it.
TJSONEncoder::TJSONEncoder(TJSONEncoder* parent)
    : buffer_(parent ? parent->buffer_ : new TStringBuffer(256, 256)), ownsBuffer_(parent == nullptr) {}

TJSONEncoder::~TJSONEncoder() {
  if (ownsBuffer_) delete buffer_;
}

// valueWritten_ means that a finished value stands just before the write position. Each write
// first pays the separator owed and later sets the flag again, so [1, 2] gets its comma when the 2
// arrives and none trails before the bracket.
void TJSONEncoder::Separator() {
  if (valueWritten_) {
    buffer_->Append(", ", 2);
    valueWritten_ = false;
  }
}

void TJSONEncoder::NamePart(const std::string& name) {
  Separator();
  // An empty name stands for an unnamed value, as in an array: the separator is still written, but
  // neither quotes nor a colon.
  if (name.empty()) return;
  QuoteInto(name, [this](const char* p, size_t n) { buffer_->Append(p, n); });
  buffer_->AppendChar(':');
}

void TJSONEncoder::BeginObject() {
  Separator();
  buffer_->AppendChar('{');
  // Clearing the flag keeps a separator from appearing before the first item. No stack of flags is
  // needed, since closing the block sets it again for the level outside.
  valueWritten_ = false;
}

void TJSONEncoder::EndObject() {
  buffer_->AppendChar('}');
  valueWritten_ = true;
}

void TJSONEncoder::BeginArray() {
  Separator();
  buffer_->AppendChar('[');
  valueWritten_ = false;
}

void TJSONEncoder::EndArray() {
  buffer_->AppendChar(']');
  valueWritten_ = true;
}

void TJSONEncoder::WriteString(const std::string& name, const std::string& text) {
  NamePart(name);
  QuoteInto(text, [this](const char* p, size_t n) { buffer_->Append(p, n); });
  valueWritten_ = true;
}

void TJSONEncoder::WriteInteger(const std::string& name, int64_t value) {
  NamePart(name);
  buffer_->Append(std::to_string(value));
  valueWritten_ = true;
}

void TJSONEncoder::WriteFloat(const std::string& name, long double value) {
  NamePart(name);
  // The streaming writer keeps fixed notation down to 0.00001.
  buffer_->Append(std::isfinite(value) ? FloatToGeneralText(value, 18, -5, '.') : std::string("null"));
  valueWritten_ = true;
}

void TJSONEncoder::WriteBoolean(const std::string& name, bool value) {
  NamePart(name);
  buffer_->Append(value ? "true" : "false");
  valueWritten_ = true;
}

void TJSONEncoder::WriteNull(const std::string& name) {
  NamePart(name);
  buffer_->Append("null", 4);
  valueWritten_ = true;
}

// The name alone already counts as a written member, so the next write through this encoder begins
// with a separator. The value therefore has to reach the buffer by another route, such as an
// encoder sharing it.
void TJSONEncoder::WriteName(const std::string& name) {
  NamePart(name);
  valueWritten_ = true;
}

// Pays the separator and marks an element as written, though its content is appended by someone
// else. The next write here then separates itself from that content.
void TJSONEncoder::BeginElement() {
  Separator();
  valueWritten_ = true;
}

void TJSONEncoder::Reset() {
  // Only the owner empties the buffer; a nested encoder would otherwise wipe the text its parent
  // has written so far.
  if (ownsBuffer_) buffer_->Reset(256, 256);
  valueWritten_ = false;
}

// ---------------------------------------------------------------------------
// Tree writing and release, both without recursion so that deep trees
// cannot overflow the stack.

namespace {

// One open container in WriteTree. Exactly one of the two pointers is set, next is the item to
// write next, and count is taken at opening, so the container must not change during the write.
struct WriteFrame {
  TJSONArray* array;
  TJSONObject* object;
  size_t next;
  size_t count;
};

// Writes the opening bracket and pushes a frame when v is one of this library's own containers.
// Returns false with nothing written for a scalar, or for a foreign class that merely reports a
// container type; the caller then lets the value write itself.
bool OpenContainer(IJSONValue* v, TJSONStringEncoder& w, std::vector<WriteFrame>& stack) {
  const TJSONValueType kind = v->GetValueType();
  if (kind == jt_array) {
    if (auto* a = dynamic_cast<TJSONArray*>(v)) {
      w.OpenBlock('[');
      stack.push_back({a, nullptr, 0, a->Items().size()});
      return true;
    }
  } else if (kind == jt_object) {
    if (auto* o = dynamic_cast<TJSONObject*>(v)) {
      w.OpenBlock('{');
      stack.push_back({nullptr, o, 0, o->Members().size()});
      return true;
    }
  }
  return false;
}

// Writes a container and everything below it in one loop. Nested containers become frames on the
// stack and do not call WriteTo, so depth costs heap memory and not call stack.
void WriteTree(IJSONValue* root, TJSONStringEncoder& w) {
  std::vector<WriteFrame> stack;
  OpenContainer(root, w, stack);
  const auto afterItem = [&w](const WriteFrame& f) {
    if (f.next < f.count) w.Put(",", 1);
    w.LineBreak();
  };
  while (!stack.empty()) {
    WriteFrame& f = stack.back();
    if (f.next == f.count) {
      w.CloseBlock(f.array ? ']' : '}');
      stack.pop_back();
      // The closed container was itself an item of the one below it, so the comma and line break
      // it owes are written now, from the parent's frame.
      if (!stack.empty()) afterItem(stack.back());
      continue;
    }
    // Advancing before the child is opened lets afterItem judge correctly once the child closes.
    // In [1,[2]] the outer next is 2 of 2 by then, so no comma follows the inner bracket.
    const size_t i = f.next++;
    IJSONValue* child;
    if (f.array) {
      child = f.array->Items()[i].get();
    } else {
      const TJSONObject::Member& m = f.object->Members()[i];
      w.WriteJSONString(m.name);
      w.Put(": ", 2);
      child = m.value.get();
    }
    // An empty reference is allowed as an item or member value and is written as null.
    if (!child) {
      w.Put("null", 4);
    } else if (OpenContainer(child, w, stack)) {
      // The push may have moved the frames, so f must not be used past this point.
      continue;  // its items follow; the separator comes when it closes
    } else {
      child->WriteTo(w);
    }
    afterItem(stack.back());
  }
}

// Children of containers being destroyed on this thread. The outermost
// destructor drains it, so releasing a deep tree runs in a loop.
thread_local std::vector<Ref<IJSONValue>>* tPendingRelease = nullptr;

template <class Take>
void ReleaseChildren(size_t count, Take&& take) {
  // A drain is already running further up this thread's call stack. The children are handed to its
  // list and this destructor returns without releasing them itself.
  if (tPendingRelease) {
    for (size_t i = 0; i < count; ++i)
      if (Ref<IJSONValue> v = take(i)) tPendingRelease->push_back(std::move(v));
    return;
  }
  std::vector<Ref<IJSONValue>> pending;
  tPendingRelease = &pending;
  for (size_t i = 0; i < count; ++i)
    if (Ref<IJSONValue> v = take(i)) pending.push_back(std::move(v));
  // For [[1]], the outer destructor queues the inner array. Releasing that runs its destructor,
  // which queues the 1 on this same list, and the next round frees it. A child still referenced
  // elsewhere merely loses one reference.
  while (!pending.empty()) {
    // The entry is taken off the list before its release, because that release may push to the
    // list and move its storage.
    Ref<IJSONValue> v = std::move(pending.back());
    pending.pop_back();
    v.reset();
  }
  // Must be cleared before pending goes out of scope, or the next container destroyed on this
  // thread would push to a dead list.
  tPendingRelease = nullptr;
}

[[noreturn]] void Mismatch(const char* what) { throw EJSONError(std::string("type mismatch - ") + what); }

[[noreturn]] void ListIndexError(int64_t index) {
  throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

// Indexed directly by the value type, so the order has to follow TJSONValueType and a new type
// needs its entry here.
const char* const kTypeNames[] = {"jt_null", "jt_boolean", "jt_number", "jt_string", "jt_array", "jt_object"};

// Walks path from start one step at a time, a step being .name or [index]; an empty path returns
// start itself. Without createClass a missing step throws. With it, missing steps are filled in on
// the way, and newValue, or else a fresh value from createClass, is stored only if the last step
// finds nothing.
Ref<IJSONValue> PathLookup(IJSONValue* start, const std::string& path, TJSONValueClass createClass,
                           const Ref<IJSONValue>& newValue) {
  Ref<IJSONValue> current(start);
  const size_t n = path.size();
  size_t i = 0;
  while (i < n) {
    Ref<IJSONValue> parent = current;
    std::string name;
    int32_t index = 0;
    const bool memberStep = path[i] == '.';
    if (memberStep) {
      if (!current->IsValueType(jt_object)) throw EJSONError("Lookup: not object path:=\"" + path + "\"");
      // A name runs up to the next "." or "[", so members whose names contain either character
      // cannot be reached by a path.
      size_t j = i + 1;
      while (j < n && path[j] != '.' && path[j] != '[') ++j;
      name.assign(path, i + 1, j - i - 1);
      i = j;
      current = current->GetAsObject()->Find(name);
    } else if (path[i] == '[') {
      if (!current->IsValueType(jt_array)) throw EJSONError("Lookup: not array");
      size_t j = i + 1;
      while (j < n && path[j] == '0') ++j;  // leading zeros
      const size_t first = j;
      while (j < n && IsDigit(path[j])) ++j;
      const Ref<IJSONArray> array = current->GetAsArray();
      const std::string digits = first == j ? "0" : path.substr(first, j - first);
      // The length test comes first and keeps std::stol and the later int32_t cast in range, since
      // nine digits reach at most 999999999. Leading zeros are already skipped, so [007] is index
      // 7. The index must exist even when createClass is given: a path does not lengthen an array.
      if (digits.size() > 9 || std::stol(digits) >= array->Count())
        throw EJSONError("Lookup: array index out of range (" + digits + ")");
      if (j >= n || path[j] != ']') throw EJSONError("Lookup: ] expected.");
      index = static_cast<int32_t>(std::stol(digits));
      i = j + 1;
      current = array->GetItem(index);
    } else {
      throw EJSONError("Lookup: .field or [index] expected.");
    }
    // Also false for an entry that exists but holds an empty reference, which is then treated like
    // a missing one.
    if (current) continue;
    if (!createClass) {
      if (memberStep) throw EJSONError("Lookup: undefined object reference (" + name + ")");
      throw EJSONError("Lookup: undefined object");
    }
    // i already points past this step, so the next character tells what the new value must be. For
    // .a.b with a missing, the "." after a asks for an object; at the end of the path the caller's
    // value is used.
    Ref<IJSONValue> made;
    if (i == n)
      made = newValue ? newValue : createClass();
    else if (path[i] == '.')
      made = Ref<IJSONValue>(static_cast<IJSONValue*>(new TJSONObject()));
    else if (path[i] == '[')
      made = Ref<IJSONValue>(static_cast<IJSONValue*>(new TJSONArray()));
    else
      throw EJSONError("Lookup: .field or [index] expected.");
    // SetValue rather than Add: a member present with an empty value is
    // filled in, not refused as a duplicate.
    if (memberStep)
      parent->GetAsObject()->SetValue(name, made);
    else
      parent->GetAsArray()->SetItem(index, made);
    current = made;
  }
  return current;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared value operations

template <class I>
Ref<IJSONArray> TJSONValue<I>::GetAsArray() { Mismatch("read array"); }
// Like its neighbours, the fallback for value classes that do not override this accessor. A class
// only implements the conversions it supports, and any other call ends in an EJSONError.
template <class I>
bool TJSONValue<I>::GetAsBoolean() { Mismatch("read boolean"); }
template <class I>
int64_t TJSONValue<I>::GetAsInteger() { Mismatch("read integer"); }
template <class I>
long double TJSONValue<I>::GetAsNumber() { Mismatch("read number"); }
template <class I>
Ref<IJSONObject> TJSONValue<I>::GetAsObject() { Mismatch("read object"); }
template <class I>
std::string TJSONValue<I>::GetAsString() { Mismatch("read string"); }
template <class I>
void TJSONValue<I>::SetAsBoolean(bool) { Mismatch("assign boolean"); }
template <class I>
void TJSONValue<I>::SetAsInteger(int64_t) { Mismatch("assign integer"); }
template <class I>
void TJSONValue<I>::SetAsNumber(long double) { Mismatch("assign number"); }
template <class I>
void TJSONValue<I>::SetAsString(const std::string&) { Mismatch("assign string"); }

template <class I>
std::string TJSONValue<I>::ToJSON() {
  TJSONStringEncoder w(4096, 4096);
  this->WriteTo(w);
  return w.GetText();
}

template <class I>
std::string TJSONValue<I>::GetValueTypeName() {
  return kTypeNames[this->GetValueType()];
}

template <class I>
Ref<IJSONValue> TJSONValue<I>::Lookup(const std::string& path, TJSONValueClass createClass,
                                      const Ref<IJSONValue>& newValue) {
  return PathLookup(this, path, createClass, newValue);
}

// The template bodies are in this source file, so every interface used as a base needs its
// instantiation here; a new value type without one would fail to link.
template class TJSONValue<IJSONNull>;
template class TJSONValue<IJSONBoolean>;
template class TJSONValue<IJSONNumber>;
template class TJSONValue<IJSONString>;
template class TJSONValue<IJSONArray>;
template class TJSONValue<IJSONObject>;

// ---------------------------------------------------------------------------
// Scalars

void TJSONNull::WriteTo(TJSONStringEncoder& writer) { writer.Put("null", 4); }

void TJSONBoolean::WriteTo(TJSONStringEncoder& writer) {
  if (value_)
    writer.Put("true", 4);
  else
    writer.Put("false", 5);
}

void TJSONNumber::WriteTo(TJSONStringEncoder& writer) { writer.WriteJSONNumber(value_); }

int64_t TJSONNumber::GetAsInteger() {
  // Fractions are cut towards zero, so -3.7 gives -3. The upper bound is exclusive because the
  // greatest int64_t is one below 2^63, and casting a value out of range would be undefined.
  const long double t = std::trunc(value_);
  // 2^63 is exact in extended precision; NaN fails both tests.
  if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L))
    throw EJSONError("number out of integer range");
  return static_cast<int64_t>(t);
}

void TJSONString::WriteTo(TJSONStringEncoder& writer) { writer.WriteJSONString(value_); }

// Only the exact lower-case words convert; "True" or "1" throws.
bool TJSONString::GetAsBoolean() {
  if (value_ == "true") return true;
  if (value_ == "false") return false;
  throw EJSONError("bad conversion of string to boolean");
}

// ---------------------------------------------------------------------------
// Arrays

TJSONArray::~TJSONArray() {
  ReleaseChildren(items_.size(), [this](size_t i) { return std::move(items_[i]); });
}

void TJSONArray::WriteTo(TJSONStringEncoder& writer) { WriteTree(this, writer); }

int32_t TJSONArray::Add(const Ref<IJSONValue>& value) {
  items_.push_back(value);
  return Count() - 1;
}

int32_t TJSONArray::AddString(const std::string& text) { return Add(Ref<IJSONValue>(new TJSONString(text))); }

int32_t TJSONArray::AddNumber(long double value) { return Add(Ref<IJSONValue>(new TJSONNumber(value))); }

int32_t TJSONArray::AddBoolean(bool value) { return Add(Ref<IJSONValue>(new TJSONBoolean(value))); }

// The array and the caller share the new object, so members the caller adds afterwards appear in
// the array.
int32_t TJSONArray::AddObject(Ref<IJSONObject>& object) {
  Ref<IJSONObject> made(new TJSONObject());
  const int32_t index = Add(made);
  object = std::move(made);
  return index;
}

Ref<IJSONValue> TJSONArray::GetItem(int32_t index) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return items_[static_cast<size_t>(index)];
}

// Unlike GetItem, accepts an index past the end and pads the gap with JSON nulls. Setting index 4
// in an array of two adds nulls at 2 and 3 and then the value, giving five items.
void TJSONArray::SetItem(int32_t index, const Ref<IJSONValue>& value) {
  if (index < 0) ListIndexError(index);
  while (Count() < index) items_.push_back(Ref<IJSONValue>(new TJSONNull()));
  if (index == Count())
    items_.push_back(value);
  else
    items_[static_cast<size_t>(index)] = value;
}

// ---------------------------------------------------------------------------
// Objects

namespace {
// Below this many members a scan beats hashing.
constexpr size_t kHashFrom = 8;
}  // namespace

TJSONObject::~TJSONObject() {
  ReleaseChildren(members_.size(), [this](size_t i) { return std::move(members_[i].value); });
}

void TJSONObject::WriteTo(TJSONStringEncoder& writer) { WriteTree(this, writer); }

int32_t TJSONObject::IndexOf(const std::string& name) const {
  // index_ is either empty or covers all members, so a non-empty one can answer "not found"
  // without a scan. Code that adds members must keep this so.
  if (!index_.empty()) {
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < members_.size(); ++i)
    if (members_[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t TJSONObject::Add(const std::string& name, const Ref<IJSONValue>& value) {
  return AddMoved(std::string(name), Ref<IJSONValue>(value));
}

// The duplicate check has to come before the move, both to leave the object unchanged on failure
// and because the message still needs the name.
int32_t TJSONObject::AddMoved(std::string&& name, Ref<IJSONValue>&& value) {
  if (IndexOf(name) >= 0) throw EJSONError("Duplicate object member name : " + name);
  const auto index = static_cast<int32_t>(members_.size());
  members_.push_back({std::move(name), std::move(value)});
  if (!index_.empty()) {
    // name has been moved from by now, so the key is taken from the stored member.
    index_.emplace(members_.back().name, index);
  } else if (members_.size() > kHashFrom) {
    // Reached once, when the ninth member arrives; the eight before it are indexed along with it.
    // From then on each added member enters the index singly.
    index_.reserve(members_.size() * 2);
    for (size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].name, static_cast<int32_t>(i));
  }
  return index;
}

int32_t TJSONObject::AddString(const std::string& name, const std::string& text) {
  return Add(name, Ref<IJSONValue>(new TJSONString(text)));
}

int32_t TJSONObject::AddBoolean(const std::string& name, bool value) {
  return Add(name, Ref<IJSONValue>(new TJSONBoolean(value)));
}

int32_t TJSONObject::AddNumber(const std::string& name, long double value) {
  return Add(name, Ref<IJSONValue>(new TJSONNumber(value)));
}

int32_t TJSONObject::AddStrings(const std::string& name, const TStringList& list) {
  Ref<TJSONArray> array(new TJSONArray());
  for (int32_t i = 0; i < list.Count(); ++i) array->AddString(list[i]);
  return Add(name, Ref<IJSONValue>(static_cast<IJSONValue*>(array.get())));
}

// JSON has no date type, so the value is stored as a string in XML date-time form, which
// GetDateTime converts back.
int32_t TJSONObject::AddDateTime(const std::string& name, TDateTime value) {
  return AddString(name, DateTimeToXMLText(value));
}

Ref<IJSONObject> TJSONObject::AddObject(const std::string& name) {
  Ref<IJSONObject> made(new TJSONObject());
  Add(name, made);
  return made;
}

Ref<IJSONArray> TJSONObject::AddArray(const std::string& name) {
  Ref<IJSONArray> made(new TJSONArray());
  Add(name, made);
  return made;
}

// Adds the other object's value references without cloning, so later changes inside a shared value
// show in both objects. A name already present throws midway, and the members added before it
// stay.
void TJSONObject::AddMembers(const Ref<IJSONObject>& other) {
  if (!other) return;
  const int32_t n = other->Count();
  for (int32_t i = 0; i < n; ++i) Add(other->GetName(i), other->GetItem(i));
}

// Returns an empty reference both for a missing name and for a member whose value is empty; Need
// and the getters with a default treat the two alike.
Ref<IJSONValue> TJSONObject::Find(const std::string& name) {
  const int32_t i = IndexOf(name);
  return i < 0 ? Ref<IJSONValue>() : members_[static_cast<size_t>(i)].value;
}

// A member of another type gives an empty reference here, the same as a missing one, where
// GetAsArray would throw.
Ref<IJSONArray> TJSONObject::FindArray(const std::string& name) {
  const Ref<IJSONValue> v = Find(name);
  return v && v->IsValueType(jt_array) ? v->GetAsArray() : Ref<IJSONArray>();
}

Ref<IJSONObject> TJSONObject::FindObject(const std::string& name) {
  const Ref<IJSONValue> v = Find(name);
  return v && v->IsValueType(jt_object) ? v->GetAsObject() : Ref<IJSONObject>();
}

Ref<IJSONValue> TJSONObject::Need(const std::string& name) {
  Ref<IJSONValue> v = Find(name);
  if (!v) throw EJSONError("Object member \"" + name + "\" not found.");
  return v;
}

std::string TJSONObject::GetString(const std::string& name) { return Need(name)->GetAsString(); }
bool TJSONObject::GetBoolean(const std::string& name) { return Need(name)->GetAsBoolean(); }
long double TJSONObject::GetNumber(const std::string& name) { return Need(name)->GetAsNumber(); }
int64_t TJSONObject::GetInteger(const std::string& name) { return Need(name)->GetAsInteger(); }
TDateTime TJSONObject::GetDateTime(const std::string& name) {
  return XMLTextToDateTime(Need(name)->GetAsString());
}

// def stands in only when nothing is found. A member that is present is converted, and a
// conversion that fails throws instead of falling back; the same holds for the other getters with
// a default.
bool TJSONObject::GetBooleanDef(const std::string& name, bool def) {
  const Ref<IJSONValue> v = Find(name);
  return v ? v->GetAsBoolean() : def;
}

int64_t TJSONObject::GetIntegerDef(const std::string& name, int64_t def) {
  const Ref<IJSONValue> v = Find(name);
  return v ? v->GetAsInteger() : def;
}

long double TJSONObject::GetNumberDef(const std::string& name, long double def) {
  const Ref<IJSONValue> v = Find(name);
  return v ? v->GetAsNumber() : def;
}

std::string TJSONObject::GetStringDef(const std::string& name, const std::string& def) {
  const Ref<IJSONValue> v = Find(name);
  return v ? v->GetAsString() : def;
}

Ref<IJSONValue> TJSONObject::GetItem(int32_t index) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return members_[static_cast<size_t>(index)].value;
}

std::string TJSONObject::GetName(int32_t index) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return members_[static_cast<size_t>(index)].name;
}

// Replacing keeps the member's name and position, so the output order and index_ stay valid
// without an update.
void TJSONObject::SetValue(const std::string& name, const Ref<IJSONValue>& value) {
  const int32_t i = IndexOf(name);
  if (i < 0)
    Add(name, value);
  else
    members_[static_cast<size_t>(i)].value = value;
}

// ---------------------------------------------------------------------------
// Documents

TJSONText::TJSONText(const Ref<IJSONValue>& root)
    : root_(root ? root : Ref<IJSONValue>(static_cast<IJSONValue*>(new TJSONObject()))) {}

Ref<IJSONText> TJSONText::CreateFromText(const std::string& text) {
  // Held by a reference from the start, so the document is released if loading throws.
  Ref<TJSONText> doc(new TJSONText());
  doc->LoadFromString(text);
  return Ref<IJSONText>(doc.get());
}

IJSONValue& TJSONText::Root() {
  if (!root_) throw EJSONError("JSON document has no root");
  return *root_;
}

Ref<IJSONValue> TJSONText::Find(const std::string& path, TJSONValueClass createClass,
                                const Ref<IJSONValue>& newValue) {
  return Root().Lookup(path, createClass, newValue);
}

Ref<IJSONArray> TJSONText::GetArray(const std::string& path) { return Find(path)->GetAsArray(); }
bool TJSONText::GetBoolean(const std::string& path) { return Find(path)->GetAsBoolean(); }
long double TJSONText::GetNumber(const std::string& path) { return Find(path)->GetAsNumber(); }
Ref<IJSONObject> TJSONText::GetObject(const std::string& path) { return Find(path)->GetAsObject(); }
std::string TJSONText::GetString(const std::string& path) { return Find(path)->GetAsString(); }
Ref<IJSONValue> TJSONText::Lookup(const std::string& path) { return Find(path); }

// A document without a root gives empty text here, whereas Root and the operations built on it
// throw.
std::string TJSONText::GetText() { return root_ ? root_->ToJSON() : std::string(); }

void TJSONText::SetArray(const std::string& path, const Ref<IJSONArray>& array) {
  Find(path, &JSONClassOf<TJSONArray>, array);
}

void TJSONText::SetObject(const std::string& path, const Ref<IJSONObject>& object) {
  Find(path, &JSONClassOf<TJSONObject>, object);
}

// The path is created as needed, ending in a new boolean. A value already there is kept and
// assigned in place, so one whose class refuses the assignment throws a mismatch. SetNumber and
// SetString work the same way.
void TJSONText::SetBoolean(const std::string& path, bool value) {
  Find(path, &JSONClassOf<TJSONBoolean>)->SetAsBoolean(value);
}

void TJSONText::SetNumber(const std::string& path, long double value) {
  Find(path, &JSONClassOf<TJSONNumber>)->SetAsNumber(value);
}

void TJSONText::SetString(const std::string& path, const std::string& value) {
  Find(path, &JSONClassOf<TJSONString>)->SetAsString(value);
}

// The whole text is built before the file function is called, so a missing root or a failing write
// of the tree throws before the file is touched.
void TJSONText::SaveToFile(const std::string& fileName) { SaveStringToFile(fileName, Root().ToJSON()); }
