// Tools > Server Configuration over the program's pages: the editor opens at
// its widest page's size and lays each page over its page area, so that no
// page (Server Setup's fields and Test result among them) is cut. The PKI
// Setup page, opened on its own, fits its form too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <string>
#include <vector>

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

}  // namespace
