// Framework buttons: colours and hot tracking, resource texts, rights from
// the registrar's broadcasts (on and off the GUI thread), and the button
// panel's width search and layout.
#include "framework/ui/ebbutton.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QMainWindow>
#include <memory>
#include <thread>
#include <vector>

#include "framework/core/registrar.h"
#include "framework/ui/tests/uitesting.h"

namespace {

// Puts the rights level back, whatever a test broadcast.
class Buttons_ : public testing::Test {
 protected:
  // Widgets need a QApplication, so it exists before any test body makes a button.
  void SetUp() override { App(); }
  void TearDown() override { Registrar()->Broadcast(kMsgRightsChanged, 0, 0); }
};

TEST_F(Buttons_, ColoursAndHotTracking) {
  TebButton button;
  EXPECT_EQ(TColorToQColor(kebButtonColor), QColor(244, 244, 240));
  EXPECT_EQ(TColorToQColor(kebButtonHighlight), QColor(106, 141, 244));
  EXPECT_TRUE(button.HotTrack());
  EXPECT_EQ(button.CurrentColor(), QColor(244, 244, 240));
  // sendEvent delivers at once, so the colour can be checked on the next line without running an
  // event loop.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(button.Hot());
  EXPECT_EQ(button.CurrentColor(), QColor(106, 141, 244));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.CurrentColor(), QColor(244, 244, 240));
  // With hot tracking off, the same enter event leaves the normal colour in place.
  button.SetHotTrack(false);
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.CurrentColor(), QColor(244, 244, 240));
}

TEST_F(Buttons_, RightsFollowTheBroadcastLevel) {
  auto button = std::make_unique<TebButton>();
  button->SetebSecurityLevel(0x6);
  // The level must hold every bit of the button's mask: 0x2 & 0x6 is 0x2, not 0x6, so the button
  // is disabled, while 0xF & 0x6 is 0x6. Level 0 is the exception and enables the button, which is
  // why TearDown broadcasts it.
  const struct {
    int32_t level;
    bool enabled;
  } cases[] = {{0x1, false}, {0x2, false}, {0x6, true}, {0xF, true}, {0, true}};
  for (const auto& c : cases) {
    Registrar()->Broadcast(kMsgRightsChanged, c.level, 0);
    EXPECT_EQ(button->isEnabled(), c.enabled) << c.level;
  }
  // A button made later takes the level in force.
  Registrar()->Broadcast(kMsgRightsChanged, 0x1, 0);
  TebButton late;
  // This button did not exist at the broadcast, yet it is judged by level 0x1, which lacks its bit
  // 0x2.
  late.SetebSecurityLevel(0x2);
  EXPECT_FALSE(late.isEnabled());
  // A freed button is no longer told.
  button.reset();
  Registrar()->Broadcast(kMsgRightsChanged, 0x2, 0);
  EXPECT_TRUE(late.isEnabled());
}

TEST_F(Buttons_, RightsBroadcastOffTheGuiThreadApplyOnIt) {
  TebButton button;
  button.SetebSecurityLevel(0x4);
  auto doomed = std::make_unique<TebButton>();
  // join makes sure the broadcast is over, so whatever has not happened yet is waiting in this
  // thread's event queue.
  std::thread([] { Registrar()->Broadcast(kMsgRightsChanged, 0x1, 0); }).join();
  doomed.reset();  // its queued call is dropped with it
  EXPECT_TRUE(button.isEnabled());  // not yet: it waits for the GUI thread
  // Runs the queued call: level 0x1 lacks bit 0x4, so the button goes disabled. The call meant for
  // the destroyed button must not run here.
  QCoreApplication::processEvents();
  EXPECT_FALSE(button.isEnabled());
}

TEST_F(Buttons_, ResourceTexts) {
  TebButton button;
  button.setText("x");
  button.SetebResourceID(137);
  EXPECT_EQ(button.text(), "&OK");
  button.SetebHintID(22);
  EXPECT_EQ(button.toolTip(), "&Cancel");
  button.SetebResourceID(0);  // 0 keeps the caption
  EXPECT_EQ(button.text(), "&OK");
  button.setText("changed");
  button.setToolTip("changed");
  button.SetebResourceID(138);
  // The broadcast makes the button read its texts again, which overwrites the tooltip set by hand
  // with the text of hint 22. Number 138 has no text, so the caption is the number itself.
  Registrar()->Broadcast(kMsgResourceChanged, 0, 0);
  EXPECT_EQ(button.text(), "138");
  EXPECT_EQ(button.toolTip(), "&Cancel");
}

// One panel and the layout expected of it; lefts runs parallel to shown, entry by entry.
struct TLayoutCase {
  int panelWidth;
  std::vector<int> shown;  // indexes
  int buttonWidth;         // the ButtonWidth property
  int width, gap;
  std::vector<int> lefts;  // of the shown buttons, Cancel first
  bool insufficient;
};

TEST_F(Buttons_, PanelWidthSearchAndLayout) {
  // Buttons are packed from the right edge with a gap before each: for width 200, 200 - 8 - 75 =
  // 117, then 117 - 8 - 75 = 34. Three buttons of 75 with four gaps of 8 need 257, too much for
  // 250, while 74 and 7 need 222 + 28 = 250 exactly. In the row of width 100, 4 * 20 + 5 * 4 = 100
  // still fits, yet the width is reported as insufficient. A set ButtonWidth of 60 is used as
  // given.
  const TLayoutCase cases[] = {
      {200, {TebButtons::kCancel, TebButtons::kOK}, 0, 75, 8, {117, 34}, false},
      {250, {TebButtons::kCancel, TebButtons::kOK, TebButtons::kAdd}, 0, 74, 7, {169, 88, 7}, false},
      {100, {1, 2, 3, 4}, 0, 20, 4, {76, 52, 28, 4}, true},
      {40, {1, 2, 3, 4}, 0, 15, 4, {21, 2, -17, -36}, true},  // nothing fits: the smallest pair
      {250, {TebButtons::kOK, TebButtons::kAdd}, 60, 60, 8, {182, 114}, false},
      {300, {TebButtons::kDelete}, 0, 75, 8, {217}, false},
  };
  for (const auto& c : cases) {
    TebButtons panel;
    panel.resize(c.panelWidth, 41);
    panel.SetButtonWidth(c.buttonWidth);
    for (int index : c.shown) panel.SetShown(index, true);
    SCOPED_TRACE(c.panelWidth);
    EXPECT_EQ(panel.ShownCount(), static_cast<int>(c.shown.size()));
    EXPECT_EQ(panel.CurrentButtonWidth(), c.width);
    EXPECT_EQ(panel.CurrentGap(), c.gap);
    EXPECT_EQ(panel.InsufficientWidth(), c.insufficient);
    std::vector<int> lefts;
    for (int index : c.shown) {
      EXPECT_FALSE(panel.Button(index)->isHidden());
      EXPECT_EQ(panel.Button(index)->width(), c.width);
      // Buttons are 25 high and centred: (41 - 25) / 2 = 8.
      EXPECT_EQ(panel.Button(index)->y(), (41 - 25) / 2);
      lefts.push_back(panel.Button(index)->x());
    }
    EXPECT_EQ(lefts, c.lefts);
  }
}

TEST_F(Buttons_, PanelButtonsNamesAndDivider) {
  TebButtons panel;
  panel.resize(250, 50);
  panel.show();  // resize events reach a shown panel at once
  EXPECT_EQ(panel.btnCancel()->objectName(), "btnCancel");
  EXPECT_EQ(panel.btnOKButton()->text(), "&OK");
  EXPECT_EQ(panel.btnDelete()->text(), "&Delete");
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(panel.Button(i)->isHidden());
  panel.SetOKButton(true);
  panel.SetOKButton(true);  // again: still one shown
  EXPECT_EQ(panel.ShownCount(), 1);
  EXPECT_EQ(panel.DividerLeft(), 20);
  EXPECT_EQ(panel.DividerTop(), 5);
  panel.SetDivider(true);
  // The divider takes the top 5 pixels and the button is centred in the rest, 3 lower: 5 + 10 + 3
  // = 18.
  EXPECT_EQ(panel.btnOKButton()->y(), 5 + (50 - 5 - 25) / 2 + 3);
  EXPECT_EQ(panel.DividerMargin(), 20);
  panel.resize(40, 50);  // the search shrinks the margin to 3
  EXPECT_EQ(panel.DividerMargin(), 3);
  panel.SetOKButton(false);
  EXPECT_TRUE(panel.btnOKButton()->isHidden());
  EXPECT_EQ(panel.ShownCount(), 0);
}

TEST_F(Buttons_, ClicksRoutedByTagAndF6ClicksAnEnabledOK) {
  TebButtons panel;
  panel.resize(300, 41);
  // Collects one entry for each click that reached an event, so the final comparison checks the
  // order as well as the clicks that must leave nothing.
  std::vector<std::string> clicked;
  panel.OnCancelButtonClick = [&](QObject* s) { clicked.push_back("cancel:" + s->objectName().toStdString()); };
  panel.OnOKButtonClick = [&](QObject* s) { clicked.push_back("ok:" + s->objectName().toStdString()); };
  panel.OnAddButtonClick = [&](QObject*) { clicked.push_back("add"); };
  QTest::keyClick(&panel, Qt::Key_F6);  // OK not shown: nothing
  panel.SetOKButton(true);
  panel.SetCancelButton(true);
  panel.SetAddButton(true);
  panel.btnCancel()->click();
  panel.btnAdd()->click();
  // click() also works on a hidden button, so this reaches the routing with no event assigned,
  // which must do nothing.
  panel.btnDelete()->click();  // no event set
  QTest::keyClick(&panel, Qt::Key_F6);
  // F6 must respect the disabled state: the expected list holds a single ok entry, from the key
  // press before this.
  panel.btnOKButton()->setEnabled(false);
  QTest::keyClick(&panel, Qt::Key_F6);
  // The tag decides which event runs.
  panel.btnAdd()->setProperty("tag", TebButtons::kCancel);
  panel.btnAdd()->click();
  const std::vector<std::string> expected{"cancel:btnCancel", "add", "ok:btnOKButton", "cancel:btnAdd"};
  EXPECT_EQ(clicked, expected);
}

TEST_F(Buttons_, PanelSitsAlongTheBottomOfItsForm) {
  // The wide form shows three buttons; the narrow one shows all four, the case where 100 pixels
  // are not enough.
  for (int width : {250, 100}) {
    QWidget form;
    form.setObjectName("frmButtons");
    form.resize(width, 120);
    // The form is the parent and deletes the panel, so no delete is needed here.
    auto* panel = new TebButtons(&form);
    panel->SetDivider(true);
    for (int i = 1; i <= 4; ++i) panel->SetShown(i, width > 200 ? i <= 3 : true);
    form.show();
    EXPECT_EQ(panel->geometry(), QRect(0, 120 - 41, width, 41));
    form.resize(width, 150);
    // The panel keeps its height of 41 and follows the bottom edge: its top moves from 79 to 109.
    EXPECT_EQ(panel->geometry(), QRect(0, 150 - 41, width, 41));
    Screenshot(&form, "ebbuttons_" + std::to_string(width));
  }
}

}  // namespace
