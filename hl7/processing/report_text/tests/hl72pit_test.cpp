// The ORU-to-PIT converter: golden reports written from the line rules (a
// message with a file header, a batch of three without one, cumulative
// lines for a single message), doctor-name modes, run numbers, the marker
// filter and the display text.
#include <gtest/gtest.h>

#include <cctype>

#include "hl7/processing/readers/oruprocess.h"
#include "hl7/processing/report_text/hl72pit.h"

namespace {

// The fixed "now" of every converter here. It shows up in the 999 line as 07/05/2024 08:30:00, and
// in the 003 line when the file has no creation time.
const TDateTime kNow = EncodeDate(2024, 5, 7) + EncodeTime(8, 30, 0, 0);

std::string Sp(size_t n) { return std::string(n, ' '); }
// A rule line: the three-digit code, a blank and 75 dashes, 79 characters in all.
std::string Dashes(const char* code) { return std::string(code) + " " + std::string(75, '-'); }

// A run of -1 leaves the run number to FHS-11 of the file; other values, negative ones included,
// are used as given (see the runs table below). The clock is replaced so that golden texts do not
// depend on the day of the test.
Ref<THL72PIT> Converter(int32_t run = -1) {
  Ref<THL72PIT> pit(new THL72PIT("Quendrix", run));
  pit->Clock = [] { return kNow; };
  return pit;
}

// Splits on the CR LF pair only, so a lone CR or LF stays inside its line where a test can find
// it. A text ending in CR LF gives no empty last line. For a last piece without a break, end is
// npos and substr cuts the oversized count down to what is left.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// The patient has two identifiers: the SR one becomes "Your Reference" and the MC one the Medicare
// number. PV1-9 (SMITH) is the addressee and OBR-16 (JONES) the referring doctor. The second OBX
// carries the flag H, so the message has one normal and one abnormal line.
const std::string kMessage =
    "MSH|^~\\&|LAB|HOSP|||20240506||ORU^R01|M1|P|2.3.1\r"
    "PID|1||P1^^^^SR~3141592631^^^AUSHIC^MC||CITIZEN^JANE||19700315|F|||1 Main St^^Town^NSW^2000||^PRN^PH^^^02^99998888\r"
    "PV1|1|O|||||||4410^SMITH^JOHN^A^^DR\r"
    "OBR|1||F123^LAB|FBC^Full blood count^L|||202405051000||||||||BLD&Blood|0191^JONES^ANN^^^DR||||||202405061130|||F||^^^^^R\r"
    "OBX|1|NM|HB^Haemoglobin^LN||140|g/L|115-165||||F\r"
    "OBX|2|NM|WCC^White cells^LN||12.5|x10*9/L|4.0-11.0|H|||F\r";

// The patient block of kMessage, from the rules.
std::vector<std::string> Block() {
  // Padded fields are written as text plus filling, so that the widths can be checked.
  // CITIZEN,JANE has 12 characters and Sp(20) brings it to 32, the same width as both doctors (DR
  // JOHN A SMITH is 15 plus 17). The address (24 plus 29) and the test name (16 plus 37) both come
  // to 53.
  return {
      "100 Start Patient  :      CITIZEN,JANE" + Sp(20),
      "101" + Sp(23) + "1 Main St, Town NSW 2000" + Sp(29),
      "104                       Birthdate: 15/03/1970    Age: Y54    Sex: F",
      "105                       Telephone: 02 99998888" + Sp(5),
      "109   ",
      "110 Your Reference :      P1" + Sp(9),
      "111 ZV  Reference  :      F123",
      "112 Medicare Number:      3141592631",
      "115 Phone Enquiries:      " + Sp(32) + " " + Sp(12),
      "119   ",
      "121 Referred by    :      DR ANN JONES" + Sp(20),
      "123 Addressee      :      DR JOHN A SMITH" + Sp(17) + "  4410",
      "129   ",
      "200 Start of Result:",
      "201 Specimen       :      Blood",
      "203 Requested      :      05/05/2024",
      "204 Collected      :      05/05/2024  10:00",
      "205 Name of Test   :      Full blood count" + Sp(37),
      "206 Reported       :      06/05/2024  11:30",
      "207 Confidential   :      N",
      "208 Test Category  :      R",
      "209   ",
      "210 Normal Result  :      N",
      "299   ",
      // Name 11, value 12, units 7, range 10; the abnormal line loses its colour markers.
      "301 ",
      "301 Full blood count",
      "301 ",
      "301 " + Sp(11) + " " + Sp(12) + "Units  " + "  Ref Range",
      "301 ",
      "301 Haemoglobin 140          g/L     (115-165)",
      "301 White cells 12.5 H       x10*9/L (4.0-11.0)",
      "309   ",
      "319   ",
      "390 End of Report  :",
      Dashes("399"),
  };
}

}  // namespace

TEST(HL72PITTest, AMessageWithAFileHeader) {
  // FHS-7 supplies the creation time, FHS-9 the file name, whose extension turns into .PIT, and
  // FHS-11 the run number 7.
  const std::string batch = "FHS|^~\\&|LAB||||202405061200||RUN7.HL7||7\rBHS|^~\\&|LAB\r" + kMessage + "BTS|1\rFTS|1\r";
  std::string text, fileName;
  Converter()->Convert(batch, "SURG1", nullptr, false, text, fileName);
  EXPECT_EQ(fileName, "RUN7.PIT");
  // Both dates of the 004 line are OBR-22 of the only message, so the period starts and ends at
  // the same minute. The creation time comes from the file header, but the 999 line takes the
  // clock's time.
  std::vector<std::string> expected = {
      "001 Quendrix" + Sp(50) + " 07 01/07/1996",
      "002   ",
      "003 Report Run Number: 7    Created:   06/05/2024     at    12:00:00",
      "004 Surgery: SURG1  Reports: 06/05/2024 11:30:00  to  06/05/2024 11:30:00       ",
      Dashes("009"),
      "010 DR JOHN A SMITH" + Sp(17) + Sp(13) + "4410",
      Dashes("019"),
      "020 Your Ref.   Patient Name                   Lab Ref.        Test",
      "021 P1" + Sp(9) + " CITIZEN,JANE" + Sp(19) + Sp(12) + Sp(4) + "Full blood count",
      Dashes("029"),
  };
  // The patient block stands between the 029 rule and the closing 999 line. Comparing whole
  // vectors also pins the order and the number of lines.
  for (const std::string& line : Block()) expected.push_back(line);
  expected.push_back("999 END OF LISTING - Run Number:7     07/05/2024  08:30:00");
  EXPECT_EQ(SplitLines(text), expected);
}

TEST(HL72PITTest, ABatchOfThreeWithoutAFileHeader) {
  std::string batch;
  for (const char* id : {"M1", "M2", "M3"}) {
    std::string message = kMessage;
    // The search includes both separators and replaces all 4 characters of "|M1|", so only the
    // message control ID changes. The three messages are otherwise equal, which is why one doctor
    // and one period are expected for all of them.
    message.replace(message.find("|M1|"), 4, std::string("|") + id + "|");
    batch += message;
  }
  std::string text, fileName;
  Ref<ICumulativeSpecification> cumulative = Converter()->NewCumulativeSpecification();
  // A cumulative specification is passed on purpose: with three messages it must have no effect,
  // which the loop below checks line by line. The true argument asks for a rerun, seen at the end
  // of the 004 line.
  Converter()->Convert(batch, "S", cumulative.get(), true, text, fileName);
  // Without FHS-9 the name comes from the control ID of the first message.
  EXPECT_EQ(fileName, "M1.PIT");
  const std::vector<std::string> lines = SplitLines(text);
  // Without FHS-7 the creation time is now; without FHS-11 the run number is 1.
  EXPECT_EQ(lines[2], "003 Report Run Number: 1    Created:   07/05/2024     at    08:30:00");
  EXPECT_EQ(lines[3], "004 Surgery: S      Reports: 06/05/2024 11:30:00  to  06/05/2024 11:30:00  Rerun");
  EXPECT_EQ(lines[5].rfind("010 DR JOHN A SMITH", 0), 0u);  // one doctor, listed once
  EXPECT_EQ(lines[6], Dashes("019"));
  // Each comparison adds 0 or 1. Calling rfind with position 0 tests only the start of the line,
  // so a code inside a text does not count.
  size_t lines021 = 0, blocks = 0, ends = 0, listings = 0;
  for (const std::string& line : lines) {
    lines021 += line.rfind("021 ", 0) == 0;
    blocks += line.rfind("100 ", 0) == 0;
    ends += line == Dashes("399");
    listings += line.rfind("999 ", 0) == 0;
    EXPECT_EQ(line.find("Cumulative"), std::string::npos);  // only for a single message
  }
  EXPECT_EQ(lines021, 3u);
  EXPECT_EQ(blocks, 3u);
  EXPECT_EQ(ends, 3u);
  EXPECT_EQ(listings, 1u);
  EXPECT_EQ(lines.back(), "999 END OF LISTING - Run Number:1     07/05/2024  08:30:00");

  // The display text is the first patient block.
  std::string display;
  Converter()->ConvertToDisplay(batch, nullptr, display);
  std::vector<std::string> block = Block();
  block.pop_back();  // it ends at the 390 line
  EXPECT_EQ(SplitLines(display), block);

  // No message: nothing, no error.
  Converter()->Convert("FHS|^~\\&|LAB\rFTS|0\r", "S", nullptr, false, text, fileName);
  // Both strings still held the report of the batch, so this also proves that Convert clears its
  // outputs when there is nothing to write.
  EXPECT_EQ(text, "");
  EXPECT_EQ(fileName, "");
}

TEST(HL72PITTest, CumulativeLinesFollowASingleMessage) {
  Ref<THL72PIT> pit = Converter();
  std::string query;
  // Convert gets its series formatter from this factory, so the stub query below answers in place
  // of the server. The query string is captured by reference and read after Convert has run.
  pit->SeriesFormatter = [&query] {
    Ref<THL7SeriesFormatter> series(new THL7SeriesFormatter);
    series->SetPriorResultsQuery([&query](IPID*, IHL7CEList* codes, int32_t max, const std::string&,
                                          const std::string&, std::string& reply) {
      // Records what the converter asked for: the first wanted code and the column limit. With the
      // code HB and the default of 3 columns this gives "HB 3".
      query = codes->GetItem(0)->GetIdentifier() + " " + std::to_string(max);
      reply = kMessage;  // one prior result of the same tests
      return true;
    });
    return Ref<IHL7SeriesFormatter>(series.get());
  };
  Ref<ICumulativeSpecification> cumulative = pit->NewCumulativeSpecification();
  EXPECT_EQ(cumulative->GetMaxColumns(), 3);
  // Only HB is wanted, so the white cells of the same message belong to the ordinary lines and not
  // to the cumulative ones.
  cumulative->SetCodes(Ref<IHL7CEList>(static_cast<IHL7CEList*>(new TCEDecoder("HB^^LN"))).get());
  std::string text, fileName;
  pit->Convert(kMessage, "S", cumulative.get(), false, text, fileName);
  EXPECT_EQ(query, "HB 3");
  const std::vector<std::string> lines = SplitLines(text);
  auto at = std::find(lines.begin(), lines.end(), "301 ~FG01~Cumulative results~FG99~");
  ASSERT_NE(at, lines.end()) << text;
  // The two lines before the heading are the last ordinary result and a blank 301 line, which
  // fixes the place of the cumulative part right after the results.
  EXPECT_EQ(*(at - 2), "301 White cells 12.5 H       x10*9/L (4.0-11.0)");
  EXPECT_EQ(*(at - 1), "301 ");
  // The cumulative lines keep their markers and come before the 309 line.
  auto end = std::find(at, lines.end(), "309   ");
  ASSERT_NE(end, lines.end());
  // The search starts at the heading because the ordinary results already hold a 301 Haemoglobin
  // line, which would satisfy the check even if the cumulative table had no row.
  EXPECT_NE(std::find_if(at, end, [](const std::string& l) { return l.rfind("301 Haemoglobin", 0) == 0; }), end);
}

TEST(HL72PITTest, DoctorNamesRunNumbersAndMarkers) {
  Ref<IProcessORU> reader(new TdmORUProcess);
  reader->LoadFromText(
      "MSH|^~\\&|LAB|HOSP|||20240506||ORU^R01|M1|P|2.3.1\rPID|1\rPV1|1|O|||||||7^LEE^Ann^Beth^^Dr\rOBR|1\r");
  Ref<IHL7XCN> doctor = reader->GetORU(0)->GetPV1()->GetConsulting_Doctor(0);
  // The index is the mode. Modes 0 to 3 put the given names first and 4 to 7 the surname, each
  // group in the same order: given name with middle initial, given name, both initials, first
  // initial. The two blanks before B in modes 4 and 6 are part of the expected text.
  const char* modes[] = {"Dr Ann B LEE", "Dr Ann LEE", "Dr A B LEE", "Dr A LEE",
                         "LEE, Dr Ann  B", "LEE, Dr Ann", "LEE, Dr A  B", "LEE, Dr A"};
  for (int32_t mode = 0; mode < 8; ++mode) EXPECT_EQ(PITDoctorName(doctor.get(), mode), modes[mode]) << mode;
  // A mode outside 0 to 7 gives the form of mode 0.
  EXPECT_EQ(PITDoctorName(doctor.get(), 9), modes[0]);

  // The run number is printed in four places, left-aligned, and wraps at 10000: 10250 gives 250,
  // 12345 gives 2345 and -5 gives 9995. With -1 the FHS-11 text decides, and one that is no
  // number, such as "x", gives 1.
  const struct {
    int32_t run;
    const char* fhs11;
    const char* printed;
  } runs[] = {{10250, "", "250 "}, {12345, "", "2345"}, {-1, "7", "7   "}, {-1, "x", "1   "}, {-5, "", "9995"}};
  for (const auto& r : runs) {
    std::string text, fileName;
    Converter(r.run)->Convert(std::string("FHS|^~\\&|LAB||||||F.HL7||") + r.fhs11 + "\r" + kMessage, "S", nullptr,
                              false, text, fileName);
    // "003 Report Run Number: " is 23 characters long, so the four places of the number start at
    // offset 23.
    EXPECT_EQ(SplitLines(text)[2].substr(23, 4), r.printed) << r.run << " " << r.fhs11;
  }

  // Colour markers vanish, while bold ones are kept in pairs. In the third case the second ~EBLD~
  // closes nothing and the second ~SBLD~ opens inside an open run, so both are dropped. An open
  // run is closed only in front of a line break, which is why a bare "~SBLD~" comes back
  // unchanged. ~FG4~ has one digit too few to be a marker and stays.
  const struct {
    const char* in;
    const char* out;
  } markers[] = {
      {"301 ~FG04~High~FG99~\r\n", "301 High\r\n"},
      {"301 ~SBLD~Bold\r\n", "301 ~SBLD~Bold~EBLD~\r\n"},
      {"301 ~SBLD~a~EBLD~ ~EBLD~b ~SBLD~c~SBLD~d~EBLD~\r\n", "301 ~SBLD~a~EBLD~ b ~SBLD~cd~EBLD~\r\n"},
      {"301 plain\r\n", "301 plain\r\n"},
      {"301 ~SBLD~a~FG04~\r\n", "301 ~SBLD~a~EBLD~\r\n"},  // closed before the line break, past a marker
      // A "~" that opens no marker of the writer's is text: a result value's own.
      {"301 ~SBLD~a~x\r\n", "301 ~SBLD~a~x~EBLD~\r\n"},
      {"301 a ~ b\r\n301 Hb 140\r\n", "301 a ~ b\r\n301 Hb 140\r\n"},
      {"301 5~10\r\n301 ~FG04~High~FG99~\r\n", "301 5~10\r\n301 High\r\n"},
      {"301 ~ABCD~ ~FG4~ ~BG04~x~\r\n", "301 ~ABCD~ ~FG4~ x~\r\n"},
      {"~SBLD~", "~SBLD~"},
      {"", ""},
  };
  for (const auto& m : markers) EXPECT_EQ(FilterReportMarkers(m.in), m.out) << m.in;
}

namespace {

// The message is kept in pieces so that a test can swap a single segment and leave the rest valid.
const std::string kHeader = "MSH|^~\\&|LAB|HOSP|||20240506||ORU^R01|M1|P|2.3.1\r";
const std::string kPID = "PID|1||P1^^^^SR||CITIZEN^JANE||19700315|F\r";
const std::string kOBR =
    "OBR|1||F123^LAB|FBC^Full blood count^L|||202405051000|||||||||||||||202405061130|||F\r";

// Converts without a file header or a cumulative specification, so the run number is 1 and no
// prior results are asked for.
std::string PITOf(const std::string& message) {
  std::string text, fileName;
  Converter()->Convert(message, "S", nullptr, false, text, fileName);
  return text;
}

}  // namespace

// A "~" in a result (sent escaped as \R\) is text of the result, not the
// start of a formatting marker: the lines after it stay in the report.
TEST(HL72PITTest, ATildeInAResultKeepsTheLinesAfterIt) {
  // In the second case the writer puts real colour markers on the abnormal line. A filter that
  // paired the tilde of "5~10" with the first tilde of such a marker would swallow the haemoglobin
  // line between them.
  const struct {
    const char* name;
    std::string observations;
    std::vector<std::string> kept;
  } cases[] = {
      {"a lone tilde, nothing marked after it",
       "OBX|1|ST|NOTE^Note^L||approx \\R\\ 5||||||F\r"
       "OBX|2|NM|HB^Haemoglobin^LN||140|g/L|115-165||||F\r"
       "OBX|3|NM|PLT^Platelets^LN||250|x10*9/L|150-400||||F\r",
       {"approx ~ 5", "301 Haemoglobin", "301 Platelets"}},
      {"a tilde before an abnormal line",
       "OBX|1|ST|NOTE^Note^L||5\\R\\10 mg||||||F\r"
       "OBX|2|NM|HB^Haemoglobin^LN||140|g/L|115-165||||F\r"
       "OBX|3|NM|WCC^White cells^LN||12.5|x10*9/L|4.0-11.0|H|||F\r",
       {"5~10 mg", "301 Haemoglobin", "301 White cells 12.5 H"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = PITOf(kHeader + kPID + kOBR + c.observations);
    for (const std::string& kept : c.kept) EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    // The breaks on both sides are part of the search, so a 309 line glued to the result before it
    // fails.
    EXPECT_NE(text.find("\r\n309   \r\n"), std::string::npos) << "the 309 line stays a line of its own\n" << text;
  }
}

// A field that holds a line break (sent as the escape \X0D0A\) starts no
// report line of its own: every line begins with its three-digit code, and
// a message gives one patient block and the report one closing line,
// whatever its fields hold.
TEST(HL72PITTest, LineBreaksInFieldsDoNotMakeReportLines) {
  // A harmless result for the cases whose line break sits in another segment.
  const std::string kOBX = "OBX|1|NM|HB^Haemoglobin^LN||140|g/L|115-165||||F\r";
  // The breaks come as CR LF, as LF alone and as CR alone. Several are followed by text that looks
  // like a 100 or 999 line, so a break that got through would raise one of the counts below.
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"patient name",
       kHeader + "PID|1||P1^^^^SR||CITIZEN\\X0D0A\\100 Start Patient  :      EVIL,EVE^JANE||19700315|F\r" + kOBR + kOBX},
      {"test name", kHeader + kPID +
                        "OBR|1||F123^LAB|FBC^Full blood\\X0D0A\\999 END OF LISTING^L|||202405051000|||||||||||||||"
                        "202405061130|||F\r" +
                        kOBX},
      {"doctor", kHeader + kPID + "PV1|1|O|||||||4410^SMITH\\X0A\\999 END^JOHN\r" + kOBR + kOBX},
      {"observation name", kHeader + kPID + kOBR + "OBX|1|NM|HB^Haemo\\X0D0A\\globin^LN||140|g/L|115-165||||F\r"},
      {"units and range", kHeader + kPID + kOBR + "OBX|1|NM|HB^Haemoglobin^LN||140|g\\X0D\\/L|115\\X0A\\-165||||F\r"},
      {"short text value", kHeader + kPID + kOBR + "OBX|1|ST|NOTE^Note^L||line one\\X0D0A\\999 END OF LISTING||||||F\r"},
      {"coded value", kHeader + kPID + kOBR + "OBX|1|CE|ORG^Organism^L||X^E. coli\\X0D0A\\999 END^L||||||F\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = PITOf(c.message);
    int starts = 0, ends = 0;
    for (const std::string& line : SplitLines(text)) {
      // The length is tested first, so that line[3] exists. The casts are needed because isdigit
      // is undefined for negative char values.
      const bool coded = line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                         std::isdigit(static_cast<unsigned char>(line[1])) &&
                         std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ';
      EXPECT_TRUE(coded) << "[" << line << "]";
      // SplitLines leaves a lone CR or LF in the line, so the line code alone would not reveal
      // one.
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "[" << line << "]";
      starts += line.rfind("100 ", 0) == 0;
      ends += line.rfind("999 ", 0) == 0;
    }
    EXPECT_EQ(starts, 1) << text;
    EXPECT_EQ(ends, 1) << text;
  }
}
