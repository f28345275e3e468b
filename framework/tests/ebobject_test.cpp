/*
 * Checks object lifetime, interface lookup and aggregation on small probe classes. g_alive counts
 * the living TProbe objects, so each lifetime test sets it to zero first and reads it again after
 * the inner scope has dropped its references.
 */
#include "framework/ebobject.h"

#include <gtest/gtest.h>

namespace {

struct IProbe : IInterface {
  static constexpr TGUID IID = MakeGUID("{A1B2C3D4-0000-4000-8000-000000000001}");
  using Parent = IInterface;
  virtual int Value() = 0;
};

struct IProbeEx : IProbe {
  static constexpr TGUID IID = MakeGUID("{A1B2C3D4-0000-4000-8000-000000000002}");
  using Parent = IProbe;
  virtual int Twice() = 0;
};

struct IUnrelated : IInterface {
  static constexpr TGUID IID = MakeGUID("{A1B2C3D4-0000-4000-8000-000000000003}");
  using Parent = IInterface;
};

int g_alive = 0;

class TProbe : public Implements<TebInterfacedObject, IProbeEx> {
 public:
  TProbe() { ++g_alive; }
  ~TProbe() override { --g_alive; }
  int Value() override { return 21; }
  int Twice() override { return 42; }
};

TEST(ObjectBase, RefCountingFreesExactlyOnce) {
  g_alive = 0;
  {
    Ref<IProbeEx> a(new TProbe);
    EXPECT_EQ(g_alive, 1);
    Ref<IProbe> b = a;  // upcast keeps the same object
    Ref<IebObjectIdentity> id = Supports<IebObjectIdentity>(b);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->GetClassName(), "TProbe");
    // a, b and id hold one reference each; GetObject answers a bare pointer that adds none.
    EXPECT_EQ(static_cast<TebInterfacedObject*>(id->GetObject())->GetRefCount(), 3);
  }
  EXPECT_EQ(g_alive, 0);
}

TEST(ObjectBase, QueryInterfaceAnswersDeclaredInterfacesAndTheirParents) {
  Ref<IProbeEx> p(new TProbe);
  EXPECT_EQ(Supports<IProbe>(p)->Value(), 21);
  EXPECT_EQ(Supports<IProbeEx>(p)->Twice(), 42);
  EXPECT_TRUE(Supports<IInterface>(p));
  EXPECT_FALSE(Supports<IUnrelated>(p));
  // Starts non-null so that the last check proves a failed query clears the result.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(p->QueryInterface(IUnrelated::IID, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// An outer object that counts for an aggregated inner one.
class TOuter : public TebInterfacedObject {
 public:
  // The inner object is held by a bare pointer, as its own count stays 0 while a controller counts
  // for it, so the destructor must delete it.
  TOuter() : inner(new TProbe) { inner->SetController(this); }
  ~TOuter() override {
    inner->SetController(nullptr);
    delete inner;
  }
  TProbe* inner;
};

TEST(ObjectBase, AggregatedObjectCountsOnItsController) {
  g_alive = 0;
  {
    Ref<IebObjectIdentity> outer(new TOuter);
    auto* o = static_cast<TOuter*>(outer->GetObject());
    {
      Ref<IProbe> viaInner = Supports<IProbe>(static_cast<IProbeEx*>(o->inner));
      // One reference is outer's, the other is viaInner's, passed on by the inner object.
      EXPECT_EQ(o->GetRefCount(), 2);
      EXPECT_EQ(o->inner->GetRefCount(), 0);
    }
    EXPECT_EQ(o->GetRefCount(), 1);
    EXPECT_EQ(g_alive, 1);
  }
  EXPECT_EQ(g_alive, 0);
}

}  // namespace
