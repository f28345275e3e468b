// What construction gives each kind of ISO 21090 class, CreateValued, the
// plain accessors, ANY's null flavour and equality, the typed item accessors
// and the two value fields of BAG_X.
#include "fixture.h"
#include "iso21090/TAD.h"
#include "iso21090/TANY.h"
#include "iso21090/TBAG_AD.h"
#include "iso21090/TBL.h"
#include "iso21090/TBag_AD_.h"
#include "iso21090/TCD.h"
#include "iso21090/TCO.h"
#include "iso21090/TCOLL_AD.h"
#include "iso21090/TCOLL_CD.h"
#include "iso21090/TDSET_CD.h"
#include "iso21090/TDSET_ST.h"
#include "iso21090/TED.h"
#include "iso21090/TEN.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_REAL.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TINT.h"
#include "iso21090/TLIST_ST.h"
#include "iso21090/TNPPD_CO.h"
#include "iso21090/TPQR.h"
#include "iso21090/TQSET_PQ.h"
#include "iso21090/TQSI_TS.h"
#include "iso21090/TQSS_PQ.h"
#include "iso21090/TQSU_PQ.h"
#include "iso21090/TSC.h"
#include "iso21090/TSLIST_INT.h"
#include "iso21090/TST.h"
#include "iso21090/TSequence_AD_.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TSequence_ENXP_.h"
#include "iso21090/TREAL.h"
#include "iso21090/TXReference.h"
#include "iso21090/TSequence_INT_.h"
#include "iso21090/TSequence_PQ_.h"
#include "iso21090/TSequence_QSET_PQ_.h"
#include "iso21090/TSequence_QSET_TS_.h"
#include "iso21090/TSequence_ST_.h"
#include "iso21090/TSequence_UVP_CO_.h"
#include "iso21090/TSet_Code_.h"
#include "iso21090/TTS.h"
#include "iso21090/TUVP_CO.h"
#include "iso21090/Tset_Code.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

using IsoConstruction = IsoRegistered;

// Which default construction fills which property, with the class it makes.
TEST_F(IsoConstruction, DefaultsOfTheFamilies) {
  // Each owner is a temporary that is gone once its row is built. The row's Ref keeps the
  // collection alive on its own.
  struct Case {
    const char* what;
    Ref<IOCLAny> value;   // what the default construction stored, or absent
    Ref<IRTTIClass> cls;  // its class, absent when nothing is stored
  } cases[] = {
      {"COLL_AD value", Ref<TCOLL_AD>(new TCOLL_AD)->Getvalue(), TSequence_AD_::ClassSymbol},
      {"NPPD_CO value", Ref<TNPPD_CO>(new TNPPD_CO)->Getvalue(), TSequence_UVP_CO_::ClassSymbol},
      {"QSI_TS term", Ref<TQSI_TS>(new TQSI_TS)->Getterm(), TSequence_QSET_TS_::ClassSymbol},
      {"QSU_PQ term", Ref<TQSU_PQ>(new TQSU_PQ)->Getterm(), TSequence_QSET_PQ_::ClassSymbol},
      {"QSS_PQ term", Ref<TQSS_PQ>(new TQSS_PQ)->Getterm(), TSequence_PQ_::ClassSymbol},
      {"set_Code value", Ref<Tset_Code>(new Tset_Code)->Getvalue(), TSet_Code_::ClassSymbol},
      {"CD translation", Ref<TCD>(new TCD)->Gettranslation(), nullptr},
      {"ST translation", Ref<TST>(new TST)->Gettranslation(), nullptr},
      {"EN part", Ref<TEN>(new TEN)->Getpart(), nullptr},
      {"SLIST_INT digit", Ref<TSLIST_INT>(new TSLIST_INT)->Getdigit(), nullptr},
      {"UVP_CO value", Ref<TUVP_CO>(new TUVP_CO)->Getvalue(), nullptr},
      {"IVL_REAL lowClosed", Ref<TIVL_REAL>(new TIVL_REAL)->GetlowClosed(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both sides must be present or both absent, so an unexpected default fails just as a missing
    // one does. Rows without a default end at the next line.
    ASSERT_EQ(static_cast<bool>(c.value), static_cast<bool>(c.cls));
    if (!c.value) continue;
    EXPECT_EQ(c.value->GetInstanceType(), c.cls);
    // A default is an empty collection, so callers may add to it at once.
    EXPECT_EQ(Supports<IOCLCollection>(c.value)->GetCount(), 0);
  }
  // Each new owner makes a collection of its own.
  EXPECT_NE(Ref<TCOLL_AD>(new TCOLL_AD)->Getvalue(), Ref<TCOLL_AD>(new TCOLL_AD)->Getvalue());
  // The runtime's construction by class runs the same default.
  Ref<TNPPD_CO> made = Supports<TNPPD_CO>(TOCLAny::CreateInstance(TNPPD_CO::ClassSymbol));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->Getvalue());
  // So does an undefined value's.
  Ref<TNPPD_CO> undefined = Supports<TNPPD_CO>(TOCLAny::CreateWithError(TNPPD_CO::kRuntimeClass, "no value"));
  ASSERT_TRUE(undefined);
  // Undefined does not mean unfilled: the value carries an error and still has its default
  // collection.
  EXPECT_TRUE(undefined->GetunDefined());
  EXPECT_TRUE(undefined->Getvalue());
}

// The interval defaults sit in the fields; their readers are the rules'.
struct TIntervalProbe : TIVL_TS {
  // The probe reads the protected fields directly, since going through the getters would test
  // their rules and not what construction stored.
  Ref<IOCLBoolean> High() { return highClosed_; }
  Ref<IOCLBoolean> Low() { return lowClosed_; }
  // The fields of any IVL_TS (a pointer to a member of TIVL_TS).
  static constexpr auto kHighClosed = &TIntervalProbe::highClosed_;
  // C++ lets a derived class take the address of a protected member only through its own name, but
  // the pointer's type is still member of TIVL_TS. It can therefore be applied to an interval that
  // is not a probe, such as one made by CreateValued.
  static constexpr auto kLowClosed = &TIntervalProbe::lowClosed_;
  static constexpr auto kLow = &TIntervalProbe::low_;
};
struct TPQIntervalProbe : TIVL_PQ {
  Ref<IOCLBoolean> High() { return highClosed_; }
  Ref<IOCLBoolean> Low() { return lowClosed_; }
};

TEST_F(IsoConstruction, IntervalsAreHalfOpenUnlessMadeValued) {
  TIntervalProbe ts;
  // By default the low end belongs to the interval and the high end does not, as in [low, high).
  EXPECT_EQ(ts.High(), TOCLBoolean::FromBoolean(false));
  EXPECT_EQ(ts.Low(), TOCLBoolean::FromBoolean(true));
  TPQIntervalProbe pq;
  EXPECT_EQ(pq.High(), TOCLBoolean::FromBoolean(false));
  EXPECT_EQ(pq.Low(), TOCLBoolean::FromBoolean(true));
  EXPECT_FALSE(ts.Getany());
  EXPECT_FALSE(ts.Getwidth());
  // CreateValued runs the parent's construction, not the interval's own.
  Ref<TTS> start(new TTS);
  // The fourth argument is the low bound. The closed flags are passed as null and must stay null;
  // the default false and true would show that the interval's own construction had run.
  Ref<TIVL_TS> valued = TIVL_TS::CreateValued(nullptr, nullptr, nullptr, start, nullptr, nullptr);
  EXPECT_EQ((*valued).*TIntervalProbe::kLow, start);
  EXPECT_FALSE((*valued).*TIntervalProbe::kHighClosed);
  EXPECT_FALSE((*valued).*TIntervalProbe::kLowClosed);
  Ref<TREAL> low(new TREAL);
  Ref<TIVL_REAL> real = TIVL_REAL::CreateValued(nullptr, nullptr, nullptr, low, nullptr, nullptr);
  EXPECT_EQ(real->Getlow(), low);
  // Absent is not the same as false: a reader of a valued interval has to handle a missing flag.
  EXPECT_FALSE(real->GetlowClosed());
  EXPECT_FALSE(real->GethighClosed());
  EXPECT_EQ(real->GetInstanceType(), TIVL_REAL::ClassSymbol);
}

TEST_F(IsoConstruction, CreateValuedStoresItsArgumentsInDeclarationOrder) {
  const Ref<IOCLString> code = TOCLString::Create("8480-6"), system = TOCLString::Create("2.16.840.1.113883.6.1");
  Ref<TST> display(new TST);
  Ref<TSequence_CD_> translation(new TSequence_CD_);
  // Nulls are placed between the values on purpose. An argument stored one place off would then
  // turn up in a getter expected to be null, or leave one empty that should be filled.
  Ref<TCD> cd = TCD::CreateValued(code, nullptr, system, nullptr, nullptr, display, nullptr, nullptr, nullptr,
                                  translation, nullptr, nullptr);
  EXPECT_EQ(cd->Getcode(), code);
  EXPECT_EQ(cd->GetcodeSystemVersion(), nullptr);
  EXPECT_EQ(cd->GetdisplayName(), display);
  EXPECT_EQ(cd->Gettranslation(), translation);  // the same object, no copy
  // Own properties only: ANY's are not among PQR's arguments.
  const Ref<IOCLReal> five = TOCLReal::Create(5);
  // PQR is built from its one own property; the code and the other inherited ones are set through
  // setters afterwards.
  Ref<TPQR> pqr = TPQR::CreateValued(five);
  EXPECT_EQ(pqr->Getvalue(), five);
  EXPECT_FALSE(pqr->Gettranslation());
  // The second argument is the null flavour. The first, left null, is the flavour id.
  Ref<TANY> any = TANY::CreateValued(nullptr, code);
  EXPECT_FALSE(any->GetflavorId());
  EXPECT_EQ(any->GetnullFlavor(), code);
  // A setter replaces and an absent value clears.
  any->SetnullFlavor(nullptr);
  EXPECT_FALSE(any->GetnullFlavor());
}

TEST_F(IsoConstruction, NullFlavorFallsBackToTheErrorChain) {
  Ref<IOCLAny> undefined = TOCLAny::CreateWithError(TANY::kRuntimeClass, "first");
  // Next owns the rest of the chain. CreateWithError made the first entry, and the second is hung
  // onto it by hand.
  undefined->GetExceptions()->Next = std::make_unique<TInternalOCLException>("second");  // a chain of two
  Ref<TANY> any = Supports<TANY>(undefined);
  ASSERT_TRUE(any);
  Ref<IOCLString> a = any->GetnullFlavor(), b = any->GetnullFlavor();
  ASSERT_TRUE(a && b);
  // The messages are joined in chain order with " | " between them.
  EXPECT_EQ(a->GetasString(), "first | second");
  EXPECT_NE(a, b);  // a new String per read
  const Ref<IOCLString> stored = TOCLString::Create("NI");
  any->SetnullFlavor(stored);
  // A stored null flavour comes before the error chain, even though the value is still undefined,
  // and the stored object itself is returned.
  EXPECT_EQ(any->GetnullFlavor(), stored);
  // A defined value with nothing stored has no chain to fall back on and answers null.
  EXPECT_FALSE(Ref<TANY>(new TANY)->GetnullFlavor());
}

TEST_F(IsoConstruction, EqualsIsIdentityInANewBL) {
  Ref<TANY> one(new TANY), other(new TANY);
  Ref<TST> st(new TST);
  // A null argument is allowed and answers false, unlike the BL operations, which raise for one.
  // The ST row shows that a derived class inherits the same identity test.
  struct Case {
    Ref<TANY> self, with;
    bool equal;
  } cases[] = {{one, one, true}, {one, other, false}, {one, nullptr, false}, {st, st, true}};
  for (const Case& c : cases) {
    Ref<TBL> answer = c.self->equals(c.with);
    ASSERT_TRUE(answer);
    // The Boolean inside is the runtime's shared one; the BL around it is new, as the last check
    // of this test shows.
    EXPECT_EQ(answer->Getvalue(), TOCLBoolean::FromBoolean(c.equal));
    EXPECT_EQ(answer->GetInstanceType(), TBL::ClassSymbol);
  }
  EXPECT_NE(one->equals(one), one->equals(one));
}

TEST_F(IsoConstruction, TypedItemAccessors) {
  Ref<TSequence_QSET_PQ_> terms(new TSequence_QSET_PQ_);
  Ref<TIVL_PQ> interval(new TIVL_PQ);
  terms->Add(Ref<IOCLAny>(interval));
  // Add takes a value of the wrong class without complaint. The type is tested on reading, so the
  // error appears at GetItem(1).
  terms->Add(Ref<IOCLAny>(TOCLString::Create("no interval")));
  // Grows the sequence from two to three places, and the new one is empty.
  terms->SetCount(3);
  // The item comes back as a pointer to the base class, so the expected pointer is converted to
  // that class before comparing.
  EXPECT_EQ(terms->GetItem(0).get(), static_cast<TQSET_PQ*>(interval.get()));  // an IVL_PQ read as QSET_PQ
  EXPECT_FALSE(terms->GetItem(2));                                             // an empty place
  try {
    terms->GetItem(1);
    ADD_FAILURE() << "a String read as QSET_PQ";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Interface not supported");
  }
  // The two indexes just outside the valid 0 to 2. The message must name the index that was asked
  // for.
  for (int32_t index : {-1, 3}) {
    try {
      terms->GetItem(index);
      ADD_FAILURE() << index;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  // SetItems replaces, never grows.
  Ref<TQSET_PQ> set(new TQSET_PQ);
  terms->SetItem(2, set);
  EXPECT_EQ(terms->GetItem(2), set);
  // Index 3 equals the count and raises like any other index outside the range. The count below is
  // still 3, so the failed call added nothing.
  EXPECT_THROW(terms->SetItem(3, set), Exception);
  EXPECT_EQ(terms->GetCount(), 3);
  // Null is a valid item: it empties the place and keeps the count.
  terms->SetItem(0, nullptr);
  EXPECT_FALSE(terms->GetItem(0));
  // Coded value sets hold Strings.
  Ref<TSet_Code_> codes(new TSet_Code_);
  codes->Add(Ref<IOCLAny>(TOCLString::Create("B")));
  EXPECT_EQ(codes->GetItem(0)->GetasString(), "B");
}

// BAG_X keeps its bag beside the sequence of COLL_X; DSET_X and LIST_X
// serve both views from one field.
TEST_F(IsoConstruction, OwnAndSharedValueFields) {
  Ref<TBAG_AD> bag(new TBAG_AD);
  // The same object seen as its parent class. Getvalue() on it reaches another field than
  // GetbagValue(), so filling one view leaves the other as it was.
  Ref<TCOLL_AD> coll = bag;
  ASSERT_TRUE(bag->GetbagValue() && coll->Getvalue());
  EXPECT_EQ(bag->GetbagValue()->GetInstanceType(), TBag_AD_::ClassSymbol);
  EXPECT_EQ(coll->Getvalue()->GetInstanceType(), TSequence_AD_::ClassSymbol);
  // Access by name finds the bag, the value of the derived class, and not the sequence of its
  // parent.
  Ref<IRTTIClassInstance> seen = Ref<IOCLAny>(bag)->GetPropertyByName("value");
  EXPECT_EQ(seen.get(), static_cast<IRTTIClassInstance*>(bag->GetbagValue().get()));

  Ref<TDSET_CD> dset(new TDSET_CD);
  Ref<TSequence_CD_> replaced(new TSequence_CD_);
  // Stored through DSET_CD and read back through COLL_CD and by name. All three must give the one
  // object.
  dset->Setvalue(replaced);
  EXPECT_EQ(Ref<TCOLL_CD>(dset)->Getvalue(), replaced);
  Ref<IRTTIClassInstance> through = Ref<IOCLAny>(dset)->GetPropertyByName("value");
  EXPECT_EQ(through.get(), static_cast<IRTTIClassInstance*>(replaced.get()));
  Ref<TLIST_ST> list(new TLIST_ST);
  EXPECT_EQ(list->Getvalue()->GetInstanceType(), TSequence_ST_::ClassSymbol);
}

// Written without the fixture, whose set-up registers the classes and would spoil the check.
TEST(IsoClassInfo, AbsentBeforeRegistration) {
  // Registration lasts for the process, so the test can only run before the others have registered
  // anything; otherwise it skips.
  if (Class_ANY) GTEST_SKIP() << "registered earlier in this process";
  EXPECT_FALSE(Ref<TANY>(new TANY)->GetInstanceType());
  EXPECT_FALSE(Ref<TBag_AD_>(new TBag_AD_)->GetInstanceType());
}

}  // namespace

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Moves on by one character after a hit, so overlapping hits count: "aa" occurs twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The JSON form names a property declared twice once, with the value ZUDAZ
// sees, and reads back into the same fields (the compact form keeps the
// elements).
TEST_F(IsoConstruction, RedeclaredValueInJson) {
  // The bag and the set get one element each, while the list in the table stays empty, so the
  // round trip is tried with and without content.
  Ref<TBAG_AD> bag(new TBAG_AD);
  bag->GetbagValue()->Add(Ref<IOCLAny>(new TAD));
  Ref<TDSET_ST> dset(new TDSET_ST);
  dset->Getvalue()->Add(Ref<IOCLAny>(new TST));
  struct Case {
    Ref<IOCLAny> value;
    // The class name as it stands in the JSON text, with its quotes, so that it cannot match
    // inside a longer name.
    const char* collection;
  } cases[] = {{bag, "\"Bag(AD)\""}, {dset, "\"Sequence(ST)\""}, {Ref<TLIST_ST>(new TLIST_ST), "\"Sequence(ST)\""}};
  for (const Case& c : cases) {
    const std::string text = c.value->GetasJSON()->ToJSON();
    SCOPED_TRACE(text);
    Ref<IJSONObject> object = c.value->GetasJSON();
    int values = 0;
    // Adds 1 for each member named "value", at the top level of the object only. A property
    // written once per declaring class would give 2.
    for (int32_t i = 0; i < object->Count(); ++i) values += object->GetName(i) == "value";
    EXPECT_EQ(values, 1);
    EXPECT_EQ(Count(text, c.collection), 1u);
    // A new object of the same class reads the compact form and must write the same text again.
    Ref<IOCLAny> back = TOCLAny::CreateInstance(c.value->GetInstanceType());
    back->SetasCompactJSON(c.value->GetasCompactJSON());
    EXPECT_EQ(back->GetasCompactJSON()->ToJSON(), c.value->GetasCompactJSON()->ToJSON());
  }
  Ref<TBAG_AD> read = Supports<TBAG_AD>(TOCLAny::CreateInstance(TBAG_AD::ClassSymbol));
  read->SetasCompactJSON(Ref<IOCLAny>(bag)->GetasCompactJSON());
  // Equal texts do not show which field was filled, so the fields are checked here: the element
  // must be in the bag and not in the parent's sequence.
  EXPECT_EQ(read->GetbagValue()->GetInstanceType(), TBag_AD_::ClassSymbol);
  EXPECT_EQ(read->GetbagValue()->GetCount(), 1);
  EXPECT_EQ(Ref<TCOLL_AD>(read)->Getvalue()->GetCount(), 0);  // COLL_AD's own sequence, untouched
}

}  // namespace
