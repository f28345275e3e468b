/*
 * Checks reference counting, interface lookup and aggregation of the object base classes. Ref
 * holds a counted reference, and Supports asks an object for an interface and returns an empty Ref
 * when it has none. In an aggregate the inner object passes its counting to a controller, so a
 * reference to either part keeps the whole alive. Global counters raised in constructors and
 * lowered in destructors show when objects are freed; the tests reset them or expect them to
 * return to zero.
 */
#include "framework/core/ebobject.h"

#include <gtest/gtest.h>

namespace {

struct IProbe : IInterface {
  static constexpr TGUID IID = MakeGUID("{A1B2C3D4-0000-4000-8000-000000000001}");
  using Parent = IInterface;
  virtual int Value() = 0;
};

struct IProbeEx : IProbe {
  // Parent leads back to IProbe. A class that declares IProbeEx alone is therefore found under
  // IProbe as well.
  static constexpr TGUID IID = MakeGUID("{A1B2C3D4-0000-4000-8000-000000000002}");
  using Parent = IProbe;
  virtual int Twice() = 0;
};

struct IUnrelated : IInterface {
  static constexpr TGUID IID = MakeGUID("{A1B2C3D4-0000-4000-8000-000000000003}");
  using Parent = IInterface;
};

// Number of TProbe objects alive. A leak leaves it above 0, and a second destruction takes it
// below.
int gAlive = 0;

class TProbe : public Implements<TebInterfacedObject, IProbeEx> {
 public:
  TProbe() { ++gAlive; }
  ~TProbe() override { --gAlive; }
  int Value() override { return 21; }
  int Twice() override { return 42; }
};

TEST(ObjectBase, RefCountingFreesExactlyOnce) {
  gAlive = 0;
  {
    Ref<IProbeEx> a(new TProbe);
    EXPECT_EQ(gAlive, 1);
    Ref<IProbe> b = a;  // upcast keeps the same object
    Ref<IebObjectIdentity> id = Supports<IebObjectIdentity>(b);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->GetClassName(), "TProbe");
    // The references are a, b and id. All of them count on the one object, whichever interface
    // they hold.
    EXPECT_EQ(static_cast<TebInterfacedObject*>(id->GetObject())->GetRefCount(), 3);
  }
  EXPECT_EQ(gAlive, 0);
}

TEST(ObjectBase, QueryInterfaceAnswersDeclaredInterfacesAndTheirParents) {
  Ref<IProbeEx> p(new TProbe);
  EXPECT_EQ(Supports<IProbe>(p)->Value(), 21);
  EXPECT_EQ(Supports<IProbeEx>(p)->Twice(), 42);
  EXPECT_TRUE(Supports<IInterface>(p));
  EXPECT_FALSE(Supports<IUnrelated>(p));
  // Starts out non-null, so that the null afterwards proves that a failed QueryInterface clears
  // the pointer itself.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(p->QueryInterface(IUnrelated::IID, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// An outer object that counts for an aggregated inner one.
class TOuter : public TebInterfacedObject {
 public:
  // From here on references to inner count on this object, and the count of inner stays 0. No
  // release will ever free it, so the destructor below must.
  TOuter() : inner(new TProbe) { inner->SetController(this); }
  ~TOuter() override {
    // The controller is taken off first, because it points to an object that is already being
    // destroyed.
    inner->SetController(nullptr);
    delete inner;
  }
  TProbe* inner;
};

TEST(ObjectBase, AggregatedObjectCountsOnItsController) {
  gAlive = 0;
  {
    Ref<IebObjectIdentity> outer(new TOuter);
    auto* o = static_cast<TOuter*>(outer->GetObject());
    {
      // The reference is taken through the inner object, yet the outer count goes from 1 to 2. The
      // block ends it before the outer count is checked again.
      Ref<IProbe> viaInner = Supports<IProbe>(static_cast<IProbeEx*>(o->inner));
      EXPECT_EQ(o->GetRefCount(), 2);
      EXPECT_EQ(o->inner->GetRefCount(), 0);
    }
    EXPECT_EQ(o->GetRefCount(), 1);
    EXPECT_EQ(gAlive, 1);
  }
  EXPECT_EQ(gAlive, 0);
}

}  // namespace

namespace {

struct IGreeter : IInterface {
  static constexpr TGUID IID = MakeGUID("{A1B2C3D4-0000-4000-8000-000000000004}");
  using Parent = IInterface;
  virtual std::string Greet() = 0;
};

int gComponents = 0;

class TGreeterComponent : public Implements<TInterfacedComponent, IGreeter> {
 public:
  using Implements::Implements;
  TGreeterComponent(TComponent* owner) : Implements(owner) { ++gComponents; }
  ~TGreeterComponent() override { --gComponents; }
  std::string Greet() override { return "hi"; }
};

// The component starts with a count of 1 that no Ref holds. Outside references move it between 1
// and 2 and never reach 0, so its life is governed by the owner alone.
TEST(ObjectBase, InterfacedComponentStartsAtOneAndLivesUntilFreed) {
  gComponents = 0;
  auto* owner = new TComponent(nullptr);
  auto* c = new TGreeterComponent(owner);
  EXPECT_EQ(c->GetRefCount(), 1);
  {
    Ref<IGreeter> g = Supports<IGreeter>(static_cast<IebObjectIdentity*>(c));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Greet(), "hi");
    EXPECT_EQ(c->GetRefCount(), 2);
    EXPECT_EQ(Supports<IebObjectIdentity>(g)->GetClassName(), "TGreeterComponent");
  }
  EXPECT_EQ(c->GetRefCount(), 1);  // the last outside reference does not free it
  EXPECT_EQ(gComponents, 1);
  // Deleting the owner also deletes the components it owns, so c must not be deleted separately or
  // used afterwards.
  delete owner;  // the owner does
  EXPECT_EQ(gComponents, 0);
}

// An outer object that answers IProbe through an aggregated inner object
// made with CreateAggregated; the inner object must neither outlive the outer
// one nor be freed twice.
class TContainer : public Implements<TebInterfacedObject, IUnrelated> {
 public:
  // The inner object must not hold a counted reference to its controller: the two would then keep
  // each other alive, and the count of live objects would never return to 0.
  TContainer() : inner_(CreateAggregated<TProbe>(static_cast<IebObjectIdentity*>(this))) {}
  ~TContainer() override { delete inner_; }

 protected:
  // Tries the container's own interfaces first, then offers IProbe from the inner object. The
  // comma expression stores the pointer and yields true; for any other id *obj is left untouched.
  // No reference is added here.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (Implements::GetInterface(iid, obj)) return true;
    return iid == IProbe::IID && (*obj = static_cast<IProbe*>(inner_), true);
  }

 private:
  TProbe* inner_;
};

TEST(ObjectBase, ReferencesThroughAnAggregateKeepTheWholeObject) {
  gAlive = 0;
  // Declared outside the block, so that it outlives the container's own reference.
  Ref<IProbe> probe;
  {
    Ref<IUnrelated> outer(new TContainer);
    probe = Supports<IProbe>(outer);
    ASSERT_TRUE(probe);
    EXPECT_EQ(gAlive, 1);
  }
  // Only the inner interface is held now: the outer object must still live.
  EXPECT_EQ(probe->Value(), 21);
  EXPECT_EQ(gAlive, 1);
  // This is the last reference to the aggregate. Its release frees the container, whose destructor
  // deletes the inner object.
  probe = nullptr;
  EXPECT_EQ(gAlive, 0);
}

// The same with a delegating inner object: asked for anything, it answers
// as the outer object does, the outer object's own interface included.
class TDelegatingProbe : public Implements<TebDelegatingObject, IProbe> {
 public:
  int Value() override { return 7; }
};

// Counts the containers and not the inner objects, since the outer object's life is what the test
// below follows.
int gContainers = 0;

class TFacetContainer : public Implements<TebInterfacedObject, IUnrelated> {
 public:
  TFacetContainer() : inner_(CreateAggregated<TDelegatingProbe>(static_cast<IUnrelated*>(this))) { ++gContainers; }
  ~TFacetContainer() override {
    delete inner_;
    --gContainers;
  }
  TDelegatingProbe* Inner() const { return inner_; }

 protected:
  // The delegating inner object sends its own queries to the controller, so this lookup also
  // answers for it. Without the IProbe branch, a holder of the inner object could not even ask it
  // for IProbe again.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (Implements::GetInterface(iid, obj)) return true;
    return iid == IProbe::IID && (*obj = static_cast<IProbe*>(inner_), true);
  }

 private:
  TDelegatingProbe* inner_;
};

// Seen through its interfaces, the aggregate is one object: asked from the inner side, it returns
// the outer IUnrelated pointer and the container's identity. IProbeEx is refused, as neither part
// declares it.
TEST(ObjectBase, ADelegatingAggregateAnswersAsItsController) {
  auto* container = new TFacetContainer;
  Ref<IUnrelated> outer(container);
  Ref<IProbe> probe = Supports<IProbe>(outer);
  ASSERT_TRUE(probe);
  EXPECT_EQ(container->GetRefCount(), 2);
  EXPECT_EQ(Supports<IUnrelated>(probe).get(), outer.get());
  EXPECT_EQ(Supports<IProbe>(probe).get(), probe.get());
  EXPECT_EQ(Supports<IebObjectIdentity>(probe)->GetObject(), static_cast<TObject*>(container));
  EXPECT_FALSE(Supports<IProbeEx>(probe));
  // The count falls from 2 to 1, so the container lives on through probe alone.
  outer = nullptr;
  EXPECT_EQ(probe->Value(), 7);
  EXPECT_EQ(gContainers, 1);
  probe = nullptr;
  EXPECT_EQ(gContainers, 0);
}

TEST(ObjectBase, InterfacedObjectIsPersistent) {
  Ref<IProbe> p(new TProbe);
  auto* obj = static_cast<TebInterfacedObject*>(Supports<IebObjectIdentity>(p)->GetObject());
  TStringList list;
  try {
    // Neither class can copy from the other, so Assign ends in the conversion error. The message
    // names the source class first and the target second, both by their runtime names.
    obj->Assign(&list);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TStringList to a TProbe");
  }
}

}  // namespace

namespace {

// A release without a reference is a caller's fault; checked builds (the
// sanitized one among them) stop at it.
TEST(RefCountDeathTest, ReleaseBelowZeroIsCaught) {
#if defined(NDEBUG) && defined(ZUDAZ_SANITIZED)
  // With NDEBUG the assertion would be gone, and a skipped test would hide that the sanitized
  // build no longer checks this. Hence a failure here and a mere skip in ordinary release builds.
  FAIL() << "the sanitized build keeps assertions on";
#elif defined(NDEBUG)
  GTEST_SKIP() << "assertions are compiled out";
#else
  // Starts the dying statement in a new process of its own instead of a plain fork, so threads
  // left by other tests cannot disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A counted object starts at 0: a release before any reference goes below.
  EXPECT_DEATH(
      {
        auto* object = new TebInterfacedObject;
        object->_Release();
      },
      "released more often than referenced");
#endif
}

}  // namespace
