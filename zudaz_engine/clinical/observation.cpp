/*
 * Turns an OBX segment into typed values and holds the base node of the observation tree. Creation
 * keeps the segment and converts code and time once, but GetValue converts the segment's value
 * anew on each call, guided by the value type. Most of the ValueAs methods narrow what GetValue
 * returns and answer an undefined value of their own type when it does not fit. GetReferenceRange
 * also relies on GetValue, for the units of its limits. RegisterType publishes everything through
 * the observation interface, so report nodes work behind the same type.
 */
#include "zudaz_engine/clinical/observation.h"

#include <cmath>
#include <limits>

#include "hl7/processing/report_text/obxdisplay.h"
#include "platform/sysutils.h"
#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace Zudaz {

using ZudazDomainOntology::TOCLConcept;
using ZudazSnomedCT::TOCLSnomedUtterance;

using ZudazDatatypes::TOCLAbsoluteTime;
using ZudazDatatypes::TOCLInterval;
using ZudazDatatypes::TOCLString;
using ZudazTypes::EZudazException;
using ZudazTypes::IZudazList;
using ZudazTypes::TZudazTypeVariables;
using ZudazTypes::ZudazTypeVariables;

namespace {

Ref<IOCLString> NewString(const std::string& text) { return TOCLString::CreateWithText(text); }

// Component 0 of an OBX-5 value object as one string.
std::string SimpleText(const Ref<IInterface>& value) { return As<IHL7SimpleTypes>(value)->GetSimpleTypeValue(false); }

// A quantity of a number in the units of another quantity.
Ref<IOCLPhysicalQuantity> QuantityLike(long double value, const Ref<IOCLPhysicalQuantity>& like) {
  // Taking the units from the other quantity gives an interval's made-up limit the same units as
  // the measured one.
  return ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateLike(like, value);
}

// A quantity from "number unit" text, the number read with "." always.
Ref<IOCLPhysicalQuantity> QuantityFromText(const std::string& text) {
  const std::string trimmed = Trim(text);
  // Only the first blank splits: "5.5 mg per day" gives the number 5.5 and the units "mg per day".
  // Without a blank the whole text has to be a number and the units stay empty.
  const size_t blank = trimmed.find(' ');
  const std::string number = blank == std::string::npos ? trimmed : trimmed.substr(0, blank);
  const std::string units = blank == std::string::npos ? std::string() : Trim(trimmed.substr(blank + 1));
  return ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithUnits(units, ReadDecimalText(number));
}

Ref<IOCLAny> QuantityInterval(const Ref<IOCLAny>& low, const Ref<IOCLAny>& high, bool closed) {
  // One flag covers both ends, so for "<=5" the infinite end is marked closed as well.
  return TOCLInterval::CreateWithLimits<ZudazPhysicalQuantity::TOCLPhysicalQuantityInterval>(low, high, closed);
}

Ref<IOCLAny> RatioInterval(const Ref<IOCLAny>& low, const Ref<IOCLAny>& high, bool closed) {
  return TOCLInterval::CreateWithLimits<ZudazDatatypes::TOCLRatioInterval>(low, high, closed);
}

// Marked as never returning, which lets StructuredNumericValue end in a call to it without a
// return statement.
[[noreturn]] void BadStructuredNumeric(const char* part, const std::string& text) {
  throw EZudazException(std::string("bad ") + part + " in HL7 Structured numeric :" + text);
}

// The SD of a SNOMED CT coded element's code, else none.
Ref<IOCLSnomedUtterance> SnomedOfCE(IHL7CE* ce) {
  // The main system is tried before the alternate one. An empty result, also given for a null
  // element, tells ValueAsSD to fall back to its undefined value.
  if (!ce) return {};
  if (ce->GetNameOfCodingSystem() == "SNOMED-CT") return TOCLSnomedUtterance::CreateFromExpression(ce->GetIdentifier());
  if (ce->GetNameOfAlternateCodingSystem() == "SNOMED-CT")
    return TOCLSnomedUtterance::CreateFromExpression(ce->GetAlternateIdentifier());
  return {};
}

}  // namespace

// ---- The tree's nodes ----------------------------------------------------------

TOCLObservationBase::TOCLObservationBase()
    : archetypeId_(GetZudazGlobals()->GetEmptyString()), components_(new ZudazCollection::TOCLObservationList) {}

TOCLObservationBase::~TOCLObservationBase() {
  // A component can outlive this node while something else still refers to it. Each one is told to
  // drop its link to the parent here, or it would keep pointing at a destroyed object.
  if (!components_) return;
  // ForgetParent compares pointers of this interface type, so the cast has to come before the
  // call.
  IOCLObservation* self = static_cast<IOCLObservation*>(this);
  for (int i = 0; i < components_->Count(); ++i)
    if (Ref<IOCLObservationParentLink> link = Supports<IOCLObservationParentLink>(components_->GetItem(i)))
      link->ForgetParent(self);
}

Ref<IZudazType> TOCLObservationBase::GetZudazType() { return ZudazTypeVariables().Observation; }

void TOCLObservationBase::AddComponent(const Ref<IOCLObservation>& observation) { components_->Add(observation); }

Ref<IOCLInteger> TOCLObservationBase::GetComponentCount() {
  // A node without a list counts as having no components.
  if (!components_) return GetZudazGlobals()->GetZero();
  return ZudazDatatypes::TOCLInteger::CreateWithValue(components_->Count());
}

// The index is zero-based. There is no test for a missing list as in GetComponentCount, so ask for
// the count first, as FindObservationByPath does.
Ref<IOCLObservation> TOCLObservationBase::GetComponent(const Ref<IOCLInteger>& index) {
  return As<IOCLObservation>(components_->GetItem(As<IOCLInteger>(index)->AsInteger()));
}

Ref<IOCLObservation> TOCLObservationBase::FindObservation(const Ref<IOCLString>& path) {
  // Path positions are one-based while GetComponent is zero-based: "1.2" reaches what GetComponent
  // finds at index 1. A path of a single piece returns this node itself, and that piece is not
  // read as a number.
  return FindObservationByPath(Ref<IOCLObservation>(static_cast<IOCLObservation*>(this)),
                               As<IOCLString>(path)->AsString());
}

void TOCLObservationBase::ForgetParent(IOCLObservation* parent) {
  // The link is cleared only if it still names the parent that is going away; a component that has
  // since been given another parent keeps that one.
  if (parent_ == parent) parent_ = nullptr;
}

// ---- The observation over OBX -------------------------------------------------------

Ref<IOCLObservation> TOCLObservation::CreateFromOBX(const Ref<IOBX>& obx, const std::string& dateTimeText,
                                                    int32_t reportSegmentIndex, int32_t segmentIndex) {
  Ref<TOCLObservation> o(new TOCLObservation);
  o->obx_ = obx;
  o->code_ = ConceptFromCE(As<IOBX>(obx)->GetObservation_Identifier().get());
  // The time text is used as it comes. Unlike the report observation, nothing is added for the
  // zone, so the caller has to pass text that already has the one it wants.
  o->SetDateTime(TOCLAbsoluteTime::CreateFromText(dateTimeText));
  o->reportSegmentIndex_ = reportSegmentIndex;
  o->segmentIndex_ = segmentIndex;
  return Ref<IOCLObservation>(static_cast<IOCLObservation*>(o.get()));
}

std::string TOCLObservation::AsString() { return obx_ ? DisplayText(true) : "<undefined>"; }

// Orders observations by time alone; code and value play no part, so 0 means the same time text
// and not the same observation. The texts are compared character by character: "20240105" comes
// before "20240301", and a shorter "2024" before both. A missing time counts as empty text and
// comes first.
int TOCLObservation::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLObservation> that = Supports<IOCLObservation>(other);
  if (!that) throw Exception("rhs is not an observation");
  auto text = [](const Ref<IOCLAbsoluteTime>& t) { return t ? t->GetText() : std::string(); };
  const int c = text(GetAbsoluteTime()).compare(text(that->GetAbsoluteTime()));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Ref<IOCLAny> TOCLObservation::CallMethod(const std::string& name, const Ref<IZudazList>& arguments) {
  const std::string upper = UpperCase(name);
  // The base class gets the upper-cased name first, and only a null result leads on to the names
  // below. Names that match nowhere end in the error.
  if (Ref<IOCLAny> result = TOCLObservationBase::CallMethod(upper, arguments)) return result;
  if (!upper.empty() && upper[0] == 'G') {
    if (upper == "GET_CODE") return GetCode();
    if (upper == "GET_VALUE") return GetValue();
    if (upper == "GET_VALUE_TYPE") return GetValueType();
    if (upper == "GET_REFERENCE_RANGE") return GetReferenceRange();
  }
  RaiseUnknownMethod(upper);
}

ZudazCollection::TElementKeys TOCLObservation::GetElementKeys() {
  // The keys come from the code, so observations that differ only in value or time get the same
  // ones. An undefined code is treated like a missing one.
  Ref<ZudazCollection::IOCLKeyedValue> code = Supports<ZudazCollection::IOCLKeyedValue>(code_);
  if (code && !code->IsUndefined()) return code->GetElementKeys();
  // Without a code, alike only to others without one.
  const uint32_t key = ZudazCollection::TextKey("Observation");
  return {key, key, key};
}

Ref<IOCLAny> TOCLObservation::GetCode() {
  // The code is unset on an observation that was not made from a segment.
  if (code_) return code_;
  return TOCLAny::CreateUndefined<TOCLConcept>();
}

// The value type picks the conversion, and nothing is cached. Text that does not fit a numeric
// type raises here, and the error passes on through the ValueAs methods and GetReferenceRange,
// which call this.
Ref<IOCLAny> TOCLObservation::GetValue() {
  if (!obx_) return Ref<IOCLAny>(static_cast<IOCLAny*>(new ZudazCollection::TOCLUndefined));
  const std::string type = obx_->GetValue_Type();
  if (type == "NM") {
    // A number with units becomes a quantity and one without becomes a real: "5.4" with "mmol/L"
    // is a physical quantity, while "5.4" alone is a plain 5.4.
    const long double number = ReadDecimalText(SimpleText(obx_->GetObservationValue(0)));
    Ref<IHL7CE> units = obx_->GetUnits();
    if (units && !units->GetIdentifier().empty())
      return ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateWithCode(units->GetIdentifier(), Supports<IOCLCodedValue>(code_), number);
    return ZudazDatatypes::TOCLReal::CreateWithValue(number);
  }
  if (type == "ST" || type == "FT") return NewString(SimpleText(obx_->GetObservationValue(0)));
  if (type == "CE") return TOCLCodedvalue::CreateFromCE(As<IHL7CE>(obx_->GetObservationValue(0)));
  if (type == "DT" || type == "TS") return TOCLAbsoluteTime::CreateFromText(SimpleText(obx_->GetObservationValue(0)));
  if (type == "SN") return StructuredNumericValue();
  if (type == "RP") return NewString(As<IHL7RP>(obx_->GetObservationValue(0))->GetPointer());
  // An unknown type is answered with a message string, not an error, so ValueAsString hands out
  // this message too.
  return NewString("Unsupported datatype \"" + type + "\"");
}

// Reads comparator, first number, separator and second number. A ":" makes a ratio, a "-" a range,
// and a lone number a quantity; a comparator turns a ratio or a lone number into an interval. So
// 1, ":" and 128 give the ratio 1:128, 5, "-" and 10 the closed interval from 5 to 10, and ">"
// with 100 the open interval from 100 to infinity.
Ref<IOCLAny> TOCLObservation::StructuredNumericValue() {
  Ref<IHL7SN> sn = As<IHL7SN>(obx_->GetObservationValue(0));
  const std::string comparator = sn->GetComparator(), num1 = sn->GetNum1(), separator = sn->GetSeparator(),
                    num2 = sn->GetNum2();
  if (num1.empty()) BadStructuredNumeric("num1", num1);
  if (!num2.empty() && separator == ":") {
    using ZudazDatatypes::TOCLRatio;
    Ref<IOCLAny> r = TOCLRatio::CreateFromParts(":", ReadDecimalText(num1), ReadDecimalText(num2));
    if (comparator.empty() || comparator == "=") return r;
    // The ratios 0:1 and 1:0 stand for the lowest and highest limits, as zero and infinity would.
    // So ">=" with 1:128 runs from 1:128 to 1:0.
    if (comparator == "<=") return RatioInterval(TOCLRatio::CreateFromParts(":", 0, 1), r, true);
    if (comparator == ">=") return RatioInterval(r, TOCLRatio::CreateFromParts(":", 1, 0), true);
    if (comparator == "<") return RatioInterval(TOCLRatio::CreateFromParts(":", 0, 1), r, false);
    if (comparator == ">") return RatioInterval(r, TOCLRatio::CreateFromParts(":", 1, 0), false);
    if (comparator == "<>") return RatioInterval(r, r, false);
    BadStructuredNumeric("comparator", comparator);
  }
  if (!num2.empty() && separator == "-") {
    // A range already has both limits, so no comparator but "=" is accepted with it.
    if (!comparator.empty() && comparator != "=") BadStructuredNumeric("comparator", comparator);
    // Each side is read with its own units; units written only after one number are not carried
    // over to the other.
    return QuantityInterval(QuantityFromText(num1), QuantityFromText(num2), true);
  }
  // Ratio and range have returned by now, so a second number here came with no separator or an
  // unknown one.
  if (!num2.empty()) BadStructuredNumeric("separator", separator);
  Ref<IOCLPhysicalQuantity> q = QuantityFromText(num1);
  // A separator needs a second number, so one that follows a lone number is refused.
  if (!separator.empty()) BadStructuredNumeric("separator", separator);
  // Missing limits are truly infinite here: "<" with 5 runs from minus infinity to 5.
  // GetReferenceRange uses finite defaults instead.
  const long double infinity = std::numeric_limits<long double>::infinity();
  if (comparator.empty() || comparator == "=") return q;
  if (comparator == "<=") return QuantityInterval(QuantityLike(-infinity, q), q, true);
  if (comparator == ">=") return QuantityInterval(q, QuantityLike(infinity, q), true);
  if (comparator == "<") return QuantityInterval(QuantityLike(-infinity, q), q, false);
  if (comparator == ">") return QuantityInterval(q, QuantityLike(infinity, q), false);
  if (comparator == "<>") return QuantityInterval(q, q, false);
  BadStructuredNumeric("comparator", comparator);
}

Ref<IOCLAbsoluteTime> TOCLObservation::ValueAsAbsoluteTime() {
  // A value of another kind gives the undefined time, but an error raised while converting is not
  // caught. The same holds for the coded value, quantity, real and string forms below.
  if (Ref<IOCLAbsoluteTime> t = Supports<IOCLAbsoluteTime>(GetValue())) return t;
  return TOCLAny::CreateUndefined<TOCLAbsoluteTime>();
}

Ref<IOCLCodedValue> TOCLObservation::ValueAsCodedValue() {
  if (Ref<IOCLCodedValue> c = Supports<IOCLCodedValue>(GetValue())) return c;
  return TOCLAny::CreateUndefined<TOCLConcept>();
}

Ref<IOCLPhysicalQuantity> TOCLObservation::ValueAsPQ() {
  if (Ref<IOCLPhysicalQuantity> q = Supports<IOCLPhysicalQuantity>(GetValue())) return q;
  return ZudazPhysicalQuantity::TOCLPhysicalQuantity::CreateUndefined();
}

Ref<IOCLReal> TOCLObservation::ValueAsReal() {
  if (Ref<IOCLReal> r = Supports<IOCLReal>(GetValue())) return r;
  return TOCLAny::CreateUndefined<ZudazDatatypes::TOCLReal>();
}

Ref<IOCLSnomedUtterance> TOCLObservation::ValueAsSD() {
  // Works from the coded element itself and not through GetValue, which builds an ordinary coded
  // value for "CE" and not a SNOMED expression.
  if (obx_ && obx_->GetValue_Type() == "CE")
    if (Ref<IOCLSnomedUtterance> sd = SnomedOfCE(As<IHL7CE>(obx_->GetObservationValue(0)).get())) return sd;
  return TOCLAny::CreateUndefined<TOCLSnomedUtterance>();
}

Ref<IOCLString> TOCLObservation::ValueAsString() {
  if (Ref<IOCLString> s = Supports<IOCLString>(GetValue())) return s;
  return TOCLAny::CreateUndefined<TOCLString>();
}

std::string TOCLObservation::DisplayText(bool shortForm) {
  // GetDisplayString comes here without testing the segment, so the test is needed although
  // AsString makes its own.
  if (!obx_) return "<undefined>";
  std::string text = TOBXValueDisplay(obx_.get()).GetDisplayText();
  // The cut text is again 20 long, 17 kept plus three dots. A text of exactly 20 stays whole, and
  // one of 25 loses its last 8.
  if (shortForm && text.size() > 20) text = text.substr(0, 17) + "...";
  return text;
}

Ref<IOCLString> TOCLObservation::GetDisplayString(const Ref<IOCLBoolean>& shortForm) {
  if (!shortForm) throw EZudazException("unknown boolean result");
  return NewString(DisplayText(shortForm->ToBoolean()));
}

Ref<IOCLAny> TOCLObservation::GetReferenceRange() {
  const std::string text = obx_ ? Trim(obx_->GetReferences_Range()) : std::string();
  // The value is converted only when there is a range to read. The range text has no units of its
  // own here, so without a quantity to lend them the answer is undefined.
  Ref<IOCLPhysicalQuantity> value = text.empty() ? nullptr : Supports<IOCLPhysicalQuantity>(GetValue());
  if (!value) return GetZudazGlobals()->GetUndefined();
  // These stand in for a limit the text does not give: "<5" yields 0 to 5, and ">5" yields 5 to
  // 2147483647.
  long double low = 0, high = 2147483647;
  // A leading "-" is the lower bound's sign ("-2.0-2.0"), not the separator.
  const size_t dash = text.find('-', 1);
  if (dash != std::string::npos) {
    // In "3.5-5.0" the separator is at index 3, giving 3.5 and 5.0. In "-2.0-2.0" the search
    // starts past the sign and finds index 4, giving -2.0 and 2.0. An upper limit may be negative
    // too, since "-5--2" splits into -5 and -2.
    low = ReadDecimalText(text.substr(0, dash));
    high = ReadDecimalText(text.substr(dash + 1));
  } else if (text[0] == '<') {
    // "<=x" reads as "<x": both give x as the upper limit.
    high = ReadDecimalText(text.substr(text.size() > 1 && text[1] == '=' ? 2 : 1));
  } else if (text[0] == '>') {
    // Without an upper limit: x to the largest limit, never 0 to it.
    low = ReadDecimalText(text.substr(text.size() > 1 && text[1] == '=' ? 2 : 1));
  }
  // Both limits count as inside the range, also for a text with a bare "<" or ">".
  return QuantityInterval(QuantityLike(low, value), QuantityLike(high, value), true);
}

Ref<IOCLString> TOCLObservation::GetValueType() {
  if (!obx_) return GetZudazGlobals()->GetEmptyString();
  return NewString(obx_->GetValue_Type());
}

void TOCLObservation::SetCode(const Ref<IOCLCodedValue>& value) {
  // The setters raise without a segment, whereas the getters answer an undefined or empty value.
  if (!obx_) throw Exception("OBX is nil");
  Ref<IOCLCodedValue> code = As<IOCLCodedValue>(value);
  Ref<IHL7CE> ce = obx_->GetObservation_Identifier();
  ce->SetIdentifier(code->GetCode());
  ce->SetText(code->GetDisplayName());
  ce->SetNameOfCodingSystem(code->GetCodeSystem());
}

void TOCLObservation::SetValueType(const Ref<IOCLString>& value) {
  if (!obx_) throw Exception("OBX is nil");
  // Only the type changes, not the stored value text. The next GetValue reads that text under the
  // new type, so "12" set from "NM" to "ST" comes back as a string.
  obx_->SetValue_Type(As<IOCLString>(value)->AsString());
}

// ---- Declaration ------------------------------------------------------------------

Ref<IZudazType> TOCLObservation::RegisterType(const Ref<IZudazRegistry>& registry) {
  // The types named below are taken from these variables at once, so they must be filled before
  // this runs.
  const TZudazTypeVariables& v = ZudazTypeVariables();
  // This comes first because the new type is itself the result type of two methods and the element
  // type of the components collection.
  Ref<IZudazType> t = registry->Register("Observation", ZudazTypes::zkClass, v.Any, &kOCLObservationClass,
                                         IOCLObservation::IID);
  t->SetClassName("TOCLObservation");
  using Self = const Ref<IZudazValue>&;
  using Args = const Ref<IZudazList>&;
  // Each call casts to the observation interface and not to this class, which is what lets a
  // report observation answer here as well.
  t->AddMethod("get_display_string", {"short"}, {v.Boolean}, v.String, [](Self self, Args args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->GetDisplayString(As<IOCLBoolean>(args->GetItem(0)));
  });
  t->AddMethod("component_count", {}, {}, v.Integer, [](Self self, Args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->GetComponentCount();
  });
  // The index is zero-based and the path below one-based: index 0 here is "1.1" there.
  t->AddMethod("component", {"index"}, {v.Integer}, t, [](Self self, Args args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->GetComponent(As<IOCLInteger>(args->GetItem(0)));
  });
  t->AddMethod("find_observation", {"path"}, {v.String}, t, [](Self self, Args args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->FindObservation(As<IOCLString>(args->GetItem(0)));
  });
  t->AddMethod("value_asString", {}, {}, v.String, [](Self self, Args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->ValueAsString();
  });
  t->AddMethod("value_asPQ", {}, {}, v.PhysicalQuantity, [](Self self, Args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->ValueAsPQ();
  });
  t->AddMethod("value_asCodedValue", {}, {}, v.CodedValue, [](Self self, Args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->ValueAsCodedValue();
  });
  t->AddMethod("value_asSD", {}, {}, v.SD, [](Self self, Args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->ValueAsSD();
  });
  t->AddMethod("value_asReal", {}, {}, v.Real, [](Self self, Args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->ValueAsReal();
  });
  t->AddMethod("value_asAbsoluteTime", {}, {}, v.AbsoluteTime, [](Self self, Args, Ref<IOCLAny>& result) {
    result = As<IOCLObservation>(self)->ValueAsAbsoluteTime();
  });

  using Value = Ref<IZudazValue>&;
  using NewValue = const Ref<IZudazValue>&;
  t->AddProperty(
      "code", v.CodedValue, [](Self self, Value value) { value = As<IOCLObservation>(self)->GetCode(); },
      [](Self self, NewValue value) { As<IOCLObservation>(self)->SetCode(As<IOCLCodedValue>(value)); });
  // Declared as the general type because the class of the result depends on the segment's value
  // type. It can only be read.
  t->AddProperty(
      "value", v.Any, [](Self self, Value value) { value = As<IOCLObservation>(self)->GetValue(); }, nullptr);
  t->AddProperty(
      "value_type", v.String, [](Self self, Value value) { value = As<IOCLObservation>(self)->GetValueType(); },
      [](Self self, NewValue value) { As<IOCLObservation>(self)->SetValueType(As<IOCLString>(value)); });
  t->AddProperty(
      "AbsoluteTime", v.AbsoluteTime,
      [](Self self, Value value) { value = As<IOCLObservation>(self)->GetAbsoluteTime(); }, nullptr);
  // The getter may also answer the general undefined value, so a reader cannot count on an
  // interval.
  t->AddProperty(
      "reference_range", v.PhysicalQuantityInterval,
      [](Self self, Value value) { value = As<IOCLObservation>(self)->GetReferenceRange(); }, nullptr);
  t->AddProperty(
      "archetype_id", v.String, [](Self self, Value value) { value = As<IOCLObservation>(self)->GetArchetypeId(); },
      [](Self self, NewValue value) { As<IOCLObservation>(self)->SetArchetypeId(As<IOCLString>(value)); });
  // A sequence of observations, declared once: a registration run again
  // takes the type it made before.
  Ref<IZudazType> components = registry->Contains("components")
                                   ? registry->Find("components")
                                   : registry->RegisterCollection("components", v.Sequence, t, ZudazTypes::IOCLSequence::IID);
  t->AddProperty(
      "components", components, [](Self self, Value value) { value = As<IOCLObservation>(self)->GetComponents(); },
      nullptr);
  return t;
}

}  // namespace Zudaz
