/*
 * Turns the allergy entries of the raw extract into the record's TAllergy objects. GetAllergies
 * walks the section and calls ConvertAllergy for each entry, which hands the type, the reactions
 * and the drug ingredients to their own converters. Reactions and ingredients first collect their
 * codes in a fixed order, then make the first code the concept and the others its translations;
 * the allergen instead keeps all its codes as translations. Oids and system names come from the
 * shared table of GetTermCodeSystems, and further codes from the term map under the keys built
 * here.
 */
#include "models/patient_record/vmr/allergies.h"

#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/conversionhelpers.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"
#include "zudaz/runtime/oclany.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

std::string IntegerText(const Ref<IOCLInteger>& value) { return ValueTextOrEmpty(Ref<IOCLAny>(value.get())); }

// An agency id counts when its text is not blank.
bool HasKzuid(const Ref<IOCLInteger>& kzuid) { return IsPresentAndNotBlank(Ref<IOCLAny>(kzuid.get())); }

// CreateValued takes its values by position: code, system oid, system name and display are given
// here, and the nulls hold the places of the rest.
Ref<TCD> Coded(const Ref<IOCLString>& code, const Ref<IOCLString>& oid, const Ref<IOCLString>& name,
               const Ref<TST>& display) {
  return TCD::CreateValued(code, oid, name, nullptr, nullptr, display, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
}

// Filled by position in ConvertReaction and ConvertDrugIngredient. All four fields have the same
// type, so a changed order would swap oids and names without a compile error.
struct TCodedPair {
  Ref<IOCLString> byNameOid, byNameName, byCodeOid, byCodeName;
};

// The codes of a reaction or an ingredient, in order: by name, by local
// code, the agency id.
Ref<TSequence_CD_> CodesOf(TSinglePatient& record, const Ref<nhin::Tcd>& c, const TCodedPair& systems) {
  Ref<ITermCodeSystems> table = GetTermCodeSystems();
  // One display text serves all codes of the entry; without a name they have none.
  Ref<TST> display = c->Getname() ? DisplayText(record, c->Getname()) : nullptr;
  Ref<TSequence_CD_> codes(new TSequence_CD_);
  // The name itself serves as the code here, within a system made for names. It has to be added
  // first, because FirstOf makes the first code the concept.
  if (c->Getname()) codes->Add(AsElement(Coded(c->Getname(), systems.byNameOid, systems.byNameName, display).get()));
  if (c->Getcode()) codes->Add(AsElement(Coded(c->Getcode(), systems.byCodeOid, systems.byCodeName, display).get()));
  if (HasKzuid(c->Getkzuid()))
    codes->Add(AsElement(
        Coded(NewString(c->Getkzuid()->GetasString()), table->GetKZUIDSystemOid(), table->GetKZUIDSystemName(), display)
            .get()));
  return codes;
}

// The first code translated by the others.
Ref<TCD> FirstOf(const Ref<TSequence_CD_>& codes) {
  // An entry with name, code and agency id gives the name as concept with two translations;
  // without a name the code takes its place. An entry with no codes gives an undefined TCD that
  // carries the error, not null.
  if (codes->GetCount() == 0) return Supports<TCD>(TOCLAny::CreateWithError(TCD::kRuntimeClass, "no translations"));
  Ref<TCD> first = codes->GetItem(0);
  // The first code is left out of its own translations; otherwise it would refer to itself, and
  // counted references would keep it alive for good.
  first->Settranslation(Supports<TSequence_CD_>(codes->excluding(Ref<IOCLAny>(first.get()))));
  return first;
}

// Converts each entry of a list in order. The counter starts at 0 and serves just the message for
// a null entry: a null third entry is reported as Items[2].
template <class List, class Convert>
Ref<TSequence_CD_> ConvertEntries(const Ref<List>& list, const char* nilMessage, Convert&& convert) {
  Ref<TSequence_CD_> into(new TSequence_CD_);
  int32_t i = 0;
  ForEachEntry(list, [&](const Ref<nhin::Tcd>& c) {
    if (!c) throw EOCLException(WithNumber(nilMessage, i));
    into->Add(AsElement(convert(c).get()));
    ++i;
  });
  return into;
}

}  // namespace

void CopyCD(const Ref<TCD>& source, TCD& target) {
  target.Setcode(source->Getcode());
  target.SetcodeSystem(source->GetcodeSystem());
  target.SetcodeSystemName(source->GetcodeSystemName());
  target.SetcodeSystemVersion(source->GetcodeSystemVersion());
  target.SetdisplayName(source->GetdisplayName());
  target.Setid(source->Getid());
  target.SetoriginalText(source->GetoriginalText());
  target.Setsource(source->Getsource());
  target.Settranslation(source->Gettranslation());
  target.SetvalueSet(source->GetvalueSet());
  target.SetvalueSetVersion(source->GetvalueSetVersion());
}

std::string AllergyKey(const Ref<nhin::Tallergy>& allergy) {
  return TermKey(TTermKey::Allergy, {TextOrEmpty(allergy->Getname()), TextOrEmpty(allergy->GetlocalCode())});
}

// Built from the same three values that CodesOf turns into codes, with the agency id as text.
std::string DrugIngredientKey(const Ref<nhin::Tcd>& ingredient) {
  return TermKey(
      TTermKey::AllergyDrugIngredient,
      {TextOrEmpty(ingredient->Getname()), TextOrEmpty(ingredient->Getcode()), IntegerText(ingredient->Getkzuid())});
}

Ref<TCD> ConvertAllergyType(TSinglePatient& record, const Ref<nhin::TSet_String_>& types) {
  static const struct {
    const char* value;
    const char* display;
  } kTypes[] = {{"D", "Drug"}, {"F", "Food"}, {"O", "Other"}, {"DF", "Drug & Food"}};
  // Drug and food together is the single value "DF": a set holding "D" and "F" throws with the
  // count 2, an empty set with 0.
  const int32_t count = types->GetCount();
  if (count != 1)
    throw EOCLException(WithNumber("nhin allergy should have 1 adverse event type value but has %d", count));
  Ref<IOCLString> value = types->GetItem(0);
  const std::string v = TextOrEmpty(value);
  const char* display = nullptr;
  for (const auto& t : kTypes)
    if (v == t.value) display = t.display;
  if (!display) throw EOCLException("nhin allergy event type \"" + v + "\" unknown");

  // The translation is a separate object, so the type does not contain itself.
  Ref<TCD> copy(new TCD);
  copy->SetdisplayName(DisplayText(record, NewString(display)));
  copy->Setcode(value);
  copy->SetcodeSystemName(NewString(GetTermCodeSystems()->GetNhinAllergyAdverseEventTypeSystemName()->GetasString()));
  Ref<TSequence_CD_> translations(new TSequence_CD_);
  translations->Add(AsElement(copy.get()));
  Ref<TCD> type(new TCD);
  CopyCD(copy, *type);
  // Has to follow CopyCD, which also sets the translations and would replace these with the
  // copy's, which has none.
  type->Settranslation(translations);
  return type;
}

Ref<TCD> ConvertReaction(TSinglePatient& record, const Ref<nhin::Tcd>& reaction) {
  Ref<ITermCodeSystems> t = GetTermCodeSystems();
  return FirstOf(
      CodesOf(record, reaction,
              {t->GetNhinAllergyReactionNameSystemOid(), t->GetNhinAllergyReactionNameSystemName(),
               t->GetNhinAllergyReactionLocalCodeSystemOid(), t->GetNhinAllergyReactionLocalCodeSystemName()}));
}

Ref<TCD> ConvertDrugIngredient(TSinglePatient& record, const Ref<nhin::Tcd>& ingredient) {
  Ref<ITermCodeSystems> t = GetTermCodeSystems();
  Ref<TSequence_CD_> codes =
      CodesOf(record, ingredient,
              {t->GetNhinAllergyDrugIngredientNameSystemOid(), t->GetNhinAllergyDrugIngredientNameSystemName(),
               t->GetNhinAllergyDrugIngredientCodeSystemOid(), t->GetNhinAllergyDrugIngredientCodeSystemName()});
  // Has to run before FirstOf, so that the map's codes end up among the translations. For an
  // ingredient without codes of its own, the first code from the map becomes the concept.
  AddTermMapTranslations(record, DrugIngredientKey(ingredient), *codes);
  return FirstOf(codes);
}

Ref<TAllergy> ConvertAllergy(TSinglePatient& record, const Ref<nhin::Tallergy>& a) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TAllergy> allergy(new TAllergy);
  if (a->Getid()) allergy->Setid(a->Getid());
  if (Ref<nhin::TSet_String_> types = a->GetadverseEventType())
    allergy->SetallergyType(ConvertAllergyType(record, types));

  Ref<TST> display = a->Getname() ? DisplayText(record, a->Getname()) : nullptr;
  // Order of the allergen's codes: local code, agency id, then those of the term map. The name
  // gives just the display text here and is not a code, unlike in CodesOf.
  Ref<TSequence_CD_> codes(new TSequence_CD_);
  if (a->GetlocalCode())
    codes->Add(AsElement(Coded(a->GetlocalCode(), systems->GetNhinLocalAllergyCodeSystemOid(),
                               systems->GetNhinLocalAllergyCodeSystemName(), display)
                             .get()));
  if (HasKzuid(a->Getkzuid()))
    codes->Add(AsElement(Coded(NewString(a->Getkzuid()->GetasString()), systems->GetKZUIDSystemOid(),
                               systems->GetKZUIDSystemName(), display)
                             .get()));
  // The allergen has no code of its own: its codes are all translations.
  Ref<TCD> allergen(new TCD);
  allergen->Settranslation(codes);
  allergen->SetdisplayName(display);
  allergy->Setcode(allergen);
  // The allergen already refers to this list, and codes added now reach it because the list is
  // shared. The map is asked only when both parts of the key are there, while an ingredient is
  // looked up with whatever it has.
  if (a->GetlocalCode() && a->Getname()) AddTermMapTranslations(record, AllergyKey(a), *codes);

  // The severity is a bare code in its local system, without display text or translations.
  if (a->Getseverity())
    allergy->SetseverityCode(Coded(a->Getseverity(), systems->GetNhinLocalAllergySeverityCodeSystemOid(),
                                   systems->GetNhinLocalAllergySeverityCodeSystemName(), nullptr));
  if (Ref<nhin::Treactions> reactions = a->Getreactions())
    allergy->Setreactions(ConvertEntries(reactions->Getreaction(), "Nhin Allergy[].Reactions.reaction.Items[%d]",
                                         [&](const Ref<nhin::Tcd>& c) { return ConvertReaction(record, c); }));
  if (Ref<nhin::TdrugIngredients> ingredients = a->GetdrugIngredients())
    allergy->SetdrugIngredients(
        ConvertEntries(ingredients->GetdrugIngredient(), "Nhin Allergy[].drugIngredients.drugIngredient.Items[%d]",
                       [&](const Ref<nhin::Tcd>& c) { return ConvertDrugIngredient(record, c); }));
  // Without a date from the verified field the effective time stays unset.
  if (Ref<ITS> verified = DateOf(a->Getverified())) allergy->SeteffectiveTime(verified);
  return allergy;
}

Ref<TSequence_Allergy_> TSinglePatient::GetAllergies() {
  return BuildOnce<TSequence_Allergy_>(Allergies_, [&](TSequence_Allergy_& into) {
    Ref<nhin::Iresults> raw = Getraw();
    // The allergies lie in the extract's top-level reactions section, whose type differs from that
    // of the reactions within one allergy.
    Ref<nhin::Treactions_top> reactions = raw ? raw->Getreactions() : nullptr;
    // Without an extract or without this section the sequence stays empty; that is no error,
    // whereas a null entry in the section is.
    if (!reactions) return;
    ForEachEntry(reactions->Getallergy(), [&](const Ref<nhin::Tallergy>& a) {
      if (!a) throw EOCLException("nil item found in Nhin source allergies sequence");
      into.Add(AsElement(ConvertAllergy(*this, a).get()));
    });
  });
}

}  // namespace kzvmr
