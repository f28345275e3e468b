// The process-wide table pairs: one per pair, shared by every thread and
// parser, retried after a failed load, and usable until the process ends.
#include "framework/grammar/sharedtables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

#include "framework/grammar/tests/calc.h"

namespace {

std::atomic<int> gLoads{0};

TGrammarTables CountedLoad(const std::string& lexResource, const std::string& yaccResource) {
  ++gLoads;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // let racing callers overlap
  TGrammarTables t;
  t.Lex = TLexTable::LoadFromResource(lexResource);
  t.Yacc = TYaccTable::LoadFromResource(yaccResource);
  return t;
}

// A key no earlier run of this process has used: pairs are kept for good.
std::string FreshKey(const char* what) {
  return std::string(what) + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

TEST(SharedGrammarTables, OnePairPerKeyAcrossThreads) {
  gLoads = 0;
  const std::string key = FreshKey("race");
  std::vector<const TGrammarTables*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = &SharedGrammarTables(key, CountedLoad, "Calc_LEX", "Calc_YACC"); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(gLoads, 1);
  for (const TGrammarTables* t : seen) EXPECT_EQ(t, seen[0]);
  EXPECT_EQ(&SharedGrammarTables(key, CountedLoad, "Calc_LEX", "Calc_YACC"), seen[0]);
  EXPECT_EQ(gLoads, 1);
  // Every parser of a grammar and the resource pair's own handle share one pair.
  auto a = Ref<TGenericParser>(new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>()));
  auto b = Ref<TGenericParser>(new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>()));
  EXPECT_EQ(&a->LexTable(), &b->LexTable());
  EXPECT_EQ(&a->LexTable(), SharedResourceTables("Calc_LEX", "Calc_YACC").Lex.get());
  static constinit TSharedGrammarTables handle("Calc_LEX", "Calc_YACC");
  EXPECT_EQ(&handle.Get(), &SharedResourceTables("Calc_LEX", "Calc_YACC"));
}

TEST(SharedGrammarTables, FailedLoadIsTriedAgain) {
  gLoads = 0;
  const std::string key = FreshKey("failing");
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      SharedGrammarTables(key, CountedLoad, "Calc_LEX", "NoSuchTable_YACC");
      ADD_FAILURE() << "loaded";
    } catch (const EGrammarError& e) {
      EXPECT_EQ(e.Message(), "ZYacc0107e: Unable to locate resource, NoSuchTable_YACC");
    }
  }
  EXPECT_EQ(gLoads, 2);
}

// An exit handler registered before the first load runs after anything a
// lazily made holder would have freed at exit: the tables must still be there.
TEST(SharedGrammarTablesDeathTest, TablesOutliveTheEndOfTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] {
          auto p = Ref<TGenericParser>(
              new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>()));
          const bool ok = p->ParseString("6 * 7;") && static_cast<TCalcParser*>(p->GetParser())->result == 42;
          ::_exit(ok ? 7 : 8);
        });
        auto p = Ref<TGenericParser>(new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>()));
        p->ParseString("1;");
        std::exit(0);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
