// The about box, help and the image module, with the screenshots.
#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "framework/ui/helpform.h"
#include "ide/about.h"
#include "ide/common_ui/aboutform.h"
#include "ide/common_ui/helpview.h"
#include "ide/common_ui/imagesdm.h"
#include "ide/ui/tests/lumorafixture.h"
#include "platform/mainthread.h"

namespace {

using AboutHelpTest = TLumoraTest;

// More than one colour: something was drawn.
bool NotBlank(const std::string& file) {
  // An unreadable or absent file gives a null image, which counts as blank.
  QImage image(QString::fromStdString(file));
  if (image.isNull()) return false;
  std::set<QRgb> colours;
  // Every third pixel in both directions, about a ninth of the image, is enough to judge by. At
  // least nine different colours must turn up: eight still count as blank.
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  return colours.size() > 8;
}

TEST_F(AboutHelpTest, AboutBox) {
  TfrmAbout about;
  // This executable has no build description.
  EXPECT_EQ(TfrmAbout::GetBuildDescription(), "");
  EXPECT_EQ(about.windowTitle().toStdString(), "About[Quendrix Lumora]");
  EXPECT_EQ(about.lblApplicationDescription()->text().toStdString(), "Quendrix Lumora (Tarvik)");
  EXPECT_EQ(about.linkVersion()->text().toStdString(), AboutVersionText());
  EXPECT_EQ(about.linkWebsite()->text().toStdString(), kMakerWebsite);
  EXPECT_EQ(about.linkEmailSupport()->text().toStdString(), kSupportMail);
  EXPECT_EQ(about.linkRemoteAssistance()->text().toStdString(), "Remote Assistance");
  EXPECT_EQ(about.linkWebsite()->cursor().shape(), Qt::PointingHandCursor);
  about.show();
  Screenshot(&about, "about_box");
  // The picture is read back only when screenshots are taken; otherwise there need be no file to
  // judge.
  if (kScreenshotsTaken) EXPECT_TRUE(NotBlank("screenshots/about_box.png"));
}

// Each link of the about box, opened from the menu, hands its address to
// the desktop and returns: a browser that xdg-open runs itself (its generic
// road, or $BROWSER) goes on while the window stays usable. An address
// nothing can open is told in a box that names it.
TEST_F(AboutHelpTest, EachLinkReturnsWhileItsBrowserRunsAndAFailureNamesTheAddress) {
  // The test and the script talk through two files: the script writes its progress to "opened" and
  // runs on until "release" exists.
  const std::string opened = files.File("opened"), release = files.File("release");
  // A destructor, so that a failed ASSERT, which leaves the test early, also puts PATH back and
  // lets a script that is still waiting finish.
  struct TRestore {
    std::string path, release;
    ~TRestore() {
      ::setenv("PATH", path.c_str(), 1);
      std::ofstream(release).put('\n');
    }
  } restore{std::getenv("PATH"), release};
  ::setenv("PATH", (files.Dir() + ":" + restore.path).c_str(), 1);
  // Replaces the fake xdg-open in the test folder. That folder stands first on PATH, so this
  // script is found before an installed one; it needs the execute bit to be run.
  const auto useOpener = [&](const std::string& body) {
    ::chmod(files.Write("xdg-open", "#!/bin/sh\n" + body).c_str(), 0755);
  };
  // The opener as a browser: it logs the address, runs until released (at
  // most 6 s), then logs its end.
  const std::string browser = "printf '%s\\n' \"$1\" >> '" + opened + "'\ni=0\nwhile [ ! -e '" + release +
                              "' ] && [ $i -lt 120 ]; do sleep 0.05; i=$((i+1)); done\necho ended >> '" + opened +
                              "'\n";
  // Serves both the main thread queue and Qt's events while it waits. After 600 rounds it gives up
  // without a word, so the caller must check the condition itself.
  const auto waitFor = [](const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      ProcessMainThreadQueue(10);
      QApplication::processEvents();
    }
  };
  // The link is a function, not a label, because each trigger of actAbout shows a box that is
  // found only once it is open.
  const struct {
    const char* name;
    std::function<TLinkLabel*(const TfrmAbout&)> link;
    std::string address;
  } rows[] = {
      {"the version (the program's folder)", [](const TfrmAbout& a) { return a.linkVersion(); }, ExecutableDir()},
      {"the web site", [](const TfrmAbout& a) { return a.linkWebsite(); }, kMakerWebsite},
      {"the support mail", [](const TfrmAbout& a) { return a.linkEmailSupport(); }, kSupportMail},
      {"remote assistance without the tool", [](const TfrmAbout& a) { return a.linkRemoteAssistance(); },
       kAssistanceDownload},
  };
  Open();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Both files go before each row: an old log would already hold text, and an old release file
    // would let the script end at once.
    std::filesystem::remove(opened);
    std::filesystem::remove(release);
    useOpener(browser);
    TBoxScript boxes;
    bool returnedFirst = false, aboutShown = false;
    // Set up before the trigger, since the box is modal and the trigger returns only once it is
    // closed. The callback therefore closes whatever modal window it gets, even an unexpected one.
    WhenModal([&](QWidget* modal) {
      auto* about = qobject_cast<TfrmAbout*>(modal);
      aboutShown = about != nullptr;
      if (about) {
        QTest::mouseClick(row.link(*about), Qt::LeftButton);
        waitFor([&] { return TTestFolder::Read(opened) != ""; });
        // The release file doesn't exist yet, so the log must hold the address alone. An "ended"
        // line here would mean that the click came back only after the script had given up
        // waiting.
        returnedFirst = TTestFolder::Read(opened) == row.address + "\n";
      }
      modal->close();
    });
    Act("actAbout")->trigger();
    ASSERT_TRUE(aboutShown);
    EXPECT_TRUE(returnedFirst) << "the click held the window until its browser had ended: "
                               << TTestFolder::Read(opened);
    // Creating the file ends the script's loop, and its last line shows that the script outlived
    // the closed about box.
    std::ofstream(release).put('\n');
    waitFor([&] { return TTestFolder::Read(opened) == row.address + "\nended\n"; });
    EXPECT_EQ(TTestFolder::Read(opened), row.address + "\nended\n");
    // The message is evaluated only on failure, when there is a first box to quote.
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;

    // Nothing on this desktop opens the address.
    useOpener("exit 3\n");
    WhenModal([&](QWidget* modal) {
      if (auto* about = qobject_cast<TfrmAbout*>(modal)) {
        QTest::mouseClick(row.link(*about), Qt::LeftButton);
        // The failure may be reported after the click has returned, so the about box stays open
        // until the message is there.
        waitFor([&] { return !boxes.asked.empty(); });
      }
      modal->close();
    });
    Act("actAbout")->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text,
              "Unable to open \"" + row.address + "\": no program was found to open it (xdg-open exit code 3)");
    // The flags carry more than the icon, so the other bits are masked off before comparing.
    EXPECT_EQ(boxes.asked[0].flags & kMBIconMask, static_cast<uint32_t>(MB_ICONERROR));
  }
}

TEST_F(AboutHelpTest, AboutCommandShowsTheBoxModally) {
  Open();
  bool shown = false;
  // Accepting the dialog ends its modal loop; without that the trigger below would not return.
  WhenModal([&](QWidget* modal) {
    shown = modal->objectName() == "frmAbout";
    qobject_cast<QDialog*>(modal)->accept();
  });
  Act("actAbout")->trigger();
  EXPECT_TRUE(shown);
}

TEST_F(AboutHelpTest, F1AsksForContext10AndTheModelExplorerFor13) {
  Open();
  window->activateWindow();
  // The help page depends on the focused widget, so the window is made active and the editor
  // focused before the key is sent.
  QApplication::setActiveWindow(window.get());
  window->ActiveMemo()->setFocus();
  QApplication::processEvents();
  std::string caption;
  WhenModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    qobject_cast<QDialog*>(modal)->accept();
  });
  QTest::keyClick(window->ActiveMemo(), Qt::Key_F1);
  EXPECT_EQ(caption, "Quendrix Lumora Help");

  QApplication::setActiveWindow(window.get());
  window->findChild<QTreeView*>("ModelExplorer")->setFocus();
  QApplication::processEvents();
  // Asserted first, because with the focus elsewhere a wrong caption would say nothing about the
  // explorer's help.
  ASSERT_TRUE(window->findChild<QTreeView*>("ModelExplorer")->hasFocus());
  // Cleared so that the check below can't be met or confused by the first dialog's caption.
  caption.clear();
  WhenModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    qobject_cast<QDialog*>(modal)->accept();
  });
  Act("actHelp")->trigger();
  EXPECT_EQ(caption, "Model Explorer");
}

TEST_F(AboutHelpTest, HelpPagesAndAContextWithout) {
  // Contexts that have a page. If another kind of dialog comes up, the text stays empty and the
  // check names the context.
  for (int context : {10, 12, 13}) {
    std::string text;
    WhenModal([&](QWidget* modal) {
      auto* form = qobject_cast<THelpForm*>(modal);
      if (form) text = form->HTMLViewer()->toPlainText().toStdString();
      qobject_cast<QDialog*>(modal)->accept();
    });
    ShowHelpContext(context);
    EXPECT_FALSE(text.empty()) << context;
  }
  // Made only now, so it records just the warning for 99, a context without a page.
  TBoxScript boxes;
  ShowHelpContext(99);
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_NE(boxes.asked[0].text.find("99"), std::string::npos);
  EXPECT_EQ(boxes.asked[0].caption, "Zudaz Help");
  EXPECT_EQ(boxes.asked[0].flags & kMBIconMask, static_cast<uint32_t>(MB_ICONWARNING));
}

TEST_F(AboutHelpTest, ImageModule) {
  TImagesDM* module = GetImagesDM();
  // A second call must return the same module, not a new one.
  EXPECT_EQ(GetImagesDM(), module);
  std::vector<std::string> names;
  for (const TImageList& list : module->Lists()) names.push_back(list.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Images", "SmallImages", "HotImages", "ThreadImages", "Security", "Extra",
                                             "GLIFSmallN", "ListboxImages"}));
  EXPECT_EQ(module->List("Images").Size, QSize(24, 24));
  EXPECT_EQ(module->List("SmallImages").Size, QSize(16, 16));
  ASSERT_EQ(module->Bitmaps().size(), 6u);
  // QPixmap has no comparison of its contents, so both sides are turned into QImage, which
  // compares pixels.
  EXPECT_EQ(module->Bitmaps()[0].toImage(), module->List("ThreadImages").Images[0].toImage());
  EXPECT_EQ(module->Bitmaps()[5].toImage(), module->List("Security").Images[2].toImage());
  // An unknown name must throw, not return an empty list.
  EXPECT_THROW(module->List("Nothing"), EListError);
}

TEST_F(AboutHelpTest, TwoTabsScreenshot) {
  Open({files.Write("first.zudaz", "context Patient\n  inv adult: self.age >= 18\n"),
        files.Write("second.zudaz", "package Rules\nendpackage\n")});
  window->resize(1000, 700);
  // Lets the resize and the layout take effect before the picture is taken.
  QApplication::processEvents();
  Screenshot(window.get(), "two_tabs");
  if (kScreenshotsTaken) EXPECT_TRUE(NotBlank("screenshots/two_tabs.png"));
  // Exactly the two files given to Open, with no untitled tab beside them.
  EXPECT_EQ(window->TabCount(), 2);
}

}  // namespace

namespace {

// A plain TEST without the window fixture, so App() is called before any widget is made.
TEST(FileDialogs, TheOpenDialogsHelpButtonShowsContext12) {
  App();
  std::string helpCaption;
  bool hadHelpButton = false;
  WhenModal([&](QWidget* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QPushButton* help = buttons ? buttons->button(QDialogButtonBox::Help) : nullptr;
    hadHelpButton = help != nullptr;
    if (help) {
      // Nested, because the help page opens as a second modal dialog on top of the file dialog.
      // Its callback must be in place before the click, which returns only when the page is
      // closed.
      WhenModal([&](QWidget* form) {
        helpCaption = form->windowTitle().toStdString();
        qobject_cast<QDialog*>(form)->accept();
      });
      help->click();
    }
    // Rejected with or without a Help button, so RunFileDialog ends and returns false.
    qobject_cast<QDialog*>(dialog)->reject();
  });
  // The last value, 12, is the help context, whose page carries the caption expected below.
  TFileDialogRequest request{TFileDialogKind::Open, "Open", "ZUDAZ files (*.zudaz)|*.zudaz;*.txt", "zudaz", 12};
  EXPECT_FALSE(RunFileDialog(nullptr, request));
  EXPECT_TRUE(hadHelpButton);
  EXPECT_EQ(helpCaption, "Opening ZUDAZ files");
}

}  // namespace
