/*
 * Implements the containers of the symbol model: element lists searched by position, name or
 * UMLID, the scopes built on them, and their stream, XML and JSON forms. A list keeps its order in
 * items_ and has two side indexes of raw pointers, one by name and one by id, so whatever changes
 * items_ must keep both in step. Process-wide generation counters tell holders of derived data
 * when members or ids have changed. Loading reads a kind name, makes the element through the kind
 * registry and lets it load its own content, so kinds have to be registered before a model is
 * read.
 */
#include "zudaz/symbols/element.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "platform/classes.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

// ---- Helpers ------------------------------------------------------------

namespace {
std::atomic<int64_t> gLiveElements{0};
// Zero means that no id has been reported as changed, which FindByUMLID uses as a shortcut; later
// values tell lists that their id index is out of date.
std::atomic<uint64_t> gUMLIDGeneration{0};
// Starts at 1, so a holder that begins with generation 0 finds its data out of date at the first
// comparison.
std::atomic<uint64_t> gMemberGeneration{1};
}  // namespace

// Relaxed order keeps the count exact across threads but publishes no other memory: seeing a new
// generation does not make another thread's list changes visible.
void rtti_detail::MembersChanged() { gMemberGeneration.fetch_add(1, std::memory_order_relaxed); }

uint64_t rtti_detail::MemberGeneration() { return gMemberGeneration.load(std::memory_order_relaxed); }

void rtti_detail::UMLIDsChanged() { gUMLIDGeneration.fetch_add(1, std::memory_order_relaxed); }

uint64_t rtti_detail::UMLIDGeneration() { return gUMLIDGeneration.load(std::memory_order_relaxed); }

int64_t LiveRTTIElementCount() { return gLiveElements.load(); }

void rtti_detail::CountElement(int delta) { gLiveElements.fetch_add(delta); }

// The GUID 6554076B-D262-45D6-A540-BC2A774D9D34 becomes "ZV_6554076B_D262_45D6_A540_BC2A774D9D34".
// That is 39 characters, so the buffer has room for the text and its terminator.
std::string rtti_detail::UMLIDOf(const TGUID& guid) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "ZV_%08X_%04X_%04X_%02X%02X_%02X%02X%02X%02X%02X%02X", guid.D1, guid.D2, guid.D3,
                guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4], guid.D4[5], guid.D4[6], guid.D4[7]);
  return buf;
}

void rtti_detail::DumpElement(IRTTIElement* element, const std::string& className) {
  std::string text;
  element->GetSourceText(txZudaz, true, text, 0);
  TStringList lines;
  lines.SetText(text);
  GetFramework()->GetLog()->LogStrings(1, "Dump " + className, lines);
}

// The kind is the class name without its "TRTTI" prefix, the same key the registry uses. A name
// without the prefix is answered unchanged, and an element without an identity gives the empty
// text.
std::string RTTIKindOf(const Ref<IRTTIElement>& element) {
  Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(element);
  if (!identity) return {};
  const std::string name = identity->GetClassName();
  return name.rfind("TRTTI", 0) == 0 ? name.substr(5) : name;
}

// A null element supports nothing, so callers can pass the result of a failed search straight in.
bool SupportsIID(const Ref<IRTTIElement>& element, const TGUID& iid) {
  if (!element) return false;
  void* out = nullptr;
  if (element->QueryInterface(iid, &out) != S_OK || !out) return false;
  // A successful QueryInterface hands over a counted reference; it is given back at once, since
  // just the answer matters here.
  static_cast<IInterface*>(out)->_Release();
  return true;
}

// ---- Stream writer --------------------------------------------------------

void TRTTIStreamWriter::ShortString(const std::string& text) {
  // One byte holds the length, so longer text is cut to its first 255 bytes. The limit is applied
  // before the cast, which would otherwise turn 300 into 44 and lose the rest.
  const uint8_t length = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
  stream_.WriteBuffer(&length, 1);
  if (length) stream_.WriteBuffer(text.data(), length);
}

// The count takes two bytes, low byte first: 258 is written as 02 01. A larger list is refused,
// because 70000 cut to 16 bits would announce 4464 items and the rest would be read as something
// else.
void TRTTIStreamWriter::Count(size_t count) {
  if (count > 0xFFFF) throw EWriteError("element list too long for the stream form (" + IntToStr(count) + " items)");
  const uint8_t bytes[2] = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
  stream_.WriteBuffer(bytes, 2);
}

// Each property starts this way: the code tells the form of the value that follows, and the name
// tells whose it is.
void TRTTIStreamWriter::Header(uint8_t code, const std::string& name) {
  stream_.WriteBuffer(&code, 1);
  ShortString(name);
}

void TRTTIStreamWriter::Integer(const std::string& name, int32_t value, bool enumeration) {
  // Zero is left out, so a property missing from the stream stands for zero. Float, Text and
  // ClassRef leave out their empty values in the same way.
  if (value == 0) return;
  Header(enumeration ? 3 : 1, name);
  // Shifted as unsigned, so that negative values have a defined byte pattern: -2 is written as FE
  // FF FF FF.
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
  stream_.WriteBuffer(bytes, 4);
}

void TRTTIStreamWriter::Float(const std::string& name, long double value) {
  if (value == 0) return;
  Header(4, name);
  // The x87 extended format is the first ten bytes of a long double here.
  static_assert(sizeof(long double) >= 10);
  // As large as the type itself, because the copy includes its padding; the padding is not
  // written.
  uint8_t bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value, sizeof value);
  stream_.WriteBuffer(bytes, 10);
}

void TRTTIStreamWriter::Text(const std::string& name, const std::string& value) {
  if (value.empty()) return;
  Header(10, name);
  ShortString(value);
}

// A class goes out by name alone, never by content, so classes that refer to each other cause no
// recursion here.
void TRTTIStreamWriter::ClassRef(const std::string& name, const Ref<IRTTIClass>& cls) {
  if (!cls) return;
  Header(128, name);
  ShortString(cls->GetName());
}

// The adapter is looked up before the header is written: a header without a body would put
// everything after it out of step. A null element leaves no trace in the stream.
void TRTTIStreamWriter::Element(const std::string& name, const Ref<IRTTIElement>& element) {
  Ref<IStreamAdapter> adapter = Supports<IStreamAdapter>(element);
  if (!adapter) return;
  Header(129, name);
  adapter->WriteStream(stream_);
}

// A null list is left out, but an empty one is written with a count of zero, so the two stay
// distinct.
void TRTTIStreamWriter::List(const std::string& name, const Ref<IRTTIElementList>& list) {
  Ref<IStreamAdapter> adapter = Supports<IStreamAdapter>(list);
  if (!adapter) return;
  Header(130, name);
  adapter->WriteStream(stream_);
}

// ---- Element list ---------------------------------------------------------

template <class I>
void TRTTIElementListBase<I>::CheckIndex(int32_t index, int32_t limit) {
  // Valid indexes run from 0 to limit - 1. Insert passes Count() + 1, which also allows the place
  // behind the last item.
  if (index < 0 || index >= limit) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

template <class I>
void TRTTIElementListBase<I>::IndexName(const std::string& name, IRTTIElement* element) {
  index_.emplace_hint(index_.lower_bound(name), name, element);  // in front of its equals
}

template <class I>
void TRTTIElementListBase<I>::UnindexElement(IRTTIElement* element) {
  // By identity: the element may have been renamed since it was indexed.
  const std::string name = element ? element->GetName() : "<null>";
  for (auto it = index_.lower_bound(name); it != index_.end() && it->first == name; ++it)
    if (it->second == element) {
      index_.erase(it);
      return;
    }
  // Reached when the name no longer leads to the entry. The whole index is walked, and one entry
  // goes per call, so an element listed twice keeps its other entry.
  for (auto it = index_.begin(); it != index_.end(); ++it)
    if (it->second == element) {
      index_.erase(it);
      return;
    }
}

// Answers the new item's position. A null item takes a place in the list but gets no name entry.
// The id index is left alone, since FindByUMLID picks up appended items by itself.
template <class I>
int32_t TRTTIElementListBase<I>::Add(const Ref<IRTTIElement>& element) {
  rtti_detail::MembersChanged();
  items_.push_back(element);
  if (element) IndexName(element->GetName(), element.get());
  return static_cast<int32_t>(items_.size()) - 1;
}

// Sets the scan back to the first item, so the next FindByUMLID builds the index anew under the
// current generation.
template <class I>
void TRTTIElementListBase<I>::ForgetUMLIDs() {
  idIndex_.clear();
  idIndexed_ = 0;
  idGeneration_ = rtti_detail::UMLIDGeneration();
}

// Empties the list and also clears every item, whereas ReleaseAll just lets go of them. The local
// vector keeps the items alive until each has been cleared.
template <class I>
void TRTTIElementListBase<I>::Clear() {
  rtti_detail::MembersChanged();
  // Taken out first: clearing an item may reach this list again.
  std::vector<Ref<IRTTIElement>> items;
  items.swap(items_);
  index_.clear();
  ForgetUMLIDs();
  for (const Ref<IRTTIElement>& item : items)
    if (item) item->Clear();
}

template <class I>
void TRTTIElementListBase<I>::Delete(int32_t index) {
  rtti_detail::MembersChanged();
  CheckIndex(index, Count());
  // Held until the end of the method, because both indexes store raw pointers and the element must
  // outlive their clean-up.
  Ref<IRTTIElement> item = std::move(items_[static_cast<size_t>(index)]);
  UnindexElement(item.get());
  const size_t at = static_cast<size_t>(index);
  // idIndexed_ counts the leading items already in the id index. With five items all indexed,
  // deleting index 4 leaves it at 4, and deleting index 1 drops the whole index. With just two
  // indexed, deleting index 3 touches nothing, as that item was never scanned.
  if (at + 1 == items_.size() && idIndexed_ == items_.size()) {
    // The last item (a stack's pop): only its own entry goes.
    if (item) {
      auto entry = idIndex_.find(item->GetUMLID());
      // The entry may belong to an earlier element with the same id, and then it has to stay.
      if (entry != idIndex_.end() && entry->second == item.get()) idIndex_.erase(entry);
    }
    --idIndexed_;
  } else if (at < idIndexed_) {
    ForgetUMLIDs();
  }
  items_.erase(items_.begin() + index);
}

// Of several items with one name the latest indexed is answered, as IndexName puts it in front.
// The name is the one the item had when it was indexed.
template <class I>
Ref<IRTTIElement> TRTTIElementListBase<I>::FindByName(const std::string& name) {
  auto at = index_.lower_bound(name);
  if (at == index_.end() || at->first != name) return {};
  return Ref<IRTTIElement>(at->second);
}

template <class I>
Ref<IRTTIElement> TRTTIElementListBase<I>::FindByUMLID(const std::string& id) {
  // While no element got an id but a made one, every id starts with "ZV_":
  // the names a compile looks up pass without a look at the ids.
  if (rtti_detail::UMLIDGeneration() == 0 && id.compare(0, 3, "ZV_") != 0) return {};
  if (idGeneration_ != rtti_detail::UMLIDGeneration()) ForgetUMLIDs();
  // Scans just the items appended since the last search: with three of five indexed, two are
  // looked at. Repeated searches on an unchanged list therefore cost one hash or tree lookup each.
  for (; idIndexed_ < items_.size(); ++idIndexed_)
    if (IRTTIElement* item = items_[idIndexed_].get()) idIndex_.emplace(item->GetUMLID(), item);  // the first stays
  auto found = idIndex_.find(id);
  return found == idIndex_.end() ? Ref<IRTTIElement>() : Ref<IRTTIElement>(found->second);
}

template <class I>
Ref<IRTTIElement> TRTTIElementListBase<I>::Get(int32_t index) {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

// Follows the name index, which can be shorter than the list because Add does not index null
// items. Each call steps from the start of the index, so the cost grows with index.
template <class I>
Ref<IRTTIElement> TRTTIElementListBase<I>::GetByNameOrder(int32_t index) {
  CheckIndex(index, static_cast<int32_t>(index_.size()));
  return Ref<IRTTIElement>(std::next(index_.begin(), index)->second);
}

template <class I>
void TRTTIElementListBase<I>::AddAll(const Ref<IRTTIElementList>& other) {
  if (!other) return;
  for (int32_t i = 0, n = other->Count(); i < n; ++i) AddUnique(other->Get(i));
}

template <class I>
void TRTTIElementListBase<I>::AddUnique(const Ref<IRTTIElement>& element) {
  if (!Contains(element)) Add(element);
}

// Compares identity, not names; a null argument finds the first null item.
template <class I>
int32_t TRTTIElementListBase<I>::IndexOf(const Ref<IRTTIElement>& element) {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == element.get()) return static_cast<int32_t>(i);
  return -1;
}

template <class I>
void TRTTIElementListBase<I>::Insert(int32_t index, const Ref<IRTTIElement>& element) {
  rtti_detail::MembersChanged();
  CheckIndex(index, Count() + 1);
  // An insertion among the indexed leading items would leave a new one there that the scan never
  // visits, so the index is dropped.
  if (static_cast<size_t>(index) < idIndexed_) ForgetUMLIDs();
  items_.insert(items_.begin() + index, element);
  IndexName(element ? element->GetName() : "<null>", element.get());
}

// Walks the list instead of the index, so the result keeps list order and goes by current names.
// An empty name selects every item, nulls included.
template <class I>
Ref<IRTTIElementList> TRTTIElementListBase<I>::Select(const std::string& name) {
  Ref<IRTTIElementList> result(new TRTTIElementList);
  for (const Ref<IRTTIElement>& item : items_)
    if (name.empty() || (item && item->GetName() == name)) result->Add(item);
  return result;
}

template <class I>
void TRTTIElementListBase<I>::GetSourceText(int32_t textKind, bool declaration, std::string& text,
                                            const std::string& separator, int32_t indent) {
  // Collected apart and assigned at the end, so text is replaced, not extended. The separator
  // follows every item, the last one too: "a" and "b" with ";" and indent 2 give "  a;  b;".
  std::string out;
  const std::vector<Ref<IRTTIElement>> items = items_;  // the items stay while they write
  for (const Ref<IRTTIElement>& item : items) {
    std::string one;
    if (item) item->GetSourceText(textKind, declaration, one, indent);
    out += std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + one + separator;
  }
  text = out;
}

template <class I>
void TRTTIElementListBase<I>::ReleaseAll() {
  rtti_detail::MembersChanged();
  std::vector<Ref<IRTTIElement>> items;
  items.swap(items_);
  index_.clear();
  ForgetUMLIDs();
}

template <class I>
void TRTTIElementListBase<I>::ResolveAll(const Ref<IRTTIScope>& scope) {
  // Works on a copy, since an addition could move the vector's storage under the loop; items added
  // meanwhile are not resolved by this pass.
  const std::vector<Ref<IRTTIElement>> items = items_;  // resolving may add members
  for (const Ref<IRTTIElement>& item : items)
    if (item) item->Resolve(scope);
}

// A replacement keeps the position of the item it replaces; a new name goes to the end.
template <class I>
void TRTTIElementListBase<I>::Put(const std::string& name, const Ref<IRTTIElement>& element) {
  Ref<IRTTIElement> old = FindByName(name);
  const int32_t at = old ? IndexOf(old) : -1;
  if (at >= 0)
    SetItem(at, element);
  else
    Add(element);
}

template <class I>
void TRTTIElementListBase<I>::SetItem(int32_t index, const Ref<IRTTIElement>& element) {
  rtti_detail::MembersChanged();
  CheckIndex(index, Count());
  Ref<IRTTIElement> keep = element;  // taken before the old item goes: they may be one
  Ref<IRTTIElement> old = std::move(items_[static_cast<size_t>(index)]);
  UnindexElement(old.get());
  if (static_cast<size_t>(index) < idIndexed_) ForgetUMLIDs();
  items_[static_cast<size_t>(index)] = keep;
  IndexName(keep ? keep->GetName() : "<null>", keep.get());
}

// Sorts by byte value, so "Zeta" comes before "alpha", and null items go first as empty names.
// Items of equal name may change places, as std::sort is not stable. The name index holds no
// positions and stays valid.
template <class I>
void TRTTIElementListBase<I>::Sort() {
  rtti_detail::MembersChanged();
  std::vector<std::pair<std::string, Ref<IRTTIElement>>> named;
  named.reserve(items_.size());
  for (Ref<IRTTIElement>& item : items_) named.emplace_back(item ? item->GetName() : std::string(), std::move(item));
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < named.size(); ++i) items_[i] = std::move(named[i].second);
  ForgetUMLIDs();
}

template <class I>
void TRTTIElementListBase<I>::WriteStream(TStream& stream) {
  TRTTIStreamWriter writer(stream);
  // Gathered first because the count precedes the items and must equal the number written; items
  // without a stream form are not counted.
  std::vector<Ref<IStreamAdapter>> adapters;
  for (const Ref<IRTTIElement>& item : items_)
    if (Ref<IStreamAdapter> adapter = Supports<IStreamAdapter>(item)) adapters.push_back(adapter);
  writer.Count(adapters.size());
  for (const Ref<IStreamAdapter>& adapter : adapters) adapter->WriteStream(stream);
}

template <class I>
void TRTTIElementListBase<I>::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  assert(node);
  // Lists and elements load each other in turn, so this bounds the recursion by the depth of the
  // input.
  TModelNestingGuard guard;
  for (int32_t i = 0, n = node->Children().ElementCount(); i < n; ++i) {
    TXMLNode* child = node->Children().GetElement(i);
    const std::string kind = child->GetAttribute("kind");
    if (kind.empty()) continue;
    const std::string name = child->GetAttribute("name");
    // When merging, an element already in the list is filled in place, so references to it stay
    // valid; otherwise each child is appended as a new element.
    Ref<IRTTIElement> item = mergeByName_ ? FindByName(name) : nullptr;
    if (!item) {
      item = CreateByKind(name, kind);
      // Added before its content is read, so a search made during that load already finds it.
      Add(item);
    }
    if (Ref<IRTTIXMLAdapter> adapter = Supports<IRTTIXMLAdapter>(item)) adapter->LoadFromXML(child, root);
  }
}

template <class I>
void TRTTIElementListBase<I>::SaveToXML(TXMLNode* node) {
  assert(node);
  for (const Ref<IRTTIElement>& item : items_) SaveElementToXML(node, "element", item);
}

template <class I>
Ref<IJSONValue> TRTTIElementListBase<I>::GetAsJSON() {
  Ref<IJSONArray> array(new TJSONArray);
  for (const Ref<IRTTIElement>& item : items_)
    if (Ref<IRTTIJSONAdapter> adapter = Supports<IRTTIJSONAdapter>(item)) array->Add(adapter->GetAsJSON());
  return array;
}

// Merges by name whatever mergeByName_ says: an object whose name is known updates that element,
// another is created and appended. Anything but an array leaves the list as it is, and an object
// without a kind creates nothing.
template <class I>
void TRTTIElementListBase<I>::LoadFromJSON(const Ref<IJSONValue>& value) {
  Ref<IJSONArray> array = Supports<IJSONArray>(value);
  if (!array) return;
  TModelNestingGuard guard;
  for (int32_t i = 0, n = array->Count(); i < n; ++i) {
    Ref<IJSONObject> object = Supports<IJSONObject>(array->GetItem(i));
    if (!object) continue;
    if (Ref<IRTTIElement> item = FindByName(object->GetStringDef("name", ""))) {
      if (Ref<IRTTIJSONAdapter> adapter = Supports<IRTTIJSONAdapter>(item)) adapter->LoadFromJSON(object);
    } else if (Ref<IRTTIElement> created = CreateFromJSON(object)) {
      Add(created);
    }
  }
}

// The member templates are defined in this file, so a list over another interface needs its own
// line here or it will not link.
template class TRTTIElementListBase<IRTTIElementList>;
template class TRTTIElementListBase<IRTTIElementStack>;

Ref<IRTTIElement> TRTTIElementStack::Pop() {
  if (items_.empty()) throw Exception("trying to pop from empty element stack.");
  // Takes its own reference before Delete drops the list's, which may be the last one.
  Ref<IRTTIElement> top = items_.back();
  Delete(Count() - 1);
  return top;
}

Ref<IRTTIElement> TRTTIElementStack::Top() {
  if (items_.empty()) throw Exception("trying to get top of empty element stack");
  return items_.back();
}

void TRTTIElementStack::SetTop(const Ref<IRTTIElement>& element) {
  if (items_.empty()) throw Exception("trying to set top of empty element stack");
  SetItem(Count() - 1, element);
}

// ---- Scope ----------------------------------------------------------------

template <class I>
TRTTIScopeBase<I>::TRTTIScopeBase(const std::string& name, bool ownsMembers)
    : TRTTIElementBase<I>(name), ownsMembers_(ownsMembers), members_(new TRTTIElementList) {}

// An owning scope clears the members themselves, not just its reference to the list; a scope that
// merely refers to members leaves them untouched.
template <class I>
TRTTIScopeBase<I>::~TRTTIScopeBase() {
  if (ownsMembers_ && members_) members_->Clear();
}

template <class I>
void TRTTIScopeBase<I>::Clear() {
  TRTTIElementBase<I>::Clear();
  if (ownsMembers_ && members_) members_->Clear();
}

template <class I>
void TRTTIScopeBase<I>::Resolve(const Ref<IRTTIScope>& scope) {
  TRTTIElementBase<I>::Resolve(scope);
  if (members_) members_->ResolveAll(scope);
}

template <class I>
void TRTTIScopeBase<I>::CollectClasses(const Ref<IRTTIElementList>& list) {
  if (!members_) return;
  // Count() is read again on each pass, so members appended during the walk are visited too.
  for (int32_t i = 0; i < members_->Count(); ++i)
    if (Ref<IRTTIElement> member = members_->Get(i)) member->CollectClasses(list);
}

template <class I>
Ref<IRTTIElementList> TRTTIScopeBase<I>::EnsureMembers() {
  if (!members_) {
    members_ = Ref<IRTTIElementList>(new TRTTIElementList);
    rtti_detail::MembersChanged();
  }
  return members_;
}

// False for a null element or a taken name. Any kind of element takes a name, and since Lookup
// also tries ids, so does another member's UMLID.
template <class I>
bool TRTTIScopeBase<I>::AddMember(const Ref<IRTTIElement>& element) {
  if (!element || this->Lookup(element->GetName(), IRTTIElement::IID)) return false;
  EnsureMembers()->Add(element);
  return true;
}

// Names win over ids. The id is also tried when a member of that name exists but does not support
// iid.
template <class I>
Ref<IRTTIElement> TRTTIScopeBase<I>::Lookup(const std::string& name, const TGUID& iid) {
  if (Ref<IRTTIElement> found = FindMember(name, iid)) return found;
  if (!members_) return {};
  Ref<IRTTIElement> byId = members_->FindByUMLID(name);
  if (!byId) return {};
  DiagnosticLog("UMLID " + name + " found.  Real name" + byId->GetName());
  return SupportsIID(byId, iid) ? byId : Ref<IRTTIElement>();
}

// Checks one member against iid, the one FindByName answers. FindMembers goes through all members
// of the name.
template <class I>
Ref<IRTTIElement> TRTTIScopeBase<I>::FindMember(const std::string& name, const TGUID& iid) {
  if (!members_) return {};
  Ref<IRTTIElement> found = members_->FindByName(name);
  return SupportsIID(found, iid) ? found : Ref<IRTTIElement>();
}

template <class I>
Ref<IRTTIElementList> TRTTIScopeBase<I>::FindMembers(const std::string& name, const TGUID& iid) {
  Ref<IRTTIElementList> result(new TRTTIElementList);
  if (!members_) return result;
  Ref<IRTTIElementList> named = members_->Select(name);
  for (int32_t i = 0; i < named->Count(); ++i)
    if (Ref<IRTTIElement> item = named->Get(i); SupportsIID(item, iid)) result->Add(item);
  return result;
}

template <class I>
Ref<IRTTIClass> TRTTIScopeBase<I>::FindClass(const std::string& name) {
  return Supports<IRTTIClass>(FindMember(name, IRTTIClass::IID));
}

template <class I>
Ref<IRTTIElementList> TRTTIScopeBase<I>::LookupAll(const std::string& name, const TGUID& iid) {
  return FindMembers(name, iid);
}

template <class I>
void TRTTIScopeBase<I>::WriteProperties(TRTTIStreamWriter& writer) {
  TRTTIElementBase<I>::WriteProperties(writer);
  writer.List("Members", members_);
  writer.List("Statements", statements_);
}

template <class I>
void TRTTIScopeBase<I>::LoadFromXML(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  TRTTIElementBase<I>::LoadFromXML(node, root);
  // A file without the attribute yields true: the scope owns its members.
  ownsMembers_ = ModelFileBoolean(node->GetAttribute("ownsMembers"), !node->HasAttribute("ownsMembers"));
  if (TXMLNode* members = node->FindChild("members")) {
    // Loads into the present list if there is one, so holders of that list see the new members.
    // Statements, in contrast, always get a new list, or null when the file has none.
    members_ = LoadListFromXML(members, members_, root);
    rtti_detail::MembersChanged();
  }
  statements_ = LoadListFromXML(node->FindChild("statements"), nullptr, root);
}

template <class I>
void TRTTIScopeBase<I>::SaveToXML(TXMLNode* node) {
  TRTTIElementBase<I>::SaveToXML(node);
  node->AddAttribute("ownsMembers", ownsMembers_ ? "TRUE" : "FALSE");
  if (members_)
    SaveListToXML(node, "members", members_);
  else
    node->AddChild("members");
  SaveListToXML(node, "statements", statements_);
}

template class TRTTIScopeBase<IRTTIScope>;
template class TRTTIScopeBase<IRTTIClass>;
template class TRTTIScopeBase<IRTTIClassAlias>;
template class TRTTIScopeBase<IRTTIPackage>;
template class TRTTIScopeBase<IRTTIGlobals>;
template class TRTTIScopeBase<IRTTIPackageList>;

// Replaces an unresolved class reference with the class found under its name. If the scope knows
// none, ref stays as it was and can be resolved later.
void ResolveClassRef(const Ref<IRTTIScope>& scope, Ref<IRTTIClass>& ref) {
  if (!ref || !scope || ref->GetResolved()) return;
  if (Ref<IRTTIClass> found = Supports<IRTTIClass>(scope->Lookup(ref->GetName(), IRTTIClass::IID))) ref = found;
}

// ---- Model-file and JSON forms -------------------------------------------

namespace {
// Counted per thread, so loads running side by side do not use up each other's depth.
thread_local int tModelNesting = 0;
}  // namespace

TModelNestingGuard::TModelNestingGuard() {
  if (++tModelNesting > kMaxModelNesting) {
    // Undone by hand, because the destructor does not run for an object whose constructor throws.
    --tModelNesting;
    throw EConvertError("model elements nest deeper than " + IntToStr(kMaxModelNesting) + " levels");
  }
}

TModelNestingGuard::~TModelNestingGuard() { --tModelNesting; }

// Only "false" in any case and the number zero mean false: " False " and "0" are false, while "2",
// "no" and an empty attribute are true.
bool ModelFileBoolean(const std::string& text, bool absent) {
  if (absent) return true;
  const std::string lower = LowerCase(Trim(text));
  if (lower == "false") return false;
  int64_t number = 0;
  if (TryStrToInt64(lower, number)) return number != 0;
  return true;
}

void rtti_detail::SaveElementXML(TXMLNode* node, const std::string& kind, const std::string& name,
                                 const std::string& annotation) {
  assert(node);
  node->AddAttribute("kind", kind);
  if (!name.empty()) node->AddAttribute("name", name);
  if (!annotation.empty()) node->AddAttribute("annotation", annotation);
}

Ref<IJSONObject> rtti_detail::ElementJSON(const std::string& name, const std::string& kind) {
  Ref<IJSONObject> object(new TJSONObject);
  object->AddString("name", name);
  object->AddString("kind", kind);
  return object;
}

void rtti_detail::LoadElementJSON(const Ref<IJSONValue>& value, std::string& name, std::string& annotation) {
  Ref<IJSONObject> object = Supports<IJSONObject>(value);
  if (!object) return;
  name = object->GetStringDef("name", "");
  annotation = object->GetStringDef("annotation", "");
}

// Null for a missing node or one without a kind; a kind that was never registered raises the
// registry's exception.
Ref<IRTTIElement> CreateFromXMLNode(TXMLNode* node, const Ref<IRTTIGlobals>& root) {
  if (!node) return {};
  TModelNestingGuard guard;
  Ref<IRTTIElement> element = CreateByKind(node->GetAttribute("name"), node->GetAttribute("kind"));
  if (Ref<IRTTIXMLAdapter> adapter = Supports<IRTTIXMLAdapter>(element)) adapter->LoadFromXML(node, root);
  return element;
}

// Without a child node the existing list is answered unchanged, which may be null.
Ref<IRTTIElementList> LoadListFromXML(TXMLNode* child, const Ref<IRTTIElementList>& existing,
                                      const Ref<IRTTIGlobals>& root) {
  if (!child) return existing;
  Ref<IRTTIElementList> list = existing ? existing : Ref<IRTTIElementList>(new TRTTIElementList);
  As<IRTTIXMLAdapter>(list)->LoadFromXML(child, root);
  return list;
}

void SaveListToXML(TXMLNode* node, const std::string& name, const Ref<IRTTIElementList>& list) {
  assert(node);
  if (!list) return;
  As<IRTTIXMLAdapter>(list)->SaveToXML(node->AddChild(name));
}

// The child node is added even for a null element. It then has no kind, and the list's LoadFromXML
// passes over it.
void SaveElementToXML(TXMLNode* node, const std::string& name, const Ref<IRTTIElement>& element) {
  assert(node);
  TXMLNode* child = node->AddChild(name);
  if (Ref<IRTTIXMLAdapter> adapter = Supports<IRTTIXMLAdapter>(element)) adapter->SaveToXML(child);
}

Ref<IRTTIElement> CreateFromJSON(const Ref<IJSONValue>& value) {
  Ref<IJSONObject> object = Supports<IJSONObject>(value);
  if (!object) return {};
  TModelNestingGuard guard;
  Ref<IRTTIElement> element = CreateByKind(object->GetStringDef("name", ""), object->GetStringDef("kind", ""));
  if (Ref<IRTTIJSONAdapter> adapter = Supports<IRTTIJSONAdapter>(element)) adapter->LoadFromJSON(object);
  return element;
}

// ---- Kind registry --------------------------------------------------------

namespace {
std::mutex gKindLock;
// Made at first use, so kinds can be registered from static initialisers in other files whatever
// order those run in.
std::map<std::string, TRTTIElementFactory>& Kinds() {
  static std::map<std::string, TRTTIElementFactory> kinds;  // std::less: case-sensitive
  return kinds;
}
}  // namespace

// Registering a kind again replaces its factory.
void RegisterElementKind(const std::string& kind, TRTTIElementFactory factory) {
  std::lock_guard<std::mutex> g(gKindLock);
  Kinds()[kind] = std::move(factory);
}

// Answers a copy, so the factory runs after the lock is released. One that creates or registers
// further kinds would otherwise block on this non-recursive mutex.
TRTTIElementFactory FindElementClass(const std::string& kind) {
  std::lock_guard<std::mutex> g(gKindLock);
  auto it = Kinds().find(kind);
  if (it == Kinds().end()) throw Exception("RTTI class name not registered : TRTTI" + kind);
  return it->second;
}

Ref<IRTTIElement> CreateByKind(const std::string& name, const std::string& kind) {
  if (kind.empty()) return {};
  return FindElementClass(kind)(name);
}

std::vector<std::string> RegisteredElementKinds() {
  std::lock_guard<std::mutex> g(gKindLock);
  std::vector<std::string> kinds;
  for (const auto& [kind, factory] : Kinds()) kinds.push_back(kind);
  return kinds;
}
