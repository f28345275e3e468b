/*
 * Supplies the base services other classes build on: assignment between objects, a string list
 * with attached objects, a tree of named components, a registry of classes and a shared list of
 * interfaces. Additions to a string list pass through AddObject, which applies the sort order and
 * duplicate rule with the position that Find yields. A component deletes the components it owns
 * and passes notices of insertion and removal down its tree. The registry and the interface list
 * each guard their data with a lock; the string list and the components have none.
 */
#include "platform/classes.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <map>
#include <mutex>

#include "platform/nodestructor.h"

// ---- TPersistent -------------------------------------------------------

void TPersistent::Assign(const TPersistent* source) {
  // The source does the work: its AssignTo may know how to write itself into this object. A class
  // that can read the source itself overrides Assign and comes here only for sources it does not
  // know.
  if (source) {
    source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

// The end of the chain: neither side knows the other. The error is raised on the destination so
// that the message names both classes in the right order.
void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  throw EConvertError("Cannot assign a " + (source ? source->ClassName() : std::string("nil")) + " to a " +
                      ClassName());
}

// ---- TStringList -------------------------------------------------------

TStringList& TStringList::operator=(const TStringList& other) {
  // Goes through Assign, so the strings, the delimiter and the quote character are taken over,
  // while this list keeps its own sorting, case, duplicate and ownership settings.
  if (this != &other) Assign(&other);
  return *this;
}

TStringList::~TStringList() { Clear(); }

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  // Sorting and searching both compare through here. They have to agree, or the binary search in
  // Find would miss strings that are in the list.
  return caseSensitive_ ? a.compare(b) : CompareText(a, b);
}

void TStringList::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Count()) throw EStringListError("List index out of bounds (" + IntToStr(index) + ")");
}

// Binary search; the items must be in CompareStrings order. It goes on to the left after a match,
// so index ends at the first equal string, or at the place to insert when there is none. In a, b,
// b, d the search for "b" ends at 1 with true, and the search for "c" ends at 3 with false.
bool TStringList::Find(const std::string& s, int32_t& index) const {
  int32_t lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const int c = CompareStrings(items_[static_cast<size_t>(mid)].s, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  index = lo;
  return found;
}

// Returns the position of the string. An unsorted list appends and does not consult the duplicate
// rule. A sorted list inserts where Find points, so an accepted duplicate goes in front of its
// equals.
int32_t TStringList::AddObject(const std::string& s, TObject* obj) {
  int32_t index = Count();
  if (sorted_) {
    if (Find(s, index)) {
      if (duplicates_ == dupIgnore) {
        // The list keeps its entry; an object it would own is dropped with the string.
        if (obj != items_[static_cast<size_t>(index)].obj) FreeObject(obj);
        return index;
      }
      if (duplicates_ == dupError) {
        FreeObject(obj);
        throw EStringListError("String list does not allow duplicates");
      }
    }
  }
  if (index == Count()) {
    // Appended in place: one copy of the string, none moved.
    Item& item = items_.emplace_back();
    try {
      item.s = s;
    } catch (...) {
      items_.pop_back();  // the caller still owns obj
      throw;
    }
    item.obj = obj;
    return index;
  }
  items_.insert(items_.begin() + index, Item{s, obj});
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  // Adding a list to itself would grow the items while they are being walked and invalidate the
  // loop's iterators, so a copy is walked instead.
  if (&other == this) {
    const TStringList copy(other);
    AddStrings(copy);
    return;
  }
  for (const Item& it : other.items_) AddObject(it.s, it.obj);
}

void TStringList::InsertObject(int32_t index, const std::string& s, TObject* obj) {
  // A position chosen by the caller could break the order that Find relies on. In an unsorted list
  // an index equal to the count is allowed and appends.
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) throw EStringListError("List index out of bounds (" + IntToStr(index) + ")");
  items_.insert(items_.begin() + index, Item{s, obj});
}

void TStringList::Delete(int32_t index) {
  CheckIndex(index);
  // The entry leaves the list before its object is freed, so a destructor that looks at the list
  // does not meet a pointer to itself.
  TObject* obj = items_[static_cast<size_t>(index)].obj;
  items_.erase(items_.begin() + index);
  FreeObject(obj);
}

namespace {
// The most items whose storage a string list's Clear keeps for the next fill.
constexpr size_t kKeptListCapacity = 1024;
}  // namespace

void TStringList::Clear() {
  // Taken out first: an object freed here may look at the list.
  std::vector<Item> old;
  old.swap(items_);
  for (Item& it : old) FreeObject(it.obj);
  // Lists refilled after a clear (a message's segments, a translator's ids)
  // keep their storage, unless a freed object refilled the list or the
  // storage is large.
  if (items_.empty() && old.capacity() <= kKeptListCapacity) {
    // Clearing a vector keeps its capacity, and the swap hands that empty storage back to the
    // list. Above the limit, old goes out of scope with its storage and the memory is released.
    old.clear();
    items_.swap(old);
  }
}

void TStringList::Exchange(int32_t a, int32_t b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

// The target index counts in the list after the item was taken out: moving 0 to 2 in a, b, c gives
// b, c, a. Equal indexes return before the range check.
void TStringList::Move(int32_t from, int32_t to) {
  if (from == to) return;
  CheckIndex(from);
  CheckIndex(to);
  Item it = std::move(items_[static_cast<size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(it));
}

int32_t TStringList::IndexOf(const std::string& s) const {
  // Both ways give the first equal string: Find stops at the leftmost match, and the scan below
  // starts at the front.
  if (sorted_) {
    int32_t index = 0;
    return Find(s, index) ? index : -1;
  }
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareStrings(items_[static_cast<size_t>(i)].s, s) == 0) return i;
  return -1;
}

int32_t TStringList::IndexOfName(const std::string& name) const {
  // A line's name ends at its first "=": a name holding one names no line.
  if (name.find('=') != std::string::npos) return -1;
  const size_t n = name.size();
  const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  // A linear scan even when the list is sorted, because the order is that of whole lines and not
  // of their names. For the name "port" the line "PORT=80" is considered because its character at
  // index 4 is "=", and it matches unless the list is case sensitive.
  for (int32_t i = 0; i < Count(); ++i) {
    const std::string& s = items_[static_cast<size_t>(i)].s;
    // Compared in place, as CompareStrings would (ASCII case folding without
    // case): lookups by name run through long lists.
    if (s.size() <= n || s[n] != '=') continue;
    bool same = true;
    for (size_t k = 0; k < n && same; ++k) same = caseSensitive_ ? s[k] == name[k] : up(s[k]) == up(name[k]);
    if (same) return i;
  }
  return -1;
}

// Compares addresses, not contents; a null argument finds the first string without an object.
int32_t TStringList::IndexOfObject(const TObject* obj) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].obj == obj) return i;
  return -1;
}

const std::string& TStringList::Strings(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].s;
}

void TStringList::Put(int32_t index, const std::string& s) {
  // New text in place could break the sort order; SetValue shows how to change a line of a sorted
  // list, by taking it out and adding it again.
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index);
  items_[static_cast<size_t>(index)].s = s;
}

TObject* TStringList::Objects(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].obj;
}

void TStringList::PutObject(int32_t index, TObject* obj) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)].obj = obj;
}

// A line without "=" has neither name nor value and gives an empty text for both. Only the first
// "=" separates: "a=b=c" has the name "a" and the value "b=c".
std::string TStringList::Names(int32_t index) const {
  const std::string& s = Strings(index);
  const size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int32_t index) const {
  const std::string& s = Strings(index);
  const size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

// An unknown name and a name with an empty value both read as empty; IndexOfName tells them apart.
std::string TStringList::Values(const std::string& name) const {
  const int32_t i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
  const int32_t i = IndexOfName(name);
  // An empty value removes the line, so this method cannot store "name=". Removal goes through
  // Delete, which also passes the attached object to FreeObject.
  if (value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(name + "=" + value);
  } else if (sorted_) {
    // The new text may sort elsewhere; re-adding keeps the attached object.
    TObject* obj = items_[static_cast<size_t>(i)].obj;
    // Erased directly, since Delete would pass the object to FreeObject and it is still needed on
    // the next line.
    items_.erase(items_.begin() + i);
    AddObject(name + "=" + value, obj);
  } else {
    items_[static_cast<size_t>(i)].s = name + "=" + value;
  }
}

// Each line is ended, the last one too: a and b give "a\r\nb\r\n". SetText reads that back as the
// same two strings.
std::string TStringList::Text() const {
  std::string r;
  for (const Item& it : items_) {
    r += it.s;
    r += "\r\n";
  }
  return r;
}

// Accepts CR, LF or CR LF as one line end. A line end at the close of the text adds no further
// string, while an empty line in between is kept: "a\n\nb" gives a, an empty string and b. A
// sorted list still orders the lines, since they go through Add.
void TStringList::SetText(const std::string& text) {
  Clear();
  size_t p = 0;
  const size_t n = text.size();
  while (p < n) {
    const size_t start = p;
    while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
    Add(text.substr(start, p - start));
    if (p < n && text[p] == '\r') ++p;
    if (p < n && text[p] == '\n') ++p;
  }
}

std::string TStringList::JoinDelimited(char delimiter, char quoteChar) const {
  // A single empty string is written as a pair of quotes, because an empty result already stands
  // for a list without strings.
  if (Count() == 1 && items_[0].s.empty()) return std::string(2, quoteChar);
  std::string r;
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::string& s = items_[i].s;
    const bool quote = std::any_of(s.begin(), s.end(), [&](char c) {
      // Blanks, control characters, the delimiter and the quote character would be misread when
      // split again, so they force quotes. The cast keeps bytes above 127 from counting as
      // negative and thus as control characters.
      return static_cast<unsigned char>(c) <= ' ' || c == quoteChar || c == delimiter;
    });
    if (i > 0) r += delimiter;
    if (!quote) {
      r += s;
      continue;
    }
    r += quoteChar;
    for (char c : s) {
      // A quote character inside is doubled: a"b is written as "a""b".
      if (c == quoteChar) r += quoteChar;
      r += c;
    }
    r += quoteChar;
  }
  return r;
}

// The reverse of JoinDelimited, though more lenient: blanks separate strings as well as the
// delimiter does. With comma and double quote, the text a "b ""c""",d gives a, then b "c", then d.
void TStringList::SplitDelimited(const std::string& text, char delimiter, char quoteChar) {
  Clear();
  // When there is no NUL, find returns the largest size value, so the minimum is the text's size.
  const size_t n = std::min(text.size(), text.find('\0'));  // a NUL ends the text
  auto blank = [&](size_t i) { return i < n && text[i] >= 1 && text[i] <= ' '; };
  size_t p = 0;
  while (blank(p)) ++p;
  while (p < n) {
    std::string s;
    // Inside quotes blanks and delimiters are plain characters and a doubled quote stands for one.
    // A quoted part that is never closed runs to the end of the text.
    if (text[p] == quoteChar) {
      ++p;
      while (p < n) {
        if (text[p] == quoteChar) {
          if (p + 1 < n && text[p + 1] == quoteChar) {
            s += quoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += text[p++];
      }
    } else {
      // A quote character counts as opening only at the start of a string; further on it is kept
      // as text. A delimiter found right here yields an empty string, as in ",b".
      const size_t start = p;
      while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != delimiter) ++p;
      s = text.substr(start, p - start);
    }
    Add(s);
    while (blank(p)) ++p;
    if (p < n && text[p] == delimiter) {
      // A delimiter that ends the text has an empty string after it: "a," gives a and an empty
      // string. The loop would otherwise end without adding it.
      if (p + 1 == n) Add("");
      do {
        ++p;
      } while (blank(p));
    }
  }
}

std::string TStringList::DelimitedText() const { return JoinDelimited(delimiter_, quoteChar_); }
void TStringList::SetDelimitedText(const std::string& text) { SplitDelimited(text, delimiter_, quoteChar_); }
std::string TStringList::CommaText() const { return JoinDelimited(',', '"'); }
void TStringList::SetCommaText(const std::string& text) { SplitDelimited(text, ',', '"'); }

// Switching sorting on orders the present items once, and AddObject keeps the order from then on;
// duplicates already in the list stay. Switching it off leaves the items as they lie.
void TStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_) {
    sorted_ = true;
    Sort();
  }
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool cs) {
  if (cs == caseSensitive_) return;
  caseSensitive_ = cs;
  // The case setting changes the comparison, so a sorted list has to be ordered anew before Find
  // can be used on it.
  if (sorted_) Sort();
}

void TStringList::Sort() {
  // The sort is stable: strings that compare equal, such as those differing only in case, keep
  // their relative order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
}

void TStringList::CustomSort(const TCompare& compare) {
  // Sort a permutation so that the comparison sees the list as it is.
  std::vector<int32_t> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  // Moving starts only after the last comparison. Each index occurs once in the permutation, so no
  // item is moved from twice.
  for (int32_t i : order) sorted.push_back(std::move(items_[static_cast<size_t>(i)]));
  items_ = std::move(sorted);
}

// Replaces the contents with those of another string list; any other source goes to the inherited
// path. The strings pass through AddObject, so this list's own sorting and duplicate rule apply
// and it may end up shorter or in another order than the source.
void TStringList::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TStringList*>(source)) {
    // Returns before Clear, which would empty the source as well.
    if (other == this) return;
    Clear();
    delimiter_ = other->delimiter_;
    quoteChar_ = other->quoteChar_;
    // An owning copy would free the source's objects a second time.
    for (const Item& it : other->items_) AddObject(it.s, ownsObjects_ ? nullptr : it.obj);
    return;
  }
  TPersistent::Assign(source);
}

// ---- TComponent --------------------------------------------------------

namespace {
// ASCII letters, digits and underscore, with no digit in front: "Button1" passes, "1Button" and an
// empty text do not.
bool IsValidIdent(const std::string& s) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (s.empty() || !alpha(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void Erase(std::vector<TComponent*>& v, TComponent* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

TComponent::TComponent(TComponent* owner) {
  // The owner hears of the insertion while only the base part of this object is built, so a
  // handler must not use members of the derived class yet. The name is still empty and cannot
  // clash.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Those who asked are told first, while this object is still whole.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    // The link is cut on both sides before the other is told, so neither can be reached again
    // through it. The loop looks at the list afresh each time because a handler may change it.
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, opRemove);
  }
  // The children go while this component still has its owner, and the owner is told last. A
  // component being deleted by its owner has owner_ already null and skips that step.
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Last in, first out. The child is detached before it is deleted, so its destructor does not
    // call back into RemoveComponent. The list is read anew each round because a destructor may
    // take siblings with it.
    TComponent* child = components_.back();
    components_.pop_back();
    child->owner_ = nullptr;
    delete child;
  }
}

HRESULT TComponent::QueryInterface(const TGUID& iid, void** obj) {
  void* found = nullptr;
  return AnswerQuery(GetInterface(iid, &found) ? found : nullptr, obj);
}

bool TComponent::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IInterface::IID) {
    *obj = static_cast<IInterface*>(this);
    return true;
  }
  return false;
}

TComponent* TComponent::Components(int32_t index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Components without a name are allowed in any number, so an empty name finds none of them.
  // Other names match without regard to case.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // Checked before the former owner lets go: when the name is taken, the error leaves both owners
  // as they were.
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError("A component named " + component->name_ + " already exists");
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  // Sent while the component is still in the list, so the component itself and its siblings
  // receive the notice too.
  Notification(component, opRemove);
  Erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("'" + name + "' is not a valid component name");
  // Names are unique within one owner, ignoring case. The search may find this component itself,
  // which lets a name change only in case, from "ok1" to "OK1". An empty name skips both checks.
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // Both sides keep the other, so whichever goes first tells the other.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
    freeNotifies_.push_back(component);
  if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
      component->freeNotifies_.end())
    component->freeNotifies_.push_back(this);
}

// Undoes FreeNotification on both sides; components that were not linked are left as they are.
void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  Erase(freeNotifies_, component);
  Erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Drops a link to the departing component, so that it is not told later of the end of something
  // it has left. The notice then passes on down to the children and, through them, to the whole
  // tree below.
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // A child may remove itself (or others) while being told: walk a copy.
  const std::vector<TComponent*> children(components_);
  for (TComponent* c : children)
    if (std::find(components_.begin(), components_.end(), c) != components_.end()) c->Notification(component, operation);
}

// ---- Class registry ----------------------------------------------------

namespace {
struct ClassRegistry {
  std::mutex lock;
  std::map<std::string, TClassInfo> classes;  // by upper-cased name
};
// Created on first use, so classes can be registered during static initialisation whatever the
// order of the source files.
ClassRegistry& Classes() {
  static TNoDestructor<ClassRegistry> r;
  return *r;
}
}  // namespace

void RegisterClass(TClassInfo info) {
  ClassRegistry& r = Classes();
  std::lock_guard<std::mutex> g(r.lock);
  const std::string key = UpperCase(info.Name);
  auto it = r.classes.find(key);
  if (it != r.classes.end()) {
    // Registering the same type again is accepted and keeps the first entry, so repeated set-up
    // does no harm. Another type, or an entry without a type, under a name that differs at most in
    // case is an error.
    if (it->second.Type && info.Type && *it->second.Type == *info.Type) return;
    throw EComponentError("A class named " + info.Name + " already exists");
  }
  r.classes.emplace(key, std::move(info));
}

std::optional<TClassInfo> GetClass(const std::string& name) {
  ClassRegistry& r = Classes();
  std::lock_guard<std::mutex> g(r.lock);
  auto it = r.classes.find(UpperCase(name));
  if (it == r.classes.end()) return std::nullopt;
  // Returns a copy made under the lock, which stays valid if the class is unregistered afterwards.
  return it->second;
}

// For callers that cannot go on without the class: a missing one is an error here, where GetClass
// returns an empty result.
TClassInfo FindClass(const std::string& name) {
  std::optional<TClassInfo> c = GetClass(name);
  if (!c) throw EClassNotFound("Class " + name + " not found");
  return std::move(*c);
}

void UnRegisterClass(const std::string& name) {
  ClassRegistry& r = Classes();
  std::lock_guard<std::mutex> g(r.lock);
  r.classes.erase(UpperCase(name));
}

// ---- Interface lists -----------------------------------------------------

HRESULT TInterfaceList::QueryInterface(const TGUID& iid, void** obj) {
  void* found = nullptr;
  if (!GetInterface(iid, &found)) found = nullptr;
  return AnswerQuery(found, obj);
}

int32_t TInterfaceList::_Release() {
  // The atomic decrement gives the count before it, so exactly one caller sees zero and deletes
  // the list. The result is kept in a local because the member is gone after the delete.
  const int32_t n = refCount_.fetch_sub(1) - 1;
  assert(n >= 0 && "released more often than referenced");
  if (n == 0) delete this;
  return n;
}

bool TInterfaceList::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IInterfaceList::IID || iid == IInterface::IID) {
    *obj = static_cast<IInterfaceList*>(this);
    return true;
  }
  return false;
}

// Takes no lock itself; callers hold lock_ so that the size cannot change between the check and
// the access.
void TInterfaceList::CheckIndex(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items_.size())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

void TInterfaceList::Clear() {
  std::vector<Ref<IInterface>> items;
  {
    std::lock_guard<TCriticalSection> guard(lock_);
    items.swap(items_);
  }
  // Released outside the lock: an item's destructor may reach this list.
}

// Another thread may change the list once the lock is given up, so a loop up to this count can
// still meet an index error from Get.
int32_t TInterfaceList::Count() {
  std::lock_guard<TCriticalSection> guard(lock_);
  return static_cast<int32_t>(items_.size());
}

Ref<IInterface> TInterfaceList::Get(int32_t index) {
  std::lock_guard<TCriticalSection> guard(lock_);
  CheckIndex(index);
  // The returned reference is made under the lock and keeps the item alive even if another thread
  // removes it from the list right after.
  return items_[static_cast<size_t>(index)];
}

void TInterfaceList::Put(int32_t index, const Ref<IInterface>& item) {
  // Declared before the guard and therefore destroyed after it: the replaced item is released once
  // this method has given up its lock.
  Ref<IInterface> old;
  std::lock_guard<TCriticalSection> guard(lock_);
  CheckIndex(index);
  old = std::exchange(items_[static_cast<size_t>(index)], item);
}

int32_t TInterfaceList::Add(const Ref<IInterface>& item) {
  std::lock_guard<TCriticalSection> guard(lock_);
  items_.push_back(item);
  return static_cast<int32_t>(items_.size()) - 1;
}

void TInterfaceList::Delete(int32_t index) {
  // As in Put, the order of declaration makes the release of the item come after the guard's end.
  Ref<IInterface> old;
  std::lock_guard<TCriticalSection> guard(lock_);
  CheckIndex(index);
  old = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
}

namespace {
// The identity of an interface: its IInterface view.
IInterface* IdentityOf(const Ref<IInterface>& item) {
  if (!item) return nullptr;
  void* out = nullptr;
  if (item->QueryInterface(IInterface::IID, &out) != S_OK || !out) return item.get();
  auto* identity = static_cast<IInterface*>(out);
  // The query counted a reference; it is given back at once because item still holds the object.
  // The pointer serves for comparison only.
  identity->_Release();
  return identity;
}
}  // namespace

int32_t TInterfaceList::IndexOf(const Ref<IInterface>& item) {
  // One object can be reached through different interface pointers, so identities are compared and
  // not the pointers as given. A null item finds the first null entry.
  IInterface* wanted = IdentityOf(item);
  std::lock_guard<TCriticalSection> guard(lock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (IdentityOf(items_[i]) == wanted) return static_cast<int32_t>(i);
  return -1;
}

int32_t TInterfaceList::Remove(const Ref<IInterface>& item) {
  // Held across both calls so that the index still means the same item when it is deleted. IndexOf
  // and Delete take the lock again, so it has to admit the thread that already holds it.
  std::lock_guard<TCriticalSection> guard(lock_);
  const int32_t index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}
