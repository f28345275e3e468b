/*
 * Round-trips messages through real files and a string stream, comparing raw bytes so that line
 * ends and non-ASCII characters count. The tests put bytes into a temporary folder with
 * WriteBytes, let a THL7_Message load or save there, and look at the result with ReadBytes.
 * Loading ends in the parser, so it can fail as a stream or as a message, with different
 * exceptions.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/core/exceptions.h"
#include "hl7/message/hl7message.h"
#include "platform/streams.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a folder of its own, removed afterwards.
class HL7MessageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hl7files_XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's in place, so it needs the string's
    // own writable buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(HL7MessageFiles, LoadParsesTheFileAndSaveWritesTheEncodedBytes) {
  struct Row {
    std::string fileBytes, saved;
  };
  const Row rows[] = {
      {"MSH|^~\\&|LAB|H1\r\nOBX|1|ST|K^Potassium^L||4.2~4.4|mmol/L\n",
       "MSH|^~\\&|LAB|H1\rOBX|1|ST|K^Potassium^L||4.2~4.4|mmol/L\r"},
      {"\n\nMSH|^~\\&|A\rPID|1|\xe9\xff|x\\T\\y\r\n\n", "MSH|^~\\&|A\rPID|1|\xe9\xff|x\\T\\y\r"},
  };
  for (const Row& r : rows) {
    WriteBytes("in.hl7", r.fileBytes);
    Ref<THL7_Message> m(new THL7_Message);
    m->LoadFromFile(Path("in.hl7"));
    m->SaveToFile(Path("out.hl7"));
    EXPECT_EQ(ReadBytes("out.hl7"), r.saved);
  }
}

TEST_F(HL7MessageFiles, SaveTruncatesAndStreamsWriteAtTheirPosition) {
  // Longer than the 11 bytes saved next, so a save that did not truncate would leave a tail of x.
  WriteBytes("out.hl7", std::string(1000, 'x'));
  Ref<THL7_Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|A");
  m->SaveToFile(Path("out.hl7"));
  EXPECT_EQ(ReadBytes("out.hl7"), "MSH|^~\\&|A\r");

  TStringStream stream("head:");
  stream.Seek(0, soEnd);
  m->SaveToStream(stream);
  EXPECT_EQ(stream.DataString(), "head:MSH|^~\\&|A\r");
}

TEST_F(HL7MessageFiles, FileErrorsAreThePlatformsAndAFailedLoadLeavesNoSegments) {
  Ref<THL7_Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|A");
  EXPECT_THROW(m->LoadFromFile(Path("missing.hl7")), EStreamError);
  // This file opens and reads well but starts with PID, so the failure is the parser's; the
  // segment set before is gone afterwards.
  WriteBytes("bad.hl7", "PID|1\r");
  EXPECT_THROW(m->LoadFromFile(Path("bad.hl7")), EHL7ParserNoMSHFHSException);
  EXPECT_EQ(m->GetSegmentCount(), 0);
  EXPECT_THROW(m->SaveToFile(Path("no/such/folder/out.hl7")), EStreamError);
}

}  // namespace
