#pragma once
// The tree memory of the raw message (hl7message.h), shared by the item
// lists that carve from it (hl7items.cpp) and the splitter that sizes it
// (hl7splitter.cpp); nothing outside the raw message uses it.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "hl7/message/hl7message.h"

namespace hl7_tree_memory {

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

// Spare bytes after each chunk's room: a parse copies a short item's text
// in one 16-byte move, which may read past the end of what was carved.
constexpr size_t kReadSlack = 16;

inline TChunk* NewChunk(size_t size, void* next) {
  TChunk* chunk = static_cast<TChunk*>(std::malloc(kChunkHeader + size + kReadSlack));
  if (!chunk) throw std::bad_alloc();
  *chunk = TChunk{next, size, 0, 1};
  return chunk;
}

inline void DropSlab(void* slab) noexcept {
  TChunk* chunk = static_cast<TChunk*>(slab);
  if (chunk && --chunk->refs == 0) std::free(chunk);
}

constexpr size_t Aligned(size_t bytes) { return (bytes + 15) & ~size_t{15}; }

// About what a parsed segment's sub-lists and items take per separator.
constexpr size_t kTreeBytesPerSeparator = 48;

}  // namespace hl7_tree_memory

// A parse carves a piece for each sub-list: the common case, room in the
// current chunk, without a call.
inline void* THL7List::Carve(size_t bytes) {
  using namespace hl7_tree_memory;
  bytes = Aligned(bytes);
  TChunk* chunk = static_cast<TChunk*>(block_);
  if (!chunk || chunk->size - chunk->used < bytes) return CarveChunk(bytes);
  void* p = reinterpret_cast<char*>(chunk) + kChunkHeader + chunk->used;
  chunk->used += bytes;
  return p;
}

inline THL7List* THL7List::PlaceSub(void* at, const THL7List& parent, int delimiter) {
  THL7List* sub = new (at) THL7List(nullptr, parent.delimiterSet_);
  sub->segment_ = parent.inBlock_ ? parent.segment_ : &parent;
  sub->inBlock_ = true;
  sub->delimiter_ = static_cast<char>(delimiter);
  sub->hasDelimiter_ = delimiter >= 0;
  return sub;
}
