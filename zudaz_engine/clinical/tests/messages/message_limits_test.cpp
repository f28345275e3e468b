// Messages from peers walked into collections: what a hostile message can
// make the walk build; reference ranges as laboratories write them; a rule
// module that runs itself through deeply nested expressions.
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unordered_set>

#include "framework/core/strutils.h"
#include "framework/json/tests/small_stack.h"
#include "zudaz_engine/clinical/combotocollection.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/runtime/zudazmlm.h"

namespace {

using namespace clinical_testing;
using Zudaz::TOCLComboToCollection;
using ZudazTypes::IOCLObservation;

// Nodes below an observation, each counted once.
size_t TreeSize(const Ref<IOCLObservation>& root) {
  std::vector<Ref<IOCLObservation>> pending{root};
  std::unordered_set<IOCLObservation*> seen;
  while (!pending.empty()) {
    Ref<IOCLObservation> node = std::move(pending.back());
    pending.pop_back();
    if (!seen.insert(node.get()).second) continue;
    Ref<ZudazTypes::IOCLObservationSequence> components = node->GetComponents();
    if (!components) continue;
    for (int i = 0; i < components->Count(); ++i) pending.push_back(components->GetObservation(i));
  }
  return seen.size();
}

class MessageLimits : public ClinicalTest {};

// Three detail OBX whose sub-IDs name position 2000 at each of 100 levels,
// in a message that ends with 2000 NTE segments (so every position lies
// within the segment count). The message is about 65 KB; the archetype's
// tree should hold a few hundred nodes at most, not one structural node
// per named position at every level.
TEST_F(MessageLimits, ArchetypePathsCannotMakeMillionsOfNodes) {
  const int kFiller = 2000, kDepth = 100;
  std::vector<std::string> lines = {kMSH, "OBR|1|||P^Panel^L|||20100102",
                                    "OBX|1|ST|ARCHETYPE^Archetype^L|1|openEHR-EHR-OBSERVATION.x.v1"};
  for (int d = 0; d < 3; ++d) {
    std::string path = "1." + std::to_string(kFiller - d);
    for (int i = 1; i < kDepth; ++i) path += "." + std::to_string(kFiller);
    lines.push_back("OBX|" + std::to_string(d + 2) + "|NM|S" + std::to_string(d) + "^S^L|" + path + "|1");
  }
  for (int i = 0; i < kFiller; ++i) lines.push_back("NTE|" + std::to_string(i + 1) + "||x");
  const std::string text = HL7(lines);
  const auto start = std::chrono::steady_clock::now();
  Ref<TOCLComboToCollection> m(new TOCLComboToCollection);
  m->LoadFromText(text);
  ASSERT_EQ(m->GetArchetypes()->Count(), 1);
  const size_t nodes = TreeSize(m->GetArchetypes()->GetObservation(0));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("message of %zu bytes: %zu nodes under the archetype, %.2f s\n", text.size(), nodes, seconds);
  EXPECT_LT(nodes, 10000u) << "a " << text.size() << "-byte message made " << nodes << " observation nodes";
}

}  // namespace

namespace {

using namespace clinical_testing;

// OBX-7 reference ranges as laboratories write them, a negative lower bound
// among them (base excess, -2.0 to 2.0 mmol/L).
TEST_F(MessageLimits, ReferenceRangesWithANegativeLowerBoundRead) {
  const struct {
    const char* range;
    const char* text;
  } cases[] = {
      {"-2.0-2.0", "{-2 mmol/L, 2 mmol/L}"},
      {"-3--1", "{-3 mmol/L, -1 mmol/L}"},
      {"3.5-5.0", "{3.5 mmol/L, 5 mmol/L}"},
  };
  for (const auto& c : cases) {
    Ref<IOBX> obx = Segment<IOBX>(std::string("OBX|1|NM|BE^Base excess^L||0.5|mmol/L|") + c.range + "|||F");
    Ref<IOCLObservation> o = Zudaz::TOCLObservation::CreateFromOBX(obx, "20240102", -1, 1);
    std::string text;
    try {
      text = o->GetReferenceRange()->AsString();
    } catch (const Exception& e) {
      text = e.ClassName() + ": " + e.Message();
    }
    EXPECT_EQ(text, c.text) << c.range;
  }
}

}  // namespace

namespace {

using namespace clinical_testing;

// A rule module whose logic runs the module again under 900 nested
// operators (each program within the compiler's nesting limit): every run
// level adds its whole depth to the stack. Run on a thread with half the
// usual 8 MB of stack, it must end with a value (the run limit's undefined
// one), not take the process down.
TEST_F(MessageLimits, ARuleModuleRunningItselfThroughDeepExpressionsStaysOnTheStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char pattern[] = "/tmp/zudaz_deep_rules_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  std::string logic;
  for (int i = 0; i < 900; ++i) logic += "not ";
  logic += "Factory.MLM('again').Execute()";
  SaveStringToFile(folder + "/again.mlm",
                   "maintenance:\r\n title: t;;\r\n filename: again;;\r\nlibrary:\r\n purpose: p;;\r\n"
                   "knowledge:\r\n type: data_driven;;\r\n data:;;\r\n evoke:;;\r\n logic: " +
                       logic + ";;\r\n action:;;\r\nend:\r\n");
  EXPECT_EXIT(
      {
        ZudazMLM::SetRuleModuleFolder(folder);
        RunOnSmallStack(
            [] {
              Ref<ZudazTypes::IOCLAny> result;
              Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
              Ref<Zudaz::IZudaz> environment;
              parser->RunWithMessage(HL7({kMSH, "PID|||1"}), "Factory.MLM('again').Execute()", result, environment);
            },
            4 * 1024 * 1024);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
