/*
 * Implements the engine's Sequences, Bags, Sets, tuples, iterators and observation sequences, and
 * registers their types and script methods. Collections keep their elements in a TOCLInterfaceMap,
 * a list with cached hash keys and a hash index built on demand. Lookups first compare keys
 * (KeysOf) and then ask SameElement, so values that are the same element must share a key.
 * Operations against another collection count its elements in a TElementCounts instead of
 * comparing every pair. Absent elements are replaced by the shared undefined value before they are
 * stored or sought.
 */
#include "zudaz_engine/datatypes/collections.h"

#include <cassert>
#include <map>

#include "framework/json/json.h"
#include "framework/xml/xmldoc.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace ZudazCollection {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using ZudazDatatypes::TOCLBoolean;
using ZudazDatatypes::TOCLInteger;
using ZudazTypes::EZudazException;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazProperty;
using ZudazTypes::IZudazValue;
using ZudazTypes::oclUnknown;
using ZudazTypes::ZudazTypeVariables;

namespace {

Ref<IOCLBoolean> NewBoolean(bool value) { return TOCLBoolean::CreateFromFlag(value); }
Ref<IOCLBoolean> NewUnknown() { return TOCLBoolean::CreateWithValue(oclUnknown); }

// An absent element is stored as the shared undefined value, so every
// stored element answers its operations.
Ref<IOCLAny> Present(const Ref<IOCLAny>& value) { return value ? value : GetZudazGlobals()->GetUndefined(); }

// An Integer position as a 32-bit integer; an absent one is no Integer.
int Position(const Ref<IOCLInteger>& index) {
  if (!index) throw EIntfCastError("Interface not supported");
  return index->AsInteger();
}

void CollectionCardinality(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLCollection>(self)->Size();
}
void CollectionIsEmpty(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLCollection>(self)->IsEmpty();
}
void CollectionSort(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  As<IOCLCollection>(self)->Sort();
  result = nullptr;  // "sort" yields no value
}
void CollectionInsert(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  // Add is virtual, so a Set passes over an element it already holds; the answer is True in that
  // case too.
  As<IOCLCollection>(self)->Add(args->GetItem(0));
  result = GetZudazGlobals()->GetTrue();
}

Ref<IZudazType> RegisterKind(const Ref<ZudazRegistration::IZudazRegistry>& registry, const char* name,
                             ZudazTypes::TZudazKind kind, const ZudazTypes::TZudazValueClass* cls,
                             const TGUID& iid) {
  Ref<IZudazType> type = registry->Register(name, kind, ZudazTypeVariables().Any, cls, iid);
  type->SetClassName(cls->name);
  TOCLCollection::RegisterCollectionMethods(type);
  return type;
}

void ObservationFirst(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLObservationSequence>(self)->FirstObservation();
}
void ObservationLast(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLObservationSequence>(self)->LastObservation();
}
void ObservationAtIndex(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLObservationSequence>(self)->ObservationAt(As<IOCLInteger>(args->GetItem(0)));
}

}  // namespace

// ---- the map and membership ----

bool SameElement(const Ref<IOCLAny>& a, const Ref<IOCLAny>& b) {
  // Two absent references are the same element here, as the pointers match. Undefined values are
  // settled before Equals is asked, because Equals on an undefined side gives an undefined Boolean
  // (see TOCLCollection::Equals) and not a plain yes or no.
  if (a.get() == b.get()) return true;
  if (!a || !b) return false;
  if (a->IsUndefined() || b->IsUndefined()) return a->IsUndefined() && b->IsUndefined();
  return a->Equals(b)->ToBoolean();
}

namespace {
// Any fixed code: undefined values of every class are one element.
constexpr uint32_t kUndefinedKey = 0x9E3779B9u;

bool IsCodeCharacter(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
         c == '_';
}
}  // namespace

// A String's own HashCode keeps too few bits of short texts apart
// (laboratory codes of six characters share a few thousand codes), so their
// lookups would scan long runs of candidates; their text is hashed afresh.
uint32_t TextKey(std::string_view text) {
  // The arithmetic wraps at 32 bits by design. Case counts here, unlike in CodeKey, and the empty
  // text keeps the starting value.
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// Hashes the first run of code characters, ignoring case. " glu-1 (old)" skips the blank, takes
// "glu-1", stops at the next blank and so gets the key of "GLU-1". A text without such characters
// keeps the starting value.
uint32_t CodeKey(std::string_view code) {
  size_t start = 0;
  while (start < code.size() && !IsCodeCharacter(static_cast<unsigned char>(code[start]))) ++start;
  uint32_t h = 2166136261u;  // FNV-1a over the upper-cased word
  for (size_t i = start; i < code.size() && IsCodeCharacter(static_cast<unsigned char>(code[i])); ++i) {
    const unsigned char c = static_cast<unsigned char>(code[i]);
    // Subtracting 32 turns an ASCII small letter into its capital: 'a' is 97 and 'A' is 65.
    h = (h ^ (c >= 'a' && c <= 'z' ? c - 32u : c)) * 16777619u;
  }
  return h;
}

uint32_t ElementKey(const Ref<IOCLAny>& value) { return KeysOf(value).hash; }

// The hash is one constant whatever the codes are, so two values that agree on just one of their
// codes still hash alike. The two code keys do the telling apart in lookups.
TElementKeys CodeKeys(std::string_view code, std::string_view alternate) {
  return {kCodedValueKey, CodeKey(code), CodeKey(alternate)};
}

// The order of the tests matters: absent and undefined values come first, so their own class has
// no say in the key. Texts follow, then values that supply their own keys. For the others HashCode
// must agree with Equals, or a lookup misses an equal element. Setting first and second alike
// makes the index hold one entry for the value.
TElementKeys KeysOf(const Ref<IOCLAny>& value) {
  auto one = [](uint32_t key) { return TElementKeys{key, key, key}; };
  if (!value || value->IsUndefined()) return one(kUndefinedKey);
  if (Ref<IOCLString> text = Supports<IOCLString>(value)) return one(TextKey(text->AsString()));
  if (Ref<IOCLKeyedValue> keyed = Supports<IOCLKeyedValue>(value)) return keyed->GetElementKeys();
  return one(value->HashCode());
}

namespace {

// Up to this many items a scan is cheaper than an index.
constexpr size_t kScannedItems = 8;

}  // namespace

// The limit itself is out of range. Insert passes Count() + 1, so inserting at Count() appends;
// with three items, position 3 is accepted there but refused by Put and Delete.
void TOCLInterfaceMap::Check(int position, int limit) const {
  if (position < 0 || position >= limit) throw EListError("List index out of bounds (" + IntToStr(position) + ")");
}

int TOCLInterfaceMap::Add(const Ref<IOCLAny>& value) {
  // Appending leaves existing positions as they are, so Forget is not needed: Extend later enters
  // just the new items. The keys wait until a lookup or hash asks for them.
  items_.push_back({value});
  return Count() - 1;
}

int TOCLInterfaceMap::Add(const Ref<IOCLAny>& value, const TElementKeys& keys) {
  // For a caller that has already worked out the keys, which must be those KeysOf gives for this
  // value; they are stored unchecked.
  items_.push_back({value, keys, true});
  return Count() - 1;
}

void TOCLInterfaceMap::Insert(int position, const Ref<IOCLAny>& value) {
  Check(position, Count() + 1);
  items_.insert(items_.begin() + position, {value});
  // The items behind the new one move up by one, so positions recorded in index_ would point at
  // the wrong elements.
  Forget();
}

void TOCLInterfaceMap::Put(int position, const Ref<IOCLAny>& value) {
  Check(position, Count());
  items_[static_cast<size_t>(position)] = {value};
  Forget();
}

// Works the keys out at the first request and keeps them in the item, so even this const call may
// write. Later requests answer the kept keys without looking at the value again.
const TElementKeys& TOCLInterfaceMap::KeysAt(size_t i) const {
  const TItem& item = items_[i];
  if (!item.keyed) {
    item.keys = KeysOf(item.value);
    item.keyed = true;
  }
  return item.keys;
}

const TElementKeys& TOCLInterfaceMap::GetKeys(int position) const {
  Check(position, Count());
  return KeysAt(static_cast<size_t>(position));
}

void TOCLInterfaceMap::Delete(int position) {
  Check(position, Count());
  items_.erase(items_.begin() + position);
  Forget();
}

// Takes out the first matching element and no more: removing a from a, b, a leaves b, a. Answers
// false when nothing matched.
bool TOCLInterfaceMap::Remove(const TElementKeys& keys, const Ref<IOCLAny>& value) {
  const int i = IndexOf(keys, value);
  if (i < 0) return false;
  // Taken out first: freeing the element may free values that ask this map.
  Ref<IOCLAny> removed = std::move(items_[static_cast<size_t>(i)].value);
  items_.erase(items_.begin() + i);
  Forget();
  return true;
}

namespace {

// Keys of near values (Integers counting up) spread over the table.
size_t Slot(uint32_t key, size_t mask) {
  // Each step can be undone, so different keys stay different until the mask cuts them. The mask
  // works as a remainder because the table size is a power of two.
  key ^= key >> 16;
  key *= 0x85EBCA6Bu;
  key ^= key >> 13;
  key *= 0xC2B2AE35u;
  key ^= key >> 16;
  return key & mask;
}

}  // namespace

// Brings the index up to date before a probe. Items from indexed_ on are entered, so a run of
// appends costs one entry step each. With 9 items the table has 128 slots; the 33rd item needs
// 132, so it doubles to 256 and all items are entered again.
void TOCLInterfaceMap::Extend() const {
  if (index_.size() < 4 * items_.size()) {
    // At most half full with two entries an item, so probe runs stay
    // short; positions go in again.
    size_t size = 128;
    while (size < 4 * items_.size()) size *= 2;
    index_.assign(size, -1);
    indexed_ = 0;
  }
  const size_t mask = index_.size() - 1;
  auto enter = [&](uint32_t key) {
    // On a taken slot the next one is tried, wrapping at the end. The table is at most half full,
    // so an empty slot is met and the loop ends.
    size_t slot = Slot(key, mask);
    while (index_[slot] >= 0) slot = (slot + 1) & mask;
    index_[slot] = static_cast<int32_t>(indexed_);
  };
  for (; indexed_ < items_.size(); ++indexed_) {
    const TElementKeys& keys = KeysAt(indexed_);
    enter(keys.first);
    // An item with two different keys is entered under both, so it can be found through either.
    if (keys.second != keys.first) enter(keys.second);
  }
}

// Walks the run of taken slots from the key's own slot; the first empty one proves the key absent.
// Items go in by rising position and single entries are not taken out, so the first match under a
// key has the lowest position. Extend must have run before.
int TOCLInterfaceMap::Probe(uint32_t key, const Ref<IOCLAny>& value) const {
  const size_t mask = index_.size() - 1;
  for (size_t slot = Slot(key, mask); index_[slot] >= 0; slot = (slot + 1) & mask) {
    const auto& item = items_[static_cast<size_t>(index_[slot])];
    // The key test comes first: items that merely share the run are passed over without the dearer
    // Equals.
    if (item.keys.Has(key) && SameElement(item.value, value)) return index_[slot];
  }
  return -1;
}

// Answers the lowest position of an equal element, or -1. Up to eight items are scanned; beyond
// that both keys are probed.
int TOCLInterfaceMap::IndexOf(const TElementKeys& keys, const Ref<IOCLAny>& value) const {
  if (items_.size() <= kScannedItems) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (KeysAt(i).Meets(keys) && SameElement(items_[i].value, value)) return static_cast<int>(i);
    return -1;
  }
  Extend();
  const int first = Probe(keys.first, value);
  if (keys.second == keys.first) return first;
  const int second = Probe(keys.second, value);
  // The two probes may find different items: a match at 5 by the first key and at 3 by the second
  // gives 3, as the scan would.
  return first < 0 ? second : (second < 0 ? first : std::min(first, second));
}

const Ref<IOCLAny>& TOCLInterfaceMap::GetValue(int position) const {
  Check(position, Count());
  return items_[static_cast<size_t>(position)].value;
}

void TOCLInterfaceMap::Exchange(int i, int j) {
  Check(i, Count());
  Check(j, Count());
  std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
  Forget();
}

// from[i] names the old position of the item that moves to i, so {2, 0, 1} turns a, b, c into c,
// a, b. Each old position must appear exactly once, since an item is moved out when taken. Cached
// keys travel with their items.
void TOCLInterfaceMap::Permute(const std::vector<int>& from) {
  assert(from.size() == items_.size());
  std::vector<TItem> moved(items_.size());
  for (size_t i = 0; i < from.size(); ++i) moved[i] = std::move(items_[static_cast<size_t>(from[i])]);
  items_.swap(moved);
  Forget();
}

// Keeps each distinct element once, with its number of occurrences at the same position in
// counts_: a, b, a gives the elements a, b and the counts 2, 1. The two lists must grow together.
TElementCounts::TElementCounts(const Ref<IOCLCollection>& c) {
  for (int i = 0; i < c->Count(); ++i) {
    const Ref<IOCLAny> e = Present(c->GetItem(i));
    const TElementKeys keys = KeysOf(e);
    const int at = distinct_.IndexOf(keys, e);
    if (at >= 0) {
      ++counts_[static_cast<size_t>(at)];
    } else {
      distinct_.Add(e, keys);
      counts_.push_back(1);
    }
  }
}

// Answers a pointer to the live count, which callers lower to use up an occurrence. A count of 0
// is still found, so nullptr means the element was never there, while 0 means all its occurrences
// are spent.
int* TElementCounts::Find(const Ref<IOCLAny>& element) {
  const Ref<IOCLAny> e = Present(element);
  const int at = distinct_.IndexOf(KeysOf(e), e);
  return at < 0 ? nullptr : &counts_[static_cast<size_t>(at)];
}

namespace {

// The classic quicksort over positions 0 to count - 1, the pivot followed
// through its exchanges. The ranges still to sort sit on a stack of our
// own, in the order recursion would take them, so no input can exhaust the
// call stack.
template <class Compare, class Exchange>
void QuickSortPositions(int count, Compare compare, Exchange exchange) {
  struct TRange {
    int left, right;
  };
  // Needs a count of at least 1, since position 0 is compared at once; Sort calls it with two or
  // more.
  std::vector<TRange> pending{{0, count - 1}};
  while (!pending.empty()) {
    const int l = pending.back().left;
    const int r = pending.back().right;
    pending.pop_back();
    int i = l, j = r;
    // The pivot is a position, not a value. For 3, 1, 2 it is position 1; exchanging positions 0
    // and 1 gives 1, 3, 2 and the pivot moves to position 0 with its value. The range 1 to 2 is
    // still to sort and ends as 1, 2, 3. Without the following, later comparisons would use
    // another element.
    int p = (l + r) / 2;
    do {
      while (compare(i, p) < 0) ++i;
      while (compare(j, p) > 0) --j;
      // Both positions advance even when they meet or hold equal values, so the loop makes
      // progress. Equal elements may change their relative order.
      if (i <= j) {
        exchange(i, j);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // Recursion sorts l..j first, then goes on with i..r.
    if (i < r) pending.push_back({i, r});
    if (l < j) pending.push_back({l, j});
  }
}

// The quicksort on values copied out of the elements: from follows the
// exchanges, so it ends holding each sorted position's origin.
template <class Value>
void SortByValues(std::vector<Value> values, std::vector<int>& from) {
  // The caller must fill from with 0, 1, 2 and so on, one for each value; each exchange is then
  // made in both lists.
  QuickSortPositions(
      static_cast<int>(values.size()),
      [&values](int a, int b) {
        const Value x = values[static_cast<size_t>(a)], y = values[static_cast<size_t>(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
      },
      [&values, &from](int a, int b) {
        std::swap(values[static_cast<size_t>(a)], values[static_cast<size_t>(b)]);
        std::swap(from[static_cast<size_t>(a)], from[static_cast<size_t>(b)]);
      });
}

}  // namespace

// ---- the base ----

Ref<IOCLBoolean> TOCLCollection::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLCollection> theirs = Supports<IOCLCollection>(other);
  Ref<IZudazType> mine = GetZudazType(), their = theirs ? theirs->GetZudazType() : nullptr;
  // The kinds are compared, not the types, so an observation sequence, registered as zkSequence,
  // can equal a plain Sequence. The count check also lets the loops below look from one side only.
  if (!theirs || !mine || !their || mine->GetKind() != their->GetKind() || theirs->Count() != Count())
    return NewBoolean(false);
  // Nested collections compare by recursion, within the one nesting limit.
  ZudazTypes::TZudazNestingGuard guard;
  if (mine->GetKind() == ZudazTypes::zkSequence) {
    for (int i = 0; i < Count(); ++i)
      if (!SameElement(map_.GetValue(i), Present(theirs->GetItem(i)))) return NewBoolean(false);
    return NewBoolean(true);
  }
  // Order is ignored, but occurrences count: each of our elements uses up one of theirs. For a, a,
  // b against a, b, b the second a finds its count at 0 and the answer is false.
  TElementCounts counts(theirs);
  for (int i = 0; i < Count(); ++i) {
    int* left = counts.Find(map_.GetValue(i));
    if (!left || *left == 0) return NewBoolean(false);
    --*left;
  }
  return NewBoolean(true);
}

uint32_t TOCLCollection::HashCode() {
  // From the keys stored with the elements: no walk into nested values.
  Ref<IZudazType> type = GetZudazType();
  const bool ordered = type && type->GetKind() == ZudazTypes::zkSequence;
  uint32_t h = static_cast<uint32_t>(Count());
  // In order for a Sequence; a sum, which ignores order, for a Bag or Set.
  for (int i = 0; i < Count(); ++i) {
    const uint32_t e = map_.GetKeys(i).hash;
    // Factor 31 makes the position matter: hashes 1, 2 and 2, 1 end differently. The sum comes out
    // the same in either order, as Equals needs for a Bag or Set. Both wrap at 32 bits.
    h = ordered ? h * 31 + e : h + e * 2654435761u;
  }
  return h;
}

void TOCLCollection::RegisterCollectionMethods(const Ref<IZudazType>& type) {
  const auto& v = ZudazTypeVariables();
  type->AddMethod("cardinality", {}, {}, v.Integer, &CollectionCardinality);
  type->AddMethod("is_empty", {}, {}, v.Boolean, &CollectionIsEmpty);
  type->AddMethod("sort", {}, {}, v.Boolean, &CollectionSort);
  type->AddMethod("insert_element", {"element"}, {v.Any}, v.Boolean, &CollectionInsert);
  // The element type is what ReadFromXML checks against; an observation list replaces it after
  // this call.
  type->SetElementType(v.Any);
}

Ref<IJSONValue> TOCLCollection::AsJSONValue() {
  Ref<IJSONArray> array(new TJSONArray);
  for (int i = 0; i < Count(); ++i) {
    const Ref<IOCLAny>& e = map_.GetValue(i);
    // Undefined elements become JSON null, so the array keeps one entry for each element and the
    // positions hold.
    array->Add(e->IsUndefined() ? Ref<IJSONValue>(new TJSONNull) : e->AsJSONValue());
  }
  return array;
}

std::string TOCLCollection::AsString() {
  std::string text = GetTypeName() + "{";
  for (int i = 0; i < Count(); ++i) {
    if (i) text += ", ";
    text += map_.GetValue(i)->AsString();
  }
  return text + "}";
}

void TOCLCollection::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  auto writeArray = [&](TJSONEncoder& e) {
    e.BeginArray();
    for (int i = 0; i < Count(); ++i) {
      // Array entries have no names, hence the empty member name; a nested collection takes the
      // same path through its own WriteJSON.
      map_.GetValue(i)->WriteJSON(e, "");
    }
    e.EndArray();
  };
  if (memberName.empty()) {
    writeArray(encoder);
    return;
  }
  encoder.WriteName(memberName);
  TJSONEncoder nested(&encoder);
  writeArray(nested);
}

void TOCLCollection::WriteToXML(TXMLNode* element) {
  Ref<IZudazType> type = GetZudazType();
  element->AddAttribute("zudazType", type ? type->GetName() : GetTypeName());
  // ReadFromXML trusts this count and the index on each child to know how many elements to expect
  // and where each belongs.
  element->AddAttribute("zudazCardinality", IntToStr(Count()));
  for (int i = 0; i < Count(); ++i) {
    TXMLNode* child = element->AddChild("zudazElement");
    child->AddAttribute("zudazIndex", IntToStr(i));
    map_.GetValue(i)->WriteToXML(child);
  }
}

void TOCLCollection::ReadFromXML(TXMLNode* element) {
  ZudazTypes::TZudazNestingGuard guard;
  int32_t n = 0;
  // A missing, unreadable or negative cardinality reads as 0 and leaves the collection empty,
  // whatever children the node has.
  if (!TryStrToInt(element->GetAttribute("zudazCardinality"), n) || n < 0) n = 0;
  Ref<IZudazType> type = GetZudazType();
  Ref<IZudazType> elementType = type ? type->GetElementType() : nullptr;
  // The old elements go before anything is read, so an exception further down leaves just the
  // elements read up to then.
  Clear();
  // The first element child of each index text, found in one pass.
  std::map<std::string, TXMLNode*> byIndex;
  const TXMLNodeList& children = element->Children();
  for (int32_t c = 0; c < children.ElementCount(); ++c) {
    TXMLNode* child = children.GetElement(c);
    if (child->Name() == "zudazElement") byIndex.emplace(child->GetAttribute("zudazIndex"), child);
  }
  // Elements are taken by index, not by their order in the document. Indexes 0 to n - 1 must be
  // there, and children with other indexes are ignored.
  for (int32_t i = 0; i < n; ++i) {
    auto found = byIndex.find(IntToStr(i));
    if (found == byIndex.end())
      throw EZudazException("ReadFromXML: data missing for collection element " + IntToStr(i) + ".");
    Ref<IZudazType> t = ZudazRegistration::GetZudazRegistry()->Find(found->second->GetAttribute("zudazType"));
    if (!t->InheritsFrom(elementType))
      throw EZudazException("ReadFromXML: data types do not match for collection element " + IntToStr(i) +
                            ". Expected: " + (elementType ? elementType->GetName() : std::string()) + ", got " +
                            t->GetName());
    Ref<IOCLAny> value = As<IOCLAny>(t->CreateInstance());
    value->ReadFromXML(found->second);
    // Add is virtual, so a Set may end with fewer than n elements when the data repeats one.
    Add(value);
  }
}

// The base has no answer; a kind that is asked this must override it, as Sequence, Bag and Set do.
Ref<IOCLBoolean> TOCLCollection::AllowsDuplicates() { throw EAbstractError(); }

// An absent collection adds nothing. Next answers true at the end, not while elements remain,
// hence the negated loop. Add being virtual lets a Set refuse duplicates here too.
void TOCLCollection::AddAll(const Ref<IOCLCollection>& other) {
  if (!other) return;
  Ref<IOCLIterator> it = other->CreateFirstIterator(nullptr);
  Ref<IOCLAny> element;
  while (!it->Next(element)) Add(element);
}

Ref<IZudazBidirectionalIterator> TOCLCollection::CreateBidirectionalIterator(const Ref<IOCLBoolean>& start) {
  // Only a true Boolean sets the flag; an absent, false or unknown one leaves it off.
  auto* it = new TOCLBidirectionalIterator(SelfCollection(), start && start->GetValue() == ZudazTypes::oclTrue);
  return Ref<IZudazBidirectionalIterator>(static_cast<IZudazBidirectionalIterator*>(it));
}

Ref<IOCLIterator> TOCLCollection::CreateIterator(const Ref<IOCLBoolean>& start) {
  auto* it = new TOCLIterator(SelfCollection(), start && start->GetValue() == ZudazTypes::oclTrue);
  return Ref<IOCLIterator>(static_cast<IOCLIterator*>(it));
}

Ref<IOCLIterator> TOCLCollection::CreateFirstIterator(const Ref<IOCLAny>&) {
  return Ref<IOCLIterator>(static_cast<IOCLIterator*>(new TOCLIterator(SelfCollection(), false)));
}

Ref<IOCLInteger> TOCLCollection::Size() { return TOCLInteger::CreateWithValue(Count()); }

Ref<IOCLBoolean> TOCLCollection::Includes(const Ref<IOCLAny>& element) {
  // An absent argument looks for a stored undefined element and gets a plain yes or no, whereas
  // the Set's Excludes answers undefined for it.
  const Ref<IOCLAny> e = Present(element);
  return NewBoolean(map_.IndexOf(KeysOf(e), e) >= 0);
}

Ref<IOCLBoolean> TOCLCollection::ReservedOne(const Ref<IOCLAny>&) { return NewUnknown(); }
Ref<IOCLBoolean> TOCLCollection::ReservedTwo(const Ref<IOCLAny>&, const Ref<IOCLAny>&) { return NewUnknown(); }

Ref<IOCLAny> TOCLCollection::GetItem(int position) {
  // Reading outside the range answers the undefined value, where Put raises EListError.
  if (position < 0 || position >= Count()) return GetZudazGlobals()->GetUndefined();
  return map_.GetValue(position);
}

void TOCLCollection::Add(const Ref<IOCLAny>& element) {
  // The caller's reference serves as it is: the map takes its own count.
  if (element) {
    map_.Add(element);
    return;
  }
  const Ref<IOCLAny> e = Present(element);
  map_.Add(e);
}

Ref<IOCLBoolean> TOCLCollection::IsEmpty() { return NewBoolean(Count() == 0); }
Ref<IOCLBoolean> TOCLCollection::IsOrdered() { return NewUnknown(); }

void TOCLCollection::Remove(const Ref<IOCLAny>& element) {
  const Ref<IOCLAny> e = Present(element);
  map_.Remove(KeysOf(e), e);
}

void TOCLCollection::Put(int position, const Ref<IOCLAny>& element) {
  const Ref<IOCLAny> e = Present(element);
  map_.Put(position, e);
}

Ref<IOCLBoolean> TOCLCollection::Sort() {
  const int n = Count();
  if (n > 1) {
    // Defined Reals and Integers alone: their CompareTo reads nothing but
    // the two values and cannot fail, so the same comparisons and exchanges
    // run on the values copied out side by side, and the elements move once
    // at the end. Comparing through each element would fetch it from the
    // heap (a cache miss) and count references for every comparison.
    std::vector<long double> values(static_cast<size_t>(n));
    bool plain = true;
    for (int i = 0; plain && i < n; ++i)
      plain = ZudazDatatypes::GetRealSortValue(map_.GetValue(i).get(), values[static_cast<size_t>(i)]);
    if (plain) {
      // Values a double holds exactly (every Integer up to 2^53) order the
      // same as doubles, which compare faster and take half the room.
      bool exact = true;
      // 2^53 + 1 turns into 2^53 as a double, fails this round trip and keeps the whole sort on
      // long doubles; otherwise two different numbers could compare equal.
      for (long double v : values) exact = exact && static_cast<long double>(static_cast<double>(v)) == v;
      std::vector<int> from(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) from[static_cast<size_t>(i)] = i;
      if (exact)
        SortByValues(std::vector<double>(values.begin(), values.end()), from);
      else
        SortByValues(std::move(values), from);
      map_.Permute(from);
    } else {
      QuickSortPositions(
          n, [this](int a, int b) { return map_.GetValue(a)->CompareTo(map_.GetValue(b)); },
          [this](int a, int b) { map_.Exchange(a, b); });
    }
  }
  // The order is changed in place and the answer is Unknown even for an empty collection; the
  // registered "sort" method drops it.
  return GetZudazGlobals()->GetUnknown();
}

// ---- the kinds ----

Ref<IOCLSequence> TOCLSequence::Create() { return Ref<IOCLSequence>(static_cast<IOCLSequence*>(new TOCLSequence)); }

Ref<IZudazType> TOCLSequence::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  return RegisterKind(registry, "Sequence", ZudazTypes::zkSequence, &kOCLSequenceClass, IOCLSequence::IID);
}

Ref<IZudazType> TOCLSequence::GetZudazType() {
  // The base's answer wins when it has one; the general Sequence type is the fallback. Bag and Set
  // do the same.
  Ref<IZudazType> t = TOCLCollection::GetZudazType();
  return t ? t : ZudazTypeVariables().Sequence;
}

Ref<IOCLBoolean> TOCLSequence::AllowsDuplicates() { return NewBoolean(true); }
Ref<IOCLBoolean> TOCLSequence::IsOrdered() { return NewBoolean(true); }

void TOCLSequence::InsertAt(const Ref<IOCLAny>& element, const Ref<IOCLInteger>& index) {
  const Ref<IOCLAny> e = Present(element);
  // An index equal to the count appends, a greater or negative one raises EListError, and an
  // absent one raises EIntfCastError.
  Map().Insert(Position(index), e);
}
void TOCLSequence::Prepend(const Ref<IOCLAny>& element) {
  const Ref<IOCLAny> e = Present(element);
  Map().Insert(0, e);
}
void TOCLSequence::DeleteAt(const Ref<IOCLInteger>& index) { Map().Delete(Position(index)); }
void TOCLSequence::SetAt(const Ref<IOCLAny>& element, const Ref<IOCLInteger>& index) {
  Put(Position(index), element);
}
// An index outside the range gives the undefined value; an absent index still raises in Position.
Ref<IOCLAny> TOCLSequence::At(const Ref<IOCLInteger>& index) { return GetItem(Position(index)); }

Ref<IOCLBag> TOCLBag::Create() { return Ref<IOCLBag>(static_cast<IOCLBag*>(new TOCLBag)); }

Ref<IZudazType> TOCLBag::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  return RegisterKind(registry, "Bag", ZudazTypes::zkBag, &kOCLBagClass, IOCLBag::IID);
}

Ref<IZudazType> TOCLBag::GetZudazType() {
  Ref<IZudazType> t = TOCLCollection::GetZudazType();
  return t ? t : ZudazTypeVariables().Bag;
}

Ref<IOCLBoolean> TOCLBag::AllowsDuplicates() { return NewBoolean(true); }
Ref<IOCLBoolean> TOCLBag::IsOrdered() { return NewBoolean(false); }

Ref<IOCLInteger> TOCLBag::CountOf(const Ref<IOCLAny>& element) {
  const Ref<IOCLAny> e = Present(element);
  const TElementKeys keys = KeysOf(e);
  int64_t n = 0;
  // All items are looked at, since IndexOf stops at the first match. Comparing the kept keys first
  // spares most unequal elements an Equals.
  for (int i = 0; i < Count(); ++i)
    if (Map().GetKeys(i).Meets(keys) && SameElement(Map().GetValue(i), e)) ++n;
  return TOCLInteger::CreateWithValue(n);
}

Ref<IOCLBag> TOCLBag::Union(const Ref<IOCLCollection>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return TOCLAny::CreateUndefined<TOCLBag>();
  Ref<IOCLBag> result = Create();
  result->AddAll(SelfCollection());
  // Occurrences add up: a, b joined with b gives a, b, b.
  result->AddAll(other);
  return result;
}

Ref<IOCLBag> TOCLBag::Intersection(const Ref<IOCLCollection>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return TOCLAny::CreateUndefined<TOCLBag>();
  TElementCounts theirs(other);
  Ref<IOCLBag> result = Create();
  for (int i = 0; i < Count(); ++i) {
    const Ref<IOCLAny>& e = Map().GetValue(i);
    int* left = theirs.Find(e);
    if (!left || *left == 0) continue;
    // Each match uses up one occurrence, so the result holds the smaller of the two counts: a, a,
    // b with a, b, b gives a, b.
    --*left;
    result->Add(e);
  }
  return result;
}

Ref<IOCLBag> TOCLBag::Excluding(const Ref<IOCLAny>& element) {
  if (IsUndefined() || IsAbsentOrUndefined(element)) return TOCLAny::CreateUndefined<TOCLBag>();
  const TElementKeys keys = KeysOf(element);
  Ref<IOCLBag> result = Create();
  for (int i = 0; i < Count(); ++i)
    if (!Map().GetKeys(i).Meets(keys) || !SameElement(Map().GetValue(i), element)) result->Add(Map().GetValue(i));
  return result;
}

Ref<IZudazSet> TOCLSet::Create() { return Ref<IZudazSet>(static_cast<IZudazSet*>(new TOCLSet)); }

Ref<IZudazType> TOCLSet::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  return RegisterKind(registry, "Set", ZudazTypes::zkSet, &kOCLSetClass, IZudazSet::IID);
}

Ref<IZudazType> TOCLSet::GetZudazType() {
  Ref<IZudazType> t = TOCLCollection::GetZudazType();
  return t ? t : ZudazTypeVariables().Set;
}

Ref<IOCLBoolean> TOCLSet::AllowsDuplicates() { return NewBoolean(false); }
Ref<IOCLBoolean> TOCLSet::IsOrdered() { return NewBoolean(false); }

// Keeps the Set free of duplicates by looking before adding; the keys are worked out once for both
// steps. As all undefined values are one element, at most one gets in through here.
void TOCLSet::Add(const Ref<IOCLAny>& element) {
  const Ref<IOCLAny> e = Present(element);
  const TElementKeys keys = KeysOf(e);
  if (Map().IndexOf(keys, e) >= 0) return;
  Map().Add(e, keys);
}

Ref<IZudazSet> TOCLSet::Union(const Ref<IOCLCollection>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return TOCLAny::CreateUndefined<TOCLSet>();
  Ref<IZudazSet> result = Create();
  result->AddAll(SelfCollection());
  result->AddAll(other);  // Add passes over what the Set holds
  return result;
}

Ref<IZudazSet> TOCLSet::Filtered(const Ref<IOCLCollection>& other, bool keep) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return TOCLAny::CreateUndefined<TOCLSet>();
  TElementCounts theirs(other);
  Ref<IZudazSet> result = Create();
  for (int i = 0; i < Count(); ++i) {
    const Ref<IOCLAny>& e = Map().GetValue(i);
    // Only presence matters, so the counts are left untouched. For a, b, c against b, keep true
    // gives b and keep false gives a, c.
    if ((theirs.Find(e) != nullptr) == keep) result->Add(e);
  }
  return result;
}

Ref<IZudazSet> TOCLSet::Intersection(const Ref<IOCLCollection>& other) { return Filtered(other, true); }
Ref<IZudazSet> TOCLSet::Difference(const Ref<IOCLCollection>& other) { return Filtered(other, false); }

Ref<IOCLBoolean> TOCLSet::Excludes(const Ref<IOCLAny>& element) {
  if (IsUndefined() || IsAbsentOrUndefined(element)) return Zudaz::UndefinedBoolean();
  return NewBoolean(Map().IndexOf(KeysOf(element), element) < 0);
}

// Looks their elements up in our own map, so duplicates on their side do no harm. An empty
// collection gives true here and in ExcludesAll, since no element speaks against it.
Ref<IOCLBoolean> TOCLSet::IncludesAll(const Ref<IOCLCollection>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  for (int i = 0; i < other->Count(); ++i) {
    const Ref<IOCLAny> e = Present(other->GetItem(i));
    if (Map().IndexOf(KeysOf(e), e) < 0) return NewBoolean(false);
  }
  return NewBoolean(true);
}

Ref<IOCLBoolean> TOCLSet::ExcludesAll(const Ref<IOCLCollection>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  for (int i = 0; i < other->Count(); ++i) {
    const Ref<IOCLAny> e = Present(other->GetItem(i));
    if (Map().IndexOf(KeysOf(e), e) >= 0) return NewBoolean(false);
  }
  return NewBoolean(true);
}

Ref<IOCLBoolean> TOCLSet::IsSubsetOf(const Ref<IOCLCollection>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  // Here our elements are sought in theirs, so their side is indexed once. An empty Set is a
  // subset of any defined collection.
  TElementCounts theirs(other);
  for (int i = 0; i < Count(); ++i)
    if (!theirs.Find(Map().GetValue(i))) return NewBoolean(false);
  return NewBoolean(true);
}

// ---- the undefined value ----

Ref<IOCLAny> TOCLUndefined::CreateWithMessage(const std::string& message) {
  auto* value = new TOCLUndefined;
  value->message_ = message;
  // The cast names the path through IOCLSequence by which the value is seen as an IOCLAny.
  return Ref<IOCLAny>(static_cast<IOCLAny*>(static_cast<IOCLSequence*>(value)));
}

Ref<IZudazType> TOCLUndefined::GetZudazType() { return ZudazTypeVariables().Any; }

// ---- tuples ----

Ref<IZudazType> TOCLTuple::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  Ref<IZudazType> type =
      registry->Register("Tuple", ZudazTypes::zkTuple, ZudazTypeVariables().Any, &kOCLTupleClass, IZudazTuple::IID);
  type->SetClassName("TOCLTuple");
  return type;
}

int TOCLTuple::IndexOf(const std::string& name) const {
  // Names are compared ignoring case, and the first match wins.
  for (size_t i = 0; i < members_.size(); ++i)
    if (SameText(members_[i].first, name)) return static_cast<int>(i);
  return -1;
}

int TOCLTuple::AddMember(const std::string& name, const Ref<IOCLAny>& value) {
  // No check for a taken name is made: a second member of the same name is stored but stays hidden
  // behind the first in lookups by name. SetMember is the call that replaces.
  members_.emplace_back(UpperCase(name), value);
  return MemberCount() - 1;
}

Ref<IOCLString> TOCLTuple::MemberName(int position) {
  if (position < 0 || position >= MemberCount())
    throw EListError("List index out of bounds (" + IntToStr(position) + ")");
  return ZudazDatatypes::TOCLString::CreateWithText(members_[static_cast<size_t>(position)].first);
}

Ref<IOCLAny> TOCLTuple::GetMember(const std::string& name) {
  const int i = IndexOf(name);
  // nullptr stands both for a missing member and for one without a value; Equals therefore looks
  // for the name separately.
  return i < 0 ? Ref<IOCLAny>() : members_[static_cast<size_t>(i)].second;
}

void TOCLTuple::SetMember(const std::string& name, const Ref<IOCLAny>& value) {
  const int i = IndexOf(name);
  if (i < 0) {
    AddMember(name, value);
    return;
  }
  members_[static_cast<size_t>(i)] = {name, value};
}

Ref<IOCLBoolean> TOCLTuple::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IZudazTuple> theirs = Supports<IZudazTuple>(other);
  if (!theirs || theirs->MemberCount() != MemberCount()) return NewBoolean(false);
  ZudazTypes::TZudazNestingGuard guard;
  for (const auto& member : members_) {
    // Named, not bound: clang 14, which builds the fuzz harnesses, cannot
    // capture a structured binding in a lambda.
    const auto& name = member.first;
    const auto& value = member.second;
    const int at = [&] {
      for (int i = 0; i < theirs->MemberCount(); ++i)
        if (SameText(theirs->MemberName(i)->AsString(), name)) return i;
      return -1;
    }();
    if (at < 0) return NewBoolean(false);
    const Ref<IOCLAny> their = theirs->GetMember(name);
    if (!value && !their) continue;
    // A member without a value equals one that holds an undefined value, as Present turns the
    // first into the second.
    if (!SameElement(Present(value), Present(their))) return NewBoolean(false);
  }
  return NewBoolean(true);
}

uint32_t TOCLTuple::HashCode() {
  ZudazTypes::TZudazNestingGuard guard;
  // A sum over the members, which ignores their order as Equals does.
  uint32_t h = static_cast<uint32_t>(members_.size());
  for (const auto& [name, value] : members_) {
    uint32_t n = 0;
    // Names are upper-cased because Equals ignores their case; tuples that differ just in that
    // must hash alike.
    for (const char c : UpperCase(name)) n = n * 31 + static_cast<unsigned char>(c);
    // Name and value are mixed before the sum, so swapping the values of two members normally
    // changes the hash. Members without a value use the undefined key, matching Equals.
    h += (n ^ ElementKey(Present(value))) * 2654435761u;
  }
  return h;
}

Ref<IZudazValue> TOCLTuple::ReadProperty(const Ref<IZudazProperty>& property) { return GetMember(property->GetName()); }

void TOCLTuple::WriteProperty(const Ref<IZudazProperty>& property, const Ref<IZudazValue>& value) {
  SetMember(property->GetName(), As<IOCLAny>(value));
}

std::string TOCLTuple::AsString() {
  std::string text = "Tuple{";
  for (size_t i = 0; i < members_.size(); ++i) {
    if (i) text += ", ";
    // A member without a value shows as the undefined value does.
    text += members_[i].first + "=" + (members_[i].second ? members_[i].second->AsString() : "<undefined>");
  }
  return text + "}";
}

Ref<IJSONValue> TOCLTuple::AsJSONValue() {
  Ref<IJSONObject> object(new TJSONObject);
  for (const auto& [name, value] : members_)
    object->Add(name, value ? value->AsJSONValue() : Ref<IJSONValue>(new TJSONNull));
  return object;
}

void TOCLTuple::WriteJSON(TJSONEncoder& encoder, const std::string& memberName) {
  auto writeObject = [&](TJSONEncoder& e) {
    e.BeginObject();
    for (const auto& [name, value] : members_)
      if (value)
        value->WriteJSON(e, name);
      else
        e.WriteNull(name);
    e.EndObject();
  };
  if (memberName.empty()) {
    writeObject(encoder);
    return;
  }
  encoder.WriteName(memberName);
  TJSONEncoder nested(&encoder);
  writeObject(nested);
}

// ---- iterators ----

Ref<IOCLBoolean> TOCLIterator::IsDone() {
  // The count is asked afresh at each call, so elements appended during a walk are still visited.
  return GetZudazGlobals()->GetBoolean(collection_->Count() == 0 || position_ >= collection_->Count());
}

// The result is true when the walk is over, with element cleared, and false when an element was
// handed out and the position moved on.
bool TOCLIterator::Next(Ref<IOCLAny>& element) {
  if (position_ < collection_->Count()) {
    element = collection_->GetItem(position_++);
    return false;
  }
  element = nullptr;
  return true;
}

Ref<IOCLBoolean> TOCLIterator::GetStartFlag() { return GetZudazGlobals()->GetBoolean(start_); }

Ref<IOCLBoolean> TOCLBidirectionalIterator::IsBeforeFirst() { return GetZudazGlobals()->GetBoolean(position_ < 0); }

// ---- observation sequences ----

Ref<IZudazType> TOCLObservationList::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  Ref<IZudazType> type = registry->Register("ObservationSequence", ZudazTypes::zkSequence, nullptr,
                                            &kOCLObservationListClass, IOCLObservationSequence::IID);
  type->SetClassName("TOCLObservationList");
  RegisterCollectionMethods(type);
  // Found by name at this moment, so the Observation type has to be registered before this one.
  Ref<IZudazType> observation = registry->Find("Observation");
  // Must follow RegisterCollectionMethods, which sets the element type to Any; the other way round
  // ReadFromXML would check against Any.
  type->SetElementType(observation);
  type->AddMethod("retrieve_first_observation", {}, {}, observation, &ObservationFirst);
  type->AddMethod("retrieve_last_observation", {}, {}, observation, &ObservationLast);
  type->AddMethod("retrieve_observation_at", {"index"}, {ZudazTypeVariables().Integer}, observation,
                  &ObservationAtIndex);
  return type;
}

Ref<IZudazType> TOCLObservationList::GetZudazType() { return ZudazTypeVariables().ObservationSequence; }

// Outside the range GetItem answers the shared undefined value, and it is that value which is cast
// to an observation.
Ref<IOCLObservation> TOCLObservationList::GetObservation(int position) { return As<IOCLObservation>(GetItem(position)); }
Ref<IOCLObservation> TOCLObservationList::ObservationAt(const Ref<IOCLInteger>& index) {
  return As<IOCLObservation>(At(index));
}
Ref<IOCLObservation> TOCLObservationList::FirstObservation() { return As<IOCLObservation>(First()); }
Ref<IOCLObservation> TOCLObservationList::LastObservation() { return As<IOCLObservation>(Last()); }

}  // namespace ZudazCollection
