#pragma once
// An ordered name-to-interface table. Names are kept upper-cased and found
// without regard to case; a name may occur more than once, and lookups
// answer the first. The map holds one reference per entry. Past a few
// entries lookups go through a hash index (a program's scope holds
// thousands of names); adding costs amortised constant time, removing and
// replacing cost in proportion to the map, as the lists' erasure does.
//
//   TInterfaceMap map;
//   map.Add("Order=7", x);            // stored as "ORDER=7"
//   Ref<IInterface> found = map.Find("order=7");
//   map.GetNamePart(0);               // "ORDER"
#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/interface.h"
#include "platform/sysutils.h"

class TInterfaceMap : public TObject {
 public:
  TInterfaceMap();
  TInterfaceMap(const TInterfaceMap&) = delete;
  TInterfaceMap& operator=(const TInterfaceMap&) = delete;

  // Appends an entry (an existing one of that name stays); answers its index.
  int32_t Add(const std::string& name, IInterface* intf);
  int32_t AddByNumber(int64_t number, IInterface* intf) { return Add(IntToStr(number), intf); }
  // The first entry's interface, or empty.
  Ref<IInterface> Find(const std::string& name) const;
  Ref<IInterface> FindByNumber(int64_t number) const { return Find(IntToStr(number)); }
  // -1 when absent.
  int32_t IndexOf(const std::string& name) const;
  // Removes the first entry of that name and hands its reference over;
  // false (and intf empty) when there is none.
  bool Extract(const std::string& name, Ref<IInterface>& intf);
  void Delete(int32_t index);
  void Clear();
  int32_t Count() const { return names_.Count(); }

  // An index outside the map raises EStringListError and changes nothing.
  const std::string& GetName(int32_t index) const { return names_.Strings(index); }
  // The stored name before its first "=", empty when it has none.
  std::string GetNamePart(int32_t index) const;
  Ref<IInterface> GetItem(int32_t index) const;
  // Puts intf and the name exactly as given at the index.
  void Replace(int32_t index, const std::string& name, IInterface* intf);

 private:
  // Below this many entries a linear search is cheaper than hashing.
  static constexpr int32_t kIndexFrom = 16;
  // The slot that holds the first entry of name, or the empty slot where it would go.
  size_t SlotOf(const std::string& name) const;
  // A table of slotCount slots (a power of two) over the entries; built
  // aside, so a failure leaves the map as it was.
  void Rehash(size_t slotCount);
  // The table refilled in place after entries moved; allocates nothing.
  void Reindex();
  void IndexEntry(int32_t index);

  TStringList names_;
  std::vector<Ref<IInterface>> items_;  // parallel to names_
  // Open addressing by name under SameText: each used slot holds the index
  // of its name's first entry, kEmpty the others; at most half are used.
  // Empty while the map is small.
  static constexpr int32_t kEmpty = -1;
  std::vector<int32_t> slots_;
};
