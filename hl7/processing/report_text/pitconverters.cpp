/*
 * Turns single observation values into PIT report lines, with one converter class per HL7 value
 * type. Each converter answers two questions: how wide its value column should be, and which lines
 * to write. Most fetch the value, fall back to a fault text when it has the wrong type, let the
 * line factory lay out name, value, units and range, and wrap the line in colour markers when the
 * flag is abnormal. Text types split or wrap their content into several lines instead. The list
 * built at the end ties each type code to its converter.
 */
#include "hl7/processing/report_text/pitconverters.h"

#include <algorithm>

#include "framework/core/strutils.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/report_text/textutils.h"
#include "platform/sysutils.h"

namespace {

// CR, LF and CRLF each end one line. Blank lines inside the text are kept, but a final line break
// adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b". An empty text gives no lines.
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

// The search goes on at the place of the cut, where the following text has moved up. what must not
// be empty, or the loop would find it at the same place forever.
std::string RemoveAll(std::string text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// Only the first character counts, in upper case. "H" and "LL" are abnormal; "N" and an empty flag
// are not.
bool IsAbnormalFlag(const std::string& flag) { return !flag.empty() && flag[0] != 'N' && flag[0] != 'S'; }

std::string AbnormalWrap(TOBXFields& obx, const std::string& line) {
  return IsAbnormalFlag(obx.Flag()) ? "~FG04~" + line + "~FG99~" : line;
}

std::string CouldNotConvert(IOBX* obx) { return "Could Not Convert Value of type: " + obx->GetValue_Type(); }
std::string CouldNotConvert(TOBXFields& obx) { return "Could Not Convert Value of type: " + obx.ValueType(); }

// A value that cannot be read comes back as null instead of an exception. The callers then treat
// it like a value of the wrong type and write the fault text.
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
    // Counts the value, a blank and the flag, plus 6: "12.5" with flag "H" gives 4+1+1+6 = 12. An
    // unreadable value asks for 4, as in several other converters.
    return ok ? static_cast<int32_t>(v.size() + 1 + obx.Flag().size()) + 6 : 4;
  }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string& suffix) override {
    bool ok = false;
    const std::string& v = obx.Value(ok);
    // The suffix belongs to a real value only. With ok false, v holds the fault text and is
    // written without it.
    ResultLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, ok ? v + suffix : v)));
  }
};

class THL7SNConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  // The four parts are joined without blanks, and parts left empty vanish: ">" and "100" give
  // ">100", while "1", ":" and "128" give "1:128".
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
    ResultLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, text)));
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
    // Format is reached only with a readable value, so the descendants need to handle malformed
    // content but not the fault text.
    ResultLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, ok ? Format(v) : v)));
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
      // The raw value is shown with the message, so a malformed date still reaches the reader and
      // the rest of the report is still written.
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
    // The date/time formatter is checked by its result text rather than by an exception. The
    // comparison depends on that exact wording.
    return text == "Invalid date" ? "Invalid date time: " + v : text;
  }
};

class THL7TMConverter : public THL7FormattedConverter {
 public:
  explicit THL7TMConverter(TPITLineFactory& factory) : THL7FormattedConverter(factory, 15) {}

 protected:
  std::string Format(const std::string& v) override {
    try {
      // The time is shown as a duration text, not as a clock time.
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
    // Without a name column there is nothing to align with, so the coded text stands alone in bold
    // instead of going through the standard layout.
    const std::string line = factory_.NameColumn(obx).empty() ? "~SBLD~" + e + "~EBLD~" : factory_.StandardLine(obx, e);
    ResultLine(pit, AbnormalWrap(obx, line));
  }

 private:
  // The display text may contain marker characters. Both the width and the written line use the
  // encoded form, so they agree.
  static std::string Text(IHL7CE* ce) { return EncodeFormattingMarkers(CEToDisplayText(ce, false, false)); }
};

class THL7EDConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields&) override { return 40; }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    Ref<IHL7ED> ed = Supports<IHL7ED>(FirstValue(obx.OBX()));
    // Only embedded data marked as RTF is written, line by line, without name column or flag
    // colour. Other embedded data gets the fault text below.
    if (ed && IsRTF(obx)) {
      std::string data;
      ed->GetDecodedData(data);
      for (const std::string& line : SplitLines(data)) ResultLine(pit, line);
      return;
    }
    ResultLine(pit, AbnormalWrap(obx, factory_.StandardLine(obx, CouldNotConvert(obx))));
  }
};

class THL7RPConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  // An entry reference is recognised by its identifier or its alternate identifier. It takes no
  // width and writes no line.
  static bool IsEntry(TOBXFields& obx) {
    return obx.Identifier() == "ENTRY" || obx.Code()->GetAlternateIdentifier() == "ENTRY";
  }
  int32_t ValueWidth(TOBXFields& obx) override {
    Ref<IHL7RP> rp = Supports<IHL7RP>(FirstValue(obx.OBX()));
    if (!rp) return 4;
    if (IsEntry(obx)) return 0;
    const std::string text = EncodeFormattingMarkers(rp->GetApplicationID()->GetNameSpaceID()) + " " + obx.Flag();
    // Long application names are capped, so one reference cannot widen the value column past 25.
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
    // Text is empty only for an entry reference: other references contain at least the colon, and
    // a failed value has its fault text.
    if (text.empty()) return;
    ResultLine(pit, (IsAbnormalFlag(obx.Flag()) ? "~FG04~" + text + "~FG99~" : "~SBLD~" + text + "~EBLD~"));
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
    // Short values share the minimum of 4 and long ones are capped at 25, since WriteLines wraps
    // them. "Positive" with flag "A" gives 8+1+1 = 10, while "Neg" without a flag stays at 4.
    if (width < 5) width = 4;
    return std::min(width, 25);
  }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    const std::string name = factory_.NameColumn(obx);
    const std::string& flag = obx.Flag();
    const bool abnormal = IsAbnormalFlag(flag);
    const std::string pre = abnormal ? "~FG04~" : "", post = abnormal ? "~FG99~" : "";
    // Flag, units and range go behind the first line only. When all three are empty the tail is
    // dropped, which leaves its room to the value.
    const std::string tail = !obx.Units().empty() || !obx.Range().empty() || !flag.empty()
                                 ? " " + flag + " " + factory_.UnitsColumn(obx) + " " + TPITLineFactory::RangeText(obx)
                                 : "";
    // Name, value and tail share 76 characters, but the value gets at least 20. A name of 30 and a
    // tail of 16 leave 30; a name of 50 and a tail of 20 would leave 6, so 20 is used. The sizes
    // are made signed before subtracting, otherwise a long name would give a huge width instead of
    // a negative one.
    const int32_t width = std::max<int32_t>(76 - static_cast<int32_t>(name.size() + tail.size()), 20);
    bool ok = false;
    const std::string& v = obx.Value(ok);
    TCharSet markers;
    // Characters 2 and 3 switch bold on and off and are handed to the wrapper as markers.
    markers.set(2);
    markers.set(3);
    Ref<IWordWrapper> wrapper;
    NewWordWrapper(v, markers, width, wrapper);
    TStringList wrapped;
    wrapper->Wrap(wrapped, false);
    std::vector<std::string> lines;
    // Encoding comes after wrapping: one marker character grows to six, which would otherwise
    // count towards the width and could be broken across two lines.
    for (int32_t i = 0; i < wrapped.Count(); ++i) lines.push_back(EncodeFormattingMarkers(wrapped[i]));
    if (lines.size() <= 1) {
      // The wrapper may return no line at all; the unwrapped value is used then, so a line is
      // still written.
      const std::string x = lines.empty() ? v : lines[0];
      const bool report = factory_.IsReportOrComment(obx);
      ResultLine(pit, pre + (report ? "  " + x : factory_.StandardLine(obx, x)) + post);
      return;
    }
    ResultLine(pit, pre + name + PadRight(lines[0], width) + tail + post);
    // Continuation lines are indented by the length of the name to stay under the value. Each line
    // opens and closes its own colour.
    for (size_t i = 1; i < lines.size(); ++i) ResultLine(pit, pre + std::string(name.size(), ' ') + lines[i] + post);
  }
};

class THL7FTConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields&) override { return 4; }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    const bool pitCode = IsPITCode(obx.Code());
    // PIT content is written only while the factory is handling a PIT group; otherwise this
    // observation leaves no trace in the output.
    if (pitCode && !factory_.PITGroup) return;
    bool ok = false;
    if (IsRTF(obx)) {
      const std::string& v = obx.Value(ok);
      // An RTF value that cannot be read falls through to the normal path, which writes the fault
      // text.
      if (ok) {
        for (const std::string& line : SplitLines(v)) ResultLine(pit, line);
        return;
      }
    }
    std::string text = OBXValueText(obx.OBX(), true, ok);
    // Removes bold markup written out in the value itself. It must run before the encoding below,
    // which turns characters 2 and 3 into the same markup, and that bold is meant to stay.
    if (ok) text = RemoveAll(RemoveAll(text, "~SBLD~"), "~EBLD~");
    const std::vector<std::string> lines = SplitLines(EncodeFormattingMarkers(text));
    if (factory_.IsReportOrComment(obx)) ResultLine(pit);
    for (const std::string& line : lines) {
      if (!pitCode) {
        ResultLine(pit, line);
      } else {
        // PIT text may bring its own line codes, so these lines go through CodedLine with the two
        // codes given here instead of being written as plain results.
        pit.CodedLine(line, {"301 ", "309 "});
      }
    }
    ResultLine(pit);
  }
};

class THL7TXConverter : public TOBXConverter {
 public:
  using TOBXConverter::TOBXConverter;
  int32_t ValueWidth(TOBXFields&) override { return 4; }
  void WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) override {
    if (IsPITCode(obx.Code()) && !factory_.PITGroup) return;
    std::string text;
    // Runs at least once, so an observation without values still yields a fault text instead of
    // nothing.
    for (int32_t i = 0; i < std::max<int32_t>(obx.OBX()->GetObservationValueCount(), 1); ++i) {
      Ref<IHL7SimpleTypes> simple;
      try {
        simple = Supports<IHL7SimpleTypes>(obx.OBX()->GetObservationValue(i));
      } catch (const Exception&) {
      }
      text += (simple ? simple->GetSimpleTypeValue(true) : CouldNotConvert(obx)) + "\r\n";
    }
    // Encoding leaves line breaks alone, so the repetitions joined above separate again here,
    // along with breaks inside a value.
    for (const std::string& line : SplitLines(EncodeFormattingMarkers(text))) ResultLine(pit, line);
    ResultLine(pit, " ");
  }
};

}  // namespace

// ---- Markers -------------------------------------------------------------

std::string EncodeFormattingMarkers(const std::string& text) {
  // Control characters become PIT markup and everything else is copied: character 2, "High",
  // character 3 gives "~SBLD~High~EBLD~". Tildes already in the text are not escaped, so existing
  // markup passes through.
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

// Only the first flag is used; further repetitions do not affect width or colour.
std::string OBXFlag(IOBX* obx) { return obx->GetAbnormalFlagCount() > 0 ? obx->GetAbnormalFlag(0) : ""; }

std::string OBXValueText(IOBX* obx, bool wrap, bool& ok) {
  Ref<IHL7SimpleTypes> simple = Supports<IHL7SimpleTypes>(FirstValue(obx));
  // With ok false the returned text is a message, not a value, so callers check ok before
  // formatting or editing it.
  ok = static_cast<bool>(simple);
  return simple ? simple->GetSimpleTypeValue(wrap) : CouldNotConvert(obx);
}


// ---- TOBXConverter -----------------------------------------------------

void TOBXConverter::WriteLines(TOBXFields& obx, TPITWriter& pit, const std::string&) {
  // The fallback for a type without its own class. It names the type, so the reader sees that a
  // result was left out.
  ResultLine(pit, " Alert: Unable to convert data of type " + obx.ValueType());
}

int32_t TOBXConverter::ValueWidth(TOBXFields&) { return 45; }

TOBXConverterList MakeOBXConverters(TPITLineFactory& factory) {
  TOBXConverterList converters;
  // The base class itself is entered here, giving the alert line and the width of 45. The other
  // keys are HL7 value type codes; a new converter class has no effect until it gets an entry in
  // this list.
  converters.emplace_back("NULL", std::make_unique<TOBXConverter>(factory));
  converters.emplace_back("FT", std::make_unique<THL7FTConverter>(factory));
  converters.emplace_back("ST", std::make_unique<THL7STConverter>(factory));
  converters.emplace_back("NM", std::make_unique<THL7NMConverter>(factory));
  converters.emplace_back("SN", std::make_unique<THL7SNConverter>(factory));
  converters.emplace_back("DT", std::make_unique<THL7DTConverter>(factory));
  converters.emplace_back("TS", std::make_unique<THL7TSConverter>(factory));
  converters.emplace_back("TX", std::make_unique<THL7TXConverter>(factory));
  converters.emplace_back("TM", std::make_unique<THL7TMConverter>(factory));
  converters.emplace_back("CE", std::make_unique<THL7CEConverter>(factory));
  converters.emplace_back("ED", std::make_unique<THL7EDConverter>(factory));
  converters.emplace_back("RP", std::make_unique<THL7RPConverter>(factory));
  return converters;
}
