// The HTML display's range-checked image percentage and colour table, and
// the editing area's clinical areas of interest.
#include <array>
#include <string>

#include "config/gen/display.h"
#include "framework/core/exceptions.h"
#include "platform/sysutils.h"

namespace {

constexpr std::array<const char*, 12> kAreaNames = {
    "raPhysician", "raSurgical", "raEndoscopy",       "raCardiology", "raOncology",   "raPathology",
    "raRadiology", "raNursing",  "raNuclearMedicine", "raPhysio",     "raPsychology", "raAnaesthetic"};
constexpr std::array<const char*, 12> kAreaCaptions = {"Physician",        "Surgical",  "Endoscopy",  "Cardiology",
                                                       "Oncology",         "Pathology", "Radiology",  "Nursing",
                                                       "Nuclear Medicine", "Physio",    "Psychology", "Anaesthetic"};
static_assert(kAreaNames.size() == raAnaesthetic + 1);

}  // namespace

// Out of 10..100 nothing is written; the flush of the write happens all the same.
void THTMLConfig::SetImagePercent(int32_t value) {
  TConfigWriteGuard guard(Framework().get());
  if (value >= 10 && value <= 100) Storage(TConfigStore::Global)->WriteInteger("HTML", "IMAGE_PERCENT", value);
  guard.Commit();
}

void THTMLConfig::GetAltColors(TStringList& list) {
  for (const char* colour : {"F0F0FF", "F0FFF0", "FFF0F0", "F0FFFF", "FFFFF0", "F0F0F0", "FAFAFA", "CCCCCC", "EECCFF",
                             "DCFCF9", "99FFFF", "FFFFCC", "F6F9F9"})
    list.Add(colour);
}

// Each caption carries its area's ordinal as the entry's object.
void TEditingModelConfig::GetReportAreaNames(TStringList& list) {
  for (size_t i = 0; i < kAreaCaptions.size(); ++i)
    list.AddObject(kAreaCaptions[i], reinterpret_cast<TObject*>(static_cast<intptr_t>(i)));
}

// Bit n for the area of ordinal n; names are matched without regard to
// case and entries naming no area are skipped.
uint16_t TEditingModelConfig::GetAreasOfInterest() {
  TStringList entries;
  entries.SetCommaText(ReadString(TConfigStore::Global, "COMSERVER", "AREAS_OF_INTEREST", "raSurgical,raPhysician"));
  uint16_t areas = 0;
  for (int32_t i = 0; i < entries.Count(); ++i)
    for (size_t a = 0; a < kAreaNames.size(); ++a)
      if (SameText(entries[i], kAreaNames[a])) areas |= static_cast<uint16_t>(1u << a);
  return areas;
}

// In ordinal order, whatever order the set was built in.
void TEditingModelConfig::SetAreasOfInterest(uint16_t areas) {
  TStringList names;
  for (size_t a = 0; a < kAreaNames.size(); ++a)
    if (areas & (1u << a)) names.Add(kAreaNames[a]);
  WriteString(TConfigStore::Global, "COMSERVER", "AREAS_OF_INTEREST", names.Count() ? names.CommaText() : "");
}
