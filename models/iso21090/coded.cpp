// The hand-written rules of CD and CS, and the comparison of coded values
// behind them.
#include <typeinfo>
#include <vector>

#include "framework/core/registrar.h"
#include "framework/core/snomedlookup.h"
#include "iso21090/TBL.h"
#include "iso21090/TCD.h"
#include "iso21090/TCS.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TST.h"
#include "models/iso21090/cdutils.h"
#include "models/iso21090/termmap.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// Decides whether one coded value equals or implies another, and builds the CD and CS methods on
// those answers. The comparisons answer unknown for a missing value, then copy both sides into
// TCoded through Read and work on the copied texts, trying equal codes before the term map or the
// lookup service. A step that decides true or false ends the search, while unknown leads on to the
// next step or to the translations. Nothing is kept between calls here; the lookup and the term
// mapper are fetched when a step needs them.
Ref<IOCLBoolean> Unknown() { return TOCLBoolean::FromExtendedBoolean(rtti_unknown); }
Ref<IOCLBoolean> True() { return TOCLBoolean::FromExtendedBoolean(rtti_true); }
// False counts as decided too, so a no from the taxonomy or the lookup ends the search before any
// translation is tried.
bool Decided(const Ref<IOCLBoolean>& r) { return r->GetasExtendedBoolean() != rtti_unknown; }
bool IsTrue(const Ref<IOCLBoolean>& r) { return r->GetasExtendedBoolean() == rtti_true; }

// The text of a String; empty for an absent or undefined one.
std::string Text(const Ref<IOCLString>& s) { return s && !s->GetunDefined() ? s->GetasString() : std::string(); }

// A CD or CS as the comparisons read it: each member once, through its getter.
struct TCoded {
  // Serves only to compare identity and to mark presence: a default TCoded, with null here, stands
  // for a missing coding.
  const void* self = nullptr;
  // Tells whether the getter returned an object, not whether it has text: an undefined code sets
  // this and leaves code empty.
  bool hasCode = false;
  bool hasCodeSystemName = false;
  std::string code;
  std::string codeSystem;
  std::string codeSystemName;
};

template <class T>
TCoded Read(T* v) {
  TCoded c;
  c.self = v;
  const Ref<IOCLString> code = v->Getcode(), name = v->GetcodeSystemName();
  c.hasCode = static_cast<bool>(code);
  c.code = Text(code);
  c.codeSystem = Text(v->GetcodeSystem());
  c.hasCodeSystemName = static_cast<bool>(name);
  c.codeSystemName = Text(name);
  return c;
}

// Different code systems don't rule out a match by name: "1.2" with name "X" matches "1.3" with
// name "X". If one side has only a code system and the other only a name, the answer is false.
// Empty texts match nothing.
TRTTIExtendedBoolean Match(const TCoded& a, const TCoded& b) {
  if (!a.codeSystem.empty() && a.codeSystem == b.codeSystem) return rtti_true;
  if (!a.codeSystemName.empty() && a.codeSystemName == b.codeSystemName) return rtti_true;
  if (!a.codeSystem.empty() || !b.codeSystem.empty() || !a.codeSystemName.empty() || !b.codeSystemName.empty())
    return rtti_false;
  return rtti_unknown;  // neither says which code system it belongs to
}

bool Snomed(const TCoded& v) { return v.codeSystemName == kSnomedCodeSystemName || v.codeSystem == kSnomedCodeSystem; }

// Equal codes alone aren't enough: "42" on both sides with no code system on either leaves Match
// unknown, so they don't count as the same code.
bool SameCode(const TCoded& a, const TCoded& b) {
  return a.hasCode && a.code == b.code && Match(a, b) == rtti_true;
}

// Gives an empty reference when no usable service is found; each caller turns that into its own
// undefined value with a message.
Ref<IebIntfSnomedLookup> SnomedLookup() {
  return Supports<IebIntfSnomedLookup>(Registrar()->GetService("IebIntfSnomedLookup", "ANY", true));
}

// Asked only when both values are SNOMED CT.
Ref<IOCLBoolean> SnomedStep(const TCoded& a, const TCoded& b) {
  Ref<IebIntfSnomedLookup> lookup = SnomedLookup();
  // This undefined Boolean reads as unknown, so the callers still go on to translations, yet it
  // carries the message if it is returned in the end.
  if (!lookup) return As<IOCLBoolean>(TOCLAny::CreateWithError(TOCLBooleanValue::kRuntimeClass, kNoSnomedServer));
  return TOCLBoolean::FromBoolean(lookup->Implies(a.code, b.code));
}

bool HasTranslations(TCD* cd) {
  const Ref<TSequence_CD_> t = cd->Gettranslation();
  return t && t->GetCount() > 0;
}

// The CD itself, then its translations in order.
std::vector<Ref<TCD>> AllCodings(const Ref<TCD>& cd) {
  std::vector<Ref<TCD>> codings{cd};
  if (const Ref<TSequence_CD_> t = cd->Gettranslation()) {
    const int32_t n = t->GetCount();
    codings.reserve(static_cast<size_t>(n) + 1);
    // Null items are kept; CDImpliesCD turns them into a TCoded without self.
    for (int32_t i = 0; i < n; ++i) codings.push_back(t->GetItem(i));
  }
  return codings;
}

// CD implies CD of two codings without their translations; a coding
// without self is a missing value.
Ref<IOCLBoolean> ImpliesWithoutTranslations(const TCoded& a, const TCoded& b) {
  if (!a.self || !b.self) return Unknown();
  // Identity has to be tested apart from the codes: a coding without any code system implies
  // itself, though SameCode would not say so.
  if (a.self == b.self) return True();
  if (SameCode(a, b)) return True();
  if (Snomed(b) && Snomed(a)) return SnomedStep(a, b);
  return Unknown();
}

Ref<IOCLBoolean> TaxonomyTest(const TCoded& cd, const std::string& taxonomyName) {
  // Returns before GetTermMapper is called, so a value that can't be looked up doesn't touch the
  // term map.
  if (!cd.hasCode || !cd.hasCodeSystemName || taxonomyName.empty()) return Unknown();
  return TOCLBoolean::FromBoolean(GetTermMapper()->ContainsCode(cd.code, cd.codeSystemName, taxonomyName));
}

}  // namespace

Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCD>& a, const Ref<TCD>& b) {
  return TOCLBoolean::FromExtendedBoolean(a && b ? Match(Read(a.get()), Read(b.get())) : rtti_unknown);
}
Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCD>& a, const Ref<TCS>& b) {
  return TOCLBoolean::FromExtendedBoolean(a && b ? Match(Read(a.get()), Read(b.get())) : rtti_unknown);
}
Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCS>& a, const Ref<TCD>& b) {
  return TOCLBoolean::FromExtendedBoolean(a && b ? Match(Read(a.get()), Read(b.get())) : rtti_unknown);
}
Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCS>& a, const Ref<TCS>& b) {
  return TOCLBoolean::FromExtendedBoolean(a && b ? Match(Read(a.get()), Read(b.get())) : rtti_unknown);
}

bool IsSnomed(const Ref<TCD>& v) { return v && Snomed(Read(v.get())); }
bool IsSnomed(const Ref<TCS>& v) { return v && Snomed(Read(v.get())); }

Ref<IOCLBoolean> InTaxonomy(const Ref<TCD>& cd, const std::string& taxonomyName) {
  return cd ? TaxonomyTest(Read(cd.get()), taxonomyName) : Unknown();
}

Ref<IOCLBoolean> CDEqualsCD(const Ref<TCD>& a, const Ref<TCD>& b) {
  if (!a || !b) return Unknown();
  if (a.get() == b.get()) return True();
  return SameCode(Read(a.get()), Read(b.get())) ? True() : Unknown();
}

Ref<IOCLBoolean> CDImpliesCD(const Ref<TCD>& a, const Ref<TCD>& b, bool useTranslations) {
  if (!a || !b) return Unknown();
  const TCoded ca = Read(a.get()), cb = Read(b.get());
  Ref<IOCLBoolean> result = ImpliesWithoutTranslations(ca, cb);
  // Returning the first result, not a new unknown, keeps the message of a missing SNOMED CT server
  // when there are no translations to try.
  if (!useTranslations || Decided(result) || (!HasTranslations(a.get()) && !HasTranslations(b.get())))
    return result;
  // Each coding is read once, not once per pair.
  std::vector<TCoded> left, right;
  for (const Ref<TCD>& x : AllCodings(a)) left.push_back(x ? Read(x.get()) : TCoded());
  for (const Ref<TCD>& y : AllCodings(b)) right.push_back(y ? Read(y.get()) : TCoded());
  result = Unknown();
  // Each left coding meets all right ones before the next left one. With two translations on a and
  // one on b that makes up to 3 x 2 = 6 pairs, the first being a and b themselves. The first
  // decided pair wins even when it is false, so the order of the translations can change the
  // answer.
  for (const TCoded& x : left)
    for (const TCoded& y : right) {
      result = ImpliesWithoutTranslations(x, y);
      if (Decided(result)) return result;
    }
  return result;  // the last pair's
}

Ref<IOCLBoolean> CDImpliesCS(const Ref<TCD>& a, const Ref<TCS>& b, bool useTranslations) {
  if (!a || !b) return Unknown();
  // The two classes differ, so the objects are compared as plain addresses.
  if (static_cast<const void*>(a.get()) == static_cast<const void*>(b.get())) return True();
  const TCoded ca = Read(a.get()), cb = Read(b.get());
  if (SameCode(ca, cb)) return True();
  Ref<IOCLBoolean> result = Unknown();
  // A taxonomy concept is never asked of SNOMED CT.
  if (cb.codeSystemName == kTaxonomyCodeSystemName)
    result = TaxonomyTest(ca, cb.code);
  else if (Snomed(cb) && Snomed(ca))
    result = SnomedStep(ca, cb);
  // A false from the taxonomy or from SNOMED CT returns here, so translations can't overturn it.
  // Past this line the sequence was found to be present and not empty, which the loop relies on.
  if (!useTranslations || Decided(result) || !HasTranslations(a.get())) return result;
  result = Unknown();
  const Ref<TSequence_CD_> translations = a->Gettranslation();
  for (int32_t i = 0, n = translations->GetCount(); i < n; ++i) {
    // Passing false keeps this to one level: a translation's own translations aren't followed. A
    // null item gives unknown and the loop goes on.
    result = CDImpliesCS(translations->GetItem(i), b, false);
    if (Decided(result)) return result;
  }
  return result;
}

Ref<IOCLBoolean> CSImpliesCD(const Ref<TCS>& a, const Ref<TCD>& b, bool useTranslations) {
  if (!a || !b) return Unknown();
  if (static_cast<const void*>(a.get()) == static_cast<const void*>(b.get())) return True();
  const TCoded ca = Read(a.get()), cb = Read(b.get());
  if (SameCode(ca, cb)) return True();
  Ref<IOCLBoolean> result = Unknown();
  // Unlike CDImpliesCS there is no taxonomy step here: a CD on the right is compared by code or
  // through SNOMED CT only.
  if (Snomed(cb) && Snomed(ca)) result = SnomedStep(ca, cb);
  if (!useTranslations || Decided(result)) return result;
  // Starts again from plain unknown, also when b has no translations.
  result = Unknown();
  if (const Ref<TSequence_CD_> translations = b->Gettranslation())
    for (int32_t i = 0, n = translations->GetCount(); i < n; ++i) {
      // The CS stays on the left and each translation of b takes b's place, again one level deep.
      result = CSImpliesCD(a, translations->GetItem(i), false);
      if (Decided(result)) return result;
    }
  return result;
}

// There is no translation step for two CS values, so the one attempt is final and an undefined
// Boolean from SnomedStep goes straight to the caller.
Ref<IOCLBoolean> CSImpliesCS(const Ref<TCS>& a, const Ref<TCS>& b) {
  if (!a || !b) return Unknown();
  if (a.get() == b.get()) return True();
  const TCoded ca = Read(a.get()), cb = Read(b.get());
  if (SameCode(ca, cb)) return True();
  if (Snomed(cb) && Snomed(ca)) return SnomedStep(ca, cb);
  return Unknown();
}

Ref<IOCLString> SnomedDisplayName(const std::string& code) {
  Ref<IebIntfSnomedLookup> lookup = SnomedLookup();
  if (!lookup) return As<IOCLString>(TOCLAny::CreateWithError(TOCLString::kRuntimeClass, kNoSnomedLookup));
  // The lookup is fetched before the try, so errors from the registrar pass out, while those of
  // GetPreferredTerm become an undefined String reading "class name: message".
  try {
    return TOCLString::Create(lookup->GetPreferredTerm(code));
  } catch (const Exception& e) {
    return As<IOCLString>(TOCLAny::CreateWithError(TOCLString::kRuntimeClass, e.ClassName() + ": " + e.Message()));
  } catch (const std::exception& e) {
    return As<IOCLString>(
        TOCLAny::CreateWithError(TOCLString::kRuntimeClass, TypeNameOf(typeid(e)) + ": " + e.what()));
  }
}

Ref<IOCLString> TCD::GetcodeSystem() {
  // A new undefined String each time; the property stays unset.
  return codeSystem_ ? codeSystem_ : As<IOCLString>(TOCLAny::CreateWithError(TOCLString::kRuntimeClass, ""));
}

// As with the code system, an unset name comes back as an undefined String and not as null; Text
// reads it as empty, so Match treats it as not set.
Ref<IOCLString> TCD::GetcodeSystemName() {
  return codeSystemName_ ? codeSystemName_
                         : As<IOCLString>(TOCLAny::CreateWithError(TOCLString::kRuntimeClass, ""));
}

// The display name goes before the code: "Asthma" with code "J45" gives "Asthma". Only presence is
// tested, so a display name that is set but undefined is still the one asked.
std::string TCD::GetasString() {
  if (GetunDefined()) return TANY::GetasString();
  if (displayName_) return displayName_->GetasString();
  if (code_) return code_->GetasString();
  return TANY::GetasString();
}

// A value that isn't a CD gives false, and so does an unknown comparison, since bool has no third
// state.
bool TCD::isEqual(const Ref<IOCLAny>& other) {
  const Ref<TCD> cd = Supports<TCD>(other);
  return cd && IsTrue(CDEqualsCD(Ref<TCD>(this), cd));
}

// The operators always allow translations; only the CS to CS form has no such choice.
Ref<TBL> TCD::opIMPLIES_CS(const Ref<TCS>& other) { return TBL::CreateValued(CDImpliesCS(Ref<TCD>(this), other, true)); }
Ref<TBL> TCD::opIMPLIES_CD(const Ref<TCD>& other) { return TBL::CreateValued(CDImpliesCD(Ref<TCD>(this), other, true)); }
Ref<TBL> TCS::opIMPLIES_CS(const Ref<TCS>& other) { return TBL::CreateValued(CSImpliesCS(Ref<TCS>(this), other)); }
Ref<TBL> TCS::opIMPLIES_CD(const Ref<TCD>& other) { return TBL::CreateValued(CSImpliesCD(Ref<TCS>(this), other, true)); }
