#pragma once
// The result section of a PIT report: TPITLineFactory writes the "301"
// lines of one order group, each OBX as a column-aligned row (name, value
// with its flag, units, reference range) or as wrapped text, chosen by the
// OBX value type (the converters of pitconverters.h), and gives the
// group's normal-result flag (line 210). Per-archetype rules
// (specificformatting.h) add blank lines before chosen codes or leave names
// out.
//
//   TPITLineFactory lines;
//   TStringBuffer buffer(4096, 4096);
//   lines.WriteResults(oru, buffer);       // oru positioned on one order group
//   std::string normal = lines.NormalFlag(oru);   // "Y", "N" or ""
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "hl7/processing/readers/readerintf.h"
#include "hl7/processing/report_text/pitwriter.h"
#include "hl7/processing/report_text/specificformatting.h"

// Control characters 2, 3 and 14 to 17 as their six-character markers
// ("~SBLD~", "~EBLD~", "~BG04~", "~BG99~", "~SUND~", "~EUND~").
std::string EncodeFormattingMarkers(const std::string& text);

class TPITLineFactory;

// One OBX as the result lines read it: each part read from the segment when
// first asked and kept, so the measuring pass, the writing pass and the
// columns of one row share one reading. Only for reading: the segment must
// not change while this is used.
class TOBXFields {
 public:
  explicit TOBXFields(IOBX* obx) : obx_(obx) {}
  IOBX* OBX() const { return obx_; }
  IHL7CE* Code();                   // OBX-3
  const std::string& Identifier();  // OBX-3.1
  const std::string& Text();        // OBX-3.2
  const std::string& ValueType();   // OBX-2
  const std::string& Units();       // OBX-6.1
  const std::string& Range();       // OBX-7
  const std::string& Flag();        // OBXFlag
  bool Flagged();                   // OBX-8 has a repetition
  bool ReportCode();                // IsReportCode of OBX-3
  // OBXValueText(obx, false, ok).
  const std::string& Value(bool& ok);

 private:
  friend class TPITLineFactory;
  template <class Read>
  const std::string& Once(std::optional<std::string>& slot, Read read);

  IOBX* obx_;
  Ref<IHL7CE> code_;
  std::optional<std::string> identifier_, text_, valueType_, units_, range_, flag_, value_;
  bool valueOk_ = false, flagged_ = false;
  std::optional<bool> reportOrComment_, reportCode_;
};

// Writes the lines of one OBX value type.
class TOBXConverter : public TObject {
 public:
  explicit TOBXConverter(TPITLineFactory& factory) : factory_(factory) {}
  virtual void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string& suffix);
  virtual int32_t ValueWidth(TOBXFields& obx);

 protected:
  TPITLineFactory& factory_;
};

// The OBX segments of a result in order, each looked up once (a null
// entry where the view answers none); the view is left at the last one.
using TOBXSegments = std::vector<Ref<IOBX>>;
TOBXSegments OBXSegments(IMESSAGE_ORU* view);
// The fields of each of segments, which must outlive them.
using TOBXFieldList = std::vector<TOBXFields>;
TOBXFieldList OBXFields(const TOBXSegments& segments);

// The converters by value type, the fallback first.
using TOBXConverterList = std::vector<std::pair<std::string, std::unique_ptr<TOBXConverter>>>;

class TPITLineFactory : public TObject {
 public:
  TPITLineFactory();
  ~TPITLineFactory() override;

  void WriteResults(IMESSAGE_ORU* view, TStringBuffer& buffer);
  std::string NormalFlag(IMESSAGE_ORU* view);
  // The same over the result's segments already looked up, so that one
  // conversion walks them once.
  void WriteResults(const TOBXSegments& segments, IOBR* obr, TStringBuffer& buffer);
  std::string NormalFlag(const TOBXSegments& segments);
  // The same over fields that both share, through the writer of a report.
  void WriteResults(TOBXFieldList& fields, IOBR* obr, TPITWriter& pit);
  std::string NormalFlag(TOBXFieldList& fields);

  // The column texts of one OBX, as the converters write them.
  std::string NameColumn(IOBX* obx);
  std::string ValueColumn(const std::string& text) const;
  std::string UnitsColumn(IOBX* obx) const;
  static std::string RangeText(IOBX* obx);
  std::string StandardLine(IOBX* obx, const std::string& text);
  bool IsReportOrComment(IHL7CE* code) const;
  // The same over parts read once.
  std::string NameColumn(TOBXFields& obx);
  std::string UnitsColumn(TOBXFields& obx) const;
  static std::string RangeText(TOBXFields& obx);
  std::string StandardLine(TOBXFields& obx, const std::string& text);
  bool IsReportOrComment(TOBXFields& obx) const;

  int32_t NameWidth = 10, ValueWidth = 12, UnitsWidth = 1, RangeWidth = 1;
  bool PITGroup = false;
  std::string CurrentArchetype;

 private:
  TOBXConverter& ConverterFor(const std::string& valueType);
  void Measure(TOBXFieldList& segments);
  bool IsReportOrComment(const std::string& identifier, const std::string& text) const;

  std::set<std::string> reportCodes_;  // digits and hyphens only
  TOBXConverterList converters_;
};

// A "301" result line: the code, a blank, the text.
void ResultLine(TPITWriter& pit, const std::string& text = {});
// OBX-8's first repetition, "" when there is none.
std::string OBXFlag(IOBX* obx);
// OBX-5 as simple text (wrapping as asked); ok false, and the "Could Not
// Convert" text, when the value has no simple-text form.
std::string OBXValueText(IOBX* obx, bool wrap, bool& ok);
