#pragma once
// The collection values (Collection, Sequence, Set, Bag), their iterators
// and the reflective collection interface the readers fill them through.
// Elements live in the own list of TOCLMemInstance; a collection made
// without one stands for external data and must supply FastIterator.
// Operations never change their receiver or arguments: each answers a new
// collection (of the receiver's own class unless stated) or a shared Boolean.
#include <functional>
#include <vector>

#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"

class TOCLCollection : public ImplementsValue<TOCLMemInstance, IRTTICollectionInstance, IOCLCollection> {
  ZUDAZ_VALUE_CLASS(TOCLCollection, IOCLCollection)

 public:
  // IRTTICollectionInstance
  void AddElement(const Ref<IOCLAny>& value) override;
  // A new instance of the element type, appended and answered.
  Ref<IRTTIClassInstance> AddNewElement() override;
  Ref<IRTTIClassInstance> GetElement(int32_t index) override;
  void PutElement(int32_t index, const Ref<IOCLAny>& value) override { SetItems(index, value); }

  // The list operations, shared by both interfaces and TOCLMemInstance.
  int32_t GetCount() override;
  Ref<IOCLAny> GetItems(int32_t index) override;
  void SetCount(int32_t value) override { TOCLMemInstance::SetCount(value); }
  void SetItems(int32_t index, const Ref<IOCLAny>& value) override { TOCLMemInstance::SetItems(index, value); }

  // IOCLCollection
  void Add(const Ref<IOCLAny>& value) override { AddElement(value); }
  Ref<IOCLBoolean> excludes(const Ref<IOCLAny>& o) override;
  Ref<IOCLBoolean> excludesAll(const Ref<IOCLCollection>& c) override;
  // Some element e with e.isEqual(o); false without an own list.
  bool Exists(const Ref<IOCLAny>& o) override;
  // EOCLException "<class> must override FastIterator method for external
  // data." without an own list.
  Ref<IFastIterator> FastIterator() override;
  Ref<IOCLBoolean> includes(const Ref<IOCLAny>& o) override;
  Ref<IOCLBoolean> includesAll(const Ref<IOCLCollection>& c) override;
  Ref<IOCLBoolean> _COLLECTOP_exists(const Ref<IOCLBoolean>& e) override;
  Ref<IOCLBoolean> _COLLECTOP_forAll(const Ref<IOCLBoolean>& e) override;
  Ref<IOCLBoolean> isEmpty() override;
  // Runs the virtual machine's code at thunkAddr once per element (through
  // the hook the machine installs, SetOCLCallAt) and keeps the last result.
  void iterate(Ref<IOCLAny>& element, Ref<IOCLAny>& accumulator, int32_t thunkAddr,
               const Ref<IZudazVM>& vm) override;
  // EOCLException "<class> must override Iterator method for external data."
  // without an own list.
  Ref<IOCLIterator> Iterator(const Ref<IOCLBoolean>& stable) override;
  Ref<IOCLBoolean> notEmpty() override;
  Ref<IOCLInteger> size() override;
  // A new plain Sequence of System::Sequence(T), sorted by _LessThan.
  Ref<IOCLSequence> sort() override;
  // An undefined value "sum not supported": no program may take it for a result.
  Ref<IOCLAny> sum() override;
  Ref<IOCLSequence> _COLLECTOP_sortedBy(const Ref<IOCLAny>& e) override;
  Ref<IOCLInteger> _count_(const Ref<IOCLAny>& o) override;
  Ref<IOCLBoolean> _EQ_(const Ref<IOCLCollection>& o) override;
  Ref<IOCLBoolean> _NE_(const Ref<IOCLCollection>& o) override;
  // Quicksort of the own list in place by _LessThan (not stable); raises
  // what _LessThan raises.
  void InternalSort() override;
  using TOCLAny::_EQ_;
  using TOCLAny::_NE_;

  // TOCLAny. A plain collection raises "comparison of untyped collections
  // is undefined."; the kinds compare as their classes say.
  bool isEqual(const Ref<IOCLAny>& other) override;
  std::string GetasString() override;
  Ref<IRTTIClass> GetInstanceType() override;
  // Raises "no asString setter defined for class=" + the type's name.
  void SetasString(const std::string& value) override;
  // An array of the elements' forms; the full form wraps it in ".value".
  Ref<IJSONValue> GetasCompactJSON() override;
  Ref<IJSONObject> GetasJSON() override;
  // Appends one new element per item of a JSON array.
  void SetasCompactJSON(const Ref<IJSONValue>& value) override;

  // A new, empty collection of this one's runtime class and class symbol,
  // with its own list, through the interface of that class's GUID.
  Ref<IOCLAny> CreateEmptyLike();
  // The elements of any collection in iteration order (own list, else its
  // fast iterator).
  static std::vector<Ref<IOCLAny>> ElementsOf(const Ref<IOCLCollection>& c);
  // Takes items as the whole own list (a new, empty collection being built).
  void AdoptElements(std::vector<Ref<IOCLAny>>&& items) {
    if (hasList_) Values() = std::move(items);
  }
  // The own list, read in place (null without one); it changes with the collection.
  const std::vector<Ref<IOCLAny>>* OwnElements() { return hasList_ ? &Values() : nullptr; }

 protected:
  // The runtime class's own default class symbol.
  virtual Ref<IRTTIClass> DefaultClass();
  // "Sequence{", "Set{", "Bag{": the listing of at most 21 elements.
  std::string ListText(const char* prefix);
  // Visits the elements in order while visit answers true.
  void ForEach(const std::function<bool(const Ref<IOCLAny>&)>& visit);
  std::vector<Ref<IOCLAny>> Elements();
  // A new collection like this one holding items, through interface I.
  template <class I>
  Ref<I> NewLike(std::vector<Ref<IOCLAny>> items);
  // A new collection of runtime class rc for cls holding items.
  template <class I>
  static Ref<I> NewOf(const TRTTIRuntimeClass& rc, const Ref<IRTTIClass>& cls, std::vector<Ref<IOCLAny>> items);
  // A new collection of the generic instance kind(element) holding items:
  // the class of that name in the registry's symbol table, else one made
  // for the result.
  template <class I>
  Ref<I> NewNamed(TOCLSystemClass kind, const Ref<IRTTIClass>& element, std::vector<Ref<IOCLAny>> items);
  // The innermost element type, for flatten's result class.
  Ref<IRTTIClass> InnermostElementClass();
  // The element type.
  Ref<IRTTIClass> ElementClass();
  // The flattened elements; unique: a Set's (no repeats).
  std::vector<Ref<IOCLAny>> Flattened(bool unique);
  static bool Contains(const std::vector<Ref<IOCLAny>>& items, const Ref<IOCLAny>& o);
};

class TOCLSequence : public ImplementsValue<TOCLCollection, IOCLSequence> {
  ZUDAZ_VALUE_CLASS(TOCLSequence, IOCLSequence)

 public:
  Ref<IOCLSequence> append(const Ref<IOCLAny>& o) override;
  Ref<IOCLSequence> prepend(const Ref<IOCLAny>& o) override;
  // Absent beyond the size; EListError for a position of 0 or less.
  Ref<IOCLT> at(const Ref<IOCLInteger>& i) override;
  Ref<IOCLSequence> subSequence(const Ref<IOCLInteger>& lower, const Ref<IOCLInteger>& upper) override;
  Ref<IOCLSequence> excluding(const Ref<IOCLAny>& e) override;
  Ref<IOCLT> first() override;
  Ref<IOCLT> last() override;
  Ref<IOCLSequence> flatten() override;
  Ref<IOCLSequence> including(const Ref<IOCLAny>& e) override;
  Ref<IOCLInteger> indexOf(const Ref<IOCLAny>& o) override;
  Ref<IOCLSequence> insertAt(const Ref<IOCLInteger>& i, const Ref<IOCLAny>& o) override;
  Ref<IOCLSequence> union_(const Ref<IOCLSequence>& b) override;
  Ref<IOCLSequence> _COLLECTOP_collect(const Ref<IOCLAny>& e) override;
  Ref<IOCLSequence> _COLLECTOP_reject(const Ref<IOCLBoolean>& e) override;
  Ref<IOCLSequence> _COLLECTOP_select(const Ref<IOCLBoolean>& e) override;

  bool isEqual(const Ref<IOCLAny>& other) override;
  std::string GetasString() override { return ListText("Sequence{"); }

 protected:
  Ref<IRTTIClass> DefaultClass() override;
};

class TOCLSet : public ImplementsValue<TOCLCollection, IOCLSet> {
  ZUDAZ_VALUE_CLASS(TOCLSet, IOCLSet)

 public:
  Ref<IOCLSet> _COLLECTOP_select(const Ref<IOCLBoolean>& e) override;
  Ref<IOCLSet> _COLLECTOP_reject(const Ref<IOCLBoolean>& e) override;
  Ref<IOCLSet> including(const Ref<IOCLAny>& e) override;
  Ref<IOCLSet> excluding(const Ref<IOCLAny>& e) override;
  Ref<IOCLSet> flatten() override;
  Ref<IOCLBag> unionWithBag(const Ref<IOCLBag>& b) override;
  Ref<IOCLSet> union_(const Ref<IOCLSet>& s) override;
  Ref<IOCLBag> intersectionWithBag(const Ref<IOCLBag>& b) override;
  Ref<IOCLSet> intersection(const Ref<IOCLSet>& s) override;
  Ref<IOCLSet> symmetricDifference(const Ref<IOCLSet>& s) override;
  Ref<IOCLBag> _COLLECTOP_collect(const Ref<IOCLAny>& e) override;
  Ref<IOCLSet> _SUBTRACT_(const Ref<IOCLSet>& s) override;

  // Containment both ways: Set{1} equals neither Set{1, 2} nor the reverse.
  bool isEqual(const Ref<IOCLAny>& other) override;
  std::string GetasString() override { return ListText("Set{"); }

 protected:
  Ref<IRTTIClass> DefaultClass() override;
};

class TOCLBag : public ImplementsValue<TOCLCollection, IOCLBag> {
  ZUDAZ_VALUE_CLASS(TOCLBag, IOCLBag)

 public:
  Ref<IOCLBag> excluding(const Ref<IOCLAny>& e) override;
  Ref<IOCLBag> flatten() override;
  Ref<IOCLBag> including(const Ref<IOCLAny>& e) override;
  Ref<IOCLBag> intersectionWithSet(const Ref<IOCLSet>& s) override;
  Ref<IOCLBag> intersection(const Ref<IOCLBag>& b) override;
  Ref<IOCLBag> unionWithSet(const Ref<IOCLSet>& s) override;
  Ref<IOCLBag> union_(const Ref<IOCLBag>& b) override;
  Ref<IOCLBag> _COLLECTOP_reject(const Ref<IOCLBoolean>& e) override;
  Ref<IOCLBag> _COLLECTOP_select(const Ref<IOCLBoolean>& e) override;
  Ref<IOCLBag> _COLLECTOP_collect(const Ref<IOCLAny>& e) override;

  // Raises "comparison of OCL Bag is not supported yet."
  bool isEqual(const Ref<IOCLAny>& other) override;
  std::string GetasString() override { return ListText("Bag{"); }

 protected:
  Ref<IRTTIClass> DefaultClass() override;
};

// Reads its collection live: Next answers false while it fetched an
// element (then Current), true once exhausted.
class TFastIterator : public Implements<TebInterfacedObject, IFastIterator> {
 public:
  explicit TFastIterator(Ref<IOCLCollection> collection) : collection_(std::move(collection)) {}
  bool AtEnd() override;
  Ref<IOCLAny> Current() override { return current_; }
  int32_t Position() override { return position_; }
  bool Next() override;

 private:
  Ref<IOCLCollection> collection_;
  Ref<IOCLAny> current_;
  int32_t position_ = 0;
};

class TOCLIterator : public ImplementsValue<TOCLAny, IOCLIterator> {
  ZUDAZ_VALUE_CLASS(TOCLIterator, IOCLIterator)

 public:
  TOCLIterator() = default;
  explicit TOCLIterator(Ref<IOCLCollection> collection) : collection_(std::move(collection)) {}

  bool at_end() override;
  Ref<IOCLAny> get_element() override;
  bool get_next_element(Ref<IOCLAny>& theElement) override;
  Ref<IOCLBoolean> is_stable() override;
  void next_position() override;
  void replace_element(const Ref<IOCLAny>& element) override {}
  void reset() override { position_ = 0; }

  Ref<IRTTIClass> GetInstanceType() override;

 private:
  int32_t Count() { return collection_ ? collection_->GetCount() : 0; }

  Ref<IOCLCollection> collection_;
  int32_t position_ = 0;
};

// How iterate runs a code address on the virtual machine: installed by the
// machine's library (the runtime cannot depend on it). Answers the hook it
// replaces.
using TOCLCallAt = Ref<IOCLAny> (*)(const Ref<IZudazVM>& vm, int32_t codeAddress);
TOCLCallAt SetOCLCallAt(TOCLCallAt hook);
