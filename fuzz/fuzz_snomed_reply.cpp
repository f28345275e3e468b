// Terminology-server replies (and reply cache files, which hold them) read
// as the request builder reads them: any text is checked, accepted or
// refused with an exception, never a crash; an accepted reply's rows lie
// inside the reply; the key of any QRD it holds is 32 hexadecimal digits.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/register.h"
#include "terminology/snomed/icdobjects.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/smquery.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TMFQSnomed mfq(nullptr);
  try {
    mfq.SetMessageText(text);
  } catch (const Exception&) {
    return 0;
  }
  THL7MsgTranslator& t = *mfq.GetHL7Decoder();
  for (int32_t i = 0; i < t.GetSegmentCount(); ++i) {
    if (t.GetSegmentName(i) != "QRD") continue;
    if (Ref<IQRD> qrd = Supports<IQRD>(t.GetSegment(i))) {
      std::string key;
      try {
        key = TsmQuery::QRDKey(qrd.get());
      } catch (const Exception&) {
        continue;  // a value the message core cannot decode is refused
      }
      FUZZ_CHECK(key.size() == 32 && key.find_first_not_of("0123456789abcdef") == std::string::npos, key);
    }
  }
  try {
    mfq.CheckResponse();
  } catch (const std::exception&) {
    FUZZ_CHECK(!t.GetIndividualMessages(), "the batch setting was not restored");
    return 0;
  }
  FUZZ_CHECK(!t.GetIndividualMessages(), "the batch setting was not restored");
  const int32_t rows = mfq.RowCount();
  FUZZ_CHECK(rows >= 0, std::to_string(rows));
  for (int32_t i = 0; i < rows; ++i) {
    try {
      Ref<IRDT> row = mfq.GetRow(i);
      FUZZ_CHECK(row, "an empty row");
      row->GetColumn(0);
      Ref<IICDConcept> icd(new TICDConcept(row.get()));
      const std::string text = icd->DisplayString(false);
      FUZZ_CHECK(text.find(icd->GetAgeRangeText()) != std::string::npos || icd->GetNodeId() == "-1", text);
      FUZZ_CHECK(icd->GetAgeFromDays() >= 0 && icd->GetAgeToDays() >= 0, text);
    } catch (const Exception&) {
      // a segment between two rows that is no RDT is refused
    }
  }
  return 0;
}
