#include "hl7/processing/report_text/pitlines.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <mutex>
#include <string_view>

#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/report_text/textutils.h"
#include "platform/sysutils.h"

namespace {

// A "301" result line: the code, a blank, the text.
void AddLine(TPITWriter& pit, const std::string& text = {}) { pit.Line("301", " " + text); }

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::string RemoveAll(std::string text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

bool IsAbnormalFlag(const std::string& flag) { return !flag.empty() && flag[0] != 'N' && flag[0] != 'S'; }

std::string AbnormalWrap(TOBXFields& obx, const std::string& line) {
  return IsAbnormalFlag(obx.Flag()) ? "~FG04~" + line + "~FG99~" : line;
}

std::string CouldNotConvert(IOBX* obx) { return "Could Not Convert Value of type: " + obx->GetValue_Type(); }
std::string CouldNotConvert(TOBXFields& obx) { return "Could Not Convert Value of type: " + obx.ValueType(); }

Ref<IInterface> FirstValue(IOBX* obx) {
  try {
    return obx->GetObservationValue(0);
  } catch (const Exception&) {
    return {};
  }
}

bool IsRTF(TOBXFields& obx) { return obx.Identifier() == "RTF" || obx.Code()->GetNameOfCodingSystem() == "RTF"; }

// ---- Converters ----------------------------------------------------------

class THL7NMConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields& obx) override {
    bool ok = false;
    const std::string& v = obx.Value(ok);
    return ok ? static_cast<int32_t>(v.size() + 1 + obx.Flag().size()) + 6 : 4;
  }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string& suffix) override {
    bool ok = false;
    const std::string& v = obx.Value(ok);
    AddLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, ok ? v + suffix : v)));
  }
};

class THL7SNConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  static std::string Text(IHL7SN* sn) {
    return sn->GetComparator() + sn->GetNum1() + sn->GetSeparator() + sn->GetNum2();
  }
  int32_t ValueWidth(TOBXFields& obx) override {
    Ref<IHL7SN> sn = Supports<IHL7SN>(FirstValue(obx.OBX()));
    return sn ? static_cast<int32_t>((Text(sn.get()) + " " + obx.Flag()).size()) + 6 : 4;
  }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string& suffix) override {
    Ref<IHL7SN> sn = Supports<IHL7SN>(FirstValue(obx.OBX()));
    const std::string text = sn ? Text(sn.get()) + suffix : CouldNotConvert(obx);
    AddLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, text)));
  }
};

// DT, TS and TM: a formatted value, the raw value after the fault text when
// it cannot be formatted, the "Could Not Convert" text unformatted.
class THL7FormattedConverter : public TOBXConverter {
 public:
  THL7FormattedConverter(TPITLineFactory& factory, int32_t width) : TOBXConverter(factory), width_(width) {}
  int32_t ValueWidth(TOBXFields&) override { return width_; }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    bool ok = false;
    const std::string& v = obx.Value(ok);
    AddLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, ok ? Format(v) : v)));
  }

 protected:
  virtual std::string Format(const std::string& v) = 0;

 private:
  int32_t width_;
};

class THL7DTConverter : public THL7FormattedConverter {
 public:
  explicit THL7DTConverter(TPITLineFactory& factory) : THL7FormattedConverter(factory, 10) {}

 protected:
  std::string Format(const std::string& v) override {
    try {
      return FormatHL7DateLocal(v, "d?m?yyyy");
    } catch (const Exception&) {
      return "Invalid date: " + v;
    }
  }
};

class THL7TSConverter : public THL7FormattedConverter {
 public:
  explicit THL7TSConverter(TPITLineFactory& factory) : THL7FormattedConverter(factory, 20) {}

 protected:
  std::string Format(const std::string& v) override {
    const std::string text = FormatHL7DateTime(v, "d.m.yyyy hh:nn");
    return text == "Invalid date" ? "Invalid date time: " + v : text;
  }
};

class THL7TMConverter : public THL7FormattedConverter {
 public:
  explicit THL7TMConverter(TPITLineFactory& factory) : THL7FormattedConverter(factory, 15) {}

 protected:
  std::string Format(const std::string& v) override {
    try {
      return HL7TimeToDurationText(v);
    } catch (const Exception&) {
      return "Invalid Time: " + v;
    }
  }
};

class THL7CEConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields& obx) override {
    Ref<IHL7CE> ce = Supports<IHL7CE>(FirstValue(obx.OBX()));
    return ce ? static_cast<int32_t>((Text(ce.get()) + " " + obx.Flag()).size()) : 4;
  }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    Ref<IHL7CE> ce = Supports<IHL7CE>(FirstValue(obx.OBX()));
    const std::string e = ce ? Text(ce.get()) : CouldNotConvert(obx);
    const std::string line = factory_.NameColumn(obx).empty() ? "~SBLD~" + e + "~EBLD~" : factory_.StandardLine(obx, e);
    AddLine(pit, AbnormalWrap(obx, line));
  }

 private:
  static std::string Text(IHL7CE* ce) { return EncodeFormattingMarkers(CEToDisplayText(ce, false, false)); }
};

class THL7EDConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields&) override { return 40; }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    Ref<IHL7ED> ed = Supports<IHL7ED>(FirstValue(obx.OBX()));
    if (ed && IsRTF(obx)) {
      std::string data;
      ed->GetDecodedData(data);
      for (const std::string& line : SplitLines(data)) AddLine(pit, line);
      return;
    }
    AddLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, CouldNotConvert(obx))));
  }
};

class THL7RPConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  static bool IsEntry(TOBXFields& obx) {
    return obx.Identifier() == "ENTRY" || obx.Code()->GetAlternateIdentifier() == "ENTRY";
  }
  int32_t ValueWidth(TOBXFields& obx) override {
    Ref<IHL7RP> rp = Supports<IHL7RP>(FirstValue(obx.OBX()));
    if (!rp) return 4;
    if (IsEntry(obx)) return 0;
    const std::string text = EncodeFormattingMarkers(rp->GetApplicationID()->GetNameSpaceID()) + " " + obx.Flag();
    return std::min<int32_t>(static_cast<int32_t>(text.size()), 25);
  }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    Ref<IHL7RP> rp = Supports<IHL7RP>(FirstValue(obx.OBX()));
    std::string text;
    if (!rp) {
      text = CouldNotConvert(obx);
    } else if (!IsEntry(obx)) {
      text = EncodeFormattingMarkers(rp->GetApplicationID()->GetNameSpaceID() + ":" + rp->GetPointer());
    }
    if (text.empty()) return;
    AddLine(pit, (IsAbnormalFlag(obx.Flag()) ? "~FG04~" + text + "~FG99~" : "~SBLD~" + text + "~EBLD~"));
  }
};

class THL7STConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields& obx) override {
    if (factory_.IsReportOrComment(obx)) return 4;
    bool ok = false;
    const std::string& v = obx.Value(ok);
    int32_t width = ok ? static_cast<int32_t>(v.size() + 1 + obx.Flag().size()) : 0;
    if (width < 5) width = 4;
    return std::min(width, 25);
  }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    const std::string name = factory_.NameColumn(obx);
    const std::string& flag = obx.Flag();
    const bool abnormal = IsAbnormalFlag(flag);
    const std::string pre = abnormal ? "~FG04~" : "", post = abnormal ? "~FG99~" : "";
    const std::string tail = !obx.Units().empty() || !obx.Range().empty() || !flag.empty()
                                 ? " " + flag + " " + factory_.UnitsColumn(obx) + " " + TPITLineFactory::RangeText(obx)
                                 : "";
    const int32_t width = std::max<int32_t>(76 - static_cast<int32_t>(name.size() + tail.size()), 20);
    bool ok = false;
    const std::string& v = obx.Value(ok);
    TCharSet markers;
    markers.set(2);
    markers.set(3);
    Ref<IWordWrapper> wrapper;
    NewWordWrapper(v, markers, width, wrapper);
    TStringList wrapped;
    wrapper->Wrap(wrapped, false);
    std::vector<std::string> lines;
    for (int32_t i = 0; i < wrapped.Count(); ++i) lines.push_back(EncodeFormattingMarkers(wrapped[i]));
    if (lines.size() <= 1) {
      const std::string x = lines.empty() ? v : lines[0];
      const bool report = factory_.IsReportOrComment(obx);
      AddLine(pit, pre + (report ? "  " + x : factory_.StandardLine(obx, x)) + post);
      return;
    }
    AddLine(pit, pre + name + PadRight(lines[0], width) + tail + post);
    for (size_t i = 1; i < lines.size(); ++i) AddLine(pit, pre + std::string(name.size(), ' ') + lines[i] + post);
  }
};

class THL7FTConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields&) override { return 4; }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    const bool pitCode = IsPITCode(obx.Code());
    if (pitCode && !factory_.PITGroup) return;
    bool ok = false;
    if (IsRTF(obx)) {
      const std::string& v = obx.Value(ok);
      if (ok) {
        for (const std::string& line : SplitLines(v)) AddLine(pit, line);
        return;
      }
    }
    std::string text = OBXValueText(obx.OBX(), true, ok);
    if (ok) text = RemoveAll(RemoveAll(text, "~SBLD~"), "~EBLD~");
    const std::vector<std::string> lines = SplitLines(EncodeFormattingMarkers(text));
    if (factory_.IsReportOrComment(obx)) AddLine(pit);
    for (const std::string& line : lines) {
      if (!pitCode) {
        AddLine(pit, line);
      } else {
        pit.CodedLine(line, {"301 ", "309 "});
      }
    }
    AddLine(pit);
  }
};

class THL7TXConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields&) override { return 4; }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    if (IsPITCode(obx.Code()) && !factory_.PITGroup) return;
    std::string text;
    for (int32_t i = 0; i < std::max<int32_t>(obx.OBX()->GetObservationValueCount(), 1); ++i) {
      Ref<IHL7SimpleTypes> simple;
      try {
        simple = Supports<IHL7SimpleTypes>(obx.OBX()->GetObservationValue(i));
      } catch (const Exception&) {
      }
      text += (simple ? simple->GetSimpleTypeValue(true) : CouldNotConvert(obx)) + "\r\n";
    }
    for (const std::string& line : SplitLines(EncodeFormattingMarkers(text))) AddLine(pit, line);
    AddLine(pit, " ");
  }
};

}  // namespace

// ---- Markers -------------------------------------------------------------

std::string EncodeFormattingMarkers(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case 2: out += "~SBLD~"; break;
      case 3: out += "~EBLD~"; break;
      case 14: out += "~BG04~"; break;
      case 15: out += "~BG99~"; break;
      case 16: out += "~SUND~"; break;
      case 17: out += "~EUND~"; break;
      default: out += c;
    }
  }
  return out;
}

std::string OBXFlag(IOBX* obx) { return obx->GetAbnormalFlagCount() > 0 ? obx->GetAbnormalFlag(0) : ""; }

std::string OBXValueText(IOBX* obx, bool wrap, bool& ok) {
  Ref<IHL7SimpleTypes> simple = Supports<IHL7SimpleTypes>(FirstValue(obx));
  ok = static_cast<bool>(simple);
  return simple ? simple->GetSimpleTypeValue(wrap) : CouldNotConvert(obx);
}

// ---- TOBXFields --------------------------------------------------------

template <class Read>
const std::string& TOBXFields::Once(std::optional<std::string>& slot, Read read) {
  if (!slot) slot = read();
  return *slot;
}

IHL7CE* TOBXFields::Code() {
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
    flagged_ = obx_->GetAbnormalFlagCount() > 0;
    return flagged_ ? obx_->GetAbnormalFlag(0) : std::string();  // OBXFlag, counted once
  });
}
bool TOBXFields::Flagged() {
  Flag();
  return flagged_;
}
bool TOBXFields::ReportCode() {
  if (!reportCode_) reportCode_ = IsReportCode(Code());
  return *reportCode_;
}
const std::string& TOBXFields::Value(bool& ok) {
  Once(value_, [this] { return OBXValueText(obx_, false, valueOk_); });
  ok = valueOk_;
  return *value_;
}

// ---- TSpecificFormating ------------------------------------------------

TSpecificFormating::TSpecificFormating() {
  auto add = [this](const char* name, std::initializer_list<const char*> a, std::initializer_list<const char*> c) {
    TFormater& f = archetypes_[UpperCase(name)];
    for (const char* code : a)
      if (!f.A.insert(code).second) throw Exception(std::string("Duplicate formatting code ") + code);
    for (const char* code : c)
      if (!f.C.insert(code).second) throw Exception(std::string("Duplicate formatting code ") + code);
  };
  add("CEN-ELFTS.v1", {"14749-6", "1558-6", "14937-7", "2885-2", "2000-8"}, {});
  add("CEN-FULL-BLOOD-COUNT.v1", {}, {});
  add("CEN-FULL-BLOOD-COUNT.v2", {}, {});
  add("CEN-GASTROTRACT.v3", {"at0012", "at0018", "at0019", "at0020", "at0022", "at0023", "at0032"}, {});
  add("CEN-PapSmear.v3", {}, {"at0014", "at0015", "at0016", "at0017"});
}

const TSpecificFormating::TFormater* TSpecificFormating::Find(const std::string& archetype) const {
  auto found = archetypes_.find(UpperCase(archetype));
  return found == archetypes_.end() ? nullptr : &found->second;
}

bool TSpecificFormating::BlankLineBefore(IHL7CE* code, const std::string& archetype) {
  const TFormater* f = Find(archetype);
  if (!f) return false;
  if (code->GetNameOfCodingSystem() == "LN") return f->A.count(code->GetIdentifier()) > 0;
  const std::string alternate = code->GetAlternateIdentifier();
  return !alternate.empty() && f->A.count(alternate) > 0;
}

bool TSpecificFormating::NameSuppressed(IHL7CE* code, const std::string& archetype) {
  const TFormater* f = Find(archetype);
  if (!f) return false;
  if (code->GetNameOfCodingSystem() == "LN") return f->B.count(code->GetIdentifier()) > 0;
  if (code->GetNameOfAlternateCodingSystem() == "LN") return f->B.count(code->GetAlternateIdentifier()) > 0;
  return false;
}

void TSpecificFormating::GetFlags(IHL7CE* code, const std::string& archetype, bool& inC, bool& inA, bool& inB) {
  inC = inA = inB = false;
  const TFormater* f = Find(archetype);
  if (!f) return;
  std::string key = code->GetIdentifier();
  if (code->GetNameOfCodingSystem() != "LN" && code->GetNameOfAlternateCodingSystem() == "LN")
    key = code->GetAlternateIdentifier();
  inB = f->B.count(key) > 0;
  inA = f->A.count(key) > 0;
  inC = !inB && f->C.count(key) > 0;
}

namespace {
std::mutex gFormattingLock;
Ref<ISpecificFormatting> gFormatting;
}  // namespace

Ref<ISpecificFormatting> GetSpecificFormatting() {
  std::lock_guard<std::mutex> guard(gFormattingLock);
  if (!gFormatting) gFormatting = Ref<ISpecificFormatting>(new TSpecificFormating);
  return gFormatting;
}

void RegisterSpecificFormatting() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(360, "HL7SpecificFormatting", [] {}, [] {
      Ref<ISpecificFormatting> old;
      std::lock_guard<std::mutex> guard(gFormattingLock);
      old.swap(gFormatting);
    });
  });
}

// ---- TOBXConverter -----------------------------------------------------

void TOBXConverter::WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) {
  AddLine(pit, " Alert: Unable to convert data of type " + obx.ValueType());
}

int32_t TOBXConverter::ValueWidth(TOBXFields&) { return 45; }

// ---- TPITLineFactory ---------------------------------------------------

TPITLineFactory::TPITLineFactory() {
  for (const char* code : {"8251-1",  "8262-8",  "8264-4",  "8265-1",  "8266-9",  "8267-7",  "8268-5",  "8269-3",
                           "8270-1",  "8252-9",  "8253-7",  "8254-5",  "8255-2",  "8256-0",  "8257-8",  "8258-6",
                           "8259-4",  "8260-2",  "8261-0",  "8263-6",  "15412-0", "15413-8", "15414-6", "15415-3",
                           "15416-1", "15417-9", "15418-7", "15419-5", "15420-3", "15421-1", "15422-9", "15423-7",
                           "15424-5", "15425-2", "15426-0", "15427-8", "15428-6", "15429-4", "15430-2", "15431-0"})
    reportCodes_.insert(code);
  assert(std::all_of(reportCodes_.begin(), reportCodes_.end(), [](const std::string& code) {
    return std::none_of(code.begin(), code.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  }));
  converters_.emplace_back("NULL", std::make_unique<TOBXConverter>(*this));
  converters_.emplace_back("FT", std::make_unique<THL7FTConverter>(*this));
  converters_.emplace_back("ST", std::make_unique<THL7STConverter>(*this));
  converters_.emplace_back("NM", std::make_unique<THL7NMConverter>(*this));
  converters_.emplace_back("SN", std::make_unique<THL7SNConverter>(*this));
  converters_.emplace_back("DT", std::make_unique<THL7DTConverter>(*this));
  converters_.emplace_back("TS", std::make_unique<THL7TSConverter>(*this));
  converters_.emplace_back("TX", std::make_unique<THL7TXConverter>(*this));
  converters_.emplace_back("TM", std::make_unique<THL7TMConverter>(*this));
  converters_.emplace_back("CE", std::make_unique<THL7CEConverter>(*this));
  converters_.emplace_back("ED", std::make_unique<THL7EDConverter>(*this));
  converters_.emplace_back("RP", std::make_unique<THL7RPConverter>(*this));
}

TPITLineFactory::~TPITLineFactory() = default;

TOBXConverter& TPITLineFactory::ConverterFor(const std::string& valueType) {
  for (auto& [type, converter] : converters_)
    if (SameText(type, valueType)) return *converter;
  return *converters_.front().second;
}

bool TPITLineFactory::IsReportOrComment(const std::string& identifier, const std::string& text) const {
  // The codes hold no letters, so only the same text upper-cases to one.
  if (reportCodes_.count(identifier) > 0) return true;
  constexpr std::string_view kComment = "COMMENT";
  return std::search(text.begin(), text.end(), kComment.begin(), kComment.end(), [](char c, char k) {
           return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) == k;
         }) != text.end();
}

bool TPITLineFactory::IsReportOrComment(IHL7CE* code) const {
  return IsReportOrComment(code->GetIdentifier(), code->GetText());
}

bool TPITLineFactory::IsReportOrComment(TOBXFields& obx) const {
  if (!obx.reportOrComment_) obx.reportOrComment_ = IsReportOrComment(obx.Identifier(), obx.Text());
  return *obx.reportOrComment_;
}

std::string TPITLineFactory::NameColumn(TOBXFields& obx) {
  if (IsReportOrComment(obx)) return "";
  if (GetSpecificFormatting()->NameSuppressed(obx.Code(), CurrentArchetype))
    return std::string(static_cast<size_t>(std::max(NameWidth, 0)), ' ');
  return PadRight(obx.Text(), NameWidth);
}

std::string TPITLineFactory::ValueColumn(const std::string& text) const { return PadRight(text, ValueWidth); }

std::string TPITLineFactory::UnitsColumn(TOBXFields& obx) const { return PadRight(obx.Units(), UnitsWidth); }

std::string TPITLineFactory::RangeText(TOBXFields& obx) {
  const std::string& range = obx.Range();
  return range.empty() ? "" : "(" + range + ")";
}

std::string TPITLineFactory::StandardLine(TOBXFields& obx, const std::string& text) {
  return NameColumn(obx) + " " + ValueColumn(text + " " + obx.Flag()) + " " + UnitsColumn(obx) + " " + RangeText(obx);
}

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
  NameWidth = 10;
  ValueWidth = 12;
  UnitsWidth = 1;
  RangeWidth = 1;
  PITGroup = false;
  for (size_t i = 0; i < segments.size(); ++i) {
    TOBXFields& obx = segments[i];
    if (!obx.OBX()) continue;
    if (i == 0 && IsPITCode(obx.Code())) PITGroup = true;
    if (!IsReportOrComment(obx)) NameWidth = std::max<int32_t>(NameWidth, static_cast<int32_t>(obx.Text().size()));
    const std::string& valueType = obx.ValueType();
    ValueWidth = std::max(ValueWidth, ConverterFor(valueType).ValueWidth(obx));
    UnitsWidth = std::max<int32_t>(UnitsWidth, static_cast<int32_t>(obx.Units().size()));
    RangeWidth = std::max<int32_t>(RangeWidth, static_cast<int32_t>(obx.Range().size()) + 2);
    if (valueType == "CE" && IsOBXMarkerCode(obx.OBX())) break;  // only CE values are markers
  }
}

namespace {

bool IsPercentOfCount(TOBXFields& current, const std::string& type, TOBXFields* next) {
  // The cheap tests first: most OBX are no percentage.
  if (!next || type != "NM" || current.Units() != "%") return false;
  const std::string& nextType = next->ValueType();
  if (nextType != "NM" && nextType != "SN") return false;
  const std::string& a = current.Text();
  const std::string& b = next->Text();
  if (a.empty() || b.empty()) return false;
  return SameText(a, b) || SameText(a.substr(0, a.size() - 1) + " Count", b);
}

}  // namespace

void TPITLineFactory::WriteResults(IMESSAGE_ORU* view, TStringBuffer& buffer) {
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
  AddLine(pit);
  AddLine(pit, (obr ? obr->GetUniversal_Service_ID()->GetText() : std::string()));
  AddLine(pit);
  if (UnitsWidth > 1 && RangeWidth > 1) {
    AddLine(pit, std::string(static_cast<size_t>(NameWidth), ' ') + " " +
                        std::string(static_cast<size_t>(ValueWidth), ' ') + PadRight("Units", std::max(UnitsWidth, 5)) +
                        " " + " Ref Range");
    AddLine(pit);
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
    if (IsArchetypeOBX(current.OBX())) CurrentArchetype = GetOBXArchetypeName(current.OBX());
    const std::string subID = current.OBX()->GetObservation_SubID();
    const std::string& valueType = current.ValueType();
    if (valueType == "CE" && IsOBXMarkerCode(current.OBX()) && !subID.empty() && CurrentArchetype != "CEN-GASTROTRACT.v3")
      skipPrefix = subID;
    if (current.ReportCode() && !(count == 1 && i == 0)) continue;
    if (!skipPrefix.empty() && subID.rfind(skipPrefix, 0) == 0) continue;
    if (IsReportOrComment(current) || formatting->BlankLineBefore(code, CurrentArchetype)) AddLine(pit);
    if (IsPercentOfCount(current, valueType, next)) {
      bool ok = false;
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
    if (flagged && flag != "N") allNormal = allNormal && flag == "null";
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
    if (allNormal && result == "U") return "";
    return allNormal ? "Y" : "N";
  }
  return allNormal ? "Y" : "N";
}
