// The text forms of the record classes that the explorers show: the key
// property's text, with a medication's products and an observation's value
// and components after it; the inherited text while the value is undefined
// or its key is unset.
#include "kzvmr/kzvmr.h"
#include "zudaz/symbols/element.h"

namespace kzvmr {

namespace {

// A property's or element's own text; an absent one reads "null".
std::string TextOf(const Ref<IOCLAny>& value) { return value ? value->GetasString() : "null"; }

// "[" + the elements' texts separated by "," + "]", without blanks; empty
// for an unset or empty collection. A collection that holds itself, even
// through other values, stops at the model nesting limit.
std::string ElementsText(const Ref<IOCLCollection>& elements) {
  if (!elements || elements->GetCount() == 0) return "";
  TModelNestingGuard nesting;
  std::string text = "[";
  for (int32_t i = 0, n = elements->GetCount(); i < n; ++i) {
    if (i > 0) text += ",";
    text += TextOf(elements->GetItems(i));
  }
  return text + "]";
}

}  // namespace

std::string TAllergy::GetasString() {
  if (GetunDefined() || !code_) return TOCLAny::GetasString();
  return code_->GetasString();
}

std::string TImmunization::GetasString() {
  if (GetunDefined() || !code_) return TOCLAny::GetasString();
  return code_->GetasString();
}

std::string TProblem::GetasString() {
  if (GetunDefined() || !problemCode_) return TOCLAny::GetasString();
  return problemCode_->GetasString();
}

std::string TProcedure::GetasString() {
  if (GetunDefined() || !code_) return TOCLAny::GetasString();
  return code_->GetasString();
}

std::string TCondition::GetasString() {
  if (GetunDefined() || !code_) return TOCLAny::GetasString();
  return code_->GetasString();
}

std::string TVisit::GetasString() {
  if (GetunDefined() || !service_) return TOCLAny::GetasString();
  return service_->GetasString();
}

std::string TProduct::GetasString() {
  if (GetunDefined() || !code_) return TOCLAny::GetasString();
  std::string text = code_->GetasString();
  if (dose_) text += " = " + dose_->GetasString();
  return text;
}

std::string TMedication::GetasString() {
  if (GetunDefined() || !code_) return TOCLAny::GetasString();
  return code_->GetasString() + " = " + ElementsText(components_);
}

std::string TObservation::GetasString() {
  if (GetunDefined() || !code_) return TOCLAny::GetasString();
  std::string text = code_->GetasString() + " = " + TextOf(value_);
  if (const std::string elements = ElementsText(components_); !elements.empty()) text += " " + elements;
  return text;
}

Ref<TObservation> TObservation::CreateValued(const Ref<IOCLString>& id, const Ref<ICD>& code, const Ref<IOCLAny>& value,
                                             const Ref<IIVL_PQ>& referenceRange, const Ref<ITS>& effectiveDate,
                                             const Ref<TSequence_Observation_>& components) {
  Ref<TObservation> o(new TObservation);
  o->id_ = id;
  o->code_ = code;
  o->value_ = value;
  o->referenceRange_ = referenceRange;
  o->effectiveDate_ = effectiveDate;
  o->components_ = components;
  return o;
}

}  // namespace kzvmr
