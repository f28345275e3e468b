// The typed translator over any parsed HL7 text: the message map of a batch
// (each message starts at an MSH, messages do not overlap and stay inside
// the text), every segment handed out as its typed object, the file and
// batch finders, the message summary, and the OBX sort (every run ends up
// ordered by sub-id, with the segments only moved).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/register.h"

namespace {

std::string OBXKey(IHL7Message* m, int32_t segment) { return ReadHL7Value(m, segment, 4, 0, 0); }

void CheckSortedRuns(THL7MsgTranslator& t) {
  Ref<IHL7Message> m = t.GetMessageIntf();
  for (int32_t i = 1; i < t.GetSegmentCount(); ++i) {
    if (t.GetSegmentName(i) != "OBX" || t.GetSegmentName(i - 1) != "OBX") continue;
    // Sub-ids alone: the set-id tie-break only orders sub-ids that are the
    // same text, so "1" and "1.0" (equal as numbers) may meet either way.
    const std::string a = OBXKey(m.get(), i - 1), b = OBXKey(m.get(), i);
    FUZZ_CHECK(CompareOBXKeys(a, b) <= 0, a + " before " + b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  THL7ComboBase combo(nullptr);
  try {
    combo.SetMessageText(text);
  } catch (const Exception&) {
    return 0;
  }
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  const int32_t all = t.GetSegmentCount();
  try {
    t.GetFHS();
    t.GetBHS();
    t.GetBTS();
    t.GetFTS();
  } catch (const Exception&) {
    // A typed class that does not answer its interface would be a fault of the tables.
    FUZZ_CHECK(false, "a finder's segment lacks its interface");
  }

  t.SetIndividualMessages(true);
  const int32_t messages = t.GetMessageCount();
  int32_t previousEnd = -1;
  for (int32_t m = 0; m < messages; ++m) {
    t.SetCurrentMessage(m);
    const int32_t count = t.GetSegmentCount();
    FUZZ_CHECK(count >= 1, "message " + std::to_string(m) + " is empty");
    const int32_t start = t.MessageIndex(0);
    FUZZ_CHECK(start > previousEnd && start + count <= all, "message " + std::to_string(m) + " out of place");
    FUZZ_CHECK(t.GetSegmentName(0) == "MSH", "message " + std::to_string(m) + " starts with " + t.GetSegmentName(0));
    previousEnd = start + count - 1;
    for (int32_t i = 0; i < count; ++i) t.GetSegment(i);
  }
  t.SetIndividualMessages(false);

  std::vector<std::string> before;
  for (int32_t i = 0; i < all; ++i) before.push_back(combo.GetHL7Message()->GetSegmentText(i));
  // Reading a value decodes its escapes and refuses bad ones, so the sort
  // (and the summary) may raise on a text the parser took; the segments
  // must still be those of the text.
  try {
    SortOBXSegments(combo, 0);
    CheckSortedRuns(t);
  } catch (const Exception&) {
  }
  std::vector<std::string> after;
  for (int32_t i = 0; i < all; ++i) after.push_back(combo.GetHL7Message()->GetSegmentText(i));
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  FUZZ_CHECK(before == after, "the sort changed a segment");

  try {
    GetHL7MessageSummary(text);
  } catch (const Exception&) {
  }
  return 0;
}
