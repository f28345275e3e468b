// The examples of docs/object-model.md, compiled and run. The last test
// checks that every C++ block of the guide appears here word for word, so the
// guide cannot drift from code that builds.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "framework/core/creationlock.h"
#include "framework/core/ebobject.h"
#include "framework/core/registrar.h"
#include "framework/core/tests/guide_check.h"
#include "platform/classes.h"

namespace doc {

// [interface]
struct IGreeter : IInterface {
  static constexpr TGUID IID = MakeGUID("{3C0D8B52-6A1E-4E0B-9A57-0D1B2C3E4F01}");
  using Parent = IInterface;
  virtual std::string Greet(const std::string& name) = 0;
};

struct IPoliteGreeter : IGreeter {
  static constexpr TGUID IID = MakeGUID("{3C0D8B52-6A1E-4E0B-9A57-0D1B2C3E4F02}");
  using Parent = IGreeter;  // QueryInterface for IGreeter finds it too
  virtual std::string Farewell() = 0;
};
// [/interface]

// [implement]
class TGreeter : public Implements<TebInterfacedObject, IPoliteGreeter> {
 public:
  std::string Greet(const std::string& name) override { return "Hello " + name; }
  std::string Farewell() override { return "Goodbye"; }
};
// [/implement]

// [aggregate]
struct ICounter : IInterface {
  static constexpr TGUID IID = MakeGUID("{3C0D8B52-6A1E-4E0B-9A57-0D1B2C3E4F03}");
  using Parent = IInterface;
  virtual int Next() = 0;
};

class TCounter : public Implements<TebInterfacedObject, ICounter> {
 public:
  int Next() override { return ++n_; }

 private:
  int n_ = 0;
};

// TShop answers ICounter through an inner TCounter that it owns. References
// to the inner object count on the outer one, so both live exactly as long
// as any reference to either.
class TShop : public Implements<TebInterfacedObject, IGreeter> {
 public:
  TShop() : counter_(CreateAggregated<TCounter>(static_cast<IGreeter*>(this))) {}
  ~TShop() override { delete counter_; }
  std::string Greet(const std::string& name) override {
    return name + ", you are number " + std::to_string(counter_->Next());
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (Implements::GetInterface(iid, obj)) return true;
    if (iid == ICounter::IID) {
      *obj = static_cast<ICounter*>(counter_);
      return true;
    }
    return false;
  }

 private:
  TCounter* counter_;  // not counted itself: freed with the shop
};
// [/aggregate]

// [component]
class TGreeterComponent : public Implements<TInterfacedComponent, IGreeter> {
 public:
  using Implements::Implements;  // TGreeterComponent(TComponent* owner)
  std::string Greet(const std::string& name) override { return "Hi " + name; }
};
// [/component]

// [singleton]
class TClock {
 public:
  static TClock& Instance() {
    if (!instance_) {
      std::lock_guard<TebCreationLock> guard(lock_);
      if (!instance_) instance_ = new TClock;
    }
    return *instance_;
  }

 private:
  static inline std::atomic<TClock*> instance_{nullptr};
  static inline TebCreationLock lock_;
};
// [/singleton]

// [register]
// greeting/register.h
void RegisterGreeting();

// greeting/register.cpp
void RegisterGreeting() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TGreeter>();
    RegisterClass<TGreeterComponent>();
    Registrar()->RegisterService("IGreeter", "TGreeter", "ANY", kindInterfacedObject);
    Registrar()->RegisterService("IGreeter", "TGreeterComponent", "DESIGN", kindComponent);
  });
}
// [/register]

// [getservice]
Ref<IGreeter> GetGreeter() {
  Ref<IGreeter> greeter =
      Supports<IGreeter>(Registrar()->GetService("IGreeter", Registrar()->GetMode(), true));
  if (!greeter) throw Exception("Nothing to implement greeting with");
  return greeter;
}
// [/getservice]

}  // namespace doc

namespace {
using namespace doc;

TEST(ObjectModelGuide, DeclareImplementHoldAndCast) {
  // [hold]
  Ref<IPoliteGreeter> polite(new TGreeter);  // the count goes from 0 to 1
  Ref<IGreeter> plain = polite;              // up the Parent chain: no query
  Ref<IPoliteGreeter> back = Supports<IPoliteGreeter>(plain);
  Ref<ICounter> none = Supports<ICounter>(plain);  // empty: not supported
  std::string hello = back->Greet("Ann");         // "Hello Ann"
  // [/hold]
  EXPECT_EQ(hello, "Hello Ann");
  EXPECT_FALSE(none);
  EXPECT_EQ(Supports<IebObjectIdentity>(plain)->GetClassName(), "TGreeter");
}

TEST(ObjectModelGuide, AggregatedObjectLivesWithItsController) {
  Ref<ICounter> counter;
  {
    Ref<IGreeter> shop(new TShop);
    EXPECT_EQ(shop->Greet("Bo"), "Bo, you are number 1");
    counter = Supports<ICounter>(shop);
  }
  EXPECT_EQ(counter->Next(), 2);  // the shop is still alive through its counter
}

TEST(ObjectModelGuide, ComponentsBelongToTheirOwner) {
  TComponent form(nullptr);
  auto* greeter = new TGreeterComponent(&form);
  EXPECT_EQ(greeter->GetRefCount(), 1);
  EXPECT_EQ(Supports<IGreeter>(static_cast<IGreeter*>(greeter))->Greet("Cy"), "Hi Cy");
  EXPECT_EQ(form.ComponentCount(), 1);  // freed by form
}

TEST(ObjectModelGuide, RegisteredServiceAndSingleton) {
  RegisterGreeting();
  Ref<IGreeter> g = GetGreeter();
  EXPECT_EQ(g->Greet("Di"), "Hello Di");
  EXPECT_EQ(GetGreeter(), g);  // cached
  EXPECT_EQ(&TClock::Instance(), &TClock::Instance());
  Registrar()->ClearCache();
}

TEST(ObjectModelGuide, GuideShowsOnlyCodeFromThisFile) {
  // Sections whose code needs a later library have tests there: typed HL7
  // objects in hl7/core/tests, ZUDAZ values in zudaz/runtime/tests, generated
  // model types in tools/tests.
  guide_check::ExpectGuideCodeIn("docs/object-model.md", __FILE__, "framework/core/tests", 8,
                                 {.Only = {}, .Skip = {"Typed HL7 objects", "ZUDAZ-visible interfaces and value classes",
                                           "Generated ZUDAZ model types"}});
}

}  // namespace
