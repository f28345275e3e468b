// The class pattern over every registered record-service class: new
// instances empty, a set value kept as the very object and released when
// replaced, no leak over many rounds, shared records alive while held; and
// the typed sequences' item accessors.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "fixture.h"
#include "zudaz/runtime/oclscalar.h"

namespace {
// Live blocks of operator new, for the leak rounds.
std::atomic<long> gLiveBlocks{0};
}  // namespace

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  ++gLiveBlocks;
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (!p) return;
  --gLiveBlocks;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

using namespace stavrel;
using StavrelModel = StavrelRegistered;

int32_t References(IInterface* p) {
  p->_AddRef();
  return p->_Release();
}

TOCLAny* Object(const Ref<IOCLAny>& v) { return TOCLAny::Of(v.get()); }

// A new instance of cls with a new value of its type in every property.
Ref<IOCLAny> Filled(const Ref<IRTTIClass>& cls) {
  Ref<IOCLAny> v = StavrelRegistered::Make(cls);
  TOCLAny* o = Object(v);
  for (int32_t i = 0; i < cls->GetPropertyCount(); ++i) {
    Ref<IRTTIProperty> p = cls->GetPropertyByIndex(i);
    o->SetProperty(p, TOCLAny::CreateInstance(p->GetPropertyType()));
  }
  return v;
}

TEST_F(StavrelModel, EveryClassStartsEmptyAndKeepsTheVeryObjectSet) {
  const std::vector<Ref<IRTTIClass>> classes = Classes();
  ASSERT_EQ(classes.size(), 420u);
  int properties = 0;
  for (const Ref<IRTTIClass>& cls : classes) {
    const std::string at = cls->GetName();
    Ref<IOCLAny> v = Make(cls);
    ASSERT_TRUE(v) << at;
    TOCLAny* o = Object(v);
    EXPECT_EQ(o->GetInstanceType(), cls) << at;
    EXPECT_TRUE(o->IsDefined()) << at;
    for (int32_t i = 0; i < cls->GetPropertyCount(); ++i) {
      Ref<IRTTIProperty> p = cls->GetPropertyByIndex(i);
      const std::string where = at + "." + p->GetName();
      EXPECT_FALSE(o->GetProperty(p)) << where;
      Ref<IOCLAny> value = TOCLAny::CreateInstance(p->GetPropertyType());
      ASSERT_TRUE(value) << where;
      const int32_t held = References(value.get());
      o->SetProperty(p, value);
      EXPECT_EQ(Object(o->GetProperty(p)), Object(value)) << where;
      EXPECT_EQ(References(value.get()), held + 1) << where;
      o->SetProperty(p, {});
      EXPECT_FALSE(o->GetProperty(p)) << where;
      EXPECT_EQ(References(value.get()), held) << where;
      ++properties;
    }
  }
  // Own and inherited, over all classes.
  EXPECT_GT(properties, 920);
}

TEST_F(StavrelModel, TenThousandFilledInstancesLeakNothing) {
  const std::vector<Ref<IRTTIClass>> classes = Classes();
  ASSERT_EQ(classes.size(), 420u);
  for (const Ref<IRTTIClass>& cls : classes) Filled(cls);  // whatever is made once
  // The blocks of freed Integers that the thread keeps for new ones are not
  // leaks: they go back before each count.
  TOCLInteger::FreeKeptBlocks();
  const long before = gLiveBlocks;
  {
    Ref<IOCLAny> held = Filled(Class("PatientTO"));  // the hook sees what is held
    EXPECT_GT(gLiveBlocks - before, 40);
  }
  TOCLInteger::FreeKeptBlocks();
  EXPECT_EQ(gLiveBlocks - before, 0);
  for (int round = 0; round < 10000; ++round) Filled(classes[round % classes.size()]);
  TOCLInteger::FreeKeptBlocks();
  EXPECT_EQ(gLiveBlocks - before, 0);
}

// A record lives until the last holder lets go.
TEST_F(StavrelModel, ARecordHeldTwiceLivesUntilBothLetGo) {
  struct TWatched : TPatientTO {
    explicit TWatched(bool& gone) : gone_(gone) {}
    ~TWatched() override { gone_ = true; }
    bool& gone_;
  };
  bool gone = false;
  Ref<TPersonsTO> pair(new TPersonsTO);
  Ref<TselectResponse> response(new TselectResponse);
  {
    Ref<TPatientTO> patient(new TWatched(gone));
    pair->Setpatient(patient);
    response->SetselectResult(patient);
  }
  EXPECT_FALSE(gone);
  pair = nullptr;
  EXPECT_FALSE(gone);
  EXPECT_TRUE(response->GetselectResult());
  response->SetselectResult(nullptr);
  EXPECT_TRUE(gone);
}

TEST_F(StavrelModel, NamesAndEscapes) {
  Ref<TPatientTO> patient(new TPatientTO);
  const std::string text = patient->GetasString();
  EXPECT_NE(text.find("TPatientTO"), std::string::npos) << text;
  EXPECT_EQ(text.find("stavrel"), std::string::npos) << text;
  // Declared names kept; the registry shows _type_ as type.
  Ref<TgetProblemList> request(new TgetProblemList);
  request->Set_type_(TOCLString::Create("active"));
  EXPECT_EQ(request->Get_type_()->GetasString(), "active");
  EXPECT_EQ(request->GetPropertyByName("type").get(), request->Get_type_().get());
  Ref<TDataSourceTO> source(new TDataSourceTO);
  source->SetXXcontextXX(TOCLString::Create("OR CPRS"));
  EXPECT_TRUE(source->GetPropertyByName("XXcontextXX"));
  EXPECT_FALSE(source->GetPropertyByName("context"));
  Ref<TArrayOfString> strings(new TArrayOfString);
  EXPECT_FALSE(strings->Get_string());  // nothing made in advance
  EXPECT_TRUE(Class("ArrayOfString")->Lookup("_string", IRTTIProperty::IID));
  // The wrappers' Integer counts, where the operation passes Strings.
  Ref<IRTTIProperty> count = Supports<IRTTIProperty>(Class("getSignedNotes")->Lookup("nNotes", IRTTIProperty::IID));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->GetPropertyType()->GetName(), "Integer");
}

std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST_F(StavrelModel, TypedSequenceItems) {
  Ref<TSequence_SiteTO_> sites = As<TSequence_SiteTO_>(TOCLAny::CreateInstance(Class("Sequence(SiteTO)")));
  ASSERT_TRUE(sites);
  Ref<TSiteTO> site(new TSiteTO);
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* raised;
  } cases[] = {
      {"index 0 of an empty one", [&] { sites->GetItem(0); }, "List index out of bounds (0)"},
      {"index -1", [&] { sites->GetItem(-1); }, "List index out of bounds (-1)"},
      {"setting past the end", [&] { sites->SetItem(0, site); }, "List index out of bounds (0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised(c.run), c.raised) << c.what;
  EXPECT_EQ(sites->GetCount(), 0);  // never grows

  sites->Add(site);
  sites->Add(Ref<TSiteTO>(new TSiteTO));
  EXPECT_EQ(sites->GetItem(0), site);
  EXPECT_EQ(Raised([&] { sites->GetItem(2); }), "List index out of bounds (2)");
  sites->SetItem(1, nullptr);
  EXPECT_FALSE(sites->GetItem(1));  // an empty place, no error
  // A region added untyped is no site.
  sites->Add(Ref<TRegionTO>(new TRegionTO));
  EXPECT_EQ(Raised([&] { sites->GetItem(2); }), "Interface not supported");
  EXPECT_EQ(sites->GetCount(), 3);

  // A consult is an order.
  Ref<TSequence_OrderTO_> orders(new TSequence_OrderTO_);
  Ref<TConsultTO> consult(new TConsultTO);
  orders->Add(consult);
  Ref<IOrderTO> order = orders->GetItem(0);
  EXPECT_EQ(Object(order), Object(consult));
  // Item 0 of a reply's tagged texts, as the record cache reads it.
  Ref<TSequence_TaggedText_> texts(new TSequence_TaggedText_);
  Ref<TTaggedText> first(new TTaggedText);
  texts->Add(first);
  Ref<ITaggedText> item = texts->GetItem(0);
  EXPECT_EQ(item, first);
}

TEST_F(StavrelModel, ASequenceAnswersItsOwnClassHoweverMade) {
  Ref<IRTTIClass> own = Class("Sequence(SiteTO)");
  Ref<TSequence_SiteTO_> plain(new TSequence_SiteTO_);
  EXPECT_EQ(plain->GetInstanceType(), own);
  Ref<IOCLAny> made = TOCLAny::CreateInstance(own);
  EXPECT_EQ(Object(made)->GetInstanceType(), own);
  Ref<TSequence_SiteTO_> other(new TSequence_SiteTO_);
  other->CreateOfClass(OCLSystemClass(scSequence), true);
  EXPECT_EQ(other->GetInstanceType(), own);
  EXPECT_EQ(Class("Sequence(SiteTO)")->GetElementType(), Class("SiteTO"));
  // The item accessors' index is no value: no ZUDAZ member.
  for (const char* name : {"GetItems", "SetItems", "Items"})
    EXPECT_FALSE(own->FindMember(name, IRTTIElement::IID)) << name;
}

}  // namespace
