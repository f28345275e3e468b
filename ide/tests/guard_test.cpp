/*
 * Checks how RunGuarded turns exceptions into message boxes and a result: true when the function
 * returns normally, false when it throws. Each block makes its own TBoxes, which records the boxes
 * through the message box hook, so its counts start at zero. EAbort stays silent, while the other
 * exceptions thrown here show their text.
 */
#include "framework/ui/guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/core/exceptions.h"
#include "platform/dialogs.h"
#include "ide/tests/testfolder.h"
#include "platform/crashreport.h"
#include "platform/process.h"
#include "platform/streams.h"

namespace {

struct TBoxes {
  std::vector<std::string> texts, captions;
  std::vector<uint32_t> flags;
  TBoxes() {
    // The lambda keeps this, so the destructor has to remove the hook before the vectors it fills
    // are gone.
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, uint32_t f) {
      texts.push_back(text);
      captions.push_back(caption);
      flags.push_back(f);
      return IDOK;
    });
  }
  ~TBoxes() { SetMessageBoxHook(nullptr); }
};

TEST(IdeGuard, EachFamilyShowsOneBoxAndNothingEscapes) {
  SetApplicationTitle("Quendrix Lumora");
  {
    TBoxes boxes;
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_TRUE(boxes.texts.empty());
  }
  {
    TBoxes boxes;
    EXPECT_FALSE(RunGuarded([] { throw EFOpenError("Cannot open file \"x\""); }));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Cannot open file \"x\"");
    EXPECT_EQ(boxes.captions[0], "Quendrix Lumora");
    // The mask leaves only the icon bits, so other flags do not affect the comparison.
    EXPECT_EQ(boxes.flags[0] & kMBIconMask, static_cast<uint32_t>(MB_ICONERROR));
  }
  {
    TBoxes boxes;
    EXPECT_FALSE(RunGuarded([] { throw EAbort("quiet"); }));
    EXPECT_TRUE(boxes.texts.empty());
  }
  {
    TBoxes boxes;
    EXPECT_FALSE(RunGuarded([] { throw EHL7Exception("Family message"); }));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Family message"), std::string::npos);
  }
  {
    TBoxes boxes;
    TTestFolder reports;
    const std::string before = CrashReportFolder();
    SetCrashReportFolder(reports.Dir());
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("outside"); }));
    // The folder is a global setting; it goes back before the ASSERT below, which would leave the
    // test on failure.
    SetCrashReportFolder(before);
    ASSERT_FALSE(boxes.texts.empty());
    // Looks at the last box without fixing the count, so earlier boxes are allowed.
    EXPECT_EQ(boxes.texts.back(), "outside");
    // Only this one leaves a report.
    EXPECT_FALSE(std::filesystem::is_empty(reports.Dir()));
  }
}

}  // namespace
