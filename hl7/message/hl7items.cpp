// The raw message's value tree: 16-byte items, their lists, and the memory
// they are carved from.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/core/exceptions.h"
#include "hl7/message/hl7message.h"
#include "hl7/message/hl7treememory.h"

using namespace hl7_tree_memory;

// ---- THL7Item ------------------------------------------------------------

std::string_view THL7Item::Text() const noexcept {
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
  TextBlock* b = static_cast<TextBlock*>(std::malloc(offsetof(TextBlock, data) + s.size()));
  if (!b) throw std::bad_alloc();
  b->length = s.size();
  std::memcpy(b->data, s.data(), s.size());
  Release();
  SetPointer(b, kHeapText);
}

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
  THL7List::Destroy(DetachSub());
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
  if (count_ > 0) std::memcpy(data, static_cast<void*>(data_), count_ * sizeof(THL7Item));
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
  message->currentSetUsed_ = true;
}

THL7List::~THL7List() {
  items_.Forget();  // before the block that holds them and their views
  ReleaseBlock();
}

void THL7List::Destroy(THL7List* list) noexcept {
  if (!list) return;
  if (list->pooled_) {
    THL7_Message* message = list->message_;
    list->~THL7List();
    message->ReturnListSlot(list);
  } else if (list->inBlock_) {
    list->~THL7List();
  } else {
    delete list;
  }
}

// ---- The message's list pool ---------------------------------------------

namespace {

constexpr size_t kSlotBytes = (sizeof(THL7List) + THL7_Message::kPooledItems * sizeof(THL7Item) + 15) / 16 * 16;
// A message's first chunk is small: most messages built value by value are
// a single segment with a few sub-lists (a query, a header); each further
// chunk doubles up to the largest.
constexpr size_t kFirstSlotsPerChunk = 8;
constexpr size_t kSlotsPerChunk = 128;

}  // namespace

void* THL7_Message::TakeListSlot() {
  if (!freeSlots_) {
    const size_t slots = std::min(kSlotsPerChunk, kFirstSlotsPerChunk << std::min<size_t>(slotChunks_.size(), 4));
    slotChunks_.reserve(slotChunks_.size() + 1);  // before the chunk: a failure here leaks nothing
    char* chunk = static_cast<char*>(std::malloc(kSlotBytes * slots));
    if (!chunk) throw std::bad_alloc();
    slotChunks_.push_back(chunk);
    for (size_t i = slots; i-- > 0;) {
      void* slot = chunk + i * kSlotBytes;
      std::memcpy(slot, &freeSlots_, sizeof freeSlots_);
      freeSlots_ = slot;
    }
  }
  void* slot = freeSlots_;
  std::memcpy(&freeSlots_, slot, sizeof freeSlots_);
  ++slotsInUse_;
  return slot;
}

void THL7_Message::ReturnListSlot(void* slot) noexcept {
  assert(slotsInUse_ > 0);
  std::memcpy(slot, &freeSlots_, sizeof freeSlots_);
  freeSlots_ = slot;
  --slotsInUse_;
}

void THL7_Message::ReleaseListPool() noexcept {
  // A list still in a slot would be left dangling: lists never outlive the
  // segments of their message.
  assert(slotsInUse_ == 0);
  if (slotsInUse_ != 0) return;
  for (void* chunk : slotChunks_) std::free(chunk);
  slotChunks_.clear();
  freeSlots_ = nullptr;
}

void THL7List::ReleaseBlock() noexcept {
  if (sharedBlock_) {
    DropSlab(block_);
    block_ = nullptr;
    sharedBlock_ = false;
    return;
  }
  while (block_) {
    TChunk* chunk = static_cast<TChunk*>(block_);
    block_ = chunk->size == 0 ? nullptr : chunk->next;
    if (chunk->size == 0) DropSlab(chunk->next);
    std::free(chunk);
  }
}

void* THL7List::CarveChunk(size_t bytes) {
  TChunk* chunk = static_cast<TChunk*>(block_);
  if (sharedBlock_) {
    // The tree outgrew the room its slab had: the rest goes to chunks of
    // the list's own, which end in a hold on the slab.
    block_ = chunk = NewChunk(0, block_);
    sharedBlock_ = false;
  }
  // A tree that outgrows its estimate adds chunks of moderate size: the
  // first one may hold a long text.
  const size_t size = std::max(bytes, chunk ? std::clamp(chunk->size / 2, size_t{256}, size_t{65536}) : size_t{256});
  block_ = chunk = NewChunk(size, block_);
  chunk->used = bytes;
  return reinterpret_cast<char*>(chunk) + kChunkHeader;
}

void THL7List::SetDelimiter(const std::string& d) {
  // No change to the items: the parse sets each new segment's.
  hasDelimiter_ = !d.empty();
  delimiter_ = hasDelimiter_ ? d[0] : 0;
}

namespace {
[[noreturn]] void ItemIndexError(int32_t index) { throw EListError("List index out of bounds (" + IntToStr(index) + ")"); }
}  // namespace

THL7Item& THL7List::Item(int32_t index) {
  Changed();
  if (index < 0 || index >= Count()) ItemIndexError(index);
  return items_[static_cast<size_t>(index)];
}

const THL7Item& THL7List::Item(int32_t index) const {
  if (index < 0 || index >= Count()) ItemIndexError(index);
  return items_[static_cast<size_t>(index)];
}

void THL7List::AddText(std::string_view text) {
  Changed();
  items_.emplace_back();
  items_.back().SetText(text);
}

THL7List* THL7List::NewSubList(int delimiter) const {
  THL7_Message* message = Message();
  THL7List* sub = new (message->TakeListSlot()) THL7List(message, delimiterSet_);
  sub->pooled_ = true;
  sub->items_.Borrow(reinterpret_cast<char*>(sub) + sizeof(THL7List), THL7_Message::kPooledItems);
  sub->delimiter_ = static_cast<char>(delimiter);
  sub->hasDelimiter_ = delimiter >= 0;
  return sub;
}

void THL7List::Delete(int32_t index) {
  Changed();
  if (index < 0 || index >= Count()) ItemIndexError(index);
  items_.erase(static_cast<size_t>(index));
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
}

void THL7List::Exchange(int32_t a, int32_t b) {
  Changed();
  if (a < 0 || a >= Count()) ItemIndexError(a);
  if (b < 0 || b >= Count()) ItemIndexError(b);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void THL7List::SetItemIndex(int32_t index) {
  itemIndex_ = index < -1 ? -1 : index;
  if (itemIndex_ >= Count()) {
    // Empty items own nothing, and an array they moved to the heap goes
    // with the list; a list placed in a block is never destroyed by the
    // fast free, so its array would be lost.
    if (inBlock_) Changed();
    items_.resize(static_cast<size_t>(itemIndex_) + 1);
  }
}

THL7List* THL7List::GetSubList() {
  if (itemIndex_ < 0) Message()->NoCurrentItem();
  THL7Item& item = Item(itemIndex_);
  if (!item.Sub()) item.SetSub(NewSubList(-1));
  return item.Sub();
}

void THL7List::ClearItems() {
  Changed();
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
