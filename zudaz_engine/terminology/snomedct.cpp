/*
 * Turns SNOMED CT expressions into typed values that can be compared, tested for subsumption, put
 * in canonical form and validated, and registers those types with their methods and properties.
 * Load copies a parsed expression into sequences of focus concepts, loose attributes and attribute
 * groups; an attribute's value is again an utterance, so the structure nests. Text forms, the
 * refinement test and attribute validation answer from the parsed object kept alongside, while
 * counts, code comparison and subsumption walk the sequences. concept_ is held separately: the
 * coded value given by the caller or built from text. Facts about concepts come from the shared
 * terminology cache.
 */
#include "zudaz_engine/terminology/snomedct.h"

#include <exception>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/xml/xmldoc.h"
#include "platform/sysutils.h"
#include "terminology/expressions/snomedctparser.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/smobjects.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/cts.h"

namespace ZudazSnomedCT {

using Zudaz::GetZudazGlobals;
using Zudaz::IsAbsentOrUndefined;
using Zudaz::TOCLAny;
using ZudazDatatypes::TOCLBoolean;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;
using ZudazDomainOntology::TOCLConcept;
using ZudazDomainOntology::TOCLConceptRelationship;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

Ref<IOCLString> Text(const std::string& text) { return TOCLString::CreateWithText(text); }
Ref<IOCLString> UndefinedText() { return TOCLAny::CreateUndefined<TOCLString>(); }
Ref<IOCLInteger> UndefinedInteger() { return TOCLAny::CreateUndefined<TOCLInteger>(); }
Ref<IOCLSequence> NewSequence() { return ZudazCollection::TOCLSequence::Create(); }

// The logic is three-valued: a null or undefined boolean is neither true nor false, so a failed
// IsTrue does not mean IsFalse. The validation loops depend on this, stopping at a definite false
// and going on after an undefined answer.
bool IsTrue(const Ref<IOCLBoolean>& b) { return b && !b->IsUndefined() && b->GetValue() == ZudazTypes::oclTrue; }
bool IsFalse(const Ref<IOCLBoolean>& b) { return b && !b->IsUndefined() && b->GetValue() == ZudazTypes::oclFalse; }

// Brings the result of compare, which may have any magnitude, to -1, 0 or 1. Codes are ordered as
// text, not as numbers: "22298006" against "195967001" gives 1 because '2' sorts above '1',
// although the number is smaller.
int Ordinal(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Ref<IOCLCodedValue> ConceptOf(const Ref<IebCodedValue>& parsed) {
  return TOCLConcept::CreateWithCode(parsed->GetCode(), parsed->GetDisplayName(), parsed->GetCodingSystem());
}

// The code of a value expression's first focus concept, for a canonical item.
std::string ValueCode(const Ref<IOCLSnomedAttribute>& attribute) {
  // The value must have at least one focus concept. Further focus concepts, and any refinement
  // nested in the value, do not reach the canonical item.
  return attribute->GetValueExpression()->FocusConceptAt(0)->GetCode();
}

void AddItem(IsmCanonicalList* list, const Ref<IOCLSnomedAttribute>& attribute) {
  // An item pairs a relationship with a target. For the attribute 363698007=74281007 it holds the
  // relationship that 363698007 maps to and the target code 74281007.
  Ref<IsmCanonicalItem> item(
      new TsmCanonicalItem(ConceptIdToRelationship(attribute->GetAttributeConcept()->GetCode()), ValueCode(attribute)));
  list->Add(item.get(), false);
}

// The detail tuple a validation reports: always an error.
void AddDetail(const Ref<IOCLSequence>& details, const Ref<IOCLAny>& codeInError, const std::string& id,
               const std::string& text) {
  ZudazCTS::AddValidationDetail(details, codeInError, GetZudazGlobals()->GetTrue(), id, text);
}

// Never raises: the value is made whatever the log can do.
void LogConstructionFailure(const std::exception& e) {
  // The catch-all covers fetching the framework and its log as well as the write. CreateForConcept
  // calls this from inside its own handler, so an exception let through here would reach its
  // caller.
  try {
    GetFramework()->GetLog()->LogException(&e, "TOCLSnomedUtterance.CreateForConcept");
  } catch (...) {
  }
}

}  // namespace

// ---- Construction ----------------------------------------------------------

Ref<IOCLSnomedUtterance> TOCLSnomedUtterance::CreateForConcept(const Ref<IOCLCodedValue>& value) {
  // Null input and a failed parse both end in an undefined value rather than an exception, so
  // callers have to test IsUndefined. Only the parse failure is logged.
  Ref<TOCLSnomedUtterance> sd(new TOCLSnomedUtterance);
  // The caller's object is kept, not a copy, so the setters and the name filled in by
  // GetDisplayName show in it too. It is stored before parsing and stays there when the parse
  // fails, though GetConcept then answers an undefined concept.
  sd->concept_ = value;
  if (!value) {
    sd->SetUndefined(true);
    return sd;
  }
  try {
    sd->Load(ParseSnomedExpression(value->GetCode(), value->GetDisplayName()));
  } catch (const std::exception& e) {
    sd->SetUndefined(true);
    LogConstructionFailure(e);
  }
  return sd;
}

// The code goes through the same parse as any expression, so the failure rule of CreateForConcept
// applies: bad text gives an undefined, logged value.
Ref<IOCLSnomedUtterance> TOCLSnomedUtterance::CreateForCode(const std::string& code, const std::string& displayName) {
  return CreateForConcept(TOCLConcept::CreateWithCode(code, displayName, kSnomedCodingSystem));
}

Ref<IOCLSnomedUtterance> TOCLSnomedUtterance::CreateFromExpression(const std::string& text) {
  // Unlike CreateForConcept, text that does not parse is neither logged nor marked undefined here.
  // The new value then has no components and an empty text form, but GetCode still returns the
  // text it was given.
  Ref<IOCLSnomedUtterance> sd(new TOCLSnomedUtterance);
  sd->SetAsString(text);
  return sd;
}

Ref<IOCLSnomedUtterance> TOCLSnomedUtterance::CreateFromParsed(const Ref<IebSnomedUtterance>& parsed) {
  // concept_ stays unset because no coded value or source text comes with the parsed object.
  // GetCode can then answer only for a single focus concept without refinement and is empty
  // otherwise. Exceptions from Load propagate.
  Ref<TOCLSnomedUtterance> sd(new TOCLSnomedUtterance);
  sd->Load(parsed);
  return sd;
}

// Appends to whatever the sequences already hold, so it must run on a fresh value or after they
// have been dropped, as SetAsString does. parsed must not be null.
void TOCLSnomedUtterance::Load(const Ref<IebSnomedUtterance>& parsed) {
  parsed_ = parsed;
  Ref<IOCLSequence> focus = GetFocusConcepts();
  for (int32_t i = 0; i < parsed->GetFocusConceptCount(); ++i) focus->Add(ConceptOf(parsed->GetFocusConcept(i)));
  // A null list means the expression has no loose attributes. The sequence is then not created,
  // and readers of ungrouped_ must allow for null; the groups below follow the same rule.
  if (Ref<IInterfaceList> attributes = parsed->GetUngroupedAttributes()) {
    Ref<IOCLSequence> ungrouped = GetAttributes();
    for (int32_t i = 0; i < attributes->Count(); ++i)
      ungrouped->Add(TOCLSnomedAttribute::CreateFromParsed(parsed->GetUngroupedAttribute(i)));
  }
  if (Ref<IInterfaceList> groups = parsed->GetAttributeGroups()) {
    Ref<IOCLSequence> mine = GetAttributeGroups();
    for (int32_t i = 0; i < groups->Count(); ++i)
      mine->Add(TOCLSnomedAttributeGroup::CreateFromParsed(parsed->GetAttributeGroup(i)));
  }
}

void TOCLSnomedUtterance::SetAsString(const std::string& text) {
  // Set before the parse and whatever its outcome, so the given text stays available through
  // GetCode even when it is no valid expression.
  concept_ = TOCLConcept::CreateWithCode(text, "", kSnomedCodingSystem);
  Ref<IebSnomedUtterance> result;
  try {
    Ref<ISnomedCTParser> parser = CreateSnomedCTParser();
    if (parser->Parse(text)) result = parser->GetYacc()->Utterance;
  } catch (const Exception&) {
    // Text that does not parse leaves the components as they were.
  }
  if (!result) return;
  // Replaced, not added to: the value shows the one expression it was given.
  focus_ = nullptr;
  groups_ = nullptr;
  ungrouped_ = nullptr;
  Load(result);
}

void TOCLSnomedUtterance::InitializeFrom(const Ref<IOCLAny>& source) {
  // A source that is not a string is ignored and leaves the value as it was.
  if (Ref<IOCLString> text = Supports<IOCLString>(source)) SetAsString(text->AsString());
}

void TOCLSnomedUtterance::ReadFromXML(TXMLNode* element) {
  const std::string text = element->GetAttribute("zudazValue");
  // The marker is the one AsString produces for an undefined value, so an undefined value written
  // by WriteToXML reads back as undefined instead of being parsed as an expression. Both places
  // must use the same spelling.
  if (text == "<undefined>")
    SetUndefined(true);
  else
    SetAsString(text);
}

void TOCLSnomedUtterance::WriteToXML(TXMLNode* element) {
  element->AddAttribute("zudazType", GetTypeName());
  // Only the non-verbose text is stored; the components are rebuilt from it by parsing when the
  // element is read.
  element->AddAttribute("zudazValue", AsString());
}

// ---- Registration ----------------------------------------------------------

Ref<IZudazType> TOCLSnomedUtterance::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t =
      registry->Register("SD", ZudazTypes::zkClass, v.Any, &kOCLSnomedUtteranceClass, IOCLSnomedUtterance::IID);
  t->SetClassName("TOCLSnomedUtterance");
  t->AddMethod("validate", {}, {}, v.Boolean, [](const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
    r = As<IOCLSnomedUtterance>(s)->ValidateValue();
  });
  t->AddMethod("verbose_form", {}, {}, v.String,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
                 r = As<IOCLSnomedUtterance>(s)->VerboseFormValue();
               });
  // Two methods share the name "implies" and differ in the parameter type: a string holding a
  // concept id here, another SD value in the next registration.
  t->AddMethod("implies", {"conceptid"}, {v.String}, v.Boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLSnomedUtterance>(s)->ImpliesConceptId(As<IOCLString>(a->GetItem(0)));
               });
  // The type takes itself as parameter type, which works because t was already obtained from
  // Register above.
  t->AddMethod("implies", {"other_concept"}, {t}, v.Boolean,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 r = As<IOCLSnomedUtterance>(s)->ImpliesExpression(As<IOCLSnomedUtterance>(a->GetItem(0)));
               });
  t->AddMethod("get_canonical_form", {}, {}, v.String,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
                 r = As<IOCLSnomedUtterance>(s)->CanonicalFormValue();
               });
  using Read = ZudazTypes::TZudazReadBody;
  // The table lives only for this call and refers to the entries of the type variables without
  // copying them. The read bodies capture nothing, so they can be kept after the table is gone.
  struct Property {
    const char* name;
    const Ref<IZudazType>& type;
    Read read;
  } const properties[] = {
      {"concepts", v.Sequence,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->GetFocusConcepts(); }},
      {"count", v.Integer,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->FocusCountValue(); }},
      {"groups", v.Groups,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->GetAttributeGroups(); }},
      {"group_count", v.Integer,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->GroupCountValue(); }},
      {"attributes", v.Attributes,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->GetAttributes(); }},
      {"attribute_count", v.Integer,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->AttributeCountValue(); }},
      {"synonyms", v.Bag,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->SynonymsValue(); }},
      {"preferred_name", v.String,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedUtterance>(s)->PreferredNameValue(); }},
      {"top_level_concept_id", v.String,
       [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) {
         r = As<IOCLSnomedUtterance>(s)->TopLevelConceptIdValue();
       }},
  };
  // No write body is passed for these properties, only a read body.
  for (const Property& p : properties) t->AddProperty(p.name, p.type, p.read, nullptr);
  return t;
}

// ---- Values and text forms -------------------------------------------------

std::string TOCLSnomedUtterance::AsString() { return IsUndefined() ? "<undefined>" : AsText(false); }

Ref<IZudazType> TOCLSnomedUtterance::GetZudazType() { return ZudazTypeVariables().SD; }

// Empty when nothing has been parsed. Equals, AsString and the element keys all build on the
// non-verbose form.
std::string TOCLSnomedUtterance::AsText(bool verbose) { return parsed_ ? parsed_->AsText(verbose) : std::string(); }

Ref<IOCLString> TOCLSnomedUtterance::VerboseFormValue() {
  return IsUndefined() ? UndefinedText() : Text(AsText(true));
}

int TOCLSnomedUtterance::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLSnomedUtterance> sd = Supports<IOCLSnomedUtterance>(other);
  // Codes can be compared only when both sides have a focus concept; otherwise the base class
  // decides the order.
  if (FocusCount() == 0 || !sd || sd->GetFocusConcepts()->Count() == 0) return TOCLAny::CompareTo(other);
  // Only the first focus concept counts, so two values with the same first concept and different
  // refinements compare as 0 although Equals tells them apart.
  return Ordinal(FirstFocusCode(), sd->FocusConceptAt(0)->GetCode());
}

Ref<IOCLBoolean> TOCLSnomedUtterance::Equals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  // Two expressions are equal when their non-verbose texts match exactly. This is a comparison of
  // text, not of meaning: the same attributes in a different order make a different text. Use the
  // implication methods to compare by subsumption.
  if (Ref<IOCLSnomedUtterance> sd = Supports<IOCLSnomedUtterance>(other))
    return GetZudazGlobals()->GetBoolean(AsText(false) == sd->AsText(false));
  if (Ref<IOCLCodedValue> coded = Supports<IOCLCodedValue>(other)) {
    // A plain SNOMED CT coded value is parsed first and then compared the other way round. This
    // recurses just once, since Self() is an utterance and the inner call ends at the text
    // comparison above. If the code does not parse, the temporary is undefined and so is the
    // answer.
    if (coded->GetCodeSystem() == kSnomedCodingSystem) return CreateForConcept(coded)->Equals(Self());
    // For a value from another code system only a single focus concept can match, and its own
    // Equals decides.
    if (FocusCount() == 1 && IsTrue(FocusConceptAt(0)->Equals(other))) return GetZudazGlobals()->GetTrue();
  }
  return GetZudazGlobals()->GetFalse();
}

uint32_t TOCLSnomedUtterance::HashCode() { return concept_ ? concept_->HashCode() : TOCLAny::HashCode(); }

ZudazCollection::TElementKeys TOCLSnomedUtterance::GetElementKeys() {
  // An element is keyed by its text as well as its code, the two forms under which Equals can find
  // it equal to another value.
  return ZudazCollection::CodeKeys(AsText(false), GetCode());
}

// ---- Components ------------------------------------------------------------

Ref<IOCLSequence> TOCLSnomedUtterance::GetFocusConcepts() {
  // Created on first use, so callers never get null. The sequence handed out is the value's own,
  // and what a caller adds to it becomes part of the value; the two getters below work alike.
  if (!focus_) focus_ = NewSequence();
  return focus_;
}
Ref<IOCLSequence> TOCLSnomedUtterance::GetAttributes() {
  if (!ungrouped_) ungrouped_ = NewSequence();
  return ungrouped_;
}
Ref<IOCLSequence> TOCLSnomedUtterance::GetAttributeGroups() {
  if (!groups_) groups_ = NewSequence();
  return groups_;
}

// Reads the field directly, so merely asking for the count does not create an empty sequence.
int TOCLSnomedUtterance::FocusCount() { return focus_ ? focus_->Count() : 0; }
// An empty string stands for no focus concept. Callers that look the code up in the cache should
// test FocusCount first.
std::string TOCLSnomedUtterance::FirstFocusCode() { return FocusCount() > 0 ? FocusConceptAt(0)->GetCode() : ""; }

Ref<IOCLSnomedAttribute> TOCLSnomedUtterance::AttributeAt(int index) {
  return As<IOCLSnomedAttribute>(GetAttributes()->GetItem(index));
}
Ref<IOCLCodedValue> TOCLSnomedUtterance::FocusConceptAt(int index) {
  return As<IOCLCodedValue>(GetFocusConcepts()->GetItem(index));
}
Ref<IOCLSnomedAttributeGroup> TOCLSnomedUtterance::GroupAt(int index) {
  return As<IOCLSnomedAttributeGroup>(GetAttributeGroups()->GetItem(index));
}
void TOCLSnomedUtterance::SetAttributeAt(int index, const Ref<IOCLSnomedAttribute>& attribute) {
  GetAttributes()->Put(index, attribute);
}
void TOCLSnomedUtterance::SetFocusConceptAt(int index, const Ref<IOCLCodedValue>& value) {
  GetFocusConcepts()->Put(index, value);
}
void TOCLSnomedUtterance::SetGroupAt(int index, const Ref<IOCLSnomedAttributeGroup>& group) {
  GetAttributeGroups()->Put(index, group);
}

void TOCLSnomedUtterance::Sort() {
  GetFocusConcepts()->Sort();
  if (groups_) groups_->Sort();
  if (ungrouped_) ungrouped_->Sort();
}

Ref<IOCLInteger> TOCLSnomedUtterance::FocusCountValue() {
  // Undefined and empty are kept apart: an undefined value has an undefined count, a defined value
  // without focus concepts has zero.
  if (IsUndefined()) return UndefinedInteger();
  return focus_ ? TOCLInteger::CreateWithValue(focus_->Count()) : GetZudazGlobals()->GetZero();
}
Ref<IOCLInteger> TOCLSnomedUtterance::AttributeCountValue() {
  if (IsUndefined()) return UndefinedInteger();
  return ungrouped_ ? TOCLInteger::CreateWithValue(ungrouped_->Count()) : GetZudazGlobals()->GetZero();
}
Ref<IOCLInteger> TOCLSnomedUtterance::GroupCountValue() {
  return groups_ ? TOCLInteger::CreateWithValue(groups_->Count()) : GetZudazGlobals()->GetZero();
}

// The parsed object decides, not the sequences, so a value that was never parsed has no
// refinement.
bool TOCLSnomedUtterance::HasRefinement() { return parsed_ && parsed_->IsComposite(); }

// ---- Concept information ---------------------------------------------------

Ref<IOCLString> TOCLSnomedUtterance::PreferredNameValue() {
  // With several focus concepts the name of the first one is given. Without one there is nothing
  // to look up, hence undefined rather than empty text.
  if (IsUndefined() || FocusCount() == 0) return UndefinedText();
  return Text(GetSMCache()->GetConcept(FirstFocusCode())->GetPreferredTerm());
}

// The concept row's top-level column, which the attribute validation reads too.
Ref<IOCLString> TOCLSnomedUtterance::TopLevelConceptIdValue() {
  if (IsUndefined() || FocusCount() == 0) return UndefinedText();
  return Text(GetSMCache()->GetConcept(FirstFocusCode())->GetColumn8Text());
}

Ref<IOCLBag> TOCLSnomedUtterance::SynonymsValue() {
  // The result is a bag in every case, empty when nothing was parsed, so callers can iterate
  // without testing for undefined.
  Ref<IOCLBag> bag = ZudazCollection::TOCLBag::Create();
  if (parsed_) {
    const TStringList& synonyms = parsed_->GetSynonyms();
    for (int32_t i = 0; i < synonyms.Count(); ++i) bag->Add(Text(synonyms[i]));
  }
  return bag;
}

// A relationship row names the attribute type (column 1) and its target
// (column 13). The rows are read as the reply holds them: the cache's
// attribute answer hands out the concepts registered under the type ids,
// which lose the target when the type concept was known before.
Ref<IOCLBag> TOCLSnomedUtterance::GetDefiningAttributes() {
  Ref<IOCLBag> bag = ZudazCollection::TOCLBag::Create();
  Ref<ISMCache> cache = GetSMCache();
  // Each relationship needs this value as its source in the form of a coded value; the cast
  // selects that interface from those the class implements.
  Ref<IOCLCodedValue> self(static_cast<IOCLCodedValue*>(this));
  for (int i = 0; i < FocusCount(); ++i) {
    // Query and builder are made anew for each focus concept, so the rows read below belong to
    // that concept alone.
    Ref<ISMAttributeQuery> query = cache->NewAttributeQuery(FocusConceptAt(i)->GetCode());
    query->SetDefining(true);
    TMFQSnomed builder(nullptr);
    // Zero or a negative count means no rows for this concept; the others are still asked.
    if (builder.FindAttributes(query.get(), "DEFAULT") <= 0) continue;
    for (int32_t k = 0; k < builder.RowCount(); ++k) {
      Ref<IRDT> row = builder.GetRow(k);
      Ref<ISMConcept> type = cache->GetConcept(row->GetColumn(1));
      // One row with type id T in column 1 and target id X in column 13 becomes the relationship T
      // from this value to X. The type's term comes from the cache; the target is passed without a
      // name, which GetDisplayName looks up when it is asked for.
      bag->Add(TOCLConceptRelationship::CreateWithConcepts(type->GetConceptId(), type->GetPreferredTerm(),
                                                           kSnomedCodingSystem, self,
                                                           As<IOCLCodedValue>(CreateForCode(row->GetColumn(13), ""))));
    }
  }
  return bag;
}

// ---- Canonical forms and subsumption ---------------------------------------

Ref<IsmCanonicalList> TOCLSnomedUtterance::BuildCanonicalForm(bool option) {
  Ref<ISMCache> cache = GetSMCache();
  // A list of its own: items are added to it.
  Ref<IsmCanonicalList> first = cache->GetCanonicalForm(FirstFocusCode(), option);
  // The list from the cache is copied item by item, since adding this value's attributes to the
  // cached list itself would change what later callers get for the same concept.
  Ref<IsmCanonicalList> list(new TsmCanonicalList(first->GetCaption()));
  for (int32_t i = 0; i < first->Count(); ++i) list->Add(first->GetItem(i).get(), false);
  // Starts at 1 because the first focus concept's items were copied above. For A+B with one loose
  // attribute the list ends up with the items of A, then those of B, then the attribute's.
  for (int i = 1; i < FocusCount(); ++i)
    list->AddAll(cache->GetCanonicalForm(FocusConceptAt(i)->GetCode(), option).get(), false);
  if (ungrouped_)
    for (int i = 0; i < ungrouped_->Count(); ++i) AddItem(list.get(), AttributeAt(i));
  if (groups_)
    for (int g = 0; g < groups_->Count(); ++g) {
      // Grouping is lost here: the attributes of every group go into the same flat list as the
      // loose ones.
      Ref<IOCLSnomedAttributeGroup> group = GroupAt(g);
      const int n = group->GetAttributes()->Count();
      for (int i = 0; i < n; ++i) AddItem(list.get(), group->AttributeAt(i));
    }
  return list;
}

Ref<IOCLString> TOCLSnomedUtterance::CanonicalFormValue() {
  if (IsUndefined()) return UndefinedText();
  TStringList lines;
  // The form with option true is the one shown to users of the type; the implication tests pass
  // false. The lines are then joined into one comma-separated string.
  BuildCanonicalForm(true)->WriteTo(lines);
  return Text(lines.CommaText());
}

// Whether implied is contained in this value's own form, a more specific
// value standing for a more general one.
Ref<IOCLBoolean> TOCLSnomedUtterance::CanonicalImplication(const Ref<IsmCanonicalList>& implied) {
  Ref<IsmCanonicalList> own = BuildCanonicalForm(false);
  return GetZudazGlobals()->GetBoolean(implied->IsContainedIn(own.get(), true));
}

Ref<IOCLBoolean> TOCLSnomedUtterance::ImpliesConceptId(const Ref<IOCLString>& conceptId) {
  // An absent id gives undefined, not false, so that a missing operand is not mistaken for a
  // negative answer.
  if (IsUndefined() || IsAbsentOrUndefined(conceptId)) return Zudaz::UndefinedBoolean();
  Ref<ISMCache> cache = GetSMCache();
  const std::string id = conceptId->AsString();
  // Tried first because ancestry settles the question without building any canonical form. One
  // focus concept below the id is enough.
  for (int i = 0; i < FocusCount(); ++i)
    if (cache->GetConcept(FocusConceptAt(i)->GetCode())->HasAncestor(id)) return GetZudazGlobals()->GetTrue();
  // Without a refinement the focus concepts are all the value says, so their ancestry was the full
  // answer. With one, its attributes may still make the value fall under the id, which needs the
  // canonical forms.
  if (!HasRefinement()) return GetZudazGlobals()->GetFalse();
  cache->GetConcept(id);
  return CanonicalImplication(cache->GetCanonicalForm(id, false));
}

Ref<IOCLBoolean> TOCLSnomedUtterance::ImpliesExpression(const Ref<IOCLSnomedUtterance>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  // Equal expressions imply each other, so the text comparison comes first and spares the cache.
  // Both sides are defined utterances here, so the result is a definite true or false.
  Ref<IOCLBoolean> result = Equals(other);
  if (IsTrue(result)) return result;
  // A refined target cannot be settled by the ancestry of concepts, as its attributes count too,
  // so the canonical forms are compared directly.
  if (other->HasRefinement()) return CanonicalImplication(other->BuildCanonicalForm(false));
  if (other->GetFocusConcepts()->Count() > 0) {
    const std::string target = other->FocusConceptAt(0)->GetCode();
    Ref<ISMCache> cache = GetSMCache();
    for (int i = 0; i < FocusCount(); ++i)
      if (cache->GetConcept(FocusConceptAt(i)->GetCode())->HasAncestor(target)) return GetZudazGlobals()->GetTrue();
  }
  // With no refinement on either side there is nothing left to compare, and result still holds the
  // false from Equals.
  if (!HasRefinement()) return result;
  return CanonicalImplication(other->BuildCanonicalForm(false));
}

Ref<IOCLBoolean> TOCLSnomedUtterance::Implies(const Ref<IOCLCodedValue>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return Zudaz::UndefinedBoolean();
  Ref<IOCLBoolean> result = Equals(other);
  if (IsTrue(result)) return result;
  // The code system is matched ignoring case. For any other code system there is no subsumption to
  // ask about, and the answer of Equals stands.
  if (SameText(other->GetCodeSystem(), kSnomedCodingSystem)) return ImpliesConceptId(Text(other->GetCode()));
  return result;
}

// ---- Validation ------------------------------------------------------------

Ref<IOCLBoolean> TOCLSnomedUtterance::ValidateValue() {
  if (IsUndefined()) return Zudaz::UndefinedBoolean();
  // Unlike an undefined value, a defined one without a focus concept is invalid.
  if (FocusCount() == 0) return GetZudazGlobals()->GetFalse();
  Ref<IOCLBoolean> result = GetZudazGlobals()->GetTrue();
  try {
    const std::string code = FirstFocusCode();
    // The concept itself is not used; the lookup is made for its failure, which the handler below
    // turns into false.
    GetSMCache()->GetConcept(code);
    Ref<IOCLString> focus = Text(code);
    bool failed = false;
    // The first false ends both loops, as failed also guards the one over the groups. Every
    // attribute is checked against the first focus concept only.
    for (int i = 0; ungrouped_ && i < ungrouped_->Count() && !failed; ++i) {
      result = AttributeAt(i)->ValidateFor(focus);
      failed = IsFalse(result);
    }
    for (int g = 0; groups_ && g < groups_->Count() && !failed; ++g) {
      result = GroupAt(g)->ValidateFor(focus);
      failed = IsFalse(result);
    }
  } catch (const EHL7FailedMethod&) {
    // Only EHL7FailedMethod counts as a finding about the value. Other exceptions, such as those
    // that do not concern validity, propagate to the caller.
    result = GetZudazGlobals()->GetFalse();
  }
  return result;
}

Ref<IOCLBoolean> TOCLSnomedUtterance::ValidateDetailed(int& errorCount, int& warningCount,
                                                       const Ref<IOCLSequence>& details) {
  Ref<IOCLCodedValue> self(static_cast<IOCLCodedValue*>(this));
  // This test also catches values whose text failed to parse, since they have no components; they
  // are reported as E005 instead of giving undefined as ValidateValue does.
  if (FocusCount() == 0) {
    ++errorCount;
    AddDetail(details, self, "E005", "no focus concept");
    return GetZudazGlobals()->GetFalse();
  }
  Ref<IOCLBoolean> result = GetZudazGlobals()->GetTrue();
  try {
    const std::string code = FirstFocusCode();
    // Raised inside the try on purpose of control flow: the handler below counts it and reports
    // its message as an E005 detail, like a failed concept lookup. ValidateValue has no such check
    // digit test.
    if (!IsValidSnomedId(code)) E_Factory()->RaiseError<EHL7FailedMethod>(this, "Invalid Snomed Check digit check");
    GetSMCache()->GetConcept(code);
    Ref<IOCLString> focus = Text(code);
    for (int i = 0; ungrouped_ && i < ungrouped_->Count(); ++i) {
      Ref<IOCLSnomedAttribute> attribute = AttributeAt(i);
      result = attribute->ValidateFor(focus);
      if (IsFalse(result)) {
        // Reporting stops at the first invalid qualifier, so the counts tell that the value
        // failed, not how many attributes are wrong. warningCount is left as it came in.
        ++errorCount;
        AddDetail(details, attribute->GetAttributeConcept(), "E010", "Invalid qualifier");
        return result;
      }
    }
    for (int g = 0; groups_ && g < groups_->Count(); ++g) {
      Ref<IOCLSnomedAttributeGroup> group = GroupAt(g);
      result = group->ValidateFor(focus);
      if (IsFalse(result)) {
        ++errorCount;
        // A group is validated as a whole and does not say which attribute failed, so its first
        // attribute stands for it in the detail.
        AddDetail(details, group->AttributeAt(0)->GetAttributeConcept(), "E010", "Invalid qualifier");
        return result;
      }
    }
  } catch (const EHL7FailedMethod& e) {
    ++errorCount;
    AddDetail(details, self, "E005", e.Message());
    return GetZudazGlobals()->GetFalse();
  }
  return result;
}

// ---- The coded value -------------------------------------------------------

Ref<IOCLCodedValue> TOCLSnomedUtterance::GetConcept() {
  // Callers get an undefined concept instead of null and can call methods on the result directly.
  if (IsUndefined() || !concept_) return TOCLConcept::CreateUndefinedConcept();
  return concept_;
}

Ref<IOCLBoolean> TOCLSnomedUtterance::ConceptEquals(const Ref<IOCLCodedValue>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other) || !concept_) return Zudaz::UndefinedBoolean();
  return concept_->ConceptEquals(other);
}

std::string TOCLSnomedUtterance::GetCode() {
  // A lone concept answers with its own id. For a compound such as A+B, with two focus concepts,
  // or a refined expression, the code is that of concept_, which is the whole text the value was
  // made from.
  if (!HasRefinement() && FocusCount() == 1) return FirstFocusCode();
  return concept_ ? concept_->GetCode() : std::string();
}

std::string TOCLSnomedUtterance::GetCodeSystem() { return concept_ ? concept_->GetCodeSystem() : std::string(); }

std::string TOCLSnomedUtterance::GetDisplayName() {
  if (!concept_) return std::string();
  // An empty name is looked up once and written into concept_, so later calls need no cache
  // access. This getter can therefore change the value and can raise when the lookup fails.
  if (concept_->GetDisplayName().empty())
    concept_->SetDisplayName(GetSMCache()->GetConcept(concept_->GetCode())->GetPreferredTerm());
  return concept_->GetDisplayName();
}

Ref<IOCLInteger> TOCLSnomedUtterance::AsOrdinal() {
  if (IsUndefined()) return UndefinedInteger();
  // Only the code system "ORDINAL" carries a number in its code: there "3" gives 3 and "abc" gives
  // 0. Zero can thus mean a real zero, unreadable text or another code system.
  if (GetCodeSystem() != "ORDINAL") return TOCLInteger::CreateWithValue(0);
  int64_t n = 0;
  if (!TryStrToInt64(GetCode(), n)) n = 0;
  return TOCLInteger::CreateWithValue(n);
}

Ref<IOCLString> TOCLSnomedUtterance::CodeValue() { return IsUndefined() ? UndefinedText() : Text(GetCode()); }

Ref<IOCLString> TOCLSnomedUtterance::CodeSystemValue() {
  if (IsUndefined() || !concept_) return UndefinedText();
  return concept_->CodeSystemValue();
}

Ref<IOCLString> TOCLSnomedUtterance::DisplayNameValue() {
  return IsUndefined() ? UndefinedText() : Text(GetDisplayName());
}

Ref<IOCLBoolean> TOCLSnomedUtterance::HasRelationship(const Ref<IOCLCodedValue>& other,
                                                      const Ref<IOCLCodedValue>& relationship) {
  // The terminology question is left to concept_, so a value built straight from a parsed object,
  // which has none, answers undefined.
  if (IsUndefined() || !concept_) return Zudaz::UndefinedBoolean();
  return concept_->HasRelationship(other, relationship);
}

void TOCLSnomedUtterance::SetCode(const std::string& text) {
  // Without a concept there is nothing to hold the text and the call has no effect; the next two
  // setters do the same.
  if (concept_) concept_->SetCode(text);
}
void TOCLSnomedUtterance::SetCodeSystem(const std::string& text) {
  if (concept_) concept_->SetCodeSystem(text);
}
void TOCLSnomedUtterance::SetDisplayName(const std::string& text) {
  if (concept_) concept_->SetDisplayName(text);
}

// ---- TOCLSnomedAttribute ---------------------------------------------------

Ref<IOCLSnomedAttribute> TOCLSnomedAttribute::CreateFromParsed(const Ref<IebSnomedAttribute>& parsed) {
  Ref<TOCLSnomedAttribute> a(new TOCLSnomedAttribute);
  a->attributeConcept_ = ConceptOf(parsed->GetName());
  // The value is an utterance with its own Load, which comes back here for the attributes it
  // contains. The recursion ends at a value without attributes.
  a->value_ = TOCLSnomedUtterance::CreateFromParsed(parsed->GetValue());
  a->parsed_ = parsed;
  return a;
}

Ref<IZudazType> TOCLSnomedAttribute::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("SnomedAttribute", ZudazTypes::zkClass, v.Any, &kOCLSnomedAttributeClass,
                                         IOCLSnomedAttribute::IID);
  t->SetClassName("TOCLSnomedAttribute");
  // The type is looked up by name at this point, so "CodedValue" has to be registered before this
  // type for the two concept properties to get it.
  Ref<IZudazType> coded = registry->Find("CodedValue");
  t->AddProperty(
      "code", v.String, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttribute>(s)->CodeValue(); },
      nullptr);
  t->AddProperty(
      "name", v.String, [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttribute>(s)->NameValue(); },
      nullptr);
  t->AddProperty(
      "code_system", v.String,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttribute>(s)->CodeSystemValue(); }, nullptr);
  t->AddProperty(
      "first_concept", coded,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttribute>(s)->GetFirstConcept(); }, nullptr);
  t->AddProperty(
      "second_concept", coded,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttribute>(s)->GetSecondConcept(); },
      nullptr);
  return t;
}

int TOCLSnomedAttribute::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLSnomedAttribute> a = Supports<IOCLSnomedAttribute>(other);
  if (!a) return TOCLAny::CompareTo(other);
  // Orders by the attribute's concept and ignores its value, so two attributes of the same kind
  // with different values compare as 0.
  return Ordinal(GetAttributeConcept()->GetCode(), a->GetAttributeConcept()->GetCode());
}

Ref<IOCLCodedValue> TOCLSnomedAttribute::GetAttributeConcept() {
  // The undefined concept is made for each call and not stored; it lets callers chain a method
  // without testing for null.
  return attributeConcept_ ? attributeConcept_ : TOCLConcept::CreateUndefinedConcept();
}
Ref<IOCLSnomedUtterance> TOCLSnomedAttribute::GetValueExpression() {
  // An empty utterance is created and kept when there is no value, so the result is never null but
  // may have no focus concept.
  if (!value_) value_ = Ref<IOCLSnomedUtterance>(new TOCLSnomedUtterance);
  return value_;
}
Ref<IOCLString> TOCLSnomedAttribute::CodeValue() { return GetAttributeConcept()->CodeValue(); }
Ref<IOCLString> TOCLSnomedAttribute::CodeSystemValue() { return GetZudazGlobals()->GetSnomedCodeSystem(); }
Ref<IOCLString> TOCLSnomedAttribute::NameValue() { return GetAttributeConcept()->DisplayNameValue(); }
Ref<IOCLCodedValue> TOCLSnomedAttribute::GetSecondConcept() { return GetValueExpression()->GetConcept(); }
std::string TOCLSnomedAttribute::AsText(bool verbose) { return parsed_ ? parsed_->AsText(verbose) : std::string(); }

Ref<IOCLBoolean> TOCLSnomedAttribute::ValidateFor(const Ref<IOCLString>& focusCode) {
  // Validation needs the parsed attribute. Without it or a focus code the answer is undefined,
  // which the validation loops of the utterance do not treat as a failure.
  if (!parsed_ || IsAbsentOrUndefined(focusCode)) return Zudaz::UndefinedBoolean();
  return TOCLBoolean::CreateFromFlag(parsed_->Validate(focusCode->AsString()));
}

// ---- TOCLSnomedAttributeGroup ----------------------------------------------

TOCLSnomedAttributeGroup::TOCLSnomedAttributeGroup() : attributes_(NewSequence()) {}

Ref<IOCLSnomedAttributeGroup> TOCLSnomedAttributeGroup::CreateFromParsed(const Ref<IebSnomedAttributeGroup>& parsed) {
  Ref<TOCLSnomedAttributeGroup> g(new TOCLSnomedAttributeGroup);
  g->parsed_ = parsed;
  // The attributes keep their order in the expression, which matters because CompareTo and the
  // validation detail both use the one at index 0.
  for (int32_t i = 0; i < parsed->GetCount(); ++i)
    g->attributes_->Add(TOCLSnomedAttribute::CreateFromParsed(parsed->GetAttribute(i)));
  return g;
}

Ref<IZudazType> TOCLSnomedAttributeGroup::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("SnomedAttributeGroup", ZudazTypes::zkClass, v.Any,
                                         &kOCLSnomedAttributeGroupClass, IOCLSnomedAttributeGroup::IID);
  t->SetClassName("TOCLSnomedAttributeGroup");
  t->AddProperty(
      "attributes", v.Sequence,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttributeGroup>(s)->GetAttributes(); },
      nullptr);
  t->AddProperty(
      "count", v.Integer,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttributeGroup>(s)->CountValue(); }, nullptr);
  t->AddProperty(
      "groupID", v.String,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLSnomedAttributeGroup>(s)->GroupIdValue(); },
      nullptr);
  return t;
}

int TOCLSnomedAttributeGroup::CompareTo(const Ref<IOCLAny>& other) {
  Ref<IOCLSnomedAttributeGroup> g = Supports<IOCLSnomedAttributeGroup>(other);
  // Two groups are ordered by their first attributes alone. If either side has none, or other is
  // no group, the base class decides.
  if (attributes_->Count() == 0 || !g || g->GetAttributes()->Count() == 0) return TOCLAny::CompareTo(other);
  return AttributeAt(0)->CompareTo(g->AttributeAt(0));
}

// No null test is needed as elsewhere, because the constructor creates attributes_.
Ref<IOCLInteger> TOCLSnomedAttributeGroup::CountValue() { return TOCLInteger::CreateWithValue(attributes_->Count()); }
std::string TOCLSnomedAttributeGroup::AsText(bool verbose) {
  return parsed_ ? parsed_->AsText(verbose) : std::string();
}
Ref<IOCLSnomedAttribute> TOCLSnomedAttributeGroup::AttributeAt(int index) {
  return As<IOCLSnomedAttribute>(attributes_->GetItem(index));
}
Ref<IOCLString> TOCLSnomedAttributeGroup::GroupIdValue() {
  // A group that was not parsed has an empty name, not an undefined one.
  return Text(parsed_ ? parsed_->GetGroupName() : std::string());
}
void TOCLSnomedAttributeGroup::SetAttributeAt(int index, const Ref<IOCLSnomedAttribute>& attribute) {
  attributes_->Put(index, attribute);
}
Ref<IOCLBoolean> TOCLSnomedAttributeGroup::ValidateFor(const Ref<IOCLString>& focusCode) {
  // Follows the same rule as a single attribute, but the parsed group judges all its attributes in
  // one answer.
  if (!parsed_ || IsAbsentOrUndefined(focusCode)) return Zudaz::UndefinedBoolean();
  return TOCLBoolean::CreateFromFlag(parsed_->Validate(focusCode->AsString()));
}

}  // namespace ZudazSnomedCT
