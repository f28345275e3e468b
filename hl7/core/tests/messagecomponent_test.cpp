#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hl7/core/messagecomponent.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFirst[] = "MSH|^~\\&|FIRST\rPID|1||123\r";
constexpr char kLoaded[] = "MSH|^~\\&|LOADED\r";

class MessageComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hl7component_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = (dir_ / "loaded.hl7").string();
    std::ofstream(file_, std::ios::binary) << kLoaded;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Records the sender of every OnNewMessages.
  TNotifyEvent Recorder() {
    return [this](TObject* sender) { senders_.push_back(sender); };
  }

  fs::path dir_;
  std::string file_;
  std::vector<TObject*> senders_;
};

TEST_F(MessageComponentTest, ForwardsToTheInnerMessageAndFiresWithItAsSender) {
  THL7Message msg;
  msg.SetOnNewMessages(Recorder());
  msg.SetHL7MessageString(kFirst);
  ASSERT_EQ(senders_.size(), 1u);
  EXPECT_EQ(senders_[0], msg.MessageObject());
  EXPECT_EQ(msg.GetSegmentText(1), "PID|1||123");
  EXPECT_EQ(msg.AddSegment("obx"), 2);
  EXPECT_EQ(msg.GetSegmentText(2), "OBX|");
  msg.DeleteSegment(2);
  EXPECT_EQ(senders_.size(), 2u);  // the delete fired too

  // Asked for IHL7Message the component answers its inner message, counted there.
  const int32_t before = msg.MessageObject()->GetRefCount();
  {
    Ref<IHL7Message> held = Supports<IHL7Message>(&msg);
    EXPECT_EQ(held.get(), static_cast<IHL7Message*>(msg.MessageObject()));
    EXPECT_EQ(msg.MessageObject()->GetRefCount(), before + 1);
  }
  EXPECT_EQ(msg.MessageObject()->GetRefCount(), before);
  EXPECT_FALSE(Supports<IHL7MessageEx>(&msg));

  msg.SetHL7Field(3);
  msg.SetHL7RepeatNo(0);
  msg.SetHL7Component(0);
  msg.SetHL7SubComponent(0);
  msg.MessageObject()->SetSegmentIndex(1);
  EXPECT_EQ(msg.Message()->GetValue(), "123");
}

// Each row: how many others hold the inner message, the operation, and
// whether the component must end up with a new inner message.
TEST_F(MessageComponentTest, ClearAndLoadSwapOnlyAMessageOthersShare) {
  enum Op { kClear, kLoad };
  struct Row {
    int holders;
    Op op;
    bool swaps;
  };
  const Row rows[] = {
      {0, kClear, false}, {1, kClear, true}, {2, kClear, true},
      {0, kLoad, false},  {1, kLoad, false}, {2, kLoad, true},
  };
  for (const Row& row : rows) {
    const std::string label = std::string(row.op == kClear ? "Clear" : "LoadFromFile") + " with " +
                              std::to_string(row.holders) + " other holder(s)";
    senders_.clear();
    THL7Message msg;
    msg.SetWrapFormattedText(true);
    msg.SetRawValues(true);
    msg.SetOnNewMessages(Recorder());
    msg.SetHL7MessageString(kFirst);
    // Settings a new inner message must not inherit.
    msg.SetReadDelimitors(true);
    msg.SetComponent_Sep("#");
    msg.SetClearSubItemsOnWrite(false);

    THL7_Message* old = msg.MessageObject();
    std::vector<Ref<IHL7Message>> holders;
    for (int i = 0; i < row.holders; ++i) holders.push_back(Supports<IHL7Message>(&msg));
    senders_.clear();

    if (row.op == kClear) {
      msg.Clear();
    } else {
      msg.LoadFromFile(file_);
    }

    THL7_Message* now = msg.MessageObject();
    EXPECT_EQ(now != old, row.swaps) << label;
    EXPECT_EQ(msg.Message().get(), static_cast<IHL7Message*>(now)) << label;
    const std::string expected = row.op == kClear ? "" : kLoaded;
    EXPECT_EQ(msg.GetHL7MessageString(), expected) << label;
    for (const Ref<IHL7Message>& held : holders) {
      EXPECT_EQ(held.get(), static_cast<IHL7Message*>(old)) << label;
      // Swapped away, the others keep the old content; else they see the change.
      EXPECT_EQ(held->GetHL7MessageString(), row.swaps ? std::string(kFirst) : expected) << label;
    }

    if (row.swaps) {
      EXPECT_TRUE(now->GetWrapFormattedText()) << label;
      EXPECT_TRUE(now->GetRawValues()) << label;
      EXPECT_FALSE(now->GetReadDelimitors()) << label;
      EXPECT_TRUE(now->GetClearSubItemsOnWrite()) << label;
      EXPECT_EQ(msg.GetComponent_Sep(), "^") << label;
      EXPECT_EQ(now->GetSegmentIndex(), -1) << label;
      // The old message keeps the handler after a load, loses it after a clear.
      senders_.clear();
      old->SetHL7MessageString(kFirst);
      EXPECT_EQ(senders_.size(), row.op == kLoad ? 1u : 0u) << label;
    } else {
      // Kept (a load reads its delimiters from the MSH, as ReadDelimitors asks).
      EXPECT_EQ(msg.GetComponent_Sep(), row.op == kClear ? "#" : "^") << label;
      EXPECT_TRUE(now->GetReadDelimitors()) << label;
    }
    // The component's handler reaches the message it holds now.
    senders_.clear();
    msg.SetHL7MessageString(kFirst);
    ASSERT_EQ(senders_.size(), 1u) << label;
    EXPECT_EQ(senders_[0], now) << label;
  }
}

TEST_F(MessageComponentTest, TheComponentsCopiesFollowItsSetters) {
  THL7Message msg;
  EXPECT_FALSE(msg.GetWrapFormattedText());
  EXPECT_FALSE(msg.GetRawValues());
  msg.SetWrapFormattedText(true);
  EXPECT_TRUE(msg.MessageObject()->GetWrapFormattedText());
  msg.SetRawValues(true);
  EXPECT_TRUE(msg.Message()->GetRawValues());
  msg.SetRawValues(false);
  EXPECT_FALSE(msg.GetRawValues());
  EXPECT_FALSE(msg.MessageObject()->GetRawValues());
}

}  // namespace
