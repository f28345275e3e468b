/*
 * Exercises the process-wide registry of lookup providers, then the item and list classes that
 * providers hand out. The registry tests share one registry, so they take out again what they put
 * in, and the test that needs an untouched registry runs its body in a separate process. Results
 * are compared with the provider objects themselves, because several fakes may carry the same
 * name. The item tests cover value order, bounds errors, and the cast made when a list entry is
 * read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include "zudaz/wizardlookup.h"

namespace {
// The registry tests need only the name. Lookup and GetValues report failure but still set their
// out parameters, to a null item and an empty list.
class TFakeLookup final : public Implements<TebInterfacedObject, IZudazWizardLookup> {
 public:
  explicit TFakeLookup(std::string name) : name_(std::move(name)) {}
  std::string GetName() override { return name_; }
  bool Lookup(Ref<IZudazWizardLookupItem>& item) override {
    item = nullptr;
    return false;
  }
  bool GetValues(const std::string& key, Ref<IZudazWizardLookupList>& list) override {
    list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
    return false;
  }

 private:
  std::string name_;
};

Ref<IZudazWizardLookup> Fake(const std::string& name) { return Ref<IZudazWizardLookup>(new TFakeLookup(name)); }

// Values are appended in the order written, so a position in the braces is the index that GetValue
// and FillValues take.
Ref<IZudazWizardLookupItem> Item(const std::string& text, std::initializer_list<const char*> values) {
  Ref<IZudazWizardLookupItem> item(new TGenericWizardLookupItem);
  item->SetText(text);
  for (const char* value : values) item->AddValue(value);
  return item;
}

TEST(WizardLookupRegistry, NoneBeforeAnyRegistration) {
  // The threadsafe style starts the test binary again for the child instead of continuing from a
  // plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A process of its own, so no other test has registered yet.
  EXPECT_EXIT(std::exit(FindZudazWizardLookup("SNOMED-CT") ? 1 : 0), ::testing::ExitedWithCode(0), "");
}

// Providers are registered in order (index = position), then those named
// in unregister are removed in order; find gives the provider's index.
TEST(WizardLookupRegistry, Cases) {
  struct Case {
    const char* what;
    std::vector<std::string> providers;
    std::vector<int> unregister;  // indexes into providers; -1: one never registered
    std::string find;
    // Index into providers of the very object expected; nullopt when nothing may be found.
    std::optional<int> found;
  };
  const std::vector<Case> cases = {
      {"exact name", {"SNOMED-CT", "LOINC"}, {}, "LOINC", 1},
      {"case matters", {"LOINC"}, {}, "loinc", std::nullopt},
      {"first registered wins", {"LOINC", "LOINC"}, {}, "LOINC", 0},
      {"after removal the next one", {"LOINC", "LOINC"}, {0}, "LOINC", 1},
      {"removed", {"SNOMED-CT"}, {0}, "SNOMED-CT", std::nullopt},
      {"removing an unregistered provider changes nothing", {"TERMMAP"}, {-1}, "TERMMAP", 0},
      {"empty name", {"LOINC"}, {}, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Ref<IZudazWizardLookup>> providers;
    for (const std::string& name : c.providers) {
      providers.push_back(Fake(name));
      RegisterZudazWizardLookup(providers.back());
    }
    // For -1 a new fake with the registered name is removed. The registered TERMMAP must survive
    // this, which shows that removal goes by object and not by name.
    for (int index : c.unregister) UnregisterZudazWizardLookup(index < 0 ? Fake("TERMMAP") : providers[index]);
    Ref<IZudazWizardLookup> found = FindZudazWizardLookup(c.find);
    if (c.found)
      EXPECT_EQ(found, providers[*c.found]);
    else
      EXPECT_FALSE(found);
    // Empties the registry for the next case; providers the case has already removed are simply
    // passed a second time.
    for (const Ref<IZudazWizardLookup>& p : providers) UnregisterZudazWizardLookup(p);
  }
  EXPECT_FALSE(FindZudazWizardLookup("LOINC"));
}

TEST(WizardLookupRegistry, SameProviderTwiceNeedsTwoRemovals) {
  Ref<IZudazWizardLookup> loinc = Fake("LOINC");
  RegisterZudazWizardLookup(loinc);
  RegisterZudazWizardLookup(loinc);
  UnregisterZudazWizardLookup(loinc);
  EXPECT_EQ(FindZudazWizardLookup("LOINC"), loinc);
  UnregisterZudazWizardLookup(loinc);
  EXPECT_FALSE(FindZudazWizardLookup("LOINC"));
}

TEST(WizardLookupRegistry, RegisterUnregisterAndFindFromSeveralThreads) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 300;
  // Registered throughout, so a miss on it would mean that another thread's change disturbed the
  // search.
  Ref<IZudazWizardLookup> stable = Fake("STABLE");
  RegisterZudazWizardLookup(stable);
  std::atomic<int> misses{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &misses, &stable] {
      // No other thread uses this name, so each find has one right answer: mine while it is
      // registered, nothing afterwards.
      const std::string name = "SOURCE-" + std::to_string(t);
      for (int round = 0; round < kRounds; ++round) {
        Ref<IZudazWizardLookup> mine = Fake(name);
        RegisterZudazWizardLookup(mine);
        if (FindZudazWizardLookup(name) != mine) ++misses;
        if (FindZudazWizardLookup("STABLE") != stable) ++misses;
        UnregisterZudazWizardLookup(mine);
        if (FindZudazWizardLookup(name)) ++misses;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(misses.load(), 0);
  UnregisterZudazWizardLookup(stable);
  EXPECT_FALSE(FindZudazWizardLookup("STABLE"));
}

TEST(WizardLookupItems, ValuesTextAndBounds) {
  Ref<IZudazWizardLookupItem> item = Item("8867-4", {"Heart rate", "/min"});
  EXPECT_EQ(item->GetText(), "8867-4");
  EXPECT_EQ(item->GetValue(0), "Heart rate");
  EXPECT_EQ(item->GetValue(1), "/min");
  // With two values, 2 is the first index past the end and -1 lies below the start.
  for (int32_t index : {2, -1}) {
    try {
      item->GetValue(index);
      FAIL() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST(WizardLookupItems, ListFillsColumnsAndCastsItems) {
  Ref<IZudazWizardLookupList> list(new TZudazWizardLookupList);
  list->Add(Ref<IInterface>(Item("a", {"A0", "A1"})));
  list->Add(Ref<IInterface>(Item("b", {"B0", "B1"})));
  TStringList column;
  list->FillValues(column, 1);
  EXPECT_EQ(column.Text(), "A1\r\nB1\r\n");
  EXPECT_THROW(list->FillValues(column, 2), EListError);

  EXPECT_EQ(list->GetItems(1)->GetText(), "b");
  // Replaces the entry in place: the count stays 2, and an item without values is accepted.
  list->SetItems(1, Item("c", {}));
  EXPECT_EQ(list->GetItems(1)->GetText(), "c");
  EXPECT_EQ(list->Count(), 2);
  EXPECT_THROW(list->GetItems(2), EListError);
  // Add takes any interface, and the type is checked on reading. Index 2, out of bounds a moment
  // ago, now exists and fails on the cast instead.
  list->Add(Ref<IInterface>(Fake("LOINC")));
  EXPECT_THROW(list->GetItems(2), EIntfCastError);
  // The list is also the platform's interface list.
  Ref<IInterfaceList> plain = Supports<IInterfaceList>(list);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Count(), 3);
}
}  // namespace
