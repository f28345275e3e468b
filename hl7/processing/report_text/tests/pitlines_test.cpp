// PIT result lines of one order group, read through the ORU reader: each
// converter's lines from one-OBX groups, percent-of-count pairs, report
// and comment codes, the units heading, archetype rules, and the normal flag.
#include <gtest/gtest.h>

#include "framework/app/displayformats.h"
#include "hl7/processing/readers/oruprocess.h"
#include "hl7/processing/report_text/pitlines.h"

namespace {

const char* kHead = "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\rPID|1||P1\rOBR|1|||FBC^Full blood count^L\r";

// The group's lines after the three title lines (and the units heading when there is one).
std::vector<std::string> Lines(const std::string& observations, TPITLineFactory& factory, bool dropHeading = true) {
  Ref<IProcessORU> reader(new TdmORUProcess);
  reader->LoadFromText(std::string(kHead) + observations);
  Ref<IMESSAGE_ORU> oru = reader->GetORU(0);
  TStringBuffer buffer(1024, 1024);
  factory.WriteResults(oru.get(), buffer);
  std::vector<std::string> lines;
  const std::string text = buffer.CopyText();
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (dropHeading) {
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "301 Full blood count");
    lines.erase(lines.begin(), lines.begin() + 3);
    if (!lines.empty() && lines[0].find("Ref Range") != std::string::npos) lines.erase(lines.begin(), lines.begin() + 2);
  }
  return lines;
}

std::vector<std::string> Lines(const std::string& observations) {
  TPITLineFactory factory;
  return Lines(observations, factory);
}

std::string Flag(const std::string& observations) {
  Ref<IProcessORU> reader(new TdmORUProcess);
  reader->LoadFromText(std::string(kHead) + observations);
  TPITLineFactory factory;
  return factory.NormalFlag(reader->GetORU(0).get());
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(PITLinesTest, OneLinePerConverter) {
  // A DT value takes the user's date separator (the locale's by default).
  const std::string sep(1, FrameworkDateSeparator());
  const struct {
    const char* name;
    std::string obx;
    Strings lines;
  } cases[] = {
      // Name 10, value 12 at least; the standard line: name, value and flag, units, range.
      {"NM", "OBX|1|NM|HB^Hb^LN||140|g/L|115-165", {"301 Hb         140          g/L (115-165)"}},
      {"NM abnormal", "OBX|1|NM|HB^Hb^LN||170|g/L|115-165|H",
       {"301 ~FG04~Hb         170 H        g/L (115-165)~FG99~"}},
      {"SN", "OBX|1|SN|EGFR^eGFR^LN||>^90|mL/min", {"301 eGFR       >90          mL/min "}},
      {"DT", "OBX|1|DT|D^Date^L||20240307", {"301 Date       7" + sep + "3" + sep + "2024       "}},
      {"TS", "OBX|1|TS|T^Taken^L||202403070915", {"301 Taken      7.3.2024 09:15         "}},
      {"TM", "OBX|1|TM|T^Time^L||0130", {"301 Time       1 hrs 30 mins     "}},
      {"CE", "OBX|1|CE|ORG^Organism^L||ECOLI^E. coli^L", {"301 Organism   E. coli        "}},
      {"CE as a comment: bold", "OBX|1|CE|C^Comment^L||X^Seen^L", {"301 ", "301 ~SBLD~Seen~EBLD~"}},
      {"RP", "OBX|1|RP|IMG^Image^L||img7^PACS^IM", {"301 ~SBLD~PACS:img7~EBLD~"}},
      {"unknown type", "OBX|1|ZZ|X^Odd^L||v", {"301  Alert: Unable to convert data of type ZZ"}},
      {"ED not RTF", "OBX|1|ED|PDF^Report^L||^AP^PDF^Base64^QUJD",
       {"301 Report     Could Not Convert Value of type: ED        "}},
      {"ST short", "OBX|1|ST|S^Status^L||final", {"301 Status     final          "}},
      {"FT", "OBX|1|FT|F^Notes^L||line one\\.br\\line two", {"301 line one", "301 line two", "301 "}},
      // The segment classes give a TX value type as FT.
      {"TX through the FT converter", "OBX|1|TX|X^Text^L||first~second", {"301 first", "301 second", "301 "}},
      {"a report code alone is written", "OBX|1|ST|REPORT^Report^LN||see text", {"301 Report     see text       "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(c.obx + "\r"), c.lines);
  }
}

TEST(PITLinesTest, TheUnitsHeadingAndLongText) {
  TPITLineFactory factory;
  const Strings all = Lines("OBX|1|NM|HB^Haemoglobin^LN||140|g/L|115-165\r", factory, false);
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(all[0], "301 ");
  EXPECT_EQ(all[2], "301 ");
  // Name 11, value 12 ("140 " + 6 = 10 < 12), units "Units" (5), then " Ref Range".
  EXPECT_EQ(all[3], "301 " + std::string(11, ' ') + " " + std::string(12, ' ') + "Units" + " " + " Ref Range");
  EXPECT_EQ(all[4], "301 ");
  // Single-character units: no heading.
  EXPECT_EQ(Lines("OBX|1|NM|HB^Hb^LN||140\r", factory, false).size(), 4u);

  // A long ST value wraps at 76 less the name and the tail; continuation
  // lines are indented by the name column.
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho";
  const Strings wrapped = Lines("OBX|1|ST|S^Status^L||" + words + "|mm\r");
  ASSERT_EQ(wrapped.size(), 2u);
  EXPECT_EQ(wrapped[0].rfind("301 Status    alpha beta", 0), 0u) << wrapped[0];
  EXPECT_NE(wrapped[0].find("   mm "), std::string::npos) << wrapped[0];
  EXPECT_EQ(wrapped[1], "301           lambda mu nu xi omicron pi rho");
}

TEST(PITLinesTest, PercentsJoinTheirCounts) {
  // A percentage before its count joins the count's line.
  EXPECT_EQ(Lines("OBX|1|NM|NP^Neutrophils^LN||60|%\rOBX|2|NM|NC^Neutrophil Count^LN||4.2|10*9/L\r"
                  "OBX|3|NM|LP^Lymphocytes^LN||30|%\rOBX|4|NM|LC^Lymphocytes^LN||2.0|10*9/L\r"
                  "OBX|5|NM|HB^Hb^LN||140|g/L\r"),
            (Strings{"301 Neutrophil Count 4.2 (60 %)   10*9/L ", "301 Lymphocytes      2.0 (30 %)   10*9/L ",
                     "301 Hb               140          g/L    "}));
  // The same pair at the last two places prints as two lines.
  EXPECT_EQ(Lines("OBX|1|NM|NP^Neutrophils^LN||60|%\rOBX|2|NM|NC^Neutrophils^LN||4.2|10*9/L\r").size(), 2u);
}

TEST(PITLinesTest, ReportCodesCommentsAndArchetypes) {
  // With other observations the report code is left out.
  EXPECT_EQ(Lines("OBX|1|ST|REPORT^Report^LN||see text\rOBX|2|NM|HB^Hb^LN||140\r"),
            (Strings{"301 Hb         140            "}));
  // A report-section code writes a blank line and no name.
  EXPECT_EQ(Lines("OBX|1|ST|8251-1^Section^LN||abc\rOBX|2|NM|HB^Hb^LN||140\r"),
            (Strings{"301 ", "301   abc", "301 Hb         140            "}));

  // The archetype's list A puts a blank line before its codes.
  Ref<ISpecificFormatting> rules = GetSpecificFormatting();
  EXPECT_EQ(rules.get(), GetSpecificFormatting().get());
  EXPECT_EQ(Lines("OBX|1|ST|ARCHETYPE^Archetype^L^^^CEN-ELFTS.v1||m\rOBX|2|NM|1558-6^Glucose^LN||5.5\r"
                  "OBX|3|NM|X^Other^LN||1\r"),
            (Strings{"301 Archetype  m              ", "301 ", "301 Glucose    5.5            ", "301 Other      1              "}));
  struct {
    const char* code;
    const char* archetype;
    bool blank, inA, inC;
  } rows[] = {
      {"2885-2^Protein^LN", "cen-elfts.V1", true, true, false},
      {"X^Protein^L^2885-2^P^LN", "CEN-ELFTS.v1", true, true, false},
      {"2885-2^Protein^LN", "CEN-OTHER.v1", false, false, false},
      // Outside LN the blank line looks at the alternate code, the flags at the code itself.
      {"AT0012^x^L^at0012^y^L", "CEN-GASTROTRACT.v3", true, false, false},
      {"at0014^x^L", "CEN-PapSmear.v3", false, false, true},
  };
  TStringList dummy;
  for (const auto& r : rows) {
    Ref<IProcessORU> reader(new TdmORUProcess);
    reader->LoadFromText(std::string(kHead) + "OBX|1|CE|" + r.code + "||v\r");
    Ref<IOBX> obx = reader->GetORU(0)->GetOBX();
    Ref<IHL7CE> code = obx->GetObservation_Identifier();
    EXPECT_EQ(rules->BlankLineBefore(code.get(), r.archetype), r.blank) << r.code;
    bool inC = false, inA = false, inB = true;
    rules->GetFlags(code.get(), r.archetype, inC, inA, inB);
    EXPECT_EQ(inA, r.inA) << r.code;
    EXPECT_EQ(inC, r.inC) << r.code;
    EXPECT_FALSE(inB);
    EXPECT_FALSE(rules->NameSuppressed(code.get(), r.archetype));
  }
}

TEST(PITLinesTest, NormalFlag) {
  const struct {
    const char* obx;
    const char* flag;
  } cases[] = {
      {"OBX|1|NM|A^A^L||1|||N\rOBX|2|NM|B^B^L||2|||null\r", "Y"},
      {"OBX|1|NM|A^A^L||1|||N\rOBX|2|NM|B^B^L||2|||H\r", "N"},
      {"OBX|1|NM|A^A^L||1\r", "Y"},
      {"OBX|1|ST|REPORT^R^LN||x|||N\r", "Y"},
      {"OBX|1|ST|REPORT^R^LN||x|||A\r", "N"},
      {"OBX|1|ST|REPORT^R^LN||x\r", ""},
      {"OBX|1|ST|REPORT^R^LN||x\rOBX|2|NM|B^B^L||2|||H\r", "N"},
  };
  for (const auto& c : cases) EXPECT_EQ(Flag(c.obx), c.flag) << c.obx;

  EXPECT_EQ(EncodeFormattingMarkers(std::string("a\x02" "b\x03" "c\x10" "d\x11" "e\x0e" "f\x0f" "g")), "a~SBLD~b~EBLD~c~SUND~d~EUND~e~BG04~f~BG99~g");
  EXPECT_EQ(EncodeFormattingMarkers(""), "");
}
