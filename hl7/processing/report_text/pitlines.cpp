/*
 * Turns the OBX segments of one order group into aligned "301" lines and works out the group's
 * normal flag. Each segment is wrapped in a TOBXFields, which reads a part on first use and keeps
 * it. WriteResults first runs Measure to set the column widths, then walks the same fields again,
 * handing each OBX to the converter for its value type, which builds its rows from the column
 * methods here. The widths and CurrentArchetype are members of the factory, so the column methods
 * give properly aligned text only after Measure has run for the same group.
 */
#include "hl7/processing/report_text/pitlines.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <string_view>

#include "framework/core/strutils.h"
#include "hl7/core/hl7matching.h"
#include "hl7/processing/report_text/pitconverters.h"
#include "hl7/processing/report_text/textutils.h"
#include "platform/sysutils.h"

void ResultLine(TPITWriter& pit, const std::string& text) { pit.Line("301", " " + text); }

// ---- TOBXFields --------------------------------------------------------

template <class Read>
const std::string& TOBXFields::Once(std::optional<std::string>& slot, Read read) {
  // An empty optional means not read yet, so a part that was read as an empty string is kept too
  // and not asked for again.
  if (!slot) slot = read();
  return *slot;
}

IHL7CE* TOBXFields::Code() {
  // code_ keeps the reference, so the raw pointer returned stays valid as long as this object
  // lives.
  if (!code_) code_ = obx_->GetObservation_Identifier();
  return code_.get();
}

const std::string& TOBXFields::Identifier() {
  return Once(identifier_, [this] { return Code()->GetIdentifier(); });
}
const std::string& TOBXFields::Text() {
  return Once(text_, [this] { return Code()->GetText(); });
}
const std::string& TOBXFields::ValueType() {
  return Once(valueType_, [this] { return obx_->GetValue_Type(); });
}
const std::string& TOBXFields::Units() {
  return Once(units_, [this] { return obx_->GetUnits()->GetIdentifier(); });
}
const std::string& TOBXFields::Range() {
  return Once(range_, [this] { return obx_->GetReferences_Range(); });
}
const std::string& TOBXFields::Flag() {
  return Once(flag_, [this] {
    // Set in the same step as the flag text, because an empty flag alone can't tell a missing
    // OBX-8 from one whose first repetition is empty.
    flagged_ = obx_->GetAbnormalFlagCount() > 0;
    return flagged_ ? obx_->GetAbnormalFlag(0) : std::string();  // OBXFlag, counted once
  });
}
bool TOBXFields::Flagged() {
  // Called for its side effect: flagged_ has no meaning until Flag has read the segment.
  Flag();
  return flagged_;
}
bool TOBXFields::ReportCode() {
  if (!reportCode_) reportCode_ = IsReportCode(Code());
  return *reportCode_;
}
const std::string& TOBXFields::Value(bool& ok) {
  // valueOk_ is filled only on the first read and kept beside the text, so later calls report the
  // same outcome.
  Once(value_, [this] { return OBXValueText(obx_, false, valueOk_); });
  ok = valueOk_;
  return *value_;
}

// ---- TPITLineFactory ---------------------------------------------------

TPITLineFactory::TPITLineFactory() {
  for (const char* code : {"8251-1",  "8262-8",  "8264-4",  "8265-1",  "8266-9",  "8267-7",  "8268-5",  "8269-3",
                           "8270-1",  "8252-9",  "8253-7",  "8254-5",  "8255-2",  "8256-0",  "8257-8",  "8258-6",
                           "8259-4",  "8260-2",  "8261-0",  "8263-6",  "15412-0", "15413-8", "15414-6", "15415-3",
                           "15416-1", "15417-9", "15418-7", "15419-5", "15420-3", "15421-1", "15422-9", "15423-7",
                           "15424-5", "15425-2", "15426-0", "15427-8", "15428-6", "15429-4", "15430-2", "15431-0"})
    reportCodes_.insert(code);
  // IsReportOrComment looks codes up by exact case, which is enough only while no code contains a
  // letter; debug builds check that here.
  assert(std::all_of(reportCodes_.begin(), reportCodes_.end(), [](const std::string& code) {
    return std::none_of(code.begin(), code.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  }));
  // The converters keep a reference to this factory, so the factory must stay at the same address
  // while they exist.
  converters_ = MakeOBXConverters(*this);
}

TPITLineFactory::~TPITLineFactory() = default;

// Compares the type without regard to case. An unknown or empty type gets the first converter, so
// the list must not be empty and its fallback must stay in front.
TOBXConverter& TPITLineFactory::ConverterFor(const std::string& valueType) {
  for (auto& [type, converter] : converters_)
    if (SameText(type, valueType)) return *converter;
  return *converters_.front().second;
}

bool TPITLineFactory::IsReportOrComment(const std::string& identifier, const std::string& text) const {
  // The codes hold no letters, so only the same text upper-cases to one.
  if (reportCodes_.count(identifier) > 0) return true;
  constexpr std::string_view kComment = "COMMENT";
  // Finds the word anywhere and in any case, so "Lab Comment" matches from its fifth character.
  // Only a to z are shifted by 32; other bytes are compared as they are.
  return std::search(text.begin(), text.end(), kComment.begin(), kComment.end(), [](char c, char k) {
           return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) == k;
         }) != text.end();
}

bool TPITLineFactory::IsReportOrComment(IHL7CE* code) const {
  return IsReportOrComment(code->GetIdentifier(), code->GetText());
}

bool TPITLineFactory::IsReportOrComment(TOBXFields& obx) const {
  // The answer is kept in the OBX and not in the factory, since Measure, WriteResults and
  // NameColumn all ask for it.
  if (!obx.reportOrComment_) obx.reportOrComment_ = IsReportOrComment(obx.Identifier(), obx.Text());
  return *obx.reportOrComment_;
}

std::string TPITLineFactory::NameColumn(TOBXFields& obx) {
  // A report or comment row gets no name and no padding, so its text starts further left than the
  // other rows. A suppressed name below still fills the column with blanks, which keeps the value
  // aligned.
  if (IsReportOrComment(obx)) return "";
  if (GetSpecificFormatting()->NameSuppressed(obx.Code(), CurrentArchetype))
    return std::string(static_cast<size_t>(std::max(NameWidth, 0)), ' ');
  return PadRight(obx.Text(), NameWidth);
}

std::string TPITLineFactory::ValueColumn(const std::string& text) const { return PadRight(text, ValueWidth); }

std::string TPITLineFactory::UnitsColumn(TOBXFields& obx) const { return PadRight(obx.Units(), UnitsWidth); }

std::string TPITLineFactory::RangeText(TOBXFields& obx) {
  const std::string& range = obx.Range();
  // A range of "3.5-5.0" becomes "(3.5-5.0)"; the two brackets are the 2 that Measure adds to
  // RangeWidth.
  return range.empty() ? "" : "(" + range + ")";
}

std::string TPITLineFactory::StandardLine(TOBXFields& obx, const std::string& text) {
  // Value and flag share one column: "140" with flag "H" is padded as "140 H". Without a flag the
  // blank after the value remains.
  return NameColumn(obx) + " " + ValueColumn(text + " " + obx.Flag()) + " " + UnitsColumn(obx) + " " + RangeText(obx);
}

// The IOBX overloads wrap the segment in a temporary TOBXFields and return by value, so nothing
// refers to it afterwards. They read the segment anew on each call.
std::string TPITLineFactory::NameColumn(IOBX* obx) {
  TOBXFields fields(obx);
  return NameColumn(fields);
}

std::string TPITLineFactory::UnitsColumn(IOBX* obx) const {
  TOBXFields fields(obx);
  return UnitsColumn(fields);
}

std::string TPITLineFactory::RangeText(IOBX* obx) {
  TOBXFields fields(obx);
  return RangeText(fields);
}

std::string TPITLineFactory::StandardLine(IOBX* obx, const std::string& text) {
  TOBXFields fields(obx);
  return StandardLine(fields, text);
}

TOBXSegments OBXSegments(IMESSAGE_ORU* view) {
  TOBXSegments segments;
  const int32_t count = view->GetOBXCount();
  // A negative count would become a huge size_t, so it is raised to 0 before reserving.
  segments.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    view->SetOBXIndex(i);
    segments.push_back(view->GetOBX());
  }
  return segments;
}

TOBXFieldList OBXFields(const TOBXSegments& segments) {
  TOBXFieldList fields;
  fields.reserve(segments.size());
  for (const Ref<IOBX>& obx : segments) fields.emplace_back(obx.get());
  return fields;
}

void TPITLineFactory::Measure(TOBXFieldList& segments) {
  // Widths start again from their minimums, so a factory used for several groups doesn't carry
  // over the columns of a wider one.
  NameWidth = 10;
  ValueWidth = 12;
  UnitsWidth = 1;
  RangeWidth = 1;
  PITGroup = false;
  for (size_t i = 0; i < segments.size(); ++i) {
    TOBXFields& obx = segments[i];
    if (!obx.OBX()) continue;
    if (i == 0 && IsPITCode(obx.Code())) PITGroup = true;
    // Names that NameColumn leaves out must not widen the column for the others.
    if (!IsReportOrComment(obx)) NameWidth = std::max<int32_t>(NameWidth, static_cast<int32_t>(obx.Text().size()));
    const std::string& valueType = obx.ValueType();
    ValueWidth = std::max(ValueWidth, ConverterFor(valueType).ValueWidth(obx));
    UnitsWidth = std::max<int32_t>(UnitsWidth, static_cast<int32_t>(obx.Units().size()));
    RangeWidth = std::max<int32_t>(RangeWidth, static_cast<int32_t>(obx.Range().size()) + 2);
    // Measuring ends at the first marker, so OBX after it don't widen the columns even if they are
    // written.
    if (valueType == "CE" && IsOBXMarkerCode(obx.OBX())) break;  // only CE values are markers
  }
}

namespace {

// Tells whether current is a percentage that belongs with the count in the next OBX.
bool IsPercentOfCount(TOBXFields& current, const std::string& type, TOBXFields* next) {
  // The cheap tests first: most OBX are no percentage.
  if (!next || type != "NM" || current.Units() != "%") return false;
  const std::string& nextType = next->ValueType();
  if (nextType != "NM" && nextType != "SN") return false;
  const std::string& a = current.Text();
  const std::string& b = next->Text();
  if (a.empty() || b.empty()) return false;
  // Either both names are equal, or the percentage's name without its last character plus " Count"
  // is the next name: "Neutrophils" pairs with "Neutrophil Count".
  return SameText(a, b) || SameText(a.substr(0, a.size() - 1) + " Count", b);
}

}  // namespace

void TPITLineFactory::WriteResults(IMESSAGE_ORU* view, TStringBuffer& buffer) {
  // The order is fetched before OBXSegments moves the view through its segments.
  Ref<IOBR> obr = view->GetOBR();
  WriteResults(OBXSegments(view), obr.get(), buffer);
}

void TPITLineFactory::WriteResults(const TOBXSegments& segments, IOBR* obr, TStringBuffer& buffer) {
  TOBXFieldList fields = OBXFields(segments);
  TPITWriter pit(buffer);
  WriteResults(fields, obr, pit);
}

void TPITLineFactory::WriteResults(TOBXFieldList& fields, IOBR* obr, TPITWriter& pit) {
  // Both passes read each OBX's parts once.
  Measure(fields);
  ResultLine(pit);
  ResultLine(pit, obr ? obr->GetUniversal_Service_ID()->GetText() : std::string());
  ResultLine(pit);
  // UnitsWidth starts at 1, so a group whose only unit is "%" gets no heading.
  if (UnitsWidth > 1 && RangeWidth > 1) {
    ResultLine(pit, std::string(static_cast<size_t>(NameWidth), ' ') + " " +
                        std::string(static_cast<size_t>(ValueWidth), ' ') + PadRight("Units", std::max(UnitsWidth, 5)) +
                        " " + " Ref Range");
    ResultLine(pit);
  }
  std::string suffix, skipPrefix;
  const int32_t count = static_cast<int32_t>(fields.size());
  Ref<ISpecificFormatting> formatting = GetSpecificFormatting();
  for (int32_t i = 0; i < count; ++i) {
    TOBXFields& current = fields[static_cast<size_t>(i)];
    if (!current.OBX()) continue;
    // Kept as it is: the second-to-last OBX is never paired with the last.
    TOBXFields* next = nullptr;
    if (i < count - 2 && fields[static_cast<size_t>(i) + 1].OBX()) next = &fields[static_cast<size_t>(i) + 1];
    IHL7CE* code = current.Code();
    // Must come before the marker, blank-line and name rules below, which all depend on the
    // current archetype.
    if (IsArchetypeOBX(current.OBX())) CurrentArchetype = GetOBXArchetypeName(current.OBX());
    const std::string subID = current.OBX()->GetObservation_SubID();
    const std::string& valueType = current.ValueType();
    // A marker's sub-ID becomes the prefix to skip. The marker itself matches it and is dropped
    // too: after a marker with "2", an OBX with "2.1" is not written. The prefix holds until
    // another marker replaces it.
    if (valueType == "CE" && IsOBXMarkerCode(current.OBX()) && !subID.empty() && CurrentArchetype != "CEN-GASTROTRACT.v3")
      skipPrefix = subID;
    // Report codes are left out of the rows unless the OBX is the group's only entry.
    if (current.ReportCode() && !(count == 1 && i == 0)) continue;
    if (!skipPrefix.empty() && subID.rfind(skipPrefix, 0) == 0) continue;
    if (IsReportOrComment(current) || formatting->BlankLineBefore(code, CurrentArchetype)) ResultLine(pit);
    if (IsPercentOfCount(current, valueType, next)) {
      bool ok = false;
      // The percentage gets no row of its own. A value of 60 is carried as " (60 %)" to the next
      // OBX that is written, and cleared after that.
      suffix = " (" + current.Value(ok) + " %)";
      continue;
    }
    ConverterFor(valueType).WriteLines(current, pit, suffix);
    suffix.clear();
  }
}

std::string TPITLineFactory::NormalFlag(IMESSAGE_ORU* view) { return NormalFlag(OBXSegments(view)); }

std::string TPITLineFactory::NormalFlag(const TOBXSegments& segments) {
  TOBXFieldList fields = OBXFields(segments);
  return NormalFlag(fields);
}

std::string TPITLineFactory::NormalFlag(TOBXFieldList& fields) {
  std::string result;
  bool allNormal = true;
  for (TOBXFields& obx : fields) {
    if (!obx.OBX()) continue;
    const bool flagged = obx.Flagged();
    const std::string& flag = obx.Flag();
    // "N" and "null" leave the group normal; any other flag, even an empty first repetition, makes
    // it abnormal.
    if (flagged && flag != "N") allNormal = allNormal && flag == "null";
    // The last OBX with a report code decides result: "U" without a flag, "Y" for "N", otherwise
    // "N".
    if (obx.ReportCode()) {
      if (!flagged) {
        result = "U";
      } else if (flag == "N") {
        result = "Y";
      } else {
        result = "N";
        allNormal = false;
      }
    }
  }
  if (!Trim(result).empty()) {
    // An unflagged report code with nothing abnormal beside it gives no statement at all. In other
    // cases allNormal alone decides, so "U" with one OBX flagged "H" gives "N".
    if (allNormal && result == "U") return "";
    return allNormal ? "Y" : "N";
  }
  return allNormal ? "Y" : "N";
}
