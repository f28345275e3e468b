/*
 * Gives a coded element of an HL7 v2 segment the behaviour of a terminology concept, or holds
 * three texts of its own when no element is behind it. The accessors first ask whether ce_ is set:
 * if so they read and write the element, otherwise they fall back to TOCLConcept. useAlternate_,
 * set once at creation, picks the code pair the readers answer. ConceptFromCE builds on this and
 * turns elements coded in SNOMED-CT into utterances, while other elements become plain coded
 * values.
 */
#include "zudaz_engine/clinical/codedvalue.h"

#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7matching.h"
#include "platform/sysutils.h"
#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace Zudaz {

using ZudazDatatypes::TOCLString;
using ZudazDomainOntology::TOCLConcept;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IZudazList;

Ref<IOCLCodedValue> TOCLCodedvalue::CreateFromCE(const Ref<IHL7CE>& ce) {
  // A relative or history entry made without its code.
  if (!ce) return CreateUndefined<TOCLCodedvalue>();
  Ref<TOCLCodedvalue> value(new TOCLCodedvalue);
  value->ce_ = As<IHL7CE>(ce);
  // For an element ^^^B^Beta^S2 this is true, so GetCode answers B and GetCodeSystem answers S2.
  // With both codes empty it stays false and the primary components are read.
  value->useAlternate_ = ce->GetIdentifier().empty() && !ce->GetAlternateIdentifier().empty();
  return Ref<IOCLCodedValue>(static_cast<IOCLCodedValue*>(value.get()));
}

Ref<IOCLCodedValue> TOCLCodedvalue::Create(const std::string& code, const std::string& displayName,
                                           const std::string& codeSystem) {
  Ref<TOCLCodedvalue> value(new TOCLCodedvalue);
  value->TOCLConcept::SetCode(code);
  value->TOCLConcept::SetDisplayName(displayName);
  value->TOCLConcept::SetCodeSystem(codeSystem);
  return Ref<IOCLCodedValue>(static_cast<IOCLCodedValue*>(value.get()));
}

Ref<ZudazTypes::IZudazType> TOCLCodedvalue::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>&) {
  return ZudazTypes::ZudazTypeVariables().CodedValue;
}

// The IHL7CE methods in the class use ce_ without a check, so a value without an element must
// refuse that interface here, before a query can lead a caller to them.
bool TOCLCodedvalue::GetInterface(const TGUID& iid, void** obj) {
  // Without a CE it is a plain coded value: nothing to delegate to, and no
  // match of its own (the plain equality would hand the question back).
  if (!ce_ && (iid == IHL7CE::IID || iid == ZudazTypes::ICodedValueMatch::IID)) return false;
  return ImplementsValue::GetInterface(iid, obj);
}

std::string TOCLCodedvalue::AsString() {
  if (!HasCE()) return "<undefined>";
  return ce_->GetIdentifier() + "^" + ce_->GetText() + "^" + ce_->GetNameOfCodingSystem() + "^" +
         ce_->GetAlternateIdentifier() + "^" + ce_->GetAlternateText() + "^" + ce_->GetNameOfAlternateCodingSystem();
}

Ref<ZudazTypes::IZudazType> TOCLCodedvalue::GetZudazType() { return ZudazTypes::ZudazTypeVariables().CodedValue; }

Ref<ZudazTypes::IOCLAny> TOCLCodedvalue::CallMethod(const std::string& name, const Ref<IZudazList>& arguments) {
  const std::string upper = UpperCase(name);
  // The concept's own methods take precedence, and a null result from them counts as not handled.
  // The three names below are tried after that, and a name that matches nothing raises.
  if (Ref<ZudazTypes::IOCLAny> result = TOCLConcept::CallMethod(upper, arguments)) return result;
  if (!upper.empty() && upper[0] == 'G') {
    if (upper == "GET_CODE") return CodeValue();
    if (upper == "GET_CODE_SYSTEM") return CodeSystemValue();
    if (upper == "GET_NAME") return DisplayNameValue();
  }
  RaiseUnknownMethod(upper);
}

std::string TOCLCodedvalue::GetCode() {
  if (!ce_) return TOCLConcept::GetCode();
  return useAlternate_ ? ce_->GetAlternateIdentifier() : ce_->GetIdentifier();
}

std::string TOCLCodedvalue::GetCodeSystem() {
  if (!ce_) return TOCLConcept::GetCodeSystem();
  return useAlternate_ ? ce_->GetNameOfAlternateCodingSystem() : ce_->GetNameOfCodingSystem();
}

std::string TOCLCodedvalue::GetDisplayName() {
  if (!ce_) return TOCLConcept::GetDisplayName();
  return useAlternate_ ? ce_->GetAlternateText() : ce_->GetText();
}

void TOCLCodedvalue::SetCode(const std::string& text) {
  if (ce_) ce_->SetIdentifier(text);
  else TOCLConcept::SetCode(text);
}

void TOCLCodedvalue::SetCodeSystem(const std::string& text) {
  if (ce_) ce_->SetNameOfCodingSystem(text);
  else TOCLConcept::SetCodeSystem(text);
}

void TOCLCodedvalue::SetDisplayName(const std::string& text) {
  if (ce_) ce_->SetText(text);
  else TOCLConcept::SetDisplayName(text);
}

// An undefined value on either side gives an undefined answer, not false. The other side's code is
// read through CodeValue, so an element read by its alternate pair is compared by that pair. With
// A in S1 and B in S2 here, another value B in S2 is equal.
Ref<IOCLBoolean> TOCLCodedvalue::ConceptEquals(const Ref<IOCLCodedValue>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  if (!ce_) return TOCLConcept::ConceptEquals(other);
  const std::string code = other->CodeValue()->AsString(), system = other->CodeSystemValue()->AsString();
  return GetZudazGlobals()->GetBoolean(CEHasCodeInSystem(ce_.get(), code, system, true));
}

ZudazCollection::TElementKeys TOCLCodedvalue::GetElementKeys() {
  if (!HasCE()) return TOCLConcept::GetElementKeys();
  // An empty code is no key: every CE without an alternate would share it.
  const std::string id = ce_->GetIdentifier(), alternate = ce_->GetAlternateIdentifier();
  // Codes A and B give the keys A and B; A alone gives A twice, and B alone gives B twice.
  return ZudazCollection::CodeKeys(id.empty() ? alternate : id, alternate.empty() ? id : alternate);
}

Ref<IOCLBoolean> TOCLCodedvalue::MatchConcept(const Ref<ZudazTypes::IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IOCLCodedValue> coded = Supports<IOCLCodedValue>(other);
  // A defined value of some other kind is a definite mismatch, so this is false where the absent
  // case above is undefined.
  if (!coded) return GetZudazGlobals()->GetFalse();
  return ConceptEquals(coded);
}

// The primary pair is asked before the alternate one, whatever useAlternate_ says.
// 3^Moderate^ORDINAL gives 3; an ORDINAL code that is no integer gives 0, while an element without
// an ORDINAL system gives undefined.
Ref<IOCLInteger> TOCLCodedvalue::AsOrdinal() {
  if (!HasCE()) return CreateUndefined<ZudazDatatypes::TOCLInteger>();
  auto ordinal = [](const std::string& text) {
    int32_t n = 0;
    return ZudazDatatypes::TOCLInteger::CreateWithValue(TryStrToInt(text, n) ? n : 0);
  };
  if (ce_->GetNameOfCodingSystem() == "ORDINAL") return ordinal(ce_->GetIdentifier());
  if (ce_->GetNameOfAlternateCodingSystem() == "ORDINAL") return ordinal(ce_->GetAlternateIdentifier());
  return CreateUndefined<ZudazDatatypes::TOCLInteger>();
}

Ref<ZudazTypes::IOCLString> TOCLCodedvalue::CodeValue() {
  if (!HasCE()) return TOCLConcept::CodeValue();
  return TOCLString::CreateWithText(GetCode());
}

Ref<ZudazTypes::IOCLString> TOCLCodedvalue::CodeSystemValue() {
  if (!HasCE()) return TOCLConcept::CodeSystemValue();
  return TOCLString::CreateWithText(GetCodeSystem());
}

Ref<ZudazTypes::IOCLString> TOCLCodedvalue::DisplayNameValue() {
  if (!HasCE()) return TOCLConcept::DisplayNameValue();
  // An empty alternate text falls back to the text.
  const std::string alternate = ce_->GetAlternateText();
  // For ^Cough^^B^^S2 this answers Cough, where GetDisplayName answers the empty alternate text.
  return TOCLString::CreateWithText(useAlternate_ && !alternate.empty() ? alternate : ce_->GetText());
}

// ---- The concept of a coded element --------------------------------------------------

Ref<ZudazTypes::IOCLAny> ConceptFromCE(IHL7CE* ce) {
  using ZudazSnomedCT::TOCLSnomedUtterance;
  if (!ce) return TOCLAny::CreateUndefined<TOCLConcept>();
  // The SNOMED-CT branches wrap this separate element, so the coded value they build does not
  // write into the segment. The last return wraps ce itself and does write through.
  Ref<IHL7CE> work(new TDefaultCE);
  if (ce->GetNameOfCodingSystem() == "SNOMED-CT") {
    const std::string id = ce->GetIdentifier();
    // An identifier with a plus sign is handed over whole as an expression; one without it is
    // treated as a single code.
    if (id.find('+') != std::string::npos) return TOCLSnomedUtterance::CreateFromExpression(id);
    AssignCE(ce, work.get());
    return TOCLSnomedUtterance::CreateForConcept(TOCLCodedvalue::CreateFromCE(work));
  }
  if (ce->GetNameOfAlternateCodingSystem() == "SNOMED-CT") {
    const std::string id = ce->GetAlternateIdentifier();
    if (id.find('+') != std::string::npos) return TOCLSnomedUtterance::CreateFromExpression(id);
    // The alternate triplet promoted: the primary code moves to the alternate place.
    work->SetNameOfCodingSystem("SNOMED-CT");
    // Code A in system L with alternate 7 in SNOMED-CT becomes 7 with alternate A in L, so GetCode
    // answers 7 and A can still match.
    work->SetIdentifier(id);
    work->SetText(ce->GetText());
    work->SetAlternateIdentifier(ce->GetIdentifier());
    work->SetNameOfAlternateCodingSystem(ce->GetNameOfCodingSystem());
    return TOCLSnomedUtterance::CreateForConcept(TOCLCodedvalue::CreateFromCE(work));
  }
  return TOCLCodedvalue::CreateFromCE(Ref<IHL7CE>(ce));
}

}  // namespace Zudaz
