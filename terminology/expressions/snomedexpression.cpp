/*
 * Holds a SNOMED CT expression as an object tree and prints, sorts, compares, validates and
 * subsumption-tests it. An expression has a focus list plus ungrouped attributes and attribute
 * groups, and an attribute's value is again an expression, so printing and validation recurse
 * through the tree. The parser builds the tree from the inside out and calls SortParts when an
 * expression production completes. Equals compares printed texts, so code that changes the lists
 * has to sort again before comparing. Preferred terms, ancestors, canonical forms and synonyms
 * come from the shared concept cache, which must be registered first.
 */
#include "terminology/expressions/snomedexpression.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "terminology/snomed/smobjects.h"

namespace {

// Codes are ordered as text, not as numbers: "100" against "99" gives -1 because '1' sorts before
// '9'. The sort only needs a fixed order, not a numeric one.
int32_t CompareCodes(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Ref<IInterfaceList> NewList() { return NewSnomedPartList(); }

template <class I>
Ref<I> ItemOf(IInterfaceList* list, int32_t index) {
  return As<I>(list->Get(index));
}

// The text of the attributes of a list joined by ",".
std::string JoinAttributes(IInterfaceList* list, bool withTerms) {
  std::string text;
  for (int32_t i = 0; i < list->Count(); ++i) {
    if (i > 0) text += ',';
    text += ItemOf<IebSnomedAttribute>(list, i)->AsText(withTerms);
  }
  return text;
}

// code, with "|term|" when asked for.
void AppendConcept(std::string& text, const std::string& code, bool withTerms) {
  text += code;
  if (withTerms) text += '|' + SnomedPreferredTerm(code) + '|';
}

// p as an Own when that is its class exactly (not a class derived from it),
// else nullptr. Cheaper than a dynamic_cast to Own, which searches the
// interface bases: the most derived object is the Own itself.
template <class Own>
Own* ExactlyOwn(IInterface* p) {
  // The null test comes first because typeid on a dereferenced null pointer throws
  // std::bad_typeid.
  if (!p || typeid(*p) != typeid(Own)) return nullptr;
  // The cast to void* yields the start of the whole object, whichever interface p points to. The
  // typeid test above is what makes the cast from there to Own valid.
  return static_cast<Own*>(dynamic_cast<void*>(p));
}

// Sorting compares the parts often: the parser's own attributes and groups
// are read directly, others through their interfaces.
std::string NameCodeOf(IInterface* attribute) {
  if (auto* own = ExactlyOwn<TebSnomedAttribute>(attribute)) return own->NameCode();
  // Reached by classes derived from TebSnomedAttribute, which the exact test turns away.
  if (auto* own = dynamic_cast<TebSnomedAttribute*>(attribute)) return own->NameCode();
  return As<IebSnomedAttribute>(attribute)->GetName()->GetCode();
}

// The name code of the group's first attribute; false when it is no group or empty.
bool FirstAttributeCode(IInterface* item, std::string& code) {
  Ref<IInterface> first;
  if (auto* own = ExactlyOwn<TebSnomedAttributeGroup>(item)) {
    first = own->FirstAttribute();
  } else if (auto* own = dynamic_cast<TebSnomedAttributeGroup*>(item)) {
    first = own->FirstAttribute();
  } else if (Ref<IebSnomedAttributeGroup> group = Supports<IebSnomedAttributeGroup>(item)) {
    if (group->GetCount() > 0) first = Ref<IInterface>(group->GetAttribute(0).get());
  }
  // On false, code is left as the caller had it.
  if (!first) return false;
  code = NameCodeOf(first.get());
  return true;
}

// A part and its sort key, read once.
struct TKeyedPart {
  Ref<IInterface> item;
  std::string key;
  bool keyed = true;  // false: compares equal to every part (a group without attributes)
};

// Parts of equal keys keep their order: an expression printed and parsed
// again then gives the same text, and Equals (which compares texts) holds
// between an expression and its stored copy.
//
// Sorts list by the parts' own comparisons, stably. Every item is checked for
// IebComparable before anything moves.
void StableSortParts(IInterfaceList& list) {
  const int32_t count = list.Count();
  // A list of one item returns here, before the check for IebComparable.
  if (count < 2) return;
  std::vector<std::pair<Ref<IInterface>, Ref<IebComparable>>> items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Ref<IInterface> item = list.Get(i);
    Ref<IebComparable> comparable = Supports<IebComparable>(item);
    if (!comparable) throw EIntfCastError("Interface not supported");
    items.emplace_back(std::move(item), std::move(comparable));
  }
  // CompareTo also answers 0 for parts it cannot compare, so such a pair counts as equal and keeps
  // its order.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.second->CompareTo(b.first.get()) < 0; });
  for (int32_t i = 0; i < count; ++i) {
    const Ref<IInterface>& item = items[static_cast<size_t>(i)].first;
    // Slots that already hold the right item are not written, so sorting a list that is in order
    // changes nothing.
    if (list.Get(i) != item) list.Put(i, item);
  }
}

// StableSortParts when every part is exactly an Own (a parser-made part):
// their CompareTo answers from a key of each part alone, so the key is read
// once per part instead of at every comparison. Any other part leaves the
// list to StableSortParts, which asks the parts themselves.
template <class Own, class KeyOf>
void SortOwnParts(IInterfaceList& list, KeyOf keyOf) {
  const int32_t count = list.Count();
  if (count < 2) return;
  std::vector<TKeyedPart> parts(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TKeyedPart& part = parts[static_cast<size_t>(i)];
    part.item = list.Get(i);
    Own* own = ExactlyOwn<Own>(part.item.get());
    // Up to here the list has only been read, so the general sort starts from the untouched order.
    if (!own) return StableSortParts(list);
    part.keyed = keyOf(*own, part.key);
  }
  std::stable_sort(parts.begin(), parts.end(), [](const TKeyedPart& a, const TKeyedPart& b) {
    return a.keyed && b.keyed && CompareCodes(a.key, b.key) < 0;
  });
  for (int32_t i = 0; i < count; ++i) {
    const Ref<IInterface>& item = parts[static_cast<size_t>(i)].item;
    if (list.Get(i) != item) list.Put(i, item);
  }
}

}  // namespace

Ref<IInterfaceList> NewSnomedPartList() { return Ref<IInterfaceList>(new TSnomedPartList); }

// A failed lookup raises out of this call; Validate is the place that catches EHL7FailedMethod
// from the same GetConcept.
std::string SnomedPreferredTerm(const std::string& conceptId) {
  return GetSMCache()->GetConcept(conceptId)->GetPreferredTerm();
}

// ---- TebCodedValue -----------------------------------------------------------

int32_t TebCodedValue::CompareTo(IInterface* other) {
  Ref<IebCodedValue> value = Supports<IebCodedValue>(other);
  return value ? CompareCodes(code_, value->GetCode()) : 0;
}

// ---- TebSnomedUtterance ------------------------------------------------------

TebSnomedUtterance::TebSnomedUtterance(const std::string& conceptId, const std::string& term)
    : TebSnomedUtterance(Ref<IebCodedValue>(new TebCodedValue(conceptId, term, kSnomedCodingSystem))) {}

TebSnomedUtterance::TebSnomedUtterance(Ref<IebCodedValue> value)
    : codedValue_(std::move(value)) {
  // Counted on the expression: most expressions are single concepts, and
  // their focus list needs no allocation of its own.
  focus_.SetController(static_cast<IebSnomedUtterance*>(this));
  // The first focus entry and codedValue_ are one object, so a display name set on the coded value
  // shows on that focus concept too. Further concepts go into focus_ alone: after parsing 22+11
  // and sorting, focus_ is 11, 22 while codedValue_ is still 22.
  focus_.Add(Ref<IInterface>(codedValue_.get()));
}

TebSnomedUtterance::~TebSnomedUtterance() = default;

// Focus 11 and 22 with the ungrouped attribute 3=4 and a group holding 5=6 print as
// "11+22:3=4{5=6}". The braces delimit the groups, so no comma is put before or between them. With
// terms, the cache's preferred term is printed, not the display name stored on the coded value.
std::string TebSnomedUtterance::AsText(bool withTerms) {
  std::string text;
  text.reserve(4096);
  for (int32_t i = 0; i < focus_.Count(); ++i) {
    if (i > 0) text += '+';
    AppendConcept(text, ItemOf<IebCodedValue>(&focus_, i)->GetCode(), withTerms);
  }
  // The counts decide, not the pointers: the list getters create empty lists on demand, and an
  // empty list must not leave a bare ':' behind.
  if (UngroupedCount() > 0 || GroupCount() > 0) {
    text += ':';
    if (ungrouped_) text += JoinAttributes(ungrouped_.get(), withTerms);
    for (int32_t i = 0; i < GroupCount(); ++i)
      text += ItemOf<IebSnomedAttributeGroup>(groups_.get(), i)->AsText(withTerms);
  }
  return text;
}

// Deals a mixed list out to the two kinds of refinement, keeping the order within each. It appends
// to what the expression already holds and does not sort; the parser calls SortParts right
// afterwards.
void TebSnomedUtterance::SetRefinements(IInterfaceList* list) {
  for (int32_t i = 0; i < list->Count(); ++i) {
    Ref<IInterface> item = list->Get(i);
    if (Ref<IebSnomedAttributeGroup> group = Supports<IebSnomedAttributeGroup>(item))
      GetAttributeGroups()->Add(Ref<IInterface>(group.get()));
    else
      GetUngroupedAttributes()->Add(Ref<IInterface>(As<IebSnomedAttribute>(item).get()));
  }
}

// Creates the list on first use, so the result can be used without a null test. It is the
// expression's own list, not a copy: an Add on it changes the expression.
Ref<IInterfaceList> TebSnomedUtterance::GetUngroupedAttributes() {
  if (!ungrouped_) ungrouped_ = NewList();
  return ungrouped_;
}

Ref<IInterfaceList> TebSnomedUtterance::GetAttributeGroups() {
  if (!groups_) groups_ = NewList();
  return groups_;
}

Ref<IebSnomedAttribute> TebSnomedUtterance::GetUngroupedAttribute(int32_t index) {
  return ItemOf<IebSnomedAttribute>(GetUngroupedAttributes().get(), index);
}

Ref<IebCodedValue> TebSnomedUtterance::GetFocusConcept(int32_t index) {
  return ItemOf<IebCodedValue>(&focus_, index);
}

Ref<IebSnomedAttributeGroup> TebSnomedUtterance::GetAttributeGroup(int32_t index) {
  return ItemOf<IebSnomedAttributeGroup>(GetAttributeGroups().get(), index);
}

void TebSnomedUtterance::SetUngroupedAttribute(int32_t index, const Ref<IebSnomedAttribute>& attribute) {
  GetUngroupedAttributes()->Put(index, Ref<IInterface>(attribute.get()));
}

// Replaces the entry in the focus list only; codedValue_ keeps the value it had.
void TebSnomedUtterance::SetFocusConcept(int32_t index, const Ref<IebCodedValue>& value) {
  focus_.Put(index, Ref<IInterface>(value.get()));
}

void TebSnomedUtterance::SetAttributeGroup(int32_t index, const Ref<IebSnomedAttributeGroup>& group) {
  GetAttributeGroups()->Put(index, Ref<IInterface>(group.get()));
}

// An empty name is filled from the cache once and stored in the coded value, so later calls need
// no lookup. For 22+11 without a name this is the preferred term of 22, the concept written first.
std::string TebSnomedUtterance::GetDisplayName() {
  Ref<IebCodedValue> value = GetCodedValue();
  if (value->GetDisplayName().empty()) value->SetDisplayName(SnomedPreferredTerm(value->GetCode()));
  return value->GetDisplayName();
}

Ref<IebCodedValue> TebSnomedUtterance::GetCodedValue() {
  if (!codedValue_) codedValue_ = Ref<IebCodedValue>(new TebCodedValue("", "", ""));
  return codedValue_;
}

// "11" is not composite; "11+22", "11:3=4" and "11:{3=4}" are. Attribute printing uses this to
// decide on brackets, and Implies to choose its test.
bool TebSnomedUtterance::IsComposite() {
  return GroupCount() > 0 || UngroupedCount() > 0 || focus_.Count() > 1;
}

// A single concept answers from the focus list, so a concept replaced through SetFocusConcept is
// seen. Otherwise the coded value answers, which for a parsed 22+11 gives 22 even though sorting
// put 11 first.
std::string TebSnomedUtterance::GetCode() {
  if (!IsComposite() && focus_.Count() == 1) return GetFocusConcept(0)->GetCode();
  return GetCodedValue()->GetCode();
}

std::string TebSnomedUtterance::FirstFocusCode() {
  return focus_.Count() > 0 ? GetFocusConcept(0)->GetCode() : std::string();
}

// Orders expressions by their first focus code alone. "11" and "11:3=4" therefore compare as 0
// although Equals tells them apart; 0 also stands for an empty focus list or an object that is no
// expression.
int32_t TebSnomedUtterance::CompareTo(IInterface* other) {
  Ref<IebSnomedUtterance> expression = Supports<IebSnomedUtterance>(other);
  if (!expression || focus_.Count() == 0 || expression->GetFocusConceptCount() == 0) return 0;
  return CompareCodes(FirstFocusCode(), expression->GetFocusConcept(0)->GetCode());
}

// Puts the three lists in code order, so that 22+11 and 11+22 print the same text. Values nested
// in attributes are not visited: the parser has already sorted a bracketed expression when its own
// production was reduced. The keys read here must stay in step with the CompareTo methods of the
// parts, which take over when a list holds any other class.
void TebSnomedUtterance::SortParts() {
  SortOwnParts<TebCodedValue>(focus_, [](TebCodedValue& value, std::string& key) {
    key = value.GetCode();
    return true;
  });
  // The count is tested before the dereference because the list may not have been created yet.
  if (GroupCount() > 0)
    SortOwnParts<TebSnomedAttributeGroup>(*groups_, [](TebSnomedAttributeGroup& group, std::string& key) {
      // The key is the name of the group's first attribute as it stands; SortParts does not
      // reorder the attributes inside a group.
      return FirstAttributeCode(static_cast<IebSnomedAttributeGroup*>(&group), key);
    });
  if (UngroupedCount() > 0)
    SortOwnParts<TebSnomedAttribute>(*ungrouped_, [](TebSnomedAttribute& attribute, std::string& key) {
      key = attribute.NameCode();
      return true;
    });
}

bool TebSnomedUtterance::Equals(IInterface* other) {
  if (!other) return false;
  // Compared without terms, so display names and preferred terms make no difference and no cache
  // lookup is needed.
  if (Ref<IebSnomedUtterance> expression = Supports<IebSnomedUtterance>(other))
    return expression->AsText(false) == AsText(false);
  if (Ref<IebCodedValue> value = Supports<IebCodedValue>(other)) {
    // The same digits in another coding system are a different concept.
    if (value->GetCodingSystem() != kSnomedCodingSystem) return false;
    Ref<TebSnomedUtterance> single(new TebSnomedUtterance(value->GetCode(), value->GetDisplayName()));
    // The coded value is now wrapped as an expression, and the argument is one too, so this call
    // ends in the text comparison above and recurses no further.
    return single->Equals(static_cast<IebSnomedUtterance*>(this));
  }
  return false;
}

// Asks whether this expression is the target or something more specific. The cheaper tests come
// first: equal texts, then, for a single-concept target, a match or ancestor of one of the focus
// concepts.
bool TebSnomedUtterance::Implies(IebSnomedUtterance* target) {
  Ref<IebLog> log = GetFramework()->GetLog();
  // The argument is built before Log runs, so each call looks up the preferred terms of the
  // concepts printed, whatever the log does with the message.
  log->Log(3, "Implies object", AsText(true));
  log->Log(3, "Implies Target", target ? target->AsText(true) : std::string());
  if (Equals(target)) return true;
  if (target->IsComposite())
    return target->GetCanonicalForm(false)->IsContainedIn(GetCanonicalForm(false).get(), true);
  // A target that gets this far has no refinements and no second focus concept, so one code
  // describes it.
  const std::string targetCode = target->GetFocusConcept(0)->GetCode();
  Ref<ISMCache> cache = GetSMCache();
  for (int32_t i = 0; i < focus_.Count(); ++i) {
    Ref<ISMConcept> found = cache->GetConcept(GetFocusConcept(i)->GetCode());
    // The id test is needed beside the ancestor test: "11:3=4" and "11" differ as texts, yet the
    // first implies the second because the focus concept is the target itself. One matching focus
    // concept is enough, so 11+22 implies an ancestor of 22.
    if (found->GetConceptId() == targetCode || found->HasAncestor(targetCode)) return true;
  }
  if (IsComposite()) return GetCanonicalForm(false)->IsContainedIn(target->GetCanonicalForm(false).get(), true);
  return false;
}

// Starts from the cache's canonical form of the first focus concept, merges in those of the
// others, then adds one item per attribute. For 11+22:3=4{5=6} the added items pair the
// relationship for 3 with 4 and the one for 5 with 6; the grouping is not carried over.
Ref<IsmCanonicalList> TebSnomedUtterance::GetCanonicalForm(bool flag) {
  Ref<ISMCache> cache = GetSMCache();
  Ref<IsmCanonicalList> list = cache->GetCanonicalForm(FirstFocusCode(), flag);
  for (int32_t i = 1; i < focus_.Count(); ++i)
    list->AddAll(cache->GetCanonicalForm(GetFocusConcept(i)->GetCode(), flag).get(), false);
  auto add = [&](IebSnomedAttribute* attribute) {
    Ref<IebSnomedUtterance> value = attribute->GetValue();
    // An attribute value enters by its first focus code; refinements nested in the value are not
    // part of the item.
    const std::string valueCode = value->GetFocusConceptCount() > 0 ? value->GetFocusConcept(0)->GetCode() : "";
    Ref<IsmCanonicalItem> item(
        new TsmCanonicalItem(ConceptIdToRelationship(attribute->GetName()->GetCode()), valueCode));
    list->Add(item.get(), false);
  };
  for (int32_t i = 0; i < UngroupedCount(); ++i) add(GetUngroupedAttribute(i).get());
  for (int32_t g = 0; g < GroupCount(); ++g) {
    Ref<IebSnomedAttributeGroup> group = GetAttributeGroup(g);
    for (int32_t i = 0; i < group->GetCount(); ++i) add(group->GetAttribute(i).get());
  }
  return list;
}

const TStringList& TebSnomedUtterance::GetSynonyms() {
  // Filled on the first call and then kept, so a later change to the focus list does not alter the
  // answer. With several focus concepts the list stays empty. The returned reference lives as long
  // as the expression.
  if (!synonyms_) {
    synonyms_ = std::make_unique<TStringList>();
    if (focus_.Count() == 1) GetSMCache()->GetSynonyms(FirstFocusCode(), *synonyms_);
  }
  return *synonyms_;
}

bool TebSnomedUtterance::Validate() {
  const std::string parent = FirstFocusCode();
  try {
    // The concept itself is not used; the call is made for the exception it raises when the lookup
    // fails.
    GetSMCache()->GetConcept(parent);
  } catch (const EHL7FailedMethod&) {
    return false;
  }
  // Ungrouped and grouped attributes alike are judged against the first focus concept.
  for (int32_t i = 0; i < UngroupedCount(); ++i)
    if (!GetUngroupedAttribute(i)->Validate(parent)) return false;
  for (int32_t i = 0; i < GroupCount(); ++i)
    if (!GetAttributeGroup(i)->Validate(parent)) return false;
  return true;
}

// Collects the attributes the cache gives for each focus concept, then the expression's own. Both
// go through the merging Add, so an own attribute that is more specific than one from the cache
// takes over that entry instead of standing beside it.
Ref<IebSnomedAttributeList> TebSnomedUtterance::GetAttributes() {
  Ref<TebSnomedAttributeList> list(new TebSnomedAttributeList);
  Ref<ISMCache> cache = GetSMCache();
  for (int32_t i = 0; i < focus_.Count(); ++i) {
    Ref<ISMAttributeQuery> query = cache->NewAttributeQuery(GetFocusConcept(i)->GetCode());
    query->SetDefining(true);
    Ref<ISMConceptList> answer = cache->GetConceptAttributes(query.get());
    for (int32_t k = 0; k < answer->Count(); ++k) {
      Ref<ISMConcept> row = answer->GetItem(k);
      // A relationship row names the attribute type and its target.
      const std::string attributeId = row->GetConceptId();
      Ref<ISMRelationship> relationship = Supports<ISMRelationship>(row);
      const std::string targetId = relationship ? relationship->GetTargetId() : std::string();
      Ref<IebCodedValue> name(
          new TebCodedValue(attributeId, cache->GetConcept(attributeId)->GetPreferredTerm(), kSnomedCodingSystem));
      // A row that carries no target falls back to the attribute's own id as the value.
      Ref<IebSnomedUtterance> value(new TebSnomedUtterance(targetId.empty() ? attributeId : targetId, ""));
      list->Add(Ref<IebSnomedAttribute>(new TebSnomedAttribute(name, value)), true);
    }
  }
  for (int32_t i = 0; i < UngroupedCount(); ++i) list->Add(GetUngroupedAttribute(i), true);
  for (int32_t g = 0; g < GroupCount(); ++g) {
    Ref<IebSnomedAttributeGroup> group = GetAttributeGroup(g);
    for (int32_t i = 0; i < group->GetCount(); ++i) list->Add(group->GetAttribute(i), true);
  }
  return list;
}

// ---- TebSnomedAttribute ------------------------------------------------------

std::string TebSnomedAttribute::AsText(bool withTerms) {
  std::string text;
  AppendConcept(text, name_->GetCode(), withTerms);
  text += '=';
  // A composite value is bracketed because its text has separators of its own. The value 11:3=4
  // under name 5 prints as "5=(11:3=4)"; without the brackets a following ",6=7" would read as
  // part of the inner refinement.
  if (value_->IsComposite())
    text += '(' + value_->AsText(withTerms) + ')';
  else
    text += value_->AsText(withTerms);
  return text;
}

// Only names are compared, so 3=9 and 3=4 give 0 and the stable sort leaves them in the order they
// were written.
int32_t TebSnomedAttribute::CompareTo(IInterface* other) {
  if (auto* own = dynamic_cast<TebSnomedAttribute*>(other)) return CompareCodes(NameCode(), own->NameCode());
  Ref<IebSnomedAttribute> attribute = Supports<IebSnomedAttribute>(other);
  return attribute ? CompareCodes(NameCode(), attribute->GetName()->GetCode()) : 0;
}

bool TebSnomedAttribute::Validate(const std::string& parentCode) {
  TStringList allowed;
  // The permitted attribute ids are derived from a text on the parent concept, which is looked up
  // again for each attribute.
  GetAttributeIdsForTopLevelId(GetSMCache()->GetConcept(parentCode)->GetColumn8Text(), allowed);
  const std::string code = name_->GetCode();
  if (allowed.IndexOf(code) < 0) {
    GetFramework()->GetLog()->Log(2, "Failed Attribute validation for Parent: " + parentCode + " : " + code,
                                  allowed.CommaText());
    return false;
  }
  // The value is checked as an expression in its own right: in 11:3=(22:5=6), attribute 3 is
  // judged against 11 and attribute 5 against 22.
  return value_->Validate();
}

// ---- TebSnomedAttributeGroup -------------------------------------------------

TebSnomedAttributeGroup::TebSnomedAttributeGroup() : attributes_(NewList()) {}

std::string TebSnomedAttributeGroup::AsText(bool withTerms) {
  // A group without attributes prints as "{}".
  return '{' + JoinAttributes(GetAttributes().get(), withTerms) + '}';
}

Ref<IInterfaceList> TebSnomedAttributeGroup::GetAttributes() {
  if (!attributes_) attributes_ = NewList();
  return attributes_;
}

Ref<IebSnomedAttribute> TebSnomedAttributeGroup::GetAttribute(int32_t index) {
  return ItemOf<IebSnomedAttribute>(GetAttributes().get(), index);
}

void TebSnomedAttributeGroup::SetAttribute(int32_t index, const Ref<IebSnomedAttribute>& attribute) {
  GetAttributes()->Put(index, Ref<IInterface>(attribute.get()));
}

bool TebSnomedAttributeGroup::Validate(const std::string& parentCode) {
  // An empty group passes, as there is nothing to refuse.
  for (int32_t i = 0; i < GetCount(); ++i)
    if (!GetAttribute(i)->Validate(parentCode)) return false;
  return true;
}

int32_t TebSnomedAttributeGroup::CompareTo(IInterface* other) {
  std::string mine, theirs;
  // Without a first attribute on either side there is no key to compare, and the groups count as
  // equal.
  if (!FirstAttributeCode(static_cast<IebSnomedAttributeGroup*>(this), mine) || !FirstAttributeCode(other, theirs))
    return 0;
  return CompareCodes(mine, theirs);
}

Ref<IInterface> TebSnomedAttributeGroup::FirstAttribute() {
  // Reads the member directly, since GetAttributes would create a list just to find it empty. The
  // null result is how FirstAttributeCode recognises a group without a key.
  return attributes_ && attributes_->Count() > 0 ? attributes_->Get(0) : Ref<IInterface>();
}

// ---- TebSnomedAttributeList --------------------------------------------------

TebSnomedAttributeList::TebSnomedAttributeList() : items_(NewList()) {}

// With merge, namesakes are reduced to the more specific value. Say the list holds 3=20, and 25 is
// a descendant of 20: adding 3=25 turns the entry into 3=25, adding 3=20 after that changes
// nothing, and adding 3=40, related to neither, appends a second entry. Without merge the
// attribute is appended whatever the list holds.
void TebSnomedAttributeList::Add(const Ref<IebSnomedAttribute>& attribute, bool merge) {
  if (merge) {
    const std::string code = attribute->GetName()->GetCode();
    bool sameName = false, unrelated = false;
    for (int32_t i = 0; i < items_->Count(); ++i) {
      Ref<IebSnomedAttribute> existing = Get(i);
      if (existing->GetName()->GetCode() != code) continue;
      sameName = true;
      // Tested before the reverse, so an equal value counts as already present and the entry is
      // not touched.
      if (existing->GetValue()->Implies(attribute->GetValue().get())) continue;
      if (attribute->GetValue()->Implies(existing->GetValue().get()))
        existing->SetValue(attribute->GetValue());
      else
        unrelated = true;
    }
    // Beside an unrelated namesake the attribute is appended once, after all were looked at.
    if (sameName && !unrelated) return;
  }
  // Also reached with merge set when no entry has this name. The list and the caller then share
  // the one attribute object.
  items_->Add(Ref<IInterface>(attribute.get()));
}

Ref<IebSnomedAttribute> TebSnomedAttributeList::Get(int32_t index) {
  return ItemOf<IebSnomedAttribute>(items_.get(), index);
}

void TebSnomedAttributeList::Put(int32_t index, const Ref<IebSnomedAttribute>& attribute) {
  items_->Put(index, Ref<IInterface>(attribute.get()));
}
