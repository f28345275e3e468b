// The help service over a HELP folder of the test's own: which names show
// a page, which show "No Help Available" and which load nothing, and the
// failure texts. Pictures of a page and of "No Help Available" are saved in
// the build folder's "screenshots".
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/ui/tests/configtesting.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/settings/tests/temp_store.h"
#include "framework/ui/helpform.h"
#include "framework/ui/tests/uitesting.h"
#include "transport/ui/helpservice.h"

namespace fs = std::filesystem;

namespace {

// The text of the help window a call shows, or nothing when it shows none.
std::optional<std::string> Shown(const std::function<void()>& call, const std::string& screenshot = "") {
  // The application has to exist before the timer, since a QTimer fires from a Qt event loop.
  App();
  std::optional<std::string> text;
  QTimer timer;
  // A modal window keeps call() from returning while it runs its own event loop, so the window can
  // be read and closed only from inside that loop. A call that opens no help form leaves text
  // empty, which is how a refusal is told from a page.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<THelpForm*>(QApplication::activeModalWidget());
    // A tick may come before the form is up, or while some other window is the modal one; it is
    // passed over and the next tick looks again.
    if (!form || !form->isVisible()) return;
    text = form->HTMLViewer()->toPlainText().toStdString();
    if (!screenshot.empty()) Screenshot(form, screenshot);
    // Ends the form's loop so that call() returns. The text and the picture are taken before this,
    // while the form is still up.
    form->done(QDialog::Accepted);
  });
  timer.start(10);
  call();
  timer.stop();
  return text;
}

// Once Short is set, a stream that takes at most three bytes a write, so a
// whole write fails.
class TShortStream : public TMemoryStream {
 public:
  int32_t Write(const void* buffer, int32_t count) override {
    // With Short set, a four-byte write stores three bytes and reports three, so a caller that
    // needs the whole buffer written has to treat it as a failure.
    return TMemoryStream::Write(buffer, Short ? std::min(count, 3) : count);
  }
  bool Short = false;
};

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts the tests of this process, so each gets a folder of its own (help_1/, help_2/). A
    // folder used twice would make create_symlink below throw, as the link would already be there.
    static int count = 0;
    root_ = testing_settings::TempDataDirectory() + "help_" + std::to_string(++count) + "/";
    help_ = root_ + "HELP/";
    fs::create_directories(help_ + "sub");
    // The caption and width stand in the first line, inside an HTML comment, so they do not appear
    // in the page; the caption test expects these two values back.
    SaveStringToFile(help_ + "index.htm",
                     "<!-- <caption>ZUDAZ Help</caption><formwidth>420</formwidth> -->\n"
                     "<html><body><h1>Welcome</h1><p>See <a href=\"sub/page.htm\">the next page</a>.</p></body></html>");
    SaveStringToFile(help_ + "sub/page.htm", "<html><body><h1>Nested</h1></body></html>");
    SaveStringToFile(help_ + "empty.htm", "");
    SaveStringToFile(help_ + "badsize.htm", "<formheight>tall</formheight>\n<html><body>x</body></html>");
    // Lies beside HELP, not in it: a name reaches it only by climbing out or through the link
    // below.
    SaveStringToFile(root_ + "secret.htm", "<html><body><h1>Secret</h1></body></html>");
    // A relative target is resolved from the link's own folder, so HELP/link.htm leads to
    // secret.htm one level up. The name looks inside while the file is outside; inside.htm is the
    // counterpart whose target stays in HELP.
    fs::create_symlink("../secret.htm", help_ + "link.htm");
    fs::create_symlink(help_ + "index.htm", help_ + "inside.htm");
    fakes::ClearJournal();
  }

  size_t Refusals() const {
    size_t n = 0;
    // rfind with position 0 matches at the start of the entry alone, and the comparison adds 1 or
    // 0 to the count.
    for (const std::string& entry : fakes::Journal()) n += entry.rfind("Log 1 Help document name refused", 0) == 0;
    return n;
  }

  std::string root_, help_;
};

TEST_F(HelpTest, NamesInsideTheFolderShowTheirPageAndOthersNothing) {
  enum Outcome { kPage, kNoHelp, kNothing };
  struct Row {
    std::string name;
    Outcome outcome;
    std::string text;  // in the page shown
    std::string screenshot;
  };
  // A name that stays in the folder but has no page to give (missing, empty or a directory) gets
  // the "No Help Available" window; a name that leads out of it gets no window. The length 14
  // keeps the embedded NUL: 9 characters, the NUL, then 4. Without it the string would end at
  // "index.htm" and show the page.
  const std::vector<Row> rows = {
      {"index.htm", kPage, "Welcome", "help_page"},
      {"sub/page.htm", kPage, "Nested", ""},
      {"sub\\page.htm", kPage, "Nested", ""},
      {"inside.htm", kPage, "Welcome", ""},
      {"missing.htm", kNoHelp, "No Help Available", "help_no_help_available"},
      {"empty.htm", kNoHelp, "No Help Available", ""},
      {"sub", kNoHelp, "No Help Available", ""},
      {"../secret.htm", kNothing, "", ""},
      {"sub/../../secret.htm", kNothing, "", ""},
      {"/etc/passwd", kNothing, "", ""},
      {"\\etc\\passwd", kNothing, "", ""},
      {"link.htm", kNothing, "", ""},
      {std::string("index.htm\0.png", 14), kNothing, "", ""},
      {"", kNothing, "", ""},
  };
  Ref<TProvideHelp> service(new TProvideHelp(help_));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Refusals() counts what the journal holds, so entries from the row before must go first.
    fakes::ClearJournal();
    const std::optional<std::string> text = Shown([&] { service->ShowHelp(row.name); }, row.screenshot);
    EXPECT_EQ(text.has_value(), row.outcome != kNothing);
    if (text) {
      EXPECT_NE(text->find(row.text), std::string::npos) << *text;
    }
    // Counted before LoadDocument runs, so the one refusal expected here is ShowHelp's own. A
    // kNoHelp name is not logged as refused.
    EXPECT_EQ(Refusals(), row.outcome == kNothing ? 1u : 0u);

    // The document loader follows the same rule.
    TMemoryStream stream;
    // kNoHelp rows are left out: for the loader a missing document is a failure with an error box,
    // which the failures test covers.
    if (row.outcome == kPage) {
      service->LoadDocument(row.name, stream);
      EXPECT_NE(StreamToString(stream).find(row.text), std::string::npos);
    } else if (row.outcome == kNothing) {
      service->LoadDocument(row.name, stream);
      EXPECT_EQ(stream.Size(), 0);
    }
  }
}

TEST_F(HelpTest, APageTakesItsCaptionAndSizeFromItsFirstLine) {
  Ref<TProvideHelp> service(new TProvideHelp(help_));
  std::string caption;
  int width = 0;
  QTimer timer;
  App();
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // Shown() hands back the text alone, so this test has its own timer; title and width must be
    // read before done() closes the form.
    if (auto* form = qobject_cast<THelpForm*>(QApplication::activeModalWidget())) {
      caption = form->windowTitle().toStdString();
      width = form->width();
      form->done(QDialog::Accepted);
    }
  });
  timer.start(10);
  service->ShowHelp("index.htm");
  timer.stop();
  EXPECT_EQ(caption, "ZUDAZ Help");
  EXPECT_EQ(width, 420);
}

TEST_F(HelpTest, FailuresNameTheExceptionAndLeaveTheStreamAsItWas) {
  Ref<TProvideHelp> service(new TProvideHelp(help_));
  // Made before the failing calls, so that the boxes they raise are recorded in order; the indexes
  // 0 to 3 below follow that order.
  BoxRecorder boxes;

  TShortStream stream;
  // Written while Short is still off, as its four bytes would not go through otherwise.
  stream.WriteAll("kept", 4);
  stream.Short = true;
  EXPECT_FALSE(Shown([&] { service->LoadDocument("sub/page.htm", stream); }));
  // The page's first three bytes get into the stream before the write fails. The loader must take
  // them back and restore the position, or this would read "kept<ht" with the position at 7.
  EXPECT_EQ(StreamToString(stream), "kept");
  EXPECT_EQ(stream.Position(), 4);

  // A page that names a size without digits, and a source that fails.
  EXPECT_FALSE(Shown([&] { service->ShowHelp("badsize.htm"); }));
  EXPECT_FALSE(Shown([&] { service->ShowHelpStream([](TStream&) { throw EConvertError("no page today"); }); }));
  // A missing document for the loader is a failure too.
  TMemoryStream empty;
  service->LoadDocument("missing.png", empty);
  EXPECT_EQ(empty.Size(), 0);

  // An ASSERT, since the lines below index four boxes.
  ASSERT_EQ(boxes.Boxes().size(), 4u);
  // Just the start is compared where the exception's wording comes from elsewhere; the third box
  // is compared whole because its text is thrown by this test.
  EXPECT_EQ(boxes.Boxes()[0].rfind("Unable to Load Image - Application Error:\r\nEWriteError: ", 0), 0u) << boxes.Boxes()[0];
  EXPECT_EQ(boxes.Boxes()[1].rfind("Unable to display Help - Application Error:\r\nEConvertError: ", 0), 0u)
      << boxes.Boxes()[1];
  EXPECT_EQ(boxes.Boxes()[2], "Unable to display Help - Application Error:\r\nEConvertError: no page today");
  EXPECT_EQ(boxes.Boxes()[3].rfind("Unable to Load Image - Application Error:\r\nEFOpenError: ", 0), 0u) << boxes.Boxes()[3];
}

TEST_F(HelpTest, TheStreamSourcesPageAndTheRegisteredService) {
  Ref<TProvideHelp> service(new TProvideHelp(help_));
  // The page comes from the callback, not from a file in the folder, so no name is checked on this
  // path.
  const std::optional<std::string> text = Shown([&] {
    service->ShowHelpStream([](TStream& s) { StringToStream("<html><body><h1>Streamed</h1></body></html>", s); });
  });
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("Streamed"), std::string::npos);

  // Asks the framework for its help service instead of making one, then checks by class name that
  // it is this one.
  Ref<IProvideHelp> registered = GetFramework()->GetHelp();
  ASSERT_TRUE(registered);
  EXPECT_EQ(Supports<IebObjectIdentity>(registered)->GetClassName(), "TProvideHelp");
}

}  // namespace
