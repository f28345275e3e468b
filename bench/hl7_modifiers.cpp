// A 30-modifier chain (header, content and setting modifiers, applied
// innermost first over the whole batch) on a 1,000-message result batch
// against one copy of the same batch through the translator (typed
// segment by typed segment), in the same run. Both start from a freshly
// parsed batch, whose parse is not timed; times are the thread's CPU time.
// Reported: chain / copy time ratio (target <= 10).
//   build/bench/bench_hl7_modifiers [benchmark flags]
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/threadclock.h"
#include "framework/log/register.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/modifiers/modifier.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "transport/register.h"

namespace {

// Sizes the batch, fills in the count in the BTS trailer and sets the segment threshold that the
// benchmark checks, so the three stay in step.
constexpr int kMessages = 1'000;

// Built on the first call and kept for the life of the process. Callers get a reference to the
// same string, so both sides parse identical text.
const std::string& Batch() {
  static const std::string batch = [] {
    std::string text = "FHS|^~\\&|LAB|HOSP||||||||F1\rBHS|^~\\&|LAB|HOSP||||||||B1\r";
    for (int i = 0; i < kMessages; ++i) {
      const std::string n = std::to_string(i);
      // Each pass adds eight segments: MSH, PID, PV1, ORC, OBR and three OBX. With i = 7 the
      // control ID is M7, the second patient identifier 7, the order O7 and the filler number F7,
      // so no two messages are equal. The bare ampersand in the FT value is also the subcomponent
      // separator that MSH declares.
      text += "MSH|^~\\&|LAB|HOSP^^|ZUDAZ|HOME|20260101120000||ORU^R01|M" + n + "|P|2.4|" + n +
              "\rPID|1||3141592631^^^AUSHIC^MC~R" + n + "^^^LAB^SR||SMITH^ANN\r"
              "PV1|1|O|||||0499^ATTEND^ Anna^Beth^^Dr\r"
              "ORC|RE||O" + n + "^LAB^1.2^L|||||||||0498^ORDER^Olive^May^^Dr\r"
              "OBR|1||F" + n + "^LAB^1.2.36.1^ISO|GLU^Letter^L|||||||||||||||||||CH||||C1~C2~C3~C4~C5~C6~C7\r"
              "OBX|1|NM|GLU^Glucose^LN||5.4|mmol/L^^UCUM|3.5-6.0|N|||F\r"
              "OBX|2|CE|RES^Result^L||POS^Positive^L||||||F\r"
              "OBX|3|FT|COM^Comment^L||fasting & morning sample||||||F\r";
    }
    // BTS carries the number of messages in the batch and FTS the number of batches, here one.
    return text + "BTS|" + std::to_string(kMessages) + "\rFTS|1\r";
  }();
  return batch;
}

// One modifier name per line, each ended by a newline. The adjacent literals join into one string,
// so a name added without its newline would run into the next.
const std::string& Chain() {
  static const std::string names =
      "TRemoveBatchNumbers\nTSetMSHIDToQuendrix\nTSetMSHApplicationToQuendrix\nTSetSecurityFieldToQuendrix\n"
      "TSetMSHSendingFacilityToOBRValue\nTSetMSHSendingFacilityToOBRValueNonClinical\n"
      "TSetMSHIDUniversalIDToNameSpaceID\nTSetMSHIDSendingFacilityToOBRNameSpaceID\n"
      "TBlankMSHSendingFacilityUniversalID\nTSetMSHAcceptAckTypeToAlwaysIfUnvalued\n"
      "TSetMSHAcceptAckTypeToNeverIfUnvalued\nTSetMSHApplicationAckTypeAlwaysIfUnvalued\nTSetClinicalToLetter\n"
      "TSetClinicalToResults\nTRemoveOBXUnitCodingSystem\nTConvertOBX_CEtoST\nTConvertOBX_TStoST\n"
      "TStripNonFTBoldCodes\nTBalanceBoldCodes\nTLineWrapFTFields\nTConvertAnd\nTRemoveArchetypeInformation\n"
      "TRestrictCopyDoctorsTo5\nTFormatXCN\nTMedTechPutProviderIDinCheckDigitField\n"
      "TCopyMedicareNumberToOBRSSNfield\nTCopyPIDSurgeryReferenceToOBRPlacerOrderID\n"
      "TOverrideOBRFillerOrderHDWithSourceExceptions\nTAddHeaderSegments\nTAlwaysAddPITDisplaySegmentDisable\n";
  return names;
}

void BM_ChainAgainstCopy(benchmark::State& state) {
  double chainSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    // New objects for each iteration: the chain never starts from a batch an earlier pass has
    // worked on, and the copy starts from an empty target.
    THL7ComboBase chained(nullptr), source(nullptr), copy(nullptr);
    chained.SetMessageText(Batch());
    source.SetMessageText(Batch());
    // Both parses are finished by now. The interval up to t1 covers creating the chain from its
    // names as well as running it and producing the reply text.
    const auto t0 = ThreadClock::now();
    const std::string text =
        GetMessageModifierFactory()->CreateForTranslatorFromList(chained.GetHL7Decoder(), Chain())->HL7Response(false);
    const auto t1 = ThreadClock::now();
    source.GetHL7Decoder()->CopyTo(copy.GetHL7Decoder());
    const auto t2 = ThreadClock::now();
    // The input nowhere contains Quendrix, so finding it shows that the chain changed something.
    // The batch has 8 * 1,000 message segments plus FHS, BHS, BTS and FTS, 8,004 in all; the copy
    // must hold at least 8,000.
    if (text.find("Quendrix") == std::string::npos || copy.GetHL7Decoder()->GetSegmentCount() < kMessages * 8)
      state.SkipWithError("the chain or the copy did not run");
    chainSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["chain_ms"] = chainSeconds / n * 1e3;
  state.counters["copy_ms"] = copySeconds / n * 1e3;
  // A ratio of totals, so the iteration count cancels out: 0.6 s against 0.1 s gives 6. A copy
  // time of zero reports 0 rather than dividing by it.
  state.counters["chain_over_copy"] = copySeconds > 0 ? chainSeconds / copySeconds : 0;
}
// The library's own time column covers the whole loop body, parses included; only the counters
// separate chain from copy.
BENCHMARK(BM_ChainAgainstCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_hl7_modifiers", [] {
    RegisterFrameworkLog();  // each reply is logged after modification
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterHL7Processing();
    RegisterTransport();
  });
}
