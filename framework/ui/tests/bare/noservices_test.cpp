// Without the UI library's services and before any QApplication: the message
// box hook falls back to the console, and a button finds no resource service.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "framework/core/registrar.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/messagebox.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

TEST(WithoutServices, ConsoleBoxThenButtonsWithoutResources) {
  ASSERT_EQ(qApp, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(QtMessageBox("Delete it?", "Files", MB_YESNO), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Files: Delete it?\n");

  int argc = 1;
  char name[] = "framework_ui_bare_tests";
  char* argv[] = {name, nullptr};
  auto app = std::make_unique<QApplication>(argc, argv);
  {
    TebButton button;
    button.setText("Keep");
    button.SetebResourceID(137);
    button.SetebHintID(22);
    EXPECT_EQ(button.text(), "Keep");
    EXPECT_EQ(button.toolTip(), "");
    try {
      button.Dispatch(TMessage{kMsgResourceChanged, 0, 0, 0});
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Could not find Resource component");
    }
    // Through the registrar the error reaches the broadcaster.
    EXPECT_THROW(Registrar()->Broadcast(kMsgResourceChanged, 0, 0), Exception);
    Registrar()->Broadcast(kMsgRightsChanged, 0, 0);
  }
  app.reset();
}
