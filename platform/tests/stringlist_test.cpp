/*
 * Checks the string list in its unsorted and sorted forms, its name=value, line and comma text
 * formats, and the ownership of attached objects. Sorting changes the rules for the other calls:
 * position is then decided by the list, duplicates follow a setting, and inserting or replacing at
 * an index is refused. Most tests compare the full contents through Items, so a wrong order shows
 * as well as a wrong count. The last test covers assignment between unrelated classes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes.h"

namespace {

std::vector<std::string> Items(const TStringList& l) {
  std::vector<std::string> r;
  for (int32_t i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  return r;
}

using V = std::vector<std::string>;

TEST(StringList, UnsortedKeepsOrderAndDuplicatesAndMatchesIgnoringCase) {
  TStringList l;
  EXPECT_EQ(l.Add("beta"), 0);
  EXPECT_EQ(l.Add("Alpha"), 1);
  EXPECT_EQ(l.Add("BETA"), 2);  // unsorted lists accept every string
  EXPECT_EQ(Items(l), (V{"beta", "Alpha", "BETA"}));
  EXPECT_EQ(l.IndexOf("ALPHA"), 1);
  EXPECT_EQ(l.IndexOf("Beta"), 0);
  EXPECT_EQ(l.IndexOf("gamma"), -1);
  l.Insert(0, "first");
  // After the insert the list is first, beta, Alpha, BETA, so index 2 is Alpha.
  l.Delete(2);
  EXPECT_EQ(Items(l), (V{"first", "beta", "BETA"}));
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("BETA"), 2);
  EXPECT_EQ(l.IndexOf("Beta"), -1);
}

TEST(StringList, SortedListAppliesDuplicatesRule) {
  struct Case {
    TDuplicates dup;
    V expected;
    bool throws;
  };
  for (const Case& c : {Case{dupIgnore, {"a", "B", "c"}, false}, Case{dupAccept, {"a", "b", "B", "c"}, false},
                        Case{dupError, {"a", "B", "c"}, true}}) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(c.dup);
    l.Add("c");
    // "B" goes in before "b" so that the expected lists show which spelling was kept and where an
    // accepted duplicate lands.
    l.Add("B");
    l.Add("a");
    if (c.throws) {
      EXPECT_THROW(l.Add("b"), EStringListError);
    } else {
      const int32_t at = l.Add("b");
      EXPECT_EQ(at, 1) << c.dup;  // ignored: the existing entry; accepted: before it
    }
    // With dupError the refused string must leave the list as it was.
    EXPECT_EQ(Items(l), c.expected) << c.dup;
  }
}

TEST(StringList, SortedFindGivesFirstMatchOrInsertionPoint) {
  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(dupAccept);
  // Sorted, this is a, then three entries equal to "m" at 1 to 3, then x at 4. A search for "n"
  // therefore fails with insertion point 4, and "zz" with 5, the count.
  for (const char* s : {"m", "x", "m", "M", "a"}) l.Add(s);
  int32_t i = -1;
  EXPECT_TRUE(l.Find("m", i));
  EXPECT_EQ(i, 1);
  EXPECT_FALSE(l.Find("n", i));
  EXPECT_EQ(i, 4);
  EXPECT_FALSE(l.Find("zz", i));
  EXPECT_EQ(i, 5);
  EXPECT_EQ(l.IndexOf("X"), 4);
  // Upper-cased comparison: "_" (95) sorts after the letters.
  TStringList u;
  u.SetSorted(true);
  for (const char* s : {"a_b", "aZb", "aab"}) u.Add(s);
  EXPECT_EQ(Items(u), (V{"aab", "aZb", "a_b"}));
}

TEST(StringList, SortedListRefusesPositionalChangesAndBadIndexes) {
  TStringList l;
  l.Add("b");
  l.Add("a");
  l.SetSorted(true);  // sorting an existing list
  EXPECT_EQ(Items(l), (V{"a", "b"}));
  // An insert or replacement at a chosen index could break the order that searching relies on, so
  // both throw even where the index is valid.
  EXPECT_THROW(l.Insert(0, "c"), EStringListError);
  EXPECT_THROW(l.Put(0, "c"), EStringListError);
  try {
    l.Strings(2);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (2)");
  }
  EXPECT_THROW(l.Delete(-1), EStringListError);
  EXPECT_THROW(l.Objects(5), EStringListError);
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  l.SetText("Key=1\nnovalue\nkey=2\nEmpty=\nA=b=c");
  EXPECT_EQ(l.Names(0), "Key");
  // A line without an equals sign has no name, so it gives an empty one and can't be found by
  // name.
  EXPECT_EQ(l.Names(1), "");
  EXPECT_EQ(l.Values("KEY"), "1");  // first match wins
  EXPECT_EQ(l.Values("empty"), "");
  EXPECT_EQ(l.Values("A"), "b=c");
  EXPECT_EQ(l.ValueFromIndex(4), "b=c");
  EXPECT_EQ(l.IndexOfName("novalue"), -1);
  EXPECT_EQ(l.Values("missing"), "");
  l.SetValue("key", "9");
  // The entry is rewritten whole, so the name takes the spelling passed in: "Key=1" becomes
  // "key=9".
  EXPECT_EQ(l[0], "key=9");
  l.SetValue("New", "x");
  EXPECT_EQ(l[l.Count() - 1], "New=x");
  l.SetValue("Key", "");  // empty value deletes the entry
  // Deleting "key=9" uncovers the later "key=2", which the first match had hidden.
  EXPECT_EQ(l.Values("key"), "2");
}

TEST(StringList, IndexOfNameMatchesTheWholeNameBeforeTheFirstEquals) {
  TStringList l;
  l.SetText("Keys=0\nKey=1\nA=b=c\n=blank\nlong name here=4\nx=y=z");
  const struct {
    const char* name;
    int32_t index;
  } rows[] = {
      {"Key", 1},   {"KEY", 1},   {"keys", 0},            {"Ke", -1},  {"A", 2},  {"A=b", -1},
      {"", 3},      {"LONG NAME HERE", 4}, {"long name her", -1}, {"x=y", -1}, {"x", 5}, {"b", -1},
  };
  // "Ke" must not match as a prefix, nor "A=b" reach past the first equals sign of "A=b=c". An
  // empty name finds "=blank" at 3.
  for (const auto& row : rows) EXPECT_EQ(l.IndexOfName(row.name), row.index) << '"' << row.name << '"';
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOfName("KEY"), -1);
  EXPECT_EQ(l.IndexOfName("Key"), 1);
}

TEST(StringList, TextSplitsAtCrLfOrCrLf) {
  struct Case {
    const char* text;
    V lines;
  };
  // CR LF counts as one break but LF CR as two, so "a\n\rb" has an empty line in the middle. A
  // break at the end closes the last line without starting another.
  for (const Case& c : {Case{"", {}}, Case{"a", {"a"}}, Case{"a\r\n", {"a"}}, Case{"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
                        Case{"a\r\n\r\nb", {"a", "", "b"}}, Case{"a\n\rb", {"a", "", "b"}}, Case{"\n", {""}}}) {
    TStringList l;
    l.SetText(c.text);
    EXPECT_EQ(Items(l), c.lines) << c.text;
  }
  TStringList l;
  l.Add("x");
  l.Add("");
  // Writing ends the last line too, which is why the final empty item survives as a second CR LF.
  EXPECT_EQ(l.Text(), "x\r\n\r\n");
}

TEST(StringList, CommaTextReadsAndWritesQuotedItems) {
  struct Case {
    const char* text;
    V items;
  };
  // Empty text gives no items, yet a comma at the end gives an empty one after it. Inside quotes a
  // doubled quote stands for one, and a missing closing quote ends at the end of the text.
  for (const Case& c : {Case{"", {}}, Case{"a,b,c", {"a", "b", "c"}}, Case{"a b", {"a", "b"}},
                        Case{" a , b ", {"a", "b"}}, Case{"a,,b", {"a", "", "b"}}, Case{"a,", {"a", ""}},
                        Case{"\"x y\",\"say \"\"hi\"\"\"", {"x y", "say \"hi\""}}, Case{"\"a,b\"", {"a,b"}},
                        Case{"\"open", {"open"}}, Case{"\"\"", {""}}}) {
    TStringList l;
    l.SetCommaText(c.text);
    EXPECT_EQ(Items(l), c.items) << c.text;
  }
  TStringList l;
  for (const char* s : {"plain", "two words", "q\"", "c,d", ""}) l.Add(s);
  // Items with a space, a quote or a comma are quoted. The empty last item needs no quotes, as the
  // comma before it already reads back as an empty item.
  EXPECT_EQ(l.CommaText(), "plain,\"two words\",\"q\"\"\",\"c,d\",");
  TStringList back;
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(Items(back), Items(l));
  TStringList one;
  one.Add("");
  // A lone empty item has to be written as a pair of quotes, because empty text would read back as
  // no items.
  EXPECT_EQ(one.CommaText(), "\"\"");
  TStringList nul;
  // The length is passed so that the string keeps its embedded null; reading stops there and "c,d"
  // is dropped.
  nul.SetCommaText(std::string("a,b\0c,d", 7));
  EXPECT_EQ(Items(nul), (V{"a", "b"}));
  TStringList tabbed;
  tabbed.SetDelimiter(';');
  tabbed.SetDelimitedText("a;b c");
  // A space still separates items when the delimiter is a semicolon.
  EXPECT_EQ(Items(tabbed), (V{"a", "b", "c"}));
  EXPECT_EQ(tabbed.Delimiter(), ';');
}

int gAlive = 0;
// Counts live instances, so a test can tell whether a list freed its objects.
struct Counted : TObject {
  Counted() { ++gAlive; }
  ~Counted() override { --gAlive; }
};

TEST(StringList, ObjectsTravelWithTheirStringsAndOwningListsFreeThem) {
  gAlive = 0;
  // These two live on the stack and account for 2 in the counts below; a list that freed them
  // would be wrong.
  Counted a, b;
  {
    TStringList l;
    l.SetSorted(true);
    l.AddObject("zeta", &a);
    l.AddObject("alpha", &b);
    // Sorting puts "alpha" first, and its object must have moved with it.
    EXPECT_EQ(l.Objects(0), &b);
    EXPECT_EQ(l.IndexOfObject(&a), 1);
    TStringList copy(l);
    EXPECT_EQ(copy.Objects(1), &a);
  }
  EXPECT_EQ(gAlive, 2);  // not owned: untouched
  {
    TStringList owning(true);
    owning.SetSorted(true);
    owning.AddObject("x", new Counted);
    owning.AddObject("y", new Counted);
    owning.AddObject("X", new Counted);  // ignored duplicate: its object goes too
    // Two on the stack plus the two still owned; the object passed with "X" has already been
    // freed.
    EXPECT_EQ(gAlive, 4);
    owning.Delete(0);
    EXPECT_EQ(gAlive, 3);
  }
  EXPECT_EQ(gAlive, 2);
}

// An owned object that adds to its list while a Clear frees it: what it
// added stays, and a cleared list fills again from empty.
TEST(StringList, ClearKeepsWhatFreedObjectsAddAndRefillsFromEmpty) {
  // Its destructor calls back into the list, so the list must be in a usable state while it frees
  // its objects.
  struct TAdder : TObject {
    TStringList* list;
    explicit TAdder(TStringList* l) : list(l) {}
    ~TAdder() override { list->Add("added while freed"); }
  };
  TStringList owning(true);
  for (int round = 0; round < 3; ++round) {
    // The list grows well past one entry in each round, so entries left over from before a Clear
    // would show up in the comparison.
    for (int i = 0; i < 40; ++i) owning.Add("item " + std::to_string(i));
    owning.Clear();
    EXPECT_EQ(owning.Count(), 0);
    owning.Add("first");
    EXPECT_EQ(Items(owning), V({"first"}));
    owning.Clear();
  }
  owning.AddObject("adder", new TAdder(&owning));
  owning.Add("plain");
  owning.Clear();
  // The string added during the Clear carries no object, so destroying the list doesn't call back
  // into it again.
  EXPECT_EQ(Items(owning), V({"added while freed"}));
}

TEST(StringList, CustomSortAndAssign) {
  TStringList l;
  for (const char* s : {"ccc", "a", "bb"}) l.Add(s);
  l.CustomSort([](const TStringList& list, int32_t x, int32_t y) {
    // Negative when x is the longer string, which sorts by falling length.
    return static_cast<int>(list[y].size()) - static_cast<int>(list[x].size());
  });
  EXPECT_EQ(Items(l), (V{"ccc", "bb", "a"}));
  // The exchange gives a, bb, ccc; moving index 0 to 1 then gives bb, a, ccc.
  l.Exchange(0, 2);
  l.Move(0, 1);
  EXPECT_EQ(Items(l), (V{"bb", "a", "ccc"}));
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Add("old");
  sorted.Assign(&l);  // the destination keeps its own ordering rule
  EXPECT_EQ(Items(sorted), (V{"a", "bb", "ccc"}));
  // Adding a list to itself must stop at the three entries it began with, not chase its own
  // growing end.
  l.AddStrings(l);
  EXPECT_EQ(l.Count(), 6);
}

// Has no assignment of its own, so it can neither take from a list nor be taken by one.
struct TThing : TPersistent {};

TEST(Persistent, UnknownAssignmentRaisesConvertError) {
  TStringList l;
  TThing t;
  struct Case {
    TPersistent* dest;
    const TPersistent* source;
    const char* message;
  };
  // The messages name the actual classes although the calls go through base pointers, and a null
  // source is reported as nil.
  for (const Case& c : {Case{&l, &t, "Cannot assign a TThing to a TStringList"},
                        Case{&t, &l, "Cannot assign a TStringList to a TThing"},
                        Case{&t, nullptr, "Cannot assign a nil to a TThing"}}) {
    try {
      c.dest->Assign(c.source);
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

}  // namespace
