// Master-file queries against python3-hl7's MLLP server running the tests'
// scripted peer: each operation's request as the peer got it, and what it
// reads from a canned reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/processing/requests/mfqcreate.h"
#include "hl7/processing/requests/tests/mfq_peer.h"
#include "transport/tests/connection/fixture.h"

namespace {

using conntest::DefineServer;
using conntest::Raised;

// The peer starts on the first call and serves the tests of this process from one folder, so a
// file written there by one test is still there for the next unless somebody removes it.
TMFQPeer& Peer() {
  static TMFQPeer peer;
  return peer;
}

class MFQTest : public conntest::ConnectionTest {
 protected:
  // PEER and OTHER share one port, so a request sent to either name lands in the same log. Log and
  // canned reply are cleared here because the peer outlives each test. A "fail" file is not
  // cleared here, so the test that writes one has to remove it.
  void SetUp() override {
    ConnectionTest::SetUp();
    ASSERT_GT(Peer().Port(), 0) << "python3-hl7's MLLP server did not start (scripts/install-deps installs python3-hl7)";
    DefineServer("PEER", Peer().Port());
    DefineServer("OTHER", Peer().Port());
    conntest::SetDefault("PEER");
    Peer().ClearRequests();
    Peer().Remove("reply");
  }
  // The one request the peer got since SetUp.
  std::string Request() {
    // The count check does not stop the test. With nothing logged the caller gets an empty text,
    // in which SegmentField finds no segment, so the field comparisons fail without reading out of
    // bounds.
    std::vector<std::string> blocks = Peer().Requests();
    EXPECT_EQ(blocks.size(), 1u);
    return blocks.empty() ? "" : blocks.back();
  }
};

// Runs each operation against one reused TMFQCreate and compares the logged request with the row,
// so a field left over from the previous operation would show up as a mismatch.
TEST_F(MFQTest, EachOperationSendsItsQuery) {
  struct Row {
    const char* name;
    std::function<void(TMFQCreate&)> call;
    std::string type;
    // QRD-4, QRD-7, QRD-8, QRD-9, QRD-10, QRD-11
    std::vector<std::string> qrd;
  };
  // In the staff rows the number picks the scope: 0 and 1 give LOCAL, 2 gives MASTER. GetSTF puts
  // ACTIVE before it, while GetSTFList leaves that first repetition empty and joins its ids with
  // "~", as in 1234567A~77.
  const std::vector<Row> rows = {
      {"config", [](TMFQCreate& m) { m.GetConfigValue("SMTP_HOST", 0); }, "MFQ^M01",
       {"SMTP_HOST", "", "", "MFQ", "CFG", ""}},
      {"contact", [](TMFQCreate& m) { m.GetContactInfo("OTHER"); }, "MFQ^M01",
       {"CONTACT_INFO", "", "", "MFQ", "CONTACT_INFO", ""}},
      {"routing", [](TMFQCreate& m) { m.GetRoutingList("PEER"); }, "MFQ^M01",
       {"ROUTING_LIST", "", "", "MFQ", "ROUTING_LIST", ""}},
      {"order number", [](TMFQCreate& m) { m.GetOrderNumber("PEER"); }, "MFQ^M01",
       {"ROUTING_LIST", "", "", "MFQ", "ORDER_NO", "ACTIVE"}},
      {"HD lookup", [](TMFQCreate& m) { m.LookupHD(THL7HDLookupField::fldNamespaceID, "NWH", true, 5); },
       "MFQ^M01", {"", "5", "", "fldNamespaceID^NWH", "HD_LOOKUP", "ROUTABLE"}},
      {"HD lookup, all", [](TMFQCreate& m) { m.LookupHD(THL7HDLookupField::fldIDType, "DNS", false, 20); },
       "MFQ^M01", {"", "20", "", "fldIDType^DNS", "HD_LOOKUP", ""}},
      {"staff", [](TMFQCreate& m) { m.GetSTF("049871AX", 0, "PEER"); }, "MFQ^M02",
       {"049871AX", "", "049871AX", "", "", "ACTIVE~LOCAL"}},
      {"staff from the master", [](TMFQCreate& m) { m.GetSTF("049871AX", 2, "DEFAULT"); }, "MFQ^M02",
       {"049871AX", "", "049871AX", "", "", "ACTIVE~MASTER"}},
      {"staff list", [](TMFQCreate& m) { m.GetSTFList({"1234567A", "77"}, 1, "PEER"); }, "MFQ^M02",
       {"", "", "1234567A~77", "", "PROVIDERID", "~LOCAL"}},
      {"staff list, master", [](TMFQCreate& m) { m.GetSTFList({"1"}, 2, "PEER"); }, "MFQ^M02",
       {"", "", "1", "", "PROVIDERID", "~MASTER"}},
  };
  // Must stay in the order of Row::qrd, since both are walked with the same index. For the first
  // HD lookup, i = 3 compares QRD-9 with fldNamespaceID^NWH.
  const size_t fields[] = {4, 7, 8, 9, 10, 11};
  TMFQCreate mfq(nullptr);  // one instance for all: every operation starts afresh
  for (const Row& row : rows) {
    // Request() expects exactly one logged block, so the log has to be emptied before each row.
    Peer().ClearRequests();
    row.call(mfq);
    const std::string request = Request();
    EXPECT_EQ(SegmentField(request, "MSH", 9), row.type) << row.name;
    // Each segment ends in a carriage return, so two of them mean MSH and QRD with nothing after.
    EXPECT_EQ(std::count(request.begin(), request.end(), '\r'), 2) << row.name << ": " << request;
    for (size_t i = 0; i < 6; ++i)
      EXPECT_EQ(SegmentField(request, "QRD", fields[i]), row.qrd[i]) << row.name << " QRD-" << fields[i];
  }
}

// A reply stays in force until the next SetReply, so each one is set before the call that should
// read it. Segment numbers below count from 0, with MSH at 0, MSA at 1 and the canned lines from
// 2.
TEST_F(MFQTest, RepliesAreReadFromTheWantedSegment) {
  TMFQCreate mfq(nullptr);
  // The value is the second component of MFE-4 in the first upper-case MFE. Neither the lower-case
  // mfe before it nor the MFE after it supplies it.
  Peer().SetReply("MFI|CFG\nmfe|A||||x^lower case id\nMFE|A|||SMTP_HOST^mail.example.org\nMFE|A|||B^second\n");
  EXPECT_EQ(mfq.GetConfigValue("SMTP_HOST", 1), "mail.example.org");
  EXPECT_FALSE(mfq.GetHL7Message()->GetWrapFormattedText());
  Peer().SetReply("MFI|CFG\n");
  EXPECT_EQ(mfq.GetConfigValue("SMTP_HOST", 1), "");

  Peer().SetReply("ZDL|Northside Clinic|NSC^1.2.3^L|PGP|clinic key\n");
  Ref<IZDL> zdl = mfq.GetContactInfo("PEER");
  ASSERT_TRUE(zdl);
  EXPECT_EQ(zdl->GetPractice_name(), "Northside Clinic");
  EXPECT_EQ(zdl->GetKey_name(), "clinic key");
  Peer().SetReply("");
  EXPECT_FALSE(mfq.GetContactInfo("PEER"));

  // MFE-4 carries the three parts as components: 42^7^NW becomes Number, Second and Prefix.
  // Without an MFE the Number is -1, and a number that does not parse, such as 4x2, raises.
  Peer().SetReply("MFE|A|||42^7^NW\n");
  TMFQOrderNumber order = mfq.GetOrderNumber("PEER");
  EXPECT_EQ(order.Number, 42);
  EXPECT_EQ(order.Second, 7);
  EXPECT_EQ(order.Prefix, "NW");
  Peer().SetReply("");
  order = mfq.GetOrderNumber("PEER");
  EXPECT_EQ(order.Number, -1);
  EXPECT_EQ(order.Second, 0);
  EXPECT_EQ(order.Prefix, "");
  Peer().SetReply("MFE|A|||4x2^7^NW\n");
  EXPECT_EQ(Raised([&] { mfq.GetOrderNumber("PEER"); }).first, "EConvertError");

  // The result is the index of the first RDT, not a row count: RDF is segment 2, so two rows still
  // give 3. Without an RDT it is -1.
  Peer().SetReply("RDF|2|NS^ST^20~UID^ST^60\nRDT|NWH|1.2.3\nRDT|NWX|1.2.4\n");
  EXPECT_EQ(mfq.LookupHD(THL7HDLookupField::fldNamespaceID, "NW", false, 5), 3);
  Peer().SetReply("RDF|2|NS^ST^20\n");
  EXPECT_EQ(mfq.LookupHD(THL7HDLookupField::fldUniversalID, "1.2", false, 5), -1);

  // NTE takes index 2 and pushes the first STF to 3, which shows that GetSTF returns a segment
  // index. GetSTFSegment throws for index 2 because that segment is no STF.
  Peer().SetReply("NTE|1\nSTF|P1|049871AX^^^AUSHICPR|SMITH^JOHN\nSTF|P2|1234567A|JONES^ANN\n");
  const int32_t at = mfq.GetSTF("049871AX", 0, "DEFAULT");
  EXPECT_EQ(at, 3);
  EXPECT_EQ(mfq.GetSTFSegment(at)->GetPrimary_Key_Value_STF()->GetIdentifier(), "P1");
  EXPECT_THROW(mfq.GetSTFSegment(2), Exception);
  Ref<ISTFList> list = mfq.GetSTFList({"049871AX", "1234567A"}, 1, "DEFAULT");
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetItem(1)->GetPrimary_Key_Value_STF()->GetIdentifier(), "P2");
  mfq.GetRoutingList("PEER");  // the list's records are its own
  EXPECT_EQ(list->GetItem(0)->GetPrimary_Key_Value_STF()->GetIdentifier(), "P1");
  Peer().SetReply("");
  EXPECT_EQ(mfq.GetSTF("1", 0, "DEFAULT"), -1);
}

// The overload with a list argument fills it in before it connects, so the caller holds an empty
// list, not a null one, even when the server name is unknown.
TEST_F(MFQTest, FailuresPassOnAndTheStaffListExistsBeforeSending) {
  TMFQCreate mfq(nullptr);
  Ref<ISTFList> list;
  EXPECT_EQ(Raised([&] { mfq.GetSTFList({"1"}, 0, "NOWHERE", list); }).first, "EHL7ConnectException");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
  // Nothing between here and the Remove can end the test early, so the shared peer is not left
  // failing for later tests.
  Peer().Write("fail", "");
  EXPECT_EQ(Raised([&] { mfq.GetSTF("1", 0, "DEFAULT"); }).first, "EHL7ResponseException");
  Peer().Remove("fail");
}

}  // namespace
