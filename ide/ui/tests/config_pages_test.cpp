// Tools > Server Configuration over the program's pages: the editor opens at
// its widest page's size and lays each page over its page area, so that no
// page (Server Setup's fields and Test result among them) is cut. The PKI
// Setup page, opened on its own, fits its form too. Help tells a page that
// nothing could open, and never holds the window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/launch/configwiki.h"
#include "config/ui/configeditor.h"
#include "framework/app/framework.h"
#include "ide/ui/tests/lumorafixture.h"
#include "security/pki/ui/pkisetup.h"

namespace {

class ConfigPagesTest : public TLumoraTest {
 protected:
  // Each shown page of the form's area: the page's caption and what is wrong with it.
  static void CheckShownPage(QWidget* area, const std::string& caption, std::vector<std::string>& faults) {
    int shown = 0;
    for (QObject* child : area->children()) {
      auto* page = qobject_cast<QWidget*>(child);
      if (!page || !page->isVisible()) continue;
      ++shown;
      const QSize wanted = page->minimumSizeHint();
      if (!area->rect().contains(page->geometry()) || page->width() < wanted.width() ||
          page->height() < wanted.height())
        faults.push_back(caption + ": page " + std::to_string(page->width()) + "x" + std::to_string(page->height()) +
                         " (needs " + std::to_string(wanted.width()) + "x" + std::to_string(wanted.height()) +
                         ") in an area of " + std::to_string(area->width()) + "x" + std::to_string(area->height()));
    }
    if (shown != 1) faults.push_back(caption + ": " + std::to_string(shown) + " pages shown");
  }
};

TEST_F(ConfigPagesTest, EveryServerConfigurationPageFitsTheEditorsPageArea) {
  RegisterApplicationConfigFrames();  // as the program does once the framework runs
  Open();
  TBoxScript boxes;
  std::vector<std::string> faults;
  int pages = 0;
  QSize opened;
  WhenModal([&](QWidget* form) {
    auto* entries = form->findChild<QListWidget*>("ListBox1");
    QWidget* area = form->findChild<QWidget*>("pnlFrame");
    ASSERT_TRUE(entries && area) << form->objectName().toStdString();
    opened = form->size();
    for (int row = 0; row < entries->count(); ++row) {
      entries->setCurrentRow(row);
      QApplication::processEvents();
      const std::string caption = entries->item(row)->text().toStdString();
      CheckShownPage(area, caption, faults);
      ++pages;
      if (caption == "Server Setup") Screenshot(form, "server_setup");
    }
    EXPECT_GE(entries->viewport()->width(), entries->sizeHintForColumn(0)) << "the pages' captions are cut";
    EXPECT_EQ(form->size(), opened) << "the form grew after it opened: it was not sized to its widest page";
    form->close();
  });
  Act("actServerConfig")->trigger();
  EXPECT_GE(pages, 5);
  EXPECT_TRUE(faults.empty()) << [&] {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
  }();
}

TEST_F(ConfigPagesTest, ThePKISetupPageFitsItsOwnForm) {
  TBoxScript boxes;
  std::vector<std::string> faults;
  WhenModal([&](QWidget* form) {
    QApplication::processEvents();
    if (QWidget* area = form->findChild<QWidget*>("TabPanel")) CheckShownPage(area, "PKI Setup", faults);
    else faults.push_back("no page area in " + form->objectName().toStdString());
    Screenshot(form, "pki_setup");
    form->close();
  });
  EditConfigFrame(kPKISetupFrame, "PKI Setup", nullptr, GetFramework());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// Over a stand-in xdg-open first on PATH: one that finds no browser (exit
// 3), and one that runs a browser itself and waits for it, as xdg-open does
// with $BROWSER or a browser not yet running.
TEST_F(ConfigPagesTest, HelpTellsAPageNothingOpensAndNeverHoldsTheWindow) {
  RegisterApplicationConfigFrames();
  const std::string release = files.File("release"), ended = files.File("ended"), pid = files.File("pid");
  // Notes its process, runs until released (60 s at the most), then says it ended.
  const std::string browser = "echo $$ > '" + pid + "'\ni=0\nwhile [ ! -f '" + release +
                              "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\ntouch '" + ended + "'\n";
  const struct {
    const char* name;
    std::string opener;
    bool told;
  } rows[] = {
      {"no browser", "exit 3\n", true},
      {"a browser the opener waits for", browser, false},
  };
  const std::string page = ConfigHelpAddress(ChangeFileExt(ExecutableName(), ""), "Server Setup", "Configuration");
  struct TRestore {  // PATH back, and no stand-in left running or unreaped, whatever the test found
    std::string path, release, pid;
    void Release() const {
      std::ofstream(release) << "go\n";
      int running = 0;
      std::istringstream(TTestFolder::Read(pid)) >> running;
      for (int i = 0; running > 0 && i < 300 && std::filesystem::exists("/proc/" + std::to_string(running)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~TRestore() {
      ::setenv("PATH", path.c_str(), 1);
      Release();
    }
  } restore{std::getenv("PATH"), release, pid};
  Open();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& file : {release, ended, pid}) std::filesystem::remove(file);
    const std::string opener = files.Write("xdg-open", "#!/bin/sh\n" + row.opener);
    ::chmod(opener.c_str(), 0700);
    ::setenv("PATH", (files.Dir() + ":" + restore.path).c_str(), 1);
    TBoxScript boxes;
    bool browserRan = false;
    WhenModal([&](QWidget* form) {
      auto* entries = form->findChild<QListWidget*>("ListBox1");
      const QList<QListWidgetItem*> setup = entries->findItems("Server Setup", Qt::MatchExactly);
      if (!setup.isEmpty()) entries->setCurrentItem(setup.front());
      form->findChild<QPushButton*>("btnHelp")->click();
      browserRan = !std::filesystem::exists(ended);  // Help came back while the "browser" still ran
      form->close();
    });
    Act("actServerConfig")->trigger();
    if (row.told) {
      ASSERT_EQ(boxes.asked.size(), 1u);
      EXPECT_EQ(boxes.asked[0].text, "The help page could not be opened: no web browser was found (xdg-open exit code "
                                     "3). Open it in a web browser: " + page);
    } else {
      EXPECT_TRUE(browserRan) << "Help held the window for as long as the browser ran";
      EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0].text;
      restore.Release();
    }
  }
}

}  // namespace
