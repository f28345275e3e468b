// RegisterKZVMRClasses: the 32 classes in their order, their element
// classes, the root over the record base, the property types of the other
// models, and objects that start with every property unset.
#include <utility>

#include "fixture.h"

namespace {

using KzvmrRegistration = KzvmrRegistered;

// The order matters, because the first test compares this table with the package by index. A new
// class goes in at its place of registration, and the counts of 32 classes and 13 sequences change
// with it.
const char* const kNames[] = {
    "Allergy", "FamilyHistoryItem", "Immunization", "Medication", "Observation", "Order", "Organization", "Patient",
    "PersonName", "Planned", "Problem", "ProblemComment", "Procedure", "Product", "Provider", "Sequence(Allergy)",
    "Sequence(FamilyHistoryItem)", "Sequence(Immunization)", "Sequence(Medication)", "Sequence(Observation)",
    "Sequence(Order)", "Sequence(Problem)", "Sequence(ProblemComment)", "Sequence(Procedure)", "Sequence(Product)",
    "Sequence(Provider)", "Vitals", "Condition", "Sequence(Condition)", "SinglePatient", "Visit", "Sequence(Visit)"};

// Registration order is part of what is checked, not just the set of names.
TEST_F(KzvmrRegistration, ThePackageHoldsTheClassesInRegistrationOrder) {
  Ref<IRTTIElementList> members = Package()->GetMembers();
  ASSERT_EQ(members->Count(), 32);
  // The library's own constant is checked apart from the package's count, so neither can drift
  // from the other.
  EXPECT_EQ(kzvmr::kKZVMRClassesTypeCount, 32u);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(Supports<IRTTIClass>(members->Get(i))->GetName(), kNames[i]) << i;
  // Every sequence logs its typed item reader, which takes an Integer index;
  // nothing else, so every ISO 21090 and record-base type resolved.
  ASSERT_EQ(log.size(), 13u);
  // The first line names the allergy sequence, as it is the first sequence to be registered.
  EXPECT_EQ(log[0], "Bad Return type for RTTI kzvmr::ISequence_Allergy_.GetItems:kzvmr::IAllergy");
  // Any other kind of line would mean that a type did not resolve, so every line has to be about
  // an item reader of this package.
  for (const std::string& line : log) EXPECT_NE(line.find(".GetItems:kzvmr::I"), std::string::npos) << line;
}

// Works from the names alone: a sequence's element class is looked up by the text between the
// parentheses.
TEST_F(KzvmrRegistration, EachSequenceHoldsItsEntityAndVitalsHaveNone) {
  int sequences = 0;
  for (const char* name : kNames) {
    const std::string n = name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (n.rfind("Sequence(", 0) != 0) continue;
    ++sequences;
    Ref<IRTTIClass> cls = Class(n);
    ASSERT_TRUE(cls) << n;
    EXPECT_EQ(cls->GetClassKind(), ckSequence) << n;
    ASSERT_TRUE(cls->GetElementType()) << n;
    // "Sequence(" has 9 characters and ")" one more, hence the 10. "Sequence(Allergy)" has 17, so
    // 7 characters from position 9 give "Allergy".
    EXPECT_EQ(cls->GetElementType(), Class(n.substr(9, n.size() - 10))) << n;
    EXPECT_EQ(cls->GetAncestor()->GetName(), "Sequence(T)") << n;
  }
  // Without this count the loop would also pass if it had skipped every name.
  EXPECT_EQ(sequences, 13);
  // Checks the same link through the static class symbols, with no look-up by name.
  EXPECT_EQ(kzvmr::TSequence_ProblemComment_::ClassSymbol->GetElementType(), kzvmr::TProblemComment::ClassSymbol);
  // These entities are held singly, so no sequence class is registered for them and the look-up
  // answers null.
  for (const char* none : {"Sequence(Vitals)", "Sequence(Organization)", "Sequence(Patient)", "Sequence(PersonName)",
                           "Sequence(Planned)"})
    EXPECT_FALSE(Class(none)) << none;
}

TEST_F(KzvmrRegistration, TheRootDerivesFromTheRecordBaseWithSixteenReadOnlyProperties) {
  Ref<IRTTIClass> root = Class("SinglePatient");
  ASSERT_TRUE(root);
  EXPECT_EQ(root, kzvmr::TSinglePatient::ClassSymbol);
  EXPECT_EQ(root->GetAncestor(), TDorvex_VMR::ClassSymbol);
  EXPECT_TRUE(root->ConformsToClass(TDorvex_VMR::ClassSymbol));
  // Name and type in the order of declaration. Several properties share a type, such as Radiology,
  // Surgery and Procedures, so the name is compared as well.
  const std::pair<const char*, const char*> kProps[] = {
      {"Allergies", "Sequence(Allergy)"},       {"Patient", "Patient"},
      {"ProblemList", "Sequence(Problem)"},     {"FamilyHistory", "Sequence(FamilyHistoryItem)"},
      {"Vitals", "Vitals"},                     {"Procedures", "Sequence(Procedure)"},
      {"Scheduled", "Planned"},                 {"ActiveMedication", "Sequence(Medication)"},
      {"Conditions", "Sequence(Condition)"},    {"HealthFactors", "Sequence(Observation)"},
      {"SubstanceAdministration", "Sequence(Medication)"}, {"Immunizations", "Sequence(Immunization)"},
      {"Observation", "Sequence(Observation)"}, {"Radiology", "Sequence(Procedure)"},
      {"Surgery", "Sequence(Procedure)"},       {"Visits", "Sequence(Visit)"}};
  // These are the root's own members; what it inherits, such as "raw", is looked up separately
  // below.
  Ref<IRTTIElementList> own = root->GetMembers();
  int32_t k = 0;
  for (int32_t i = 0; i < own->Count(); ++i) {
    Ref<IRTTIProperty> p = Supports<IRTTIProperty>(own->Get(i));
    // Members that are not properties are passed over, so k counts properties and i counts
    // members.
    if (!p) continue;
    // Fatal on purpose: a seventeenth property would otherwise read past the end of the table.
    ASSERT_LT(k, 16);
    EXPECT_EQ(p->GetName(), kProps[k].first);
    EXPECT_EQ(p->GetPropertyType(), Class(kProps[k].second)) << p->GetName();
    EXPECT_GT(p->GetGetterIndex(), 0) << p->GetName();
    // A setter index of 0 means that there is none, which makes the property read-only.
    EXPECT_EQ(p->GetSetterIndex(), 0) << p->GetName() << " has a setter";
    ++k;
  }
  // The loop catches one property too many; this catches one too few.
  EXPECT_EQ(k, 16);
  // The record base's raw extract is still reachable from the root.
  EXPECT_TRUE(Supports<IRTTIProperty>(root->Lookup("raw", IRTTIProperty::IID)));

  Ref<kzvmr::TSinglePatient> record(new kzvmr::TSinglePatient);
  EXPECT_EQ(record->GetInstanceType(), root);
  // With no extract loaded the collection getters still answer an empty list, so callers need no
  // null check, though raw itself is unset.
  ASSERT_TRUE(record->GetAllergies());
  EXPECT_EQ(record->GetAllergies()->GetCount(), 0);
  ASSERT_TRUE(record->GetVisits());  // without an extract: empty
  EXPECT_EQ(record->GetVisits()->GetCount(), 0);
  EXPECT_FALSE(record->Getraw());
  // The record can also be used through the interface of its base.
  EXPECT_TRUE(Supports<IDorvex_VMR>(Ref<IOCLAny>(record)));
}

// The index is the property's position in its class, so moving or inserting a property breaks
// these rows even when its name and type are unchanged. The expected types come from the system
// classes, the ISO 21090 model and this package.
TEST_F(KzvmrRegistration, PropertiesOfTheOtherModelsResolveToTheirClasses) {
  const struct {
    const char* cls;
    int32_t index;
    const char* name;
    Ref<IRTTIClass> type;
  } kCases[] = {
      {"Allergy", 0, "id", OCLSystemClass(scString)},
      {"Allergy", 2, "code", IsoClass("CD")},
      {"Allergy", 3, "drugIngredients", IsoClass("Sequence(CD)")},
      {"Allergy", 6, "effectiveTime", IsoClass("TS")},
      {"Immunization", 2, "seriesComplete", IsoClass("BL")},
      {"Immunization", 5, "provider", Class("Provider")},
      {"Medication", 2, "components", Class("Sequence(Product)")},
      {"Medication", 5, "effectiveTime", IsoClass("IVL_TS")},
      {"Observation", 2, "value", OCLSystemClass(scAny)},
      {"Observation", 3, "referenceRange", IsoClass("IVL_PQ")},
      {"Observation", 6, "specimen_code", IsoClass("CD")},
      {"Product", 2, "dose", IsoClass("PQ")},
      {"Vitals", 7, "pulse_oximetry", Class("Sequence(Observation)")},
      {"Visit", 7, "providers", Class("Sequence(Provider)")},
  };
  for (const auto& c : kCases) {
    Ref<IRTTIClass> cls = Class(c.cls);
    // The expected type is checked for null first, since two unresolved types would otherwise
    // compare as equal.
    ASSERT_TRUE(cls && c.type) << c.cls << "." << c.name;
    Ref<IRTTIProperty> p = cls->GetPropertyByIndex(c.index);
    ASSERT_TRUE(p) << c.cls << "." << c.name;
    EXPECT_EQ(p->GetName(), c.name) << c.cls;
    EXPECT_EQ(p->GetPropertyType(), c.type) << c.cls << "." << c.name;
    // Unlike the root, these classes derive directly from the system's Any.
    EXPECT_EQ(cls->GetAncestor(), OCLSystemClass(scAny)) << c.cls;
  }
  EXPECT_EQ(Class("Vitals")->GetPropertyCount(), 9);
  EXPECT_EQ(Class("Observation")->GetPropertyCount(), 7);
}

TEST_F(KzvmrRegistration, NewObjectsHaveEveryPropertyUnsetAndShareTheirClassSymbol) {
  Ref<kzvmr::TAllergy> a(new kzvmr::TAllergy), b(new kzvmr::TAllergy);
  // Two objects answer one class object, and it is the one registered in the package under that
  // name.
  EXPECT_EQ(a->GetInstanceType(), b->GetInstanceType());
  EXPECT_EQ(a->GetInstanceType(), Class("Allergy"));
  EXPECT_FALSE(a->Getreactions());  // unset, not an empty sequence
  EXPECT_FALSE(a->GetdrugIngredients());
  // Reads through the property index and up to the class's own count, so a property added later is
  // covered too.
  for (int32_t i = 0; i < a->GetPropertyCount(); ++i) EXPECT_FALSE(a->GetPropertyValue(i)) << i;

  Ref<kzvmr::TVitals> vitals(new kzvmr::TVitals);
  ASSERT_EQ(vitals->GetPropertyCount(), 9);
  for (int32_t i = 0; i < 9; ++i) EXPECT_FALSE(vitals->GetPropertyValue(i)) << i;
  Ref<kzvmr::TPlanned> planned(new kzvmr::TPlanned);
  for (int32_t i = 0; i < planned->GetPropertyCount(); ++i) EXPECT_FALSE(planned->GetPropertyValue(i)) << i;
  // Made through the registry too.
  Ref<IOCLAny> made = TOCLAny::CreateInstance(Class("Vitals"));
  for (int32_t i = 0; i < 9; ++i) EXPECT_FALSE(made->GetPropertyValue(i)) << i;
}

// Every argument is an object of its own and is compared by reference, so two stored in each
// other's place would be noticed.
TEST_F(KzvmrRegistration, CreateValuedStoresItsArgumentsInOrder) {
  Ref<IOCLString> id = TOCLString::Create("O1");
  Ref<TCD> code(new TCD);
  Ref<IOCLAny> value = TOCLString::Create("142");
  Ref<TIVL_PQ> range(new TIVL_PQ);
  Ref<TTS> when(new TTS);
  Ref<kzvmr::TSequence_Observation_> parts(new kzvmr::TSequence_Observation_);
  Ref<kzvmr::TObservation> o = kzvmr::TObservation::CreateValued(id, code, value, range, when, parts);
  EXPECT_EQ(o->Getid(), id);
  // The getter answers the interface type, so the concrete reference is converted before the
  // comparison.
  EXPECT_EQ(o->Getcode(), Ref<ICD>(code));
  EXPECT_EQ(o->Getvalue(), value);
  EXPECT_EQ(o->GetreferenceRange(), Ref<IIVL_PQ>(range));
  EXPECT_EQ(o->GeteffectiveDate(), Ref<ITS>(when));
  EXPECT_EQ(o->Getcomponents(), parts);
  // The class has seven properties and this call takes six arguments; the specimen code is the one
  // left out and stays unset.
  EXPECT_FALSE(o->Getspecimen_code());
  EXPECT_EQ(o->GetInstanceType(), Class("Observation"));

  // Three arguments of one type: the compiler accepts them in any order, so only these checks fix
  // it as given, middle, family.
  Ref<IOCLString> given = TOCLString::Create("G"), middle = TOCLString::Create("M"), family = TOCLString::Create("F");
  Ref<kzvmr::TPersonName> name = kzvmr::TPersonName::CreateValued(given, middle, family);
  EXPECT_EQ(name->GetGivenName(), given);
  EXPECT_EQ(name->GetMiddleName(), middle);
  EXPECT_EQ(name->GetFamilyName(), family);
  Ref<kzvmr::TProvider> provider = kzvmr::TProvider::CreateValued(name, id);
  EXPECT_EQ(provider->Getname(), name);
  EXPECT_EQ(provider->Getcode(), id);
  Ref<kzvmr::TOrganization> org = kzvmr::TOrganization::CreateValued(given, id);
  EXPECT_EQ(org->Getname(), given);
  EXPECT_EQ(org->Getid(), id);
  Ref<TIVL_TS> period(new TIVL_TS);
  Ref<kzvmr::TCondition> condition = kzvmr::TCondition::CreateValued(code, period, family);
  EXPECT_EQ(condition->Getcode(), Ref<ICD>(code));
  EXPECT_EQ(condition->GeteffectiveDate(), Ref<IIVL_TS>(period));
  EXPECT_EQ(condition->Getsource(), family);
  Ref<kzvmr::TSequence_Procedure_> procedures(new kzvmr::TSequence_Procedure_);
  // Labs, radiology and exams are all order sequences, so swapping them would compile as well.
  // Separate empty sequences are enough to tell them apart.
  Ref<kzvmr::TSequence_Order_> labs(new kzvmr::TSequence_Order_), radiology(new kzvmr::TSequence_Order_),
      exams(new kzvmr::TSequence_Order_);
  Ref<kzvmr::TSequence_Medication_> meds(new kzvmr::TSequence_Medication_);
  Ref<kzvmr::TPlanned> planned = kzvmr::TPlanned::CreateValued(procedures, labs, radiology, exams, meds);
  EXPECT_EQ(planned->GetProcedures(), procedures);
  EXPECT_EQ(planned->GetLabTests(), labs);
  EXPECT_EQ(planned->GetRadiology(), radiology);
  EXPECT_EQ(planned->GetExams(), exams);
  EXPECT_EQ(planned->GetMedication(), meds);
}

// The list accepts any value when it is added; the element type is checked on reading.
TEST_F(KzvmrRegistration, TypedItemsNarrowToTheElement) {
  Ref<kzvmr::TSequence_Allergy_> list(new kzvmr::TSequence_Allergy_);
  Ref<kzvmr::TAllergy> a(new kzvmr::TAllergy);
  list->Add(Ref<IOCLAny>(a));
  list->Add(Ref<IOCLAny>(TOCLString::Create("not an allergy")));
  EXPECT_EQ(list->GetItem(0), a);
  // The string is stored at index 1 and raises only here, when it is narrowed to an allergy.
  EXPECT_THROW(list->GetItem(1), EIntfCastError);
  // The list holds two items, so index 2 is past the end and raises instead of answering null.
  EXPECT_THROW(list->GetItem(2), Exception);
}

}  // namespace
