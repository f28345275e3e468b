// The series formatter's own prior-results query: a batched QRY^R02 sent
// at once to the default server (the scripted python3-hl7 MLLP peer on
// 127.0.0.1), its reply shown as the cumulative table or PIT lines, and a
// refused or unreachable query shown as no prior results.
#include <gtest/gtest.h>

#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/report_text/seriesformatter.h"
#include "hl7/processing/requests/tests/spr_fixture.h"
#include "hl7/segments/textcodecs.h"

namespace {

using sprtest::Peer;

class TTextNames : public Implements<TebInterfacedObject, ILOINCNameManager> {
 public:
  std::string GetLOINCName(IHL7CE* value) override { return value->GetText(); }
  void Clear() override {}
};

std::string Group(const char* date, const char* value) {
  return std::string("OBR|1|||FBC^Full blood count^L|||") + date + "\nOBX|1|NM|HB^Haemoglobin^LN||" + value +
         "|g/L|115-165";
}

// The result being converted.
const char* kCurrent =
    "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\rPID|1||P7^^^HOME\r"
    "OBR|1|||FBC^Full blood count^L|||20240401\rOBX|1|NM|HB^Haemoglobin^LN||143|g/L|115-165\r";

// The reply to the query: ORF^R02 with its QRD before the patient.
std::vector<std::string> Reply(std::vector<std::string> segments) {
  segments.insert(segments.begin(), {"MSH|^~\\&|SERVER^1.2.36.1^ISO|HOSP|ZUDAZ|HOME|20260101120000||ORF^R02|R1|P|2.4",
                                     "QRD|20260101||R|Q1|||1|P7^CITIZEN^JANE|HB|ALL"});
  return segments;
}

class PriorResultsQueryTest : public sprtest::SPRPeerTest {
 protected:
  void SetUp() override {
    SPRPeerTest::SetUp();
    combo_.SetMessageText("MSH|^~\\&|A\rPID|1|P7^^^HOME|||CITIZEN^JANE||19600229\r");
    pid_ = Supports<IPID>(combo_.GetHL7Decoder()->GetSegment(1));
    ASSERT_TRUE(pid_);
  }
  Ref<THL7SeriesFormatter> Formatter() {
    return Ref<THL7SeriesFormatter>(new THL7SeriesFormatter(Ref<ILOINCNameManager>(new TTextNames)));
  }
  THL7ComboBase combo_{nullptr};
  Ref<IPID> pid_;
};

TEST_F(PriorResultsQueryTest, TheReplyOfTheServerFillsTheTable) {
  SetReply("QRY_R02",
           Reply({"PID|1||P7", Group("20240101", "140"), Group("20240201", "141"), Group("20240301", "142")}));
  Ref<IHL7CEList> codes(static_cast<IHL7CEList*>(new TCEDecoder("HB^Haemoglobin^LN")));
  Ref<THL7SeriesFormatter> series = Formatter();
  const std::string text = series->PriorResultsText(pid_.get(), codes.get(), 2, "20230101", "20240601");
  EXPECT_NE(text.find("Haemoglobin    141    142      g/L     115-165\r\n"), std::string::npos) << text;

  ASSERT_EQ(Requests().size(), 1u);
  const std::string sent = Requests()[0];
  EXPECT_EQ(sent.rfind("FHS|", 0), 0u);
  EXPECT_EQ(SegmentField(sent, "MSH", 9), "QRY^R02");
  EXPECT_EQ(SegmentField(sent, "QRD", 8), "P7^CITIZEN^JANE");
  EXPECT_EQ(SegmentField(sent, "QRD", 9), "HB^Haemoglobin^LN");
  EXPECT_EQ(SegmentField(sent, "QRF", 2), "20230101");
  EXPECT_EQ(SegmentField(sent, "QRF", 3), "20240601");

  // The PIT form: the result being converted is the newest column.
  Ref<IMESSAGE_ORX> current;
  NewORXHandler(std::string(kCurrent), current);
  TStringBuffer buffer(64, 64);
  series->CumulativePITLines(current->GetResult(0, 0, 0).get(), codes.get(), 3, "", "", buffer);
  const std::string pit = buffer.CopyText();
  EXPECT_NE(pit.find("301 Haemoglobin  141    142    143        g/L     115-165\r\n"), std::string::npos) << pit;
  EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(PriorResultsQueryTest, AQueryThatFailsShowsNoPriorResults) {
  Ref<IHL7CEList> codes(static_cast<IHL7CEList*>(new TCEDecoder("HB^^LN")));
  // A reply without an order group loads nothing.
  SetReply("QRY_R02", Reply({"PID|1||P7"}));
  EXPECT_EQ(Formatter()->PriorResultsText(pid_.get(), codes.get(), 3, "", ""), "No prior results");

  // An error the reply carries is raised while loading it, to the caller.
  SetReply("QRY_R02", Reply({"ERR|^^^207&Database down&HL70357", Group("20240101", "140")}));
  EXPECT_EQ(conntest::Raised([&] { Formatter()->PriorResultsText(pid_.get(), codes.get(), 3, "", ""); }).second,
            "Database down");

  // Nobody listening on the default server's port: the peer's results stay unread.
  SetReply("QRY_R02", Reply({"PID|1||P7", Group("20240101", "140")}));
  conntest::DefineServer("CLOSED", 1);
  conntest::SetDefault("CLOSED");
  manager_->CloseAllConnections();
  Peer().ClearRequests();
  EXPECT_EQ(Formatter()->PriorResultsText(pid_.get(), codes.get(), 3, "", ""), "No prior results");
  TStringBuffer buffer(64, 64);
  Ref<IMESSAGE_ORX> current;
  NewORXHandler(std::string(kCurrent), current);
  Formatter()->CumulativePITLines(current->GetResult(0, 0, 0).get(), codes.get(), 3, "", "", buffer);
  EXPECT_EQ(buffer.CopyText(), "");
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
