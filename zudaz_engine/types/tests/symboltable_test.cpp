/*
 * Checks the symbol table's duplicate policies, ordering, case rules and ownership, and the list's
 * index checks. Symbols are compared by pointer where it matters which of two equal names was
 * answered, and reference counts show whether a container let go of a symbol. A recording symbol
 * makes the calls to Clear visible.
 */
#include "zudaz_engine/types/symboltable.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sysutils.h"

using namespace ebSymbolTable;

namespace {

// Records the order in which tables clear their symbols.
class TRecordingSymbol : public TSymbol {
 public:
  // The log is not owned and must outlive any table holding the symbol, whose destructor may still
  // write to it.
  TRecordingSymbol(const std::string& name, std::vector<std::string>* log) : TSymbol(name), log_(log) {}
  void Clear() override { log_->push_back(GetName()); }

 private:
  std::vector<std::string>* log_;
};

Ref<ISymbol> Sym(const std::string& name) { return Ref<ISymbol>(new TSymbol(name)); }

// Reads the symbols' own names in table order, not the names stored in the entries.
std::vector<std::string> Names(ISymbolTable* t) {
  std::vector<std::string> out;
  for (int i = 0; i < t->Count(); ++i) out.push_back(t->GetItem(i)->GetName());
  return out;
}

TEST(SymbolTable, NewTableIsCaseInsensitiveAndRefusesDuplicates) {
  Ref<ISymbolTable> t(new TSymbolTable);
  EXPECT_FALSE(t->GetCaseSensitive());
  EXPECT_EQ(t->GetDuplicates(), dupError);
  Ref<ISymbol> first = Sym("Sequence");
  t->Add(first);
  Ref<ISymbol> second = Sym("SEQUENCE");
  try {
    t->Add(second);
    FAIL() << "duplicate accepted";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  EXPECT_EQ(t->Count(), 1);
  EXPECT_EQ(t->Find("sequence").get(), first.get());
  // The refused symbol is held by nobody but us.
  EXPECT_EQ(Supports<IebObjectIdentity>(second).get() != nullptr, true);
  EXPECT_EQ(static_cast<TSymbol*>(second.get())->GetRefCount(), 1);
}

TEST(SymbolTable, PoliciesTable) {
  struct Row {
    TDuplicates policy;
    int count;          // entries after adding "size" twice
    int secondIndex;    // what the second Add answers
    bool findsSecond;   // Find answers the second symbol
  };
  const Row rows[] = {
      {dupIgnore, 1, 0, false},
      {dupAccept, 2, 0, true},
  };
  for (const Row& r : rows) {
    Ref<ISymbolTable> t(new TSymbolTable);
    t->SetDuplicates(r.policy);
    // Sorts before "size", which moves the expected index and count up by one; hence the + 1
    // below.
    t->Add(Sym("a"));
    Ref<ISymbol> a1 = Sym("size"), a2 = Sym("size");
    t->Add(a1);
    EXPECT_EQ(t->Add(a2), r.secondIndex + 1) << r.policy;
    EXPECT_EQ(t->Count(), r.count + 1) << r.policy;
    EXPECT_EQ(t->Find("SIZE").get(), r.findsSecond ? a2.get() : a1.get()) << r.policy;
  }
}

TEST(SymbolTable, AcceptPutsNewestFirstInFindAll) {
  Ref<ISymbolTable> t(new TSymbolTable);
  t->SetDuplicates(dupAccept);
  Ref<ISymbol> a1 = Sym("size"), a2 = Sym("size");
  // Added out of order, so the expected names prove sorting and not insertion order.
  t->Add(Sym("zeta"));
  t->Add(a1);
  t->Add(Sym("alpha"));
  t->Add(a2);
  EXPECT_EQ(Names(t.get()), (std::vector<std::string>{"alpha", "size", "size", "zeta"}));
  Ref<ISymbolList> all = t->FindAll("Size");
  ASSERT_EQ(all->Count(), 2);
  EXPECT_EQ(all->GetItem(0).get(), a2.get());
  EXPECT_EQ(all->GetItem(1).get(), a1.get());
  // A miss gives an empty list, not a null one.
  EXPECT_EQ(t->FindAll("none")->Count(), 0);
  EXPECT_EQ(t->IndexOf("none"), -1);
  EXPECT_EQ(t->Lookup("ALPHA")->GetName(), "alpha");
}

TEST(SymbolTable, CaseSensitiveComparesExactly) {
  Ref<ISymbolTable> t(new TSymbolTable);
  t->SetCaseSensitive(true);
  t->Add(Sym("abc"));
  t->Add(Sym("ABC"));
  EXPECT_EQ(t->Count(), 2);
  // Upper case sorts first because 'A' is 65 and 'a' is 97.
  EXPECT_EQ(Names(t.get()), (std::vector<std::string>{"ABC", "abc"}));
  EXPECT_FALSE(t->Contains("Abc"));
  // Case folding is ASCII only: bytes above 127 compare as they are.
  Ref<ISymbolTable> folded(new TSymbolTable);
  folded->Add(Sym("\xe9t\xe9"));
  // Here the outer bytes differ, E9 against C9, and are not folded. In the next check only the t
  // changes case, so it matches.
  EXPECT_FALSE(folded->Contains("\xc9T\xc9"));
  EXPECT_TRUE(folded->Contains("\xe9T\xe9"));
}

TEST(SymbolTable, RemoveGoesByIdentity) {
  Ref<ISymbolTable> t(new TSymbolTable);
  Ref<ISymbol> held = Sym("x");
  t->Add(held);
  // Same name but another object, so the entry stays.
  t->Remove(Sym("x"));
  EXPECT_EQ(t->Count(), 1);
  t->Remove(held);
  EXPECT_EQ(t->Count(), 0);
  // Removal dropped the table's reference and left only held.
  EXPECT_EQ(static_cast<TSymbol*>(held.get())->GetRefCount(), 1);
}

TEST(SymbolTable, ClearCallsEachSymbolOnceInOrder) {
  std::vector<std::string> log;
  Ref<ISymbol> kept;
  {
    Ref<ISymbolTable> t(new TSymbolTable);
    // Added as b, a, c, so the log a, b, c can only come from table order.
    t->Add(Ref<ISymbol>(new TRecordingSymbol("b", &log)));
    kept = Ref<ISymbol>(new TRecordingSymbol("a", &log));
    t->Add(kept);
    t->Add(Ref<ISymbol>(new TRecordingSymbol("c", &log)));
    t->Clear();
    EXPECT_EQ(t->Count(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  }
  // Freeing the emptied table clears nothing again; the shared symbol lives.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(kept->GetName(), "a");
}

TEST(SymbolTable, RenamedSymbolKeepsItsEntry) {
  Ref<ISymbolTable> t(new TSymbolTable);
  Ref<ISymbol> s = Sym("old");
  t->Add(s);
  // The table is not told of the rename and goes on searching its stored copy.
  s->SetName("new");
  EXPECT_EQ(t->Find("old").get(), s.get());
  EXPECT_FALSE(t->Contains("new"));
}

TEST(SymbolTable, IndexErrors) {
  Ref<ISymbolTable> t(new TSymbolTable);
  EXPECT_THROW(t->GetItem(0), EListError);
  Ref<ISymbolList> l(new TSymbolList);
  l->Add(Sym("a"));
  EXPECT_THROW(l->GetItem(1), EListError);
  EXPECT_THROW(l->Delete(-1), EListError);
  // The count is taken before appending, so one item becomes two and the loop ends.
  l->AddAll(l);
  EXPECT_EQ(l->Count(), 2);
  l->Delete(0);
  EXPECT_EQ(l->Count(), 1);
}

}  // namespace
