// The term-map file: its header, groups and fixed-width range lines, the
// text order of the bounds, and the process-wide map read once.
#include <thread>
#include <vector>

#include "coded_fixture.h"
#include "platform/process.h"

namespace {

using namespace coded_test;

// Checks the term map at two levels. The first tests load text or a file into a TTermMapper of
// their own and ask ContainsCode for a code, its code system and a taxonomy, which is what a
// TLookup row holds together with the answer. The later ones go through GetTermMapper, which keeps
// one map for the process, so the file name has to be set before the first call. They also depend
// on a newly set name putting an end to the map an earlier test loaded.
struct TLookup {
  const char* code;
  const char* codeSystem;
  const char* taxonomy;
  bool expected;
};

// Fills a line with blanks up to a width; a longer line would be cut. The table uses it with 69,
// which is nine leading columns and six fields of ten, so that a "9" appended after it falls in
// column 70. If that were read as the upper bound of "3", the code "5" would match.
std::string Padded(std::string line, size_t width) {
  line.resize(width, ' ');
  return line;
}

TEST(TermMapFile, FormatTable) {
  // Repeated here so that cases can cut Header() by length: two characters for the end of the
  // empty first line, then this text and its own line end. The 78 taken off the end in another
  // case is 74 hyphens, their line end and the empty fifth line.
  const std::string line2 = "           ICD9 RANGE          ICD0 RANGE           CPT RANGE";
  // One valid group follows the damaged headers, so a refusal there comes from the header and not
  // from a lack of content.
  const std::string body = "Asthma\r\n" + Row("493", "493.92") + "\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // the EKZUnitMapBadHeader message, or empty
    // Answers follow character order, not numeric value. Against 493 to 493.92, "493.1" is inside,
    // "4930" is outside because "0" sorts after ".", and "493.921" is outside because it extends
    // the upper bound. In the same way 310 to 32 is a proper range that holds "310.5".
    std::vector<TLookup> lookups;
  } cases[] = {
      {"five header lines and nothing more", Header(), "Bad Unit map header", {}},
      {"four lines", "\r\nx\r\ny\r\nz\r\n", "Bad Unit map header", {}},
      {"line 2 with a trailing blank, kept in the message",
       "\r\n" + line2 + " \r\n" + Header().substr(2 + line2.size() + 2) + body,
       "Invalid unit map header \"" + line2 + " \"",
       {}},
      {"line 1 not empty", " " + Header() + body, "Invalid unit map header \" \"", {}},
      {"line 3 in lower case",
       Header().substr(0, 2 + line2.size() + 2) + "name     low       high      low       high      low       high\r\n" +
           std::string(74, '-') + "\r\n\r\n" + body,
       "Invalid unit map header \"name     low       high      low       high      low       high\"",
       {}},
      {"73 hyphens",
       Header().substr(0, Header().size() - 78) + std::string(73, '-') + "\r\n\r\n" + body,
       "Invalid unit map header \"" + std::string(73, '-') + "\"",
       {}},
      {"line 5 not empty", Header().substr(0, Header().size() - 2) + "x\r\n" + body,
       "Invalid unit map header \"x\"", {}},
      {"LF line ends", Header("\n") + "Asthma\n" + Row("493", "493.92") + "\n", "", {{"493.1", "ICD9", "Asthma", true}}},
      {"CR line ends", Header("\r") + "Asthma\r" + Row("493", "493.92"), "", {{"493.1", "ICD9", "Asthma", true}}},
      {"bounds compared as text",
       Header() + body,
       "",
       {{"493", "ICD9", "Asthma", true},
        {"493.1", "ICD9", "Asthma", true},
        {"493.92", "ICD9", "Asthma", true},
        {"493.921", "ICD9", "Asthma", false},
        {"49", "ICD9", "Asthma", false},
        {"5", "ICD9", "Asthma", false},
        {"4930", "ICD9", "Asthma", false},
        {" 493.1", "ICD9", "Asthma", false},  // the code is not trimmed
        {"493.1", "icd9", "Asthma", false},   // the code system is exact
        {"493.1", "ICD0", "Asthma", false},
        {"493.1", "ICD9", "ASTHMA", true},  // the taxonomy ignores case
        {"493.1", "ICD9", "Asthma ", false},
        {"493.1", "ICD9", "Copd", false}}},
      {"one to three ranges a line, a single bound a range of one code",
       Header() + "Mixed\r\n" + Row("100", "", "", "8000/3", "99201", "99205") + "\r\n" + Row("", "200") + "\r\n",
       "",
       {{"100", "ICD9", "Mixed", true},
        {"100.1", "ICD9", "Mixed", false},
        {"8000/3", "ICD0", "Mixed", true},
        {"8000", "ICD0", "Mixed", false},
        {"99203", "CPT", "Mixed", true},
        {"99206", "CPT", "Mixed", false},
        {"200", "ICD9", "Mixed", true},
        {"199", "ICD9", "Mixed", false}}},
      {"short lines: a field cut by the line end holds what is there",
       Header() + "Short\r\n" + Row("300") + "\r\n" + std::string(9, ' ') + "310       32\r\n         \t\r\nTiny\r\nab\r\n",
       "",
       {{"300", "ICD9", "Short", true},
        {"310.5", "ICD9", "Short", true},
        {"32", "ICD9", "Short", true},
        {"32.1", "ICD9", "Short", false},
        {"ab", "ICD9", "Tiny", false}}},
      {"columns past 69 are not read",
       Header() + "Wide\r\n" + Padded(Row("1", "2", "", "", "3"), 69) + "9\r\n",
       "",
       {{"3", "CPT", "Wide", true}, {"5", "CPT", "Wide", false}}},
      {"a line after a range line is a range line, also when it looks like a name",
       Header() + "Asthma\r\n" + Row("493", "493.92") + "\r\nCopd     496\r\n\r\n  Spaced Name  \r\n" +
           Row("700", "701") + "\r\n",
       "",
       {{"496", "ICD9", "Asthma", true},
        {"496", "ICD9", "Copd", false},
        {"496", "ICD9", "Copd     496", false},
        {"700.5", "ICD9", "spaced name", true}}},
      {"a blank line of spaces and tabs ends a group",
       Header() + "First\r\n" + Row("1", "1") + "\r\n \t \r\nSecond\r\n" + Row("2", "2") + "\r\n",
       "",
       {{"1", "ICD9", "First", true}, {"2", "ICD9", "Second", true}, {"2", "ICD9", "First", false}}},
      {"header and blank lines only", Header() + "\r\n\r\n", "", {{"493", "ICD9", "Asthma", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new mapper for each case, so no taxonomy of an earlier case can answer a lookup.
    Ref<TTermMapper> mapper(new TTermMapper);
    try {
      mapper->LoadFromText(c.text);
      // Reached only when the load returned, so a case that expects an error fails here if none
      // was raised.
      EXPECT_EQ(c.error, "");
    } catch (const EKZUnitMapBadHeader& e) {
      EXPECT_EQ(e.Message(), c.error);
      // A refused header leaves the mapper empty, with no groups from the text behind it.
      EXPECT_TRUE(mapper->Taxonomies().empty());
    }
    for (const TLookup& l : c.lookups)
      EXPECT_EQ(mapper->ContainsCode(l.code, l.codeSystem, l.taxonomy), l.expected)
          << l.code << " " << l.codeSystem << " " << l.taxonomy;
  }
}

TEST(TermMapFile, TaxonomiesSortIgnoringCaseAndKeepTheirRanges) {
  Ref<TTermMapper> mapper(new TTermMapper);
  // The groups stand in the order beta, Alpha, Gamma. Plain character order would put beta last,
  // after both capitals; ignoring case puts it in the middle. Alpha and Gamma have no range lines
  // and are listed all the same.
  mapper->LoadFromText(Header() + "beta\r\n" + Row("2", "3") + "\r\n" + Row("", "", "M1") + "\r\n\r\nAlpha\r\n\r\nGamma\r\n");
  std::vector<std::string> names;
  for (const auto& t : mapper->Taxonomies()) names.push_back(t.first);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
  // Index 1 is beta, by the order checked just above.
  const TTermMapList& ranges = mapper->Taxonomies()[1].second->ranges;
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0]->codeSystem, "ICD9");
  EXPECT_EQ(ranges[0]->low, "2");
  EXPECT_EQ(ranges[0]->high, "3");
  EXPECT_EQ(ranges[1]->codeSystem, "ICD0");
  // The line gave one bound only, and it is stored as both ends of the range.
  EXPECT_EQ(ranges[1]->low, "M1");
  EXPECT_EQ(ranges[1]->high, "M1");
}

TEST(TermMapFile, LoadFromFileReadsTheFileAndRefusesAMissingOne) {
  TTaxonomyFolder folder;
  Ref<TTermMapper> mapper(new TTermMapper);
  mapper->LoadFromFile(folder.Write("Taxonomy.txt", AsthmaFile()));
  EXPECT_TRUE(mapper->ContainsCode("250.01", "ICD9", "diabetes"));
  Ref<TTermMapper> other(new TTermMapper);
  // Loading directly raises for a missing file, whereas the process-wide map below treats it as an
  // empty map.
  EXPECT_THROW(other->LoadFromFile(folder.Path("absent.txt")), EInOutError);
}

// The process-wide map, through the file-name hook.
class ProcessTermMap : public ::testing::Test {
 protected:
  // Runs after a failed test as well, so the name of a file in this test's folder does not carry
  // over to the next test.
  void TearDown() override { SetTermMapFileForTesting(""); }
  TTaxonomyFolder folder;
};

TEST_F(ProcessTermMap, AMissingFileAnswersFalseWithoutMessage) {
  SetTermMapFileForTesting(folder.Path("Taxonomy.txt"));
  Ref<ITermMapper> map;
  ASSERT_NO_THROW(map = GetTermMapper());
  EXPECT_FALSE(map->ContainsCode("493.1", "ICD9", "Asthma"));
  // The empty map is kept like a loaded one: the second call returns the same object.
  EXPECT_EQ(GetTermMapper(), map);
}

TEST_F(ProcessTermMap, ReadOnceOnFirstUse) {
  const std::string file = folder.Path("Taxonomy.txt");
  SetTermMapFileForTesting(file);
  // Had the hook read the file at once, it would have found none, and the lookup below would
  // answer false.
  folder.Write("Taxonomy.txt", AsthmaFile());  // written after the hook: nothing is read before first use
  Ref<ITermMapper> map = GetTermMapper();
  EXPECT_TRUE(map->ContainsCode("493.1", "ICD9", "Asthma"));
  // The file now holds other content, but the map in use must keep its identity and its old
  // ranges, and must not learn the new group.
  folder.Write("Taxonomy.txt", Header() + "Other\r\n" + Row("1", "2") + "\r\n");
  EXPECT_EQ(GetTermMapper(), map);
  EXPECT_TRUE(GetTermMapper()->ContainsCode("493.1", "ICD9", "Asthma"));
  EXPECT_FALSE(GetTermMapper()->ContainsCode("1", "ICD9", "Other"));
}

// A failed load is not hidden behind an empty map: every later call
// raises the same error again.
TEST_F(ProcessTermMap, AFailedLoadRaisesOnEveryCall) {
  // A header with nothing after it is refused, which makes this the shortest file that exists and
  // still fails to load.
  SetTermMapFileForTesting(folder.Write("Taxonomy.txt", Header()));
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    try {
      GetTermMapper();
      // Reached when the call returns a map, for instance if the first failure had left an empty
      // one for the later calls.
      ADD_FAILURE() << "no error";
    } catch (const EKZUnitMapBadHeader& e) {
      EXPECT_EQ(e.Message(), "Bad Unit map header");
      EXPECT_EQ(e.ClassName(), "EKZUnitMapBadHeader");
    }
  }
}

TEST_F(ProcessTermMap, FirstUseFromSeveralThreadsMakesOneMap) {
  SetTermMapFileForTesting(folder.Write("Taxonomy.txt", AsthmaFile()));
  // Sized before the threads start and never resized, so each thread writes its own element
  // without a lock. An element stays null if the lookup in its thread fails, and the comparison at
  // the end then reports it.
  std::vector<ITermMapper*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] {
      // The local reference ends with the thread; the plain pointer stays usable because the
      // process-wide map is still held.
      Ref<ITermMapper> map = GetTermMapper();
      if (map->ContainsCode("493.1", "ICD9", "Asthma")) seen[i] = map.get();
    });
  // All threads must have ended before their elements are read.
  for (std::thread& t : threads) t.join();
  for (ITermMapper* m : seen) EXPECT_EQ(m, GetTermMapper().get());
}

TEST_F(ProcessTermMap, WithoutTheHookTheFileBesideTheExecutable) {
  SetTermMapFileForTesting("");
  // The test binary's folder holds no Taxonomy.txt of ours unless a test
  // put one there; either way the map loads without a header error.
  if (FileExists(ExecutableDir() + "Taxonomy.txt")) GTEST_SKIP() << "a Taxonomy.txt lies beside the executable";
  // With no file in that place, the answer is the false of an empty map.
  EXPECT_FALSE(GetTermMapper()->ContainsCode("493.1", "ICD9", "Asthma"));
}

}  // namespace
