// Tools > Server Configuration opens the configuration editor's list form
// on the application's frames. Each frame, once selected, must fit inside
// the form's page area: a frame wider than the area is cut at the form's
// edge, and its fields (host, port, the Test result) cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ui/configeditor.h"
#include "framework/app/framework.h"
#include "framework/core/framework.h"
#include "framework/ui/tests/uitesting.h"
#include "platform/dialogs.h"
#include "transport/ui/configframes.h"

namespace {

TEST(ConfigLayout, EveryFrameFitsTheEditorsPageArea) {
  App();
  // A page that cannot be made (an item an earlier test left in the list)
  // shows a box: answered here, so the walk over the pages goes on.
  SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return IDOK; });
  ClearApplicationConfigFrames();
  RegisterApplicationConfigFrames();
  auto* list = dynamic_cast<TConfigItemList*>(GetFramework()->GetEditConfig().get());
  ASSERT_NE(list, nullptr);
  std::vector<std::string> cut;
  int pages = 0;
  // The editor's form is checked; any other window shown first is closed
  // and the wait goes on.
  std::function<void()> arm;
  arm = [&] {
    WhenModal([&](QWidget* form) {
      auto* entries = form->findChild<QListWidget*>("ListBox1");
      QWidget* host = form->findChild<QWidget*>("pnlFrame");
      if (!entries || !host) {
        if (auto* dialog = qobject_cast<QDialog*>(form)) dialog->reject();
        else form->close();
        arm();
        return;
      }
      for (int row = 0; row < entries->count(); ++row) {
        entries->setCurrentRow(row);
        QApplication::processEvents();
        for (QObject* child : host->children()) {
          auto* page = qobject_cast<QWidget*>(child);
          if (!page || !page->isVisible()) continue;
          ++pages;
          if (!host->rect().contains(page->geometry()))
            cut.push_back(entries->item(row)->text().toStdString() + ": page " + std::to_string(page->width()) + "x" +
                          std::to_string(page->height()) + " in an area of " + std::to_string(host->width()) + "x" +
                          std::to_string(host->height()));
        }
      }
      if (auto* dialog = qobject_cast<QDialog*>(form)) dialog->reject();
    });
  };
  arm();
  list->EditAll();
  SetMessageBoxHook(nullptr);
  ClearApplicationConfigFrames();
  EXPECT_GE(pages, 5);
  EXPECT_TRUE(cut.empty()) << [&] {
    std::string all;
    for (const std::string& line : cut) all += line + "\n";
    return all;
  }();
}

// Whatever the editor does with a page, its fields must fit the page area
// the editor's form keeps at least (460 by 380): a frame whose layout needs
// more is squeezed there, its fields cut or overlapping.
TEST(ConfigLayout, EachFrameFitsTheSmallestPageArea) {
  App();
  for (const char* frame :
       {kSpecificServersFrame, kLoggingFrame, kServerSetupFrame, kServerGroupsFrame, kAutoUpgradeFrame}) {
    SCOPED_TRACE(frame);
    std::unique_ptr<QWidget> page(CreateConfigPage(frame));
    const QSize needed = page->minimumSizeHint();
    EXPECT_LE(needed.width(), 460);
    EXPECT_LE(needed.height(), 380);
  }
}

}  // namespace
