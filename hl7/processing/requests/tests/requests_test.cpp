// Requests sent through the connection manager: Execute with its
// synchronous marks and reply check, the stored-procedure call and its reply
// check, and PercentEncode. The peers are python3-hl7's MLLP server running
// a script of these tests and the socket layer's scripted HTTP server, both
// on 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/processing/requests/hl7combo.h"
#include "hl7/processing/requests/sprprocess.h"
#include "platform/process.h"
#include "transport/tests/connection/fixture.h"

namespace {

using conntest::DefineServer;
using conntest::Raised;

// spq_peer.py, started on a port it chooses and ended here.
class TSPQPeer {
 public:
  // The child's output goes into a pipe, and the constructor blocks until the peer has printed its
  // port and a newline, so the port is known before a test sends. If the pipe cannot be made,
  // child_ stays null and port_ stays 0.
  TSPQPeer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    TProcessOptions options;
    options.outputFd = fds[1];
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    child_ = std::make_unique<TChildProcess>(python, std::vector<std::string>{ZUDAZ_SPQ_PEER}, options);
    // The parent has to drop its copy of the write end. Otherwise a child that dies before
    // printing a newline would never cause an end of file, and the read loop below would wait
    // forever.
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    // An empty or non-numeric line gives 0, which SetUp reports as a peer that did not start.
    port_ = std::atoi(line.c_str());
  }
  // child_ is null when the pipe failed. Otherwise the child is asked to stop and then waited for,
  // with a limit on the wait.
  ~TSPQPeer() {
    if (!child_) return;
    kill(child_->Pid(), SIGTERM);
    child_->Wait(5000);
  }
  int Port() const { return port_; }

 private:
  std::unique_ptr<TChildProcess> child_;
  int port_ = 0;
};

// Started by the first test that needs it and shared by the later ones; it ends with the process.
TSPQPeer& Peer() {
  static TSPQPeer peer;
  return peer;
}

class RequestTest : public conntest::ConnectionTest {
 protected:
  // A failed assertion here also skips the test body, so no test runs against port 0. PEER is made
  // the default server, which is how calls naming "DEFAULT" reach it.
  void SetUp() override {
    ConnectionTest::SetUp();
    ASSERT_GT(Peer().Port(), 0) << "python3-hl7's MLLP server did not start (scripts/install-deps installs python3-hl7)";
    DefineServer("PEER", Peer().Port());
    conntest::SetDefault("PEER");
  }
};

// Puts type in MSH-9 and the control id in MSH-10. Both segments end in a carriage return, so
// several results can be joined into one batch text.
std::string Message(const std::string& type, const std::string& id) {
  return "MSH|^~\\&|ZUDAZ|HOME|SERVER|HOSP|20260101120000||" + type + "|" + id + "|P|2.4\rEVN|A01\r";
}

// MSA-3 of the combo's message: the peer's list of the control ids it got.
std::string IdsSeen(THL7ComboBase& combo) { return ReadHL7Value(combo.GetHL7Message()->Message().get(), 1, 3, 0, 0); }

// With marking on, 4711 goes out as SYNC_4711. SYNC_9 and SYNCED stay as they are, so an id that
// merely starts with SYNC, even without the underscore, counts as marked.
TEST_F(RequestTest, ExecuteMarksSynchronousRequestsAndLoadsTheReply) {
  THL7Combo combo(nullptr);
  EXPECT_FALSE(combo.MarkSynchronous);
  combo.SetMessageText(Message("ADT^A01", "4711") + Message("ADT^A01", "SYNC_9") + Message("ADT^A01", "SYNCED"));
  combo.MarkSynchronous = true;
  std::string reply;
  combo.Execute(0, "DEFAULT", reply);
  EXPECT_EQ(IdsSeen(combo), "SYNC_4711,SYNC_9,SYNCED");
  EXPECT_EQ(combo.GetMessageText(), reply);  // the request is gone
  EXPECT_EQ(combo.GetHL7Decoder()->GetSegmentName(1), "MSA");

  // Execute left the reply in the combo, so the request text must be set again before the next
  // send.
  combo.SetMessageText(Message("ADT^A01", "4711"));
  combo.MarkSynchronous = false;
  combo.Execute(0, "", reply);
  EXPECT_EQ(IdsSeen(combo), "4711");
}

// The same kind of rejected request is sent twice. With exceptions off the caller has to look at
// the reply itself, which is still handed back and loaded into the combo.
TEST_F(RequestTest, AnErrorReplyRaisesOnlyWhileExceptionsOnErrorAreOn) {
  THL7Combo combo(nullptr);
  combo.SetMessageText(Message("ZZZ^Z01", "1"));
  std::string reply;
  auto raised = Raised([&] { combo.Execute(0, "PEER", reply); });
  EXPECT_EQ(raised.first, "EHL7ResponseException") << raised.second;

  combo.SetMessageText(Message("ZZZ^Z01", "2"));
  combo.SetException_on_Error(false);
  EXPECT_EQ(Raised([&] { combo.Execute(0, "PEER", reply); }).first, "");
  // AE is the error code in MSA-1, and the 2 after it echoes the control id of this second
  // request.
  EXPECT_NE(reply.find("\rMSA|AE|2|"), std::string::npos) << reply;
  EXPECT_EQ(combo.GetMessageText(), reply);
}

// Raised gives the class name and the text, and both are compared, so wrapping or rewording a
// connection error in Execute fails here. An undefined server name and a defined server that
// refuses the connection raise different classes.
TEST_F(RequestTest, ConnectionErrorsPassUnchanged) {
  THL7Combo combo(nullptr);
  combo.SetMessageText(Message("ADT^A01", "1"));
  std::string reply;
  EXPECT_EQ(Raised([&] { combo.Execute(0, "NOWHERE", reply); }),
            std::make_pair(std::string("EHL7ConnectException"), std::string("Invalid server or Group: NOWHERE")));
  DefineServer("DOWN", tsltest::ClosedPort());
  EXPECT_EQ(Raised([&] { combo.Execute(1, "DOWN", reply); }),
            std::make_pair(std::string("EHL7ServerNotAccessible"), std::string("Server connection failed (Write)")));
  EXPECT_EQ(combo.GetHL7Decoder()->GetSegmentName(0), "MSH");  // the request stays when nothing came back
}

TEST_F(RequestTest, ExecuteSendsThroughAnHTTPServerToo) {
  const std::string answer = "MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101||ACK|R2|P|2.4\rMSA|AA|77\r";
  // The length is taken from the answer itself, so changing the answer text cannot leave the
  // header out of step.
  tsltest::TestServer server({tsltest::Step{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(answer.size()) +
                                                "\r\n\r\n" + answer,
                                            tsltest::Step::Keep}});
  DefineServer("WEB", server.Port(), {{"PROTOCOL", "HTTP"}});
  THL7Combo combo(nullptr);
  combo.SetMessageText(Message("ADT^A01", "77"));
  // Taken before Execute, which replaces the combo's text with the reply; the body sent is
  // compared with this copy.
  const std::string request = combo.GetMessageText();
  std::string reply;
  combo.Execute(0, "WEB", reply);
  EXPECT_EQ(reply, answer);
  EXPECT_EQ(combo.GetHL7Decoder()->GetSegmentName(1), "MSA");
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string sent = server.Requests()[0];
  // Skips the four bytes of the blank line that ends the HTTP headers; what follows has to be the
  // HL7 text unchanged.
  EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4), request);
}

// Follows one THL7SPRCreate through its order of use: StartCall, AddParameter, Execute, then the
// rows, and after that a second StartCall on the same instance.
TEST_F(RequestTest, AStoredProcedureCallReadsItsRows) {
  THL7SPRCreate call(nullptr);
  EXPECT_EQ(call.ResultCount(), 0);
  EXPECT_EQ(call.FirstRDTIndex(), -1);
  Ref<ISPR> spr = call.StartCall("Z01", "IPOSTCODE", "GetCityStateForPostcode");
  EXPECT_EQ(spr->GetQuery_Tag(), "IPOSTCODE");
  call.AddParameter("PostalCode", "4870");
  const std::string request = call.GetMessageText();
  const std::string msh = request.substr(0, request.find('\r'));
  EXPECT_NE(msh.find("|SPQ^Z01|"), std::string::npos) << msh;
  // The MSH is cut off and checked only for its message type, while the SPR segment is compared
  // whole. A further parameter joins the same field as a repetition: PostalCode^4870~Country^AU.
  EXPECT_EQ(request.substr(request.find('\r') + 1), "SPR|IPOSTCODE||GetCityStateForPostcode^^L|PostalCode^4870\r");
  call.AddParameter("Country", "AU");
  EXPECT_NE(call.GetMessageText().find("|PostalCode^4870~Country^AU\r"), std::string::npos);

  std::string reply;
  call.Execute(0, "DEFAULT", reply);
  // ResultCount counts rows, whereas FirstRDTIndex is a segment position in the reply.
  // GetResultRow takes a row number from 0, so with two rows 1 is the last valid one and 2 throws.
  EXPECT_EQ(call.ResultCount(), 2);
  EXPECT_EQ(call.FirstRDTIndex(), 4);
  EXPECT_NE(call.GetResultRow(1).get(), nullptr);
  EXPECT_THROW(call.GetResultRow(2), Exception);

  // The same instance makes the next call; a rejected one leaves no rows.
  call.StartCall("Z02", "IPOSTCODE", "GetCityStateForPostcode");
  // StartCall drops the results of the previous call, before anything is sent.
  EXPECT_EQ(call.ResultCount(), 0);
  EXPECT_EQ(Raised([&] { call.Execute(0, "DEFAULT", reply); }),
            std::make_pair(std::string("EHL7FailedMethod"), std::string("The server has rejected your call")));
  EXPECT_EQ(call.ResultCount(), 0);
  EXPECT_EQ(call.FirstRDTIndex(), -1);
}

// Calls CheckResponse on texts set directly, so no server is needed. Row::raised is "class:
// message", or empty when nothing is thrown; rows and first are checked even after an exception.
TEST(SPRReplyCheck, CountsRowsAndRaisesForRejectionsAndErrors) {
  struct Row {
    const char* name;
    std::string reply;
    std::string raised;
    int32_t rows;
    int32_t first;
  };
  const std::string msh = "MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101||SPR^Z01|1|P|2.4\r";
  // In the first row MSH, MSA, QAK and RDF take 0 to 3, so the first RDT is at 4. Segment names
  // match in either case, but the QAK status does not: "ok" counts as a rejection and its RDT is
  // not counted. An ERR at index 1 is ignored, while one after the rows raises its text with the
  // rows already counted.
  const std::vector<Row> rows = {
      {"rows", msh + "MSA|AA|1\rQAK|T|OK\rRDF|1|A^ST^1\rRDT|x\rRDT|y\r", "", 2, 4},
      {"lower case", msh + "MSA|AA|1\rqak|T|OK\rrdt|x\r", "", 1, 3},
      {"status ok", msh + "MSA|AA|1\rQAK|T|ok\rRDT|x\r", "EHL7FailedMethod: The server has rejected your call", 0, -1},
      {"no rows", msh + "MSA|AA|1\r", "", 0, -1},
      {"MSA not examined", msh + "MSA|AE|1\rRDT|x\r", "", 1, 2},
      {"ERR as segment 1", msh + "ERR|^^^207&Lost&HL70357\r", "", 0, -1},
      {"ERR after rows", msh + "MSA|AA|1\rRDT|x\rERR|^^^207&Broken&HL70357\r", "EHL7ResponseException: Broken", 1, 2},
      {"two messages", msh + "MSA|AA|1\r" + msh + "MSA|AA|2\r",
       "EHL7ValidationError: Can only handle 1 RPC response at a time", 0, -1},
  };
  for (const Row& row : rows) {
    THL7SPRCreate call(nullptr);
    call.SetMessageText(row.reply);
    auto [cls, message] = Raised([&] { call.CheckResponse(); });
    EXPECT_EQ(cls.empty() ? "" : cls + ": " + message, row.raised) << row.name;
    EXPECT_EQ(call.ResultCount(), row.rows) << row.name;
    EXPECT_EQ(call.FirstRDTIndex(), row.first) << row.name;
  }
  THL7SPRCreate empty(nullptr);  // an empty reply holds no message
  EXPECT_EQ(Raised([&] { empty.CheckResponse(); }),
            std::make_pair(std::string("EHL7ValidationError"), std::string("Can only handle 1 RPC response at a time")));
  THL7SPRCreate call(nullptr);
  call.SetMessageText(msh + "MSA|AA|1\rRDT|x\rRDT|y\r");
  call.CheckResponse();
  // Clear has to reset the count and the index together with the message; otherwise they would
  // describe rows that are gone.
  call.Clear();
  EXPECT_EQ(call.ResultCount(), 0);
  EXPECT_EQ(call.FirstRDTIndex(), -1);
}

// The expected text for all 256 byte values is built here by a separate rule, so each byte's
// treatment is checked, including zero and those above 127.
TEST(PercentEncode, KeepsTheUnreservedBytesAndEncodesTheRest) {
  struct Row {
    std::string text;
    std::string encoded;
  };
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string allEncoded;
  for (int c = 0; c < 256; ++c) {
    // "~" is not in the kept set and becomes %7E, although RFC 3986 lists it as unreserved.
    const bool kept = c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                      (c >= 'a' && c <= 'z');
    char hex[4];
    // c is an int from 0 to 255, so no sign extension can add digits. The result is "%" and two
    // upper-case hex digits, which with the terminator fill the four bytes exactly.
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    allEncoded += kept ? std::string(1, static_cast<char>(c)) : std::string(hex);
  }
  const std::vector<Row> rows = {
      {"", ""},
      {"a b~c/\xE9", "a%20b%7Ec%2F%E9"},
      {"x y*z.\xFC", "x%20y%2Az.%FC"},
      {"Az09-._", "Az09-._"},
      {all, allEncoded},
      {std::string(5000, '/'), [] {
         // Each slash grows to three bytes, so 5000 become 15000; this covers a result much longer
         // than its input.
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "%2F";
         return s;
       }()},
  };
  // A failure prints the length, not the text, because one row holds control and zero bytes.
  for (const Row& row : rows) EXPECT_EQ(PercentEncode(row.text), row.encoded) << row.text.size();
  // Starts non-empty to show that the overload with an output argument replaces its content, even
  // for empty input.
  std::string out = "stale";
  PercentEncode("", out);
  EXPECT_EQ(out, "");
}

}  // namespace
