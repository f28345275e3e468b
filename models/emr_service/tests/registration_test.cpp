// RegisterStavrelClasses against the registry: the 420 rows in their order,
// the registry's lines, members and their slots; a pass that fails midway;
// restarts, the plug-in stop, the program's end and the missing registry.
#include <algorithm>
#include <cctype>
#include <set>

#include "fixture.h"
#include "zudaz/runtime/modelrows.h"
#include "zudaz/symbols/element.h"

namespace {

using namespace stavrel;
using StavrelRegistration = StavrelRegistered;

// Every slot as the module's loading leaves it, before any test runs.
const bool kEmptyAtLoad = [] {
  // Evaluated during static initialization, so it sees the slots before SetUp registers for the
  // first time; one filled slot is enough for false.
  for (size_t k = 0; k < kStavrelClassesTypeCount; ++k)
    if (*StavrelClassesRow(k).symbol) return false;
  return true;
}();

// tolower is defined for unsigned char values, so without the inner cast a negative char would be
// undefined behaviour.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Answers -1 for a name not in the list, so a missing parent fails ASSERT_GT(p, c) in the test
// below before anything is exchanged.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

TEST_F(StavrelRegistration, NothingBeforeTheFirstRun) { EXPECT_TRUE(kEmptyAtLoad); }

// Row k and the k-th class of the package must agree by name, slot, implementing class, GUID and
// the type a new instance answers. The size is asserted first because k indexes both lists.
TEST_F(StavrelRegistration, TheRowsInOrderWithTheirDescriptors) {
  const std::vector<Ref<IRTTIClass>> classes = Classes();
  ASSERT_EQ(classes.size(), kStavrelClassesTypeCount);
  std::vector<std::string> names;
  for (size_t k = 0; k < classes.size(); ++k) {
    const TModelEntry& row = StavrelClassesRow(k);
    const std::string name = classes[k]->GetName();
    names.push_back(name);
    // The row's name carries the package and GetName does not: "Stavrel::PatientTO" against
    // "PatientTO".
    EXPECT_EQ(row.name, "Stavrel::" + name) << k;
    EXPECT_EQ(*row.symbol, classes[k]) << name;
    EXPECT_EQ(classes[k]->GetImplementingClass(), row.implementation) << name;
    EXPECT_EQ(OCLClassRegistry().FindClassByGUID(row.info->guid), classes[k]) << name;
    Ref<IOCLAny> v = Make(classes[k]);
    EXPECT_EQ(TOCLAny::Of(v.get())->GetInstanceType(), classes[k]) << name;
  }
  // The order: the bases first, then by name ignoring case, with each
  // record that would stand ahead of its parent exchanging places with it.
  std::vector<std::string> expected(names.begin() + 3, names.end());
  // The three bases are left out, so 417 names are sorted. In plain byte order "Sequence(string)"
  // would follow "Sequence(SurgeryReportTO)", as lower-case letters come after upper-case ones.
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  // ConsultTO sorts ahead of its parent OrderTO, and PatientTO ahead of PersonTO. Swapping the two
  // puts the parent in the child's early place and the child in the parent's late one; the names
  // between them do not move.
  for (auto [parent, child] : {std::pair{"OrderTO", "ConsultTO"}, std::pair{"PersonTO", "PatientTO"}}) {
    const int p = IndexOf(expected, parent), c = IndexOf(expected, child);
    ASSERT_GT(p, c);
    std::swap(expected[p], expected[c]);
  }
  // The bases are not in name order themselves: AbstractArrayTO would sort ahead of AbstractTO.
  expected.insert(expected.begin(), {"AbstractTO", "AbstractArrayTO", "AbstractTaggedArrayTO"});
  EXPECT_EQ(names, expected);
  const int consult = IndexOf(names, "ConsultTO"), order = IndexOf(names, "OrderTO");
  EXPECT_EQ(names[order + 1], "CytologyRpt");  // where ConsultTO would stand
  EXPECT_EQ(names[consult - 1], "OrderDialogItemTO");
  EXPECT_EQ(names[consult + 1], "OrderTypeTO");
  EXPECT_EQ(names[IndexOf(names, "PersonTO") - 1], "PatientRecordFlagTO");
  // Ignoring case, "si", "st" and "su" follow each other, which puts string between SiteTO and
  // SurgeryReportTO.
  const int string = IndexOf(names, "Sequence(string)");
  EXPECT_EQ(names[string - 1], "Sequence(SiteTO)");
  EXPECT_EQ(names[string + 1], "Sequence(SurgeryReportTO)");
  EXPECT_EQ(names[IndexOf(names, "TaggedText") + 1], "TaggedTextArray");
  // Known only in the form with parentheses; no wrapper for an operation
  // without parameters.
  for (const char* absent : {"Sequence_AddressTO_", "disconnect", "getTresk"}) EXPECT_FALSE(Class(absent)) << absent;
  EXPECT_TRUE(Class("disconnectResponse"));
}

// Size and set together rule out a repeated line: 55 logged lines that reduce to 55 different
// texts mean one for each typed sequence.
TEST_F(StavrelRegistration, OneLinePerTypedSequenceAndNoOther) {
  std::set<std::string> expected;
  for (const Ref<IRTTIClass>& cls : Classes()) {
    // Null for a class that is no typed sequence, and no line is expected for it.
    Ref<IRTTIClass> element = cls->GetImmediateElementType();
    if (!element) continue;
    expected.insert("Bad Return type for RTTI " + std::string(cls->GetTypeInfo()->name) +
                    ".GetItems:" + element->GetTypeInfo()->name);
  }
  ASSERT_EQ(expected.size(), 55u);
  EXPECT_EQ(log.size(), 55u);
  EXPECT_EQ(std::set<std::string>(log.begin(), log.end()), expected);
  // The element type may come from outside the package: string resolves to the system class,
  // AddressTO to the package's own.
  EXPECT_EQ(Class("Sequence(string)")->GetImmediateElementType(), OCLSystemClass(scString));
  EXPECT_EQ(Class("Sequence(AddressTO)")->GetAncestor(), OCLSystemClass(scSequence));
  EXPECT_EQ(Class("Sequence(AddressTO)")->GetImmediateElementType(), Class("AddressTO"));
}

TEST_F(StavrelRegistration, MembersTypedCountedAndPlaced) {
  for (const Ref<IRTTIClass>& cls : Classes()) {
    for (int32_t i = 0; i < cls->GetPropertyCount(); ++i) {
      Ref<IRTTIProperty> p = cls->GetPropertyByIndex(i);
      EXPECT_TRUE(p->GetPropertyType()) << cls->GetName() << "." << p->GetName();
    }
    Ref<IRTTIElementList> members = cls->GetMembers();
    for (int32_t i = 0; i < members->Count(); ++i) {
      // The member list also holds elements that are not methods; Supports answers null for those
      // and they are passed over.
      Ref<IRTTIMethod> m = Supports<IRTTIMethod>(members->Get(i));
      if (!m) continue;
      EXPECT_TRUE(m->GetResultType()) << cls->GetName() << "." << m->GetName();
      for (int32_t a = 0; a < m->GetParams()->Count(); ++a)
        EXPECT_TRUE(Supports<IRTTIProperty>(m->GetParams()->Get(a))->GetPropertyType())
            << cls->GetName() << "." << m->GetName();
    }
  }
  // Ancestors' properties first.
  Ref<IRTTIClass> consult = Class("ConsultTO");
  EXPECT_EQ(consult->GetAncestor(), Class("OrderTO"));
  // Positions run from 0 to 22, with the inherited fault at 0 and toService at 21, the last but
  // one. The count is asserted before position 21 is read.
  ASSERT_EQ(consult->GetPropertyCount(), 23);
  Ref<IRTTIProperty> toService = consult->GetPropertyByIndex(21);
  EXPECT_EQ(toService->GetName(), "toService");
  EXPECT_EQ(toService->GetGetterIndex(), 80);
  EXPECT_EQ(consult->GetPropertyByIndex(0)->GetName(), "fault");
  EXPECT_EQ(Class("PatientTO")->GetAncestor(), Class("PersonTO"));
  EXPECT_EQ(Supports<IRTTIProperty>(Class("AbstractTO")->Lookup("fault", IRTTIProperty::IID))->GetPropertyType(),
            Class("FaultTO"));

  Ref<IRTTIClass> get = Class("StavrelHttpGet"), post = Class("StavrelHttpPost");
  // The proxies' common ancestor has no name, so it is reached through GetAncestor and compared as
  // a descriptor, not looked up.
  Ref<IRTTIClass> client = get->GetAncestor();
  ASSERT_TRUE(client);
  EXPECT_EQ(post->GetAncestor(), client);
  EXPECT_EQ(client->GetName(), "");
  EXPECT_FALSE(client->GetAncestor());
  EXPECT_EQ(client->GetMembers()->Count(), 0);
  for (const Ref<IRTTIClass>& proxy : {get, post}) {
    // first starts at 2^30, far above the slots expected here, so the first method found replaces
    // it and std::min leaves the lowest.
    int methods = 0, first = 1 << 30;
    Ref<IRTTIElementList> members = proxy->GetMembers();
    for (int32_t i = 0; i < members->Count(); ++i)
      if (Ref<IRTTIMethod> m = Supports<IRTTIMethod>(members->Get(i))) {
        ++methods;
        first = std::min(first, m->GetSlotIndex());
      }
    EXPECT_EQ(methods, 121) << proxy->GetName();
    EXPECT_EQ(first, 42) << proxy->GetName();
    Ref<IRTTIMethod> select = Supports<IRTTIMethod>(proxy->FindMember("select", IRTTIMethod::IID));
    ASSERT_TRUE(select);
    EXPECT_EQ(select->GetSlotIndex(), 84);
    EXPECT_EQ(select->GetResultType(), Class("PatientTO"));
    for (const char* hidden : {"HttpGETMessage", "HttpPOSTMessage", "dummy"})
      EXPECT_FALSE(proxy->FindMember(hidden, IRTTIElement::IID)) << hidden;
  }
}

// A type whose second function cannot be called by position.
struct IBrokenRecord : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{3C1D8E52-7A40-4F6B-A1E9-5B2C0D7F4E81}");
  using Parent = IOCLAny;
  ZUDAZ_SLOTS(2);
  virtual Ref<IOCLAny> before() = 0;
  virtual Ref<IOCLAny> broken() = 0;
};
// Binding accepts before and raises at broken, so the record fails partway through its functions.
ZUDAZ_TYPEINFO(IBrokenRecord, ZUDAZ_FN0(before, IOCLAny), ZUDAZ_NATIVE_FN("broken", "", "IOCLAny"));

// Both tables below write to these slots, which leaves the module's own Class_ slots out of the
// failing runs.
Ref<IRTTIClass> gSlots[3];
// The middle row lacks the package prefix and is refused while classes are still being declared,
// so BoolTO is not declared and no slot is written.
const TModelEntry kUnpackaged[] = {
    {"Stavrel::AbstractTO", &IAbstractTO::TypeInfo, nullptr, &TAbstractTO::kRuntimeClass, &gSlots[0]},
    {"FaultTO", &IFaultTO::TypeInfo, nullptr, &TFaultTO::kRuntimeClass, &gSlots[1]},
    {"Stavrel::BoolTO", &IBoolTO::TypeInfo, nullptr, &TBoolTO::kRuntimeClass, &gSlots[2]},
};
// All three names are valid, so all three classes are declared; the second pass then fills slot 0,
// fails on row 1 and does not reach row 2.
const TModelEntry kBrokenBind[] = {
    {"Stavrel::AbstractTO", &IAbstractTO::TypeInfo, nullptr, &TAbstractTO::kRuntimeClass, &gSlots[0]},
    {"Stavrel::Broken", &IBrokenRecord::TypeInfo, nullptr, nullptr, &gSlots[1]},
    {"Stavrel::BoolTO", &IBoolTO::TypeInfo, nullptr, &TBoolTO::kRuntimeClass, &gSlots[2]},
};

// An empty text means nothing was raised. An error that is not an Exception passes through and
// fails the test.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

TEST_F(StavrelRegistration, AFailingRowEndsThePassThere) {
  // A marker for the slots. With null instead, a slot that had been cleared would look like one
  // left alone.
  const Ref<IRTTIClass> before = OCLSystemClass(scAny);
  struct Case {
    const char* what;
    TModelRow rows;
    const char* raised;
    bool firstBound;  // pass 2 reached row 0
    std::vector<std::string> declared;
  } cases[] = {
      {"a name without its package", [](size_t k) -> const TModelEntry& { return kUnpackaged[k]; },
       "Class Name in OCL Registry must specify Package Name (FaultTO)", false, {"AbstractTO"}},
      {"a record not callable by position", [](size_t k) -> const TModelEntry& { return kBrokenBind[k]; },
       "bad calling convention for method IBrokenRecord.broken", true, {"AbstractTO", "Broken", "BoolTO"}},
  };
  for (const Case& c : cases) {
    // A new registry for each case, so Classes() lists what this run declared and nothing from
    // SetUp or the case before.
    InitOCLClassRegistry();
    for (Ref<IRTTIClass>& slot : gSlots) slot = before;
    EXPECT_EQ(Raised([&] { RegisterModelRows(3, c.rows); }), c.raised) << c.what;
    EXPECT_EQ(gSlots[0] != before, c.firstBound) << c.what;
    if (c.firstBound) EXPECT_EQ(gSlots[0], Class("AbstractTO")) << c.what;
    EXPECT_EQ(gSlots[1], before) << c.what;
    EXPECT_EQ(gSlots[2], before) << c.what;
    std::vector<std::string> declared;
    // Declarations made before the failure stay in the registry: in the second case Broken and
    // BoolTO are listed though their slots still hold the marker.
    for (const Ref<IRTTIClass>& cls : Classes()) declared.push_back(cls->GetName());
    EXPECT_EQ(declared, c.declared) << c.what;
  }
  // The slots are global and would otherwise keep these descriptors alive after the test.
  for (Ref<IRTTIClass>& slot : gSlots) slot = nullptr;
}

TEST_F(StavrelRegistration, WithoutARegistryNothingChanges) {
  // Plain pointers are enough, since the slots keep the descriptors alive when the registry goes
  // and the check compares addresses.
  std::vector<IRTTIClass*> held;
  for (size_t k = 0; k < kStavrelClassesTypeCount; ++k) held.push_back(StavrelClassesRow(k).symbol->get());
  ReleaseOCLClassRegistry();
  EXPECT_EQ(Raised([] { RegisterStavrelClasses(); }), "Internal Error: OCL Registry has not been initialized.");
  for (size_t k = 0; k < kStavrelClassesTypeCount; ++k) EXPECT_EQ(StavrelClassesRow(k).symbol->get(), held[k]) << k;
}

TEST_F(StavrelRegistration, RestartsStopAndTheProgramsEnd) {
  const int64_t once = LiveRTTIElementCount();
  // A second run on the same registry finds every class by its GUID.
  const size_t entries = OCLClassRegistry().EntryCount();
  // This reference is held through both starts below and keeps the first registration's PatientTO
  // alive.
  Ref<IRTTIClass> patient = Class_PatientTO;
  RegisterStavrelClasses();
  EXPECT_EQ(OCLClassRegistry().EntryCount(), entries);
  EXPECT_EQ(Classes().size(), 420u);
  EXPECT_EQ(Class_PatientTO, patient);

  // Two plug-in starts: new descriptors, the unheld old ones freed; the
  // first PatientTO, held here, keeps what it reaches.
  int64_t held = 0;
  for (int start = 0; start < 2; ++start) {
    InitOCLClassRegistry();
    RegisterStavrelClasses();
    EXPECT_EQ(Classes().size(), 420u) << start;
    EXPECT_GT(LiveRTTIElementCount(), once) << start;
    // Taken at the first start, where the next check is true by itself. At the second start that
    // check shows that the first start's unheld classes were freed.
    if (start == 0) held = LiveRTTIElementCount();
    EXPECT_EQ(LiveRTTIElementCount(), held) << start;  // nothing of the second start's left
  }
  EXPECT_NE(Class_PatientTO, patient);
  EXPECT_EQ(patient->GetName(), "PatientTO");
  EXPECT_EQ(patient->GetPropertyCount(), Class_PatientTO->GetPropertyCount());
  // The last outside reference must go before ReleaseUnheldOCLClasses, or the old descriptors
  // would still count as held and the total would not return to once.
  patient = nullptr;
  ReleaseUnheldOCLClasses();
  EXPECT_EQ(LiveRTTIElementCount(), once);
  EXPECT_EQ(Ref<TPatientTO>(new TPatientTO)->GetInstanceType(), Class_PatientTO);
  EXPECT_EQ(Class("PatientTO"), Class_PatientTO);

  // The plug-in stop: no Stavrel name found, the descriptors kept.
  const Ref<IRTTIClass> last = Class_PatientTO;
  const int32_t properties = last->GetPropertyCount();
  // Not followed by RegisterStavrelClasses, so the new registry has no Stavrel package while the
  // slots still refer to the previous descriptors.
  InitOCLClassRegistry();
  EXPECT_FALSE(OCLClassRegistry().Globals()->Lookup("Stavrel", IRTTIElement::IID));
  EXPECT_EQ(Ref<TPatientTO>(new TPatientTO)->GetInstanceType(), last);
  EXPECT_EQ(last->GetPropertyCount(), properties);
  EXPECT_EQ(last->GetPropertyByIndex(0)->GetName(), "fault");
  EXPECT_EQ(Ref<TSequence_AddressTO_>(new TSequence_AddressTO_)->GetInstanceType(), Class_Sequence_AddressTO_);

  // The program's end.
  ReleaseStavrelClasses();
  // With the slots emptied, records can still be made but answer no class, even though last still
  // holds the PatientTO descriptor.
  for (size_t k = 0; k < kStavrelClassesTypeCount; ++k) EXPECT_FALSE(*StavrelClassesRow(k).symbol) << k;
  EXPECT_FALSE(Ref<TPatientTO>(new TPatientTO)->GetInstanceType());
  EXPECT_FALSE(Ref<TStavrelHttpGet>(new TStavrelHttpGet)->GetInstanceType());
}

}  // namespace
