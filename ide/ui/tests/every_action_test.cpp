// One guard by construction: every action of the main window and of its
// compiler settings, every button of its find dialogs, triggered with every
// file dialog answering a file that cannot be read or written, every box
// answered OK and every modal window closed as it opens. Nothing may leave
// a command.
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QTimer>

#include "ide/ui/compilersettings.h"
#include "ide/ui/finddialogs.h"
#include "ide/ui/tests/lumorafixture.h"

namespace {

class EveryActionTest : public TLumoraTest {
 protected:
  void SetUp() override {
    TLumoraTest::SetUp();
    ClearZudazPackageCache();
    // Nothing listens on port 1 of the loopback: the network commands fail at once.
    settings.Write("tarvik.ini", "[Tarvik]\nRemoteHost=127.0.0.1:1\nVMRRootDir=" + files.Dir() + "none\n");
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else if (modal)
        modal->close();
    });
    closer.start();
  }
  void TearDown() override {
    closer.stop();
    TLumoraTest::TearDown();
    ClearZudazPackageCache();
  }
  static void TriggerAll(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
      SCOPED_TRACE(action->objectName().toStdString());
      EXPECT_NO_THROW(action->trigger());
    }
  }
  QTimer closer;
};

TEST_F(EveryActionTest, EveryCommandWithFailingFilesShowsItsErrorAndLeavesNoException) {
  const std::string source = files.Write("prog.zudaz", "let a : Integer = 1\na\n");
  TDialogScript dialogs([](const TFileDialogRequest& request) -> std::optional<std::string> {
    switch (request.Kind) {
      case TFileDialogKind::Open:
        return "/proc/self/mem";  // a regular file whose read fails, for root too
      case TFileDialogKind::Save:
        return "/proc/self/no-such-folder/out.zudaz";
      case TFileDialogKind::Folder:
        return "/proc/self/no-such-folder";
    }
    return std::nullopt;
  });
  TBoxScript boxes;
  Open({source});
  window->SetStatusText("");
  // With a tab, then again once the commands have closed it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TriggerAll(QList<QAction*>(window->Actions().begin(), window->Actions().end()));
    TriggerAll(FCompilerSettings().findChildren<QAction*>());
    for (TFindDialog* find : {window->FindDialog(), window->ReplaceDialog()}) {
      for (QAbstractButton* button : find->findChildren<QAbstractButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_NO_THROW(button->click());
      }
    }
  }
  EXPECT_FALSE(dialogs.asked.empty());
  // The failures reached the user as boxes.
  EXPECT_FALSE(boxes.asked.empty());
}

}  // namespace
