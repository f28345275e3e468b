/*
 * Keeps an HL7 message as segments, each a tree of lists split at the field, repetition, component
 * and subcomponent separators. Parse cuts the text into lines, ParseLine notes a line's separators
 * as tokens, Fill builds the tree from them, and EncodeItems turns the tree back into text. Parsed
 * items view a copy of the text in memory blocks that the lists hold, so items go before blocks.
 * Each list names the delimiter set it was made under, so segments of differently delimited
 * headers can stand together. GetValue and SetValue work at the position members, which must be
 * set first.
 */
#include "hl7/core/hl7message.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "framework/core/exceptions.h"
#include "framework/core/strutils.h"
#include "hl7/core/defaultvalues.h"

// These segments store their encoding characters as the first field, which is why splitting,
// reading and writing treat that field apart.
bool IsHL7HeaderSegmentId(std::string_view id) { return id == "MSH" || id == "FHS" || id == "BHS"; }

// ---- THL7Item ------------------------------------------------------------

std::string_view THL7Item::Text() const noexcept {
  // The byte at kTag is both tag and length: for a text of up to kTag bytes held in place it is
  // the length, other values name what the pointer leads to. A sub-list without text reads as
  // empty.
  switch (Tag()) {
    case kHeapText: {
      const TextBlock* b = Pointer<TextBlock>();
      return {b->data, b->length};
    }
    case kView: {
      uint32_t length;
      std::memcpy(&length, bytes_ + sizeof(char*), sizeof length);
      return {Pointer<const char>(), length};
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
  // Allocated and copied before Release, for s may point into the text being replaced, and a
  // failed allocation leaves the item as it was.
  TextBlock* b = static_cast<TextBlock*>(std::malloc(offsetof(TextBlock, data) + s.size()));
  if (!b) throw std::bad_alloc();
  b->length = s.size();
  std::memcpy(b->data, s.data(), s.size());
  Release();
  SetPointer(b, kHeapText);
}

// Keeps only a pointer to a text too long for the item, so s must stay in place as long as the
// item shows it; the copy in a list's block does. Only for an empty item: nothing is released
// here.
void THL7Item::SetView(std::string_view s) {
  assert(Tag() == 0);
  if (s.size() <= kTag) {
    if (!s.empty()) std::memcpy(bytes_, s.data(), s.size());
    bytes_[kTag] = static_cast<char>(s.size());
    return;
  }
  if (s.size() > UINT32_MAX) {
    SetText(s);
    return;
  }
  const uint32_t length = static_cast<uint32_t>(s.size());
  SetPointer(s.data(), kView);
  std::memcpy(bytes_ + sizeof(char*), &length, sizeof length);
}

void THL7Item::SetText(std::string_view s) {
  // An item may hold a sub-list and a text at once. Setting a text keeps the sub-list, and
  // clearing the text of such an item goes back to the sub-list alone.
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
    // Moved out first, as both goes away next. With the tag at 0 the assignment below finds
    // nothing to release.
    std::string text = std::move(both->text);
    delete both;
    bytes_[kTag] = 0;
    AssignPlainText(text);
  }
  return sub;
}

// Takes ownership of sub and destroys the list held before; null just removes it. The item's text
// is kept beside the new list.
void THL7Item::SetSub(THL7List* sub) {
  THL7List::Destroy(DetachSub());
  if (!sub) return;
  const std::string_view text = Text();
  if (text.empty()) {
    Release();
    SetPointer(sub, kSubList);
    return;
  }
  // The text is copied while the item still holds it; Release would free it.
  Both* both = new Both{sub, std::string(text)};
  Release();
  SetPointer(both, kBoth);
}

// Frees what the tag says the item owns and leaves it an empty text. A view owns nothing: its
// bytes belong to the list's block.
void THL7Item::Release() noexcept {
  switch (Tag()) {
    case kHeapText: std::free(Pointer<TextBlock>()); break;
    case kSubList: THL7List::Destroy(Pointer<THL7List>()); break;
    case kBoth: {
      Both* both = Pointer<Both>();
      THL7List::Destroy(both->sub);
      delete both;
      break;
    }
    default: break;
  }
  bytes_[kTag] = 0;
}

// ---- THL7Items -----------------------------------------------------------

void THL7Items::Reallocate(size_t capacity) {
  if (capacity > (1u << 31) - 1) throw std::bad_alloc();
  void* data = std::malloc(capacity * sizeof(THL7Item));
  if (!data) throw std::bad_alloc();
  // Items are moved as plain bytes, without constructors; that works because an item holds no
  // pointer into itself.
  if (count_ > 0) std::memcpy(data, static_cast<void*>(data_), count_ * sizeof(THL7Item));
  // A borrowed array lies in the list's block and goes with it, so it must not reach free.
  if (!borrowed_) std::free(data_);
  data_ = static_cast<THL7Item*>(data);
  capacity_ = static_cast<uint32_t>(capacity);
  borrowed_ = false;
}

void THL7Items::erase(size_t i) {
  data_[i].~THL7Item();
  std::memmove(static_cast<void*>(data_ + i), static_cast<void*>(data_ + i + 1), (count_ - i - 1) * sizeof(THL7Item));
  --count_;
}

void THL7Items::resize(size_t n) {
  reserve(n);
  while (count_ > n) pop_back();
  while (count_ < n) new (data_ + count_++) THL7Item;
}

// ---- THL7List ------------------------------------------------------------

THL7List::THL7List(THL7_Message* message) : message_(message), delimiterSet_(message->currentSet_) {
  // From now on a list depends on this delimiter set, so TakeHeaderDelimiters must add a set and
  // not replace this one.
  message->currentSetUsed_ = true;
}

THL7List::~THL7List() {
  items_.Forget();  // before the block that holds them and their views
  ReleaseBlock();
}

void THL7List::Destroy(THL7List* list) noexcept {
  if (!list) return;
  // A list placed in a block gets its destructor run and no more; its memory goes when the block
  // does.
  if (list->inBlock_) list->~THL7List();
  else delete list;
}

namespace {

// A chunk of tree memory. A segment's tree is carved from a slab the
// message shares among the segments it parses (the count says how many
// lists hold it), or, when large, from a chain of chunks of its own. A
// chunk of size 0 ends a chain: it holds the slab the tree started in.
struct TChunk {
  void* next;   // the list's next chunk (own chains only), or the slab held
  size_t size;  // bytes after the header
  size_t used;
  size_t refs;
};
constexpr size_t kChunkHeader = (sizeof(TChunk) + 15) & ~size_t{15};
constexpr size_t kSmallestSlab = 1024;
constexpr size_t kLargestSlab = 64 * 1024;
constexpr size_t kMostShared = 16 * 1024;

TChunk* NewChunk(size_t size, void* next) {
  TChunk* chunk = static_cast<TChunk*>(std::malloc(kChunkHeader + size));
  if (!chunk) throw std::bad_alloc();
  *chunk = TChunk{next, size, 0, 1};
  return chunk;
}

// The count is a plain number, not an atomic one: a message and its lists must be used and freed
// by one thread at a time.
void DropSlab(void* slab) noexcept {
  TChunk* chunk = static_cast<TChunk*>(slab);
  if (chunk && --chunk->refs == 0) std::free(chunk);
}

constexpr size_t Aligned(size_t bytes) { return (bytes + 15) & ~size_t{15}; }

// About what a parsed segment's sub-lists and items take per separator.
constexpr size_t kTreeBytesPerSeparator = 48;

}  // namespace

void THL7List::ReleaseBlock() noexcept {
  if (sharedBlock_) {
    DropSlab(block_);
    block_ = nullptr;
    sharedBlock_ = false;
    return;
  }
  // A chain of the list's own: each chunk is freed in turn. The chunk of size 0 is the end, and
  // its next is no chunk of the chain but the slab, of which just one hold is given up.
  while (block_) {
    TChunk* chunk = static_cast<TChunk*>(block_);
    block_ = chunk->size == 0 ? nullptr : chunk->next;
    if (chunk->size == 0) DropSlab(chunk->next);
    std::free(chunk);
  }
}

void* THL7List::Carve(size_t bytes) {
  bytes = Aligned(bytes);
  TChunk* chunk = static_cast<TChunk*>(block_);
  // On a shared slab this tests the room left for all its users, so a list may go past its
  // estimate as long as the slab lasts.
  if (!chunk || chunk->size - chunk->used < bytes) {
    if (sharedBlock_) {
      // The tree outgrew the room its slab had: the rest goes to chunks of
      // the list's own, which end in a hold on the slab.
      block_ = chunk = NewChunk(0, block_);
      sharedBlock_ = false;
    }
    // A tree that outgrows its estimate adds chunks of moderate size: the
    // first one may hold a long text.
    const size_t size = std::max(bytes, chunk ? std::clamp(chunk->size / 2, size_t{256}, size_t{65536}) : size_t{256});
    // The size is half the last chunk's, within 256 and 65536 bytes, or the request when that is
    // larger: a full chunk of 4000 bytes is followed by one of 2000. What was left of the old
    // chunk stays unused.
    block_ = chunk = NewChunk(size, block_);
  }
  void* p = reinterpret_cast<char*>(chunk) + kChunkHeader + chunk->used;
  chunk->used += bytes;
  return p;
}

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

THL7List* THL7List::NewSubList(int delimiter) const {
  // Made under this list's delimiter set, not the message's current one, so a segment read under
  // an earlier header keeps its own separators. A negative delimiter stands for none.
  THL7List* sub = new THL7List(message_, delimiterSet_);
  sub->delimiter_ = static_cast<char>(delimiter);
  sub->hasDelimiter_ = delimiter >= 0;
  return sub;
}

void THL7List::Delete(int32_t index) {
  if (index < 0 || index >= Count()) ItemIndexError(index);
  items_.erase(static_cast<size_t>(index));
  // Keeps the current index inside the list; deleting the only item leaves -1.
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
}

void THL7List::Exchange(int32_t a, int32_t b) {
  if (a < 0 || a >= Count()) ItemIndexError(a);
  if (b < 0 || b >= Count()) ItemIndexError(b);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void THL7List::SetItemIndex(int32_t index) {
  // Going past the end adds empty items: with 3 items, index 5 makes 6. Reads through GetValue
  // grow a segment this way too; EncodeItems drops such empty items at the end again.
  itemIndex_ = index < -1 ? -1 : index;
  if (itemIndex_ >= Count()) items_.resize(static_cast<size_t>(itemIndex_) + 1);
}

THL7List* THL7List::GetSubList() {
  if (itemIndex_ < 0) message_->NoCurrentItem();
  THL7Item& item = Item(itemIndex_);
  if (!item.Sub()) item.SetSub(NewSubList(-1));
  return item.Sub();
}

void THL7List::ClearItems() {
  // Items go first: they view, and may lie in, the block that ReleaseBlock frees.
  items_.Forget();
  itemIndex_ = -1;
  ReleaseBlock();
}

bool THL7List::HasContent() const {
  // A text counts even beside an empty sub-list: it is what such an item writes.
  for (const THL7Item& item : items_)
    if (!item.TextEmpty() || (item.Sub() && item.Sub()->HasContent())) return true;
  return false;
}

void THL7List::EncodeItems(TStringBuffer& buffer) {
  if (!HasContent()) return;
  // Writing changes the list: empty items at its end go for good, so "A^B^^" comes out as "A^B".
  // Empty items in the middle keep their delimiters, as in "A^^B".
  while (!items_.empty()) {
    const THL7Item& last = items_.back();
    if (!last.TextEmpty() || (last.Sub() && last.Sub()->HasContent())) break;
    items_.pop_back();
  }
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0 && hasDelimiter_) buffer.AppendChar(delimiter_);
    THL7Item& item = items_[i];
    // A sub-list with content is written in place of the text beside it; the text counts only when
    // the sub-list is empty.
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
  // The encoding characters of a header segment are its first stored field
  // and are never split.
  Split(text, message_->headerRule_ && THL7_Message::IsLevel(this, message_->SetOf(this).fieldC));
}

std::string_view THL7List::Adopt(std::string_view text, size_t separators) {
  assert(!block_ && items_.empty());
  if (text.size() <= 15 && separators == 0) return text;  // every item fits in place
  // 100 bytes with 12 separators are reckoned as 112 + 576 + 64 = 752 and get a share of the slab;
  // above kMostShared the list takes a block of its own.
  const size_t expected = Aligned(text.size()) + kTreeBytesPerSeparator * separators + 64;
  if (expected <= kMostShared) {
    // Most segments: a slice of the message's slab, one allocation for many.
    TChunk* slab = static_cast<TChunk*>(message_->slab_);
    if (!slab || slab->size - slab->used < expected) {
      slab = NewChunk(std::max(expected, message_->slabSize_), nullptr);
      // Gives up just the message's hold: lists carved from the old slab keep it until the last of
      // them goes.
      DropSlab(message_->slab_);
      message_->slab_ = slab;
    }
    ++slab->refs;
    block_ = slab;
    sharedBlock_ = true;
  } else {
    // Room for the text and about what a tree of these separators takes.
    block_ = NewChunk(expected, nullptr);
  }
  char* copy = static_cast<char*>(Carve(text.size()));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

void THL7List::Split(std::string_view text, bool headerRule) {
  ClearItems();
  THL7_Message& m = *message_;
  const uint8_t* roles = m.SetOf(this).roles;
  std::vector<uint64_t>& tokens = m.tokens_;
  tokens.clear();
  // A token is the position shifted left by 5 with the role bits below: position 7 gives 224 plus
  // the roles. Positions count from the start of text, so they fit the copy made by Adopt as well.
  for (size_t i = 0; i < text.size(); ++i)
    if (const uint8_t r = roles[static_cast<unsigned char>(text[i])] & THL7_Message::TDelimiters::kSeparators)
      tokens.push_back(static_cast<uint64_t>(i) << 5 | r);
  text = Adopt(text, tokens.size());
  m.Fill(this, this, text, 0, text.size(), tokens.data(), tokens.data() + tokens.size(), headerRule);
}

// ---- THL7_Message: delimiters ------------------------------------------

THL7_Message::THL7_Message() : defaultHD_(new TDefaultHD) { delimiterSets_.push_back(std::make_unique<TDelimiters>()); }

THL7_Message::~THL7_Message() {
  // The segments' lists let go of their own holds on it as they go.
  DropSlab(slab_);
}

void THL7_Message::TDelimiters::Changed() {
  converter.reset();
  const auto code = [](const std::string& s) { return s.empty() ? -1 : static_cast<unsigned char>(s[0]); };
  fieldC = code(field);
  componentC = code(component);
  repetitionC = code(repetition);
  escapeC = code(escape);
  subComponentC = code(subComponent);
  std::memset(roles, 0, sizeof roles);
  roles[static_cast<unsigned char>('\r')] = roles[static_cast<unsigned char>('\n')] = kLineEnd;
  // Roles are or-ed together, since one character may serve several levels. A missing delimiter
  // has code -1 and gets none.
  const std::pair<int, uint8_t> separators[] = {
      {fieldC, kField}, {repetitionC, kRepetition}, {componentC, kComponent}, {subComponentC, kSubComponent}};
  for (const auto& [c, role] : separators)
    if (c >= 0) roles[c] |= role;
}

int THL7_Message::TDelimiters::NextDelimiter(char d, uint8_t held) const {
  const int dc = static_cast<unsigned char>(d);
  // Roles are given out one character each, so a shared role bit means the character itself.
  const auto holds = [&](int c) { return c >= 0 && (held & roles[c] & kSeparators) != 0; };
  // A character serving several roles counts at its highest level; a split
  // only goes down a level, so delimiters that coincide cannot nest forever.
  const auto level = [&](int c) {
    return c == fieldC ? 0 : c == repetitionC ? 1 : c == componentC ? 2 : c == subComponentC ? 3 : 4;
  };
  int next = -1;
  // The component level comes next unless repetitions are held, even if the item holds just a
  // subcomponent separator: "a&b" becomes a list of one component, which is then split at "&".
  // GetValue relies on finding the levels in this order.
  if (dc == fieldC) next = holds(repetitionC) ? repetitionC : componentC;
  else if (dc == repetitionC) next = componentC;
  else if (dc == componentC) next = holds(subComponentC) ? subComponentC : -1;
  return next >= 0 && level(next) > level(dc) ? next : -1;
}

TFTConverter& THL7_Message::TDelimiters::Converter() {
  if (!converter) {
    std::string delimiters;
    for (const std::string* d : {&field, &component, &repetition, &escape, &subComponent})
      if (!d->empty()) delimiters.push_back((*d)[0]);
    converter = std::make_unique<TFTConverter>(delimiters, true, 85);
  }
  return *converter;
}

THL7_Message::TDelimiters& THL7_Message::SetOf(const THL7List* list) const {
  // A list kept apart from the segments may outlive the set it was made under.
  const size_t set = list->delimiterSet_;
  return set < delimiterSets_.size() ? *delimiterSets_[set] : Current();
}

void THL7_Message::SetDelimiterText(std::string TDelimiters::*delimiter, const std::string& value) {
  TDelimiters& d = Current();
  if (d.*delimiter == value) return;
  d.*delimiter = value;
  d.Changed();
}

void THL7_Message::TakeHeaderDelimiters(std::string_view header) {
  auto taken = std::make_unique<TDelimiters>();
  taken->field.assign(1, header[3]);
  taken->component.assign(1, header[4]);
  taken->repetition.assign(1, header[5]);
  taken->escape.assign(1, header[6]);
  // A header such as "MSH|^~\||" names no subcomponent separator; "&" is assumed then.
  taken->subComponent = header[7] == header[3] ? std::string("&") : std::string(1, header[7]);
  if (taken->SameTexts(Current())) return;
  taken->Changed();
  if (!currentSetUsed_) {
    delimiterSets_[currentSet_] = std::move(taken);
    return;
  }
  // Batches alternate between a few sets: look back at the latest ones.
  const size_t count = delimiterSets_.size();
  // Looks at the latest 16 sets at most: with 20 sets, those at index 19 down to 4. An equal set
  // further back just costs a duplicate.
  for (size_t k = count; k > 0 && k + 16 > count; --k) {
    if (delimiterSets_[k - 1]->SameTexts(*taken)) {
      currentSet_ = static_cast<uint16_t>(k - 1);
      currentSetUsed_ = true;  // lists of before are under it
      return;
    }
  }
  if (count > UINT16_MAX)
    E_Factory()->RaiseError<EHL7ParserException>(this, "Too many different delimiter sets in one message");
  delimiterSets_.push_back(std::move(taken));
  currentSet_ = static_cast<uint16_t>(count);
  currentSetUsed_ = false;
}

TFTConverter& THL7_Message::Converter() { return Current().Converter(); }

// Splits line from start to end into the items of list, using the tokens from first to last; owner
// supplies the memory. For "A|B^C" the tokens are "|" at 1 and "^" at 3: the field list gets "A"
// and, for the stretch 2 to 5 that holds a "^", a sub-list filled by a second call with "B" and
// "C". The text itself is not scanned again at the lower levels.
void THL7_Message::Fill(THL7List* owner, THL7List* list, std::string_view line, size_t start, size_t end,
                        const uint64_t* first, const uint64_t* last, bool headerRule) {
  const TDelimiters& d = SetOf(list);
  const char delimiter = list->hasDelimiter_ ? list->delimiter_ : '\0';
  const uint8_t mine = list->hasDelimiter_ ? d.roles[static_cast<unsigned char>(delimiter)] & TDelimiters::kSeparators : 0;
  size_t count = 1;
  if (mine != 0)
    for (const uint64_t* p = first; p != last; ++p) count += (*p & TDelimiters::kSeparators) == mine;
  if (list->items_.capacity() == 0) list->items_.Borrow(owner->Carve(count * sizeof(THL7Item)), count);
  else list->items_.reserve(list->items_.size() + count);

  // The room is there: each item is made in place, in the one pass that
  // finds where it ends and which other separators it holds.
  THL7Items& items = list->items_;
  size_t itemStart = start;
  const uint64_t* itemFirst = first;
  uint8_t held = 0;
  for (const uint64_t* p = first;; ++p) {
    const bool atEnd = p == last;
    if (!atEnd) {
      const uint8_t roles = *p & TDelimiters::kSeparators;
      if (roles != mine) {
        // A separator of another level stays inside the item and is remembered, to tell what the
        // item must be split at.
        held |= roles;
        continue;
      }
    }
    const size_t itemEnd = atEnd ? end : static_cast<size_t>(*p >> 5);
    // The first item of a header segment holds the encoding characters themselves and stays whole
    // although it is full of separators.
    const int next = held != 0 && !(headerRule && items.empty()) ? d.NextDelimiter(delimiter, held) : -1;
    THL7Item& item = items.AppendInPlace();
    if (next < 0) {
      // Points into line, which Adopt copied for the list; what it did not copy is short enough to
      // be held in the item itself.
      item.SetView(line.substr(itemStart, itemEnd - itemStart));
    } else {
      THL7List* sub = new (owner->Carve(sizeof(THL7List))) THL7List(this, list->delimiterSet_);
      sub->inBlock_ = true;
      sub->delimiter_ = static_cast<char>(next);
      sub->hasDelimiter_ = true;
      item.SetSub(sub);
      // The sub-list is already in its item here, so it is released with the tree if this call
      // throws.
      Fill(owner, sub, line, itemStart, itemEnd, itemFirst, p, false);
    }
    if (atEnd) break;
    itemStart = itemEnd + 1;
    itemFirst = p + 1;
    held = 0;
  }
  list->itemIndex_ = list->Count() - 1;
}

void THL7_Message::NoCurrentItem() const {
  E_Factory()->RaiseError<EHL7ParserException>(this, "Item index not specified in THL7List");
}

// ---- Segments ------------------------------------------------------------

THL7List* THL7_Message::FieldsOf(int32_t segment) const { return static_cast<THL7List*>(segments_.Objects(segment)); }

THL7List* THL7_Message::GetSegmentFields(int32_t i) { return FieldsOf(i); }

// Turns a field number counted from 1 into an index, null when there is no such field. Unlike
// GetValue it does not grow the segment. In a header segment stored field 1 is the encoding
// characters, MSH-2 in HL7's own numbering, so stored numbers are one lower there.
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
  // The id is stored as given, whereas AddSegment upper-cases it, and the fields are null until
  // SetValue or SetSegmentText makes them.
  segments_.InsertObject(i, id, nullptr);
  FireNewMessages();
}

int32_t THL7_Message::AddSegment(const std::string& id) { return segments_.AddObject(UpperCase(id), nullptr); }

void THL7_Message::DeleteSegment(int32_t i) {
  segments_.Delete(i);
  FireNewMessages();
}

void THL7_Message::ResetPosition() {
  // Zero means that a part of the position is not given; the segment index is left alone.
  fieldNo_ = 0;
  repeatNo_ = 0;
  componentNo_ = 0;
  subComponentNo_ = 0;
}

// ---- Parsing -------------------------------------------------------------

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (UpCaseAscii(text[i]) != prefix[i]) return false;
  return true;
}

}  // namespace

void THL7_Message::SetHL7MessageString(const std::string& s) { Parse(s); }

void THL7_Message::LoadFromFile(const std::string& fileName) { Parse(LoadFileToString(fileName)); }

void THL7_Message::Clear() {
  segments_.Clear();
  // No list is left under the older sets: the message's own stays, alone.
  if (delimiterSets_.size() > 1) {
    // Held aside while the vector is emptied; otherwise the delimiters in use would go with the
    // older sets.
    std::unique_ptr<TDelimiters> current = std::move(delimiterSets_[currentSet_]);
    delimiterSets_.clear();
    delimiterSets_.push_back(std::move(current));
    currentSet_ = 0;
  }
  currentSetUsed_ = false;
}

namespace {
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

void THL7_Message::Parse(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);

  // Lines end at CR, LF or CR LF. Blank lines before the first segment and
  // after the last are dropped: the text is cut to the lines between the
  // first and the last visible character.
  const auto visible = [](char c) { return static_cast<unsigned char>(c) > 32; };
  size_t firstVisible = 0;
  while (firstVisible < text.size() && !visible(text[firstVisible])) ++firstVisible;
  // Cleared before the first check, so a text that is refused also leaves the message empty.
  Clear();
  if (firstVisible == text.size())
    E_Factory()->RaiseError<EHL7ParserTooFewSegmentsException>(this, "Invalid Message, too few segments");
  // Goes back to the start of the line: blanks before the first id stay in, so a line such as "
  // MSH|" fails the test for MSH below.
  size_t begin = firstVisible;
  while (begin > 0 && !IsLineEnd(text[begin - 1])) --begin;
  size_t finish = text.size();
  while (!visible(text[finish - 1])) --finish;
  while (finish < text.size() && !IsLineEnd(text[finish])) ++finish;
  text = text.substr(begin, finish - begin);

  if (!StartsWithNoCase(text, "MSH") && !StartsWithNoCase(text, "FHS"))
    E_Factory()->RaiseError<EHL7ParserNoMSHFHSException>(this, "No MSH/FHS at start of message");
  // Slabs in step with the text: a short message keeps little spare room,
  // a batch needs few allocations.
  slabSize_ = std::clamp(8 * text.size(), kSmallestSlab, kLargestSlab);
  try {
    // ParseLine returns where the line end is. CR LF is stepped over as one end; an empty line
    // between two segments reaches ParseLine and raises there as too short.
    for (size_t at = 0;;) {
      at = ParseLine(text, at);
      if (at >= text.size()) break;
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      ++at;
    }
  } catch (...) {
    Clear();
    throw;
  }
  // The split's scratch space goes with the parse once it is large.
  if (tokens_.capacity() > 256) std::vector<uint64_t>().swap(tokens_);
  // Handlers are called once the whole message stands; a failed parse has thrown before this.
  FireNewMessages();
}

size_t THL7_Message::ParseLine(std::string_view text, size_t start) {
  // The first nine characters give the id and a header's delimiters, which
  // the rest of the line is split with.
  size_t head = 0;
  while (head < 9 && start + head < text.size() && !IsLineEnd(text[start + head])) ++head;
  if (head < 3)
    E_Factory()->RaiseError<EHl7ParserSegmentTooShortException>(
        this, "Segment " + std::string(text.substr(start, head)) + "  too short");
  const std::string_view id = text.substr(start, 3);
  headerRule_ = IsHL7HeaderSegmentId(id);
  if (headerRule_) {
    if (head < 9)
      E_Factory()->RaiseError<EHl7ParserInvalidSegmentTooShortException>(this,
                                                                            "Invalid " + std::string(id) + " - too short");
    // Four characters must stand between two equal field separators: in "MSH|^~\&|" both position
    // 3 and position 8 hold "|".
    if (text[start + 3] != text[start + 8])
      E_Factory()->RaiseError<EHl7ParserInvalidDelimitersInMSHFHSException>(this,
                                                                             "Invalid delimilters in MSH/FHS Segment");
    if (readDelimitors_) TakeHeaderDelimiters(text.substr(start, 9));
  }
  // Fetched after TakeHeaderDelimiters, so a header is itself split with the delimiters it
  // declares.
  const TDelimiters& d = Current();
  if (head > 3 && static_cast<unsigned char>(text[start + 3]) != d.fieldC)
    E_Factory()->RaiseError<EHL7ParserFieldSeparatorNotFoundException>(this,
                                                                        "Field separator not found after segment name");
  currentSegmentId_ = id;

  // One pass over the fields records each separator with its roles.
  const size_t fieldsStart = start + (head > 3 ? 4 : 3);
  const uint8_t* roles = d.roles;
  const char* chars = text.data();
  tokens_.clear();
  size_t end = fieldsStart;
  for (; end < text.size(); ++end) {
    const uint8_t r = roles[static_cast<unsigned char>(chars[end])];
    if (r == 0) continue;
    if (r & TDelimiters::kLineEnd) break;
    tokens_.push_back(static_cast<uint64_t>(end - fieldsStart) << 5 | r);
  }

  THL7List* fields = new THL7List(this);
  fields->SetDelimiter(d.field);
  // Handed to the segment list before it is filled: should filling throw, Parse's Clear still
  // finds it.
  segments_.AddObject(currentSegmentId_, fields);
  const std::string_view body = fields->Adopt(text.substr(fieldsStart, end - fieldsStart), tokens_.size());
  Fill(fields, fields, body, 0, body.size(), tokens_.data(), tokens_.data() + tokens_.size(),
       headerRule_ && IsLevel(fields, d.fieldC));
  return end;
}

void THL7_Message::SetSegmentText(int32_t i, const std::string& s) {
  THL7List* fields = FieldsOf(i);
  if (!fields) {
    fields = new THL7List(this);
    fields->SetDelimiter(Current().field);
    segments_.PutObject(i, fields);
  }
  const std::string& id = segments_.Strings(i);
  currentSegmentId_ = id;
  headerRule_ = IsHL7HeaderSegmentId(id);
  // A segment keeps the delimiters it was read with.
  const TDelimiters& d = SetOf(fields);
  // The text may come with or without the id and field separator: for a PID segment "PID|1|X" and
  // "1|X" give the same fields.
  const std::string prefix = id + d.field;
  const std::string_view text(s);
  fields->Split(text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : text,
                headerRule_ && IsLevel(fields, d.fieldC));
}

// ---- Encoding ------------------------------------------------------------

void THL7_Message::WriteSegmentText(int32_t i, TStringBuffer& buffer) {
  THL7List* fields = FieldsOf(i);
  buffer.Append(segments_.Strings(i));
  // A segment read under another header's delimiters keeps its own field
  // separator; the message's would make the text unreadable.
  if (fields && fields->HasDelimiter())
    buffer.AppendChar(fields->DelimiterChar());
  else if (!Current().field.empty())
    buffer.AppendChar(Current().field[0]);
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
  // WriteBuffer is given its count as a signed 32-bit number, so a huge text goes out in pieces of
  // at most 2^30 bytes.
  constexpr size_t kChunk = 1 << 30;
  for (size_t done = 0; done < text.size();) {
    const size_t n = std::min(kChunk, text.size() - done);
    stream.WriteBuffer(text.data() + done, static_cast<int32_t>(n));
    done += n;
  }
}
}  // namespace

void THL7_Message::SaveToFile(const std::string& fileName) {
  // Rendered before the file is created: an error while rendering leaves an existing file
  // untouched.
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
  // Makes sure the field exists, growing the segment when it is shorter, so the index below is
  // valid.
  list->SetItemIndex(fieldNo_ - 1);
  int32_t index = fieldNo_ - 1;
  TDelimiters& d = SetOf(list);

  // The position keeps the 1: after a read, a SetValue at the same place addresses repetition 1
  // explicitly, where 0 would have meant none given. The descend step below does the same with
  // component and subcomponent.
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
    // Plain text counts as its own first part: in field "A", component 1 reads "A" and component 2
    // reads empty.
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
  // Tested before a list is made or grown, so a write without a field number leaves the segment
  // unchanged.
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
  const auto newList = [segment](int separator) { return segment->NewSubList(separator); };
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

  // An explicit repetition needs a repetition list. A field of components is wrapped as the first
  // repetition: writing "C" as repetition 2 of "A^B" gives "A^B~C".
  if (repeatNo_ != 0) {
    THL7Item& field = list->Item(index);
    if (!field.Sub()) {
      pushDown(field, d.repetitionC);
    } else if (!IsLevel(field.Sub(), d.repetitionC)) {
      THL7List* reps = newList(d.repetitionC);
      reps->items_.emplace_back();
      // Detached, not replaced, because SetSub destroys the list it finds in the item.
      reps->items_.back().SetSub(field.DetachSub());
      field.SetSub(reps);
    }
    enter(field.Sub(), repeatNo_);
  } else if (THL7List* reps = list->SubList(index); reps && IsLevel(reps, d.repetitionC)) {
    // No repetition given but the field has a repetition list: the first one is written, not the
    // field as a whole.
    enter(reps, 1);
  }

  // Writing "B" as component 2 of the plain field "A" first moves "A" down to component 1, so the
  // field becomes "A^B".
  const auto descend = [&](int separator, int32_t number) {
    THL7Item& item = list->Item(index);
    if (!item.Sub()) pushDown(item, separator);
    enter(item.Sub(), number);
  };
  if (componentNo_ != 0) {
    descend(d.componentC, componentNo_);
    // A subcomponent number without a component number has no effect.
    if (subComponentNo_ != 0) descend(d.subComponentC, subComponentNo_);
  }

  THL7Item& target = list->Item(index);
  if (encodingChars) {
    // The encoding characters are written from the segment's delimiter set and s is not used, so
    // the header states the delimiters that set holds.
    target.SetText(d.component + d.repetition + d.escape + d.subComponent);
    return;
  }
  // Without this setting the old sub-items stay beside the new text, and as long as they have
  // content EncodeItems writes them and not the text.
  if (clearSubItemsOnWrite_) target.SetSub(nullptr);
  // Encoding escapes the separators in s, which would otherwise split the value at the next parse.
  // A raw value is stored unescaped, so s must already be HL7 text.
  if (rawValues_) target.SetText(s);
  else target.SetText(d.Converter().Encode(s));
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
  // A sub-list of another level means components without repetitions, hence one; a plain field
  // counts as one if it holds text.
  if (sub) return IsLevel(sub, SetOf(fields).repetitionC) ? sub->Count() : 1;
  return fields->Text(index).empty() ? 0 : 1;
}

int32_t THL7_Message::GetComponentCount() {
  if (fieldNo_ == 0) return 0;
  int32_t index = 0;
  const THL7List* fields = FieldAt(segmentIndex_, fieldNo_, index);
  if (!fields) return 0;
  const THL7List* l = fields->SubList(index);
  // A plain text has no component list and counts 0, not 1: "A" gives 0 and "A^B" gives 2. In
  // "A~B^C" repetition 2 gives 2 and repetition 1 gives 0.
  if (!l || l->Count() == 0 || l->Count() < repeatNo_) return 0;
  if (IsLevel(l, SetOf(fields).repetitionC)) {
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
  // A component that is plain text has no subcomponents: in "A&B^C" component 1 gives 2 and
  // component 2 gives 0. Component 0 is read as 1.
  return subs && subs->HasContent() ? subs->Count() : 0;
}

// ---- Field items ---------------------------------------------------------

void THL7_Message::DeleteFieldItem(int32_t seg, int32_t field, int32_t item) {
  int32_t index = 0;
  THL7List* fields = FieldAt(seg, field, index);
  if (!fields) return;
  THL7Item& f = fields->Item(index);
  THL7List* sub = f.Sub();
  // A field of components without repetitions is a single item, so it is emptied whole, whatever
  // item says. The field itself remains, so later fields keep their numbers.
  if (sub && !IsLevel(sub, SetOf(fields).repetitionC)) {
    f.SetSub(nullptr);
    f.ClearText();
  } else if (sub) {
    // Later repetitions move down by one; a number out of range changes nothing.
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
  // Exchanges the items of whatever level the field is split at first: "A~B" becomes "B~A" and,
  // without repetitions, "A^B" becomes "B^A".
  sub->Exchange(a - 1, b - 1);
}
