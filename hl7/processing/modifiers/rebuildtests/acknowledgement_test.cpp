// Acknowledgement batches for incoming results and orders: the frame, the
// three sending-application modes against each incoming type, MSA-2
// against each incoming MSH-10, and an empty text.
#include <gtest/gtest.h>

#include "hl7/core/hl7reg.h"
#include "hl7/processing/modifiers/rebuildtests/hl7text.h"
#include "hl7/processing/conversions/orupusher.h"

using namespace rebuild_tests;

namespace {

// Sends batches built by Incoming to BuildAcknowledgement and checks the text it returns through
// its last parameter. The first test crosses sending-application modes with incoming message
// types, using three messages per batch so that MSA-2 can be matched to its own message and
// generated control IDs compared. The second covers a lone message without file headers, a file
// that holds no message, and blank texts, which raise.
std::string Incoming(const std::string& type, const std::string& id) {
  return "MSH|^~\\&|LABAPP^1.2.3^ISO|LAB^1.2.36.9^ISO|GP|CLINIC|20240102||" + type + "|" + id + "|P|2.4|77\r" +
         "PID|1||P1\r";
}

TEST(ORUPusher, ModesAndIncomingTypes) {
  Ref<IHL7HD> application = GetHL7Registrar()->GetApplicationHD();
  const std::string site = "NORTH^1.2.36.1^ISO";
  const std::string own = application->GetNameSpaceID() + "^" + application->GetUniversalID() + "^" +
                          application->GetUniversalIDType();
  struct TMode {
    int32_t mode;
    std::string msh3;
  };
  // Modes 2 and 7 both expect the registrar's application HD, so numbers other than 0 and 1 share
  // one answer.
  const TMode modes[] = {{0, "EMAIL Auto Ack^EMAIL^L"}, {1, "Route to File^FILEBASED^L"}, {2, own}, {7, own}};
  struct TType {
    const char* incoming;
    const char* answer;
  };
  // The type is matched case-sensitively: ORM^O01 is answered with ORR^O02, but orm^O01 gets the
  // general ACK^R01.
  const TType types[] = {{"ORU^R01", "ACK^R01"}, {"ORM^O01", "ORR^O02"}, {"ACK^R01", "ACK^R01"},
                         {"orm^O01", "ACK^R01"}};
  for (const TMode& mode : modes) {
    for (const TType& type : types) {
      const std::string batch = kFileHeaders + Incoming(type.incoming, "C1") +
                                Incoming(type.incoming, "C2") + Incoming(type.incoming, "C3") + "BTS|3\rFTS|1\r";
      TdmORUPusher pusher(nullptr);
      std::string ack;
      pusher.BuildAcknowledgement(batch, "202401021030", mode.mode, ack);
      const std::string where = std::to_string(mode.mode) + " " + type.incoming;
      // ASSERT stops the test here because lines[0], lines[1] and msa[2] are indexed below.
      ASSERT_EQ(Ids(ack), "FHS BHS MSH MSA MSH MSA MSH MSA BTS FTS") << where;
      const std::vector<std::string> lines = Lines(ack);
      EXPECT_FALSE(Field(lines[0], 7).empty()) << where;
      EXPECT_FALSE(Field(lines[1], 7).empty()) << where;
      std::vector<std::string> ids;
      for (const std::string& msh : Segments(ack, "MSH")) {
        EXPECT_EQ(Field(msh, 3), mode.msh3) << where;
        EXPECT_EQ(Field(msh, 4), site) << where;
        // Sender and receiver swap: the incoming MSH-3 and MSH-4 come back as MSH-5 and MSH-6,
        // while MSH-4 becomes the site's own HD.
        EXPECT_EQ(Field(msh, 5), "LABAPP^1.2.3^ISO") << where;
        EXPECT_EQ(Field(msh, 6), "LAB^1.2.36.9^ISO") << where;
        EXPECT_EQ(Field(msh, 7), "202401021030") << where;
        EXPECT_EQ(Field(msh, 9), type.answer) << where;
        EXPECT_EQ(Field(msh, 11), "P") << where;
        // The answer has its own version: the incoming message says 2.4. MSH-13, by contrast, is
        // echoed.
        EXPECT_EQ(Component(msh, 12, 1), "2.3.1") << where;
        EXPECT_EQ(Field(msh, 13), "77") << where;
        EXPECT_EQ(Field(msh, 17), "AUS") << where;
        EXPECT_FALSE(Field(msh, 10).empty()) << where;
        ids.push_back(Field(msh, 10));
      }
      EXPECT_NE(ids[0], ids[1]) << where;
      const std::vector<std::string> msa = Segments(ack, "MSA");
      EXPECT_EQ(msa[0], "MSA|AA|C1") << where;
      EXPECT_EQ(msa[1], "MSA|AA|C2") << where;
      EXPECT_EQ(msa[2], "MSA|AA|C3") << where;
      EXPECT_EQ(Field(lines.back(), 1), "1") << where;
      EXPECT_EQ(Field(lines.back(), 2), "Auto Generated ACK") << where;
    }
  }
}

TEST(ORUPusher, OneMessageAndNone) {
  TdmORUPusher pusher(nullptr);
  std::string ack;
  pusher.BuildAcknowledgement(Incoming("ORU^R01", "ONLY"), "202401021030", 0, ack);
  EXPECT_EQ(Ids(ack), "FHS BHS MSH MSA BTS FTS");
  EXPECT_EQ(Segments(ack, "MSA")[0], "MSA|AA|ONLY");

  // A file without messages: no acknowledgement at all.
  pusher.BuildAcknowledgement("FHS|^~\\&|LAB|HOSP|GP|CLINIC|20240102||empty.hl7\rFTS|0\r", "202401021030", 0, ack);
  // ack still held the previous acknowledgement, so this also shows that old text is cleared.
  EXPECT_EQ(ack, "");

  for (const char* empty : {"", "\r", " \r\n"}) {
    // Line ends and blanks alone count as empty, and the empty date argument does not change which
    // error is raised.
    EXPECT_EQ(Raised([&] { pusher.BuildAcknowledgement(empty, "", 0, ack); }), "EHL7Exception: Empty ORU Message")
        << "[" << empty << "]";
  }
}

}  // namespace
