#pragma once
// The engine's collections (Sequence, Bag, Set over one base kept in a
// TOCLInterfaceMap of values and their keys), tuples, the iterators over
// collections and the observation sequence. Membership goes by
// TOCLInterfaceMap::IndexOf: a value's lookup keys (KeysOf) find the
// candidates, SameElement decides.
// Collections and tuples are equal when their elements are.
//
// These derive from Zudaz::TOCLAny, so they sit with the data types rather
// than with the type system.
//
//   Ref<IOCLSequence> s = TOCLSequence::Create();
//   s->Add(TOCLInteger::CreateWithValue(3));
//   s->AsString();                                   // "Sequence{3}"
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zudaz_engine/datatypes/oclany.h"

namespace ZudazCollection {

using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBag;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLCollection;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLIterator;
using ZudazTypes::IOCLObservation;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLString;
using ZudazTypes::IZudazBidirectionalIterator;
using ZudazTypes::IZudazType;

// An operation a class leaves to its subclasses ("Abstract Error").
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception("Abstract Error") {}
};

// A stored element's keys: the code it adds to the hash of a value that
// holds it (a tuple, a collection), which values Equals calls equal share,
// and two lookup keys, of which values Equals calls equal share at least
// one. A value of one lookup key answers it twice.
struct TElementKeys {
  uint32_t hash, first, second;
  bool Has(uint32_t key) const { return first == key || second == key; }
  bool Meets(const TElementKeys& other) const { return Has(other.first) || Has(other.second); }
};

// A value whose Equals takes as equal values that its HashCode tells apart,
// or that no one code could hold together: a coded value equals the values
// of its code in any case and, read from an HL7 coded element, those of its
// alternate code too; a quantity equals the quantity of another unit that
// converts to its number.
struct IOCLKeyedValue : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{D4A87CA7-DD69-44D9-A091-868C6D784459}");
  using Parent = IOCLAny;
  virtual TElementKeys GetElementKeys() = 0;
};

// The hash code of every coded value inside another value: a coded value
// equals values of more than one code.
inline constexpr uint32_t kCodedValueKey = 0xC0DEDu;

// Membership of every collection. Two elements are one (SameElement) when
// they are the same object, both undefined, or the first's Equals answers
// True; only values that share a lookup key are asked.
bool SameElement(const Ref<IOCLAny>& a, const Ref<IOCLAny>& b);
// One key for every undefined value, a hash of the whole text for a String,
// a keyed value's own, else its HashCode as each key (zudaztypes.h).
TElementKeys KeysOf(const Ref<IOCLAny>& value);
// KeysOf's hash.
uint32_t ElementKey(const Ref<IOCLAny>& value);
// FNV-1a over the bytes of text: the key of a text part.
uint32_t TextKey(std::string_view text);
// The key of a code as coded values' Equals matches codes: ASCII case
// ignored, and only its first word (letters, digits, "-", ".", "_"), so a
// SNOMED CT expression's text and the SD value parsed from it meet.
uint32_t CodeKey(std::string_view code);
// A coded value's keys: kCodedValueKey and the keys of its one or two codes.
TElementKeys CodeKeys(std::string_view code, std::string_view alternate);

// Values in order with their keys (KeysOf), which repeat. The one
// membership routine is IndexOf. A value's keys are taken when a lookup or
// a hash first needs them: storing a value reads nothing of it (the code
// of a result read from a damaged segment may raise when read).
class TOCLInterfaceMap {
 public:
  int Add(const Ref<IOCLAny>& value);
  // With the keys the caller has taken already.
  int Add(const Ref<IOCLAny>& value, const TElementKeys& keys);
  void Insert(int position, const Ref<IOCLAny>& value);
  void Put(int position, const Ref<IOCLAny>& value);
  void Delete(int position);
  // Removes the first value equal to value (whose keys are keys).
  bool Remove(const TElementKeys& keys, const Ref<IOCLAny>& value);
  // The first position holding a value that is one with value (SameElement;
  // keys, value's own, pick the candidates: those that share a lookup key),
  // or -1.
  int IndexOf(const TElementKeys& keys, const Ref<IOCLAny>& value) const;
  const Ref<IOCLAny>& GetValue(int position) const;
  const TElementKeys& GetKeys(int position) const;
  void Exchange(int i, int j);
  // Position i takes the item that was at from[i]; from is a permutation
  // of the positions.
  void Permute(const std::vector<int>& from);
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() {
    items_.clear();
    Forget();
  }

 private:
  // Raises EListError for a position outside the items (limit: Count for Insert).
  void Check(int position, int limit) const;
  // Every change but Add moves positions: the index starts again.
  void Forget() {
    index_.clear();
    indexed_ = 0;
  }
  // Enters the items from indexed_ on into the index, growing it as needed.
  void Extend() const;
  // The first position in the chain of key holding a value that shares key
  // and is one with value, or -1.
  int Probe(uint32_t key, const Ref<IOCLAny>& value) const;
  struct TItem {
    Ref<IOCLAny> value;
    mutable TElementKeys keys{};
    mutable bool keyed = false;
  };
  // The item's keys, taken now when not yet.
  const TElementKeys& KeysAt(size_t i) const;
  std::vector<TItem> items_;
  // The positions of the first indexed_ items in an open-addressed table
  // by lookup key, an item under each of its two (-1: free), made by the
  // first lookup past a few items and extended by the next ones over what
  // Add appended, so building a Set and looking up are linear overall.
  // Probing meets one key's positions in ascending order.
  mutable std::vector<int32_t> index_;
  mutable size_t indexed_ = 0;
};

// The distinct elements of a collection (as IndexOf tells them apart)
// with how often each occurs.
class TElementCounts {
 public:
  explicit TElementCounts(const Ref<IOCLCollection>& c);
  // The count of element's kind, or nullptr when the collection held none.
  int* Find(const Ref<IOCLAny>& element);

 private:
  TOCLInterfaceMap distinct_;
  std::vector<int> counts_;
};

class TOCLCollection : public ImplementsValue<Zudaz::TOCLAny, IOCLCollection> {
 public:
  Ref<IJSONValue> AsJSONValue() override;
  std::string AsString() override;
  Ref<IZudazType> GetZudazType() override { return type_; }
  void SetType(const Ref<IZudazType>& type) override { type_ = type; }
  std::string GetTypeName() override { return "Collection"; }
  // Of one kind (Sequence, Bag, Set) and holding the same elements: in
  // order for a Sequence, as often each for a Bag or Set.
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  // Over the elements, so equal collections hash alike.
  uint32_t HashCode() override;
  void ReadFromXML(TXMLNode* element) override;
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;
  void WriteToXML(TXMLNode* element) override;

  // Abstract here: raises EAbstractError.
  Ref<IOCLBoolean> AllowsDuplicates() override;
  void AddAll(const Ref<IOCLCollection>& other) override;
  Ref<IZudazBidirectionalIterator> CreateBidirectionalIterator(const Ref<IOCLBoolean>& start) override;
  Ref<IOCLInteger> Size() override;
  void Clear() override { map_.Clear(); }
  Ref<IOCLBoolean> Includes(const Ref<IOCLAny>& element) override;
  int Count() override { return map_.Count(); }
  void Exchange(int i, int j) override { map_.Exchange(i, j); }
  Ref<IOCLBoolean> ReservedOne(const Ref<IOCLAny>& argument) override;
  Ref<IOCLAny> GetItem(int position) override;
  void Add(const Ref<IOCLAny>& element) override;
  Ref<IOCLBoolean> IsEmpty() override;
  Ref<IOCLBoolean> IsOrdered() override;
  Ref<IOCLIterator> CreateIterator(const Ref<IOCLBoolean>& start) override;
  Ref<IOCLBoolean> ReservedTwo(const Ref<IOCLAny>& first, const Ref<IOCLAny>& second) override;
  void Remove(const Ref<IOCLAny>& element) override;
  Ref<IOCLIterator> CreateFirstIterator(const Ref<IOCLAny>& ignored) override;
  void Put(int position, const Ref<IOCLAny>& element) override;
  Ref<IOCLBoolean> Sort() override;

  // "cardinality", "is_empty", "sort" and "insert_element"; then the element
  // type Any.
  static void RegisterCollectionMethods(const Ref<IZudazType>& type);

 protected:
  TOCLInterfaceMap& Map() { return map_; }
  Ref<IOCLCollection> SelfCollection() { return Ref<IOCLCollection>(static_cast<IOCLCollection*>(this)); }

 private:
  TOCLInterfaceMap map_;
  Ref<IZudazType> type_;
};

class TOCLSequence : public ImplementsValue<TOCLCollection, IOCLSequence> {
 public:
  static Ref<IOCLSequence> Create();
  static Ref<IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Sequence"; }
  Ref<IZudazType> GetZudazType() override;
  Ref<IOCLBoolean> AllowsDuplicates() override;
  Ref<IOCLBoolean> IsOrdered() override;

  void AppendAll(const Ref<IOCLCollection>& other) override { AddAll(other); }
  Ref<IOCLSequence> NewSequence(const Ref<IOCLAny>&) override { return Create(); }
  void InsertAt(const Ref<IOCLAny>& element, const Ref<IOCLInteger>& index) override;
  void Prepend(const Ref<IOCLAny>& element) override;
  void Append(const Ref<IOCLAny>& element) override { Add(element); }
  void DeleteAt(const Ref<IOCLInteger>& index) override;
  void DeleteFirst() override { Map().Delete(0); }
  void DeleteLast() override { Map().Delete(Count() - 1); }
  void SetAt(const Ref<IOCLAny>& element, const Ref<IOCLInteger>& index) override;
  Ref<IOCLAny> At(const Ref<IOCLInteger>& index) override;
  Ref<IOCLAny> First() override { return GetItem(0); }
  Ref<IOCLAny> Last() override { return GetItem(Count() - 1); }
};

class TOCLBag : public ImplementsValue<TOCLCollection, IOCLBag> {
 public:
  static Ref<IOCLBag> Create();
  static Ref<IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Bag"; }
  Ref<IZudazType> GetZudazType() override;
  Ref<IOCLBoolean> AllowsDuplicates() override;
  Ref<IOCLBoolean> IsOrdered() override;
  Ref<IOCLInteger> CountOf(const Ref<IOCLAny>& element) override;
  Ref<IOCLBag> Union(const Ref<IOCLCollection>& other) override;
  Ref<IOCLBag> Intersection(const Ref<IOCLCollection>& other) override;
  Ref<IOCLBag> Excluding(const Ref<IOCLAny>& element) override;
};

// The Set operations answer new values and leave this Set as it is;
// membership goes by equal elements, and an undefined operand gives an
// undefined result.
struct IZudazSet : virtual IOCLCollection {
  static constexpr TGUID IID = MakeGUID("{705DA4BD-5CEB-428C-90AD-31CDCFD12732}");
  using Parent = IOCLCollection;
  // The elements of either, each once.
  virtual Ref<IZudazSet> Union(const Ref<IOCLCollection>& other) = 0;
  // The elements of this Set the other holds.
  virtual Ref<IZudazSet> Intersection(const Ref<IOCLCollection>& other) = 0;
  // The elements of this Set the other does not hold.
  virtual Ref<IZudazSet> Difference(const Ref<IOCLCollection>& other) = 0;
  virtual Ref<IOCLBoolean> Excludes(const Ref<IOCLAny>& element) = 0;
  virtual Ref<IOCLBoolean> IncludesAll(const Ref<IOCLCollection>& other) = 0;
  virtual Ref<IOCLBoolean> ExcludesAll(const Ref<IOCLCollection>& other) = 0;
  // Whether the other holds every element of this Set.
  virtual Ref<IOCLBoolean> IsSubsetOf(const Ref<IOCLCollection>& other) = 0;
};

// A Set holds each element once: Add passes over an element it Includes.
class TOCLSet : public ImplementsValue<TOCLCollection, IZudazSet> {
 public:
  static Ref<IZudazSet> Create();
  static Ref<IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Set"; }
  Ref<IZudazType> GetZudazType() override;
  Ref<IOCLBoolean> AllowsDuplicates() override;
  Ref<IOCLBoolean> IsOrdered() override;
  void Add(const Ref<IOCLAny>& element) override;

  Ref<IZudazSet> Union(const Ref<IOCLCollection>& other) override;
  Ref<IZudazSet> Intersection(const Ref<IOCLCollection>& other) override;
  Ref<IZudazSet> Difference(const Ref<IOCLCollection>& other) override;
  Ref<IOCLBoolean> Excludes(const Ref<IOCLAny>& element) override;
  Ref<IOCLBoolean> IncludesAll(const Ref<IOCLCollection>& other) override;
  Ref<IOCLBoolean> ExcludesAll(const Ref<IOCLCollection>& other) override;
  Ref<IOCLBoolean> IsSubsetOf(const Ref<IOCLCollection>& other) override;

 private:
  // A new Set of this one's elements that keep (or, with keep false, lack)
  // a place in other.
  Ref<IZudazSet> Filtered(const Ref<IOCLCollection>& other, bool keep);
};

// An empty Sequence that reports itself undefined, with an optional
// message: what a failed operation answers. Its type is "Any".
class TOCLUndefined : public TOCLSequence {
 public:
  TOCLUndefined() { SetUndefined(true); }
  static Ref<IOCLAny> CreateWithMessage(const std::string& message);

  std::string GetTypeName() override { return "Undefined"; }
  std::string AsString() override { return message_.empty() ? "<undefined>" : "<undefined> (" + message_ + ")"; }
  Ref<IZudazType> GetZudazType() override;

 private:
  std::string message_;
};

struct IZudazTuple : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{84C3A090-C1A1-4BBF-A4D8-5BF4329B072F}");
  using Parent = IOCLAny;
  // Adds even when the name is present (upper-cased); answers the position.
  virtual int AddMember(const std::string& name, const Ref<IOCLAny>& value) = 0;
  virtual int MemberCount() = 0;
  virtual Ref<IOCLString> MemberName(int position) = 0;
  // The first member of the name ignoring case, or none.
  virtual Ref<IOCLAny> GetMember(const std::string& name) = 0;
  virtual std::string GetTupleName() = 0;
  virtual Ref<IOCLAny> FindMember(const std::string& name) = 0;
  virtual void SetTupleName(const std::string& name) = 0;
  // Replaces value and stored name of a present member, else adds one.
  virtual void SetMember(const std::string& name, const Ref<IOCLAny>& value) = 0;
};

class TOCLTuple : public ImplementsValue<Zudaz::TOCLAny, IZudazTuple> {
 public:
  static Ref<IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  Ref<IJSONValue> AsJSONValue() override;
  std::string AsString() override;
  Ref<IZudazType> GetZudazType() override { return type_; }
  void SetType(const Ref<IZudazType>& type) override { type_ = type; }
  std::string GetTypeName() override { return "Tuple"; }
  // The same member names (in any order, ignoring case) with equal values.
  Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) override;
  uint32_t HashCode() override;
  Ref<ZudazTypes::IZudazValue> ReadProperty(const Ref<ZudazTypes::IZudazProperty>& property) override;
  void WriteProperty(const Ref<ZudazTypes::IZudazProperty>& property,
                     const Ref<ZudazTypes::IZudazValue>& value) override;
  void WriteJSON(TJSONEncoder& encoder, const std::string& memberName) override;

  int AddMember(const std::string& name, const Ref<IOCLAny>& value) override;
  int MemberCount() override { return static_cast<int>(members_.size()); }
  Ref<IOCLString> MemberName(int position) override;
  Ref<IOCLAny> GetMember(const std::string& name) override;
  std::string GetTupleName() override { return tupleName_; }
  Ref<IOCLAny> FindMember(const std::string& name) override { return GetMember(name); }
  void SetTupleName(const std::string& name) override { tupleName_ = name; }
  void SetMember(const std::string& name, const Ref<IOCLAny>& value) override;

 private:
  int IndexOf(const std::string& name) const;

  std::vector<std::pair<std::string, Ref<IOCLAny>>> members_;
  Ref<IZudazType> type_;
  std::string tupleName_;
};

// Walks a collection it keeps alive (a counted reference).
class TOCLIterator : public ImplementsValue<Zudaz::TOCLAny, IOCLIterator> {
 public:
  TOCLIterator(Ref<IOCLCollection> collection, bool start) : collection_(std::move(collection)), start_(start) {}

  std::string GetTypeName() override { return "Iterator"; }
  Ref<IZudazType> GetZudazType() override { return nullptr; }

  Ref<IOCLBoolean> IsDone() override;
  Ref<IOCLAny> Current() override { return collection_->GetItem(position_); }
  bool Next(Ref<IOCLAny>& element) override;
  Ref<IOCLBoolean> GetStartFlag() override;
  void Advance() override { ++position_; }
  void SetCurrent(const Ref<IOCLAny>& value) override { collection_->Put(position_, value); }
  void Reset() override { position_ = 0; }

 protected:
  int position_ = 0;

 private:
  Ref<IOCLCollection> collection_;
  bool start_;
};

class TOCLBidirectionalIterator : public ImplementsValue<TOCLIterator, IZudazBidirectionalIterator> {
 public:
  using ImplementsValue::ImplementsValue;
  Ref<IOCLBoolean> IsBeforeFirst() override;
  void Back() override { --position_; }
};

struct IOCLObservationSequence : virtual IOCLSequence {
  static constexpr TGUID IID = MakeGUID("{CB77A7EC-A2C7-4B87-8E76-FBC4936A7112}");
  using Parent = IOCLSequence;
  // Each converts the element; one that is no observation (the undefined
  // value outside the elements too) raises EIntfCastError.
  virtual Ref<IOCLObservation> GetObservation(int position) = 0;
  virtual void RemoveObservation(const Ref<IOCLObservation>& value) = 0;
  virtual Ref<IOCLObservation> ObservationAt(const Ref<IOCLInteger>& index) = 0;
  virtual Ref<IOCLObservation> FirstObservation() = 0;
  virtual Ref<IOCLObservation> LastObservation() = 0;
  virtual void PutObservation(int position, const Ref<IOCLObservation>& value) = 0;
};

class TOCLObservationList : public ImplementsValue<TOCLSequence, IOCLObservationSequence> {
 public:
  static Ref<IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string GetTypeName() override { return "ObservationSequence"; }
  Ref<IZudazType> GetZudazType() override;

  Ref<IOCLObservation> GetObservation(int position) override;
  void RemoveObservation(const Ref<IOCLObservation>& value) override { Remove(value); }
  Ref<IOCLObservation> ObservationAt(const Ref<IOCLInteger>& index) override;
  Ref<IOCLObservation> FirstObservation() override;
  Ref<IOCLObservation> LastObservation() override;
  void PutObservation(int position, const Ref<IOCLObservation>& value) override { Put(position, value); }
};

inline const ZudazTypes::TZudazValueClass kOCLSequenceClass{"TOCLSequence", &Zudaz::TOCLAny::New<TOCLSequence>};
inline const ZudazTypes::TZudazValueClass kOCLBagClass{"TOCLBag", &Zudaz::TOCLAny::New<TOCLBag>};
inline const ZudazTypes::TZudazValueClass kOCLSetClass{"TOCLSet", &Zudaz::TOCLAny::New<TOCLSet>};
inline const ZudazTypes::TZudazValueClass kOCLTupleClass{"TOCLTuple", &Zudaz::TOCLAny::New<TOCLTuple>};
inline const ZudazTypes::TZudazValueClass kOCLObservationListClass{"TOCLObservationList",
                                                                   &Zudaz::TOCLAny::New<TOCLObservationList>};

}  // namespace ZudazCollection
