// Copies of a raw message: a parsed segment's tree lies in one chunk, so it
// is copied as one block and its pointers moved to the copy; any other tree
// (grown or written since the parse) is copied item by item.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#include "hl7/message/hl7message.h"
#include "hl7/message/hl7treememory.h"

using namespace hl7_tree_memory;

namespace {

// The bounds of the chunk a tree must lie in, and the part of it the tree uses.
struct TTreeRange {
  const char* chunkStart;
  const char* chunkEnd;
  const char* low = nullptr;
  const char* high = nullptr;

  bool Take(const void* at, size_t bytes) {
    const char* p = static_cast<const char*>(at);
    if (p < chunkStart || p > chunkEnd || bytes > static_cast<size_t>(chunkEnd - p)) return false;
    if (!low || p < low) low = p;
    if (!high || p + bytes > high) high = p + bytes;
    return true;
  }
};

}  // namespace

bool THL7List::PlainTreeRange(const char*& low, const char*& high) const {
  const TChunk* chunk = static_cast<const TChunk*>(block_);
  // A shared slab holds the whole tree; an own chain must be a single chunk.
  if (!chunk || pooled_ || inBlock_ || (!sharedBlock_ && (chunk->size == 0 || chunk->next))) return false;
  const char* start = reinterpret_cast<const char*>(chunk) + kChunkHeader;
  TTreeRange range{start, start + chunk->size};
  // Parsed trees are a few levels deep (field, repetition, component,
  // subcomponent): a small explicit stack, refusing anything deeper.
  constexpr size_t kDepth = 8;
  const THL7List* stack[kDepth];
  size_t depth = 0;
  stack[depth++] = this;
  while (depth > 0) {
    const THL7List& list = *stack[--depth];
    if (list.items_.capacity() > 0) {
      if (!list.items_.Borrowed() || !range.Take(list.items_.data(), list.items_.capacity() * sizeof(THL7Item)))
        return false;
    }
    for (const THL7Item& item : list.items_) {
      switch (item.Tag()) {
        case THL7Item::kView: {
          const std::string_view text = item.Text();
          if (!range.Take(text.data(), text.size())) return false;
          break;
        }
        case THL7Item::kSubList: {
          const THL7List* sub = item.Pointer<THL7List>();
          if (!sub->inBlock_ || sub->pooled_ || sub->block_ || !range.Take(sub, sizeof(THL7List)) || depth == kDepth)
            return false;
          stack[depth++] = sub;
          break;
        }
        case THL7Item::kHeapText:
        case THL7Item::kBoth: return false;
        default: break;  // text in place
      }
    }
  }
  if (!range.low) return false;
  // Carved memory is 16-aligned from the chunk's start: so is the copy.
  low = start + ((range.low - start) & ~static_cast<ptrdiff_t>(15));
  high = range.high;
  return true;
}

void THL7List::RelocateFrom(const THL7List& source, ptrdiff_t shift) {
  Changed();
  delimiter_ = source.delimiter_;
  hasDelimiter_ = source.hasDelimiter_;
  itemIndex_ = source.itemIndex_;
  if (source.items_.capacity() == 0) return;
  char* items = const_cast<char*>(reinterpret_cast<const char*>(source.items_.data())) + shift;
  items_.BorrowFilled(items, source.items_.size(), source.items_.capacity());
  for (size_t i = 0; i < items_.size(); ++i) {
    THL7Item& item = items_[i];
    if (item.Tag() == THL7Item::kView) {
      item.SetPointer(item.Pointer<char>() + shift, THL7Item::kView);
    } else if (item.Tag() == THL7Item::kSubList) {
      const THL7List* from = source.items_[i].Pointer<THL7List>();
      void* at = const_cast<char*>(reinterpret_cast<const char*>(from)) + shift;
      THL7List* sub = PlaceSub(at, *this, -1);
      item.SetPointer(sub, THL7Item::kSubList);
      sub->RelocateFrom(*from, shift);
    }
  }
}

void THL7List::CopyItemsFrom(const THL7List& source) {
  Changed();
  delimiter_ = source.delimiter_;
  hasDelimiter_ = source.hasDelimiter_;
  items_.reserve(source.items_.size());
  for (const THL7Item& from : source.items_) {
    items_.emplace_back();
    THL7Item& item = items_.back();
    if (const THL7List* sub = from.Sub()) {
      // Owned by the item before it is filled: a failed copy frees it.
      item.SetSub(NewSubList(sub->hasDelimiter_ ? static_cast<unsigned char>(sub->delimiter_) : -1));
      item.Sub()->CopyItemsFrom(*sub);
    }
    if (!from.TextEmpty()) item.SetText(from.Text());
  }
  itemIndex_ = source.itemIndex_;
}

void THL7_Message::CopyFrom(const THL7_Message& source) { CopySegmentsFrom(source, nullptr); }

void THL7_Message::CopyFrom(const THL7_Message& source, const THL7CopyPlan& plan) {
  assert(plan.source_ == &source && plan.ranges_.size() == static_cast<size_t>(source.segments_.Count()));
  CopySegmentsFrom(source, &plan);
}

THL7CopyPlan THL7_Message::PlanCopies() const {
  THL7CopyPlan plan;
  plan.source_ = this;
  const int32_t count = segments_.Count();
  plan.ranges_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    THL7CopyPlan::TRange& range = plan.ranges_[static_cast<size_t>(i)];
    const THL7List* fields = FieldsOf(i);
    if (!fields || !fields->PlainTreeRange(range.low, range.high)) range = {};
  }
  return plan;
}

void THL7_Message::CopySegmentsFrom(const THL7_Message& source, const THL7CopyPlan* plan) {
  if (&source == this) {
    FireNewMessages();
    return;
  }
  Clear();
  std::vector<std::unique_ptr<TDelimiters>> sets;
  sets.reserve(source.delimiterSets_.size());
  for (const auto& from : source.delimiterSets_) {
    auto set = std::make_unique<TDelimiters>();
    set->field = from->field;
    set->component = from->component;
    set->repetition = from->repetition;
    set->escape = from->escape;
    set->subComponent = from->subComponent;
    set->Changed();
    sets.push_back(std::move(set));
  }
  delimiterSets_ = std::move(sets);
  currentSet_ = source.currentSet_;
  currentSetUsed_ = source.currentSetUsed_;
  slabSize_ = source.slabSize_;
  try {
    const int32_t count = source.segments_.Count();
    for (int32_t i = 0; i < count; ++i) {
      const THL7List* from = source.FieldsOf(i);
      if (!from) {
        segments_.AddObject(source.segments_.Strings(i), nullptr);
        continue;
      }
      std::unique_ptr<THL7List> owned(new THL7List(this, from->delimiterSet_));
      segments_.AddObject(source.segments_.Strings(i), owned.get());
      THL7List* fields = owned.release();
      const char* low = nullptr;
      const char* high = nullptr;
      TreeRange(plan, i, *from, low, high);
      CopyTree(fields, *from, low, high);
    }
  } catch (...) {
    Clear();
    throw;
  }
  currentSegmentId_ = source.currentSegmentId_;
  headerRule_ = source.headerRule_;
  FireNewMessages();
}

void THL7_Message::TreeRange(const THL7CopyPlan* plan, int32_t index, const THL7List& from, const char*& low,
                             const char*& high) {
  if (!plan) {
    if (!from.PlainTreeRange(low, high)) low = nullptr;
    return;
  }
  low = plan->ranges_[static_cast<size_t>(index)].low;
  high = plan->ranges_[static_cast<size_t>(index)].high;
#ifndef NDEBUG
  // The caller's promise: source has not changed since the plan.
  const char* nowLow = nullptr;
  const char* nowHigh = nullptr;
  const bool plain = from.PlainTreeRange(nowLow, nowHigh);
  assert(plain ? (nowLow == low && nowHigh == high) : !low);
#endif
}

void THL7_Message::CopyTree(THL7List* fields, const THL7List& from, const char* low, const char* high) {
  if (!low) {
    fields->CopyItemsFrom(from);
    return;
  }
  const size_t bytes = static_cast<size_t>(high - low);
  if (Aligned(bytes) <= kMostShared) ShareSlab(fields, Aligned(bytes));
  char* copy = static_cast<char*>(fields->Carve(bytes));
  std::memcpy(copy, low, bytes);
  fields->RelocateFrom(from, copy - low);
}

bool THL7_Message::CopySegmentFrom(int32_t i, const THL7_Message& source, int32_t sourceIndex,
                                   const THL7CopyPlan* plan) {
  assert(!plan || (plan->source_ == &source && plan->ranges_.size() == static_cast<size_t>(source.segments_.Count())));
  if (&source == this) return false;
  const THL7List* from = source.FieldsOf(sourceIndex);
  THL7List* fields = FieldsOf(i);
  // A segment keeps the delimiters it was read with: the copy must have been
  // read with the same.
  if (!from || !(fields ? SetOf(fields) : Current()).SameTexts(source.SetOf(from))) return false;
  const char* low = nullptr;
  const char* high = nullptr;
  TreeRange(plan, sourceIndex, *from, low, high);
  if (fields) {
    fields->ClearItems();
  } else {
    fields = new THL7List(this);
    segments_.PutObject(i, fields);
  }
  const std::string& id = segments_.Strings(i);
  currentSegmentId_ = id;
  headerRule_ = IsHL7HeaderSegmentId(id);
  // A message built of copies takes them a slab of many at a time.
  if (low) slabSize_ = std::max(slabSize_, std::min(16 * Aligned(static_cast<size_t>(high - low)), kLargestSlab));
  CopyTree(fields, *from, low, high);
  return true;
}
