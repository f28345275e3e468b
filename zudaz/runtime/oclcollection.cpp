/*
 * Carries out element access, queries, set algebra, sorting and listing for the OCL collection
 * values. ForEach, Elements and ElementsOf read the own list when there is one and walk a fast
 * iterator otherwise, so the operations built on them need not care where elements come from. An
 * operation with a collection result gathers a vector of items and passes it to NewLike, NewOf or
 * NewNamed, which differ in how they pick the result's class and all end in Filled. The iterators
 * keep only a position and ask the collection again at each step. The call hook is shared by all
 * collections and must be installed before iterate meets an element.
 */
#include "zudaz/runtime/oclcollection.h"

#include <algorithm>
#include <utility>

#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"
#include "zudaz/symbols/rtticlass.h"

ZUDAZ_DEFINE_VALUE_CLASS(TOCLCollection, TOCLMemInstance);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLSequence, TOCLCollection);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLSet, TOCLCollection);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLBag, TOCLCollection);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLIterator, TOCLAny);

namespace {
// Null until SetOCLCallAt installs a hook; iterate tests it before each call.
TOCLCallAt gCallAt = nullptr;

using TItems = std::vector<Ref<IOCLAny>>;

Ref<IOCLBoolean> Shared(bool b) { return OCLBoolean(b); }

// Two absent elements count as equal, and an absent one differs from any present one, so isEqual
// is not called through a null reference. Contains follows another rule: there an absent element
// matches nothing.
bool Same(const Ref<IOCLAny>& x, const Ref<IOCLAny>& y) {
  if (!x || !y) return !x && !y;
  return x->isEqual(y);
}

// The collection object behind c when it keeps its own list.
TOCLCollection* OwnListOf(IOCLCollection* c) {
  // Null for a null c, for an object of another implementation and for a collection over external
  // data. Callers then have to go through the interface.
  TOCLCollection* collection = c ? dynamic_cast<TOCLCollection*>(TOCLAny::Of(c)) : nullptr;
  return collection && collection->HasList() ? collection : nullptr;
}

// Turns a null argument into an EOCLException before it can be dereferenced.
template <class I>
I& Need(const Ref<I>& arg) {
  if (!arg) throw EOCLException("missing argument");
  return *arg;
}

int64_t IntOf(const Ref<IOCLInteger>& i) { return Need(i).GetasInt64(); }
}  // namespace

// Answers the previous hook, so a caller can put it back later.
TOCLCallAt SetOCLCallAt(TOCLCallAt hook) { return std::exchange(gCallAt, hook); }

// --- Collection -------------------------------------------------------------

void TOCLCollection::AddElement(const Ref<IOCLAny>& value) {
  if (hasList_) Values().push_back(value);
}

// The element is answered even when there is no own list to append it to. Without an instance
// type, CreateInstance gets a null class.
Ref<IRTTIClassInstance> TOCLCollection::AddNewElement() {
  Ref<IRTTIClass> type = GetInstanceType();
  Ref<IOCLAny> element = CreateInstance(type ? type->GetElementType() : nullptr);
  AddElement(element);
  return element;
}

Ref<IRTTIClassInstance> TOCLCollection::GetElement(int32_t index) {
  if (!hasList_) return {};
  return GetItems(index);
}

int32_t TOCLCollection::GetCount() {
  if (hasList_) return TOCLMemInstance::GetCount();
  // Next answers true at the end, so the loop counts the false answers, and every call walks the
  // whole external data. A FastIterator override must not answer a TFastIterator over this same
  // collection: that one asks GetCount for its bound, and the two would call each other without
  // end.
  Ref<IFastIterator> it = FastIterator();
  int32_t n = 0;
  while (!it->Next()) ++n;
  return n;
}

Ref<IOCLAny> TOCLCollection::GetItems(int32_t index) {
  if (hasList_) return TOCLMemInstance::GetItems(index);
  Ref<IFastIterator> it = FastIterator();
  // Reaching index takes index + 1 steps, as the iterator starts before the first element: index 2
  // calls Next three times. Past the end the loop stops early and the answer is whatever Current
  // gives after exhaustion, which is null for a TFastIterator.
  for (int32_t i = 0; i <= index; ++i)
    if (it->Next()) break;
  return it->Current();
}

// The own list is visited in place, not copied, so visit must not add or remove elements of this
// collection: that would invalidate the running vector loop.
void TOCLCollection::ForEach(const std::function<bool(const Ref<IOCLAny>&)>& visit) {
  if (hasList_) {
    for (const Ref<IOCLAny>& e : Values())
      if (!visit(e)) return;
    return;
  }
  Ref<IFastIterator> it = FastIterator();
  while (!it->Next())
    if (!visit(it->Current())) return;
}

// Answers a copy, which callers extend freely without changing the receiver.
TItems TOCLCollection::Elements() {
  if (hasList_) return Values();
  TItems items;
  ForEach([&](const Ref<IOCLAny>& e) {
    items.push_back(e);
    return true;
  });
  return items;
}

// A null c has no own list, falls through to Need and raises "missing argument". Binary operations
// rely on this as their null check.
TItems TOCLCollection::ElementsOf(const Ref<IOCLCollection>& c) {
  if (TOCLCollection* own = OwnListOf(c.get())) return own->Values();
  TItems items;
  Ref<IFastIterator> it = Need(c).FastIterator();
  while (!it->Next()) items.push_back(it->Current());
  return items;
}

// Linear search that calls isEqual on the held element and passes o as its argument. Absent
// elements are skipped, so an absent o is not found by way of an absent element.
bool TOCLCollection::Contains(const TItems& items, const Ref<IOCLAny>& o) {
  for (const Ref<IOCLAny>& e : items)
    if (e && e->isEqual(o)) return true;
  return false;
}

bool TOCLCollection::Exists(const Ref<IOCLAny>& o) { return hasList_ && Contains(Values(), o); }

Ref<IOCLBoolean> TOCLCollection::includes(const Ref<IOCLAny>& o) { return Shared(Exists(o)); }
Ref<IOCLBoolean> TOCLCollection::excludes(const Ref<IOCLAny>& o) { return Shared(!Exists(o)); }

// Stops at the first element of c that is not held. An empty c answers true, here and in
// excludesAll.
Ref<IOCLBoolean> TOCLCollection::includesAll(const Ref<IOCLCollection>& c) {
  Ref<IFastIterator> it = Need(c).FastIterator();
  while (!it->Next())
    if (!Exists(it->Current())) return Shared(false);
  return Shared(true);
}

Ref<IOCLBoolean> TOCLCollection::excludesAll(const Ref<IOCLCollection>& c) {
  Ref<IFastIterator> it = Need(c).FastIterator();
  while (!it->Next())
    if (Exists(it->Current())) return Shared(false);
  return Shared(true);
}

Ref<IFastIterator> TOCLCollection::FastIterator() {
  if (!hasList_) throw EOCLException(ClassName() + " must override FastIterator method for external data.");
  return Ref<IFastIterator>(new TFastIterator(Ref<IOCLCollection>(static_cast<IOCLCollection*>(this))));
}

Ref<IOCLIterator> TOCLCollection::Iterator(const Ref<IOCLBoolean>& stable) {
  if (!hasList_) throw EOCLException(ClassName() + " must override Iterator method for external data.");
  return Ref<IOCLIterator>(new TOCLIterator(Ref<IOCLCollection>(static_cast<IOCLCollection*>(this))));
}

Ref<IOCLBoolean> TOCLCollection::_COLLECTOP_exists(const Ref<IOCLBoolean>& e) { return Shared(false); }
Ref<IOCLBoolean> TOCLCollection::_COLLECTOP_forAll(const Ref<IOCLBoolean>& e) { return Shared(false); }

Ref<IOCLBoolean> TOCLCollection::isEmpty() {
  if (hasList_) return Shared(Values().empty());
  // Asks a fresh iterator whether it is at its end, which avoids counting all the external data as
  // GetCount would.
  return Shared(FastIterator()->AtEnd());
}

Ref<IOCLBoolean> TOCLCollection::notEmpty() {
  if (hasList_) return Shared(!Values().empty());
  return Shared(!FastIterator()->AtEnd());
}

void TOCLCollection::iterate(Ref<IOCLAny>& element, Ref<IOCLAny>& accumulator, int32_t thunkAddr,
                             const Ref<IZudazVM>& vm) {
  // The hook is tested inside the visit, so an empty collection needs no machine and leaves
  // accumulator as it came in. With three elements the code runs three times and accumulator ends
  // as the third result.
  ForEach([&](const Ref<IOCLAny>&) {
    if (!gCallAt) throw EOCLException("no virtual machine to run iterate with");
    accumulator = gCallAt(vm, thunkAddr);
    return true;
  });
}

Ref<IOCLInteger> TOCLCollection::size() { return TOCLInteger::Create(GetCount()); }

// Sorts a copy: Elements fills a new Sequence and InternalSort reorders only that one. External
// data can therefore be sorted too, although InternalSort does nothing on a collection without an
// own list.
Ref<IOCLSequence> TOCLCollection::sort() {
  Ref<IOCLSequence> result = NewOf<IOCLSequence>(TOCLSequence::kRuntimeClass, OCLSystemClass(scSequence), Elements());
  result->InternalSort();
  return result;
}

Ref<IOCLAny> TOCLCollection::sum() { return CreateWithError(TOCLAny::kRuntimeClass, "sum not supported"); }

Ref<IOCLSequence> TOCLCollection::_COLLECTOP_sortedBy(const Ref<IOCLAny>& e) {
  return NewOf<IOCLSequence>(TOCLSequence::kRuntimeClass, GetInstanceType(), {});
}

Ref<IOCLInteger> TOCLCollection::_count_(const Ref<IOCLAny>& o) {
  int64_t n = 0;
  ForEach([&](const Ref<IOCLAny>& e) {
    if (e && e->isEqual(o)) ++n;
    return true;
  });
  return TOCLInteger::Create(n);
}

// Both operators go through the virtual isEqual, so where a kind raises on comparison, _NE_ raises
// as well.
Ref<IOCLBoolean> TOCLCollection::_EQ_(const Ref<IOCLCollection>& o) { return Shared(isEqual(o)); }
Ref<IOCLBoolean> TOCLCollection::_NE_(const Ref<IOCLCollection>& o) { return Shared(!isEqual(o)); }

namespace {
// Quicksort with the pivot at the middle position; less(a, b) is a._LessThan(b).
template <class T, class Less>
void QuickSort(std::vector<T>& a, size_t left, size_t right, const Less& less) {
  // Both bounds are inclusive. The left part is sorted by recursion and the right part by another
  // turn of this loop. For {3,1,2} the pivot is 1: 3 and 1 swap to {1,3,2}, the left part is done,
  // and the next turn on positions 1 to 2 swaps 3 and 2.
  for (;;) {
    size_t i = left, j = right;
    // A copy, because the swaps below may move the pivot's own slot. less must be strict: the
    // scans stop on an element equal to the pivot, and a less that answered true for equals could
    // run them past the ends.
    const T pivot = a[(left + right) >> 1];
    do {
      while (less(a[i], pivot)) ++i;
      while (less(pivot, a[j])) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        // j is unsigned: going below 0 would wrap to a huge value, keep i <= j true and send the
        // scans outside the array.
        if (j == 0) break;  // j would pass below the first position
        --j;
      }
    } while (i <= j);
    if (left < j) QuickSort(a, left, j, less);
    left = i;
    if (i >= right) return;
  }
}

// Plain Reals and Integers compare by their numbers alone, so the same
// quicksort may run over the numbers, kept beside their values in one array.
bool AllPlainNumbers(const TItems& a) {
  // Compares the exact runtime class, so a value of a derived class sends the whole list down the
  // _LessThan route. Elements must not be null here, which InternalSort checks first.
  for (const Ref<IOCLAny>& e : a) {
    const TRTTIRuntimeClass* rc = e->RuntimeClass();
    if (rc != &TOCLReal::kRuntimeClass && rc != &TOCLInteger::kRuntimeClass) return false;
  }
  return true;
}
}  // namespace

void TOCLCollection::InternalSort() {
  if (!hasList_) return;
  TItems& a = Values();
  // Must come before the sorts: size() - 1 on an empty list would wrap around.
  if (a.empty()) return;
  for (const Ref<IOCLAny>& e : a)
    if (!e) throw EOCLException("Data type can't be sorted.");
  if (AllPlainNumbers(a)) {
    using TKeyed = std::pair<long double, Ref<IOCLAny>>;
    std::vector<TKeyed> keyed;
    keyed.reserve(a.size());
    for (Ref<IOCLAny>& e : a) {
      // The cast relies on AllPlainNumbers having admitted just these two classes, and on
      // TOCLInteger being a TOCLReal. The key is read before the reference is moved out of the
      // list.
      const long double key = static_cast<TOCLReal*>(Of(e.get()))->GetasExtended();
      keyed.emplace_back(key, std::move(e));
    }
    QuickSort(keyed, 0, keyed.size() - 1, [](const TKeyed& x, const TKeyed& y) { return x.first < y.first; });
    // Each slot of the list was emptied by the move above, so each must be refilled here.
    for (size_t i = 0; i < a.size(); ++i) a[i] = std::move(keyed[i].second);
    return;
  }
  // If _LessThan raises midway, the list keeps all its elements but in a partly sorted order.
  QuickSort(a, 0, a.size() - 1, [](const Ref<IOCLAny>& x, const Ref<IOCLAny>& y) { return x->_LessThan(y); });
}

bool TOCLCollection::isEqual(const Ref<IOCLAny>& other) {
  throw EOCLException("comparison of untyped collections is undefined.");
}

std::string TOCLCollection::GetasString() { return "(Collection:" + ClassName() + ")"; }

// A collection created without a class symbol falls back to the virtual DefaultClass, so each kind
// reports its own generic class.
Ref<IRTTIClass> TOCLCollection::GetInstanceType() { return class_ ? class_ : DefaultClass(); }

Ref<IRTTIClass> TOCLCollection::DefaultClass() { return OCLSystemClass(scCollection); }

void TOCLCollection::SetasString(const std::string& value) {
  throw EOCLException("no asString setter defined for class=" + InstanceTypeName());
}

// Uses the dynamic runtime class, so a derived kind yields its own kind. The answer is null when
// the new object does not offer the interface named by the class's GUID; NewLike turns that into
// an exception.
Ref<IOCLAny> TOCLCollection::CreateEmptyLike() {
  Ref<IRTTIClass> type = GetInstanceType();
  Ref<IOCLAny> empty = RuntimeClass()->create(type, true);
  return Supports<IOCLAny>(QueryInterfaceOf(empty, type ? type->GetGUID() : IOCLCollection::IID));
}

namespace {
// An empty own list takes over the whole vector in one move. The count test matters because
// AdoptElements replaces what the list held. Other collections get the items one by one through
// Add. The answer is null when empty is null or does not offer I.
template <class I>
Ref<I> Filled(const Ref<IOCLAny>& empty, TItems items) {
  if (TOCLCollection* own = OwnListOf(Supports<IOCLCollection>(empty).get()); own && own->GetCount() == 0) {
    own->AdoptElements(std::move(items));
  } else if (Ref<IOCLCollection> c = Supports<IOCLCollection>(empty)) {
    for (Ref<IOCLAny>& e : items) c->Add(e);
  }
  return empty ? Supports<I>(empty) : Ref<I>();
}
}  // namespace

template <class I>
Ref<I> TOCLCollection::NewLike(TItems items) {
  Ref<IOCLAny> empty = CreateEmptyLike();
  if (!empty) throw EOCLException("Internal OCL error: mismatching Instance Type and GUID for " + InstanceTypeName());
  return Filled<I>(empty, std::move(items));
}

// Takes runtime class and class symbol from the caller as given. Unlike NewLike and NewNamed, it
// raises nothing itself when the object lacks I; the answer is then null.
template <class I>
Ref<I> TOCLCollection::NewOf(const TRTTIRuntimeClass& rc, const Ref<IRTTIClass>& cls, TItems items) {
  return Filled<I>(rc.create(cls, true), std::move(items));
}

// Builds the class name by cutting the generic's name at its parenthesis: Sequence(T) with element
// Integer gives Sequence(Integer). Without an element class the parentheses stay empty and no
// class is made if the lookup fails.
template <class I>
Ref<I> TOCLCollection::NewNamed(TOCLSystemClass kind, const Ref<IRTTIClass>& element, TItems items) {
  Ref<IRTTIClass> generic = OCLSystemClass(kind);
  const std::string kindName = generic->GetName();
  const std::string className =
      kindName.substr(0, kindName.find('(')) + "(" + (element ? element->GetName() : std::string()) + ")";
  Ref<IRTTIClass> cls = Supports<IRTTIClass>(OCLClassRegistry().Globals()->Lookup(className, IRTTIClass::IID));
  if (!cls && element) {
    // A compile makes its generic instances in a package of its own, out of
    // the registry's sight: the same instance is made here.
    cls = new TRTTIClass(className, generic, element);
    // CreateEmptyLike picks the interface by the class's GUID, so the made instance needs the
    // generic's GUID for later operations on the result.
    cls->SetGUID(generic->GetGUID());
    cls->SetResolved(true);
  }
  Ref<I> result = Filled<I>(CreateInstance(cls), std::move(items));
  if (!result) throw EOCLException("Internal OCL error: " + className + " is not a " + I::TypeInfo.name);
  return result;
}

Ref<IRTTIClass> TOCLCollection::ElementClass() {
  Ref<IRTTIClass> type = GetInstanceType();
  return type ? type->GetElementType() : nullptr;
}

Ref<IRTTIClass> TOCLCollection::InnermostElementClass() {
  Ref<IRTTIClass> element = ElementClass();
  // Sequence(Set(Integer)) steps from Set(Integer) to Integer, which has no element type and ends
  // the walk. The guard stops after 64 steps, so element types that refer to each other in a
  // circle cannot hang it.
  for (int guard = 0; element && element->GetElementType() && guard < 64; ++guard) element = element->GetElementType();
  return element;
}

namespace {
// Depth first, keeping the order of the leaves and dropping absent elements, so out holds no nulls
// and x can be dereferenced. {1, {2, {1}}, null} gives 1, 2, 1, or 1, 2 when unique; the
// uniqueness test spans all nesting levels because they share out.
void FlattenInto(const Ref<IOCLCollection>& c, bool unique, TItems& out) {
  Ref<IFastIterator> it = c->FastIterator();
  while (!it->Next()) {
    Ref<IOCLAny> e = it->Current();
    if (!e) continue;
    if (Ref<IOCLCollection> inner = Supports<IOCLCollection>(e)) {
      FlattenInto(inner, unique, out);
    } else if (!unique || !std::any_of(out.begin(), out.end(), [&](const Ref<IOCLAny>& x) { return x->isEqual(e); })) {
      out.push_back(e);
    }
  }
}
}  // namespace

TItems TOCLCollection::Flattened(bool unique) {
  TItems out;
  FlattenInto(Ref<IOCLCollection>(static_cast<IOCLCollection*>(this)), unique, out);
  return out;
}

std::string TOCLCollection::ListText(const char* prefix) {
  std::string text = prefix;
  size_t n = 0;
  ForEach([&](const Ref<IOCLAny>& e) {
    // Reached only if a 22nd element exists: a list of 21 prints in full, a longer one prints 21
    // and then "..." with no comma before it.
    if (n == 21) {
      text += "...";
      return false;
    }
    if (n > 0) text += ",";
    text += e ? e->GetasString() : "null";
    ++n;
    return true;
  });
  return text + "}";
}

// --- Sequence ---------------------------------------------------------------

Ref<IRTTIClass> TOCLSequence::DefaultClass() { return OCLSystemClass(scSequence); }

Ref<IOCLSequence> TOCLSequence::append(const Ref<IOCLAny>& o) {
  TItems items = Elements();
  items.push_back(o);
  return NewLike<IOCLSequence>(std::move(items));
}

Ref<IOCLSequence> TOCLSequence::including(const Ref<IOCLAny>& e) { return append(e); }

Ref<IOCLSequence> TOCLSequence::prepend(const Ref<IOCLAny>& o) {
  TItems items = Elements();
  items.insert(items.begin(), o);
  return NewLike<IOCLSequence>(std::move(items));
}

// Drops every element equal to e, not just the first, and keeps absent ones.
Ref<IOCLSequence> TOCLSequence::excluding(const Ref<IOCLAny>& e) {
  TItems items;
  ForEach([&](const Ref<IOCLAny>& x) {
    if (!(x && x->isEqual(e))) items.push_back(x);
    return true;
  });
  return NewLike<IOCLSequence>(std::move(items));
}

// Plain concatenation: the elements of b follow the receiver's, repeats included.
Ref<IOCLSequence> TOCLSequence::union_(const Ref<IOCLSequence>& b) {
  TItems items = Elements();
  TItems more = ElementsOf(b);
  items.insert(items.end(), more.begin(), more.end());
  return NewLike<IOCLSequence>(std::move(items));
}

Ref<IOCLSequence> TOCLSequence::insertAt(const Ref<IOCLInteger>& i, const Ref<IOCLAny>& o) {
  TItems items = Elements();
  // Positions count from 1 and are clamped, not rejected. In a sequence of 3, position 0 inserts
  // at the front and position 9 becomes 4, which is the end.
  const int64_t position = std::clamp<int64_t>(IntOf(i), 1, static_cast<int64_t>(items.size()) + 1);
  items.insert(items.begin() + (position - 1), o);
  return NewLike<IOCLSequence>(std::move(items));
}

Ref<IOCLSequence> TOCLSequence::subSequence(const Ref<IOCLInteger>& lower, const Ref<IOCLInteger>& upper) {
  TItems all = Elements();
  const int64_t count = static_cast<int64_t>(all.size());
  const int64_t lo = std::max<int64_t>(IntOf(lower), 1);
  const int64_t hi = std::min<int64_t>(IntOf(upper), count);
  TItems items;
  // Both bounds are inclusive and cut to the sequence. With 5 elements, lower 2 and upper 9 become
  // 2 and 5 and take the second to fifth elements. If lower exceeds upper after the cut, the
  // result is empty and the iterators are never formed.
  if (lo <= hi) items.assign(all.begin() + (lo - 1), all.begin() + hi);
  return NewLike<IOCLSequence>(std::move(items));
}

Ref<IOCLT> TOCLSequence::at(const Ref<IOCLInteger>& i) {
  const int64_t position = IntOf(i);
  // The message carries the zero-based index, so position 0 reports -1.
  if (position < 1) throw EListError("List index out of bounds (" + IntToStr(position - 1) + ")");
  // Also keeps the narrowing below in range, since position is now at most an int32_t count.
  if (position > GetCount()) return {};
  return Supports<IOCLT>(GetItems(static_cast<int32_t>(position - 1)));
}

Ref<IOCLT> TOCLSequence::first() {
  if (GetCount() == 0) return {};
  return Supports<IOCLT>(GetItems(0));
}

Ref<IOCLT> TOCLSequence::last() {
  // Kept in a local because counting external data walks all of it.
  const int32_t n = GetCount();
  if (n == 0) return {};
  return Supports<IOCLT>(GetItems(n - 1));
}

// The position of the first match, counted from 1, or 0 when nothing matches: in {5,7,7}, 7 gives
// 2.
Ref<IOCLInteger> TOCLSequence::indexOf(const Ref<IOCLAny>& o) {
  int64_t position = 0, found = 0;
  ForEach([&](const Ref<IOCLAny>& x) {
    ++position;
    if (x && x->isEqual(o)) {
      found = position;
      return false;
    }
    return true;
  });
  return TOCLInteger::Create(found);
}

// Keeps repeats, and names the result class after the innermost element type, since the receiver's
// own class may describe nested collections.
Ref<IOCLSequence> TOCLSequence::flatten() {
  return NewNamed<IOCLSequence>(scSequence, InnermostElementClass(), Flattened(false));
}

Ref<IOCLSequence> TOCLSequence::_COLLECTOP_collect(const Ref<IOCLAny>& e) {
  return NewOf<IOCLSequence>(TOCLSequence::kRuntimeClass, GetInstanceType(), {});
}
Ref<IOCLSequence> TOCLSequence::_COLLECTOP_reject(const Ref<IOCLBoolean>& e) {
  return NewOf<IOCLSequence>(TOCLSequence::kRuntimeClass, GetInstanceType(), {});
}
Ref<IOCLSequence> TOCLSequence::_COLLECTOP_select(const Ref<IOCLBoolean>& e) {
  return NewOf<IOCLSequence>(TOCLSequence::kRuntimeClass, GetInstanceType(), {});
}

// Compares position by position, so order matters. Null or anything that is not a Sequence answers
// false instead of raising.
bool TOCLSequence::isEqual(const Ref<IOCLAny>& other) {
  Ref<IOCLSequence> seq = other ? Supports<IOCLSequence>(other) : nullptr;
  if (!seq) return false;
  TItems mine = Elements();
  TItems theirs = ElementsOf(seq);
  // Needed before the loop, which indexes both vectors by the size of mine.
  if (mine.size() != theirs.size()) return false;
  for (size_t i = 0; i < mine.size(); ++i)
    if (!Same(mine[i], theirs[i])) return false;
  return true;
}

// --- Set ----------------------------------------------------------------------

Ref<IRTTIClass> TOCLSet::DefaultClass() { return OCLSystemClass(scSet); }

Ref<IOCLSet> TOCLSet::including(const Ref<IOCLAny>& e) {
  TItems items = Elements();
  // Keeps the set free of repeats; if e is already held, the result is still a new collection with
  // the same elements.
  if (!Contains(items, e)) items.push_back(e);
  return NewLike<IOCLSet>(std::move(items));
}

Ref<IOCLSet> TOCLSet::excluding(const Ref<IOCLAny>& e) {
  TItems items;
  ForEach([&](const Ref<IOCLAny>& x) {
    if (!(x && x->isEqual(e))) items.push_back(x);
    return true;
  });
  return NewLike<IOCLSet>(std::move(items));
}

namespace {
// The receiver's elements, then each of more that the receiver lacks.
TItems UnionOf(TOCLCollection& self, TItems items, const TItems& more) {
  // Tests against the receiver and not the list being built: receiver {1,2} with more {2,3,3}
  // gives 1,2,3,3.
  for (const Ref<IOCLAny>& e : more)
    if (!self.Exists(e)) items.push_back(e);
  return items;
}

// Each element of other that the receiver holds, in other's order.
TItems IntersectionOf(TOCLCollection& self, const TItems& other) {
  // Repeats in other survive: receiver {1,2} with other {2,2,3} gives 2,2.
  TItems items;
  for (const Ref<IOCLAny>& e : other)
    if (self.Exists(e)) items.push_back(e);
  return items;
}
}  // namespace

Ref<IOCLSet> TOCLSet::union_(const Ref<IOCLSet>& s) {
  return NewLike<IOCLSet>(UnionOf(*this, Elements(), ElementsOf(s)));
}

// NewLike would answer another Set, so the Bag class is found by name from the receiver's element
// type.
Ref<IOCLBag> TOCLSet::unionWithBag(const Ref<IOCLBag>& b) {
  return NewNamed<IOCLBag>(scBag, ElementClass(), UnionOf(*this, Elements(), ElementsOf(b)));
}

Ref<IOCLSet> TOCLSet::intersection(const Ref<IOCLSet>& s) {
  return NewLike<IOCLSet>(IntersectionOf(*this, ElementsOf(s)));
}

Ref<IOCLBag> TOCLSet::intersectionWithBag(const Ref<IOCLBag>& b) {
  return NewOf<IOCLBag>(TOCLBag::kRuntimeClass, GetInstanceType(), IntersectionOf(*this, ElementsOf(b)));
}

Ref<IOCLSet> TOCLSet::symmetricDifference(const Ref<IOCLSet>& s) {
  // Must stay first: it raises for a null s before the visit below dereferences s. {1,2,3} with
  // {3,4} gives 1,2,4.
  TItems theirs = ElementsOf(s);
  TItems items;
  ForEach([&](const Ref<IOCLAny>& x) {
    if (!s->Exists(x)) items.push_back(x);
    return true;
  });
  for (const Ref<IOCLAny>& e : theirs)
    if (!Exists(e)) items.push_back(e);
  return NewLike<IOCLSet>(std::move(items));
}

Ref<IOCLSet> TOCLSet::_SUBTRACT_(const Ref<IOCLSet>& s) {
  // Checks s up front, so a null raises even when the receiver is empty and the visit never runs.
  Need(s);
  TItems items;
  ForEach([&](const Ref<IOCLAny>& x) {
    if (!s->Exists(x)) items.push_back(x);
    return true;
  });
  return NewOf<IOCLSet>(TOCLSet::kRuntimeClass, GetInstanceType(), std::move(items));
}

Ref<IOCLSet> TOCLSet::flatten() { return NewNamed<IOCLSet>(scSet, InnermostElementClass(), Flattened(true)); }

Ref<IOCLSet> TOCLSet::_COLLECTOP_select(const Ref<IOCLBoolean>& e) {
  return NewOf<IOCLSet>(TOCLSet::kRuntimeClass, GetInstanceType(), {});
}
Ref<IOCLSet> TOCLSet::_COLLECTOP_reject(const Ref<IOCLBoolean>& e) {
  return NewOf<IOCLSet>(TOCLSet::kRuntimeClass, GetInstanceType(), {});
}
Ref<IOCLBag> TOCLSet::_COLLECTOP_collect(const Ref<IOCLAny>& e) {
  return NewOf<IOCLBag>(TOCLBag::kRuntimeClass, GetInstanceType(), {});
}

bool TOCLSet::isEqual(const Ref<IOCLAny>& other) {
  Ref<IOCLSet> set = other ? Supports<IOCLSet>(other) : nullptr;
  if (!set) return false;
  bool equal = true;
  // The first pass looks for an element of the receiver that the other set lacks and stops at one.
  // An empty receiver passes it untouched, and the loop after it then finds what the receiver
  // lacks: Set{} against Set{1} fails there.
  ForEach([&](const Ref<IOCLAny>& x) {
    equal = set->Exists(x);
    return equal;
  });
  if (!equal) return false;
  for (const Ref<IOCLAny>& y : ElementsOf(set))
    if (!Exists(y)) return false;
  return true;
}

// --- Bag ----------------------------------------------------------------------

Ref<IRTTIClass> TOCLBag::DefaultClass() { return OCLSystemClass(scBag); }

// No containment test, unlike the Set version: a Bag keeps repeats.
Ref<IOCLBag> TOCLBag::including(const Ref<IOCLAny>& e) {
  TItems items = Elements();
  items.push_back(e);
  return NewLike<IOCLBag>(std::move(items));
}

// Removes each occurrence: excluding 1 from {1,1,2} leaves {2}.
Ref<IOCLBag> TOCLBag::excluding(const Ref<IOCLAny>& e) {
  TItems items;
  ForEach([&](const Ref<IOCLAny>& x) {
    if (!(x && x->isEqual(e))) items.push_back(x);
    return true;
  });
  return NewLike<IOCLBag>(std::move(items));
}

Ref<IOCLBag> TOCLBag::union_(const Ref<IOCLBag>& b) { return NewLike<IOCLBag>(UnionOf(*this, Elements(), ElementsOf(b))); }

Ref<IOCLBag> TOCLBag::unionWithSet(const Ref<IOCLSet>& s) {
  return NewLike<IOCLBag>(UnionOf(*this, Elements(), ElementsOf(s)));
}

Ref<IOCLBag> TOCLBag::intersection(const Ref<IOCLBag>& b) { return NewLike<IOCLBag>(IntersectionOf(*this, ElementsOf(b))); }

Ref<IOCLBag> TOCLBag::intersectionWithSet(const Ref<IOCLSet>& s) {
  return NewLike<IOCLBag>(IntersectionOf(*this, ElementsOf(s)));
}

Ref<IOCLBag> TOCLBag::flatten() { return NewNamed<IOCLBag>(scBag, InnermostElementClass(), Flattened(false)); }

Ref<IOCLBag> TOCLBag::_COLLECTOP_reject(const Ref<IOCLBoolean>& e) {
  return NewOf<IOCLBag>(TOCLBag::kRuntimeClass, GetInstanceType(), {});
}
Ref<IOCLBag> TOCLBag::_COLLECTOP_select(const Ref<IOCLBoolean>& e) {
  return NewOf<IOCLBag>(TOCLBag::kRuntimeClass, GetInstanceType(), {});
}
Ref<IOCLBag> TOCLBag::_COLLECTOP_collect(const Ref<IOCLAny>& e) {
  return NewOf<IOCLBag>(TOCLBag::kRuntimeClass, GetInstanceType(), {});
}

bool TOCLBag::isEqual(const Ref<IOCLAny>& other) { throw EOCLException("comparison of OCL Bag is not supported yet."); }

// --- Iterators ----------------------------------------------------------------

bool TFastIterator::AtEnd() { return position_ >= collection_->GetCount(); }

// For two elements the answers are false, false, true. The count is read again on every call, so
// elements appended during the walk are visited too. Current is null before the first call and
// after the end, and Position is the index of the element to fetch next.
bool TFastIterator::Next() {
  if (position_ < collection_->GetCount()) {
    current_ = collection_->GetItems(position_);
    ++position_;
    return false;
  }
  current_ = nullptr;
  return true;
}

// An iterator made without a collection counts 0 elements and is at its end at once, so the
// methods that test this first never touch the null collection.
bool TOCLIterator::at_end() { return position_ >= Count(); }

// Reads without moving; repeated calls answer the same position until next_position or
// get_next_element advances it.
Ref<IOCLAny> TOCLIterator::get_element() {
  if (at_end()) return {};
  return collection_->GetItems(position_);
}

// Same answer convention as TFastIterator::Next: true means exhausted, and theElement is then
// cleared.
bool TOCLIterator::get_next_element(Ref<IOCLAny>& theElement) {
  if (at_end()) {
    theElement = nullptr;
    return true;
  }
  theElement = get_element();
  // Only after the fetch, because get_element reads at the current position.
  ++position_;
  return false;
}

Ref<IOCLBoolean> TOCLIterator::is_stable() { return Shared(true); }

// Stops at the end, so position_ does not run past the count, and elements added later are still
// reached.
void TOCLIterator::next_position() {
  if (!at_end()) ++position_;
}

Ref<IRTTIClass> TOCLIterator::GetInstanceType() { return OCLSystemClass(scIterator); }
