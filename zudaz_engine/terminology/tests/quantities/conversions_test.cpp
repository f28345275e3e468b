/*
 * Tests the quantity conversion table: factors found by a SNOMED CT or LOINC code and a pair of
 * units, over a scripted terminology server. Most tests take the process's table from
 * GetPQConversionfactorManager, which fills it from a file or from the built-in rows. The first
 * lookup indexes the built-in rows by asking the server for their concepts, so the answers have to
 * be scripted before it. ShutdownPQConversionfactorManager ends the table and may write the file
 * that the next use reads. Request counts show when the server was asked and when it was not.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/strutils.h"
#include "platform/dialogs.h"
#include "zudaz_engine/terminology/tests/quantities/fixture.h"
#include "zudaz_engine/types/trace.h"

namespace pqtest {
namespace {

using ZudazPQConversions::GetPQConversionfactorManager;
using ZudazPQConversions::IPQConversionfactorManager;
using ZudazPQConversions::kNoFactor;
using ZudazPQConversions::ShutdownPQConversionfactorManager;
using ZudazPQConversions::TPQConversion;

using Conversions = QuantityTest;

std::string FilePath() { return TPQConversionfactorManager::FileName(); }

// Replaces the whole file, so a test can write several texts in turn. A text has to be written
// before the table's first use, since the table is read then.
void WriteFile(const std::string& text) {
  std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
  out << text;
}
// Binary like WriteFile, so line ends compare unchanged. A file that can't be opened gives an
// empty string.
std::string ReadFile() {
  std::ifstream in(FilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Conversions, LookupFactorFromTheBuiltInRows) {
  ScriptBuiltInConcepts();
  Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
  const struct {
    const char* code;
    const char* from;
    const char* to;
    double factor;
  } cases[] = {
      {"36048009", "mg/dL", "mmol/L", 0.0555},
      {"36048009", "mmol/L", "mg/dL", 1 / 0.0555},  // reversed
      {"36048009", "MG/DL", "MMOL/L", 0.0555},       // units ignore case
      {"71878006", "mg/dL", "mmol/L", 0.25},         // calcium, by its unit pair
      {"71878006", "mEq/L", "mmol/L", 0.5},
      {"42950004", "ug/dL", "umol/L", 0.179},            // two equal rows
      {"59573005", "mg/dL", "mmol/L", 0.255768},         // the first of two potassium rows
      {"36048009", "mg/dL", "g/L", kNoFactor},           // no such pair
      {"99999999", "mg/dL", "mmol/L", kNoFactor},        // no such code
  };
  // The reversed factors are computed quotients (1 / 0.0555 is about 18.018), so they are compared
  // within a few units in the last place rather than bit for bit.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(table->LookupFactor(c.code, c.from, c.to), c.factor) << c.code << " " << c.from << " " << c.to;
  EXPECT_EQ(table->FindConversionByCode("59573005")->Displayname, "Potassium measurement");
  // Fewer requests than the table's 192 rows, because rows may share a code, as the calcium rows
  // for mg/dL and mEq/L do, and a shared code is asked for once.
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID"), 185);
  // Indexed once.
  table->LookupFactor("36048009", "mg/dL", "mmol/L");
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID"), 185);
}

// A table of its own: its rows' codes loaded by hand, so that indexing asks nothing.
TEST_F(Conversions, KeysAnswerInTheirOrder) {
  TPQConversionfactorManager table{TPQConversionfactorManager::TEmpty{}};
  const struct {
    const char* code;
    const char* from;
    const char* to;
    double factor;
  } rows[] = {
      {"1", "b", "a", 4},  // the reverse of a later row's key
      {"1", "a", "b", 5},
      {"2", "a", "b", 0},  // no reverse of 0
      {"3", "a", "b", 2},
      {"3", "b", "a", 0},  // its own key: answered as it is
  };
  // Nothing is keyed yet: the index is built by the first lookup, which leaves time to load the
  // codes by hand below.
  for (const auto& r : rows) table.AddConversion(r.code, "", r.from, r.to, r.factor, 0);
  // Each row gets its own code, and CodesLoaded keeps the index from asking for the concept. No
  // concept is scripted for these rows, so a request would fail the first lookup.
  for (size_t i = 0; i < table.ConversionCount(); ++i) {
    table.GetConversionAt(i)->AddCode(table.GetConversionAt(i)->Snomedcode);
    table.GetConversionAt(i)->CodesLoaded = true;
  }
  // A row's own key wins over the reverse of another row, whichever was added first. For code 1,
  // the first row would offer 1 / 4 = 0.25 for a to b, but the second row's own 5 is answered; the
  // 1 / 5 it offers for b to a does not displace the 4. For code 3, the own factor 0 stands
  // against the reverse 1 / 2 = 0.5. For code 2, a factor of 0 has no reciprocal, so b to a has no
  // factor.
  const struct {
    const char* code;
    const char* from;
    const char* to;
    double factor;
  } cases[] = {
      {"1", "a", "b", 5}, {"1", "b", "a", 4}, {"1", "A", "B", 5}, {"2", "a", "b", 0},
      {"2", "b", "a", kNoFactor}, {"3", "a", "b", 2}, {"3", "b", "a", 0}, {"4", "a", "b", kNoFactor},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(table.LookupFactor(c.code, c.from, c.to), c.factor) << c.code << c.from << c.to;
  // A row added to a built index is keyed at once (its concept asked for).
  Server().Script("CONCEPT_BY_ID", "4", {ConceptRow("4", "Four")});
  // The first lookup above built the index, so this call asks for concept 4 itself and the answer
  // has to be scripted before it. The row holds only b to a, and the lookup gets the reverse, 1 /
  // 8 = 0.125.
  table.AddConversion("4", "", "b", "a", 8, 0);
  EXPECT_DOUBLE_EQ(table.LookupFactor("4", "a", "b"), 0.125);
}

TEST_F(Conversions, DescendantsShareTheirAncestorsRow) {
  ScriptBuiltInConcepts();
  const std::string child = NewId(), grandchild = NewId(), leaf = NewId();
  // Comes after ScriptBuiltInConcepts so that this answer, with its "|||Y" field, stands for the
  // glucose concept. The child has the same field and scripted children; the grandchild and the
  // leaf have neither.
  Server().Script("CONCEPT_BY_ID", "36048009", {ConceptRow("36048009", "Glucose measurement", "|||Y")});
  Server().Script("CHILDREN", "36048009", {ConceptRow(child, "Child", "|||Y"), ConceptRow(leaf, "Leaf")});
  Server().Script("CHILDREN", child, {ConceptRow(grandchild, "Grandchild")});
  Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();

  // Before the index: a row answers to its own code only.
  EXPECT_TRUE(table->FindConversionByCode("36048009"));
  // Finding a row by code does not build the index, so descendants are unknown until a lookup by
  // units has done so.
  EXPECT_FALSE(table->FindConversionByCode(grandchild));
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID"), 0);

  for (const std::string& code : {child, grandchild, leaf})
    EXPECT_DOUBLE_EQ(table->LookupFactor(code, "mg/dL", "mmol/L"), 0.0555) << code;
  TPQConversion* row = table->FindConversionByCode(grandchild);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Snomedcode, "36048009");
  // The row's own code, the child, the grandchild and the leaf.
  EXPECT_EQ(row->Codes().size(), 4u);
}

TEST_F(Conversions, ChildrenThatFailAreLoggedAndSkipped) {
  const std::string top = NewId(), failing = NewId(), sibling = NewId(), below = NewId();
  Server().Script("CONCEPT_BY_ID", top, {ConceptRow(top, "Top", "|||Y")});
  Server().Script("CHILDREN", top, {ConceptRow(failing, "Failing", "|||Y"), ConceptRow(sibling, "Sibling", "|||Y")});
  // Only this branch fails. The sibling comes after it in the list, so finding the code below the
  // sibling shows that the walk went on.
  Server().Script("CHILDREN", failing, {}, "AE", "children unavailable");
  Server().Script("CHILDREN", sibling, {ConceptRow(below, "Below sibling")});
  std::vector<std::string> lines;
  // The hook and the trace switch outlive the test, and the hook refers to a local vector. Both
  // are put back before the first assertion.
  TDiagnosticHook saved = SetDiagnosticHook([&](const std::string& text) { lines.push_back(text); });
  const bool was = Zudaz::SetZudazTrace(true);
  // A row on its own, without a table: GetCodes loads its codes on first use.
  TPQConversion row(top, "Top measurement", "mg/dL", "mmol/L", 1, 0);
  const std::vector<std::string> codes = row.GetCodes();
  Zudaz::SetZudazTrace(was);
  SetDiagnosticHook(saved);
  // The failing concept keeps its own place in the list; only what lies below it is lost. The ids
  // are new on each run, so the expected list is sorted with CompareText to match the order of the
  // codes.
  std::vector<std::string> expected = {top, failing, sibling, below};
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return CompareText(a, b) < 0;
  });
  EXPECT_EQ(codes, expected);
  EXPECT_TRUE(row.CodesLoaded);
  bool logged = false;
  for (const std::string& line : lines)
    logged |= line.find("TPQConversion.ReadConcept " + failing + " Failing") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Conversions, AnUnknownConceptLeavesTheIndexUnbuilt) {
  Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
  // No concept is scripted here, so indexing fails on the server's answer and the error reaches
  // the caller of the lookup.
  EXPECT_EQ(Raised([&] { table->LookupFactor("36048009", "mg/dL", "mmol/L"); }).first, "EHL7FailedMethod");
  auto* manager = dynamic_cast<TPQConversionfactorManager*>(table.get());
  EXPECT_FALSE(manager->IndexBuilt());
  // The terminology keeps the answer it had; a fresh one asks again.
  ReleaseSMCache();
  ReleaseSMFileCache();
  std::error_code ignored;
  std::filesystem::remove_all(GetFramework()->GetMainDir() + "cache", ignored);
  ScriptBuiltInConcepts();
  // The same table object recovers: a failed build leaves it unindexed, and the next lookup builds
  // the index from the start.
  EXPECT_DOUBLE_EQ(table->LookupFactor("36048009", "mg/dL", "mmol/L"), 0.0555);
  EXPECT_TRUE(manager->IndexBuilt());
}

// Threads meeting a fresh table: one of them indexes it (each concept asked
// once) while the others wait on its lock, and all get the same answers.
TEST_F(Conversions, ThreadsShareTheFirstIndexBuild) {
  ScriptBuiltInConcepts();
  constexpr int kThreads = 4;
  // Sized before the threads start and never resized, so each thread writes its own elements
  // without a lock. They are read only after the joins.
  std::vector<double> factors(kThreads), reversed(kThreads);
  std::vector<std::string> found(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
      factors[i] = table->LookupFactor("71878006", "mg/dL", "mmol/L");
      // No row is listed for this direction: it is the reverse of mEq/L to mmol/L, 1 / 0.5 = 2.
      reversed[i] = table->LookupFactor("71878006", "mmol/L", "mEq/L");
      if (TPQConversion* row = table->FindConversionByCode("71878006")) found[i] = row->Displayname;
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_DOUBLE_EQ(factors[i], 0.25);
    EXPECT_DOUBLE_EQ(reversed[i], 2);
    EXPECT_EQ(found[i], "Calcium measurement");
  }
  // The same count as for a single thread.
  EXPECT_EQ(Server().Count("CONCEPT_BY_ID"), 185);
}

TEST_F(Conversions, LoincCodesAreMappedFirst) {
  ScriptBuiltInConcepts();
  // The mapping leads to the glucose row, so the LOINC code gets that row's 0.0555 for mg/dL to
  // mmol/L.
  Server().Script("LOINC_TO_SNOMED", "2345-7", {ConceptRow("36048009", "Glucose measurement")});
  Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
  EXPECT_DOUBLE_EQ(table->FactorForCode("2345-7", "LN", "mg/dL", "mmol/L"), 0.0555);
  // Only "LN" exactly names LOINC; otherwise the code is a SNOMED CT code.
  EXPECT_DOUBLE_EQ(table->FactorForCode("2345-7", "ln", "mg/dL", "mmol/L"), kNoFactor);
  EXPECT_DOUBLE_EQ(table->FactorForCode("36048009", "SNOMED-CT", "mg/dL", "mmol/L"), 0.0555);
  // Unmapped: the cache's placeholder concept has no row.
  EXPECT_DOUBLE_EQ(table->FactorForCode("0000-0", "LN", "mg/dL", "mmol/L"), kNoFactor);
  TPQConversion* row = table->FindConversion("2345-7", "LN");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Snomedcode, "36048009");
  EXPECT_FALSE(table->FindConversion("0000-0", "LN"));
  // Compares pointers: both ways lead to the same row object, not to equal copies.
  EXPECT_EQ(table->FindConversion("36048009", "SNOMED-CT"), table->FindConversionByCode("36048009"));
}

TEST_F(Conversions, AFileWithoutCodes) {
  // The first row has no code elements and the second has one. That is the whole difference
  // between being found by code and units and being found by the row's own code only.
  WriteFile(
      "<?xml version=\"1.0\"?>\n<PQManager>\n"
      "  <Conversion Snomedcode=\"36048009\" Displayname=\"Glucose measurement\" Fromunit=\"mg/dL\" "
      "ToUnit=\"mmol/L\" Factor=\"0.0555\" MolecularWeight=\"180.1572\"/>\n"
      "  <Row Snomedcode=\"71878006\" Fromunit=\"mg/dL\" ToUnit=\"mmol/L\" Factor=\"0,25\" MolecularWeight=\"x\">"
      "<Code SnomedCode=\"71878006\"/></Row>\n"
      "</PQManager>\n");
  Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
  auto* manager = dynamic_cast<TPQConversionfactorManager*>(table.get());
  EXPECT_FALSE(manager->BuiltInUsed());
  // Codes come with the file, so the table is indexed as soon as it is read, without a lookup or a
  // request.
  EXPECT_TRUE(manager->IndexBuilt());
  ASSERT_EQ(manager->ConversionCount(), 2u);
  // No codes: never found by key, found by its own code.
  EXPECT_DOUBLE_EQ(table->LookupFactor("36048009", "mg/dL", "mmol/L"), kNoFactor);
  EXPECT_TRUE(table->FindConversionByCode("36048009"));
  // Element names are not checked; "," read from older files; a bad weight is 0.
  EXPECT_DOUBLE_EQ(table->LookupFactor("71878006", "mg/dL", "mmol/L"), 0.25);
  EXPECT_EQ(manager->GetConversionAt(1)->MolecularWeight, 0);
  EXPECT_EQ(Server().Requests().size(), 0u);
}

TEST_F(Conversions, MalformedFilesStoreNoTable) {
  // A null error means that any exception class will do.
  const struct {
    const char* what;
    const char* text;
    const char* error;
  } cases[] = {
      {"factor not a number",
       "<PQManager><Conversion Snomedcode=\"1\" Factor=\"abc\" MolecularWeight=\"0\"/></PQManager>", "EConvertError"},
      {"factor missing", "<PQManager><Conversion Snomedcode=\"1\"/></PQManager>", "EConvertError"},
      {"not XML", "<PQManager><Conversion", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.text);
    const auto [cls, message] = Raised([] { GetPQConversionfactorManager(); });
    EXPECT_FALSE(cls.empty());
    if (c.error) {
      EXPECT_EQ(cls, c.error) << message;
    }
    // Nothing kept: the next use reads again.
    EXPECT_FALSE(Raised([] { GetPQConversionfactorManager(); }).first.empty());
  }
  // The weight may be left out while the factor may not, so the "factor missing" case above fails
  // for its factor alone. The good file also shows that the earlier failures don't stick.
  WriteFile("<PQManager><Conversion Snomedcode=\"1\" Factor=\"2\"/></PQManager>");
  EXPECT_EQ(dynamic_cast<TPQConversionfactorManager*>(GetPQConversionfactorManager().get())->ConversionCount(), 1u);
}

TEST_F(Conversions, TheBuiltInTableIsWrittenAtShutdownOnceIndexed) {
  ScriptBuiltInConcepts();
  // Not indexed: nothing to write.
  GetPQConversionfactorManager();
  ShutdownPQConversionfactorManager();
  EXPECT_FALSE(std::filesystem::exists(FilePath()));

  // One lookup indexes it; shutdown writes every row with its codes.
  GetPQConversionfactorManager()->LookupFactor("36048009", "mg/dL", "mmol/L");
  ShutdownPQConversionfactorManager();
  ASSERT_TRUE(std::filesystem::exists(FilePath()));
  const std::string written = ReadFile();
  EXPECT_NE(written.find("<Conversion Snomedcode=\"36048009\" Displayname=\"Glucose measurement\" Fromunit=\"mg/dL\" "
                         "ToUnit=\"mmol/L\" Factor=\"0.0555\" MolecularWeight=\"180.1572\""),
            std::string::npos);
  EXPECT_NE(written.find("<Othercode SnomedCode=\"36048009\""), std::string::npos);

  // The next run reads it, asks the server nothing and never writes it back.
  Server().ClearRequests();
  Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
  EXPECT_DOUBLE_EQ(table->LookupFactor("71878006", "mEq/L", "mmol/L"), 0.5);
  EXPECT_EQ(dynamic_cast<TPQConversionfactorManager*>(table.get())->ConversionCount(), 192u);
  EXPECT_EQ(Server().Requests().size(), 0u);
  table = nullptr;
  // Moves the file's time back an hour, so that a rewrite would show even where file times are
  // coarse. The stamp is then read back, since the file system may round the time it was given.
  std::filesystem::last_write_time(FilePath(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto stamp = std::filesystem::last_write_time(FilePath());
  ShutdownPQConversionfactorManager();
  EXPECT_EQ(std::filesystem::last_write_time(FilePath()), stamp);
  EXPECT_EQ(ReadFile(), written);
}

TEST_F(Conversions, AFailedWriteAtShutdownIsLoggedNotRaised) {
  ScriptBuiltInConcepts();
  // A folder where the file would go: the table starts built in, and the
  // write fails.
  std::filesystem::create_directory(FilePath());
  GetPQConversionfactorManager()->LookupFactor("36048009", "mg/dL", "mmol/L");
  // Leaves only what the shutdown logs for the search below.
  fakes::ClearJournal();
  EXPECT_NO_THROW(ShutdownPQConversionfactorManager());
  bool logged = false;
  for (const std::string& entry : fakes::Journal())
    logged |= entry.rfind("LogException Writing PQConversions.xml: ", 0) == 0;
  EXPECT_TRUE(logged);
  // The folder is empty, so a plain remove takes it away and frees the path for later tests.
  std::filesystem::remove(FilePath());
}

TEST_F(Conversions, RoundTripUnderACommaLocale) {
  ScriptBuiltInConcepts();
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because later setlocale calls may overwrite the string that saved points to.
  const std::string previous = saved ? saved : "C";
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = true;
      break;
    }
  // The table is written and read back while the comma locale is in force; "0,0555" in the file
  // would show that the locale had leaked into the number format.
  GetPQConversionfactorManager()->LookupFactor("36048009", "mg/dL", "mmol/L");
  ShutdownPQConversionfactorManager();
  Ref<IPQConversionfactorManager> table = GetPQConversionfactorManager();
  // Restored before the assertions, so one that ends the test early can't leave the locale changed
  // for the tests after it.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_NE(ReadFile().find("Factor=\"0.0555\""), std::string::npos);
  EXPECT_DOUBLE_EQ(table->LookupFactor("46093004", "ug/mL", "umol/L"), 6.62);
  std::unique_ptr<TPQConversionfactorManager> builtIn = BuiltInTable();
  auto* read = dynamic_cast<TPQConversionfactorManager*>(table.get());
  ASSERT_EQ(read->ConversionCount(), builtIn->ConversionCount());
  // Exact comparison, row by row: the text in the file has to bring back the same double, and the
  // rows have to keep their order.
  for (size_t i = 0; i < builtIn->ConversionCount(); ++i) {
    EXPECT_EQ(read->GetConversionAt(i)->Factor, builtIn->GetConversionAt(i)->Factor) << i;
    EXPECT_EQ(read->GetConversionAt(i)->MolecularWeight, builtIn->GetConversionAt(i)->MolecularWeight) << i;
    EXPECT_EQ(read->GetConversionAt(i)->ToUnit, builtIn->GetConversionAt(i)->ToUnit) << i;
  }
  // Skips only at the end, so the round trip is still checked under the locale already in force
  // when no comma locale is found.
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

}  // namespace
}  // namespace pqtest
