/*
 * Checks that the engine's constants exist once per process and that its basic types are declared
 * once, in the right hierarchy. Most checks compare object addresses rather than values, since
 * sharing is the point. The last test repeats both start-up calls from eight threads and compares
 * what each one saw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

TEST(Globals, ConstantsAreSharedAndHoldTheirValues) {
  Ref<Zudaz::IZudazGlobals> g = Zudaz::GetZudazGlobals();
  EXPECT_EQ(g.get(), Zudaz::GetZudazGlobals().get());
  EXPECT_EQ(g->GetBoolean(true).get(), g->GetTrue().get());
  EXPECT_EQ(g->GetBoolean(false).get(), g->GetFalse().get());
  struct Case {
    int value;
    IOCLBoolean* expected;
  } cases[] = {{oclFalse, g->GetFalse().get()},
               {oclTrue, g->GetTrue().get()},
               {oclUnknown, g->GetUnknown().get()},
               {7, g->GetUnknown().get()},
               {-1, g->GetUnknown().get()}};
  // Numbers outside the enumeration, here 7 and -1, give Unknown instead of failing.
  for (const auto& c : cases) EXPECT_EQ(g->GetBooleanOf(static_cast<TOCLBool>(c.value)).get(), c.expected) << c.value;
  EXPECT_EQ(g->GetTrue()->GetValue(), oclTrue);
  EXPECT_EQ(g->GetFalse()->GetValue(), oclFalse);
  // Unknown is a defined Boolean whose value is oclUnknown; it must not be confused with the
  // undefined value checked next.
  EXPECT_FALSE(g->GetUnknown()->IsUndefined());
  EXPECT_TRUE(g->GetUndefined()->IsUndefined());
  EXPECT_EQ(g->GetUndefined()->AsString(), "<undefined>");
  EXPECT_EQ(g->GetZero()->AsInt64(), 0);
  EXPECT_EQ(g->GetEmptyString()->AsString(), "");
  EXPECT_EQ(g->GetSnomedCodeSystem()->AsString(), "SNOMED-CT");
}

TEST(Globals, BooleanConstantsRefuseEveryChange) {
  Ref<Zudaz::IZudazGlobals> g = Zudaz::GetZudazGlobals();
  Ref<IOCLBoolean> t = g->GetTrue();
  // The three ways to change a Boolean: by enumeration value, by bool and by text. Each must
  // raise, even where a caller holds the constant as an ordinary IOCLBoolean.
  const std::function<void()> changes[] = {[&] { t->SetValue(oclFalse); }, [&] { t->SetAsBoolean(false); },
                                           [&] { t->SetAsString("False"); }};
  for (const auto& change : changes) {
    try {
      change();
      ADD_FAILURE();
    } catch (const EZudazException& e) {
      EXPECT_EQ(e.Message(), "Internal Error - trying to alter global boolean constant.");
    }
  }
  EXPECT_EQ(t->GetValue(), oclTrue);
  EXPECT_EQ(g->GetUnknown()->GetValue(), oclUnknown);
  // Results of operations are new, changeable Booleans.
  Ref<IOCLBoolean> r = t->LogicalNot();
  // The negation of True is False, so if LogicalNot handed out the shared False constant, this
  // call would raise.
  r->SetValue(oclTrue);
  EXPECT_EQ(r->GetValue(), oclTrue);
}

TEST(Globals, StartUpDeclaresTheTypesInOrderOnce) {
  Zudaz::RegisterZudazTypes();
  auto registry = ZudazRegistration::GetZudazRegistry();
  const TZudazTypeVariables& kept = ZudazTypeVariables();
  struct Case {
    const char* name;
    Ref<IZudazType> kept;
    const char* parent;  // "" for none
    bool numeric;
    TGUID guid;
  } cases[] = {
      {"Any", kept.Any, "", true, IOCLAny::IID},
      {"Real", kept.Real, "Any", true, IOCLReal::IID},
      {"Integer", kept.Integer, "Real", true, IOCLInteger::IID},
      {"String", kept.String, "Any", false, IOCLString::IID},
      {"Boolean", kept.Boolean, "Any", false, IOCLBoolean::IID},
  };
  for (const auto& c : cases) {
    Ref<IZudazType> t = registry->Find(c.name);
    EXPECT_EQ(t.get(), c.kept.get()) << c.name;
    // Any has no parent, so the null check gives "" for it. Integer reaches Any through Real.
    EXPECT_EQ(t->GetParent() ? t->GetParent()->GetName() : std::string(), c.parent) << c.name;
    EXPECT_EQ(t->IsNumeric(), c.numeric) << c.name;
    EXPECT_TRUE(t->GetGUID() == c.guid) << c.name;
    EXPECT_EQ(t->CreateInstance()->GetTypeName(), c.name);
  }
  // A second run declares nothing again: the members stay single.
  const int methods = kept.Real->MethodCount();
  const int types = registry->Count();
  Zudaz::RegisterZudazTypes();
  EXPECT_EQ(kept.Real->MethodCount(), methods);
  EXPECT_EQ(registry->Count(), types);
}

// Eight threads ask at once: one set of constants, one declaration.
TEST(Globals, FirstUseOnEightThreadsMakesOneOfEach) {
  constexpr int kThreads = 8;
  // The vectors get their full size before any thread starts and each thread writes its own slot,
  // so no lock is needed.
  std::vector<Zudaz::IZudazGlobals*> seen(kThreads);
  std::vector<IZudazType*> anyTypes(kThreads);
  std::vector<int> methodCounts(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      Zudaz::RegisterZudazTypes();
      Ref<Zudaz::IZudazGlobals> g = Zudaz::GetZudazGlobals();
      seen[i] = g.get();
      anyTypes[i] = ZudazTypeVariables().Any.get();
      methodCounts[i] = ZudazTypeVariables().Any->MethodCount();
      // Each thread reads the shared constants through the operations.
      for (int n = 0; n < 200; ++n) EXPECT_EQ(Int(n)->Equals(Int(n)).get(), g->GetTrue().get());
    });
  // The slots are read after every thread has ended.
  for (auto& t : threads) t.join();
  for (int i = 1; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    EXPECT_EQ(anyTypes[i], anyTypes[0]);
    // A count read halfway through a declaration would be below 7, and a doubled declaration would
    // be above it.
    EXPECT_EQ(methodCounts[i], 7);
  }
}

}  // namespace
}  // namespace zudaz_engine_test
