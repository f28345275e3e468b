#include "framework/core/interfacemap.h"

#include <gtest/gtest.h>

#include "framework/core/tests/counted.h"

namespace {

int TagOf(const Ref<IInterface>& i) { return i ? Supports<ICounted>(i)->Tag() : -1; }

}  // namespace

TEST(InterfaceMap, NamesAreUpperCasedAndFoundInAnyCase) {
  Ref<TCounted> x(new TCounted(1)), y(new TCounted(2)), z(new TCounted(3));
  TInterfaceMap map;
  EXPECT_EQ(map.Add("Order=7", x->Intf()), 0);
  EXPECT_EQ(map.Add("abc", y->Intf()), 1);
  EXPECT_EQ(map.Add("ABC", z->Intf()), 2);  // kept beside the first
  EXPECT_EQ(map.AddByNumber(42, z->Intf()), 3);
  EXPECT_EQ(map.Count(), 4);

  struct Case {
    const char* name;
    int index;
    int tag;
  };
  const Case cases[] = {{"order=7", 0, 1}, {"ORDER=7", 0, 1}, {"aBc", 1, 2}, {"42", 3, 3}, {"Order", -1, -1}, {"", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(map.IndexOf(c.name), c.index) << c.name;
    EXPECT_EQ(TagOf(map.Find(c.name)), c.tag) << c.name;
  }
  EXPECT_EQ(TagOf(map.FindByNumber(42)), 3);
  EXPECT_EQ(TagOf(map.FindByNumber(7)), -1);

  EXPECT_EQ(map.GetName(0), "ORDER=7");
  EXPECT_EQ(map.GetNamePart(0), "ORDER");
  EXPECT_EQ(map.GetNamePart(1), "");
  EXPECT_EQ(TagOf(map.GetItem(2)), 3);

  map.Replace(0, "mixed", y->Intf());
  EXPECT_EQ(map.GetName(0), "mixed");
  EXPECT_EQ(map.IndexOf("MIXED"), 0);
  EXPECT_EQ(TagOf(map.GetItem(0)), 2);
}

TEST(InterfaceMap, HoldsOneReferencePerEntry) {
  Ref<TCounted> x(new TCounted(1)), y(new TCounted(2));
  {
    TInterfaceMap map;
    map.Add("a", x->Intf());
    map.Add("b", x->Intf());
    map.Add("c", y->Intf());
    EXPECT_EQ(Others(x), 2);
    EXPECT_EQ(Others(y), 1);

    Ref<IInterface> found = map.Find("a");
    EXPECT_EQ(Others(x), 3);  // Find answers a new reference
    found = nullptr;

    Ref<IInterface> taken;
    EXPECT_TRUE(map.Extract("A", taken));
    EXPECT_EQ(Others(x), 2) << "the map's reference passed to the caller";
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.GetName(0), "B");
    taken = nullptr;
    EXPECT_FALSE(map.Extract("a", taken));
    EXPECT_FALSE(taken);
    EXPECT_EQ(map.Count(), 2);

    map.Replace(0, "b", y->Intf());
    EXPECT_EQ(Others(x), 0);
    EXPECT_EQ(Others(y), 2);
    map.Delete(1);
    EXPECT_EQ(Others(y), 1);
    map.Add("x", x->Intf());
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(Others(x), 0);
    EXPECT_EQ(Others(y), 0);
    map.Add("x", x->Intf());
  }
  EXPECT_EQ(Others(x), 0) << "destruction releases what is left";
}

TEST(InterfaceMap, BadIndexRaisesTheStringListErrorAndChangesNothing) {
  Ref<TCounted> x(new TCounted(1));
  TInterfaceMap map;
  map.Add("a", x->Intf());
  for (int32_t index : {-1, 1, 100}) {
    EXPECT_THROW(map.GetName(index), EStringListError) << index;
    EXPECT_THROW(map.GetNamePart(index), EStringListError) << index;
    EXPECT_THROW(map.GetItem(index), EStringListError) << index;
    EXPECT_THROW(map.Delete(index), EStringListError) << index;
    EXPECT_THROW(map.Replace(index, "b", x->Intf()), EStringListError) << index;
  }
  try {
    map.Delete(3);
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.GetName(0), "A");
  EXPECT_EQ(Others(x), 1);
}
