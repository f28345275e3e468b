// RegisterNHINClasses: the model's own counts, the shapes the record
// conversions rely on, the registry's lines, a second registration and
// what happens before any.
#include <map>
#include <utility>

#include "fixture.h"
#include "models/patient_record/extract/extractreader.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

using NhinRegistration = NhinRegistered;

// Goes through the package once and tallies twice: each class by its kind, and each property among
// a class's members by its type. The sums tie up: 73 entities, 33 sequences and 2 sets make the
// 108 classes, and the seven type tallies add up to 439 properties. A property that changes its
// type therefore shows even when the total stays the same.
TEST_F(NhinRegistration, ClassKindsAndPropertyTypesCountAsTheModelStates) {
  Ref<IRTTIElementList> members = Package()->GetMembers();
  ASSERT_EQ(members->Count(), 108);
  EXPECT_EQ(nhin::kNHINClassesTypeCount, 108u);
  std::map<std::string, int> kinds, types;
  int properties = 0;
  for (int32_t i = 0; i < members->Count(); ++i) {
    Ref<IRTTIClass> cls = Supports<IRTTIClass>(members->Get(i));
    kinds[cls->GetClassKind() == ckSequence ? "sequence" : cls->GetClassKind() == ckSet ? "set" : "entity"]++;
    Ref<IRTTIElementList> own = cls->GetMembers();
    for (int32_t k = 0; k < own->Count(); ++k) {
      Ref<IRTTIProperty> p = Supports<IRTTIProperty>(own->Get(k));
      // Supports gives null for a member that is not a property, so other members stay out of both
      // counts.
      if (!p) continue;
      ++properties;
      Ref<IRTTIClass> type = p->GetPropertyType();
      const std::string name = type->GetName();
      // The four scalar classes are told apart by name; the kind test below knows just sequence,
      // set and entity and would lose the difference.
      if (name == "String" || name == "Integer" || name == "Real" || name == "Boolean") types[name]++;
      else types[type->GetClassKind() == ckSequence ? "sequence" : type->GetClassKind() == ckSet ? "set" : "entity"]++;
    }
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"entity", 73}, {"sequence", 33}, {"set", 2}}));
  EXPECT_EQ(properties, 439);
  EXPECT_EQ(types, (std::map<std::string, int>{{"String", 182}, {"Integer", 62}, {"Real", 27}, {"Boolean", 14},
                                               {"entity", 111}, {"sequence", 41}, {"set", 2}}));
}

TEST_F(NhinRegistration, TheShapesTheConversionsRead) {
  Ref<IRTTIClass> results = Class("results");
  ASSERT_TRUE(results);
  // Lookup by name and the kept symbol must lead to the same class object, not to two equal ones.
  EXPECT_EQ(results, nhin::Tresults::ClassSymbol);
  EXPECT_EQ(results->GetPropertyCount(), 19);
  EXPECT_EQ(results->GetPropertyByIndex(0)->GetName(), "version");
  EXPECT_EQ(results->GetPropertyByIndex(0)->GetPropertyType(), OCLSystemClass(scString));
  EXPECT_EQ(results->GetPropertyByIndex(7)->GetName(), "meds");
  EXPECT_EQ(results->GetPropertyByIndex(7)->GetPropertyType(), nhin::Tmeds::ClassSymbol);

  EXPECT_EQ(nhin::TSequence_med_::ClassSymbol->GetElementType(), nhin::Tmed::ClassSymbol);
  // The set is named after exposure but holds plain strings, so its name and its element class are
  // checked apart.
  EXPECT_EQ(nhin::TSet_exposure_::ClassSymbol->GetElementType(), OCLSystemClass(scString));
  EXPECT_EQ(nhin::TSet_exposure_::ClassSymbol->GetName(), "Set(exposure)");
  EXPECT_EQ(nhin::TSequence_String_::ClassSymbol->GetElementType(), OCLSystemClass(scString));

  Ref<IRTTIClass> clinician = nhin::Tclinician::ClassSymbol;
  EXPECT_TRUE(clinician->ConformsToClass(nhin::Tcd::ClassSymbol));
  // Inherited properties count and come first: name, code and kzuid, which cd has, stand before
  // role and signature. The assertion stops the test here, so the loop below does not ask for an
  // index the class lacks.
  ASSERT_EQ(clinician->GetPropertyCount(), 7);
  const char* const seven[] = {"name", "code", "kzuid", "narrative", "role", "dateTime", "signature"};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(clinician->GetPropertyByIndex(i)->GetName(), seven[i]);
  EXPECT_EQ(nhin::Tproduct::ClassSymbol->GetAncestor(), nhin::Tcd::ClassSymbol);

  // The escaped accessors give the bare words.
  for (auto [cls, name] : {std::pair{nhin::Tmed::ClassSymbol, "type"}, {nhin::Tprocedure::ClassSymbol, "case"},
                           {nhin::Tconsult::ClassSymbol, "procedure"}, {nhin::Tproduct::ClassSymbol, "class"}})
    EXPECT_TRUE(Supports<IRTTIProperty>(cls->Lookup(name, IRTTIProperty::IID))) << name;
  EXPECT_EQ(Supports<IRTTIProperty>(nhin::Tproduct::ClassSymbol->Lookup("class", IRTTIProperty::IID))
                ->GetPropertyType(),
            nhin::Tcd::ClassSymbol);
}

// The 35 lines are one for each of the 33 sequences and 2 sets that the first test counts.
TEST_F(NhinRegistration, EachCollectionLogsItsTypedItemReaderOnce) {
  // The registry takes no member with an Integer index; it names each
  // typed GetItems once, and nothing else of the model.
  ASSERT_EQ(registrationLog.size(), 35u);
  EXPECT_EQ(registrationLog[0], "Bad Return type for RTTI nhin::ISequence_String_.GetItems:IOCLString");
  EXPECT_EQ(registrationLog[3], "Bad Return type for RTTI nhin::ISequence_med_.GetItems:nhin::Imed");
  for (const std::string& line : registrationLog) EXPECT_NE(line.find(".GetItems:"), std::string::npos) << line;
}

TEST_F(NhinRegistration, ANewInstanceHoldsNothingNotEvenCollections) {
  Ref<nhin::Tdoses> doses(new nhin::Tdoses);
  EXPECT_FALSE(doses->Getdose());
  Ref<nhin::Tresults> results(new nhin::Tresults);
  // Going by index reaches every property, inherited ones too, without naming a getter for each.
  for (int32_t i = 0; i < results->GetPropertyCount(); ++i) EXPECT_FALSE(results->GetPropertyValue(i)) << i;
  Ref<nhin::TSequence_med_> meds(new nhin::TSequence_med_);
  // An instance made with plain new still knows its class, through the symbol that registration
  // has set.
  EXPECT_EQ(meds->GetInstanceType(), nhin::TSequence_med_::ClassSymbol);
}

TEST_F(NhinRegistration, TypedItemAccessorsReadAndReplaceElements) {
  Ref<nhin::TSequence_med_> meds = As<nhin::TSequence_med_>(TOCLAny::CreateInstance(nhin::TSequence_med_::ClassSymbol));
  Ref<nhin::Tmed> med(new nhin::Tmed), other(new nhin::Tmed);
  // The element goes in as a general value and comes out of GetItem as a med again.
  meds->Add(Ref<IOCLAny>(med));
  EXPECT_EQ(meds->GetItem(0), med);
  meds->SetItem(0, other);
  EXPECT_EQ(meds->GetItem(0), other);
  // Indexes start at 0, so with one element index 1 is already past the end and must throw rather
  // than give null.
  EXPECT_THROW(meds->GetItem(1), Exception);
  Ref<nhin::TSequence_String_> strings =
      As<nhin::TSequence_String_>(TOCLAny::CreateInstance(nhin::TSequence_String_::ClassSymbol));
  strings->Add(TOCLString::Create("x"));
  EXPECT_EQ(strings->GetItem(0)->GetasString(), "x");
}

TEST_F(NhinRegistration, ASecondStartReplacesEveryKeptSymbol) {
  // Holding references keeps the old class objects alive. Otherwise a new object could be given a
  // freed address, and the comparisons for inequality below would prove nothing.
  const Ref<IRTTIClass> oldResults = nhin::Tresults::ClassSymbol, oldVisit = nhin::Tvisit::ClassSymbol;
  // An empty hook drops the lines that the second registration would log again.
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  // Stopped: the kept symbols stay until the next start.
  EXPECT_EQ(nhin::Tresults::ClassSymbol, oldResults);
  nhin::RegisterNHINClasses();
  EXPECT_NE(nhin::Tresults::ClassSymbol, oldResults);
  EXPECT_NE(nhin::Tvisit::ClassSymbol, oldVisit);
  EXPECT_EQ(Class("results"), nhin::Tresults::ClassSymbol);
  EXPECT_EQ(Class("visit"), nhin::Tvisit::ClassSymbol);
  Ref<nhin::Tresults> fresh(new nhin::Tresults);
  // Instances made after the second start must carry the new class, or comparisons with the
  // registry's class would fail.
  EXPECT_EQ(fresh->GetInstanceType(), Class("results"));
}

// Runs without the fixture, so nothing here registers the model. Just the symbol of results is
// emptied, which is enough for the read of a results root to fail.
TEST(NhinUnregistered, NoSymbolAndNoRead) {
  // A process that has not registered the model keeps no symbol: emptied
  // here, as other tests of this program have registered it.
  const Ref<IRTTIClass> kept = std::exchange(nhin::Tresults::ClassSymbol, nullptr);
  EXPECT_FALSE(Ref<nhin::Tresults>(new nhin::Tresults)->GetInstanceType());
  try {
    // Reaching the line after this one means that no exception came, which counts as a failure.
    ReadExtractText("<results/>");
    ADD_FAILURE() << "read without the model";
  } catch (const EOCLException& e) {
    EXPECT_STREQ(e.what(), "Internal Error: Zudaz Class is nil - has class registry been initialized?");
  }
  // Put back for the tests that run later in the same process.
  nhin::Tresults::ClassSymbol = kept;
}

}  // namespace
