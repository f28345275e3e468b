#include "zudaz/runtime/oclintf.h"

#include <cstring>
#include <string>

#include "zudaz/runtime/oclany.h"

const TRTTIInterfaceInfo kIInterfaceInfo{"IInterface", nullptr, IInterface::IID, 0, 3, nullptr, 0, tkInterface};
const TRTTIInterfaceInfo kIInvokableInfo{"IInvokable", &kIInterfaceInfo, IInterface::IID, 3, 0, nullptr, 0,
                                         tkInterface};

namespace {
constexpr TRTTIMethodInfo kClassInstanceRecords[] = {
    ZUDAZ_NATIVE_FN("CreateProperty", "Name: String", "IRTTIClassInstance"),
    ZUDAZ_NATIVE_FN("ClassFactory", "ClassName: String", "IRTTIClassInstance"),
    ZUDAZ_NATIVE_FN("GetasCompactJSON", "", "IJSONValue"),
    ZUDAZ_NATIVE_FN("GetasJSON", "", "IJSONObject"),
    ZUDAZ_NATIVE_FN("GetasObject", "", "TObject"),
    ZUDAZ_NATIVE_FN("GetasString", "", "String"),
    ZUDAZ_NATIVE_FN("GetasToken", "", "String"),
    ZUDAZ_NATIVE_FN("GetasXML", "", "String"),
    ZUDAZ_NATIVE_FN("GetInstanceType", "", "IRTTIClass"),
    ZUDAZ_NATIVE_FN("GetPropertyByName", "Name: String", "IRTTIClassInstance"),
    ZUDAZ_NATIVE_FN("GetPropertyCount", "", "Integer"),
    ZUDAZ_NATIVE_FN("GetPropertyName", "Index: Integer", "String"),
    ZUDAZ_NATIVE_FN("GetPropertyValue", "Index: Integer", "IRTTIClassInstance"),
    ZUDAZ_NATIVE_PROC("SetasCompactJSON", "Value: IJSONValue"),
    ZUDAZ_NATIVE_PROC("SetasJSON", "Value: IJSONObject"),
    ZUDAZ_NATIVE_PROC("SetasString", "Value: String"),
    ZUDAZ_NATIVE_PROC("SetasToken", "Value: String"),
    ZUDAZ_NATIVE_PROC("SetInstanceType", "Value: IRTTIClass"),
    ZUDAZ_NATIVE_PROC("SetPropertyByName", "Name: String; Value: IRTTIClassInstance"),
    ZUDAZ_NATIVE_PROC("SetPropertyValue", "Index: Integer; Value: IRTTIClassInstance"),
    ZUDAZ_NATIVE_PROC("WriteToXML", "writer: IXMLTextWriter"),
    ZUDAZ_ACCESSOR("PropertyByName", "Name: String", "IRTTIClassInstance"),
    ZUDAZ_ACCESSOR("PropertyName", "Index: Integer", "String"),
    ZUDAZ_ACCESSOR("PropertyValue", "Index: Integer", "IRTTIClassInstance"),
};
static_assert(rtti_detail::CountSlots(kClassInstanceRecords) ==
              IRTTIClassInstance::kSlotEnd - IRTTIClassInstance::kSlotBase);
}  // namespace

const TRTTIInterfaceInfo IRTTIClassInstance::TypeInfo{
    "IRTTIClassInstance", &kIInvokableInfo, IID, kSlotBase, kSlotEnd - kSlotBase, kClassInstanceRecords,
    static_cast<int32_t>(std::size(kClassInstanceRecords)), tkInterface};

const TRTTIInterfaceInfo IFastIterator::TypeInfo{"IFastIterator", &kIInterfaceInfo, IID, 3, 4, nullptr, 0,
                                                 tkInterface};
const TRTTIInterfaceInfo IRTTICollectionInstance::TypeInfo{"IRTTICollectionInstance",
                                                           &IRTTIClassInstance::TypeInfo,
                                                           IID,
                                                           IRTTIClassInstance::kSlotEnd,
                                                           6,
                                                           nullptr,
                                                           0,
                                                           tkInterface};

ZUDAZ_TYPEINFO(IOCLAny,
               ZUDAZ_FN0(allInstances, IOCLSet),
               ZUDAZ_UNIFORM_PLAIN_FN("Display", "", "String"),
               ZUDAZ_UNIFORM_PLAIN_FN("GetExceptions", "", "TInternalOCLException"),
               ZUDAZ_NATIVE_FN("GetExceptionMessage", "", "String"),
               ZUDAZ_NATIVE_FN("isEqual", "Other: IOCLAny", "Boolean"),
               ZUDAZ_NATIVE_FN("GetunDefined", "", "Boolean"),
               ZUDAZ_NATIVE_FN("_LessThan", "Other: IOCLAny", "Boolean"),
               ZUDAZ_FN1(oclAsType, IOCLT, IOCLT, t),
               ZUDAZ_FN0(oclIsDefined, IOCLBoolean),
               ZUDAZ_FN1(oclIsInState, IOCLBoolean, IOCLString, statename),
               ZUDAZ_FN1(oclIsKindOf, IOCLBoolean, IOCLT, baseType),
               ZUDAZ_FN0(oclType, IOCLT),
               ZUDAZ_FN1(_EQ_, IOCLBoolean, IOCLAny, o),
               ZUDAZ_FN1(_NE_, IOCLBoolean, IOCLAny, o));

ZUDAZ_TYPEINFO(IOCLT,
               ZUDAZ_NATIVE_FN("GetclassType", "", "IRTTIClass"),
               ZUDAZ_NATIVE_PROC("SetclassType", "Value: IRTTIClass"));

ZUDAZ_TYPEINFO(IOCLReal,
               ZUDAZ_FN0(abs, IOCLReal),
               ZUDAZ_FN0(ceiling, IOCLInteger),
               ZUDAZ_FN0(floor, IOCLInteger),
               ZUDAZ_NATIVE_FN("GetasExtended", "", "Extended"),
               ZUDAZ_FN0(inverted, IOCLReal),
               ZUDAZ_FN1(max, IOCLReal, IOCLReal, rhs),
               ZUDAZ_FN1(min, IOCLReal, IOCLReal, rhs),
               ZUDAZ_FN1(power, IOCLReal, IOCLReal, rhs),
               ZUDAZ_FN0(round, IOCLInteger),
               ZUDAZ_NATIVE_PROC("SetasExtended", "Value: Extended"),
               ZUDAZ_FN0(toChar, IOCLString),
               ZUDAZ_FN1(toCharFormat, IOCLString, IOCLInteger, decimalPlaces),
               ZUDAZ_FN1(_ADD_, IOCLReal, IOCLReal, rhs),
               ZUDAZ_FN1(_DIVIDE_, IOCLReal, IOCLReal, rhs),
               ZUDAZ_FN1(_EQ_, IOCLBoolean, IOCLReal, rhs),
               ZUDAZ_FN1(_GE_, IOCLBoolean, IOCLReal, rhs),
               ZUDAZ_FN1(_GT_, IOCLBoolean, IOCLReal, rhs),
               ZUDAZ_FN1(_LE_, IOCLBoolean, IOCLReal, rhs),
               ZUDAZ_FN1(_LT_, IOCLBoolean, IOCLReal, rhs),
               ZUDAZ_FN1(_MULTIPLY_, IOCLReal, IOCLReal, rhs),
               ZUDAZ_FN0(_NEGATE_, IOCLReal),
               ZUDAZ_FN1(_NE_, IOCLBoolean, IOCLReal, rhs),
               ZUDAZ_FN1(_SUBTRACT_, IOCLReal, IOCLReal, rhs));

ZUDAZ_TYPEINFO(IOCLInteger,
               ZUDAZ_FN0_AS("abs", absInt, IOCLInteger),
               ZUDAZ_NATIVE_FN("GetasInt64", "", "Int64"),
               ZUDAZ_FN1_AS("max", maxInt, IOCLInteger, IOCLInteger, rhs),
               ZUDAZ_FN1_AS("min", minInt, IOCLInteger, IOCLInteger, rhs),
               ZUDAZ_NATIVE_PROC("SetasInt64", "Value: Int64"),
               ZUDAZ_FN0_AS("toChar", toCharInt, IOCLString),
               ZUDAZ_FN1_AS("_ADD_", _ADD_Int, IOCLInteger, IOCLInteger, rhs),
               ZUDAZ_FN1(_DIV_, IOCLInteger, IOCLInteger, rhs),
               ZUDAZ_FN1(_MOD_, IOCLInteger, IOCLInteger, rhs),
               ZUDAZ_FN1_AS("_MULTIPLY_", _MULTIPLY_Int, IOCLInteger, IOCLInteger, rhs),
               ZUDAZ_FN0_AS("_NEGATE_", _NEGATE_Int, IOCLInteger),
               ZUDAZ_FN1_AS("_SUBTRACT_", _SUBTRACT_Int, IOCLInteger, IOCLInteger, rhs));

ZUDAZ_TYPEINFO(IOCLString,
               ZUDAZ_FN1(concat, IOCLString, IOCLString, rhs),
               ZUDAZ_NATIVE_FN("GetasString", "", "String"),
               ZUDAZ_FN2(lpad, IOCLString, IOCLInteger, size, IOCLString, padChar),
               ZUDAZ_FN1(ltrim, IOCLString, IOCLString, trimChars),
               ZUDAZ_FN2(replace, IOCLString, IOCLString, replaceThis, IOCLString, withThis),
               ZUDAZ_FN2(rpad, IOCLString, IOCLInteger, size, IOCLString, padChar),
               ZUDAZ_FN1(rtrim, IOCLString, IOCLString, trimChars),
               ZUDAZ_NATIVE_PROC("SetasString", "Value: String"),
               ZUDAZ_FN0(size, IOCLInteger),
               ZUDAZ_FN2(substring, IOCLString, IOCLInteger, lower, IOCLInteger, upper),
               ZUDAZ_FN0(toInteger, IOCLInteger),
               ZUDAZ_FN0(toLower, IOCLString),
               ZUDAZ_FN0(toReal, IOCLReal),
               ZUDAZ_FN0(toUpper, IOCLString),
               ZUDAZ_FN1(_EQ_, IOCLBoolean, IOCLString, rhs),
               ZUDAZ_FN1(_NE_, IOCLBoolean, IOCLString, rhs));

ZUDAZ_TYPEINFO(IOCLBoolean,
               ZUDAZ_NATIVE_FN("GetasBoolean", "", "Boolean"),
               ZUDAZ_NATIVE_FN("GetasExtendedBoolean", "", "TRTTIExtendedBoolean"),
               ZUDAZ_FN0(asOCLString, IOCLString),
               ZUDAZ_FN1(implies, IOCLBoolean, IOCLBoolean, rhs),
               ZUDAZ_NATIVE_PROC("SetasBoolean", "Value: Boolean"),
               ZUDAZ_NATIVE_PROC("SetasExtendedBoolean", "Value: TRTTIExtendedBoolean"),
               ZUDAZ_FN1(_AND_, IOCLBoolean, IOCLBoolean, rhs),
               ZUDAZ_FN1(_EQ_, IOCLBoolean, IOCLBoolean, rhs),
               ZUDAZ_FN1(_NE_, IOCLBoolean, IOCLBoolean, rhs),
               ZUDAZ_FN0(_NOT_, IOCLBoolean),
               ZUDAZ_FN1(_OR_, IOCLBoolean, IOCLBoolean, rhs),
               ZUDAZ_FN1(_XOR_, IOCLBoolean, IOCLBoolean, rhs));

ZUDAZ_TYPEINFO(IOCLCollection,
               ZUDAZ_NATIVE_PROC("Add", "Value: IOCLAny"),
               ZUDAZ_FN1(excludes, IOCLBoolean, IOCLAny, o),
               ZUDAZ_FN1(excludesAll, IOCLBoolean, IOCLCollection, c),
               ZUDAZ_NATIVE_FN("Exists", "o: IOCLAny", "Boolean"),
               ZUDAZ_NATIVE_FN("FastIterator", "", "IFastIterator"),
               ZUDAZ_FN1(includes, IOCLBoolean, IOCLAny, o),
               ZUDAZ_FN1(includesAll, IOCLBoolean, IOCLCollection, c),
               ZUDAZ_FN1(_COLLECTOP_exists, IOCLBoolean, IOCLBoolean, e),
               ZUDAZ_FN1(_COLLECTOP_forAll, IOCLBoolean, IOCLBoolean, e),
               ZUDAZ_NATIVE_FN("GetCount", "", "Integer"),
               ZUDAZ_NATIVE_FN("GetItems", "Index: Integer", "IOCLAny"),
               ZUDAZ_FN0(isEmpty, IOCLBoolean),
               ZUDAZ_NATIVE_PROC("iterate",
                                 "var element: IOCLAny; var accumulator: IOCLAny; thunk_addr: Integer; vm: IZudazVM"),
               ZUDAZ_FN1(Iterator, IOCLIterator, IOCLBoolean, stable),
               ZUDAZ_FN0(notEmpty, IOCLBoolean),
               ZUDAZ_NATIVE_PROC("SetCount", "Value: Integer"),
               ZUDAZ_NATIVE_PROC("SetItems", "Index: Integer; Value: IOCLAny"),
               ZUDAZ_FN0(size, IOCLInteger),
               ZUDAZ_FN0(sort, IOCLSequence),
               ZUDAZ_FN0(sum, IOCLAny),
               ZUDAZ_FN1(_COLLECTOP_sortedBy, IOCLSequence, IOCLAny, e),
               ZUDAZ_FN1(_count_, IOCLInteger, IOCLAny, o),
               ZUDAZ_FN1(_EQ_, IOCLBoolean, IOCLCollection, o),
               ZUDAZ_FN1(_NE_, IOCLBoolean, IOCLCollection, o),
               ZUDAZ_NATIVE_PROC("InternalSort", ""),
               ZUDAZ_ACCESSOR("Items", "Index: Integer", "IOCLAny"));

ZUDAZ_TYPEINFO(IOCLSequence,
               ZUDAZ_FN1(append, IOCLSequence, IOCLAny, o),
               ZUDAZ_FN1(prepend, IOCLSequence, IOCLAny, o),
               ZUDAZ_FN1(at, IOCLT, IOCLInteger, i),
               ZUDAZ_FN2(subSequence, IOCLSequence, IOCLInteger, lower, IOCLInteger, upper),
               ZUDAZ_FN1(excluding, IOCLSequence, IOCLAny, e),
               ZUDAZ_FN0(first, IOCLT),
               ZUDAZ_FN0(last, IOCLT),
               ZUDAZ_FN0(flatten, IOCLSequence),
               ZUDAZ_FN1(including, IOCLSequence, IOCLAny, e),
               ZUDAZ_FN1(indexOf, IOCLInteger, IOCLAny, o),
               ZUDAZ_FN2(insertAt, IOCLSequence, IOCLInteger, i, IOCLAny, o),
               ZUDAZ_FN1_AS("union", union_, IOCLSequence, IOCLSequence, b),
               ZUDAZ_FN1(_COLLECTOP_collect, IOCLSequence, IOCLAny, e),
               ZUDAZ_FN1(_COLLECTOP_reject, IOCLSequence, IOCLBoolean, e),
               ZUDAZ_FN1(_COLLECTOP_select, IOCLSequence, IOCLBoolean, e));

ZUDAZ_TYPEINFO(IOCLSet,
               ZUDAZ_FN1(_COLLECTOP_select, IOCLSet, IOCLBoolean, e),
               ZUDAZ_FN1(_COLLECTOP_reject, IOCLSet, IOCLBoolean, e),
               ZUDAZ_FN1(including, IOCLSet, IOCLAny, e),
               ZUDAZ_FN1(excluding, IOCLSet, IOCLAny, e),
               ZUDAZ_FN0(flatten, IOCLSet),
               ZUDAZ_FN1_AS("union", unionWithBag, IOCLBag, IOCLBag, b),
               ZUDAZ_FN1_AS("union", union_, IOCLSet, IOCLSet, s),
               ZUDAZ_FN1_AS("intersection", intersectionWithBag, IOCLBag, IOCLBag, b),
               ZUDAZ_FN1(intersection, IOCLSet, IOCLSet, s),
               ZUDAZ_FN1(symmetricDifference, IOCLSet, IOCLSet, s),
               ZUDAZ_FN1(_COLLECTOP_collect, IOCLBag, IOCLAny, e),
               ZUDAZ_FN1(_SUBTRACT_, IOCLSet, IOCLSet, s));

ZUDAZ_TYPEINFO(IOCLBag,
               ZUDAZ_FN1(excluding, IOCLBag, IOCLAny, e),
               ZUDAZ_FN0(flatten, IOCLBag),
               ZUDAZ_FN1(including, IOCLBag, IOCLAny, e),
               ZUDAZ_FN1_AS("intersection", intersectionWithSet, IOCLBag, IOCLSet, s),
               ZUDAZ_FN1(intersection, IOCLBag, IOCLBag, b),
               ZUDAZ_FN1_AS("union", unionWithSet, IOCLBag, IOCLSet, s),
               ZUDAZ_FN1_AS("union", union_, IOCLBag, IOCLBag, b),
               ZUDAZ_FN1(_COLLECTOP_reject, IOCLBag, IOCLBoolean, e),
               ZUDAZ_FN1(_COLLECTOP_select, IOCLBag, IOCLBoolean, e),
               ZUDAZ_FN1(_COLLECTOP_collect, IOCLBag, IOCLAny, e));

ZUDAZ_TYPEINFO(IOCLIterator,
               ZUDAZ_NATIVE_FN("at_end", "", "Boolean"),
               ZUDAZ_FN0(get_element, IOCLAny),
               ZUDAZ_NATIVE_FN("get_next_element", "out TheElement: IOCLAny", "Boolean"),
               ZUDAZ_FN0(is_stable, IOCLBoolean),
               ZUDAZ_NATIVE_PROC("next_position", ""),
               ZUDAZ_NATIVE_PROC("replace_element", "AElement: IOCLAny"),
               ZUDAZ_NATIVE_PROC("reset", ""));

ZUDAZ_TYPEINFO_EMPTY(IOCLTuple);

namespace {
constexpr TRTTIInterfaceInfo Native(const char* name, TRTTITypeKind kind) {
  return TRTTIInterfaceInfo{name, nullptr, TGUID(), 0, 0, nullptr, 0, kind};
}
const TRTTIInterfaceInfo kNativeTypes[] = {
    Native("Integer", tkInteger),      Native("Int64", tkInt64),
    Native("Extended", tkFloat),       Native("Double", tkFloat),
    Native("String", tkString),        Native("Boolean", tkEnumeration),
    Native("TRTTIExtendedBoolean", tkEnumeration),
    Native("TObject", tkClass),        Native("TInternalOCLException", tkClass),
    Native("IRTTIClass", tkInterface), Native("IJSONValue", tkInterface),
    Native("IJSONObject", tkInterface), Native("IXMLTextWriter", tkInterface),
    Native("IZudazVM", tkInterface),
};
}  // namespace

void RaiseNoSlotMethod(int32_t slot, const char* interfaceName) {
  throw EOCLException("no uniform method at slot " + std::to_string(slot) + " of " + interfaceName);
}

const TRTTIInterfaceInfo* FindNativeTypeInfo(const std::string& name) {
  for (const TRTTIInterfaceInfo* known :
       {&kIInterfaceInfo, &IRTTIClassInstance::TypeInfo, &IFastIterator::TypeInfo, &IRTTICollectionInstance::TypeInfo})
    if (name == known->name) return known;
  for (const TRTTIInterfaceInfo& t : kNativeTypes)
    if (name == t.name) return &t;
  return nullptr;
}
