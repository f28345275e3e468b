// A concept tree is built from the PATH rows of a terminology server's
// reply: what a faulty or hostile server sends decides its depth. Building
// and freeing such a tree must end in a tree or an error, never in a crash
// (the reply is also kept in the reply file cache and read again by later
// runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "terminology/snomed/smobjects.h"
#include "terminology/snomed/tests/fixture.h"

namespace {

class DeepConceptTree : public snomedtest::TerminologyTest {
 protected:
  void SetUp() override {
    TerminologyTest::SetUp();
    style_ = GTEST_FLAG_GET(death_test_style);
  }
  void TearDown() override {
    GTEST_FLAG_SET(death_test_style, style_);
    TerminologyTest::TearDown();
  }

  // One PATH row of steps ids below the root, alternating between two known
  // concepts (ids may repeat along a path).
  static void ScriptPath(int steps) {
    std::string path = "RDT|PATH|138875005";
    for (int i = 0; i < steps; ++i) path += i % 2 ? "|71388002" : "|15220000";
    snomedtest::Server().Script("BUILD_TREE_FOR_CONCEPT", "*",
                                {snomedtest::ConceptRow("138875005", "Root"),
                                 snomedtest::ConceptRow("71388002", "Procedure"),
                                 snomedtest::ConceptRow("15220000", "Laboratory procedure"), path});
  }

  // Levels of the first root's tree, following the first child.
  static int Depth(const Ref<ISMConceptList>& tree) {
    int depth = 0;
    for (Ref<ISMConcept> node = tree->Count() ? tree->GetItem(0) : Ref<ISMConcept>(); node;
         node = node->ChildCount() ? node->GetChild(0) : Ref<ISMConcept>())
      ++depth;
    return depth;
  }

  std::string style_;
};

TEST_F(DeepConceptTree, AVeryDeepPathRowIsBuiltAndFreedWithoutACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 200,000 steps: about 1.8 MB of reply, one PATH row.
  ScriptPath(200000);
  EXPECT_EXIT(
      {
        try {
          Ref<ISMConceptList> tree = GetSMCache()->BuildTreeForConcept("15220000", false);
        } catch (const std::exception&) {
          // refusing the reply is as good as building it
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DeepConceptTree, APathPastTheDepthLimitIsCutThereAndLogged) {
  const std::string message = "Log 2 Tree path deeper than " + std::to_string(kSMTreeMaxDepth) + " levels";
  struct Case {
    int steps;
    int depth;
    bool logged;
  } cases[] = {
      {kSMTreeMaxDepth - 1, kSMTreeMaxDepth, false},  // the root and every step
      {kSMTreeMaxDepth, kSMTreeMaxDepth, true},
      {kSMTreeMaxDepth + 100, kSMTreeMaxDepth, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    ScriptPath(c.steps);
    fakes::ClearJournal();
    Ref<ISMConceptList> tree = GetSMCache()->BuildTreeForConcept("15220000", false);
    EXPECT_EQ(Depth(tree), c.depth);
    const std::vector<std::string> journal = fakes::Journal();
    const bool logged =
        std::any_of(journal.begin(), journal.end(), [&](const std::string& e) { return e.rfind(message, 0) == 0; });
    EXPECT_EQ(logged, c.logged);
  }
}

}  // namespace
