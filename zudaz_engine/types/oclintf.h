#pragma once
// The interfaces of the ZUDAZ engine's values: IOCLAny, which every value
// answers, and the number, text and truth-value interfaces that extend it.
// Each extends its parent virtually, so a class that extends a value class
// (Integer extends Real) shares the parent's interface and bodies.
//
// Operations answer new values ("out result" returns a Ref); comparisons
// answer IOCLBoolean values, the shared constants of GetZudazGlobals or a new
// undefined Boolean when an operand is undefined.
//
//   Ref<IOCLAny> sum = seven->GenericAdd(two);    // an Integer 9
//   Ref<IOCLBoolean> lt = seven->LessThan(two);   // the shared False
#include <cstdint>
#include <string>

#include "zudaz_engine/types/zudaztypes.h"

namespace ZudazTypes {

struct IOCLBoolean;
struct IOCLInteger;
struct IOCLObservation;
struct IOCLReal;
struct IOCLString;

// The interface order follows the engine's slot table. IsUndefined and
// SetUndefined stand in it a second time; C++ declares each once, in
// IZudazValue.
struct IOCLAny : virtual IZudazValue {
  static constexpr TGUID IID = MakeGUID("{29926E97-AA7E-4212-A876-B9D54AE54706}");
  using Parent = IZudazValue;
  virtual void NoOperation() = 0;
  // <0, 0 or >0; unordered classes raise EZudazException.
  virtual int CompareTo(const Ref<IOCLAny>& other) = 0;
  virtual bool IsDefined() = 0;
  virtual Ref<IOCLBoolean> Equals(const Ref<IOCLAny>& other) = 0;
  // Calls by name; empty when the class answers no such call.
  virtual Ref<IOCLAny> CallMethod(const std::string& name, const Ref<IZudazList>& arguments) = 0;
  virtual Ref<IOCLAny> InvokeMethod(TZudazMethodBody body, const Ref<IZudazList>& arguments) = 0;
  virtual Ref<IOCLAny> GenericAdd(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLAny> GenericDivide(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLAny> GenericMultiply(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLAny> GenericNegate() = 0;
  virtual Ref<IOCLAny> GenericSqrt() = 0;
  virtual Ref<IOCLAny> GenericSubtract(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLObservation> AsObservation() = 0;
  virtual Ref<IOCLAny> GetAttribute(const std::string& name) = 0;
  virtual Ref<IOCLBoolean> GreaterThan(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLBoolean> GreaterOrEqual(const Ref<IOCLAny>& other) = 0;
  // Whether the value answers the interface whose GUID the type carries.
  virtual bool SupportsType(const Ref<IZudazType>& type) = 0;
  virtual bool IsTypeName(const std::string& name) = 0;
  virtual Ref<IOCLBoolean> IsDefinedValue() = 0;
  virtual bool HasSameHash(const Ref<IOCLAny>& other) = 0;
  virtual bool HasType(const Ref<IZudazType>& type) = 0;
  virtual bool IsCollection() = 0;
  virtual Ref<IOCLBoolean> IsTypeOfValue(const Ref<IOCLString>& typeName) = 0;
  virtual Ref<IOCLBoolean> IsUndefinedValue() = 0;
  virtual void InitializeFrom(const Ref<IOCLAny>& source) = 0;
  virtual Ref<IOCLBoolean> LessThan(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLBoolean> LessOrEqual(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLBoolean> NotEquals(const Ref<IOCLAny>& other) = 0;
};

struct IOCLReal : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{D11CD16F-E1AB-4234-B814-FFB75D09A2BB}");
  using Parent = IOCLAny;
  // The stored number; 0 for an undefined one unless the thread's version
  // has strict numbers.
  virtual long double GetValue() = 0;
  virtual Ref<IOCLReal> DivideInteger(const Ref<IOCLInteger>& divisor) = 0;
  virtual Ref<IOCLReal> DivideReal(const Ref<IOCLReal>& divisor) = 0;
  virtual Ref<IOCLString> format(const Ref<IOCLInteger>& width, const Ref<IOCLInteger>& precision) = 0;
  virtual Ref<IOCLReal> SubtractInteger(const Ref<IOCLInteger>& other) = 0;
  virtual Ref<IOCLReal> SubtractReal(const Ref<IOCLReal>& other) = 0;
  virtual Ref<IOCLReal> Negate() = 0;
  virtual Ref<IOCLReal> MultiplyInteger(const Ref<IOCLInteger>& other) = 0;
  virtual Ref<IOCLReal> MultiplyReal(const Ref<IOCLReal>& other) = 0;
  virtual Ref<IOCLReal> AddInteger(const Ref<IOCLInteger>& other) = 0;
  virtual Ref<IOCLReal> AddReal(const Ref<IOCLReal>& other) = 0;
  virtual Ref<IOCLReal> power(const Ref<IOCLReal>& exponent) = 0;
  virtual Ref<IOCLReal> sqrt() = 0;
  virtual void SetValue(long double value) = 0;
  virtual Ref<IOCLString> ToOCLString() = 0;
  virtual Ref<IOCLInteger> round() = 0;
};

// DivideInteger, DivideReal and ToOCLString stand in this interface's table
// again; they are the Real operations. The Integer negation answers an
// Integer, so C++ names it apart from the Real one.
struct IOCLInteger : virtual IOCLReal {
  static constexpr TGUID IID = MakeGUID("{5FBBE32F-CA11-4F4E-8013-6B2D74DF879E}");
  using Parent = IOCLReal;
  // The value in -2147483647..2147483647, else EZudazException.
  virtual int32_t AsInteger() = 0;
  virtual int64_t AsInt64() = 0;
  virtual Ref<IOCLInteger> Subtract(const Ref<IOCLInteger>& other) = 0;
  virtual Ref<IOCLInteger> NegateInteger() = 0;
  virtual Ref<IOCLInteger> Multiply(const Ref<IOCLInteger>& other) = 0;
  virtual Ref<IOCLInteger> Div(const Ref<IOCLInteger>& divisor) = 0;
  virtual Ref<IOCLInteger> Mod(const Ref<IOCLInteger>& divisor) = 0;
  virtual Ref<IOCLInteger> Add(const Ref<IOCLInteger>& other) = 0;
  virtual void SetAsInt64(int64_t value) = 0;
  virtual void SetAsInteger(int32_t value) = 0;
  virtual Ref<IOCLString> to_chr() = 0;
  virtual Ref<IOCLReal> ToReal() = 0;
};

// AsString and SetAsString open this interface's table; they are the
// IZudazValue operations.
struct IOCLString : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{C5BBB951-6C33-4CFD-A231-EEBE4C4D52BB}");
  using Parent = IOCLAny;
  virtual Ref<IOCLInteger> size() = 0;
  virtual Ref<IOCLString> concat(const Ref<IOCLString>& rhs) = 0;
  // Positions from 1; a start below 1 counts as 1.
  virtual Ref<IOCLString> substring(const Ref<IOCLInteger>& start, const Ref<IOCLInteger>& length) = 0;
  virtual Ref<IOCLString> toUpper() = 0;
  virtual Ref<IOCLString> toLower() = 0;
};

struct IOCLBoolean : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{6D3CE4E9-C55A-4A66-94C1-36140D59AA76}");
  using Parent = IOCLAny;
  // oclUnknown raises EZudazException "unknown boolean result".
  virtual bool ToBoolean() = 0;
  virtual TOCLBool GetValue() = 0;
  virtual Ref<IOCLBoolean> LogicalAnd(const Ref<IOCLBoolean>& other) = 0;
  virtual Ref<IOCLBoolean> LogicalImplies(const Ref<IOCLBoolean>& other) = 0;
  virtual Ref<IOCLBoolean> LogicalNot() = 0;
  virtual Ref<IOCLBoolean> LogicalOr(const Ref<IOCLBoolean>& other) = 0;
  virtual Ref<IOCLBoolean> LogicalXor(const Ref<IOCLBoolean>& other) = 0;
  virtual void SetAsBoolean(bool value) = 0;
  virtual void SetValue(TOCLBool value) = 0;
  virtual Ref<IOCLString> ToOCLString() = 0;
};

struct IOCLIterator;
struct IZudazBidirectionalIterator;

// Collections identify elements by equality (Includes, Remove, CountOf:
// a hash picks the candidates, Equals decides); positions run from 0.
struct IOCLCollection : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{3EFF053C-E41C-4656-AC9C-7FC300B42451}");
  using Parent = IOCLAny;
  virtual Ref<IOCLBoolean> AllowsDuplicates() = 0;
  virtual void AddAll(const Ref<IOCLCollection>& other) = 0;
  virtual Ref<IZudazBidirectionalIterator> CreateBidirectionalIterator(const Ref<IOCLBoolean>& start) = 0;
  virtual Ref<IOCLInteger> Size() = 0;
  virtual void Clear() = 0;
  virtual Ref<IOCLBoolean> Includes(const Ref<IOCLAny>& element) = 0;
  virtual int Count() = 0;
  virtual void Exchange(int i, int j) = 0;
  // Reserved: an unknown Boolean, the argument unused.
  virtual Ref<IOCLBoolean> ReservedOne(const Ref<IOCLAny>& argument) = 0;
  // The element, or the shared undefined value outside 0..Count-1.
  virtual Ref<IOCLAny> GetItem(int position) = 0;
  virtual void Add(const Ref<IOCLAny>& element) = 0;
  virtual Ref<IOCLBoolean> IsEmpty() = 0;
  virtual Ref<IOCLBoolean> IsOrdered() = 0;
  virtual Ref<IOCLIterator> CreateIterator(const Ref<IOCLBoolean>& start) = 0;
  // Reserved: an unknown Boolean, the arguments unused.
  virtual Ref<IOCLBoolean> ReservedTwo(const Ref<IOCLAny>& first, const Ref<IOCLAny>& second) = 0;
  virtual void Remove(const Ref<IOCLAny>& element) = 0;
  virtual Ref<IOCLIterator> CreateFirstIterator(const Ref<IOCLAny>& ignored) = 0;
  virtual void Put(int position, const Ref<IOCLAny>& element) = 0;
  // Sorts in place by the elements' CompareTo; answers the shared Unknown.
  virtual Ref<IOCLBoolean> Sort() = 0;
};

// Integer positions are read as 32-bit integers. InsertAt stands twice in
// the table; C++ declares it once.
struct IOCLSequence : virtual IOCLCollection {
  static constexpr TGUID IID = MakeGUID("{C379EB0E-3553-41B8-BDC3-EDACBED077F0}");
  using Parent = IOCLCollection;
  virtual void AppendAll(const Ref<IOCLCollection>& other) = 0;
  virtual Ref<IOCLSequence> NewSequence(const Ref<IOCLAny>& ignored) = 0;
  virtual void InsertAt(const Ref<IOCLAny>& element, const Ref<IOCLInteger>& index) = 0;
  virtual void Prepend(const Ref<IOCLAny>& element) = 0;
  virtual void Append(const Ref<IOCLAny>& element) = 0;
  virtual void DeleteAt(const Ref<IOCLInteger>& index) = 0;
  virtual void DeleteFirst() = 0;
  virtual void DeleteLast() = 0;
  virtual void SetAt(const Ref<IOCLAny>& element, const Ref<IOCLInteger>& index) = 0;
  virtual Ref<IOCLAny> At(const Ref<IOCLInteger>& index) = 0;
  virtual Ref<IOCLAny> First() = 0;
  virtual Ref<IOCLAny> Last() = 0;
};

struct IOCLBag : virtual IOCLCollection {
  static constexpr TGUID IID = MakeGUID("{D7A42F94-EB8B-4120-BA0C-E281535D4310}");
  using Parent = IOCLCollection;
  // The elements equal to the element.
  virtual Ref<IOCLInteger> CountOf(const Ref<IOCLAny>& element) = 0;
  // Each answers a new Bag and leaves this one as it is; membership goes by
  // equal elements, and an undefined operand gives an undefined Bag.
  // This Bag's elements, then the other collection's.
  virtual Ref<IOCLBag> Union(const Ref<IOCLCollection>& other) = 0;
  // Each element as often as both hold it (the fewer of the two counts).
  virtual Ref<IOCLBag> Intersection(const Ref<IOCLCollection>& other) = 0;
  // Without any occurrence of the element.
  virtual Ref<IOCLBag> Excluding(const Ref<IOCLAny>& element) = 0;
};

// Two ways to walk: IsDone / Current / Advance, or Next until it answers true.
struct IOCLIterator : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{1EA2E532-5DFA-4F66-B9C0-212C917A67F3}");
  using Parent = IOCLAny;
  virtual Ref<IOCLBoolean> IsDone() = 0;
  virtual Ref<IOCLAny> Current() = 0;
  // The element at the position and false, or no element and true at the end.
  virtual bool Next(Ref<IOCLAny>& element) = 0;
  virtual Ref<IOCLBoolean> GetStartFlag() = 0;
  virtual void Advance() = 0;
  virtual void SetCurrent(const Ref<IOCLAny>& value) = 0;
  virtual void Reset() = 0;
};

struct IZudazBidirectionalIterator : virtual IOCLIterator {
  static constexpr TGUID IID = MakeGUID("{0A61098C-35AD-42F1-9D56-D1CE49D412B2}");
  using Parent = IOCLIterator;
  virtual Ref<IOCLBoolean> IsBeforeFirst() = 0;
  virtual void Back() = 0;
};

// Intervals between two limits of an ordered type, each end open or
// closed; the order comparisons of any value compare with their limits.
// Limits are compared by their own comparison operations.
struct IOCLInterval : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{9B0E5C71-4A2D-4E8B-A6F3-2C7D1E05B8A4}");
  using Parent = IOCLAny;
  virtual Ref<IOCLBoolean> after(const Ref<IOCLAny>& x) = 0;
  virtual Ref<IOCLBoolean> after(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> before(const Ref<IOCLAny>& x) = 0;
  virtual Ref<IOCLBoolean> before(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> contains(const Ref<IOCLAny>& x) = 0;
  virtual Ref<IOCLBoolean> contains(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> contained_in(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> finished_by(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> finishes(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> lower_closed() = 0;
  virtual Ref<IOCLBoolean> upper_closed() = 0;
  virtual Ref<IOCLAny> interval_length() = 0;
  // A new undefined value when the interval is undefined or the limit absent.
  virtual Ref<IOCLAny> lower_limit() = 0;
  virtual Ref<IOCLAny> upper_limit() = 0;
  virtual Ref<IOCLBoolean> meets(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> met_by(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> overlapped_by(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> overlaps(const Ref<IOCLInterval>& i) = 0;
  virtual void set_lower_closed(bool closed) = 0;
  virtual void set_upper_closed(bool closed) = 0;
  virtual void set_lower_limit(const Ref<IOCLAny>& value) = 0;
  virtual void set_upper_limit(const Ref<IOCLAny>& value) = 0;
  virtual Ref<IOCLBoolean> started_by(const Ref<IOCLInterval>& i) = 0;
  virtual Ref<IOCLBoolean> starts(const Ref<IOCLInterval>& i) = 0;
};

struct IOCLCodedValue;
struct IOCLPhysicalQuantity;
struct IOCLSnomedUtterance;

}  // namespace ZudazTypes

// The segments and values an observation stands on, declared where they
// live (the typed HL7 segments, the data types, the collections).
struct IOBR;
struct IOBX;
namespace ZudazDatatypes {
struct IOCLAbsoluteTime;
}
namespace ZudazCollection {
struct IOCLObservationSequence;
}

namespace ZudazTypes {

// The clinical observation value (over an OBX, a report's OBR or a
// structural node of the observation tree); AsObservation answers it.
// Observations form a tree: components are counted references, the parent
// link is weak (a parent clears its components' links when it goes).
struct IOCLObservation : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{4F1A7D2C-83B6-4E95-9C0A-6D2E8B31F7C5}");
  using Parent = IOCLAny;
  virtual Ref<IOCLAny> GetCode() = 0;
  virtual void AddComponent(const Ref<IOCLObservation>& observation) = 0;
  virtual Ref<IOBR> GetOBR() = 0;
  virtual Ref<IOBX> GetOBX() = 0;
  virtual Ref<IOCLInteger> GetComponentCount() = 0;
  // The message segment index of the observation's segment, -1 without one.
  virtual int32_t GetSegmentIndex() = 0;
  virtual Ref<ZudazDatatypes::IOCLAbsoluteTime> GetAbsoluteTime() = 0;
  // Zero-based; outside the components the cast of the undefined value
  // raises EIntfCastError.
  virtual Ref<IOCLObservation> GetComponent(const Ref<IOCLInteger>& index) = 0;
  // A dotted path of one-based component positions ("1.2.3"), its first
  // piece standing for this observation.
  virtual Ref<IOCLObservation> FindObservation(const Ref<IOCLString>& path) = 0;
  virtual Ref<IOCLAny> GetArchetypeId() = 0;
  virtual Ref<ZudazCollection::IOCLObservationSequence> GetComponents() = 0;
  virtual Ref<IOCLObservation> GetParent() = 0;
  // The value when it is of the accessor's type, else a new undefined one.
  virtual Ref<ZudazDatatypes::IOCLAbsoluteTime> ValueAsAbsoluteTime() = 0;
  virtual Ref<IOCLCodedValue> ValueAsCodedValue() = 0;
  virtual Ref<IOCLPhysicalQuantity> ValueAsPQ() = 0;
  virtual Ref<IOCLReal> ValueAsReal() = 0;
  virtual Ref<IOCLSnomedUtterance> ValueAsSD() = 0;
  virtual Ref<IOCLString> ValueAsString() = 0;
  virtual Ref<IOCLString> GetDisplayString(const Ref<IOCLBoolean>& shortForm) = 0;
  virtual Ref<IOCLAny> GetMarker() = 0;
  virtual Ref<IOCLAny> GetReferenceRange() = 0;
  virtual Ref<IOCLAny> GetValue() = 0;
  virtual Ref<IOCLString> GetValueType() = 0;
  virtual void SetArchetypeId(const Ref<IOCLAny>& value) = 0;
  // Kept without a reference: the parent owns its components.
  virtual void SetParent(const Ref<IOCLObservation>& parent) = 0;
  virtual void SetCode(const Ref<IOCLCodedValue>& value) = 0;
  virtual void SetMarker(const Ref<IOCLAny>& value) = 0;
  virtual void SetValueType(const Ref<IOCLString>& value) = 0;
};

}  // namespace ZudazTypes
