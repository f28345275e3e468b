#pragma once
// The ZUDAZ value interfaces: the reflective IRTTIClassInstance, the root
// IOCLAny and the System interfaces (class values, scalars, collections,
// iterators, tuples), each with its method information. Every interface
// below IInterface derives its parent virtually, so a value class that
// extends another and adds a descendant interface inherits the base's
// method bodies without forwarding them.
#include <cassert>
#include <cstdint>
#include <string>

#include "framework/json/json.h"
#include "framework/xml/xmltext.h"
#include "zudaz/runtime/rttiinfo.h"
#include "zudaz/symbols/rttiintf.h"

struct IOCLT;
struct IOCLBoolean;
struct IOCLString;
struct IOCLInteger;
struct IOCLSet;
struct IOCLBag;
struct IOCLSequence;
struct IOCLCollection;
struct IOCLIterator;
struct IFastIterator;
struct IZudazVM;
class TInternalOCLException;

// The platform's invokable base: IInterface with method information and no
// methods of its own.
extern const TRTTIInterfaceInfo kIInterfaceInfo;
extern const TRTTIInterfaceInfo kIInvokableInfo;

struct IRTTIClassInstance : IInterface {
  static constexpr TGUID IID = kIRTTIClassInstanceIID;
  using Parent = IInterface;
  static constexpr int32_t kSlotBase = 3;
  static constexpr int32_t kSlotEnd = kSlotBase + 21;
  static const TRTTIInterfaceInfo TypeInfo;

  virtual Ref<IRTTIClassInstance> CreateProperty(const std::string& name) = 0;
  virtual Ref<IRTTIClassInstance> ClassFactory(const std::string& className) = 0;
  virtual Ref<IJSONValue> GetasCompactJSON() = 0;
  virtual Ref<IJSONObject> GetasJSON() = 0;
  virtual TObject* GetasObject() = 0;
  virtual std::string GetasString() = 0;
  virtual std::string GetasToken() = 0;
  virtual std::string GetasXML() = 0;
  virtual Ref<IRTTIClass> GetInstanceType() = 0;
  virtual Ref<IRTTIClassInstance> GetPropertyByName(const std::string& name) = 0;
  virtual int32_t GetPropertyCount() = 0;
  virtual std::string GetPropertyName(int32_t index) = 0;
  virtual Ref<IRTTIClassInstance> GetPropertyValue(int32_t index) = 0;
  virtual void SetasCompactJSON(const Ref<IJSONValue>& value) = 0;
  virtual void SetasJSON(const Ref<IJSONObject>& value) = 0;
  virtual void SetasString(const std::string& value) = 0;
  virtual void SetasToken(const std::string& value) = 0;
  virtual void SetInstanceType(const Ref<IRTTIClass>& value) = 0;
  virtual void SetPropertyByName(const std::string& name, const Ref<IRTTIClassInstance>& value) = 0;
  virtual void SetPropertyValue(int32_t index, const Ref<IRTTIClassInstance>& value) = 0;
  virtual void WriteToXML(const Ref<IXMLTextWriter>& writer) = 0;

  // Not a slot: the entry of slot calls, answered by the value's class
  // (ZUDAZ_VALUE_CLASS) through its own interface's tables.
  virtual void InvokeSlot(int32_t slot, const Ref<IOCLAny>* args, Ref<IOCLAny>& result) = 0;
  // Not a slot: the class descriptor of the implementing class.
  virtual const TRTTIRuntimeClass* RuntimeClass() const = 0;
};

struct IOCLAny : virtual IRTTIClassInstance {
  static constexpr TGUID IID = MakeGUID("{B5E1C99E-08A7-4812-9229-EC4170B75A10}");
  using Parent = IRTTIClassInstance;
  ZUDAZ_SLOTS(14);
  virtual Ref<IOCLSet> allInstances() = 0;
  virtual std::string Display() = 0;
  virtual TInternalOCLException* GetExceptions() = 0;
  virtual std::string GetExceptionMessage() = 0;
  virtual bool isEqual(const Ref<IOCLAny>& other) = 0;
  virtual bool GetunDefined() = 0;
  virtual bool _LessThan(const Ref<IOCLAny>& other) = 0;
  virtual Ref<IOCLT> oclAsType(const Ref<IOCLT>& t) = 0;
  virtual Ref<IOCLBoolean> oclIsDefined() = 0;
  virtual Ref<IOCLBoolean> oclIsInState(const Ref<IOCLString>& statename) = 0;
  virtual Ref<IOCLBoolean> oclIsKindOf(const Ref<IOCLT>& baseType) = 0;
  virtual Ref<IOCLT> oclType() = 0;
  virtual Ref<IOCLBoolean> _EQ_(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLBoolean> _NE_(const Ref<IOCLAny>& o) = 0;
};

struct IOCLT : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{17C083D6-326B-4D40-84B5-F5F6F7C6D685}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(2);
  virtual Ref<IRTTIClass> GetclassType() = 0;
  virtual void SetclassType(const Ref<IRTTIClass>& value) = 0;
};

struct IOCLReal : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{2C40B6D1-3FDE-480F-AD7B-DE1758E006FC}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(23);
  virtual Ref<IOCLReal> abs() = 0;
  virtual Ref<IOCLInteger> ceiling() = 0;
  virtual Ref<IOCLInteger> floor() = 0;
  virtual long double GetasExtended() = 0;
  virtual Ref<IOCLReal> inverted() = 0;
  virtual Ref<IOCLReal> max(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLReal> min(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLReal> power(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLInteger> round() = 0;
  virtual void SetasExtended(long double value) = 0;
  virtual Ref<IOCLString> toChar() = 0;
  virtual Ref<IOCLString> toCharFormat(const Ref<IOCLInteger>& decimalPlaces) = 0;
  virtual Ref<IOCLReal> _ADD_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLReal> _DIVIDE_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLBoolean> _EQ_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLBoolean> _GE_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLBoolean> _GT_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLBoolean> _LE_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLBoolean> _LT_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLReal> _MULTIPLY_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLReal> _NEGATE_() = 0;
  virtual Ref<IOCLBoolean> _NE_(const Ref<IOCLReal>& rhs) = 0;
  virtual Ref<IOCLReal> _SUBTRACT_(const Ref<IOCLReal>& rhs) = 0;
  using IOCLAny::_EQ_;
  using IOCLAny::_NE_;
};

// The records keep the ZUDAZ names; the C++ identifiers that would clash
// with IOCLReal's (same parameters, other result) end in "Int".
struct IOCLInteger : virtual IOCLReal {
  static constexpr TGUID IID = MakeGUID("{7BA8AA21-21C8-44A8-B1FA-E708342353CD}");
  using Parent = IOCLReal;
  ZUDAZ_SLOTS(12);
  virtual Ref<IOCLInteger> absInt() = 0;
  virtual int64_t GetasInt64() = 0;
  virtual Ref<IOCLInteger> maxInt(const Ref<IOCLInteger>& rhs) = 0;
  virtual Ref<IOCLInteger> minInt(const Ref<IOCLInteger>& rhs) = 0;
  virtual void SetasInt64(int64_t value) = 0;
  virtual Ref<IOCLString> toCharInt() = 0;
  virtual Ref<IOCLInteger> _ADD_Int(const Ref<IOCLInteger>& rhs) = 0;
  virtual Ref<IOCLInteger> _DIV_(const Ref<IOCLInteger>& rhs) = 0;
  virtual Ref<IOCLInteger> _MOD_(const Ref<IOCLInteger>& rhs) = 0;
  virtual Ref<IOCLInteger> _MULTIPLY_Int(const Ref<IOCLInteger>& rhs) = 0;
  virtual Ref<IOCLInteger> _NEGATE_Int() = 0;
  virtual Ref<IOCLInteger> _SUBTRACT_Int(const Ref<IOCLInteger>& rhs) = 0;
};

struct IOCLString : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{A668974E-1CF9-4049-B99A-F0D64C532425}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(16);
  virtual Ref<IOCLString> concat(const Ref<IOCLString>& rhs) = 0;
  // GetasString and SetasString have records of their own here; the C++
  // methods are IRTTIClassInstance's.
  virtual Ref<IOCLString> lpad(const Ref<IOCLInteger>& size, const Ref<IOCLString>& padChar) = 0;
  virtual Ref<IOCLString> ltrim(const Ref<IOCLString>& trimChars) = 0;
  virtual Ref<IOCLString> replace(const Ref<IOCLString>& replaceThis, const Ref<IOCLString>& withThis) = 0;
  virtual Ref<IOCLString> rpad(const Ref<IOCLInteger>& size, const Ref<IOCLString>& padChar) = 0;
  virtual Ref<IOCLString> rtrim(const Ref<IOCLString>& trimChars) = 0;
  virtual Ref<IOCLInteger> size() = 0;
  virtual Ref<IOCLString> substring(const Ref<IOCLInteger>& lower, const Ref<IOCLInteger>& upper) = 0;
  virtual Ref<IOCLInteger> toInteger() = 0;
  virtual Ref<IOCLString> toLower() = 0;
  virtual Ref<IOCLReal> toReal() = 0;
  virtual Ref<IOCLString> toUpper() = 0;
  virtual Ref<IOCLBoolean> _EQ_(const Ref<IOCLString>& rhs) = 0;
  virtual Ref<IOCLBoolean> _NE_(const Ref<IOCLString>& rhs) = 0;
  using IOCLAny::_EQ_;
  using IOCLAny::_NE_;
};

struct IOCLBoolean : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{263CF0CD-7B93-4516-AF0D-281CF98DE623}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(12);
  virtual bool GetasBoolean() = 0;
  virtual TRTTIExtendedBoolean GetasExtendedBoolean() = 0;
  virtual Ref<IOCLString> asOCLString() = 0;
  virtual Ref<IOCLBoolean> implies(const Ref<IOCLBoolean>& rhs) = 0;
  virtual void SetasBoolean(bool value) = 0;
  virtual void SetasExtendedBoolean(TRTTIExtendedBoolean value) = 0;
  virtual Ref<IOCLBoolean> _AND_(const Ref<IOCLBoolean>& rhs) = 0;
  virtual Ref<IOCLBoolean> _EQ_(const Ref<IOCLBoolean>& rhs) = 0;
  virtual Ref<IOCLBoolean> _NE_(const Ref<IOCLBoolean>& rhs) = 0;
  virtual Ref<IOCLBoolean> _NOT_() = 0;
  virtual Ref<IOCLBoolean> _OR_(const Ref<IOCLBoolean>& rhs) = 0;
  virtual Ref<IOCLBoolean> _XOR_(const Ref<IOCLBoolean>& rhs) = 0;
  using IOCLAny::_EQ_;
  using IOCLAny::_NE_;
};

struct IOCLCollection : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{B0A38DD6-FFC9-47DD-A621-86B2810AA01F}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(25);
  virtual void Add(const Ref<IOCLAny>& value) = 0;
  virtual Ref<IOCLBoolean> excludes(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLBoolean> excludesAll(const Ref<IOCLCollection>& c) = 0;
  virtual bool Exists(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IFastIterator> FastIterator() = 0;
  virtual Ref<IOCLBoolean> includes(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLBoolean> includesAll(const Ref<IOCLCollection>& c) = 0;
  virtual Ref<IOCLBoolean> _COLLECTOP_exists(const Ref<IOCLBoolean>& e) = 0;
  virtual Ref<IOCLBoolean> _COLLECTOP_forAll(const Ref<IOCLBoolean>& e) = 0;
  virtual int32_t GetCount() = 0;
  virtual Ref<IOCLAny> GetItems(int32_t index) = 0;
  virtual Ref<IOCLBoolean> isEmpty() = 0;
  virtual void iterate(Ref<IOCLAny>& element, Ref<IOCLAny>& accumulator, int32_t thunkAddr,
                       const Ref<IZudazVM>& vm) = 0;
  virtual Ref<IOCLIterator> Iterator(const Ref<IOCLBoolean>& stable) = 0;
  virtual Ref<IOCLBoolean> notEmpty() = 0;
  virtual void SetCount(int32_t value) = 0;
  virtual void SetItems(int32_t index, const Ref<IOCLAny>& value) = 0;
  virtual Ref<IOCLInteger> size() = 0;
  virtual Ref<IOCLSequence> sort() = 0;
  virtual Ref<IOCLAny> sum() = 0;
  virtual Ref<IOCLSequence> _COLLECTOP_sortedBy(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLInteger> _count_(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLBoolean> _EQ_(const Ref<IOCLCollection>& o) = 0;
  virtual Ref<IOCLBoolean> _NE_(const Ref<IOCLCollection>& o) = 0;
  virtual void InternalSort() = 0;
  using IOCLAny::_EQ_;
  using IOCLAny::_NE_;
};

// union is a C++ keyword: the records are "union", the identifiers union_
// (same kind as the receiver) and unionWith<Kind>; intersection likewise.
struct IOCLSequence : virtual IOCLCollection {
  static constexpr TGUID IID = MakeGUID("{B4C3D057-B29D-44FD-AE3F-CF325F253C2A}");
  using Parent = IOCLCollection;
  ZUDAZ_SLOTS(15);
  virtual Ref<IOCLSequence> append(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLSequence> prepend(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLT> at(const Ref<IOCLInteger>& i) = 0;
  virtual Ref<IOCLSequence> subSequence(const Ref<IOCLInteger>& lower, const Ref<IOCLInteger>& upper) = 0;
  virtual Ref<IOCLSequence> excluding(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLT> first() = 0;
  virtual Ref<IOCLT> last() = 0;
  virtual Ref<IOCLSequence> flatten() = 0;
  virtual Ref<IOCLSequence> including(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLInteger> indexOf(const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLSequence> insertAt(const Ref<IOCLInteger>& i, const Ref<IOCLAny>& o) = 0;
  virtual Ref<IOCLSequence> union_(const Ref<IOCLSequence>& b) = 0;
  virtual Ref<IOCLSequence> _COLLECTOP_collect(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLSequence> _COLLECTOP_reject(const Ref<IOCLBoolean>& e) = 0;
  virtual Ref<IOCLSequence> _COLLECTOP_select(const Ref<IOCLBoolean>& e) = 0;
};

struct IOCLSet : virtual IOCLCollection {
  static constexpr TGUID IID = MakeGUID("{78E7E08A-2156-448F-AA3F-1372AED0585B}");
  using Parent = IOCLCollection;
  ZUDAZ_SLOTS(12);
  virtual Ref<IOCLSet> _COLLECTOP_select(const Ref<IOCLBoolean>& e) = 0;
  virtual Ref<IOCLSet> _COLLECTOP_reject(const Ref<IOCLBoolean>& e) = 0;
  virtual Ref<IOCLSet> including(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLSet> excluding(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLSet> flatten() = 0;
  virtual Ref<IOCLBag> unionWithBag(const Ref<IOCLBag>& b) = 0;
  virtual Ref<IOCLSet> union_(const Ref<IOCLSet>& s) = 0;
  virtual Ref<IOCLBag> intersectionWithBag(const Ref<IOCLBag>& b) = 0;
  virtual Ref<IOCLSet> intersection(const Ref<IOCLSet>& s) = 0;
  virtual Ref<IOCLSet> symmetricDifference(const Ref<IOCLSet>& s) = 0;
  virtual Ref<IOCLBag> _COLLECTOP_collect(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLSet> _SUBTRACT_(const Ref<IOCLSet>& s) = 0;
};

struct IOCLBag : virtual IOCLCollection {
  static constexpr TGUID IID = MakeGUID("{C9ACF637-AE06-4CD8-8F7B-D70A8DEE6294}");
  using Parent = IOCLCollection;
  ZUDAZ_SLOTS(10);
  virtual Ref<IOCLBag> excluding(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLBag> flatten() = 0;
  virtual Ref<IOCLBag> including(const Ref<IOCLAny>& e) = 0;
  virtual Ref<IOCLBag> intersectionWithSet(const Ref<IOCLSet>& s) = 0;
  virtual Ref<IOCLBag> intersection(const Ref<IOCLBag>& b) = 0;
  virtual Ref<IOCLBag> unionWithSet(const Ref<IOCLSet>& s) = 0;
  virtual Ref<IOCLBag> union_(const Ref<IOCLBag>& b) = 0;
  virtual Ref<IOCLBag> _COLLECTOP_reject(const Ref<IOCLBoolean>& e) = 0;
  virtual Ref<IOCLBag> _COLLECTOP_select(const Ref<IOCLBoolean>& e) = 0;
  virtual Ref<IOCLBag> _COLLECTOP_collect(const Ref<IOCLAny>& e) = 0;
};

struct IOCLIterator : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{AB4A9121-B62A-490D-836F-0624E038C387}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(7);
  virtual bool at_end() = 0;
  virtual Ref<IOCLAny> get_element() = 0;
  virtual bool get_next_element(Ref<IOCLAny>& theElement) = 0;
  virtual Ref<IOCLBoolean> is_stable() = 0;
  virtual void next_position() = 0;
  virtual void replace_element(const Ref<IOCLAny>& element) = 0;
  virtual void reset() = 0;
};

struct IOCLTuple : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{02CE128E-DD30-4993-873F-3415D36AAB7F}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(0);
};

// Interfaces without method information: only their counts.
struct IFastIterator : IInterface {
  static constexpr TGUID IID = MakeGUID("{9CB21584-9C7E-4B76-A466-8157C46A3DBB}");
  using Parent = IInterface;
  static const TRTTIInterfaceInfo TypeInfo;
  virtual bool AtEnd() = 0;
  virtual Ref<IOCLAny> Current() = 0;
  virtual int32_t Position() = 0;
  virtual bool Next() = 0;
};

struct IRTTICollectionInstance : virtual IRTTIClassInstance {
  static constexpr TGUID IID = MakeGUID("{371DBF6C-F5AA-40FF-93D9-612DA9ECEBAD}");
  using Parent = IRTTIClassInstance;
  static const TRTTIInterfaceInfo TypeInfo;
  virtual void AddElement(const Ref<IOCLAny>& value) = 0;
  virtual Ref<IRTTIClassInstance> AddNewElement() = 0;
  virtual int32_t GetCount() = 0;
  virtual Ref<IRTTIClassInstance> GetElement(int32_t index) = 0;
  virtual void SetCount(int32_t value) = 0;
  virtual void PutElement(int32_t index, const Ref<IOCLAny>& value) = 0;
};

// The descriptions of the plain native types that method records name
// ("Boolean", "Integer", "String" ...), by name; null for any other name.
const TRTTIInterfaceInfo* FindNativeTypeInfo(const std::string& name);

// Raises EOCLException: the value's class (named by its interface) holds no
// uniform method at slot.
[[noreturn]] void RaiseNoSlotMethod(int32_t slot, const char* interfaceName);

// A slot can reach a value of another class than the compiler saw (data
// read from outside), so a slot without a uniform method raises.
template <class I>
void DispatchSlot(I* self, int32_t slot, const Ref<IOCLAny>* args, Ref<IOCLAny>& result) {
  if constexpr (std::is_same_v<I, IRTTIClassInstance>) {
    RaiseNoSlotMethod(slot, I::TypeInfo.name);
  } else if (slot >= I::kSlotBase) {
    const TRTTIMethodInfo* m = I::TypeInfo.SlotRecord(slot);
    if (!m || !m->invoke) RaiseNoSlotMethod(slot, I::TypeInfo.name);
    m->invoke(self, args, result);
  } else {
    DispatchSlot<typename I::Parent>(self, slot, args, result);
  }
}
