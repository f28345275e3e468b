/*
 * Turns history entries into ZUDAZ values along two paths. Past histories and procedures keep
 * their entry and read it again on every call. A family history instead builds objects when an
 * entry is added: AddRelative makes a relative, which makes a genomic choice, which makes one
 * observation, with ages and negation fixed at that moment. The RegisterType methods describe
 * these classes to the registry with read-only properties, taking the types of other classes from
 * ZudazTypeVariables.
 */
#include "zudaz_engine/clinical/history.h"

#include "hl7/core/hl7matching.h"
#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/clinical/patient.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace Zudaz {

using ZudazCollection::TOCLBag;
using ZudazDatatypes::IOCLAbsoluteTime;
using ZudazDatatypes::TOCLAbsoluteTime;
using ZudazDatatypes::TOCLReal;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLString;
using ZudazTypes::ZudazTypeVariables;
using V = ZudazTypes::TZudazTypeVariables;

namespace {

// The SNOMED CT code whose presence in a relative's qualifier negates the
// recorded condition.
constexpr char kNegated[] = "410594000";

// Makes a new value per call, so two reads of the same age through TOCLRelative give two objects
// with equal content.
Ref<IOCLReal> NewReal(long double value) { return As<IOCLReal>(TOCLReal::CreateWithValue(value)); }
Ref<IOCLString> NewString(const std::string& text) { return As<IOCLString>(TOCLString::CreateWithText(text)); }

// A read-only property bound to one getter of interface I.
template <class I, auto Getter>
void Read(const Ref<IZudazValue>& self, Ref<IZudazValue>& value) {
  value = (As<I>(self).get()->*Getter)();
}

// "code" and "effectiveTime" of a history entry class.
template <class I>
void DeclareEntryProperties(const Ref<IZudazType>& t) {
  const V& v = ZudazTypeVariables();
  t->AddProperty("code", v.CodedValue, &Read<I, &I::GetCode>, nullptr);
  t->AddProperty("effectiveTime", v.AbsoluteTime, &Read<I, &I::GetEffectiveTime>, nullptr);
}

// A named Bag this unit declares for its own members; declared again (a
// registration run again after a failure) it keeps its type object.
Ref<IZudazType> DeclareBag(const Ref<IZudazRegistry>& registry, const char* name, const Ref<IZudazType>& element) {
  if (!registry->Contains(name))
    return registry->RegisterCollection(name, ZudazTypeVariables().Bag, element, ZudazTypes::IOCLBag::IID);
  Ref<IZudazType> t = registry->Find(name);
  // The element type is set again because a repeated registration may pass a new type object, and
  // the Bag found here would otherwise keep the earlier one.
  t->SetElementType(element);
  return t;
}

}  // namespace

// ---- Past history and procedure ------------------------------------------

template <class I>
Ref<IOCLAbsoluteTime> THistoryEntry<I>::GetEffectiveTime() {
  // A default-constructed value has no entry; it passes on an empty text instead of reading
  // through null.
  return TOCLAbsoluteTime::CreateFromText(entry_ ? entry_->GetEffectiveTime() : std::string());
}

template <class I>
Ref<IOCLSnomedUtterance> THistoryEntry<I>::GetCode() {
  // A missing entry and an entry without a concept end the same way, with an empty code and an
  // empty text. The concept's coding system is not looked at here, unlike in
  // TOCLClinicalGenomicObservation: the result is a SNOMED utterance in either case.
  Ref<IHL7CE> concept_ = entry_ ? entry_->GetConcept() : Ref<IHL7CE>();
  return ZudazSnomedCT::TOCLSnomedUtterance::CreateForCode(concept_ ? concept_->GetIdentifier() : std::string(),
                                                           concept_ ? concept_->GetText() : std::string());
}

// The member bodies of THistoryEntry are in this unit and the header only declares them, so other
// units link against these two instantiations. A further entry interface needs its own line here.
template class THistoryEntry<IOCLPastHistory>;
template class THistoryEntry<IOCLProcedure>;

Ref<IZudazType> TOCLPastHistory::RegisterType(const Ref<IZudazRegistry>& registry) {
  Ref<IZudazType> t = registry->Register("PastHistory", ZudazTypes::zkClass, ZudazTypeVariables().Any,
                                         &kOCLPastHistoryClass, IOCLPastHistory::IID);
  t->SetClassName("TOCLPastHistory");
  DeclareEntryProperties<IOCLPastHistory>(t);
  return t;
}
// Answers from the shared type variables, not from the type RegisterType returned, so it depends
// on that variable being filled.
Ref<IZudazType> TOCLPastHistory::GetZudazType() { return ZudazTypeVariables().PastHistory; }

Ref<IZudazType> TOCLProcedure::RegisterType(const Ref<IZudazRegistry>& registry) {
  Ref<IZudazType> t = registry->Register("Procedure", ZudazTypes::zkClass, ZudazTypeVariables().Any,
                                         &kOCLProcedureClass, IOCLProcedure::IID);
  t->SetClassName("TOCLProcedure");
  DeclareEntryProperties<IOCLProcedure>(t);
  return t;
}
Ref<IZudazType> TOCLProcedure::GetZudazType() { return ZudazTypeVariables().Procedure; }

// ---- Genomic observation and choice ----------------------------------------

TOCLClinicalGenomicObservation::TOCLClinicalGenomicObservation(const Ref<IHL7CE>& concept_, long double age,
                                                               bool negation)
    : age_(NewReal(age)), negation_(GetZudazGlobals()->GetBoolean(negation)) {
  // The comparison is exact, so "SNOMED" or "snomed-ct" takes the other branch, as does a null
  // concept. The branches make different classes, which is why code_ is held as a plain IOCLAny.
  if (concept_ && concept_->GetNameOfCodingSystem() == "SNOMED-CT")
    code_ = ZudazSnomedCT::TOCLSnomedUtterance::CreateForCode(concept_->GetIdentifier(), concept_->GetText());
  else
    code_ = TOCLCodedvalue::CreateFromCE(concept_);
}

Ref<IZudazType> TOCLClinicalGenomicObservation::RegisterType(const Ref<IZudazRegistry>& registry) {
  const V& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("ClinicalGenomicObservation", ZudazTypes::zkClass, v.Any,
                                         &kOCLClinicalGenomicObservationClass, IOCLClinicalGenomicObservation::IID);
  t->SetClassName("TOCLClinicalGenomicObservation");
  using I = IOCLClinicalGenomicObservation;
  t->AddProperty("code", v.CodedValue, &Read<I, &I::GetCode>, nullptr);
  t->AddProperty("dataEstimatedAge", v.Real, &Read<I, &I::GetDataEstimatedAge>, nullptr);
  t->AddProperty("negationIndicator", v.Boolean, &Read<I, &I::GetNegationIndicator>, nullptr);
  return t;
}
Ref<IZudazType> TOCLClinicalGenomicObservation::GetZudazType() {
  return ZudazTypeVariables().ClinicalGenomicObservation;
}

// The entry is read at once and must not be null; the default constructor is the one for having no
// entry.
TOCLClinicalGenomicChoice::TOCLClinicalGenomicChoice(const Ref<ISnomedContextObject>& entry)
    : observations_(TOCLBag::Create()) {
  Ref<IHL7CE> qualifier = entry->GetElement2Code();
  // An entry without a qualifier counts as not negated.
  const bool negation = qualifier && CEHasCode(kNegated, "SNOMED-CT", qualifier.get(), true);
  Ref<ISnomedFamilyHistoryContextObject> family = Supports<ISnomedFamilyHistoryContextObject>(entry);
  // Just the living age is carried over, and an entry that is not a family history gives 0. For a
  // relative with living age 0 and deceased age 62 the observation says 0, while 62 is found on
  // the relative alone. An age of 0 can thus mean that none is known.
  const long double age = family ? family->GetLivingEstimatedAge() : 0;
  observations_->Add(Ref<IOCLAny>(new TOCLClinicalGenomicObservation(entry->GetConcept(), age, negation)));
}

Ref<IZudazType> TOCLClinicalGenomicChoice::RegisterType(const Ref<IZudazRegistry>& registry) {
  const V& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("ClinicalGenomicChoice", ZudazTypes::zkClass, v.Any,
                                         &kOCLClinicalGenomicChoiceClass, IOCLClinicalGenomicChoice::IID);
  t->SetClassName("TOCLClinicalGenomicChoice");
  using I = IOCLClinicalGenomicChoice;
  t->AddProperty("clinicalObservation", v.GenomicObservations, &Read<I, &I::GetClinicalObservations>, nullptr);
  t->AddProperty("geneticLoci", DeclareBag(registry, "GeneticLoci", v.Any), &Read<I, &I::GetGeneticLoci>, nullptr);
  return t;
}
Ref<IZudazType> TOCLClinicalGenomicChoice::GetZudazType() { return ZudazTypeVariables().ClinicalGenomicChoice; }

// Goes through GetClinicalObservations rather than the field, so a choice made without an entry is
// met as an empty Bag and not as null.
Ref<IOCLClinicalGenomicObservation> TOCLClinicalGenomicChoice::GetObservation(int32_t index) {
  // Past the end the Bag answers the shared undefined value, which is no observation.
  return As<IOCLClinicalGenomicObservation>(GetClinicalObservations()->GetItem(index));
}

// With an entry this is the choice's own Bag, and what a caller adds to it stays. Without one,
// each call makes a new Bag, and additions to it are lost to the choice.
Ref<IOCLBag> TOCLClinicalGenomicChoice::GetClinicalObservations() {
  return observations_ ? observations_ : TOCLBag::Create();
}

Ref<IOCLBag> TOCLClinicalGenomicChoice::GetGeneticLoci() { return TOCLBag::Create(); }

// ---- Relative ----------------------------------------------------------

TOCLRelative::TOCLRelative(const Ref<IHL7CE>& relationship, std::string personID, std::string naturalMotherID,
                           std::string naturalFatherID, double livingEstimatedAge, double deceasedEstimatedAge)
    : relationship_(relationship),
      personID_(std::move(personID)),
      naturalMotherID_(std::move(naturalMotherID)),
      naturalFatherID_(std::move(naturalFatherID)),
      livingEstimatedAge_(livingEstimatedAge),
      deceasedEstimatedAge_(deceasedEstimatedAge) {}

Ref<IZudazType> TOCLRelative::RegisterType(const Ref<IZudazRegistry>& registry) {
  const V& v = ZudazTypeVariables();
  Ref<IZudazType> t =
      registry->Register("Relative", ZudazTypes::zkClass, v.Any, &kOCLRelativeClass, IOCLRelative::IID);
  t->SetClassName("TOCLRelative");
  using I = IOCLRelative;
  t->AddProperty("DeceasedEstimatedAge", v.Real, &Read<I, &I::GetDeceasedEstimatedAge>, nullptr);
  t->AddProperty("LivingEstimatedAge", v.Real, &Read<I, &I::GetLivingEstimatedAge>, nullptr);
  t->AddProperty("NaturalFatherID", v.String, &Read<I, &I::GetNaturalFatherID>, nullptr);
  t->AddProperty("NaturalMotherID", v.String, &Read<I, &I::GetNaturalMotherID>, nullptr);
  t->AddProperty("Person", v.Patient, &Read<I, &I::GetPerson>, nullptr);
  t->AddProperty("PersonID", v.String, &Read<I, &I::GetPersonID>, nullptr);
  t->AddProperty("RelationshipCode", v.CodedValue, &Read<I, &I::GetRelationshipCode>, nullptr);
  t->AddProperty("ClinicalGenomicChoice", v.ClinicalGenomicChoice, &Read<I, &I::GetClinicalGenomicChoice>, nullptr);
  return t;
}
Ref<IZudazType> TOCLRelative::GetZudazType() { return ZudazTypeVariables().Relative; }

// Until this is called the relative's genomic choice is null. A second call drops the first choice
// instead of adding an observation to it; the relationship and the ages stay as constructed.
void TOCLRelative::AttachHistoryEntry(const Ref<ISnomedContextObject>& entry) {
  choice_ = Ref<IOCLClinicalGenomicChoice>(new TOCLClinicalGenomicChoice(entry));
}

Ref<IOCLAny> TOCLRelative::GetPerson() { return CreateUndefined<TOCLPatient>(); }
Ref<IOCLReal> TOCLRelative::GetDeceasedEstimatedAge() { return NewReal(deceasedEstimatedAge_); }
Ref<IOCLString> TOCLRelative::GetPersonID() { return NewString(personID_); }
Ref<IOCLReal> TOCLRelative::GetLivingEstimatedAge() { return NewReal(livingEstimatedAge_); }
Ref<IOCLString> TOCLRelative::GetNaturalFatherID() { return NewString(naturalFatherID_); }
Ref<IOCLString> TOCLRelative::GetNaturalMotherID() { return NewString(naturalMotherID_); }
Ref<IOCLCodedValue> TOCLRelative::GetRelationshipCode() { return TOCLCodedvalue::CreateFromCE(relationship_); }

// ---- Family history ------------------------------------------------------

TOCLFamilyHistory::TOCLFamilyHistory()
    : relatives_(TOCLBag::Create()),
      second_(TOCLBag::Create()),
      choice_(new TOCLClinicalGenomicChoice),
      third_(TOCLBag::Create()),
      code_(ZudazDomainOntology::TOCLConcept::CreateWithCode("10157-6", "Family History", "LN")) {}

Ref<IZudazType> TOCLFamilyHistory::RegisterType(const Ref<IZudazRegistry>& registry) {
  const V& v = ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("FamilyHistory", ZudazTypes::zkClass, v.Any, &kOCLFamilyHistoryClass,
                                         IOCLFamilyHistory::IID);
  t->SetClassName("TOCLFamilyHistory");
  using I = IOCLFamilyHistory;
  t->AddProperty("code", v.CodedValue, &Read<I, &I::GetCode>, nullptr);
  // The property is named "Relative" but its type is the Bag "Relatives", whose elements are of
  // type Relative. Relative's own type variable is read here, so it should be filled before this
  // runs.
  t->AddProperty("Relative", DeclareBag(registry, "Relatives", v.Relative), &Read<I, &I::GetRelatives>, nullptr);
  return t;
}
Ref<IZudazType> TOCLFamilyHistory::GetZudazType() { return ZudazTypeVariables().FamilyHistory; }

// The entry must not be null. Its first element becomes the relationship, its second the qualifier
// that may negate, and its concept the condition. A family entry with living age 54 and deceased
// age 0 gives a relative with 54 and 0, whose observation has age 54. Nothing looks for
// duplicates: the same entry added twice makes two relatives. The family's own genomic choice is
// left as it was.
void TOCLFamilyHistory::AddRelative(const Ref<ISnomedContextObject>& entry) {
  Ref<ISnomedFamilyHistoryContextObject> family = Supports<ISnomedFamilyHistoryContextObject>(entry);
  // The three empty texts are the IDs of the person, the natural mother and the natural father, in
  // that order; none is taken from the entry.
  Ref<IOCLRelative> relative(new TOCLRelative(entry->GetElement1Code(), "", "", "",
                                              family ? family->GetLivingEstimatedAge() : 0,
                                              family ? family->GetDeceasedEstimatedAge() : 0));
  relatives_->Add(relative);
  // The relative is already in the Bag when its choice is made, so this depends on the Bag holding
  // this very object.
  relative->AttachHistoryEntry(entry);
}

Ref<IOCLRelative> TOCLFamilyHistory::GetRelative(int32_t index) { return As<IOCLRelative>(relatives_->GetItem(index)); }

Ref<IOCLString> TOCLFamilyHistory::GetText() { return NewString(text_); }

Ref<IOCLFamilyHistoryItem> TOCLFamilyHistory::GetThirdCollectionItem(int32_t index) {
  return As<IOCLFamilyHistoryItem>(third_->GetItem(index));
}

}  // namespace Zudaz
