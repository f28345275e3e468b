// The reply check: acknowledgement codes, error segments, master-file
// access errors, the sender named per message, and the real log's entries.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/exceptions.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/translatortests/fixtures.h"

namespace {

// The error texts quote the combo's class name, so a class of its own gives the tests a fixed
// ClassName to expect.
class TReplyCombo : public THL7ComboBase {
 public:
  TReplyCombo() : THL7ComboBase(nullptr) {}
};

const std::string kHeader = "MSH|^~\\&|LABAPP|LAB^1.2.36^ISO|||20240101||ACK|7|P|2.3.1\r";
// The sender as the error texts spell it, taken from kHeader: the facility (field 4) comes first,
// then the application (field 3).
const std::string kSender = "MSH.SendingFacility=\"LAB^1.2.36^ISO\", MSH.SendingApplication=\"LABAPP\"";

struct TOutcome {
  std::string kind;  // "" for none
  std::string message;
  int32_t code = 0;
};

// Runs one reply through CheckResponse and turns what it raised into plain values. An access error
// has no code here, so code stays 0, and a reply that passes leaves kind empty.
TOutcome Check(const std::string& text, bool individual = false) {
  TReplyCombo combo;
  combo.SetMessageText(text);
  combo.GetHL7Decoder()->SetIndividualMessages(individual);
  TOutcome out;
  try {
    combo.CheckResponse();
  } catch (const EHL7ResponseException& e) {
    out = {"response", e.Message(), e.ErrorCode()};
  } catch (const EHL7AccessException& e) {
    out = {"access", e.Message()};
  }
  // The view must be as the caller set it, also after CheckResponse has left by an exception.
  EXPECT_EQ(combo.GetHL7Decoder()->GetIndividualMessages(), individual) << text;
  return out;
}

TEST(CheckResponse, Outcomes) {
  struct TCase {
    std::string reply;
    TOutcome expected;
  };
  // The condition is the second component of MSA field 6: "E9^Unknown key" gives "Unknown key". In
  // the ERR rows the fourth component holds both values, so "207&Application error" gives code 207
  // and that text.
  const std::string badAck = "Bad ACK returned ClassName=\"TReplyCombo\", ErrorCondition=\"Unknown key\" by " + kSender;
  const TCase cases[] = {
      {kHeader + "MSA|AA|7\r", {}},
      {kHeader + "MSA|CA|7\r", {}},
      // The code comparison is exact.
      {kHeader + "MSA|aa|7||||E9^Unknown key\r", {"response", badAck}},
      {kHeader + "MSA|AE|7||||E9^Unknown key\r", {"response", badAck}},
      {kHeader + "MSA|AE|7\rERR|^^^207&Application error&HL70357\r", {"response", "Application error", 207}},
      // An ERR raises even before a positive acknowledgement.
      {kHeader + "ERR|^^^101&Required field missing\rMSA|AA|7\r", {"response", "Required field missing", 101}},
      {kHeader + "MSA|AA|7\rMFA|MFN|1||U^No rights\r",
       {"access", "MFA.Error_Return_Code.Text=\"No rights\", " + kSender}},
      {kHeader + "MSA|AA|7\rMFA|MFN|1||S^Done\r", {}},
      {kHeader + "MSA|AA|7\rMFA|MFN|1||u^No rights\r", {}},
  };
  for (const TCase& c : cases) {
    // The outcome must not depend on whether the translator shows the whole text or one message.
    for (bool individual : {false, true}) {
      const TOutcome got = Check(c.reply, individual);
      EXPECT_EQ(got.kind, c.expected.kind) << c.reply;
      EXPECT_EQ(got.message, c.expected.message) << c.reply;
      EXPECT_EQ(got.code, c.expected.code) << c.reply;
    }
  }
}

TEST(CheckResponse, EachMessageNamesItsOwnSender) {
  // The first message is accepted and the second refused, so the error must name RAD and RADAPP;
  // the sender of the first header would be wrong here.
  const std::string reply = kHeader + "MSA|AA|7\rMSH|^~\\&|RADAPP|RAD||||||ACK|8\rMSA|AR|8||||X1^Refused\r";
  const TOutcome got = Check(reply);
  EXPECT_EQ(got.message,
            "Bad ACK returned ClassName=\"TReplyCombo\", ErrorCondition=\"Refused\" by "
            "MSH.SendingFacility=\"RAD\", MSH.SendingApplication=\"RADAPP\"");
  EXPECT_TRUE(hl7test::LogFileHolds(got.message));
}

TEST(CheckResponse, ErrorSegmentIsLogged) {
  const TOutcome got = Check(kHeader + "MSA|AE|7\rERR|^^^207&Disk quota exceeded&HL70357\r");
  EXPECT_EQ(got.message, "Disk quota exceeded");
  // The exception carries only the text of the ERR segment; the combo and the sender are found in
  // the log entry.
  EXPECT_TRUE(hl7test::LogFileHolds("ERR Segment returned in \"TReplyCombo\" by " + kSender));
}

}  // namespace
