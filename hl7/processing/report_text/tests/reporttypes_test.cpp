// Report-type lists for each area of interest against entries written from
// the tables, the site's extra codes from a real virtual file, and the
// report-section LOINC codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "hl7/processing/report_text/reporttypes.h"
#include "hl7/processing/requests/virtualfiles.h"
#include "hl7/segments/textcodecs.h"
#include "hl7/typed/gen/coded.h"

namespace {

// Compares the report-type list with hand-written entries for each area of interest. Build puts an
// area mask into the shared HL7 editing config, has the list filled, and copies every coded
// element into a plain record that compares by value. The tests then check counts, the ends of
// each table and the order of the tables. The extra-codes test also changes the global storage and
// reloads the virtual files, so it has to undo both for later tests. The section-code functions
// are called directly and need no setup.
struct TCE {
  std::string id, text, system, altId, altText, altSystem;
  bool operator==(const TCE&) const = default;
};

// gtest finds this by argument-dependent lookup and prints a failed comparison as six
// caret-separated pieces instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TCE& ce) {
  return os << ce.id << "^" << ce.text << "^" << ce.system << "^" << ce.altId << "^" << ce.altText << "^"
            << ce.altSystem;
}

// Bit n of the mask selects the area whose TReportArea value is n. The old mask is put back
// because the config outlives the test.
std::vector<TCE> Build(uint16_t areas) {
  Ref<IHL7EditingConfig> editing = GetFrameworkConfig()->GetHL7EditingConfig();
  const uint16_t old = editing->GetAreasOfInterest();
  editing->SetAreasOfInterest(areas);
  Ref<IHL7CEList> list(new TCEDecoder);
  BuildReportTypeList(list.get());
  editing->SetAreasOfInterest(old);
  std::vector<TCE> out;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    Ref<IHL7CE> ce = list->GetItem(i);
    out.push_back({ce->GetIdentifier(), ce->GetText(), ce->GetNameOfCodingSystem(), ce->GetAlternateIdentifier(),
                   ce->GetAlternateText(), ce->GetNameOfAlternateCodingSystem()});
  }
  return out;
}

// Entries present whatever the mask is; an area's own entries therefore start at index 10.
constexpr size_t kBase = 10;

TEST(ReportTypes, EachAreaAddsItsTableAfterTheBase) {
  struct Row {
    TReportArea area;
    size_t count;
    TCE first, last;
    size_t alternateAt;  // an entry with an alternate, counted from the area's first; none when >= count
    // Compared only when alternateAt is below count. Rows without such a check use 99, above the
    // largest count of 61.
    TCE alternate;
  };
  const Row rows[] = {
      {raPhysician, 21, {"165011001", "Bronchial Provocation Test", "SNOMED-CT"}, {"252478000", "Six Minute Walk Test", "SNOMED-CT"},
       9, {"34534-8", "Electrocardiogram (ECG) - 12 Lead", "LN", "164847006", "Electrocardiogram (ECG) - 12 Lead", "SNOMED-CT"}},
      {raSurgical, 5, {"29752-3", "Perioperative Record", "LN"}, {"28620-3", "Urology Study", "LN"}, 99, {}},
      {raEndoscopy, 7, {"28028-9", "Anoscopy Study", "LN"}, {"11820", "Capsule Endoscopy Report", "AUSMBS"},
       1, {"18746-8", "Colonoscopy", "LN", "73761001", "Colonoscopy", "SNOMED-CT"}},
      {raCardiology, 14, {"164850009", "Ambulatory ECG", "SNOMED-CT"}, {"410096008", "Pacemaker Assessment", "SNOMED-CT"},
       2, {"11522-0", "Cardiac Echo Study", "LN", "40701008", "", "SNOMED-CT"}},
      {raOncology, 1, {"11486-8", "Chemotherapy Record", "LN"}, {"11486-8", "Chemotherapy Record", "LN"}, 99, {}},
      {raPathology, 4, {"18743-5", "Autopsy Report", "LN"}, {"271363008", "Referred Test", "SNOMED-CT"}, 99, {}},
      {raRadiology, 61, {"11528-7", "Radiology Report", "LN"}, {"24946-6", "X-Ray Cervical Spine", "LN"}, 99, {}},
      {raNursing, 1, {"28622-9", "Nursing Discharge Assessment", "LN"}, {"28622-9", "Nursing Discharge Assessment", "LN"}, 99, {}},
      {raNuclearMedicine, 22, {"18757-5", "Nuclear Medicine Scan", "LN", "", "Report", ""}, {"25001-9", "Testicular Scan", "LN"}, 99, {}},
      {raPhysio, 1, {"18735-1", "Physio Initial Assessment", "LN"}, {"18735-1", "Physio Initial Assessment", "LN"}, 99, {}},
      {raPsychology, 2, {"18738-5", "Psychology Initial Assessment", "LN"}, {"11510-5", "Psychology Progress Note", "LN"}, 99, {}},
      {raAnaesthetic, 2, {"11485-0", "Anaesthesia Record", "LN"}, {"29751-5", "Critical Care Record", "LN"}, 99, {}},
  };
  // The base entries occur once however many areas are set, so the sum is 10 + 141 = 151, not
  // twelve times the base.
  size_t total = kBase;
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.area));
    const std::vector<TCE> list = Build(static_cast<uint16_t>(1u << row.area));
    // Must be an ASSERT: the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(list.size(), kBase + row.count);
    EXPECT_EQ(list[0], (TCE{"11503-0", "Medical Records", "LN"}));
    EXPECT_EQ(list[kBase - 1], (TCE{"18761-7", "GP Referral", "LN"}));
    EXPECT_EQ(list[kBase], row.first);
    EXPECT_EQ(list.back(), row.last);
    // For the physician row 9 < 21, so entry 19 of the whole list is compared.
    if (row.alternateAt < row.count) EXPECT_EQ(list[kBase + row.alternateAt], row.alternate);
    total += row.count;
  }
  // Every area: the tables in bit order, whatever order the areas were named in.
  const std::vector<TCE> all = Build(0x0FFF);
  EXPECT_EQ(all.size(), total);
  // The 21 physician entries fill indexes 10 to 30, which puts the first surgical one at 31.
  EXPECT_EQ(all[kBase + 21], (TCE{"29752-3", "Perioperative Record", "LN"}));
  EXPECT_EQ(all.back(), (TCE{"29751-5", "Critical Care Record", "LN"}));
  EXPECT_EQ(Build(0).size(), kBase);
}

TEST(ReportTypes, TheDefaultAreasGiveThirtySixEntries) {
  // Surgical is named first on purpose; the mask loses that order. The size is 10 + 21 + 5 = 36.
  const std::vector<TCE> list = Build((1u << raSurgical) | (1u << raPhysician));
  ASSERT_EQ(list.size(), 36u);
  EXPECT_EQ(list[10].id, "165011001");  // physician first: bit order
  EXPECT_EQ(list[31].id, "29752-3");
  EXPECT_EQ(list[35].id, "28620-3");
}

TEST(ReportTypes, TheSitesExtraCodesFollowTheTables) {
  const std::string dir = ExtractFilePath(GetFramework()->GetGlobalStorage()->GetFileName());
  const std::string path = dir + "ExtraReportCodes-test.txt";
  // Three of the seven lines survive: X1, X4 with the blanks around its pieces trimmed, and X5
  // although no line end follows it. Two pieces, four pieces, an empty middle piece and an empty
  // line are each dropped.
  SaveStringToFile(path,
                   "X1^Extra one^L\r\n"
                   "X2^Two pieces\r\n"
                   "X3^^L\r\n"
                   "\r\n"
                   "  X4 ^ Four ^ LOCAL \r\n"
                   "A^B^C^D\r\n"
                   "X5^Last^L");
  GetFramework()->GetGlobalStorage()->WriteString("VIRTUAL_FILES", "ExtraReportCodes.txt", path + "|");
  // Reload follows each change of the key, here and after the delete, so that the virtual files
  // see the new setting.
  GetVirtualFiles()->Reload();
  const std::vector<TCE> list = Build(0);
  // The cleanup stands before the ASSERT on the size, since a failed ASSERT leaves the test at
  // once and the key would stay for later tests.
  GetFramework()->GetGlobalStorage()->DeleteKey("VIRTUAL_FILES", "ExtraReportCodes.txt");
  GetVirtualFiles()->Reload();
  ::unlink(path.c_str());
  ASSERT_EQ(list.size(), kBase + 3);
  EXPECT_EQ(list[kBase], (TCE{"X1", "Extra one", "L"}));
  EXPECT_EQ(list[kBase + 1], (TCE{"X4", "Four", "LOCAL"}));
  EXPECT_EQ(list[kBase + 2], (TCE{"X5", "Last", "L"}));
  EXPECT_EQ(Build(0).size(), kBase);  // the file gone: nothing extra
}

TEST(ReportTypes, SectionCodesByNumber) {
  // From 21 to 39 the part before the dash rises with the number: 39 gives 15412 + 18 = 15430.
  // Zero, negative and too large numbers all give the code of 40.
  const std::pair<int32_t, std::string> numbers[] = {{1, "8251-1"},   {2, "8262-8"},   {9, "8270-1"},  {10, "8252-9"},
                                                     {20, "8263-6"},  {21, "15412-0"}, {39, "15430-2"}, {40, "15431-0"},
                                                     {0, "15431-0"},  {-5, "15431-0"}, {1000, "15431-0"}};
  for (const auto& [number, code] : numbers) EXPECT_EQ(ReportTypeLOINCCode(number), code) << number;
  // "8270" passes without its check digit. 8250, 8271 and 15432 lie just outside the accepted
  // numbers, and a leading dash is refused even with 8251 behind it.
  const std::pair<std::string, bool> codes[] = {{"8251-1", true},  {"8270", true},    {"15431-0", true},
                                                {"15412-0", true}, {"8250-3", false}, {"15432-1", false},
                                                {"8271-9", false}, {"LOINC", false},  {"", false},
                                                {"-8251", false}};
  for (const auto& [code, expected] : codes) EXPECT_EQ(IsReportTypeLOINCCode(code), expected) << code;
  // Every section code is a report-type code.
  for (int32_t n = 0; n <= 40; ++n) EXPECT_TRUE(IsReportTypeLOINCCode(ReportTypeLOINCCode(n))) << n;
}

}  // namespace
