/*
 * Checks type descriptors, the registry and three-valued logic. A fixture supplies a small
 * hierarchy, Integer under Real under Any and String under Any, and most type tests hang methods,
 * collections or tuples on it. Methods refer to types and types hold methods, so such cycles have
 * to be broken with Clear. The registry tests mostly use a registry of their own to keep counts
 * and indexes predictable.
 */
#include <gtest/gtest.h>

#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/types/zudaztypes.h"

using namespace ZudazTypes;
using ZudazRegistration::IZudazRegistry;
using ZudazRegistration::TZudazRegistry;

namespace {

constexpr TGUID kBagGUID = MakeGUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

Ref<IZudazType> Class(const std::string& name, const Ref<IZudazType>& parent = nullptr) {
  return Ref<IZudazType>(new TZudazType(name, nullptr, parent, zkClass, nullptr));
}
// Every collection is named "C", so an expected text such as "Bag(String)" can only come from the
// kind and the element type.
Ref<IZudazType> Coll(TZudazKind kind, const Ref<IZudazType>& element) {
  return Ref<IZudazType>(new TZudazType("C", element, nullptr, kind, nullptr));
}
// Members are declared in the order given, which the display name follows but conformance ignores.
Ref<IZudazType> Tuple(const std::vector<std::pair<std::string, Ref<IZudazType>>>& members) {
  Ref<IZudazType> t(new TZudazType("Tuple", nullptr, nullptr, zkTuple, nullptr));
  for (const auto& m : members) t->DeclareProperty(m.first, m.second);
  return t;
}

// Does nothing: the tests register and look up methods but never run them.
void Body(const Ref<IZudazValue>&, const Ref<IZudazList>&, Ref<IOCLAny>&) {}

// The types of a small hierarchy, cleared at the end so the cycles break.
struct Types : ::testing::Test {
  // Members are initialised in declaration order, so each parent must be declared above its
  // children.
  Ref<IZudazType> any = Class("Any");
  Ref<IZudazType> real = Class("Real", any);
  Ref<IZudazType> integer = Class("Integer", real);
  Ref<IZudazType> string = Class("String", any);
  ~Types() override {
    for (auto* t : {&any, &real, &integer, &string}) (*t)->Clear();
  }
};

TEST_F(Types, Conformance) {
  struct Row {
    const char* what;
    Ref<IZudazType> a, b;
    bool conforms;
  };
  // Elements conform in the same direction as their collections: Integer descends from Real, so
  // Sequence(Integer) conforms to Sequence(Real) but not the reverse, and a different kind fails
  // even with equal elements. A null target is refused, while a null element type in the target
  // accepts any element here. Tuples are matched by member name, with equal counts and each
  // member's type conforming.
  const Row rows[] = {
      {"Integer to Real", integer, real, true},
      {"Real to Integer", real, integer, false},
      {"to none", integer, nullptr, false},
      {"Sequence(Integer) to Sequence(Real)", Coll(zkSequence, integer), Coll(zkSequence, real), true},
      {"Sequence(Real) to Sequence(Integer)", Coll(zkSequence, real), Coll(zkSequence, integer), false},
      {"Sequence(Integer) to Bag(Integer)", Coll(zkSequence, integer), Coll(zkBag, integer), false},
      {"Set to Set of no element", Coll(zkSet, integer), Coll(zkSet, nullptr), true},
      {"tuples in another member order", Tuple({{"age", integer}, {"name", string}}),
       Tuple({{"name", string}, {"age", real}}), true},
      {"tuple with one more member", Tuple({{"age", integer}, {"name", string}, {"x", any}}),
       Tuple({{"age", integer}, {"name", string}}), false},
      {"tuple member type does not conform", Tuple({{"age", real}}), Tuple({{"age", integer}}), false},
      {"tuple member name differs", Tuple({{"age", integer}}), Tuple({{"years", integer}}), false},
  };
  for (const Row& r : rows) EXPECT_EQ(r.a->ConformsTo(r.b), r.conforms) << r.what;
}

TEST_F(Types, ConformsToWithinLooksThroughCollectionsOfTheKind) {
  Ref<IZudazType> seqInt = Coll(zkSequence, integer);
  // The collection is on the source side here: its element Integer is what conforms to Real. From
  // the third check on the collection is the target.
  EXPECT_TRUE(seqInt->ConformsToWithin(real, zkSequence));
  EXPECT_FALSE(seqInt->ConformsToWithin(real, zkBag));
  EXPECT_TRUE(integer->ConformsToWithin(Coll(zkBag, real), zkBag));
  EXPECT_TRUE(integer->ConformsToWithin(Coll(zkBag, nullptr), zkBag));
  EXPECT_FALSE(string->ConformsToWithin(Coll(zkBag, real), zkBag));
}

TEST_F(Types, DisplayNames) {
  EXPECT_EQ(integer->GetDisplayName(), "Integer");
  EXPECT_EQ(Coll(zkSequence, Coll(zkSet, integer))->GetDisplayName(), "Sequence(Set(Integer))");
  EXPECT_EQ(Coll(zkBag, string)->GetDisplayName(), "Bag(String)");
  EXPECT_EQ(Tuple({{"age", integer}, {"name", string}})->GetDisplayName(), "Tuple{age:Integer,name:String}");
  // A kind without a display form gives a fixed text instead of an exception.
  Ref<IZudazType> odd(new TZudazType("Odd", nullptr, nullptr, static_cast<TZudazKind>(9), nullptr));
  EXPECT_EQ(odd->GetDisplayName(), "unknown type");
  try {
    // Only asking for the display name raises; HasElementType simply answers false for the same
    // type.
    Coll(zkBag, nullptr)->GetDisplayName();
    FAIL();
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "Collection defined without an element type.");
  }
  EXPECT_FALSE(Coll(zkBag, nullptr)->HasElementType());
  EXPECT_EQ(integer->GetElementType().get(), nullptr);
}

TEST_F(Types, MethodLookupNamesTheRootReached) {
  integer->AddMethod("abs", {}, {}, integer, &Body);
  EXPECT_TRUE(integer->HasMethod("ABS"));
  // Added to Any after Integer was built, yet found through Integer, since the lookup climbs the
  // parents.
  any->AddMethod("equals", {"rhs"}, {any}, any, &Body);
  EXPECT_EQ(integer->FindMethod("equals")->ParameterCount(), 1);
  EXPECT_TRUE(integer->HasMethod("equals"));
  EXPECT_FALSE(integer->HasMethod("nothing"));
  try {
    // The search goes Integer, Real, Any, and the message names the last type reached, not the one
    // asked.
    integer->FindMethod("nothing");
    FAIL();
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "Unknown zudaz method \"Any.nothing\"");
  }
  try {
    integer->FindProperty("p");
    FAIL();
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "Unknown zudaz property \"Any.p\"");
  }
  try {
    // Two names against one type. The count of 1 at the end shows that nothing was added, and that
    // the inherited "equals" is not counted.
    integer->AddMethod("bad", {"a", "b"}, {integer}, integer, &Body);
    FAIL();
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "parameter names and types count don't match.");
  }
  EXPECT_EQ(integer->MethodCount(), 1);
}

TEST_F(Types, FindMethodsAndUnaryOverloads) {
  // Added in mixed order on two levels. FindMethods lists the type nearest to Integer first and
  // the newest first within a type, so newer leads and the one from Any comes last.
  Ref<IZudazMethod> withArg = real->AddMethod("round", {"digits"}, {integer}, real, &Body);
  Ref<IZudazMethod> noArg = any->AddMethod("round", {}, {}, real, &Body);
  Ref<IZudazMethod> newer = real->AddMethod("round", {"x"}, {real}, real, &Body);
  Ref<ISymbolList> all = integer->FindMethods("round");
  ASSERT_EQ(all->Count(), 3);
  EXPECT_EQ(all->GetItem(0).get(), static_cast<ISymbol*>(newer.get()));
  EXPECT_EQ(all->GetItem(2).get(), static_cast<ISymbol*>(noArg.get()));
  Ref<IZudazMethod> m;
  // A null argument type asks for the overload without parameters, here two levels up.
  ASSERT_TRUE(integer->FindUnaryMethod("round", nullptr, m));
  EXPECT_EQ(m.get(), noArg.get());
  // Integer would also conform to the Real parameter of the newer overload, but only an identical
  // type object matches, so the older one is answered.
  ASSERT_TRUE(integer->FindUnaryMethod("round", integer, m));
  EXPECT_EQ(m.get(), withArg.get());
  // The very type object, not a conforming one.
  EXPECT_FALSE(integer->FindUnaryMethod("round", string, m));
  // A failed search empties m, which still held withArg.
  EXPECT_EQ(m.get(), nullptr);
}

TEST_F(Types, DerivedAndTemporaryTypes) {
  Ref<IZudazProperty> p = real->AddProperty("sign", integer, nullptr, nullptr);
  real->AddMethod("floor", {}, {}, integer, &Body);
  Ref<IZudazType> derived = TZudazType::CreateDerived(real, nullptr);
  EXPECT_EQ(derived->GetName(), "Real");
  EXPECT_EQ(derived->GetParent().get(), real.get());
  EXPECT_EQ(derived->FindProperty("sign").get(), p.get());
  // Inherited methods are not counted, so "floor" must be among the derived type's own.
  EXPECT_EQ(derived->MethodCount(), 1);
  EXPECT_TRUE(derived->InheritsFrom(any));
  EXPECT_FALSE(any->InheritsFrom(derived));

  Ref<IZudazType> a = CreateTempZudazType(real, nullptr);
  Ref<IZudazType> b = CreateTempZudazType(real, nullptr);
  EXPECT_TRUE(a->IsTempClass());
  EXPECT_FALSE(real->IsTempClass());
  // Finding the prefix at position 0 means the name starts with it. The prefix has 11 characters,
  // so substr(11) below leaves the number, which grows by one per temporary type.
  EXPECT_EQ(a->GetName().rfind("$TempClass$", 0), 0u);
  EXPECT_EQ(std::stoll(b->GetName().substr(11)), std::stoll(a->GetName().substr(11)) + 1);
  EXPECT_EQ(a->GetParent().get(), real.get());
  // The fixture clears only its own four types.
  derived->Clear();
}

TEST_F(Types, ClearBreaksTheCycleThroughParameterTypes) {
  Ref<IZudazType> self = Class("Self");
  self->AddMethod("same", {"other"}, {self}, self, &Body);
  // A raw pointer reads the count without adding to it.
  TZudazType* raw = static_cast<TZudazType*>(self.get());
  // The method holds its owner as parameter and result type, so the type would keep itself alive.
  EXPECT_GT(raw->GetRefCount(), 1);
  self->Clear();
  EXPECT_EQ(raw->GetRefCount(), 1);
  EXPECT_EQ(self->MethodCount(), 0);
}

TEST(Registry, RegisterFindAndCollections) {
  Ref<IZudazRegistry> r(new TZudazRegistry);
  Ref<IZudazType> any = r->Register("Any", zkClass, nullptr, nullptr, TGUID{});
  Ref<IZudazType> seq = r->Register("Sequence", zkSequence, any, nullptr, TGUID{});
  EXPECT_TRUE(r->Contains("sequence"));
  EXPECT_EQ(r->Find("SEQUENCE").get(), seq.get());
  try {
    r->Find("Nope");
    FAIL();
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "Unknown zudaz class \"Nope\"");
  }

  // First registered bare and then given a method, so that registering it again can show the same
  // object with its method kept and its parent, class and GUID replaced.
  Ref<IZudazType> bag = r->Register("Bag", zkBag, nullptr, nullptr, TGUID{});
  bag->AddMethod("count", {}, {}, any, &Body);
  // Static because the type answers this very pointer later, so the object has to outlive it.
  static const TZudazValueClass kBagClass{"TOCLBag", nullptr};
  Ref<IZudazType> again = r->Register("Bag", zkBag, any, &kBagClass, kBagGUID);
  EXPECT_EQ(again.get(), bag.get());
  EXPECT_EQ(bag->GetParent().get(), any.get());
  EXPECT_EQ(bag->GetClassName(), "TOCLBag");
  EXPECT_EQ(bag->GetImplementingClass(), &kBagClass);
  EXPECT_EQ(bag->MethodCount(), 1);
  EXPECT_EQ(r->FindByGUID(kBagGUID).get(), bag.get());
  EXPECT_EQ(r->FindByGUID(MakeGUID("{11111111-2222-3333-4444-555555555555}")).get(), nullptr);

  // Shares Bag's GUID. Type names must be unique, GUIDs need not be.
  Ref<IZudazType> obs = r->RegisterCollection("Observations", seq, any, kBagGUID);
  EXPECT_EQ(obs->GetKind(), zkSequence);
  EXPECT_EQ(obs->GetElementType().get(), any.get());
  EXPECT_EQ(obs->GetClassName(), "");
  // Differs from the present name only in case, which is enough to be refused.
  EXPECT_THROW(r->RegisterCollection("observations", seq, any, kBagGUID), EStringListError);
  // In table order: Any, Bag, Observations, Sequence. Index 4 is therefore the first one out of
  // range.
  EXPECT_EQ(r->Count(), 4);
  EXPECT_EQ(r->GetType(0)->GetName(), "Any");
  EXPECT_THROW(r->GetType(4), EListError);
}

TEST(Registry, ProcessRegistryIsOne) {
  EXPECT_EQ(ZudazRegistration::GetZudazRegistry().get(), ZudazRegistration::GetZudazRegistry().get());
}

TEST(OCLBool, Tables) {
  struct Row {
    TOCLBool a, b, andv, orv, xorv, impl;
  };
  const TOCLBool U = oclUnknown, F = oclFalse, T = oclTrue;
  // Unknown gives way only where the other operand settles the result: false for and, true for or.
  // An implication is true once a is false or b is true, so unknown to true is true but unknown to
  // false stays unknown. Exclusive or is unknown whenever either side is.
  const Row rows[] = {
      {U, U, U, U, U, U}, {U, F, F, U, U, U}, {U, T, U, T, U, T},
      {F, U, F, U, U, T}, {F, F, F, F, F, T}, {F, T, F, T, T, T},
      {T, U, U, T, U, U}, {T, F, F, T, T, F}, {T, T, T, T, F, T},
  };
  for (const Row& r : rows) {
    // Names the failing pair, since all rows share the same four checks.
    SCOPED_TRACE(OCLBoolToStr(r.a) + " " + OCLBoolToStr(r.b));
    EXPECT_EQ(OCLAnd(r.a, r.b), r.andv);
    EXPECT_EQ(OCLOr(r.a, r.b), r.orv);
    EXPECT_EQ(OCLXor(r.a, r.b), r.xorv);
    EXPECT_EQ(OCLImplies(r.a, r.b), r.impl);
  }
  EXPECT_EQ(OCLNot(U), U);
  EXPECT_EQ(OCLNot(F), T);
  EXPECT_EQ(OCLNot(T), F);
  EXPECT_EQ(StrToOCLBool("tRUE"), oclTrue);
  EXPECT_EQ(StrToOCLBool("unknown"), oclUnknown);
  // The enumerator's spelling is not a value name. Text that matches none gives -1, which callers
  // must tell apart from unknown.
  EXPECT_EQ(StrToOCLBool("oclTrue"), -1);
  EXPECT_EQ(StrToOCLBool(""), -1);
}

}  // namespace
