// Messages from peers walked into collections: what a hostile message can
// make the walk build; reference ranges as laboratories write them; a rule
// module that runs itself through deeply nested expressions.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "framework/core/strutils.h"
#include "framework/json/tests/small_stack.h"
#include "zudaz_engine/clinical/combotocollection.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "platform/tests/tempfolder.h"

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

// A message whose archetype has three details at the given sub-IDs,
// followed by filler NTE segments (so every position named lies within the
// segment count).
std::string ArchetypeMessage(const std::vector<std::string>& subIDs, int filler) {
  std::vector<std::string> lines = {kMSH, "OBR|1|||P^Panel^L|||20100102",
                                    "OBX|1|ST|ARCHETYPE^Archetype^L|1|openEHR-EHR-OBSERVATION.x.v1"};
  for (size_t d = 0; d < subIDs.size(); ++d)
    lines.push_back("OBX|" + std::to_string(d + 2) + "|NM|S" + std::to_string(d) + "^S^L|" + subIDs[d] + "|1");
  for (int i = 0; i < filler; ++i) lines.push_back("NTE|" + std::to_string(i + 1) + "||x");
  return HL7(lines);
}

// "1." then position at each of depth levels (the first one given).
std::string Path(int first, int position, int depth) {
  std::string path = "1." + std::to_string(first);
  for (int i = 1; i < depth; ++i) path += "." + std::to_string(position);
  return path;
}

// Sub-IDs naming position 2000 at each of 100 levels would make a node per
// position named at every level (596,001 from 25 KB): the message is
// refused with the error that says why. Deep paths at the positions real
// details take still load in full.
TEST_F(MessageLimits, ArchetypePathsCannotMakeMillionsOfNodes) {
  const int kFiller = 2000, kDepth = 100;
  const std::string hostile =
      ArchetypeMessage({Path(kFiller, kFiller, kDepth), Path(kFiller - 1, kFiller, kDepth),
                        Path(kFiller - 2, kFiller, kDepth)},
                       kFiller);
  Ref<TOCLComboToCollection> m(new TOCLComboToCollection);
  std::string error;
  try {
    m->LoadFromText(hostile);
  } catch (const Exception& e) {
    error = e.Message();
  }
  EXPECT_NE(error.find("HL7 message refused"), std::string::npos) << error;
  EXPECT_NE(error.find("structural observation nodes"), std::string::npos) << error;

  Ref<TOCLComboToCollection> deep(new TOCLComboToCollection);
  deep->LoadFromText(ArchetypeMessage({Path(1, 1, kDepth), Path(2, 2, kDepth), Path(3, 1, kDepth)}, 0));
  ASSERT_EQ(deep->GetArchetypes()->Count(), 1);
  // The archetype, its three details and the nodes padding their paths.
  const size_t nodes = TreeSize(deep->GetArchetypes()->GetObservation(0));
  EXPECT_GT(nodes, 3u * kDepth);
  EXPECT_LT(nodes, 4u * kDepth + 10);
}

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

// A rule module whose logic runs the module again under 900 nested
// operators (each program within the compiler's nesting limit): every run
// level adds its whole depth to the stack. Run on a thread with half the
// usual 8 MB of stack, it must end with a value (the run limit's undefined
// one), not take the process down.
TEST_F(MessageLimits, ARuleModuleRunningItselfThroughDeepExpressionsStaysOnTheStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this body again from its start, so it makes and removes
  // a folder of its own; _Exit skips the guard's destructor.
  testing_files::TTempFolder temp("zudaz_deep_rules_");
  const std::string folder = temp.Path();
  std::string logic;
  for (int i = 0; i < 900; ++i) logic += "not ";
  logic += "Factory.MLM('again').Execute()";
  SaveStringToFile(folder + "again.mlm",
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
        std::filesystem::remove_all(folder);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
