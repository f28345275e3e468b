/*
 * Implements coded values, each a code, a display name and a code system, and the relationships
 * that join two of them, and registers both with the language. Comparisons are three-valued: an
 * undefined side gives undefined, not false. Equals passes coded arguments to ConceptEquals, and
 * Implies builds on Equals before it looks at SNOMED ancestors. The Value accessors carry
 * undefinedness into the language, while the plain getters feed keys and XML. TOCLConcept's
 * registration must run before that of TOCLConceptRelationship, which looks up types the first one
 * creates.
 */
#include "zudaz_engine/terminology/codedvalue.h"

#include <cassert>
#include <utility>

#include "framework/core/strutils.h"
#include "framework/xml/xmldoc.h"
#include "hl7/core/hl7matching.h"
#include "platform/sysutils.h"
#include "terminology/snomed/smobjects.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/typedeclarations.h"

namespace ZudazDomainOntology {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;
using ZudazTypes::ICodedValueMatch;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

constexpr const char* kSnomed = "SNOMED-CT";

Ref<IOCLString> Text(const std::string& text) { return TOCLString::CreateWithText(text); }
Ref<IOCLString> UndefinedText() { return TOCLAny::CreateUndefined<TOCLString>(); }

// Ordinal comparison as -1, 0 or 1.
int Ordinal(const std::string& a, const std::string& b) {
  // string::compare promises only a sign, so the result is narrowed to -1, 0 or 1. Codes are
  // ordered as text, not as numbers: "10" comes before "9" and gives -1.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Folds the three-valued Boolean into a plain one: null, undefined and false all count as not
// true.
bool IsTrue(const Ref<IOCLBoolean>& b) { return b && !b->IsUndefined() && b->GetValue() == ZudazTypes::oclTrue; }

Ref<IOCLCodedValue> CodedArg(const Ref<IZudazList>& args, int index) {
  return As<IOCLCodedValue>(args->GetItem(index));
}

}  // namespace

Ref<IOCLCodedValue> TOCLConcept::CreateWithCode(const std::string& code, const std::string& displayName,
                                                const std::string& codeSystem) {
  return Ref<IOCLCodedValue>(new TOCLConcept(code, displayName, codeSystem));
}

Ref<IOCLCodedValue> TOCLConcept::CreateUndefinedConcept() { return TOCLAny::CreateUndefined<TOCLConcept>(); }

// Adds the members a program can use on a coded value. The properties are given no setter.
Ref<IZudazType> TOCLConcept::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("CodedValue", ZudazTypes::zkClass, v.Any, &kOCLConceptClass, IOCLCodedValue::IID);
  // Registered here, without members, because get_defining_attributes below needs it as the
  // element type of its collection. TOCLConceptRelationship::RegisterType later finds this entry
  // and fills it in.
  Ref<IZudazType> relationship = registry->Register("ConceptRelationship", ZudazTypes::zkClass, v.Any,
                                                    &kOCLConceptRelationshipClass, IOCLConceptRelationship::IID);
  t->SetClassName("TOCLConcept");
  Ref<IZudazType> boolean = registry->Find("Boolean");
  Ref<IZudazType> string = registry->Find("String");
  // The argument types are declared as CodedValue, and each function reads its arguments by
  // position, so the order in the name list, the type list and the CodedArg indexes must agree.
  t->AddMethod("concept_equals", {"other_concept"}, {t}, boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLCodedValue>(s)->ConceptEquals(CodedArg(a, 0));
               });
  t->AddMethod("has_relationship", {"other_concept", "relationship"}, {t, t}, boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLCodedValue>(s)->HasRelationship(CodedArg(a, 0), CodedArg(a, 1));
               });
  t->AddMethod("implies", {"other_concept"}, {t}, boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLCodedValue>(s)->Implies(CodedArg(a, 0));
               });
  Ref<IZudazType> defining = ZudazTerminology::DeclareCollectionType(registry, "DefiningAttributes", v.Bag,
                                                                     relationship, IOCLConceptRelationship::IID);
  t->AddMethod("get_defining_attributes", {}, {}, defining,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
                 r = As<IOCLCodedValue>(s)->GetDefiningAttributes();
               });
  t->AddProperty(
      "code", string, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLCodedValue>(s)->CodeValue(); },
      nullptr);
  t->AddProperty(
      "name", string,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLCodedValue>(s)->DisplayNameValue(); }, nullptr);
  t->AddProperty(
      "code_system", string,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLCodedValue>(s)->CodeSystemValue(); }, nullptr);
  t->AddProperty(
      "as_ordinal", v.Integer,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLCodedValue>(s)->AsOrdinal(); }, nullptr);
  return t;
}

// Code "22", name "Pain" and system "LOCAL" give "22^Pain^LOCAL". SetAsString reads the parts back
// in this order, and the "<undefined>" text must be the same in both.
std::string TOCLConcept::AsString() {
  if (IsUndefined()) return "<undefined>";
  return CodeValue()->AsString() + "^" + DisplayNameValue()->AsString() + "^" + CodeSystemValue()->AsString();
}

void TOCLConcept::SetAsString(const std::string& text) {
  if (text == "<undefined>") {
    SetUndefined(true);
    return;
  }
  // TakeToken works on a copy and removes what it returns, so the three calls must stay in the
  // order code, name, code system.
  std::string rest = text;
  SetCode(TakeToken(rest, '^'));
  SetDisplayName(TakeToken(rest, '^'));
  SetCodeSystem(TakeToken(rest, '^'));
}

// Only the code and the code system count, so two values that differ just in display name hash
// alike. For code "A" and system "B" the text is "A:B" and the hash goes 65, 184, 306. Overflow
// simply drops the high bits, as the type is unsigned.
uint32_t TOCLConcept::HashCode() {
  uint32_t h = 0;
  for (const unsigned char c : CodeValue()->AsString() + ":" + CodeSystemValue()->AsString()) h = (h << 1) ^ c;
  return h;
}

// Both keys are the code alone; the code system and the display name take no part.
ZudazCollection::TElementKeys TOCLConcept::GetElementKeys() {
  const std::string code = GetCode();
  return ZudazCollection::CodeKeys(code, code);
}

// The attribute names must match those WriteToXML uses. The type attribute it also writes is not
// looked at here.
void TOCLConcept::ReadFromXML(TXMLNode* element) {
  SetCode(element->GetAttribute("code"));
  SetDisplayName(element->GetAttribute("name"));
  SetCodeSystem(element->GetAttribute("code_system"));
}

// With the type as every value's element carries it, so a coded value
// inside a collection or a property reads back as one.
void TOCLConcept::WriteToXML(TXMLNode* element) {
  element->AddAttribute("zudazType", GetTypeName());
  element->AddAttribute("code", GetCode());
  element->AddAttribute("name", GetDisplayName());
  element->AddAttribute("code_system", GetCodeSystem());
}

// Within one code system the codes decide. Across systems the whole "code^name^system" texts are
// compared, so the display name can affect the order there. A value that is not a coded one is
// left to the base class.
int TOCLConcept::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLCodedValue> coded = Supports<IOCLCodedValue>(other);
  if (!coded) return TOCLAny::CompareTo(other);
  if (SameText(CodeSystemValue()->AsString(), coded->CodeSystemValue()->AsString()))
    return Ordinal(CodeValue()->AsString(), coded->CodeValue()->AsString());
  return Ordinal(AsString(), coded->AsString());
}

// Undefined on either side wins over everything else. A defined value of another type is a plain
// false.
Ref<IOCLBoolean> TOCLConcept::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  if (Ref<IOCLCodedValue> coded = Supports<IOCLCodedValue>(other)) return ConceptEquals(coded);
  return GetZudazGlobals()->GetFalse();
}

// Equal codes are not enough: the code systems must agree too, either as they stand or after
// HashToLocalCode has mapped one side. Both directions are tried, since either side may hold the
// mapped form. Display names are not compared here.
Ref<IOCLBoolean> TOCLConcept::ConceptEquals(const Ref<IOCLCodedValue>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLString> mySystem = CodeSystemValue();
  const std::string local = HashToLocalCode(mySystem->AsString());
  if (IsTrue(CodeValue()->Equals(other->CodeValue()))) {
    Ref<IOCLString> theirSystem = other->CodeSystemValue();
    if (IsTrue(mySystem->Equals(theirSystem)) || IsTrue(mySystem->Equals(Text(HashToLocalCode(other->GetCodeSystem())))) ||
        IsTrue(Text(local)->Equals(theirSystem)))
      return GetZudazGlobals()->GetTrue();
  }
  // Reached when the codes differ and also when they agree but the systems do not. If the argument
  // brings a matching rule of its own, that rule decides, and its answer is returned unchanged,
  // whatever of the three values it is.
  if (Ref<ICodedValueMatch> match = Supports<ICodedValueMatch>(other)) return match->MatchConcept(Self());
  return GetZudazGlobals()->GetFalse();
}

// Code "3" in system "ORDINAL" gives 3. Another system, or a code that is not a number, gives 0,
// so a 0 does not tell whether the value was an ordinal at all. The system name must match
// exactly, including case.
Ref<IOCLInteger> TOCLConcept::AsOrdinal() {
  if (IsUndefined()) return TOCLAny::CreateUndefined<TOCLInteger>();
  if (GetCodeSystem() != "ORDINAL") return TOCLInteger::CreateWithValue(0);
  int64_t n = 0;
  // Reset so that a failed conversion gives 0 whatever it left in n.
  if (!TryStrToInt64(GetCode(), n)) n = 0;
  return TOCLInteger::CreateWithValue(n);
}

// These three give an undefined text for an undefined concept, so comparisons made on them do not
// treat it as one with empty fields.
Ref<IOCLString> TOCLConcept::CodeValue() { return IsUndefined() ? UndefinedText() : Text(code_); }
Ref<IOCLString> TOCLConcept::CodeSystemValue() { return IsUndefined() ? UndefinedText() : Text(codeSystem_); }
Ref<IOCLString> TOCLConcept::DisplayNameValue() { return IsUndefined() ? UndefinedText() : Text(displayName_); }

// Creates a new empty bag on each call, for an undefined concept as well, so callers can go
// through the result without a check.
Ref<IOCLBag> TOCLConcept::GetDefiningAttributes() { return ZudazCollection::TOCLBag::Create(); }

// Neither argument is looked at: a defined concept answers false, an undefined one undefined.
Ref<IOCLBoolean> TOCLConcept::HasRelationship(const Ref<IOCLCodedValue>&, const Ref<IOCLCodedValue>&) {
  if (IsUndefined()) return Zudaz::UndefinedBoolean();
  return GetZudazGlobals()->GetFalse();
}

// Equality is tried first, so a concept implies itself and equal concepts need no terminology
// lookup. After that only two SNOMED codes can still give true, when the other code is among this
// one's ancestors. The direction matters: a narrower concept implies a broader one, not the
// reverse. Otherwise the answer of Equals stands, which keeps an undefined answer from a matching
// rule undefined.
Ref<IOCLBoolean> TOCLConcept::Implies(const Ref<IOCLCodedValue>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLBoolean> result = Equals(other);
  if (IsTrue(result)) return result;
  // The tests run from left to right, so the cache is asked only for a non-empty code and only
  // when both sides are SNOMED.
  if (SameText(codeSystem_, kSnomed) && !code_.empty() && SameText(other->GetCodeSystem(), kSnomed) &&
      GetSMCache()->GetConcept(code_)->HasAncestor(other->GetCode()))
    return GetZudazGlobals()->GetTrue();
  return result;
}

// ---- TOCLConceptRelationship ----------------------------------------------

Ref<IOCLConceptRelationship> TOCLConceptRelationship::CreateWithConcepts(const std::string& code,
                                                                         const std::string& name,
                                                                         const std::string& codeSystem,
                                                                         const Ref<IOCLCodedValue>& firstConcept,
                                                                         const Ref<IOCLCodedValue>& secondConcept) {
  // Checked in debug builds only; with NDEBUG defined the assert disappears, so callers must make
  // sure that both concepts are there.
  assert(firstConcept && secondConcept && "a relationship needs both concepts");
  Ref<TOCLConceptRelationship> r(new TOCLConceptRelationship);
  r->code_ = code;
  r->name_ = name;
  r->codeSystem_ = codeSystem;
  r->first_ = firstConcept;
  r->second_ = secondConcept;
  return r;
}

// Completes the type that TOCLConcept::RegisterType has already entered in the registry. Run
// before it, the lookups of "ConceptRelationship" and "CodedValue" would not find the types it
// creates.
Ref<IZudazType> TOCLConceptRelationship::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  Ref<IZudazType> t = registry->Find("ConceptRelationship");
  t->SetClassName("TOCLConceptRelationship");
  Ref<IZudazType> string = registry->Find("String");
  Ref<IZudazType> coded = registry->Find("CodedValue");
  t->AddProperty(
      "code", string,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLConceptRelationship>(s)->CodeValue(); }, nullptr);
  t->AddProperty(
      "name", string,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLConceptRelationship>(s)->NameValue(); }, nullptr);
  t->AddProperty(
      "code_system", string,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLConceptRelationship>(s)->CodeSystemValue(); },
      nullptr);
  t->AddProperty(
      "second_concept", coded,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLConceptRelationship>(s)->SecondConcept(); },
      nullptr);
  t->AddProperty(
      "first_concept", coded,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLConceptRelationship>(s)->FirstConcept(); },
      nullptr);
  return t;
}

std::string TOCLConceptRelationship::AsString() {
  // Takes the getter as a member pointer so that one null check serves all six calls. A
  // relationship without one of its concepts shows empty parts instead of following a null
  // pointer.
  auto part = [](const Ref<IOCLCodedValue>& c, std::string (IOCLCodedValue::*get)()) {
    return c ? ((*c).*get)() : std::string();
  };
  return "{\"FirstConcept\":{\"Code\":" + part(first_, &IOCLCodedValue::GetCode) +
         ", \"Name\":" + part(first_, &IOCLCodedValue::GetDisplayName) +
         ", \"CodeSystem\":" + part(first_, &IOCLCodedValue::GetCodeSystem) + "}, \"Relationship\":{\"Code\":" + code_ +
         ", \"Name\":" + name_ + ", \"CodeSystem\":" + codeSystem_ +
         "}, \"SecondConcept\":{\"Code\":" + part(second_, &IOCLCodedValue::GetCode) +
         ", \"Name\":" + part(second_, &IOCLCodedValue::GetDisplayName) +
         ", \"CodeSystem\":" + part(second_, &IOCLCodedValue::GetCodeSystem) + "}}";
}

// Unlike the accessors of a concept, these three do not check for undefined: the stored text is
// returned as it is, empty if it was never set.
Ref<IOCLString> TOCLConceptRelationship::CodeValue() { return Text(code_); }
Ref<IOCLString> TOCLConceptRelationship::CodeSystemValue() { return Text(codeSystem_); }
Ref<IOCLString> TOCLConceptRelationship::NameValue() { return Text(name_); }

}  // namespace ZudazDomainOntology
