// Local processing end to end: raw messages through ProcessMessageAsRoot
// and the module, replies compared whole with their times masked, the
// received-message folder on a real settings store's data directory, and
// pool jobs processing batches while the presets reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/tests/temp_store.h"
#include "framework/threads/sharedpool.h"
#include "hl7/core/hl7reg.h"
#include "hl7/processing/hl7module.h"
#include "hl7/processing/modifiers/modifier.h"
#include "platform/sysutils.h"

namespace {

namespace fs = std::filesystem;

// A modifier of these tests that answers a message of its own.
class TReplaceMessageForModule : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    own_.SetMessageText("MSH|^~\\&|MODIFIED\r");
    translator = own_.GetHL7Decoder();
  }

 private:
  THL7ComboBase own_{nullptr};
};

// One pool job.
class TJob : public Implements<TebInterfacedObject, IMclThreadHandler> {
 public:
  explicit TJob(std::function<void()> work) : work_(std::move(work)) {}
  void Execute(TThread&) override { work_(); }
  std::string GetClassName() override { return "TJob"; }

 private:
  std::function<void()> work_;
};

std::string ORU(const std::string& id) {
  return "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|" + id + "|P|2.4\rPID|1||123\rOBR|1\rOBX|1|ST|x||y\r";
}
std::string ADT(const std::string& id) {
  return "MSH|^~\\&|PAS|HOSP|ZUDAZ|HOME|20260101||ADT^A08|" + id + "|P|2.4\rEVN|A08\rPID|1||123\rPV1|1\r";
}

// The reply's segments, one a line, with the times and the generated
// message ids of the reply's own headers masked.
std::vector<std::string> Masked(const std::string& reply) {
  std::vector<std::string> lines;
  std::stringstream in(reply);
  std::string segment;
  while (std::getline(in, segment, '\r')) {
    segment = std::regex_replace(segment, std::regex("\\|\\d{12,14}([+-]\\d{4})?(?=\\||$)"), "|<time>");
    if (segment.rfind("MSH|", 0) == 0) {
      std::vector<std::string> fields;
      std::stringstream parts(segment);
      std::string field;
      while (std::getline(parts, field, '|')) fields.push_back(field);
      if (fields.size() > 9) fields[9] = "<id>";
      if (fields.size() > 3) fields[2] = "<app>", fields[3] = "<facility>";  // the site's own
      segment.clear();
      for (size_t i = 0; i < fields.size(); ++i) segment += (i ? "|" : "") + fields[i];
    }
    if (segment.rfind("FTS|", 0) == 0) segment = std::regex_replace(segment, std::regex("\\d+ msecs"), "<n> msecs");
    lines.push_back(segment);
  }
  return lines;
}

std::string Line(const std::vector<std::string>& lines, const std::string& id, int nth = 0) {
  for (const std::string& line : lines)
    if (line.rfind(id + "|", 0) == 0 && nth-- == 0) return line;
  return "";
}

std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  return names;
}

class ModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClass<TReplaceMessageForModule>("TReplaceMessageForModule"); }
  void SetUp() override {
    fakes::ClearJournal();
    // A folder of this process's own: the default one lies beside the
    // program, which the other test processes share.
    dir_ = testing_settings::TempDataDirectory() + "ACTIVE/";
    GetFrameworkConfig()->GetServerParameters()->SetMessageDir(dir_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string dir_;
};

const char* const kUnknownORU = "MSA|AE|7||||EHL7UnknownMessage^\"No processing defined for \"\"ORU_R01\"\"\"^L";

TEST_F(ModuleTest, AMessageWithoutProcessorGetsTheErrorAcknowledgement) {
  std::string reply;
  ProcessMessageAsRoot(ORU("7"), reply);
  const std::vector<std::string> lines = Masked(reply);
  ASSERT_EQ(lines.size(), 3u) << reply;
  // A new header's own values, MSH-5 and MSH-6 from the sender, type ACK, no event.
  EXPECT_EQ(lines[0], "MSH|^~\\&|<app>|<facility>|LAB|HOSP|<time>||ACK|<id>|P|2.3.1^AUS&&ISO^AS4700.2&&L|||||AUS");
  EXPECT_EQ(lines[1], kUnknownORU);
  EXPECT_EQ(lines[2], "ERR|^^^EHL7UnknownMessage&\"No processing defined for \"\"ORU_R01\"\"\"");
  // The reply went through the modifiers: logged whole.
  const std::vector<std::string> journal = fakes::Journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "Log 3 Message after Modification: " + reply), journal.end());
}

TEST_F(ModuleTest, InputsThatAreNoMessage) {
  std::string reply = "stale";
  ProcessMessageAsRoot("", reply);
  EXPECT_EQ(reply, "");
  THL7Module module(nullptr);
  module.ProcessMessage("FHS|^~\\&|LAB\rFTS|0\r", THL7Security::CreateForUser("lee", 1, etNone, ""),
                        Ref<IServerConnectionProperties>(), reply);
  EXPECT_EQ(reply, "OK");
  EXPECT_EQ(module.ParamObj().ProcessingType, 2);
  EXPECT_THROW(ProcessMessageAsRoot("PID|1||123\r", reply), EHL7ParserException);
  EXPECT_THROW(module.ParamObj().GetDataManager("PATIENT"), EDatamanagerNotFound);
  try {
    module.ParamObj().GetDataManager("PATIENT");
  } catch (const EDatamanagerNotFound& e) {
    EXPECT_EQ(e.Message(), "No Datamanager for table PATIENT");
  }
}

TEST_F(ModuleTest, BatchesAnswerEveryMessageInOrder) {
  struct TRow {
    const char* what;
    std::string text;
    std::vector<std::string> msa;  // the MSA lines in order
    std::vector<std::string> err;  // the ERR lines' class names in order
  };
  const std::string unknown = "EHL7UnknownMessage";
  const TRow rows[] = {
      {"three results", ORU("1") + ORU("2") + ORU("3"),
       {"MSA|AE|1", "MSA|AE|2", "MSA|AE|3"}, {unknown, unknown, unknown}},
      {"a result that breaks its map between two",
       ORU("1") + "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|2|P|2.4\rPID|1\rPV1|1\rDSC|1\r" + ORU("3"),
       {"MSA|AE|1", "MSA|AE|2", "MSA|AE|3"}, {unknown, "EHL7MessageRuleException", unknown}},
  };
  for (const TRow& row : rows) {
    std::string reply;
    ProcessMessageAsRoot(row.text, reply);
    const std::vector<std::string> lines = Masked(reply);
    ASSERT_EQ(lines.size(), row.msa.size() * 3) << row.what;
    for (size_t i = 0; i < row.msa.size(); ++i) {
      EXPECT_EQ(lines[i * 3].substr(0, 4), "MSH|") << row.what;
      EXPECT_EQ(lines[i * 3 + 1].substr(0, row.msa[i].size() + 1), row.msa[i] + "|") << row.what;
      EXPECT_EQ(lines[i * 3 + 2].substr(0, 8 + row.err[i].size()), "ERR|^^^" + row.err[i] + "&") << row.what;
    }
  }
}

// Answers written once are copied into the next messages' answers: each
// answer of a batch, and of the same batch again through the same module,
// is the one its message gets alone, whatever failed before it.
TEST_F(ModuleTest, EachAnswerOfABatchIsTheAnswerItsMessageGetsAlone) {
  const auto oru = [](const std::string& sender, const std::string& id) {
    return "MSH|^~\\&|" + sender + "|ZUDAZ|HOME|20260101||ORU^R01|" + id + "|P|2.4\rPID|1||123\rOBR|1\r";
  };
  const std::vector<std::string> messages = {
      ORU("1"),
      ADT("2"),
      "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|3|P|2.4\rPID|1\rPV1|1\rDSC|1\r",  // breaks its map
      oru("LAB^1.2.36^ISO|\"\"", "4"),  // every part of the application, the null as facility
      oru("^1.2.36|HOSP^^L", "5"),         // parts without the namespace
      ORU("6"),
      oru("LAB|HOSP", ""),                 // no control id
      ADT("8"),
  };
  std::vector<std::string> alone;
  std::string batch;
  for (const std::string& message : messages) {
    std::string reply;
    ProcessMessageAsRoot(message, reply);
    const std::vector<std::string> lines = Masked(reply);
    ASSERT_EQ(lines.size(), 3u) << reply;
    alone.insert(alone.end(), lines.begin(), lines.end());
    batch += message;
  }
  EXPECT_EQ(alone[3], "MSH|^~\\&|<app>|<facility>|PAS|HOSP|<time>||ACK|<id>|P|2.3.1^AUS&&ISO^AS4700.2&&L|||||AUS");
  for (const auto& [line, start] : {std::pair{alone[9], "MSH|^~\\&|<app>|<facility>|LAB^1.2.36^ISO|\"\"|<time>|"},
                                     std::pair{alone[12], "MSH|^~\\&|<app>|<facility>|^1.2.36|HOSP^^L|<time>|"}})
    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
  EXPECT_EQ(alone[19], "MSA|AE|||||EHL7UnknownMessage^\"No processing defined for \"\"ORU_R01\"\"\"^L");
  THL7Module module(nullptr);
  for (int round = 0; round < 2; ++round) {
    std::string reply;
    module.ProcessMessage(batch, THL7Security::CreateForUser("ROOT", 2147483647u, etNone, ""),
                          Ref<IServerConnectionProperties>(), reply);
    EXPECT_EQ(Masked(reply), alone) << "round " << round;
  }
}

// One message of a batch the parser refuses, or whose header does not
// decode, is one more failing message: it gets its own error answer and
// the others are answered as they would be alone.
TEST_F(ModuleTest, AMessageThatCannotBeReadIsAnsweredAndTheOthersGoOn) {
  const auto header = [](const std::string& app, const std::string& facility, const std::string& type,
                         const std::string& id) {
    return "MSH|^~\\&|" + app + "|" + facility + "|ZUDAZ|HOME|20260101||" + type + "|" + id + "|P|2.4\r";
  };
  const std::string second = header("LAB", "HOSP", "ORU^R01", "2");
  const struct {
    const char* what;
    std::string bad;
    std::string answer;  // the start of the bad message's MSA
  } rows[] = {
      {"a segment without a field separator", second + "PID1\rOBR|1\r",
       "MSA|AE|2||||EHL7ParserFieldSeparatorNotFoundException^"},
      {"a one-letter segment", second + "X\rOBR|1\r", "MSA|AE|2||||EHl7ParserSegmentTooShortException^"},
      {"a segment spelled like a header in small letters", second + "MsH|^~\\&|X\rPID1\r",
       "MSA|AE|2||||EHL7ParserFieldSeparatorNotFoundException^"},
      {"a header too short", "MSH|\r", "MSA|AE|||||EHl7ParserInvalidSegmentTooShortException^"},
      {"a header whose control id holds delimiters", second.substr(0, second.find("|2|")) + "|2^X|P\rPID1\r",
       "MSA|AE|||||EHL7ParserFieldSeparatorNotFoundException^"},
      {"a broken escape in MSH-3", header("\\X4\\", "HOSP", "ORU^R01", "2") + "PID|1||123\r", "MSA|AE|2|"},
      {"a broken escape in MSH-4", header("LAB", "\\X4\\", "ORU^R01", "2") + "PID|1||123\r", "MSA|AE|2|"},
      {"a broken escape in MSH-9", header("LAB", "HOSP", "\\X4\\^R01", "2") + "PID|1||123\r", "MSA|AE|2|"},
      {"a broken escape in MSH-10", header("LAB", "HOSP", "ORU^R01", "\\X4\\") + "PID|1||123\r", "MSA|AE|||"},
  };
  for (const auto& row : rows)
    for (const bool file : {false, true}) {
      const std::string batch = ORU("1") + row.bad + ORU("3");
      std::string reply, raised;
      try {
        ProcessMessageAsRoot(file ? "FHS|^~\\&|LAB\rBHS|^~\\&|LAB\r" + batch + "BTS|3\rFTS|1\r" : batch, reply);
      } catch (const std::exception& e) {
        raised = ExceptionClassName(e) + ": " + e.what();
      }
      EXPECT_EQ(raised, "") << row.what;
      const std::vector<std::string> lines = Masked(reply);
      ASSERT_EQ(lines.size(), file ? 13u : 9u) << row.what << "\n" << reply;
      const size_t first = file ? 2 : 0;
      EXPECT_EQ(lines[first + 1].substr(0, 10), "MSA|AE|1||") << row.what;
      EXPECT_EQ(lines[first + 4].substr(0, row.answer.size()), row.answer) << row.what << "\n" << lines[first + 4];
      EXPECT_EQ(lines[first + 7].substr(0, 10), "MSA|AE|3||") << row.what;
      EXPECT_EQ(lines[first + 8].substr(0, 25), "ERR|^^^EHL7UnknownMessage") << row.what;
      if (file) EXPECT_EQ(lines.back().substr(0, 6), "FTS|1|") << row.what;
    }
}

// A header behind bytes that are no text (a byte-order mark an editor
// wrote, a blank, a control character) is a message the parser refuses: it
// is answered with that refusal, never left out of the reply with its
// segments, and the messages behind it are answered as they would be alone.
TEST_F(ModuleTest, AHeaderBehindAByteIsAnsweredWithTheParsersRefusal) {
  const struct {
    const char* what;
    std::string lead;
    int behind;          // the message whose header stands behind it
    std::string damage;  // inside the second message
  } rows[] = {
      {"a byte-order mark", "\xEF\xBB\xBF", 1, ""},
      {"a blank", " ", 1, ""},
      {"a start block left over", "\x0B", 1, ""},
      {"a byte-order mark, and damage in the second message", "\xEF\xBB\xBF", 1, "PID1\r"},
      {"form feeds before the second header", std::string(8, '\x0C'), 2, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::string text;
    for (int n = 1; n <= 3; ++n)
      text += (n == row.behind ? row.lead : "") + ORU(std::to_string(n)) + (n == 2 ? row.damage : "");
    std::string reply, raised;
    try {
      ProcessMessageAsRoot(text, reply);
    } catch (const std::exception& e) {
      raised = ExceptionClassName(e) + ": " + e.what();
    }
    EXPECT_EQ(raised, "");
    const std::vector<std::string> lines = Masked(reply);
    ASSERT_EQ(lines.size(), 9u) << "a message of the text got no answer at all:\n" << reply;
    for (int n = 1; n <= 3; ++n) {
      const std::string& msa = lines[3 * n - 2];
      const std::string refusal = n == row.behind ? "EHL7Parser"
                                  : n == 2 && !row.damage.empty() ? "EHL7ParserFieldSeparatorNotFoundException^"
                                                                  : "EHL7UnknownMessage";
      EXPECT_EQ(msa.rfind("MSA|AE|" + std::to_string(n) + "||||" + refusal, 0), 0u) << msa;
    }
  }
}

// A mixed batch with results is kept on disk, whatever fails in it.
TEST_F(ModuleTest, AMixedBatchWithAMessageThatCannotBeReadIsStillKept) {
  const std::string unreadableType = "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||\\X4\\^R01|9|P|2.4\rPID|1\r";
  for (const std::string& bad : {std::string("MSH|\r"), unreadableType}) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    const std::string text = ORU("1") + ADT("2") + bad;
    std::string reply;
    ProcessMessageAsRoot(text, reply);
    EXPECT_EQ(Masked(reply).size(), 9u) << reply;
    const std::set<std::string> archived = FilesIn(dir_ + "ARCHIVE/");
    ASSERT_EQ(archived.size(), 3u) << bad;
    EXPECT_EQ(Slurp(dir_ + "ARCHIVE/" + archived.begin()->substr(0, 10) + ".ark"), text) << bad;
  }
  // One result and a message of no readable kind are a mixed batch too.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
  std::string reply;
  ProcessMessageAsRoot(ORU("1") + unreadableType, reply);
  EXPECT_EQ(FilesIn(dir_ + "ARCHIVE/").size(), 3u);
}

// Damage on a line that belongs to no message (after the batch header,
// between the trailers, after the file trailer, before the first message of
// a plain batch, a batch header or trailer itself, a line with no visible
// character behind a message, which the message read alone drops) costs no
// message: the answers are those of the text without the line, and a mixed
// batch is kept as it was received.
TEST_F(ModuleTest, DamageOutsideEveryMessageLeavesEachMessageAnswered) {
  const std::string head = "FHS|^~\\&|LAB\rBHS|^~\\&|LAB\r", damaged = ORU("2") + "PID1\r";
  // Behind the control character: a message whose MSH-9 does not decode,
  // and one whose MSH-7 runs into the next fields.
  const std::string first = "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260050||ORU^R01|~\\&|LAB\r",
                    others =
                        "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||\xB1\xAD\xAA\x97R01|1|P|2.4\rPID|1||123\rOBR|1\r"
                        "RBX|1|ST|x||y\rMSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101REF_I1201|2|P|2.4\rPID|1||123\rOBR|1\r"
                        "OBX|1|ST|x|||2.4\rEVN|A08\rPID|1||123\rPV1|1\r";
  const struct {
    const char* what;
    std::string text, without;  // the received text, and it without the damaged lines
  } rows[] = {
      {"a line the parser refuses after the batch header", head + "X\r" + ORU("1") + ORU("2") + "BTS|2\rFTS|1\r",
       head + ORU("1") + ORU("2") + "BTS|2\rFTS|1\r"},
      {"a line the parser refuses between the trailers", head + ORU("1") + ORU("2") + "BTS|2\r|2\rFTS|1\r",
       head + ORU("1") + ORU("2") + "BTS|2\rFTS|1\r"},
      {"a line after the file trailer", head + ORU("1") + ORU("2") + "BTS|2\rFTS|1\rX\r",
       head + ORU("1") + ORU("2") + "BTS|2\rFTS|1\r"},
      {"a line the parser takes after the batch header, and damage inside a message",
       head + "~\\&|LAB\r" + ORU("1") + damaged + "BTS|2\rFTS|1\r", head + ORU("1") + damaged + "BTS|2\rFTS|1\r"},
      {"a line before the first message of a plain batch", "X\r" + ORU("1") + ADT("2"), ORU("1") + ADT("2")},
      {"a batch trailer the parser refuses", head + ORU("1") + ORU("2") + "BTSX\rFTS|1\r",
       head + ORU("1") + ORU("2") + "FTS|1\r"},
      {"a batch header too short", "FHS|^~\\&|LAB\rBHS\r" + ORU("1") + ORU("2") + "BTS|2\rFTS|1\r",
       "FHS|^~\\&|LAB\r" + ORU("1") + ORU("2") + "BTS|2\rFTS|1\r"},
      {"a file header too short: the messages go as a plain batch",
       "FHS\rBHS|^~\\&|LAB\r" + ORU("1") + ADT("2") + "BTS|2\rFTS|1\r", ORU("1") + ADT("2")},
      {"a batch header that opens the text", "BHS|^~\\&|LAB\r" + ORU("1") + ADT("2") + "BTS|2\r", ORU("1") + ADT("2")},
      {"a batch header with broken delimiters in a plain batch", ORU("1") + "BHS|^~B|HOSP\r" + ADT("2"),
       ORU("1") + ADT("2")},
      {"a line between two batches of a file",
       head + ORU("1") + "BTS|1\r|X\rBHS|^~\\&|LAB\r" + ADT("2") + "BTS|1\rFTS|2\r",
       head + ORU("1") + "BTS|1\rBHS|^~\\&|LAB\r" + ADT("2") + "BTS|1\rFTS|2\r"},
      {"blanks behind a message, and damage in the next", ORU("1") + " \t\r\r" + damaged + ADT("3"),
       ORU("1") + damaged + ADT("3")},
      {"a control character behind a message, and messages that do not decode", first + "\x01\r" + others,
       first + others},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    std::string expected, reply, raised;
    ProcessMessageAsRoot(row.without, expected);
    const std::set<std::string> archivedWithout = FilesIn(dir_ + "ARCHIVE/");
    fs::remove_all(dir_, ignored);
    try {
      ProcessMessageAsRoot(row.text, reply);
    } catch (const std::exception& e) {
      raised = ExceptionClassName(e) + ": " + e.what();
    }
    EXPECT_EQ(raised, "") << row.what << ": no message was answered";
    EXPECT_EQ(Masked(reply), Masked(expected)) << row.what;
    const std::set<std::string> archived = FilesIn(dir_ + "ARCHIVE/");
    EXPECT_EQ(archived.size(), archivedWithout.size()) << row.what;
    if (!archived.empty()) {
      EXPECT_EQ(Slurp(dir_ + "ARCHIVE/" + archived.begin()->substr(0, 10) + ".ark"), row.text) << row.what;
    }
  }
  // Damage alone is still no message.
  std::string reply;
  EXPECT_THROW(ProcessMessageAsRoot(head + "X\rBTS|0\rFTS|1\r", reply), EHL7ParserException);
}

TEST_F(ModuleTest, AFileIsAnsweredInsideBatchHeaders) {
  const std::string file = "FHS|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101|||results.hl7\rBHS|^~\\&|LAB\r" + ORU("5") +
                           "BTS|1\rFTS|1\r";
  std::string reply;
  ProcessMessageAsRoot(file, reply);
  const std::vector<std::string> lines = Masked(reply);
  ASSERT_EQ(lines.size(), 7u) << reply;
  // No processor: the reply header is made after the failure, so the batch
  // headers keep a new header's values.
  EXPECT_EQ(lines[0].substr(0, 9), "FHS|^~\\&|");
  EXPECT_NE(lines[0].find("|<time>"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].substr(0, 9), "BHS|^~\\&|");
  EXPECT_NE(lines[1].find("|<time>"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[3].substr(0, 10), "MSA|AE|5||");
  EXPECT_EQ(lines[5].substr(0, 3), "BTS");
  EXPECT_EQ(lines[6].substr(0, 6), "FTS|1|");
  EXPECT_NE(lines[6].find("<n> msecs"), std::string::npos) << lines[6];
}

TEST_F(ModuleTest, AMixedBatchWithResultsIsSavedAndArchived) {
  std::string reply;
  const std::string text = ORU("1") + ADT("2");
  ProcessMessageAsRoot(text, reply);
  EXPECT_EQ(FilesIn(dir_), (std::set<std::string>{}));
  const std::set<std::string> archived = FilesIn(dir_ + "ARCHIVE/");
  ASSERT_EQ(archived.size(), 3u);
  const std::string base = archived.begin()->substr(0, 10);
  EXPECT_EQ(archived, (std::set<std::string>{base + ".ack", base + ".ark", base + ".Username"}));
  EXPECT_EQ(Slurp(dir_ + "ARCHIVE/" + base + ".Username"), "ROOT\r\netNone\r\n2147483647");
  EXPECT_EQ(Slurp(dir_ + "ARCHIVE/" + base + ".ack"), reply);
  // MSH-8 carries the user.
  EXPECT_EQ(Slurp(dir_ + "ARCHIVE/" + base + ".ark"), text);
  EXPECT_EQ(Masked(reply).size(), 6u);

  // The registrar's numbers start again with each run: files left under the
  // next numbers, archived or not, are passed over and kept. The search
  // starts at the registrar's next number or past the one taken last.
  const int64_t next = std::max<int64_t>(GetHL7Registrar()->NextSequenceNo() + 1, std::stoll(base) + 1);
  const auto numbered = [](int64_t n, const char* ext) {
    std::string digits = std::to_string(n);
    return std::string(10 - digits.size(), '0') + digits + ext;
  };
  std::ofstream(dir_ + "ARCHIVE/" + numbered(next, ".Username"), std::ios::binary) << "earlier";
  std::ofstream(dir_ + numbered(next + 1, ".ark"), std::ios::binary) << "waiting";
  ProcessMessageAsRoot(text, reply);
  const std::set<std::string> now = FilesIn(dir_ + "ARCHIVE/");
  EXPECT_EQ(now.size(), 7u);
  EXPECT_EQ(now.count(numbered(next + 2, ".ark")), 1u);
  EXPECT_EQ(Slurp(dir_ + "ARCHIVE/" + numbered(next, ".Username")), "earlier");
  EXPECT_EQ(Slurp(dir_ + numbered(next + 1, ".ark")), "waiting");
  EXPECT_EQ(Slurp(dir_ + "ARCHIVE/" + base + ".Username"), "ROOT\r\netNone\r\n2147483647");
  ::unlink((dir_ + numbered(next + 1, ".ark")).c_str());

  // Two results of one kind are no mixed batch: nothing is saved.
  ProcessMessageAsRoot(ORU("3") + ORU("4"), reply);
  EXPECT_EQ(FilesIn(dir_ + "ARCHIVE/").size(), 7u);
  EXPECT_TRUE(FilesIn(dir_).empty());
}

TEST_F(ModuleTest, AnUnsetMessageFolderIsWrittenBackOnce) {
  Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  for (const bool emptyValue : {false, true}) {
    storage->DeleteKey("SERVER", "MESSAGEDIR");
    if (emptyValue) storage->WriteString("SERVER", "MESSAGEDIR", "");
    ASSERT_FALSE(server->IsMessageDirSet());
    std::string reply;
    ProcessMessageAsRoot(ORU("1"), reply);
    EXPECT_TRUE(server->IsMessageDirSet()) << emptyValue;
    const std::string written = server->GetMessageDir();
    EXPECT_EQ(written, IncludeTrailingPathDelimiter(GetFramework()->GetMainDir()) + "ACTIVE/") << emptyValue;
    EXPECT_TRUE(fs::is_directory(written + "ARCHIVE")) << emptyValue;
    EXPECT_EQ(fs::status(written).permissions() & fs::perms::all, fs::perms::owner_all) << emptyValue;
    EXPECT_EQ(storage->ReadString("SERVER", "MESSAGEDIR", ""), written) << emptyValue;
  }
  server->SetMessageDir(dir_);
}

TEST_F(ModuleTest, TheReplyPassesThePresetOfUserTypeAndEvent) {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  GetFrameworkConfig()->GetModifierConfig()->SetCustomModifier("Replace", "TReplaceMessageForModule");
  GetMessageModifierFactory()->ReloadPresets();
  storage->WriteString("OUT_MODIFIERS", "ROOT^ORU^R01", "replace");
  std::string reply;
  ProcessMessageAsRoot(ORU("1"), reply);
  EXPECT_EQ(reply, "MSH|^~\\&|MODIFIED\r");
  ProcessMessageAsRoot(ADT("2"), reply);  // another type: unchanged
  EXPECT_EQ(Masked(reply)[1].substr(0, 9), "MSA|AE|2|");
  storage->DeleteKey("OUT_MODIFIERS", "ROOT^ORU^R01");
  GetFrameworkConfig()->GetModifierConfig()->DeleteCustomModifier("Replace");
  GetMessageModifierFactory()->ReloadPresets();
}

TEST_F(ModuleTest, PoolJobsProcessBatchesWhilePresetsReload) {
  constexpr int kJobs = 8;
  std::atomic<int> done{0};
  std::vector<std::string> replies(kJobs);
  for (int j = 0; j < kJobs; ++j) {
    Ref<IMclThreadHandler> job(new TJob([&, j] {
      const std::string id = std::to_string(100 + j);
      std::string reply;
      try {
        ProcessMessageAsRoot(ORU(id) + ADT(id + "b"), reply);
      } catch (const std::exception& e) {
        reply = ExceptionClassName(e) + ": " + ExceptionMessage(e);
      }
      replies[static_cast<size_t>(j)] = reply;
      ++done;
    }));
    ASSERT_TRUE(ThreadPoolAddJob(job));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (done.load() < kJobs && std::chrono::steady_clock::now() < deadline)
    GetMessageModifierFactory()->ReloadPresets();
  ASSERT_EQ(done.load(), kJobs) << "pool jobs still running";
  // Checked here: std::regex is not for several threads at once.
  for (int j = 0; j < kJobs; ++j) {
    const std::string id = std::to_string(100 + j);
    const std::vector<std::string> lines = Masked(replies[static_cast<size_t>(j)]);
    ASSERT_EQ(lines.size(), 6u) << replies[static_cast<size_t>(j)];
    EXPECT_EQ(Line(lines, "MSA", 0).substr(0, 8 + id.size()), "MSA|AE|" + id + "|");
    EXPECT_EQ(Line(lines, "MSA", 1).substr(0, 9 + id.size()), "MSA|AE|" + id + "b|");
  }
  // Each batch under a number of its own, its reply beside it.
  const std::set<std::string> archived = FilesIn(dir_ + "ARCHIVE/");
  ASSERT_EQ(archived.size(), 3u * kJobs);
  std::set<std::string> acks;
  for (const std::string& name : archived)
    if (ExtractFileExt(name) == ".ack") acks.insert(Slurp(dir_ + "ARCHIVE/" + name));
  EXPECT_EQ(acks, std::set<std::string>(replies.begin(), replies.end()));
}

}  // namespace
