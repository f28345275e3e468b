/*
 * Makes ZUDAZ values for scripts and C++ callers. RegisterType publishes the constructors under
 * the type "Factory", each with a lambda that unpacks the argument list and calls the matching
 * TOCLFactory method. Most methods get a blank instance from NewOfType and fill it through its
 * interface, so the target type must be registered, and its class known by name, before the call.
 * HD values, observations and the SNOMED values built from a code or expression skip that lookup
 * and come straight from their own classes. The longest path is Observation, which writes its
 * value into a new OBX segment and wraps that segment. No state passes from one call to the next.
 */
#include "zudaz_engine/clinical/factory.h"

#include "framework/core/strutils.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/report_text/textutils.h"
#include "platform/classes.h"
#include "platform/sysutils.h"
#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/types/trace.h"

namespace Zudaz {

using ZudazDatatypes::TOCLReal;
using ZudazDatatypes::TOCLString;
using ZudazSnomedCT::TOCLSnomedUtterance;
using ZudazTypes::IZudazList;
using ZudazTypes::ZudazTypeVariables;

namespace {

// A new instance of the class registered for the type's class name, as the
// interface the caller needs.
template <class I>
Ref<I> NewOfType(const std::string& typeName) {
  // Two lookups: the registry turns the type name into a class name, and the class table turns
  // that into a create function. Giving a type another class name therefore changes what the
  // factory makes, with no change here. The type name must be registered, as the result of Find is
  // used at once.
  const std::string className = ZudazRegistration::GetZudazRegistry()->Find(typeName)->GetClassName();
  const ZudazTypes::TZudazValueClass* cls = GetZudazClass(className);
  // A type can carry a class name that the class table does not know. That ends in this exception,
  // which names the class, and not in a call through a null pointer.
  if (!cls) throw EClassNotFound("Class " + className + " not found");
  return As<I>(cls->create());
}

std::string TextOf(const Ref<IOCLString>& value) { return As<IOCLString>(value)->AsString(); }

Ref<IOCLString> NewString(const std::string& text) { return As<IOCLString>(TOCLString::CreateWithText(text)); }

// OBX-5's first repetition as a coded element, when its value type holds one.
void SetCodedValue(const Ref<IOBX>& obx, const std::string& code, const std::string& text, const std::string& system) {
  // Only repetition 0 is written. The object found there decides how much of the code survives: a
  // CE takes code, text and system, a simple type takes the code alone, and a value that is
  // neither stays as it was.
  Ref<IInterface> value = obx->GetObservationValue(0);
  if (Ref<IHL7CE> ce = Supports<IHL7CE>(value)) {
    ce->SetIdentifier(code);
    ce->SetText(text);
    ce->SetNameOfCodingSystem(system);
  } else if (Ref<IHL7SimpleTypes> simple = Supports<IHL7SimpleTypes>(value)) {
    simple->SetSimpleTypeValue(code);
  }
}

// OBX-5's first repetition as text, when its value type holds text.
void SetTextValue(const Ref<IOBX>& obx, const std::string& text) {
  // The tests run in the opposite order to SetCodedValue, with the simple type first. When the
  // field is a CE, the text lands in its identifier and the other two components are not set.
  Ref<IInterface> value = obx->GetObservationValue(0);
  if (Ref<IHL7SimpleTypes> simple = Supports<IHL7SimpleTypes>(value))
    simple->SetSimpleTypeValue(text);
  else if (Ref<IHL7CE> ce = Supports<IHL7CE>(value))
    ce->SetIdentifier(text);
}

// The first character that is no number character, ":" when there is none.
char RatioSeparator(const std::string& text) {
  // Signs, the point and the exponent letter count as parts of a number, so in "-2.5e1/4" the scan
  // passes "-2.5e1" and returns '/'. A blank is no number character either: "1 3" is split at the
  // blank.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e')) return c;
  return ':';
}

}  // namespace

// Types are resolved while this runs and not when a method is called, so the types named below
// have to be in the registry first. Each AddMethod entry gives the ZUDAZ name, the parameter
// names, the parameter types, the result type and the lambda that does the call.
Ref<IZudazType> TOCLFactory::RegisterType(const Ref<IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Factory", ZudazTypes::zkClass, v.Any, &kOCLFactoryClass, IOCLFactory::IID);
  // The same name as in kOCLFactoryClass; the two have to stay equal for the class to be found by
  // name.
  t->SetClassName("TOCLFactory");
  // Fetches by name the types that are not taken from ZudazTypeVariables.
  auto type = [&](const char* name) { return registry->Find(name); };
  using L = const Ref<IZudazList>&;
  using S = const Ref<IZudazValue>&;
  using Out = Ref<IOCLAny>&;

  // The pattern of all entries: self is the value the method is called on, the arguments are read
  // by position from 0, and the result leaves through r. The positions and casts in a lambda must
  // agree with the parameter lists before it, because the compiler cannot check one against the
  // other.
  t->AddMethod("CodedValue", {"s"}, {v.String}, type("CodedValue"),
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->CodedValue(As<IOCLString>(a->GetItem(0))); });
  // Shares its ZUDAZ name with the entry above; the parameter list is what tells the two apart.
  t->AddMethod("CodedValue", {"code", "code_system"}, {v.String, v.String}, type("CodedValue"), [](S self, L a, Out r) {
    r = As<IOCLFactory>(self)->CodedValue(As<IOCLString>(a->GetItem(0)), As<IOCLString>(a->GetItem(1)));
  });
  t->AddMethod("AbsoluteTime", {"s"}, {v.String}, v.AbsoluteTime,
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->AbsoluteTime(As<IOCLString>(a->GetItem(0))); });
  t->AddMethod("Duration", {"amount", "units"}, {v.Integer, v.String}, v.Duration, [](S self, L a, Out r) {
    r = As<IOCLFactory>(self)->Duration(As<IOCLInteger>(a->GetItem(0)), As<IOCLString>(a->GetItem(1)));
  });
  t->AddMethod("AbsoluteTimeInterval", {"Lower_limit", "Upper_Limit"}, {v.String, v.String},
               type("AbsoluteTimeInterval"), [](S self, L a, Out r) {
                 r = As<IOCLFactory>(self)->AbsoluteTimeInterval(As<IOCLString>(a->GetItem(0)),
                                                                 As<IOCLString>(a->GetItem(1)));
               });
  t->AddMethod("PhysicalQuantity", {"s"}, {v.String}, v.PhysicalQuantity, [](S self, L a, Out r) {
    r = As<IOCLFactory>(self)->PhysicalQuantity(As<IOCLString>(a->GetItem(0)));
  });
  t->AddMethod("PhysicalQuantity", {"value", "unit"}, {v.Real, v.String}, v.PhysicalQuantity, [](S self, L a, Out r) {
    r = As<IOCLFactory>(self)->PhysicalQuantity(As<IOCLReal>(a->GetItem(0)), As<IOCLString>(a->GetItem(1)));
  });
  // The argument is not used: its type only tells this overload apart.
  t->AddMethod("PhysicalQuantity", {"null"}, {v.Undefined}, v.PhysicalQuantity, [](S self, L, Out r) {
    r = As<IOCLFactory>(self)->PhysicalQuantityOfNull(GetZudazGlobals()->GetUndefined());
  });
  t->AddMethod("PhysicalQuantityInterval", {"Lower_limit", "Upper_Limit"}, {v.String, v.String},
               v.PhysicalQuantityInterval, [](S self, L a, Out r) {
                 r = As<IOCLFactory>(self)->PhysicalQuantityInterval(As<IOCLString>(a->GetItem(0)),
                                                                     As<IOCLString>(a->GetItem(1)));
               });
  t->AddMethod("Ratio", {"s"}, {v.String}, v.Ratio,
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->Ratio(As<IOCLString>(a->GetItem(0))); });
  t->AddMethod("SnomedUtterance", {"s"}, {v.String}, v.SD,
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->SnomedUtterance(As<IOCLString>(a->GetItem(0))); });
  // ZUDAZ is told CodedValue here, while SnomedUtterance is declared as SD, though both C++
  // methods return an IOCLSnomedUtterance.
  t->AddMethod("SnomedCV", {"SMExpression"}, {v.String}, type("CodedValue"),
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->SnomedCV(As<IOCLString>(a->GetItem(0))); });
  t->AddMethod("SnomedCodedValue", {"code", "text"}, {v.String, v.String}, type("CodedValue"), [](S self, L a, Out r) {
    r = As<IOCLFactory>(self)->SnomedCodedValue(As<IOCLString>(a->GetItem(0)), As<IOCLString>(a->GetItem(1)));
  });
  t->AddMethod("Provider", {"s"}, {v.String}, type("Provider"),
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->Provider(As<IOCLString>(a->GetItem(0))); });
  t->AddMethod("Output", {"Text"}, {v.String}, type("Output"),
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->Output(As<IOCLString>(a->GetItem(0))); });
  t->AddMethod("MLM", {"MLMName"}, {v.String}, type("MLM"),
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->MLM(As<IOCLString>(a->GetItem(0))); });
  t->AddMethod("GTS", {"intervals"}, {v.String}, v.GTS,
               [](S self, L a, Out r) { r = As<IOCLFactory>(self)->GTS(As<IOCLString>(a->GetItem(0))); });
  // The value is declared as Any, so no kind is ruled out here; Observation sorts out the kind at
  // run time.
  t->AddMethod("Observation", {"value", "code", "value_type", "reference_range", "abnormal_flag", "observation_date"},
               {v.Any, type("CodedValue"), v.String, v.String, v.String, v.String}, v.Observation,
               [](S self, L a, Out r) {
                 r = As<IOCLFactory>(self)->Observation(a->GetItem(0), As<IOCLCodedValue>(a->GetItem(1)),
                                                        As<IOCLString>(a->GetItem(2)), As<IOCLString>(a->GetItem(3)),
                                                        As<IOCLString>(a->GetItem(4)), As<IOCLString>(a->GetItem(5)));
               });
  t->AddMethod("GLIFDecisionResult", {"question", "answer", "reason", "weight"},
               {v.String, v.Boolean, v.String, v.Integer}, type("GLIFDecisionResult"), [](S self, L a, Out r) {
                 r = As<IOCLFactory>(self)->GLIFDecisionResult(
                     As<IOCLString>(a->GetItem(0)), As<IOCLBoolean>(a->GetItem(1)), As<IOCLString>(a->GetItem(2)),
                     As<IOCLInteger>(a->GetItem(3)));
               });
  t->AddMethod("AnnotatedBoolean", {"value", "reason"}, {v.Boolean, v.String}, v.AnnotatedBoolean,
               [](S self, L a, Out r) {
                 r = As<IOCLFactory>(self)->AnnotatedBoolean(As<IOCLBoolean>(a->GetItem(0)),
                                                             As<IOCLString>(a->GetItem(1)));
               });
  t->AddMethod("HD", {"namespaceID", "universalID", "universalIDType"}, {v.String, v.String, v.String}, v.HD,
               [](S self, L a, Out r) {
                 r = As<IOCLFactory>(self)->HD(As<IOCLString>(a->GetItem(0)), As<IOCLString>(a->GetItem(1)),
                                               As<IOCLString>(a->GetItem(2)));
               });
  // Takes no arguments, so the lambda leaves the list unread.
  t->AddMethod("uniqueID", {}, {}, v.String, [](S self, L, Out r) { r = As<IOCLFactory>(self)->uniqueID(); });
  return t;
}

// The text is read by the new value's own SetAsString, so the accepted formats are those of the
// registered class. AbsoluteTimeInterval uses this for both its limits.
Ref<IOCLAbsoluteTime> TOCLFactory::AbsoluteTime(const Ref<IOCLString>& text) {
  Ref<IOCLAbsoluteTime> time = NewOfType<IOCLAbsoluteTime>("AbsoluteTime");
  time->SetAsString(TextOf(text));
  return time;
}

Ref<IOCLAbsoluteTimeInterval> TOCLFactory::AbsoluteTimeInterval(const Ref<IOCLString>& lower,
                                                               const Ref<IOCLString>& upper) {
  // Both texts are read before the interval is made. The limits are then set in the order given,
  // without comparing them.
  Ref<IOCLAbsoluteTime> first = AbsoluteTime(lower);
  Ref<IOCLAbsoluteTime> second = AbsoluteTime(upper);
  Ref<IOCLAbsoluteTimeInterval> interval = NewOfType<IOCLAbsoluteTimeInterval>("AbsoluteTimeInterval");
  interval->set_lower_limit(first);
  interval->set_upper_limit(second);
  return interval;
}

Ref<IOCLCodedValue> TOCLFactory::CodedValue(const Ref<IOCLString>& text) {
  Ref<IOCLCodedValue> value = NewOfType<IOCLCodedValue>("CodedValue");
  value->SetAsString(TextOf(text));
  return value;
}

Ref<IOCLCodedValue> TOCLFactory::CodedValue(const Ref<IOCLString>& code, const Ref<IOCLString>& codeSystem) {
  // The comparison is exact, so "snomed-ct" takes the path below and stays an ordinary code system
  // name. On this path the code may be a whole expression, and the class registered for
  // "CodedValue" plays no part.
  if (TextOf(codeSystem) == "SNOMED-CT") return As<IOCLCodedValue>(TOCLSnomedUtterance::CreateFromExpression(TextOf(code)));
  Ref<IOCLCodedValue> value = NewOfType<IOCLCodedValue>("CodedValue");
  value->SetCode(TextOf(code));
  value->SetCodeSystem(TextOf(codeSystem));
  return value;
}

// The amount and the units go in as ZUDAZ values, not as C++ ones; no unit name is checked in this
// method.
Ref<IOCLDuration> TOCLFactory::Duration(const Ref<IOCLInteger>& amount, const Ref<IOCLString>& units) {
  Ref<IOCLDuration> duration = NewOfType<IOCLDuration>("Duration");
  duration->SetAmount(As<IOCLInteger>(amount));
  duration->SetUnits(As<IOCLString>(units));
  return duration;
}

Ref<IOCLGLIFDecisionResult> TOCLFactory::GLIFDecisionResult(const Ref<IOCLString>& question,
                                                            const Ref<IOCLBoolean>& answer,
                                                            const Ref<IOCLString>& reason,
                                                            const Ref<IOCLInteger>& weight) {
  Ref<IOCLGLIFDecisionResult> result = NewOfType<IOCLGLIFDecisionResult>("GLIFDecisionResult");
  result->SetAnswer(answer);
  result->SetQuestion(question);
  result->SetReason(reason);
  result->SetWeight(weight);
  return result;
}

Ref<IOCLAnnotatedBoolean> TOCLFactory::AnnotatedBoolean(const Ref<IOCLBoolean>& value, const Ref<IOCLString>& reason) {
  Ref<IOCLAnnotatedBoolean> result = NewOfType<IOCLAnnotatedBoolean>("AnnotatedBoolean");
  result->SetValue(value);
  result->SetReason(reason);
  return result;
}

Ref<IOCLGTS> TOCLFactory::GTS(const Ref<IOCLString>& intervals) {
  Ref<IOCLGTS> gts = NewOfType<IOCLGTS>("GTS");
  gts->SetAsString(TextOf(intervals));
  return gts;
}

Ref<IOCLHD> TOCLFactory::HD(const Ref<IOCLString>& namespaceID, const Ref<IOCLString>& universalID,
                            const Ref<IOCLString>& universalIDType) {
  // Made directly from three texts, so the registry has no say in which class is used.
  return Ref<IOCLHD>(new THDValue(TextOf(namespaceID), TextOf(universalID), TextOf(universalIDType)));
}

// Sets the name on a new MLM value and does nothing more with it: running the MLM is not part of
// this call.
Ref<ZudazMLM::IOCLMLM> TOCLFactory::MLM(const Ref<IOCLString>& name) {
  Ref<ZudazMLM::IOCLMLM> mlm = NewOfType<ZudazMLM::IOCLMLM>("MLM");
  mlm->SetMLMName(name);
  return mlm;
}

// Works in three steps: describe the observation in a new OBX (type, date, identifier), write the
// value to OBX-5 according to the interface it supports, then build the observation from that
// segment.
Ref<IOCLObservation> TOCLFactory::Observation(const Ref<IOCLAny>& value, const Ref<IOCLCodedValue>& code,
                                              const Ref<IOCLString>& valueType, const Ref<IOCLString>&,
                                              const Ref<IOCLString>&, const Ref<IOCLString>& observationDate) {
  // Read once and used twice: as the OBX field and as the date argument of CreateFromOBX.
  const std::string date = TextOf(observationDate);
  Ref<IOBX> obx = As<IOBX>(CreateHL7Segment("OBX", nullptr));
  // Has to come before OBX-5 is written, because the value type decides whether the field holds a
  // coded element or a simple text, which SetTextValue and SetCodedValue then test for.
  obx->SetValue_Type(TextOf(valueType));
  obx->SetDate_Of_Observation(date);
  Ref<IHL7CE> identifier = obx->GetObservation_Identifier();
  // The code argument becomes OBX-3: code, display name and code system fill the first three
  // components of the identifier.
  const Ref<IOCLCodedValue> coded = As<IOCLCodedValue>(code);
  identifier->SetIdentifier(coded->GetCode());
  identifier->SetText(coded->GetDisplayName());
  identifier->SetNameOfCodingSystem(coded->GetCodeSystem());
  // The first interface that matches wins, so the order of these tests matters for a value that
  // supports more than one. A value that supports none of them leaves OBX-5 unset, and the
  // observation is still made.
  if (Ref<IOCLString> text = Supports<IOCLString>(value)) {
    SetTextValue(obx, text->AsString());
  } else if (Ref<IOCLReal> real = Supports<IOCLReal>(value)) {
    SetTextValue(obx, real->AsString());
  } else if (Ref<IOCLCodedValue> concept_ = Supports<IOCLCodedValue>(value)) {
    SetCodedValue(obx, concept_->GetCode(), concept_->GetDisplayName(), concept_->GetCodeSystem());
  } else if (Ref<IOCLBoolean> boolean = Supports<IOCLBoolean>(value)) {
    // Replaces the caller's value type, since a boolean is stored as a SNOMED code. With value
    // type "ST" and the value true, the segment ends up as CE with 31874001, "True", "SNOMED-CT".
    // This has to precede SetCodedValue, so that the field can take all three parts.
    obx->SetValue_Type("CE");
    // Undefined and unknown are put together under one code, so the segment no longer shows which
    // of the two it was. IsUndefined is asked first, before the value is read.
    if (boolean->IsUndefined() || boolean->GetValue() == ZudazTypes::oclUnknown)
      SetCodedValue(obx, "64957009", "Uncertain", "SNOMED-CT");
    else if (boolean->GetValue() == ZudazTypes::oclTrue)
      SetCodedValue(obx, "31874001", "True", "SNOMED-CT");
    else
      SetCodedValue(obx, "64100000", "False", "SNOMED-CT");
  } else if (Ref<IOCLPhysicalQuantity> quantity = Supports<IOCLPhysicalQuantity>(value)) {
    // A quantity is split over two fields: for 5 mg the number goes to OBX-5 and "mg" to the units
    // in OBX-6.
    SetTextValue(obx, FloatToGeneralText(quantity->ValueValue()->GetValue(), 18, -4, '.'));  // HL7 numbers use "."
    Ref<IHL7CE> units = obx->GetUnits();
    units->SetIdentifier(quantity->UnitValue()->AsString());
    // "ISO+" is the HL7 name for its set of unit abbreviations. It is written for every quantity,
    // whatever the unit text is.
    units->SetNameOfCodingSystem("ISO+");
  } else if (Ref<IOCLAbsoluteTime> time = Supports<IOCLAbsoluteTime>(value)) {
    // HL7 dates begin with YYYYMMDD, so for "DT" the text "20240315101500" is cut to "20240315",
    // while other value types keep the time part. A text shorter than eight characters passes
    // unchanged, as substr stops at the end.
    const std::string text = time->GetText();
    SetTextValue(obx, TextOf(valueType) == "DT" ? text.substr(0, 8) : text);
  }
  return TOCLObservation::CreateFromOBX(obx, date, -1, -1);
}

Ref<IOCLOutput> TOCLFactory::Output(const Ref<IOCLString>& text) {
  Ref<IOCLOutput> output = NewOfType<IOCLOutput>("Output");
  output->SetText(text);
  return output;
}

Ref<IOCLPhysicalQuantity> TOCLFactory::PhysicalQuantity(const Ref<IOCLReal>& value, const Ref<IOCLString>& unit) {
  Ref<IOCLPhysicalQuantity> quantity = NewOfType<IOCLPhysicalQuantity>("PhysicalQuantity");
  // SetMeasure takes the unit first and the number second, the reverse of this method's own
  // parameters.
  quantity->SetMeasure(TextOf(unit), As<IOCLReal>(value)->GetValue());
  return quantity;
}

Ref<IOCLPhysicalQuantity> TOCLFactory::PhysicalQuantity(const Ref<IOCLString>& text) {
  // A working copy, because TakeToken cuts the number off its front. "5 mg" gives the number "5"
  // and leaves "mg" as the unit; only the first blank splits, so a unit may contain blanks itself.
  std::string rest = TextOf(text);
  // Must come before the split, which would take "null" for the number.
  if (LowerCase(rest) == "null") return PhysicalQuantityOfNull(GetZudazGlobals()->GetUndefined());
  Ref<IOCLPhysicalQuantity> quantity = NewOfType<IOCLPhysicalQuantity>("PhysicalQuantity");
  const std::string number = TakeToken(rest, ' ');
  quantity->SetMeasure(rest, ReadDecimalText(number));
  return quantity;
}

Ref<IOCLPhysicalQuantityInterval> TOCLFactory::PhysicalQuantityInterval(const Ref<IOCLString>& lower,
                                                                       const Ref<IOCLString>& upper) {
  Ref<IOCLPhysicalQuantityInterval> interval = NewOfType<IOCLPhysicalQuantityInterval>("PhysicalQuantityInterval");
  // Each limit goes through the text form of PhysicalQuantity, so "null" works here too: '5 mg'
  // and 'null' give an interval whose upper limit has no measure.
  interval->set_lower_limit(PhysicalQuantity(lower));
  interval->set_upper_limit(PhysicalQuantity(upper));
  return interval;
}

// The quantity is returned without a call to SetMeasure, and that is what makes it a null one. The
// Undefined overload of ZUDAZ and the text "null" both end here.
Ref<IOCLPhysicalQuantity> TOCLFactory::PhysicalQuantityOfNull(const Ref<IOCLAny>&) {
  return NewOfType<IOCLPhysicalQuantity>("PhysicalQuantity");
}

Ref<IOCLProvider> TOCLFactory::Provider(const Ref<IOCLString>& text) {
  Ref<IOCLProvider> provider = NewOfType<IOCLProvider>("Provider");
  provider->SetAsString(TextOf(text));
  return provider;
}

// For "-2.5e1/4" the separator is '/', the numerator is read from "-2.5e1" and the denominator
// from "4". Nothing is divided here; the two numbers are kept apart.
Ref<IOCLRatio> TOCLFactory::Ratio(const Ref<IOCLString>& text) {
  std::string rest = TextOf(text);
  const char separator = RatioSeparator(rest);
  // Cuts the first part and the separator off rest, so what remains is the denominator. It has to
  // run before rest is read below.
  const std::string first = TakeToken(rest, separator);
  Ref<IOCLRatio> ratio = NewOfType<IOCLRatio>("Ratio");
  ratio->SetNumerator(As<IOCLReal>(TOCLReal::CreateWithValue(ReadDecimalText(first))));
  ratio->SetDenominator(As<IOCLReal>(TOCLReal::CreateWithValue(ReadDecimalText(rest))));
  // The separator is kept with the ratio, so "1:3" and "1/3" stay distinct although their numbers
  // are equal.
  ratio->SetSeparator(NewString(std::string(1, separator)));
  return ratio;
}

// Takes a code and its text as two separate strings, where SnomedCV takes one expression.
Ref<IOCLSnomedUtterance> TOCLFactory::SnomedCodedValue(const Ref<IOCLString>& code, const Ref<IOCLString>& text) {
  return TOCLSnomedUtterance::CreateForCode(TextOf(code), TextOf(text));
}

Ref<IOCLSnomedUtterance> TOCLFactory::SnomedUtterance(const Ref<IOCLString>& text) {
  // Uses the class registered for "SD" and lets it read the text, whereas SnomedCV calls
  // TOCLSnomedUtterance directly and writes no trace.
  Ref<IOCLSnomedUtterance> value = NewOfType<IOCLSnomedUtterance>("SD");
  value->SetAsString(TextOf(text));
  // Traces the value as read back from the parsed form, not the input text, so it has to follow
  // SetAsString.
  ZudazTrace("Snomed Grammar", value->AsText(true));
  return value;
}

Ref<IOCLSnomedUtterance> TOCLFactory::SnomedCV(const Ref<IOCLString>& expression) {
  return TOCLSnomedUtterance::CreateFromExpression(TextOf(expression));
}

// Each call makes a new GUID; a caller that needs the same ID again has to keep the result.
Ref<IOCLString> TOCLFactory::uniqueID() { return NewString(NewGUIDText()); }

}  // namespace Zudaz
