// Runs of OBX segments sorted by sub-id, then set id, read from the raw
// message; the key comparison on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/translatortests/fixtures.h"

namespace {

// The segments as "ID:OBX-1:OBX-4" (other segments as their id).
std::string Order(THL7_Message& m) {
  std::string out;
  for (int32_t i = 0; i < m.GetSegmentCount(); ++i) {
    if (!out.empty()) out += " ";
    out += m.GetSegmentName(i);
    if (m.GetSegmentName(i) == "OBX") {
      out += ":" + ReadHL7Value(&m, i, 1, 0, 0) + ":" + ReadHL7Value(&m, i, 4, 0, 0);
    }
  }
  return out;
}

TEST(SortOBXSegments, SortsEachRun) {
  struct TCase {
    const char* text;
    int32_t start;
    const char* sorted;
  };
  const TCase cases[] = {
      {"MSH|^~\\&|\rOBX|1|||3\rOBX|2|||1.9\rOBX|3|||1.11\rOBX|4|||2\r", 0,
       "MSH OBX:2:1.9 OBX:3:1.11 OBX:4:2 OBX:1:3"},
      // Equal sub-ids order by set id.
      {"MSH|^~\\&|\rOBX|7|||4\rOBX|5|||4\r", 0, "MSH OBX:5:4 OBX:7:4"},
      {"MSH|^~\\&|\rOBX|1|||2\rOBX|2|||1\rOBX|3|||1.1\r", 0, "MSH OBX:2:1 OBX:3:1.1 OBX:1:2"},
      // An NTE splits two runs, each sorted on its own; a lone OBX stays.
      {"MSH|^~\\&|\rOBX|1|||2\rOBX|2|||1\rNTE|1\rOBX|3|||9\rOBX|4|||5\rPID|1\rOBX|5|||0\r", 0,
       "MSH OBX:2:1 OBX:1:2 NTE OBX:4:5 OBX:3:9 PID OBX:5:0"},
      // A run before start is left as it is.
      {"MSH|^~\\&|\rOBX|1|||2\rOBX|2|||1\rNTE|1\rOBX|3|||9\rOBX|4|||5\r", 3,
       "MSH OBX:1:2 OBX:2:1 NTE OBX:4:5 OBX:3:9"},
      // Sub-ids that are not numbers count as 0.
      {"MSH|^~\\&|\rOBX|1|||b\rOBX|2|||1\rOBX|3|||a.1\r", 0, "MSH OBX:1:b OBX:3:a.1 OBX:2:1"},
  };
  for (const TCase& c : cases) {
    hl7test::TBound b(c.text);
    SortOBXSegments(b.translator, c.start);
    EXPECT_EQ(Order(b.Raw()), c.sorted) << c.text;
  }
}

TEST(SortOBXSegments, LongRunInReverse) {
  std::string text = "MSH|^~\\&|\r";
  for (int i = 40; i >= 1; --i) text += "OBX|" + std::to_string(i) + "|||1." + std::to_string(i) + "\r";
  hl7test::TBound b(text);
  SortOBXSegments(b.translator, 0);
  THL7_Message& m = b.Raw();
  for (int32_t i = 1; i <= 40; ++i) EXPECT_EQ(ReadHL7Value(&m, i, 1, 0, 0), std::to_string(i));
}

TEST(SortOBXSegments, SortsWithinTheCurrentMessage) {
  hl7test::TBound b("MSH|^~\\&|\rOBX|1|||2\rOBX|2|||1\rMSH|^~\\&|\rOBX|3|||2\rOBX|4|||1\r");
  b.translator.SetIndividualMessages(true);
  SortOBXSegments(b.translator, 0);
  EXPECT_EQ(Order(b.Raw()), "MSH OBX:1:2 OBX:2:1 MSH OBX:4:1 OBX:3:2");
}

TEST(CompareOBXKeys, PartByPart) {
  struct TCase {
    const char* a;
    const char* b;
    int expected;
  };
  const TCase cases[] = {
      {"1.2", "1.10", -1}, {"2", "1.9", 1}, {"1", "1.0", 0}, {"1", "1.1", -1},
      {"", "0", 0},        {"x", "0", 0},   {"3.1", "3", 1}, {"1.2.3", "1.2.4", -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CompareOBXKeys(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareOBXKeys(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

}  // namespace
