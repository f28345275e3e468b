// The signing data of single segments, written from the wire layout and
// never from the writers: each row is one segment of a message, the kind it
// is signed under and the exact line both sides must build. Values are read
// raw under kinds 2 to 5 (escape sequences as they stand) and converted
// under kinds 0 and 1, as the strategies switch them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "hl7/core/hl7combobase.h"
#include "security/pki/signing/pkisigner.h"

namespace {

// Each token followed by sep: how every layout but kind 1 writes its items.
std::string Each(char sep, std::initializer_list<std::string> tokens) {
  // The separator ends every token, the last one included, so an empty token still shows as a lone
  // separator: Each('.', {"F", "", "plain"}) gives "F..plain.". An expected line that ends without
  // a separator therefore has to be written out by hand.
  std::string out;
  for (const std::string& token : tokens) out += token + sep;
  return out;
}

// The line segment contributes when signed under kind, through the signer's
// own strategy switch and writers.
std::string Line(const std::string& segment, uint8_t kind) {
  THL7ComboBase combo(nullptr);
  // The MSH line supplies the delimiters and takes index 0, which puts the segment under test at
  // index 1, where the lookups below read it.
  combo.SetMessageText("MSH|^~\\&|LAB|BAY|||20260101||ORM^O01|1|P|2.3.1\r" + segment + "\r");
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  TPKISigner signer;
  // The kind has to be chosen first, because PrepareMessage is called on whichever strategy is
  // selected at that point.
  signer.SelectStrategy(kind);
  TStringBuffer buffer(4096, 4096);
  Ref<IHL7Message> message = t.GetMessageIntf();
  // This runs before any value is read, since it decides whether the writers see raw or converted
  // text. For a\T\b, kind 2 yields a\T\b and kind 1 yields a&b.
  signer.Strategy().PrepareMessage(message.get());
  // The name picks exactly one writer below. A segment of any other name matches none of them, so
  // nothing is appended and its row would be compared with an untouched buffer.
  const std::string id = t.GetSegmentName(1);
  Ref<IInterface> s = t.GetSegment(1);
  if (id == "OBX") signer.AppendOBXSigningData(As<IOBX>(s).get(), buffer);
  if (id == "ORC") signer.AppendORCSigningData(As<IORC>(s).get(), buffer);
  if (id == "OBR") signer.AppendOBRSigningData(As<IOBR>(s).get(), buffer);
  if (id == "RXO") signer.AppendRXOSigningData(As<IRXO>(s).get(), buffer);
  if (id == "RXR") signer.AppendRXRSigningData(As<IRXR>(s).get(), buffer);
  if (id == "RXC") signer.AppendRXCSigningData(As<IRXC>(s).get(), buffer);
  // Raw reading is switched off for every kind, and only after the writer has run, as the writer
  // takes its values in the mode set above.
  message->SetRawValues(false);
  // Kind 1 order lines contain NUL characters, so the text must come back with its full length and
  // not be cut at the first NUL.
  return buffer.GetText();
}

// One case of the tables: the segment goes in without its closing carriage return, which Line
// adds, while expected must include the "\r\n" that ends each signing line. The text in what is
// printed when the comparison fails.
struct TRow {
  const char* what;
  std::string segment;
  uint8_t kind;
  std::string expected;
};

// Two abnormal flags, H and HH, show how the kinds differ: kind 2 writes only HH, kind 1 only H,
// and kind 5 both, as |H&HH&^. The value "fasting" stands before the units here but comes last in
// the signing line.
const std::string kGlucose = "OBX|1|FT|GLU^Glucose^LN|2|fasting|mmol/L^millimoles^ISO|3.5-5.5|H~HH|||F|||20260101";
// Six empty components need five separators between them. The separator that follows the whole
// element is not included, so the rows add it themselves.
const std::string kEmpty6 = ".....";  // an empty CE under "."

// Under the kinds that use '.', a line runs type, identifier, sub-ID, units, range, flags after
// the first, status, observation date, then values. Empty fields keep their place: in the
// lower-case ft row the five empty strings after L are the sub-ID, three unit parts and the range.
// The single flag L adds not even a separator, and F stands in for the missing status.
TEST(SigningData, ObservationLinesByKindAndValueType) {
  const TRow rows[] = {
      {"FT, kind 2: every field and value followed by '.', the first flag left out", kGlucose, 2,
       Each('.', {"FT", "GLU", "Glucose", "LN", "2", "mmol/L", "millimoles", "ISO", "3.5-5.5", "HH", "F", "20260101",
                  "fasting"}) + "\r\n"},
      {"FT, kind 4 has the same layout", kGlucose, 4,
       Each('.', {"FT", "GLU", "Glucose", "LN", "2", "mmol/L", "millimoles", "ISO", "3.5-5.5", "HH", "F", "20260101",
                  "fasting"}) + "\r\n"},
      {"FT, kind 1: no separators, its own order, the first flag", kGlucose, 1,
       "FT2GLUGlucoseLN20260101Fmmol/LmillimolesISO3.5-5.5Hfasting\r\n"},
      {"FT, kind 5: '&', flags and natures in '|' '^', no observer, values in '|' '^'", kGlucose, 5,
       "FT&GLU&Glucose&LN&2&mmol/L&millimoles&ISO&3.5-5.5&|H&HH&^&|^F&&&20260101&&&&|^|fasting&^\r\n"},
      {"lower-case ft is the FT writer; one flag writes nothing; an empty status is F",
       "OBX|1|ft|X^Y^L||v1~v2||||L", 3, Each('.', {"ft", "X", "Y", "L", "", "", "", "", "", "F", "", "v1", "v2"}) + "\r\n"},
      {"ST under kind 4", "OBX|1|ST|S^Text^L||plain||||||F", 4,
       Each('.', {"ST", "S", "Text", "L", "", "", "", "", "", "F", "", "plain"}) + "\r\n"},
      {"NM, kind 5, with a responsible observer: its six components", 
       "OBX|1|NM|NA^Sodium^LN||140|mmol/L|135-145||||F|||||99^Who^Doc", 5,
       "NM&NA&Sodium&LN&&mmol/L&&&135-145&|^&|^F&&&&&&&|99&Who&Doc&&&&^|140&^\r\n"},
      {"SN, kind 2: a separator before its four components", "OBX|1|SN|R^Ratio^L||<^5^:^10||||||F", 2,
       Each('.', {"SN", "R", "Ratio", "L", "", "", "", "", "", "F", ""}) + "." + Each('.', {"<", "5", ":", "10"}) +
           "\r\n"},
      {"SN, kind 1", "OBX|1|SN|R^Ratio^L||<^5^:^10||||||F", 1, "SNRRatioLF<5:10\r\n"},
      {"XCN: components 1 to 6", "OBX|1|XCN|DOC^Doctor^L||123^Smith^John^Q^Jr^Dr^MD||||||F", 2,
       Each('.', {"XCN", "DOC", "Doctor", "L", "", "", "", "", "", "F", ""}) +
           Each('.', {"123", "Smith", "John", "Q", "Jr", "Dr"}) + "\r\n"},
      {"ED, kind 2: the source application's three parts, then components 2 to 5",
       "OBX|1|ED|IMG^Image^L||AUS&1.2.3&ISO^AP^Octet-stream^Base64^QUJD||||||F", 2,
       Each('.', {"ED", "IMG", "Image", "L", "", "", "", "", "", "F", ""}) +
           Each('.', {"AUS", "1.2.3", "ISO", "AP", "Octet-stream", "Base64", "QUJD"}) + "\r\n"},
      {"ED, kind 1: components 2 to 5 only", "OBX|1|ED|IMG^Image^L||AUS&1.2.3&ISO^AP^Octet-stream^Base64^QUJD||||||F",
       1, "EDIMGImageLFAPOctet-streamBase64QUJD\r\n"},
      {"CE is no writer's type: the fields only, no value part even under kind 5", "OBX|1|CE|C^Coded^L||X^Y^Z||||||F",
       5, "CE&C&Coded&L&&&&&&|^&|^F&&&&&&&|^\r\n"},
      {"no values under kind 5 still write '|' and '^'", "OBX|1|FT|N^None^L", 5,
       "FT&N&None&L&&&&&&|^&|^F&&&&&&&|^|^\r\n"},
      {"kind 2 reads an escape sequence as it stands", "OBX|1|ST|E^Esc^L||a\\T\\b||||||F", 2,
       Each('.', {"ST", "E", "Esc", "L", "", "", "", "", "", "F", "", "a\\T\\b"}) + "\r\n"},
      {"kind 1 reads it converted", "OBX|1|ST|E^Esc^L||a\\T\\b||||||F", 1, "STEEscLFa&b\r\n"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every row that differs.
  for (const TRow& row : rows) EXPECT_EQ(Line(row.segment, row.kind), row.expected) << row.what;
}

TEST(SigningData, OrderSegmentLines) {
  // The seventh field carries the timing, with '&' splitting two of its components: Q4H&1000
  // becomes the interval's two parts and Y&P2 the first two of the eleven order sequence parts.
  // Those eleven are joined by ten separators, one between Y and P2 and nine after it.
  const std::string orc =
      "ORC|NW|P1^PLC^U9^ISO||G7^GRP|||1^Q4H&1000^2D^20260101^20260102^R^cond^txt^S^Y&P2||20260105|||"
      "99^Doc^Ann^B^III^Dr";
  // TQ: quantity, its units (an empty CE), the interval's two parts, TQ-3
  // to TQ-9 each followed by sep, TQ-10's eleven components joined.
  const std::string tq = "1." + kEmpty6 + ".Q4H.1000." + Each('.', {"2D", "20260101", "20260102", "R", "cond", "txt", "S"}) +
                         "Y.P2.........";
  // The repeating fields cover each count: RXO-6 and RXO-14 hold two entries, RXO-7 and RXO-20
  // one, and RXO-15 none. An empty group still leaves a mark, a single '.' under kind 2 and |^
  // under kind 5.
  const std::string rxo =
      "RXO|AMOX^Amoxicillin^L|250|500|mg|CAP|P1^Pharm1~P2^Pharm2|A1^Admin1||N|||||11^Dea~12^Dea2||||||"
      "IND^Infection|||750^mg";
  const std::string emptyCE5 = "&&&&&";  // an empty CE under "&"
  // Coded elements are padded to six components, which explains the runs of dots. PO^Oral^L gives
  // PO.Oral.L followed by four dots, three for the empty alternate parts and one before the next
  // element. The last element of a joined list has no separator after it, as with Dr at the end of
  // the ORC line.
  const TRow rows[] = {
      {"ORC: control, placer and group numbers, timing, transaction date, provider", orc, 2,
       "NW.P1.PLC.U9.ISO.G7.GRP..." + tq + ".20260105.99.Doc.Ann.B.III.Dr\r\n"},
      {"OBR: service, priority, requested date, danger code, clinical information",
       "OBR|1|PL1|FL1|FBC^Full blood count^L^ALT^Alt^AL|R|20260101||||||DNG^Danger^L|clinical", 2,
       "FBC.Full blood count.L.ALT.Alt.AL.R.20260101.DNG.Danger.L....clinical\r\n"},
      {"RXO, kind 2: repeats each followed by '.', one more '.' closing each group", rxo, 2,
       std::string("AMOX.Amoxicillin.L....250.500.mg......CAP......") +  // RXO-1 to RXO-5
           "P1.Pharm1.....P2.Pharm2......" +                  // RXO-6
           "A1.Admin1......" +                                // RXO-7
           std::string(18, '.') +                             // RXO-8, eighteen parts
           "N." + kEmpty6 + ".." + kEmpty6 + ".." +            // RXO-9 to RXO-13
           "11.Dea.....12.Dea2......" +                       // RXO-14
           "." +                                              // RXO-15, none
           "..." + kEmpty6 + "." +                            // RXO-16 to RXO-19
           "IND.Infection......" +                            // RXO-20
           "." + kEmpty6 + "." +                              // RXO-21, RXO-22
           "750.mg.....\r\n"},                                 // RXO-23 quantity and units
      {"RXO, kind 5: groups in '|' and '^', RXO-7 closing with '|'", rxo, 5,
       "AMOX&Amoxicillin&L&&&&250&500&mg&&&&&&CAP&&&&&&" + std::string("|P1&Pharm1&&&&&P2&Pharm2&&&&&^") +
           "|A1&Admin1&&&&&|" + std::string(18, '&') + "N&" + emptyCE5 + "&&" + emptyCE5 + "&&" +
           "|11&Dea&&&&&12&Dea2&&&&&^" + "|^" + "&&&" + emptyCE5 + "&" + "|IND&Infection&&&&&^" + "&" + emptyCE5 +
           "&" + "750&mg&&&&&\r\n"},
      {"RXR: five CEs joined", "RXR|PO^Oral^L|LA^Left arm", 2,
       "PO.Oral.L....LA.Left arm....." + kEmpty6 + "." + kEmpty6 + "." + kEmpty6 + "\r\n"},
      {"RXC: type, code, amount, units, strength, strength units", "RXC|B|AMOX^Amox^L|250|mg|5|mg/ml", 2,
       "B.AMOX.Amox.L....250.mg......5.mg/ml.....\r\n"},
  };
  for (const TRow& row : rows) EXPECT_EQ(Line(row.segment, row.kind), row.expected) << row.what;
}

// Unlike observation lines, which kind 1 writes with no separators at all, order segments under
// kind 1 have a NUL between items. The RXC here has 21 parts, three single values and three coded
// elements of six, and so 20 NULs before the "\r\n".
TEST(SigningData, KindOneOrderLinesUseTheNulSeparator) {
  // Built by count because a std::string made from the literal "\0" would stop at the NUL and be
  // empty, and the separators would vanish from the expected line.
  const std::string z(1, '\0');
  // Gives n NULs in a row; five of them are what a coded element holding only its first component,
  // or nothing, needs to reach six parts.
  auto many = [&z](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += z;
    return out;
  };
  // Type, code (five empty components after it), amount, units, strength, strength units.
  EXPECT_EQ(Line("RXC|B|C1|2", 1), "B" + z + "C1" + many(5) + z + "2" + z + many(5) + z + z + many(5) + "\r\n");
}

}  // namespace
