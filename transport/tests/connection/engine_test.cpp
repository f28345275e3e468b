// The server's engine on the way out and back, the signer a reply must
// carry, the flag of the last connection's encryption, and the definitions
// and names the manager refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/core/hl7reg.h"
#include "transport/tests/connection/fixture.h"
#include "transport/tests/connection/mllp_listener.h"

namespace {

using conntest::ConnectionTest;
using conntest::DefineGroup;
using conntest::DefineServer;
using conntest::Raised;
using conntest::RecordingLog;
using mllptest::TAnswer;
using mllptest::TMLLPListener;

// Answers "SIGNED(<signer>)reply to " + the request, as a recording engine reads it.
TMLLPListener::Handler SignedBy(const std::string& signer) {
  // The signer is captured by value because the handler is called after this function has
  // returned. The recording engine takes the signer up to the first ")", so a signer containing
  // one would be cut short.
  return [signer](const std::string& request) { return TAnswer{MLLPFrame("SIGNED(" + signer + ")reply to " + request)}; };
}

// With KEY_NAME as recipient and SIGNING_KEY as signer, "MSH|x\r" travels as
// "ENC(hl7server,me)MSH|x\r". The peer puts "SIGNED(...)reply to " in front of that, and Decrypt
// strips only the SIGNED part, so the caller still sees the ENC text inside the reply.
TEST_F(ConnectionTest, TheServersEngineEncryptsTheTextAndDecryptsTheReply) {
  conntest::RegisterRecordingEngine();
  // The log is one static object for the whole process, so calls noted by earlier tests would
  // break the exact comparison below.
  RecordingLog().Clear();
  TMLLPListener peer("P", SignedBy("CN=hl7server,O=Site"));
  DefineServer("P", peer.Port(), {{"ENCRYPTION", "Recording"}, {"KEY_NAME", "hl7server"}, {"SIGNING_KEY", "me"}});
  // SetUp switched the monitor off and emptied it; it has to be on before the send for message set
  // 0 to be this one.
  GetHL7Monitor()->SetEnabled(true);
  EXPECT_EQ(Send("P", "MSH|x\r"), "reply to ENC(hl7server,me)MSH|x\r");
  EXPECT_EQ(peer.Requests(), (std::vector<std::string>{"ENC(hl7server,me)MSH|x\r"}));
  // Comparing the whole list also proves that one send makes one encryption and one decryption, in
  // that order, and that a signature is demanded of the reply.
  EXPECT_EQ(RecordingLog().Calls(),
            (std::vector<std::string>{"EncryptAndSignWith(MSH|x\r,hl7server,me)",
                                      "Decrypt(SIGNED(CN=hl7server,O=Site)reply to ENC(hl7server,me)MSH|x\r,signature required)"}));
  // The monitor shows the texts, not what travelled.
  EXPECT_EQ(GetHL7Monitor()->GetMessageSet(0)->GetMessage(), "MSH|x\r");
  EXPECT_EQ(manager_->GetConnection("P")->GetServerKeyName(), "hl7server");
}

TEST_F(ConnectionTest, ARepliesSignerMustBeTheServersKey) {
  conntest::RegisterRecordingEngine();
  struct Row {
    const char* signer;
    bool accepted;
  };
  // Accepted signers differ from the key in case, carry it as the CN of a comma or slash separated
  // name, or add a suffix after ":". The key in another part (O=hl7server), a longer name that
  // merely starts with it, and an empty signer are refused.
  const std::vector<Row> rows = {
      {"hl7server", true},         {"HL7Server", true},        {"CN=hl7server,O=Site", true},
      {"/O=Site/CN=HL7SERVER", true}, {"hl7server:0xA1B2C3", true}, {"CN=hl7server:2,O=Site", true},
      {"intruder", false},         {"CN=intruder,O=hl7server", false}, {"", false},
      {"hl7server2", false},
  };
  for (const Row& row : rows) {
    TMLLPListener peer("P", SignedBy(row.signer));
    // The engine is found under "etRecording" here and under plain "Recording" elsewhere, so both
    // spellings must keep working.
    DefineServer("P", peer.Port(), {{"ENCRYPTION", "etRecording"}, {"KEY_NAME", "hl7server"}});
    // Each row has a new listener under the same server name; a connection pooled for the previous
    // row must not serve this one.
    manager_->CloseAllConnections();
    auto [cls, message] = Raised([&] { Send("P", "x"); });
    if (row.accepted) {
      EXPECT_EQ(cls, "") << row.signer << ": " << message;
    } else {
      EXPECT_EQ(cls, "EHL7EncryptionError") << row.signer;
      // The message quotes the signer exactly as the engine returned it, not the part that was
      // compared with the key.
      EXPECT_EQ(message, "Reply from P (127.0.0.1:" + std::to_string(peer.Port()) + ") is signed by \"" + row.signer +
                             "\", not by its key \"hl7server\"");
    }
  }
  // Without a KEY_NAME there is no key to hold the signer to.
  TMLLPListener peer("P", SignedBy("anyone"));
  // DefineServer erases the section first, so the KEY_NAME written in the loop is gone.
  DefineServer("P", peer.Port(), {{"ENCRYPTION", "Recording"}});
  manager_->CloseAllConnections();
  // With neither key set, the engine is handed an empty recipient and the signing key "Default".
  EXPECT_EQ(Send("P", "x"), "reply to ENC(,Default)x");
}

TEST_F(ConnectionTest, TheFlagFollowsTheServerLastOpenedOrTested) {
  conntest::RegisterRecordingEngine();
  TMLLPListener plain("PLAIN"), secret("SECRET", SignedBy("k"));
  DefineServer("PLAIN", plain.Port());
  DefineServer("SECRET", secret.Port(), {{"ENCRYPTION", "Recording"}, {"KEY_NAME", "k"}});

  // A manager of its own has opened nothing yet, whatever earlier tests did through the shared
  // one.
  Ref<TConnectionManager> fresh(new TConnectionManager);
  EXPECT_TRUE(fresh->LastConnectionUnencrypted());  // nothing opened yet
  std::string reply;
  fresh->GetConnection("SECRET")->SendMessage("x", 0, reply);
  EXPECT_FALSE(fresh->LastConnectionUnencrypted());
  fresh->GetConnection("PLAIN")->SendMessage("x", 0, reply);
  EXPECT_TRUE(fresh->LastConnectionUnencrypted());
  fresh->CloseAllConnections();

  // The site registrar asks the process's manager.
  Send("SECRET", "x");
  EXPECT_FALSE(GetHL7Registrar()->IsConnectionUnencrypted());
  conntest::SetDefault("PLAIN");
  // No message goes to PLAIN here: asking for availability tests the default server, and that
  // alone turns the flag back to true. The next check therefore depends on this call coming first.
  EXPECT_TRUE(GetHL7Registrar()->ServerAvailable());
  EXPECT_TRUE(GetHL7Registrar()->IsConnectionUnencrypted());
}

TEST_F(ConnectionTest, ServerAvailableAsksTheDefaultGroupsMembers) {
  TMLLPListener up("UP");
  const int down = tsltest::ClosedPort();
  Ref<IHL7ConnectionState> state = Supports<IHL7ConnectionState>(manager_);
  EXPECT_FALSE(state->ServerAvailable());  // no default
  DefineServer("DOWN", down);
  DefineServer("UP", up.Port());
  DefineGroup("SITE", {{"MEMBERS", "DOWN"}});
  conntest::SetDefault("SITE");
  EXPECT_FALSE(state->ServerAvailable());
  DefineGroup("SITE", {{"MEMBERS", "DOWN,UP"}});
  // Starts the manager afresh so that the next answer rests on the new member list, not on the try
  // that just failed.
  manager_->CloseAllConnections();
  EXPECT_TRUE(state->ServerAvailable());
  EXPECT_EQ(Manager().IdleConnections("UP"), 1u);  // kept for the next send
  // The empty name leads to the default, the group SITE, whose member UP answers. The single
  // connection counted below shows that the send reused the one opened by the availability check.
  EXPECT_EQ(Send("", "x"), "UP|x");
  EXPECT_EQ(up.Connections(), 1);
}

TEST_F(ConnectionTest, NamesAndDefinitionsThatCannotBeUsedRaise) {
  const int port = tsltest::ClosedPort();
  struct Row {
    const char* name;
    std::function<void()> define;
    const char* cls;
    const char* message;
  };
  // Definitions are checked when GetConnection is called, so no row needs a listener. The MASTER
  // row defines a valid member P first, since otherwise the complaint would be about MEMBERS.
  const std::vector<Row> rows = {
      {"", [] {}, "EHL7ConnectException", "No default server defined!"},
      {"DEFAULT", [] {}, "EHL7ConnectException", "No default server defined!"},
      {"nowhere", [] {}, "EHL7ConnectException", "Invalid server or Group: nowhere"},
      {"", [] { conntest::SetDefault("GONE"); }, "EHL7ConnectException", "Invalid server or Group: GONE"},
      {"P", [&] { DefineServer("P", port); conntest::Storage()->EraseSection("HL7SERVER\\P"); }, "EHL7ConnectException",
       "Invalid server or Group: P"},
      {"P", [&] { DefineServer("P", 0); }, "EHL7ConfigError", "HL7 server P: PORT must be 1 to 65535"},
      {"P", [&] { DefineServer("P", 70000); }, "EHL7ConfigError", "HL7 server P: PORT must be 1 to 65535"},
      {"P", [&] { DefineServer("P", port, {{"HOST", " "}}); }, "EHL7ConfigError", "HL7 server P: HOST is empty"},
      {"P", [&] { DefineServer("P", port, {{"PROTOCOL", "FTP"}}); }, "EHL7ConfigError",
       "HL7 server P: PROTOCOL FTP is not MLLP, HTTP or HTTPS"},
      {"P", [&] { DefineServer("P", port, {{"PATH", "/hl7/ HTTP/1.0\r\nX: y"}}); }, "EHL7ConfigError",
       "HL7 server P: PATH holds blanks, control characters or characters outside ASCII"},
      {"P", [&] { DefineServer("P", port, {{"PATH", "/hl7/r\xc3\xa9sultats/"}}); }, "EHL7ConfigError",
       "HL7 server P: PATH holds blanks, control characters or characters outside ASCII"},
      {"P", [&] { DefineServer("P", port, {{"PORT", "2575x"}}); }, "EHL7ConfigError",
       "HL7 server P: PORT must be 1 to 65535"},
      {"G", [] { DefineGroup("G", {{"MEMBERS", " , "}}); }, "EHL7ConfigError", "HL7 server group G: no MEMBERS"},
      {"G", [] { DefineGroup("G", {{"MEMBERS", "X"}}); }, "EHL7ConfigError",
       "HL7 server group G: member X is not a server"},
      {"G", [&] { DefineServer("P", port); DefineGroup("G", {{"MEMBERS", "P"}, {"MASTER", "Y"}}); }, "EHL7ConfigError",
       "HL7 server group G: MASTER Y is not a server"},
  };
  for (const Row& row : rows) {
    // Erases the HL7 sections left by the previous row; a default of "GONE", for instance, would
    // otherwise still be set for later rows.
    SetUp();
    row.define();
    auto raised = Raised([&] { manager_->GetConnection(row.name); });
    EXPECT_EQ(raised, std::make_pair(std::string(row.cls), std::string(row.message))) << row.name;
  }
  SetUp();
  DefineServer("P", port, {{"ENCRYPTION", "Enigma"}});
  // An unknown engine name is checked through a whole send, and only the exception's class is
  // compared.
  auto raised = Raised([&] { Send("P", "x"); });
  EXPECT_EQ(raised.first, "EHL7EncryptionError");
}

TEST(MLLPFrameReader, TakesAFramesBytesInAnyPieces) {
  struct Row {
    std::string bytes;
    size_t max;
    TMLLPFrameReader::TState state;
    std::string text;
    size_t used;
  };
  const std::string frame = MLLPFrame("MSH|1\rPID|2\r");
  // A frame is 0x0B, the text, 0x1C and 0x0D, so an empty text uses 3 bytes. Bytes of a following
  // frame are left untaken, while an offending byte counts as used: 0x0B, a, b, 0x1C, c makes 5.
  // The literals are split after \x0B because the hex escape would otherwise swallow the letters a
  // to c.
  const std::vector<Row> rows = {
      {frame, 100, TMLLPFrameReader::frDone, "MSH|1\rPID|2\r", frame.size()},
      {frame + "\x0Bnext", 100, TMLLPFrameReader::frDone, "MSH|1\rPID|2\r", frame.size()},
      {MLLPFrame(""), 0, TMLLPFrameReader::frDone, "", 3},
      {"\x0B" "abc", 100, TMLLPFrameReader::frText, "abc", 4},
      {"\x0B" "abc\x1C", 100, TMLLPFrameReader::frEnd, "abc", 5},
      {"x\x0B", 100, TMLLPFrameReader::frNoStartBlock, "", 1},
      {"\x0B" "ab\x1C" "c", 100, TMLLPFrameReader::frBadEnd, "ab", 5},
      {MLLPFrame("abcd"), 3, TMLLPFrameReader::frTooLong, "", 1},
      {MLLPFrame("abc"), 3, TMLLPFrameReader::frDone, "abc", 6},
  };
  for (const Row& row : rows) {
    // Whole, single-byte and two-byte feeding must end in the same state, wherever a piece
    // boundary falls.
    for (size_t piece : {row.bytes.size(), size_t{1}, size_t{2}}) {
      TMLLPFrameReader reader(row.max);
      size_t used = 0;
      for (size_t at = 0; at < row.bytes.size(); at += piece) {
        const size_t n = std::min(piece, row.bytes.size() - at);
        const size_t took = reader.Feed(row.bytes.data() + at, n);
        used += took;
        // A short count means the reader has stopped. If it stops exactly at the end of a piece,
        // the next Feed must take nothing: "x\x0B" fed singly uses 1, then 0.
        if (took < n) break;
      }
      EXPECT_EQ(reader.State(), row.state) << row.bytes << " in pieces of " << piece;
      // Only the expected length is compared, so a row with an empty text checks nothing here.
      EXPECT_EQ(reader.Text().substr(0, row.text.size()), row.text) << row.bytes;
      if (row.state != TMLLPFrameReader::frTooLong) {
        EXPECT_EQ(used, row.used) << row.bytes << " / " << piece;
      }
      // Holds for the overlong frame too: of "abcd" with a limit of 3, at most 3 characters are
      // ever kept.
      EXPECT_LE(reader.Text().size(), row.max);
    }
  }
}

}  // namespace
