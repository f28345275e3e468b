/*
 * Fills a caller's list with coded report types and maps report section numbers to LOINC codes.
 * The built-in table text is parsed once, on first use, into one base table and one table per area
 * of interest. BuildReportTypeList then appends the base, the tables whose bits are set in the
 * configuration, and last the site's own codes. A faulty built-in table raises an error, while a
 * faulty site file is only logged.
 */
#include "hl7/processing/report_text/reporttypes.h"

#include <array>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/core/configlist.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "hl7/processing/requests/virtualfiles.h"
#include "hl7/typed/gen/coded.h"
#include "platform/classes.h"
#include "platform/resources.h"
#include "platform/sysutils.h"

namespace {

// Bit n of the areas word is member n.
constexpr std::array<const char*, 12> kAreaNames = {
    "raPhysician", "raSurgical", "raEndoscopy",       "raCardiology", "raOncology",   "raPathology",
    "raRadiology", "raNursing",  "raNuclearMedicine", "raPhysio",     "raPsychology", "raAnaesthetic"};

// Columns 2 to 7 of a table line, in this order; the first column names the table.
struct TReportType {
  std::string Identifier, Text, CodingSystem, AlternateIdentifier, AlternateText, AlternateCodingSystem;
};

// The base table (index 0) and each area's table (index bit + 1).
using TTables = std::array<std::vector<TReportType>, kAreaNames.size() + 1>;

// "raSurgical" is at index 1 in kAreaNames, so its entries go to table 2 and are chosen by bit 1.
// The order of the names therefore ties the resource to the configuration word.
size_t TableOf(const std::string& area) {
  if (area == "base") return 0;
  for (size_t i = 0; i < kAreaNames.size(); ++i)
    if (area == kAreaNames[i]) return i + 1;
  throw EHL7ConfigError("The report-type tables name an unknown area \"" + area + "\"");
}

TTables ReadTables() {
  TTables tables;
  TStringList lines;
  lines.SetText(platform::LoadResourceText("TXT", "REPORTTYPES"));
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    size_t start = 0;
    // The text after the last tab is a cell as well, even when empty, so a valid line has exactly
    // six tabs.
    for (size_t tab = line.find('\t'); ; tab = line.find('\t', start)) {
      cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (cells.size() != 7) throw EHL7ConfigError("Report-type table line " + std::to_string(i + 1) + " has not 7 columns");
    tables[TableOf(cells[0])].push_back({cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]});
  }
  return tables;
}

const TTables& Tables() {
  // If reading throws, the static stays uninitialised and the next call reads the resource again.
  static const TTables tables = ReadTables();
  return tables;
}

void Append(IHL7CEList& target, const TReportType& type) {
  // The item at the count is a new repetition.
  Ref<IHL7CE> ce = target.GetItem(target.GetCount());
  ce->SetIdentifier(type.Identifier);
  ce->SetText(type.Text);
  ce->SetNameOfCodingSystem(type.CodingSystem);
  if (!type.AlternateIdentifier.empty()) ce->SetAlternateIdentifier(type.AlternateIdentifier);
  if (!type.AlternateText.empty()) ce->SetAlternateText(type.AlternateText);
  if (!type.AlternateCodingSystem.empty()) ce->SetNameOfAlternateCodingSystem(type.AlternateCodingSystem);
}

// The built-in list must stay usable whatever happens to the site file, so errors end here, and a
// failure of the log itself is dropped too.
void AddExtraCodes(IHL7CEList& target) {
  try {
    std::string text;
    GetVirtualFiles()->ReadFile("ExtraReportCodes.txt", text);
    if (text.empty()) return;
    TStringList lines;
    lines.SetText(text);
    TConfigList pieces;
    for (int32_t i = 0; i < lines.Count(); ++i) {
      pieces.Split(lines[i], "^");
      // Lines without exactly three pieces, or with an empty text, are passed over without a
      // message.
      if (pieces.Count() != 3 || pieces[1].empty()) continue;
      Append(target, {pieces[0], pieces[1], pieces[2], "", "", ""});
    }
  } catch (const std::exception& e) {
    // The list keeps what was added.
    try {
      GetFramework()->GetLog()->LogException(&e, "AddExtraCodes");
    } catch (const std::exception&) {
    }
  }
}

// Section n is at position n - 1, so the order must be kept. "15431-0" is absent because
// ReportTypeLOINCCode returns it for numbers out of range. TPITLineFactory's constructor lists
// these same codes plus that one.
constexpr std::array<const char*, 39> kSectionCodes = {
    "8251-1",  "8262-8",  "8264-4",  "8265-1",  "8266-9",  "8267-7",  "8268-5",  "8269-3",  "8270-1",  "8252-9",
    "8253-7",  "8254-5",  "8255-2",  "8256-0",  "8257-8",  "8258-6",  "8259-4",  "8260-2",  "8261-0",  "8263-6",
    "15412-0", "15413-8", "15414-6", "15415-3", "15416-1", "15417-9", "15418-7", "15419-5", "15420-3", "15421-1",
    "15422-9", "15423-7", "15424-5", "15425-2", "15426-0", "15427-8", "15428-6", "15429-4", "15430-2"};

}  // namespace

void BuildReportTypeList(IHL7CEList* target) {
  if (!target) throw EHL7ParameterError("BuildReportTypeList needs a list to fill");
  const uint16_t areas = GetFrameworkConfig()->GetHL7EditingConfig()->GetAreasOfInterest();
  // Read before the first Append, so a table error leaves target unchanged.
  const TTables& tables = Tables();
  for (const TReportType& type : tables[0]) Append(*target, type);
  for (size_t bit = 0; bit < kAreaNames.size(); ++bit)
    if (areas & (1u << bit))
      for (const TReportType& type : tables[bit + 1]) Append(*target, type);
  AddExtraCodes(*target);
}

std::string ReportTypeLOINCCode(int32_t number) {
  if (number < 1 || number > static_cast<int32_t>(kSectionCodes.size())) return "15431-0";
  return kSectionCodes[static_cast<size_t>(number - 1)];
}

bool IsReportTypeLOINCCode(const std::string& code) {
  const size_t dash = code.find('-');
  int32_t number = -1;
  // Without a dash the whole text is parsed. The digit after the dash is not checked, and text
  // that is no number gives -1, which lies outside both ranges.
  if (!TryStrToInt(code.substr(0, dash), number)) number = -1;
  return (number >= 8251 && number <= 8270) || (number >= 15412 && number <= 15431);
}
