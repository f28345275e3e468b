/*
 * Implements the interval relations once, in TOCLInterval, by asking the limits to compare
 * themselves, so the same code serves integers, reals, times and durations. The limit getters
 * replace an absent limit by an undefined value, which lets the relations chain calls on their
 * results without null checks. Relations with an inverse, such as starts and started_by, are
 * written one way and the inverse swaps the two intervals. The typed subclasses register their
 * ZUDAZ types through Declare, which binds the members to the element type; times and durations
 * add a duration, and duration intervals have their own XML form.
 */
#include "zudaz_engine/datatypes/intervals.h"

#include <cassert>

#include "framework/xml/xmldoc.h"

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace ZudazDatatypes {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using Zudaz::UndefinedBoolean;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

// Stands in for a limit or length that is not there. It is a plain TOCLAny and not of the element
// type, so callers test IsUndefined before casting a limit to a time or duration.
Ref<IOCLAny> UndefinedAny() { return TOCLAny::CreateUndefined<TOCLAny>(); }

// The ZUDAZ members every typed interval declares: I its interface, E the
// element's.
template <class I, class E>
void DeclareMembers(const Ref<IZudazType>& t, const Ref<IZudazType>& e) {
  // The setters cast to E, so a limit set through these properties has to be of the element type,
  // while set_lower_limit itself takes any IOCLAny.
  const Ref<IZudazType> boolean = ZudazTypeVariables().Boolean;
  t->AddProperty(
      "lower_limit", e, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& v) { v = As<I>(s)->lower_limit(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& v) { As<I>(s)->set_lower_limit(As<E>(v)); });
  t->AddProperty(
      "upper_limit", e, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& v) { v = As<I>(s)->upper_limit(); },
      [](const Ref<IZudazValue>& s, const Ref<IZudazValue>& v) { As<I>(s)->set_upper_limit(As<E>(v)); });
  using Body = ZudazTypes::TZudazMethodBody;
  const struct {
    const char* name;
    Body body;
  } relations[] = {
      {"contains",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->contains(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"starts",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->starts(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"finishes",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->finishes(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"meets",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->meets(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"overlaps",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->overlaps(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"before",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->before(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
      {"after",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->after(Ref<IOCLInterval>(As<I>(a->GetItem(0))));
       }},
  };
  // The parameter type is t itself, so an IntegerInterval is declared as comparable with another
  // IntegerInterval.
  for (const auto& m : relations) t->AddMethod(m.name, {"x"}, {t}, boolean, m.body);
  // The same three names a second time, now for a single element; the declared parameter type, e
  // instead of t, tells the two forms apart.
  const struct {
    const char* name;
    Body body;
  } elements[] = {
      {"contains",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->contains(Ref<IOCLAny>(As<E>(a->GetItem(0))));
       }},
      {"before",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->before(Ref<IOCLAny>(As<E>(a->GetItem(0))));
       }},
      {"after",
       [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
         r = As<I>(s)->after(Ref<IOCLAny>(As<E>(a->GetItem(0))));
       }},
  };
  for (const auto& m : elements) t->AddMethod(m.name, {"x"}, {e}, boolean, m.body);
}

template <class I, class E>
Ref<IZudazType> Declare(const Ref<ZudazRegistration::IZudazRegistry>& registry, const char* name,
                        const ZudazTypes::TZudazValueClass* cls, const Ref<IZudazType>& element) {
  // The type is registered before its members are declared because the relations take this very
  // type as their parameter.
  Ref<IZudazType> t = registry->Register(name, ZudazTypes::zkClass, ZudazTypeVariables().Any, cls, I::IID);
  t->SetClassName(cls->name);
  DeclareMembers<I, E>(t, element);
  return t;
}

}  // namespace

namespace {

// Bindings for the general interval. They cast to IOCLInterval and treat limits as IOCLAny, so one
// table fits every element type. Reading goes through the getters, so an absent limit is seen as
// an undefined value.
const ZudazTypes::TZudazBinding kPublished[] = {
    {.name = "interval_length",
     .kind = ZudazTypes::pkInterface,
     .iid = IOCLAny::IID,
     .readInterface = [](const Ref<IZudazValue>& v) -> Ref<IZudazValue> { return As<IOCLInterval>(v)->interval_length(); }},
    {.name = "lower_limit",
     .kind = ZudazTypes::pkInterface,
     .iid = IOCLAny::IID,
     .readInterface = [](const Ref<IZudazValue>& v) -> Ref<IZudazValue> { return As<IOCLInterval>(v)->lower_limit(); },
     .writeInterface = [](const Ref<IZudazValue>& v,
                          const Ref<IZudazValue>& x) { As<IOCLInterval>(v)->set_lower_limit(As<IOCLAny>(x)); }},
    {.name = "upper_limit",
     .kind = ZudazTypes::pkInterface,
     .iid = IOCLAny::IID,
     .readInterface = [](const Ref<IZudazValue>& v) -> Ref<IZudazValue> { return As<IOCLInterval>(v)->upper_limit(); },
     .writeInterface = [](const Ref<IZudazValue>& v,
                          const Ref<IZudazValue>& x) { As<IOCLInterval>(v)->set_upper_limit(As<IOCLAny>(x)); }},
};

}  // namespace

std::span<const ZudazTypes::TZudazBinding> TOCLInterval::PublishedProperties() { return kPublished; }

// Limits 1 and 5 give "{1, 5}" whether the ends are open or closed.
std::string TOCLInterval::AsString() { return "{" + lower_limit()->AsString() + ", " + upper_limit()->AsString() + "}"; }

// A defined value that is no interval gives False, not undefined. Otherwise both pairs of limits
// must be equal.
Ref<IOCLBoolean> TOCLInterval::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IOCLInterval> i = Supports<IOCLInterval>(other);
  if (!i) return GetZudazGlobals()->GetFalse();
  return lower_limit()->Equals(i->lower_limit())->LogicalAnd(upper_limit()->Equals(i->upper_limit()));
}

// Must agree with Equals: the open and closed flags are left out because intervals that differ
// only in them are equal. The factor makes the order of the limits count: element keys 1 and 5
// give 36, keys 5 and 1 give 156.
uint32_t TOCLInterval::HashCode() {
  return ZudazCollection::ElementKey(lower_limit()) * 31u + ZudazCollection::ElementKey(upper_limit());
}

// Defines one ordering test that hands the whole question to a single limit; the open and closed
// flags have no part in it.
#define ZUDAZ_INTERVAL_ORDER(Op, limit)                                        \
  Ref<IOCLBoolean> TOCLInterval::Op(const Ref<IOCLAny>& other) {               \
    if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean(); \
    return limit()->Op(other);                                                 \
  }
// Greater looks at the lower limit and less at the upper, so the whole interval has to lie on that
// side. For 1 to 5, GreaterThan 0 is True, but GreaterThan 3 and LessThan 3 are both False, since
// 3 lies within.
ZUDAZ_INTERVAL_ORDER(GreaterThan, lower_limit)
ZUDAZ_INTERVAL_ORDER(GreaterOrEqual, lower_limit)
ZUDAZ_INTERVAL_ORDER(LessThan, upper_limit)
ZUDAZ_INTERVAL_ORDER(LessOrEqual, upper_limit)
#undef ZUDAZ_INTERVAL_ORDER

Ref<IOCLBoolean> TOCLInterval::after(const Ref<IOCLAny>& x) {
  // The flags are not read: 1 to 5 is not after 1, even when its lower end is open.
  if (IsUndefined() || IsAbsentOrUndefined(x)) return UndefinedBoolean();
  return lower_limit()->GreaterThan(x);
}

// Strict, so intervals that share an end are not after one another: 5 to 9 is not after 1 to 5,
// but 6 to 9 is.
Ref<IOCLBoolean> TOCLInterval::after(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return lower_limit()->GreaterThan(i->upper_limit());
}

Ref<IOCLBoolean> TOCLInterval::before(const Ref<IOCLAny>& x) {
  if (IsUndefined() || IsAbsentOrUndefined(x)) return UndefinedBoolean();
  return upper_limit()->LessThan(x);
}

// Mirror of after: 1 to 5 is before 6 to 9, but not before 5 to 9, which it meets.
Ref<IOCLBoolean> TOCLInterval::before(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return upper_limit()->LessThan(i->lower_limit());
}

// Callers have already ruled out undefined and absent arguments. This interval's flags choose
// between strict and inclusive tests: with limits 1 and 5, the value 5 is held when the upper end
// is closed and not when it is open. The flags of an interval being tested are not read, so an
// open interval does not contain one with the same limits.
Ref<IOCLBoolean> TOCLInterval::Contains(const Ref<IOCLAny>& lower, const Ref<IOCLAny>& upper) {
  // The upper test is made first.
  Ref<IOCLBoolean> up = upperClosed_ ? upper->LessOrEqual(upper_limit()) : upper->LessThan(upper_limit());
  Ref<IOCLBoolean> low = lowerClosed_ ? lower->GreaterOrEqual(lower_limit()) : lower->GreaterThan(lower_limit());
  return low->LogicalAnd(up);
}

// A single value is an interval whose two limits are the same, so 3 is tested against both ends.
Ref<IOCLBoolean> TOCLInterval::contains(const Ref<IOCLAny>& x) {
  if (IsUndefined() || IsAbsentOrUndefined(x)) return UndefinedBoolean();
  return Contains(x, x);
}

Ref<IOCLBoolean> TOCLInterval::contains(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return Contains(i->lower_limit(), i->upper_limit());
}

// The roles are swapped, so the flags of i decide, not this interval's. The check comes first
// because i is about to be called. Interval() passes this object as an IOCLInterval, which selects
// the interval overload.
Ref<IOCLBoolean> TOCLInterval::contained_in(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return i->contains(Interval());
}

// Asks i with the roles swapped: 5 to 9 is finished_by 1 to 9.
Ref<IOCLBoolean> TOCLInterval::finished_by(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return i->finishes(Interval());
}

// True when both end together and i begins later: 1 to 9 finishes 5 to 9 gives True, the other way
// round False. Equal intervals give False because the lower test is strict.
Ref<IOCLBoolean> TOCLInterval::finishes(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return upper_limit()->Equals(i->upper_limit())->LogicalAnd(i->lower_limit()->GreaterThan(lower_limit()));
}

// The flags are plain members, so these two answer even when the interval is undefined.
Ref<IOCLBoolean> TOCLInterval::lower_closed() { return GetZudazGlobals()->GetBoolean(lowerClosed_); }
Ref<IOCLBoolean> TOCLInterval::upper_closed() { return GetZudazGlobals()->GetBoolean(upperClosed_); }

// The limit's own subtraction decides the type of the result. Limits 1 and 5 give 4, with open and
// closed ends alike.
Ref<IOCLAny> TOCLInterval::interval_length() {
  if (IsUndefined()) return UndefinedAny();
  return upper_limit()->GenericSubtract(lower_limit());
}

// These getters do not hand out an absent limit, and the relations depend on that when they call
// straight into the result. An undefined interval reports both limits as undefined, even if they
// are stored.
Ref<IOCLAny> TOCLInterval::lower_limit() { return IsUndefined() || !lower_ ? UndefinedAny() : lower_; }
Ref<IOCLAny> TOCLInterval::upper_limit() { return IsUndefined() || !upper_ ? UndefinedAny() : upper_; }

// The upper limit must equal the lower limit of i, whatever the flags: 1 to 5 meets 5 to 9, but
// not 6 to 9.
Ref<IOCLBoolean> TOCLInterval::meets(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return upper_limit()->Equals(i->lower_limit());
}

Ref<IOCLBoolean> TOCLInterval::met_by(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return i->meets(Interval());
}

// Covers the other direction of overlaps: 3 to 9 is overlapped_by a closed 1 to 5, because 3 lies
// in it.
Ref<IOCLBoolean> TOCLInterval::overlapped_by(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return i->overlaps(Interval());
}

// Tests whether the lower limit of i lies in this interval, by this interval's flags. A closed 1
// to 5 overlaps 3 to 9, but 3 to 9 does not overlap 1 to 5, since 1 is outside it. An absent lower
// limit in i gives an undefined result through contains.
Ref<IOCLBoolean> TOCLInterval::overlaps(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return contains(i->lower_limit());
}

Ref<IOCLBoolean> TOCLInterval::started_by(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return i->starts(Interval());
}

// True when both begin together and i ends earlier: 1 to 9 starts 1 to 5 gives True, the other way
// round False, and equal intervals give False.
Ref<IOCLBoolean> TOCLInterval::starts(const Ref<IOCLInterval>& i) {
  if (IsUndefined() || IsAbsentOrUndefined(i)) return UndefinedBoolean();
  return lower_limit()->Equals(i->lower_limit())->LogicalAnd(i->upper_limit()->LessThan(upper_limit()));
}

Ref<IZudazType> TOCLIntegerInterval::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  return Declare<IOCLIntegerInterval, ZudazTypes::IOCLInteger>(registry, "IntegerInterval", &kOCLIntegerIntervalClass,
                                                               ZudazTypeVariables().Integer);
}

Ref<IZudazType> TOCLRealInterval::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  return Declare<IOCLRealInterval, ZudazTypes::IOCLReal>(registry, "RealInterval", &kOCLRealIntervalClass,
                                                         ZudazTypeVariables().Real);
}

// The element type is looked up by name, so AbsoluteTime has to be registered first. The GTS type
// in turn looks up the name registered here.
Ref<IZudazType> TOCLAbsoluteTimeInterval::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  return Declare<IOCLAbsoluteTimeInterval, IOCLAbsoluteTime>(
      registry, "AbsoluteTimeInterval", &kOCLAbsoluteTimeIntervalClass, registry->Find("AbsoluteTime"));
}

// Undefined is handled first so that the text does not become two undefined limits around a "=".
std::string TOCLAbsoluteTimeInterval::AsString() {
  if (IsUndefined()) return "<unDefined>";
  return lower_limit()->AsString() + "=" + upper_limit()->AsString();
}

Ref<IOCLDuration> TOCLAbsoluteTimeInterval::duration() {
  Ref<IOCLAny> low = lower_limit(), high = upper_limit();
  // An absent limit reads as undefined, and so is the span to it.
  if (IsUndefined() || low->IsUndefined() || high->IsUndefined()) return TOCLAny::CreateUndefined<TOCLDuration>();
  return As<IOCLAbsoluteTime>(high)->difference(As<IOCLAbsoluteTime>(low));
}

// As with times, Duration has to be in the registry before this runs.
Ref<IZudazType> TOCLDurationInterval::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  return Declare<IOCLDurationInterval, IOCLDuration>(registry, "DurationInterval", &kOCLDurationIntervalClass,
                                                     registry->Find("Duration"));
}

Ref<IZudazType> TOCLDurationInterval::GetZudazType() { return ZudazTypeVariables().DurationInterval; }

void TOCLDurationInterval::WriteToXML(TXMLNode* element) {
  assert(element);
  element->AddAttribute("zudazType", GetTypeName());
  // Reads the stored limits, not the getters, since a getter would turn an absent limit into an
  // undefined value and a child element would be written for it.
  if (const Ref<IOCLAny>& low = StoredLower()) low->WriteToXML(element->AddChild("lower_limit"));
  if (const Ref<IOCLAny>& high = StoredUpper()) high->WriteToXML(element->AddChild("upper_limit"));
}

void TOCLDurationInterval::ReadFromXML(TXMLNode* element) {
  assert(element);
  ZudazTypes::TZudazNestingGuard guard;
  // Gives an absent value when the child is missing, so reading also clears a limit that was set
  // before.
  const auto read = [element](const char* name) -> Ref<IOCLAny> {
    TXMLNode* child = element->FindChild(name);
    if (!child) return {};
    // The child's own zudazType attribute names the class to create, so a type derived from
    // Duration is read back as itself. The check comes before an instance is made.
    Ref<IZudazType> found = ZudazRegistration::GetZudazRegistry()->Find(child->GetAttribute("zudazType"));
    Ref<IZudazType> declared = ZudazTypeVariables().Duration;
    if (!found->InheritsFrom(declared))
      throw ZudazTypes::EZudazException(std::string("ReadFromXML: data types do not match for property ") + name +
                                        ". Expected: " + declared->GetName() + ", got " + found->GetName());
    Ref<ZudazTypes::IZudazValue> v = found->CreateInstance();
    v->ReadFromXML(child);
    return As<IOCLDuration>(v);
  };
  // Both children are read before either limit is set, so an exception from the second leaves the
  // interval's old limits in place.
  Ref<IOCLAny> low = read("lower_limit"), high = read("upper_limit");
  set_lower_limit(low);
  set_upper_limit(high);
}

Ref<IOCLDuration> TOCLDurationInterval::duration() {
  Ref<IOCLAny> low = lower_limit(), high = upper_limit();
  // This has to come before the casts below: the substitute for an absent limit is not a Duration.
  if (IsUndefined() || low->IsUndefined() || high->IsUndefined()) return TOCLAny::CreateUndefined<TOCLDuration>();
  Ref<IOCLDuration> d(new TOCLDuration);
  d->SetAmount(As<IOCLDuration>(high)->AmountDifference(As<IOCLDuration>(low)));
  return d;
}

}  // namespace ZudazDatatypes
