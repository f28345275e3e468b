// The one-pass splitter: a segment's text is scanned once for its
// separators, then its items are made in place in memory sized for them;
// and the message parse that feeds it line by line.
#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/core/exceptions.h"
#include "framework/core/strutils.h"
#include "hl7/message/hl7message.h"
#include "hl7/message/hl7treememory.h"

using namespace hl7_tree_memory;

namespace {

// Calls each(offset, role) for every character of text from offset from on
// whose role is not 0, in order, until each answers false; answers where
// the scan stopped (text.size() when it ran through). The characters with a
// role are the separators (a character below 0 is none) and CR and LF,
// which SSE2 finds sixteen bytes at a time.
template <class Each>
size_t ScanRoles(std::string_view text, size_t from, const uint8_t* roles, const int (&separators)[4], Each each) {
  const char* chars = text.data();
  const size_t n = text.size();
  size_t at = from;
#if defined(__SSE2__)
  auto splat = [](int c) { return _mm_set1_epi8(static_cast<char>(c >= 0 ? c : '\r')); };
  const __m128i s0 = splat(separators[0]), s1 = splat(separators[1]), s2 = splat(separators[2]),
                s3 = splat(separators[3]), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; at + 16 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s0), _mm_cmpeq_epi8(v, s1)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, s2), _mm_cmpeq_epi8(v, s3))),
        _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
      const size_t i = at + static_cast<size_t>(__builtin_ctz(mask));
      if (!each(i, roles[static_cast<unsigned char>(chars[i])])) return i;
    }
  }
#endif
  for (; at < n; ++at)
    if (const uint8_t r = roles[static_cast<unsigned char>(chars[at])])
      if (!each(at, r)) return at;
  return n;
}

// The bits set in a 16-bit mask.
inline size_t Bits16(unsigned m) {
  m = m - ((m >> 1) & 0x5555u);
  m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
  m = (m + (m >> 4)) & 0x0F0Fu;
  return (m + (m >> 8)) & 0x1Fu;
}

// Counts the characters of text from offset from on that are separators
// (a character below 0 is none; a line end is never one), up to the first
// line end when stopAtLineEnd; answers where the count stopped
// (text.size() when it ran through).
template <bool stopAtLineEnd>
size_t CountSeparators(std::string_view text, size_t from, const int (&separators)[4], size_t& counted) {
  const char* chars = text.data();
  const size_t n = text.size();
  size_t at = from;
  size_t count = 0;
#if defined(__SSE2__)
  auto splat = [](int c) { return _mm_set1_epi8(static_cast<char>(c >= 0 ? c : '\r')); };
  const __m128i s0 = splat(separators[0]), s1 = splat(separators[1]), s2 = splat(separators[2]),
                s3 = splat(separators[3]), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                zero = _mm_setzero_si128();
  // Each byte of sums counts the hits in its column, for up to 255 blocks.
  __m128i sums = zero;
  int blocks = 0;
  for (; at + 16 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    const __m128i hits = _mm_andnot_si128(
        ends, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s0), _mm_cmpeq_epi8(v, s1)),
                           _mm_or_si128(_mm_cmpeq_epi8(v, s2), _mm_cmpeq_epi8(v, s3))));
    if (stopAtLineEnd) {
      if (const unsigned e = static_cast<unsigned>(_mm_movemask_epi8(ends))) {
        const unsigned cut = static_cast<unsigned>(__builtin_ctz(e));
        count += Bits16(static_cast<unsigned>(_mm_movemask_epi8(hits)) & ((1u << cut) - 1));
        at += cut;
        break;
      }
    }
    sums = _mm_sub_epi8(sums, hits);
    if (++blocks == 255) {
      const __m128i halves = _mm_sad_epu8(sums, zero);
      count += static_cast<size_t>(_mm_cvtsi128_si32(halves)) + static_cast<size_t>(_mm_extract_epi16(halves, 4));
      sums = zero;
      blocks = 0;
    }
  }
  const __m128i halves = _mm_sad_epu8(sums, zero);
  count += static_cast<size_t>(_mm_cvtsi128_si32(halves)) + static_cast<size_t>(_mm_extract_epi16(halves, 4));
  if (stopAtLineEnd && at + 16 <= n) {
    counted = count;
    return at;
  }
#endif
  for (; at < n; ++at) {
    const int c = static_cast<unsigned char>(chars[at]);
    if (c == '\r' || c == '\n') {
      if (stopAtLineEnd) break;
      continue;
    }
    count += c == separators[0] || c == separators[1] || c == separators[2] || c == separators[3];
  }
  counted = count;
  return at;
}

}  // namespace

// The fields of a segment the parse made. A parsed tree holds texts in its
// items, views into its block and sub-lists placed in that block; only a
// change (noted by the segment) gives any part of it memory of its own, so
// an unchanged one is freed with its block alone, never visited.
class THL7ParsedFields final : public THL7List {
 public:
  using THL7List::THL7List;
  ~THL7ParsedFields() override {
    if (parsed_ && !TreeChanged()) AbandonUnchangedTree();
  }
  // The parse has filled the tree, with no change noted.
  void Parsed() noexcept { parsed_ = true; }

 private:
  bool parsed_ = false;
};

void THL7List::SetHL7MessageString(const std::string& text) {
  // The encoding characters of a header segment are its first stored field
  // and are never split.
  const THL7_Message& m = *Message();
  Split(text, m.headerRule_ && THL7_Message::IsLevel(this, m.SetOf(this).fieldC));
}

std::string_view THL7List::Adopt(std::string_view text, size_t separators, char (&small)[16]) {
  assert(!block_ && items_.empty());
  if (text.size() < sizeof small && separators == 0) {
    // The one item holds the text in place.
    if (!text.empty()) std::memcpy(small, text.data(), text.size());
    return {small, text.size()};
  }
  const size_t expected = Aligned(text.size()) + kTreeBytesPerSeparator * separators + 64;
  if (expected <= kMostShared) {
    // Most segments: a slice of the message's slab, one allocation for many.
    Message()->ShareSlab(this, expected);
  } else {
    // Room for the text and about what a tree of these separators takes.
    block_ = NewChunk(expected, nullptr);
  }
  char* copy = static_cast<char*>(Carve(text.size()));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

void THL7_Message::ShareSlab(THL7List* list, size_t bytes) {
  assert(!list->block_);
  TChunk* slab = static_cast<TChunk*>(slab_);
  if (!slab || slab->size - slab->used < bytes) {
    slab = NewChunk(std::max(bytes, slabSize_), nullptr);
    DropSlab(slab_);
    slab_ = slab;
  }
  ++slab->refs;
  list->block_ = slab;
  list->sharedBlock_ = true;
}

void THL7List::Split(std::string_view text, bool headerRule) {
  ClearItems();
  const THL7_Message::TDelimiters& d = Message()->SetOf(this);
  size_t separators = 0;
  CountSeparators<false>(text, 0, {d.fieldC, d.repetitionC, d.componentC, d.subComponentC}, separators);
  MakeItems(text, headerRule, separators);
}

void THL7List::MakeItems(std::string_view text, bool headerRule, size_t separators) {
  THL7_Message& m = *Message();
  const THL7_Message::TDelimiters& d = m.SetOf(this);
  char small[16];
  if (d.distinct) {
    text = Adopt(text, separators, small);
    m.Build(this, text, headerRule, separators);
    return;
  }
  // Separators that share a character: their roles first, then the tree.
  std::vector<uint64_t>& tokens = m.tokens_;
  tokens.clear();
  ScanRoles(text, 0, d.roles, {d.fieldC, d.repetitionC, d.componentC, d.subComponentC}, [&tokens](size_t i, uint8_t r) {
    // Line ends within a segment's text are no separators.
    if (r & THL7_Message::TDelimiters::kSeparators)
      tokens.push_back(static_cast<uint64_t>(i) << 5 | (r & THL7_Message::TDelimiters::kSeparators));
    return true;
  });
  text = Adopt(text, tokens.size(), small);
  m.Fill(this, this, text, 0, text.size(), tokens.data(), tokens.data() + tokens.size(), headerRule, 0);
}

THL7Item* THL7_Message::MakeSubList(THL7List* list, int delimiter, THL7Item* from, THL7Item* sp) {
  const size_t n = static_cast<size_t>(sp - from);
  char* room = static_cast<char*>(list->Carve(sizeof(THL7List) + n * sizeof(THL7Item)));
  THL7List* sub = THL7List::PlaceSub(room, *list, delimiter);
  std::memcpy(room + sizeof(THL7List), static_cast<const void*>(from), n * sizeof(THL7Item));
  sub->items_.BorrowFilled(room + sizeof(THL7List), n, n);
  sub->itemIndex_ = static_cast<int32_t>(n) - 1;
  new (from) THL7Item;
  from->SetPointer(sub, THL7Item::kSubList);
  return from + 1;
}

THL7Item* THL7_Message::EndLists(THL7List* list, const int (&delimiters)[4], THL7Item* const (&first)[4], unsigned open,
                                 int level, THL7Item* sp) {
  for (int k = 3; k > level; --k)
    if ((open >> k) & 1u) sp = MakeSubList(list, delimiters[k], first[k], sp);
  return sp;
}

void THL7_Message::Build(THL7List* list, std::string_view text, bool headerRule, size_t separators) {
  const TDelimiters& d = SetOf(list);
  // Levels 0 to 3: field, repetition, component, subcomponent; a separator's
  // level is its role's bit. The list's own level is its delimiter's; a
  // list of none (4) holds the text as its one item.
  const int delimiters[4] = {d.fieldC, d.repetitionC, d.componentC, d.subComponentC};
  const uint8_t own = list->hasDelimiter_ ? d.roles[static_cast<unsigned char>(list->delimiter_)] & TDelimiters::kSeparators : 0;
  const int top = own != 0 ? __builtin_ctz(own) : 4;
  // Separators that separate nothing here: those of the levels above the
  // list's own, and without a component delimiter those of subcomponents
  // (which are reached through components), unless the list is of them.
  const bool components = d.componentC >= 0;
  const unsigned passed = ((1u << top) - 1) | (components || top == 3 ? 0u : 8u);
  // Each item is a text between two separators, or a sub-list standing for
  // several such; so at most one more than the separators stand at once.
  if (itemStack_.size() < separators + 1) itemStack_.resize(separators + 1);
  THL7Item* const base = reinterpret_cast<THL7Item*>(itemStack_.data());
  THL7Item* sp = base;  // the next free place; from base on, the list's own items
  // For each level below the list's own whose list of the current item one
  // level up has begun (a bit of open): where its items begin. A level not
  // open holds one item, which stands for the item above it. An item of a
  // repetition holding a subcomponent list or a field separator is a
  // component list even when it holds no component separator: the
  // component level opens with them.
  THL7Item* first[4] = {};
  unsigned open = 0;
  const bool componentsOpen = components && top < 2;
  const char* const chars = text.data();
  const size_t n = text.size();
  size_t start = 0;  // where the text of the item being made begins
  size_t at = 0;
  if (headerRule) {
    // A header's encoding characters, its first field, are never split.
    const void* end = std::memchr(chars, d.fieldC, n);
    at = end ? static_cast<size_t>(static_cast<const char*>(end) - chars) : n;
    new (sp) THL7Item;
    sp->SetParsedView(chars, at);
    ++sp;
    if (at == n) start = n + 1;
    else start = ++at;
  }

  const uint8_t* const roles = d.roles;
  // The separator at offset i: the text before it is an item, which ends
  // the items of the levels below.
  const auto take = [&](size_t i) __attribute__((always_inline)) {
    const uint8_t r = roles[static_cast<unsigned char>(chars[i])] & TDelimiters::kSeparators;
    if (r == 0) return;  // a line end within a segment's text is no separator
    const int level = __builtin_ctz(r);
    if ((passed >> level) & 1u) {
      if (level < top && top == 1 && components && !(open & 4u)) {
        open |= 4u;
        first[2] = sp;
      }
      return;
    }
    new (sp) THL7Item;
    sp->SetParsedView(chars + start, i - start);
    ++sp;
    start = i + 1;
    if ((open >> (level + 1)) != 0) {
      sp = EndLists(list, delimiters, first, open, level, sp);
      open &= (2u << level) - 1;
    }
    if (level > top && !((open >> level) & 1u)) {
      open |= 1u << level;
      first[level] = sp - 1;
      if (level == 3 && componentsOpen && !(open & 4u)) {
        open |= 4u;
        first[2] = sp - 1;
      }
    }
  };
#if defined(__SSE2__)
  // A missing separator is looked for as NUL, which has no role.
  auto splat = [](int c) { return _mm_set1_epi8(static_cast<char>(c >= 0 ? c : 0)); };
  const __m128i s0 = splat(d.fieldC), s1 = splat(d.repetitionC), s2 = splat(d.componentC), s3 = splat(d.subComponentC);
  for (; at + 16 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s0), _mm_cmpeq_epi8(v, s1)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, s2), _mm_cmpeq_epi8(v, s3)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1)
      take(at + static_cast<size_t>(__builtin_ctz(mask)));
  }
#endif
  for (; at < n; ++at) take(at);
  // The end of the text ends the items of every level; a list of no level
  // gets its text as one item.
  if (start <= n) {
    new (sp) THL7Item;
    sp->SetParsedView(chars + start, n - start);
    ++sp;
    if (open != 0) sp = EndLists(list, delimiters, first, open, top, sp);
  }

  const size_t count = static_cast<size_t>(sp - base);
  THL7Items& items = list->items_;
  if (items.capacity() - items.size() < count) {
    if (items.capacity() == 0) items.Borrow(list->Carve(count * sizeof(THL7Item)), count);
    else items.reserve(items.size() + count);
  }
  items.AppendCopied(base, count);
  list->itemIndex_ = list->Count() - 1;
}

void THL7_Message::Fill(THL7List* owner, THL7List* list, std::string_view line, size_t start, size_t end,
                        const uint64_t* first, const uint64_t* last, bool headerRule, size_t count) {
  const TDelimiters& d = SetOf(list);
  const char delimiter = list->hasDelimiter_ ? list->delimiter_ : '\0';
  const uint8_t mine = list->hasDelimiter_ ? d.roles[static_cast<unsigned char>(delimiter)] & TDelimiters::kSeparators : 0;
  // The items of a list whose separators have the roles r, over the tokens [from, to).
  const auto countItems = [](uint8_t r, const uint64_t* from, const uint64_t* to) {
    size_t n = 1;
    if (r != 0)
      for (const uint64_t* p = from; p != to; ++p) n += (*p & TDelimiters::kSeparators) == r;
    return n;
  };
  if (count == 0) count = countItems(mine, first, last);
  THL7Items& items = list->items_;
  if (items.capacity() - items.size() < count) {
    if (items.capacity() == 0) items.Borrow(owner->Carve(count * sizeof(THL7Item)), count);
    else items.reserve(items.size() + count);
  }

  // The room is there: each item is made in place, in the one pass that
  // finds where it ends and which other separators it holds.
  const char* chars = line.data();
  size_t itemStart = start;
  const uint64_t* itemFirst = first;
  uint8_t held = 0;
  // Items of a list mostly hold the same separators: the level below is
  // looked up once for a run of them.
  uint8_t lastHeld = 0;
  int lastNext = -1;
  for (const uint64_t* p = first;; ++p) {
    const bool atEnd = p == last;
    if (!atEnd) {
      const uint8_t roles = *p & TDelimiters::kSeparators;
      if (roles != mine) {
        held |= roles;
        continue;
      }
    }
    const size_t itemEnd = atEnd ? end : static_cast<size_t>(*p >> 5);
    int next = -1;
    if (held != 0 && !(headerRule && items.empty())) {
      if (held != lastHeld) {
        lastHeld = held;
        lastNext = d.NextDelimiter(delimiter, held);
      }
      next = lastNext;
    }
    THL7Item& item = items.AppendInPlace();
    if (next < 0) {
      item.SetParsedView(chars + itemStart, itemEnd - itemStart);
    } else {
      // The sub-list and its items in one piece of the block. Roles belong
      // to one character each: an item holding only the sub-list's own
      // separator makes a sub-list of plain texts, made here.
      const uint8_t subRoles = d.roles[next] & TDelimiters::kSeparators;
      const bool plain = held == subRoles;
      const size_t subCount = plain ? static_cast<size_t>(p - itemFirst) + 1 : countItems(subRoles, itemFirst, p);
      char* room = static_cast<char*>(owner->Carve(sizeof(THL7List) + subCount * sizeof(THL7Item)));
      THL7List* sub = THL7List::PlaceSub(room, *list, next);
      sub->items_.Borrow(room + sizeof(THL7List), subCount);
      item.SetPointer(sub, THL7Item::kSubList);
      if (plain) {
        size_t from = itemStart;
        for (const uint64_t* q = itemFirst; q != p; ++q) {
          const size_t to = static_cast<size_t>(*q >> 5);
          sub->items_.AppendInPlace().SetParsedView(chars + from, to - from);
          from = to + 1;
        }
        sub->items_.AppendInPlace().SetParsedView(chars + from, itemEnd - from);
        sub->itemIndex_ = static_cast<int32_t>(subCount) - 1;
      } else {
        Fill(owner, sub, line, itemStart, itemEnd, itemFirst, p, false, subCount);
      }
    }
    if (atEnd) break;
    itemStart = itemEnd + 1;
    itemFirst = p + 1;
    held = 0;
  }
  list->itemIndex_ = list->Count() - 1;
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
  if (slotsInUse_ == 0) ReleaseListPool();
  // No list is left under the older sets: the message's own stays, alone.
  if (delimiterSets_.size() > 1) {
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
  Clear();
  if (firstVisible == text.size())
    E_Factory()->RaiseError<EHL7ParserTooFewSegmentsException>(this, "Invalid Message, too few segments");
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
  if (itemStack_.size() > 256) std::vector<TItemBytes>().swap(itemStack_);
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
    if (text[start + 3] != text[start + 8])
      E_Factory()->RaiseError<EHl7ParserInvalidDelimitersInMSHFHSException>(this,
                                                                             "Invalid delimilters in MSH/FHS Segment");
    if (readDelimitors_) TakeHeaderDelimiters(text.substr(start, 9));
  }
  const TDelimiters& d = Current();
  if (head > 3 && static_cast<unsigned char>(text[start + 3]) != d.fieldC)
    E_Factory()->RaiseError<EHL7ParserFieldSeparatorNotFoundException>(this,
                                                                        "Field separator not found after segment name");
  currentSegmentId_ = id;

  // The line's end, and how many separators its fields hold.
  const size_t fieldsStart = start + (head > 3 ? 4 : 3);
  size_t separators = 0;
  const size_t end =
      CountSeparators<true>(text, fieldsStart, {d.fieldC, d.repetitionC, d.componentC, d.subComponentC}, separators);
  auto* fields = new THL7ParsedFields(this);
  fields->SetDelimiter(d.field);
  segments_.AddObject(currentSegmentId_, fields);
  fields->MakeItems(text.substr(fieldsStart, end - fieldsStart), headerRule_ && IsLevel(fields, d.fieldC), separators);
  // Texts beyond 32 bits are kept on the heap, not viewed in the block.
  if (end - fieldsStart <= UINT32_MAX) fields->Parsed();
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
  const std::string prefix = id + d.field;
  const std::string_view text(s);
  fields->Split(text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : text,
                headerRule_ && IsLevel(fields, d.fieldC));
}
