/*
 * Implements two containers of shared symbols: a list in insertion order and a table sorted by
 * name. Every name lookup in the table is a binary search through LowerBound, so the entries must
 * stay ordered by the same Compare that searches them. The table searches the name copied at Add,
 * not the symbol's current one.
 */
#include "zudaz_engine/types/symboltable.h"

#include <algorithm>
#include <cassert>

#include "platform/sysutils.h"

namespace ebSymbolTable {

namespace {
[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}
}  // namespace

int TSymbolList::Add(const Ref<ISymbol>& symbol) {
  items_.push_back(symbol);
  return static_cast<int>(items_.size()) - 1;
}

void TSymbolList::AddAll(const Ref<ISymbolList>& list) {
  // Counted first: adding a list to itself appends its old contents once.
  const int n = list->Count();
  // GetItem returns a reference of its own, so items_ may reallocate during a self-add without
  // harming the value being pushed.
  for (int i = 0; i < n; ++i) items_.push_back(list->GetItem(i));
}

void TSymbolList::CheckIndex(int index) const {
  // Negative values are rejected first, so the cast to size_t cannot turn them into huge indexes.
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) IndexError(index);
}

void TSymbolList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

Ref<ISymbol> TSymbolList::GetItem(int index) {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

// Symbols still referenced elsewhere are cleared as well, not just released.
TSymbolTable::~TSymbolTable() { Clear(); }

int TSymbolTable::Compare(const std::string& a, const std::string& b) const {
  return caseSensitive_ ? a.compare(b) : CompareText(a, b);
}

size_t TSymbolTable::LowerBound(const std::string& name) const {
  size_t lo = 0, hi = entries_.size();
  // Entries before lo are below the name, those from hi on are not. For "size" in alpha, size,
  // size, zeta, hi goes 4, 2, 1, then lo becomes 1: the first of the equal names.
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (Compare(entries_[mid].name, name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int TSymbolTable::Add(const Ref<ISymbol>& symbol) {
  assert(symbol);
  const std::string name = symbol->GetName();
  const size_t at = LowerBound(name);
  if (at < entries_.size() && Compare(entries_[at].name, name) == 0) {
    // Answers the entry already there and drops the new symbol. The error below is thrown before
    // the insert, so the table stays unchanged.
    if (duplicates_ == dupIgnore) return static_cast<int>(at);
    if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
  }
  // Before the first entry of an equal name: the newest comes first.
  entries_.insert(entries_.begin() + static_cast<ptrdiff_t>(at), TEntry{name, symbol});
  return static_cast<int>(at);
}

void TSymbolTable::Clear() {
  // Taken out first: a symbol's Clear may reach this table again.
  std::vector<TEntry> entries;
  entries.swap(entries_);
  for (TEntry& e : entries) {
    e.symbol->Clear();
    e.symbol = nullptr;
  }
}

void TSymbolTable::AddAll(const Ref<ISymbolTable>& other) {
  const int n = other->Count();
  std::vector<Ref<ISymbol>> symbols;
  // Collected first because Add shifts indexes when other is this table. If Add throws on a
  // duplicate, the symbols added before it remain.
  for (int i = 0; i < n; ++i) symbols.push_back(other->GetItem(i));
  for (const Ref<ISymbol>& s : symbols) Add(s);
}

Ref<ISymbol> TSymbolTable::GetItem(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) IndexError(index);
  return entries_[static_cast<size_t>(index)].symbol;
}

int TSymbolTable::IndexOf(const std::string& name) {
  // LowerBound also answers a position for an absent name, hence the equality test.
  const size_t at = LowerBound(name);
  if (at < entries_.size() && Compare(entries_[at].name, name) == 0) return static_cast<int>(at);
  return -1;
}

Ref<ISymbol> TSymbolTable::Find(const std::string& name) {
  const int at = IndexOf(name);
  return at < 0 ? Ref<ISymbol>() : entries_[static_cast<size_t>(at)].symbol;
}

Ref<ISymbolList> TSymbolTable::FindAll(const std::string& name) {
  Ref<ISymbolList> result(new TSymbolList);
  const int at = IndexOf(name);
  if (at < 0) return result;
  // Equal names are neighbours, so the run ends at the first different one.
  for (size_t i = static_cast<size_t>(at); i < entries_.size() && Compare(entries_[i].name, name) == 0; ++i)
    result->Add(entries_[i].symbol);
  return result;
}

void TSymbolTable::Remove(const Ref<ISymbol>& symbol) {
  // Scans by pointer, since a renamed symbol would not be found under its current name. A symbol
  // entered twice loses only its first entry.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].symbol.get() == symbol.get()) {
      entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
  }
}

void TSymbolTable::SetCaseSensitive(bool value) {
  if (caseSensitive_ == value) return;
  // Set before sorting, because Compare reads it.
  caseSensitive_ = value;
  // Stable: among equal names the newest stays first.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [this](const TEntry& a, const TEntry& b) { return Compare(a.name, b.name) < 0; });
}

}  // namespace ebSymbolTable
