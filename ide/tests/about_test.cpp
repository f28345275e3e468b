/*
 * Checks the about box's caption and addresses, the choice between starting the assistance tool
 * and offering its download address, and the help pages found by context number. The cases compare
 * returned values and launch nothing; the assistance case needs a real folder, which TTestFolder
 * supplies.
 */
#include "ide/about.h"

#include <gtest/gtest.h>

#include "ide/help.h"
#include "ide/tests/testfolder.h"

namespace {

TEST(IdeAbout, CaptionFallsBackToTheTitle) {
  EXPECT_EQ(AboutCaption("", "Quendrix Lumora"), "About[Quendrix Lumora]");
  EXPECT_EQ(AboutCaption("Nightly 42", "Quendrix Lumora"), "Nightly 42");
}

TEST(IdeAbout, AddressesAreOurOwn) {
  for (const char* address : {kMakerWebsite, kSupportMail, kAssistanceDownload})
    EXPECT_NE(std::string(address).find("quendrix.invalid"), std::string::npos) << address;
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(std::string(kSupportMail).rfind("mailto:", 0), 0u);
}

TEST(IdeAbout, AssistanceStartsTheToolOnlyWhenItIsThere) {
  TTestFolder folder;
  TAssistanceLaunch launch = AssistanceLaunch(folder.Dir());
  EXPECT_FALSE(launch.StartTool);
  EXPECT_EQ(launch.Target, kAssistanceDownload);
  folder.Write(kAssistanceTool, "#!/bin/sh\n");
  // Drops the folder's trailing delimiter; the target must still be the tool's full path.
  launch = AssistanceLaunch(folder.Dir().substr(0, folder.Dir().size() - 1));
  EXPECT_TRUE(launch.StartTool);
  EXPECT_EQ(launch.Target, folder.File(kAssistanceTool));
}

TEST(IdeHelp, PagesOfTheThreeContexts) {
  for (int32_t context : {kHelpMainWindow, kHelpOpenDialog, kHelpModelExplorer}) {
    auto page = HelpPage(context);
    ASSERT_TRUE(page) << context;
    EXPECT_NE(page->find("<caption>"), std::string::npos) << context;
  }
  EXPECT_FALSE(HelpPage(11));
  EXPECT_NE(MissingHelpText(11).find("11"), std::string::npos);
}

}  // namespace
