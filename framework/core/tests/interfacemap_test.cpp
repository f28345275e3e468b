/*
 * Checks TInterfaceMap, an ordered list of names and interface references, for three things:
 * lookup by name in any case, the number of references it holds, and its answers once it is large.
 * Positions matter throughout: a duplicate name is kept as a further entry, lookup answers the
 * first one, and removing an entry moves the later ones down by one. Counted objects make this
 * visible, as their tag tells which object was found and Others tells how many references exist
 * besides the test's own.
 */
#include "framework/core/interfacemap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/tests/counted.h"

namespace {

// Gives -1 for a null reference, so a failed lookup can stand in a table. The result of Supports
// is used unchecked, so i must hold an object that implements ICounted.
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
  // The whole name is compared, so "Order" does not find "ORDER=7". The number 42 was stored under
  // its decimal text and is found as "42" too.
  const Case cases[] = {{"order=7", 0, 1}, {"ORDER=7", 0, 1}, {"aBc", 1, 2}, {"42", 3, 3}, {"Order", -1, -1}, {"", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(map.IndexOf(c.name), c.index) << c.name;
    EXPECT_EQ(TagOf(map.Find(c.name)), c.tag) << c.name;
  }
  EXPECT_EQ(TagOf(map.FindByNumber(42)), 3);
  EXPECT_EQ(TagOf(map.FindByNumber(7)), -1);

  EXPECT_EQ(map.GetName(0), "ORDER=7");
  // The part before "="; a name without "=", such as "ABC", gives an empty string.
  EXPECT_EQ(map.GetNamePart(0), "ORDER");
  EXPECT_EQ(map.GetNamePart(1), "");
  EXPECT_EQ(TagOf(map.GetItem(2)), 3);

  // Replace stores the name as given, while Add upper-cases it. Lookup ignores case either way.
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
    // Dropped here so that the counts below show only what the map and taken hold.
    found = nullptr;

    Ref<IInterface> taken;
    // The count for x falls from 3 to 2 when found is dropped and stays 2 here: one reference is
    // now in taken, the other in entry "B".
    EXPECT_TRUE(map.Extract("A", taken));
    EXPECT_EQ(Others(x), 2) << "the map's reference passed to the caller";
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.GetName(0), "B");
    taken = nullptr;
    EXPECT_FALSE(map.Extract("a", taken));
    EXPECT_FALSE(taken);
    EXPECT_EQ(map.Count(), 2);

    // Entry 0 held the last reference to x besides the test's own, so replacing it brings x to 0
    // and y to 2.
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
    // Left in the map on purpose, so that the end of the block tests the destructor.
    map.Add("x", x->Intf());
  }
  EXPECT_EQ(Others(x), 0) << "destruction releases what is left";
}

// With one entry only index 0 is valid; 1 is the first position past the end.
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

// Lookups past the size at which the map starts hashing answer as a plain
// search of its names would: any case, the first of duplicates, and after
// removals and replacements that move or drop a name's first entry.
TEST(InterfaceMap, LargeMapsAnswerAsASearchOfTheirNames) {
  std::vector<Ref<TCounted>> objects;
  for (int i = 0; i < 8; ++i) objects.push_back(Ref<TCounted>(new TCounted(i)));
  TInterfaceMap map;
  // A plain list that gets the same changes as the map. After each step both must give the same
  // count and the same answer for each probed name.
  std::vector<std::pair<std::string, int>> model;  // stored name, tag
  auto expectedIndex = [&](const std::string& name) {
    for (size_t i = 0; i < model.size(); ++i)
      if (SameText(model[i].first, name)) return static_cast<int32_t>(i);
    return -1;
  };
  // Few names, so that duplicates are common; "v3" and "V3" are one name.
  auto nameOf = [](uint32_t r) { return std::string(r % 3 == 0 ? "v" : "V") + std::to_string(r % 23); };
  // The fixed start value repeats the same steps in each run, so a step number in a failure can be
  // reached again.
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps, which the generator relies on. The shift drops the low bits, which
  // repeat after short periods.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int step = 0; step < 4000; ++step) {
    const uint32_t r = next();
    const std::string name = nameOf(next());
    const int tag = static_cast<int>(next() % objects.size());
    // Half of the values, 5 to 9, add an entry, so the map grows in spite of the removals.
    switch (r % 10) {
      case 0:
      case 1: {
        Ref<IInterface> taken;
        const int32_t at = expectedIndex(name);
        ASSERT_EQ(map.Extract(name, taken), at >= 0) << step;
        if (at >= 0) {
          EXPECT_EQ(TagOf(taken), model[at].second) << step;
          model.erase(model.begin() + at);
        }
        break;
      }
      case 2:
        if (!model.empty()) {
          const int32_t at = static_cast<int32_t>(next() % model.size());
          map.Delete(at);
          model.erase(model.begin() + at);
        }
        break;
      case 3:
        if (!model.empty()) {
          const int32_t at = static_cast<int32_t>(next() % model.size());
          map.Replace(at, name, objects[tag]->Intf());  // kept as given, not upper-cased
          model[at] = {name, tag};
        }
        break;
      case 4:
        // Clearing needs both this step and a draw of 4, so it stays rare and the map has time to
        // become large.
        if (step % 500 == 4) {
          map.Clear();
          model.clear();
        }
        break;
      default:
        EXPECT_EQ(map.Add(name, objects[tag]->Intf()), static_cast<int32_t>(model.size())) << step;
        model.emplace_back(UpperCase(name), tag);
        break;
    }
    ASSERT_EQ(map.Count(), static_cast<int32_t>(model.size())) << step;
    // Names end in a number from 0 to 22, so these probes reach each name in use.
    for (uint32_t k = 0; k < 23; ++k) {
      const std::string probe = (k % 2 ? "v" : "V") + std::to_string(k);
      const int32_t at = expectedIndex(probe);
      ASSERT_EQ(map.IndexOf(probe), at) << "step " << step << " " << probe;
      ASSERT_EQ(TagOf(map.Find(probe)), at < 0 ? -1 : model[at].second) << step;
    }
  }
  // Compares the exact spelling, which the probes above cannot see because they ignore case.
  for (size_t i = 0; i < model.size(); ++i) EXPECT_EQ(map.GetName(static_cast<int32_t>(i)), model[i].first);
}

TEST(InterfaceMap, ManyEntriesKeepTheirOrderAndFirstOfEachName) {
  Ref<TCounted> x(new TCounted(1)), y(new TCounted(2));
  TInterfaceMap map;
  constexpr int kNames = 5000;
  for (int i = 0; i < kNames; ++i) map.Add("name" + std::to_string(i), x->Intf());
  for (int i = 0; i < kNames; ++i) map.Add("NAME" + std::to_string(i), y->Intf());
  EXPECT_EQ(Others(x), kNames);
  const struct {
    const char* name;
    int32_t index;
  } cases[] = {{"name0", 0}, {"Name4999", 4999}, {"NAME2500", 2500}, {"name5000", -1}, {"name", -1}};
  for (const auto& c : cases) EXPECT_EQ(map.IndexOf(c.name), c.index) << c.name;
  Ref<IInterface> taken;
  ASSERT_TRUE(map.Extract("name10", taken));
  // The second "NAME10" stood at 5000 + 10 = 5010 and moved down to 5009 when entry 10 was taken
  // out.
  EXPECT_EQ(map.IndexOf("name10"), kNames + 10 - 1) << "the second entry answers once the first is gone";
  EXPECT_EQ(TagOf(map.Find("name10")), 2);
  EXPECT_EQ(map.IndexOf("name11"), 10);
}
