// RegisterIsoDatatypeClasses against the class registry: names, kinds,
// element types, ancestors, slots, escaped names, native-only members, the
// registry's lines, and what happens without a registry.
#include <set>

#include "fixture.h"
#include "iso21090/TADXP.h"
#include "iso21090/TANY.h"
#include "iso21090/TBAG_AD.h"
#include "iso21090/TBag_TS_.h"
#include "iso21090/TENXP.h"
#include "iso21090/TPQ.h"
#include "iso21090/TQTY.h"
#include "iso21090/TREAL.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TSet_Code_.h"
#include "iso21090/TSet_EntityNameUse_.h"
#include "iso21090/TTS.h"
#include "iso21090/Tset_EntityNameUse.h"
#include "iso21090/TXP.h"

namespace {

// Looks into the class registry from outside and compares what it finds with fixed names, numbers
// and slots. Package fetches the registered scope by name and comes back empty when the current
// registry does not hold it, which the last test relies on. The fixture tests expect registration
// to have run already and its lines to lie in log, and they reach single classes through the
// static ClassSymbol of each. The last test stands apart as a plain TEST because it releases and
// rebuilds the registry itself.
Ref<IRTTIScope> Package() {
  return Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("iso_21090_datatypes", IRTTIElement::IID));
}

using IsoRegistration = IsoRegistered;

TEST_F(IsoRegistration, ThePackageListsEveryClassInTableOrder) {
  Ref<IRTTIScope> package = Package();
  ASSERT_TRUE(package);
  Ref<IRTTIElementList> members = package->GetMembers();
  ASSERT_EQ(members->Count(), 236);
  ASSERT_EQ(kIsoDatatypeClassesTypeCount, 236u);
  std::set<std::string> names;
  // The set folds equal names, so 236 distinct names out of 236 members means no name is
  // registered twice.
  for (int32_t i = 0; i < members->Count(); ++i) names.insert(members->Get(i)->GetName());
  EXPECT_EQ(names.size(), 236u);
  // Runs of the order: 1 XP, 2 ANY, 3-19 Bag(X), 79 Factory, 236 XReference.
  const std::pair<int, const char*> rows[] = {{1, "XP"},       {2, "ANY"},      {3, "Bag(AD)"},   {19, "Bag(TS)"},
                                              {20, "COLL_AD"}, {37, "BL"},      {76, "QSET_TS"},  {79, "Factory"},
                                              {110, "IVL_TS"}, {138, "IVL_PQ"}, {156, "Sequence(AD)"},
                                              {194, "Sequence(UVP_TS)"},        {199, "Set(PostalAddressUse)"},
                                              {202, "set_Code"}, {214, "TS"},   {236, "XReference"}};
  // The rows count from 1 and Get counts from 0: row 19, "Bag(TS)", is read at index 18.
  for (const auto& [no, name] : rows) EXPECT_EQ(members->Get(no - 1)->GetName(), name) << no;
}

TEST_F(IsoRegistration, TypedCollectionsAndWrappers) {
  const Ref<IRTTIClass> bag = TBag_TS_::ClassSymbol;
  ASSERT_TRUE(bag);
  EXPECT_EQ(bag->GetName(), "Bag(TS)");
  EXPECT_EQ(bag->GetClassKind(), ckBag);
  EXPECT_EQ(bag->GetElementType(), TTS::ClassSymbol);
  // Compares addresses: the registry must point at the class's own static kRuntimeClass, not at an
  // equal one.
  EXPECT_EQ(bag->GetImplementingClass(), &TBag_TS_::kRuntimeClass);
  EXPECT_EQ(bag->GetAncestor()->GetName(), "Bag(T)");
  EXPECT_EQ(TSequence_CD_::ClassSymbol->GetClassKind(), ckSequence);
  EXPECT_EQ(TSet_Code_::ClassSymbol->GetClassKind(), ckSet);
  EXPECT_EQ(TSet_EntityNameUse_::ClassSymbol->GetElementType(), OCLSystemClass(scString));

  // Differs from TSet_EntityNameUse_ above by the case of one letter and the final underscore.
  // This one is a plain class without an element type, and its single property, value, has the
  // collection as its type.
  const Ref<IRTTIClass> wrapper = Tset_EntityNameUse::ClassSymbol;
  EXPECT_FALSE(wrapper->GetElementType());
  EXPECT_EQ(wrapper->GetAncestor()->GetName(), "Any");
  EXPECT_EQ(wrapper->NumberProperties(), 1);
  Ref<IRTTIProperty> value = Supports<IRTTIProperty>(wrapper->Lookup("value", IRTTIProperty::IID));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetPropertyType(), TSet_EntityNameUse_::ClassSymbol);
  // No ZUDAZ member of a typed collection is its own.
  for (const char* name : {"GetItems", "SetItems", "Items"}) EXPECT_FALSE(bag->FindMember(name, IRTTIElement::IID)) << name;

  // "Any" and "ANY" are two classes: ANY descends from Any, and so does XP, directly and not
  // through ANY.
  EXPECT_EQ(TANY::ClassSymbol->GetAncestor()->GetName(), "Any");
  EXPECT_EQ(TBAG_AD::ClassSymbol->GetAncestor()->GetName(), "COLL_AD");
  EXPECT_EQ(TXP::ClassSymbol->GetAncestor()->GetName(), "Any");
}

// Slots: the members of all ancestor interfaces, then the position.
TEST_F(IsoRegistration, Slots) {
  EXPECT_EQ(TBag_TS_::kSlotEnd, 75);
  EXPECT_EQ(TSequence_CD_::kSlotEnd, 80);
  EXPECT_EQ(TSet_Code_::kSlotEnd, 77);
  EXPECT_EQ(Tset_EntityNameUse::kSlotEnd, 40);
  Ref<IRTTIProperty> flavor = Supports<IRTTIProperty>(TANY::ClassSymbol->Lookup("flavorId", IRTTIProperty::IID));
  ASSERT_TRUE(flavor);
  // Getter and setter slots need not be neighbours: flavorId is read through 38 and written
  // through 40.
  EXPECT_EQ(flavor->GetGetterIndex(), 38);
  EXPECT_EQ(flavor->GetSetterIndex(), 40);
  // Gathers the slots of all overloads of one name. A null list counts as no overloads and gives
  // an empty set, and the order of the overloads does not matter.
  auto slotsOf = [](const Ref<IRTTIClass>& cls, const std::string& name) {
    std::set<int32_t> out;
    Ref<IRTTIElementList> found = cls->FindMembers(name, IRTTIMethod::IID);
    for (int32_t i = 0, n = found ? found->Count() : 0; i < n; ++i)
      out.insert(Supports<IRTTIMethod>(found->Get(i))->GetSlotIndex());
    return out;
  };
  EXPECT_EQ(slotsOf(TQTY::ClassSymbol, "+"), (std::set<int32_t>{58}));
  // Four overloads of "+" take four slots in a row, and the 58 found for QTY is not among them.
  EXPECT_EQ(slotsOf(TREAL::ClassSymbol, "+"), (std::set<int32_t>{63, 64, 65, 66}));
}

TEST_F(IsoRegistration, EscapedAndNativeOnlyNames) {
  EXPECT_TRUE(TENXP::ClassSymbol->FindMember("type", IRTTIProperty::IID));
  // The property of ADXP is found only under its escaped name, while ENXP keeps a plain "type".
  EXPECT_TRUE(TADXP::ClassSymbol->FindMember("_type", IRTTIProperty::IID));
  EXPECT_FALSE(TADXP::ClassSymbol->FindMember("type", IRTTIProperty::IID));
  EXPECT_TRUE(TPQ::ClassSymbol->FindMember("unit", IRTTIProperty::IID));
  // These members can be called from C++ but must stay unknown to the registry, under the property
  // name and the getter name alike.
  for (const char* name : {"asMeasure", "GetasMeasure"}) EXPECT_FALSE(TPQ::ClassSymbol->FindMember(name, IRTTIElement::IID)) << name;
  for (const char* name : {"asMeasure", "asDateTime", "GetasDateTime", "SetasDateTime"})
    EXPECT_FALSE(TTS::ClassSymbol->FindMember(name, IRTTIElement::IID)) << name;
  EXPECT_TRUE(TTS::ClassSymbol->FindMember("precision", IRTTIProperty::IID));
}

// The registry logs the Integer index of each typed read, and nothing else.
TEST_F(IsoRegistration, OneLineForEachTypedRead) {
  // The exact count together with the check of each line makes any additional message fail the
  // test, wherever in the registration it arises.
  EXPECT_EQ(log.size(), 63u);
  for (const std::string& line : log) EXPECT_NE(line.find(".GetItems:"), std::string::npos) << line;
  EXPECT_NE(std::find(log.begin(), log.end(), "Bad Return type for RTTI IBag_AD_.GetItems:IAD"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Bad Return type for RTTI ISet_Code_.GetItems:IOCLString"), log.end());
}

TEST(IsoRegistrationWithoutRegistry, RaisesAtTheFirstRowAndKeepsSymbolsUntilTheNext) {
  const TDiagnosticHook saved = SetDiagnosticHook([](const std::string&) {});
  ReleaseOCLClassRegistry();
  // Earlier tests in the same process may have set the symbol already, so the failed call is held
  // against this state and not against null.
  const bool before = static_cast<bool>(Class_ANY);
  try {
    RegisterIsoDatatypeClasses();
    ADD_FAILURE() << "no error";
  } catch (const EOCLException& e) {
    EXPECT_STREQ(e.what(), "Internal Error: OCL Registry has not been initialized.");
  }
  EXPECT_EQ(static_cast<bool>(Class_ANY), before);  // nothing stored
  InitOCLClassRegistry();
  RegisterIsoDatatypeClasses();
  // Holding these references keeps the first objects alive, so a class made later cannot reuse
  // their address and pass for the old one in the comparisons below.
  const Ref<IRTTIClass> first = Class_ANY, firstBag = Class_Bag_TS_;
  ASSERT_TRUE(first && firstBag);
  InitOCLClassRegistry();  // a new registry with the System classes only
  // A new registry does not touch the symbols: Class_ANY still names the class of the previous
  // registry, although the package is gone until the classes are registered again.
  EXPECT_EQ(Class_ANY, first);
  EXPECT_FALSE(Package());
  RegisterIsoDatatypeClasses();
  EXPECT_NE(Class_ANY, first);
  EXPECT_EQ(Class_ANY->GetName(), "ANY");
  // The process is left without a registry, so code that runs later has to initialise one first.
  ReleaseOCLClassRegistry();
  SetDiagnosticHook(saved);
}

}  // namespace
