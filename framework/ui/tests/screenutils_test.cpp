// The cursor guard's nesting and threads, the rectangle routines (in an
// 800 by 600 work area and on the offscreen screen), columns, character size, properties set only
// where they exist, and the input dialog.
#include "framework/ui/screenutils.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>
#include <thread>

#include "framework/ui/ebbutton.h"
#include "framework/ui/tests/uitesting.h"

namespace {

// The screen cursor: the override cursor's shape, or -1 for none.
int ScreenCursor() {
  // Qt keeps override cursors on a stack and gives the top one, or null when it is empty. Shapes
  // are not negative, so -1 cannot be mistaken for one.
  const QCursor* c = QGuiApplication::overrideCursor();
  return c ? c->shape() : -1;
}

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // A cursor left over from elsewhere would make every later check for -1 meaningless, so the
    // test stops here.
    ASSERT_EQ(ScreenCursor(), -1);
  }
  // Needed because some tests end with an override cursor still in force; the stack belongs to the
  // application and would carry over into the next test.
  void TearDown() override {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
};

TEST_F(CursorTest, NestedGuardsRestoreAtTheOuterRelease) {
  // Runs once for each order of release: whichever guard goes first, the other still holds the
  // hourglass.
  for (bool outerFirst : {true, false}) {
    Ref<IInterface> outer = HourglassCursor();
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    Ref<IInterface> inner = HourglassCursor();
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    (outerFirst ? outer : inner) = nullptr;
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor) << outerFirst;
    (outerFirst ? inner : outer) = nullptr;
    EXPECT_EQ(ScreenCursor(), -1) << outerFirst;
  }
  // The cursor in force before comes back.
  QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
  {
    // The guards in this block end in reverse order, the hourglass before the cross, and the
    // I-beam set outside must be on top again.
    TAutoCursor cross(Qt::CrossCursor);
    EXPECT_EQ(ScreenCursor(), Qt::CrossCursor);
    Ref<IInterface> wait = HourglassCursor();
    EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
  }
  EXPECT_EQ(ScreenCursor(), Qt::IBeamCursor);
}

TEST_F(CursorTest, OtherThreadsChangeNothing) {
  // Declared outside the thread so that this guard outlives it and is released here.
  Ref<IInterface> madeElsewhere;
  std::thread([&] {
    Ref<IInterface> there = HourglassCursor();
    madeElsewhere = HourglassCursor();
  }).join();
  EXPECT_EQ(ScreenCursor(), -1);
  Ref<IInterface> here = HourglassCursor();
  madeElsewhere = nullptr;  // released on the GUI thread, but it pushed nothing
  // Had the foreign guard popped a cursor, it would have taken the one that belongs to "here".
  EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
  std::thread([&] { here = nullptr; }).join();  // popped nowhere
  // A release on another thread leaves the cursor in force, so this one stays until TearDown
  // removes it.
  EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
}

TEST(ScreenTest, RectanglesCentreAndFit) {
  App();
  // Corners given as two points are inclusive, so the first area is 800 by 600 and a width of 200
  // starts at 100 + (800 - 200) / 2 = 400. Halves round down, (5 - 2) / 2 = 1, and a size larger
  // than the area sticks out evenly on both sides.
  const struct {
    QRect area;
    QSize size;
    QRect centred;
  } centres[] = {
      {QRect(QPoint(100, 50), QPoint(899, 649)), QSize(200, 100), QRect(400, 300, 200, 100)},
      {QRect(0, 0, 5, 5), QSize(2, 2), QRect(1, 1, 2, 2)},
      {QRect(0, 0, 100, 100), QSize(300, 10), QRect(-100, 45, 300, 10)},
  };
  for (const auto& c : centres) EXPECT_EQ(CenterRect(c.area, c.size), c.centred) << c.area.x();

  // A size larger than the area is cut to it; otherwise the rectangle keeps its size and is only
  // moved. At 750, 580 a 100 by 50 rectangle moves to 800 - 100 = 700 and 600 - 50 = 550.
  const struct {
    QRect rect, fitted;
  } fits[] = {
      {QRect(QPoint(-50, 100), QPoint(949, 299)), QRect(QPoint(0, 100), QPoint(799, 299))},
      {QRect(10, 20, 100, 50), QRect(10, 20, 100, 50)},
      {QRect(-30, -40, 100, 50), QRect(0, 0, 100, 50)},
      {QRect(750, 580, 100, 50), QRect(700, 550, 100, 50)},
      {QRect(100, 100, 900, 700), QRect(0, 0, 800, 600)},
  };
  const QRect work(0, 0, 800, 600);
  for (const auto& f : fits) EXPECT_EQ(FitToWorkArea(f.rect, work), f.fitted) << f.rect.x() << "," << f.rect.y();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Without an area the primary screen's available geometry is used.
  for (const auto& f : fits) EXPECT_EQ(FitToWorkArea(f.rect), FitToWorkArea(f.rect, screen));
  // The screen's own width is added so that the rectangle is too wide on any screen.
  EXPECT_EQ(FitToWorkArea(QRect(-50, 100, 1000 + screen.width(), 200)), QRect(0, 100, screen.width(), 200));
}

TEST(ScreenTest, NormalBoundsColumnsAndCharacters) {
  App();
  QWidget window;
  window.setGeometry(40, 30, 300, 200);
  EXPECT_EQ(GetNormalBounds(window), QRect(40, 30, 300, 200));
  window.showMaximized();
  // Lets the change of window state take effect before the bounds are read.
  QApplication::processEvents();
  EXPECT_EQ(GetNormalBounds(window).size(), QSize(300, 200));

  QTreeWidget view;
  view.setColumnCount(3);
  view.resize(400, 200);
  view.show();
  QApplication::processEvents();
  // Otherwise Qt would stretch the last column itself and hide what FitLastColumn does.
  view.header()->setStretchLastSection(false);
  view.header()->resizeSection(0, 100);
  view.header()->resizeSection(1, 50);
  view.header()->resizeSection(2, 30);
  const int client = view.viewport()->width();
  // The last column gets what the other columns leave, less any skipped one: 100 + 50 are taken,
  // so client - 150 remains. Skipping the last changes nothing, and a minimum of 5000 wins over
  // the space there is.
  const struct {
    int skip, minimum, last;
  } rows[] = {
      {-1, 10, client - 150},
      {2, 10, client - 150},
      {0, 10, client - 50 - 30},  // the column skipped is the first: the last's own width counts
      {-1, 5000, 5000},
  };
  for (const auto& r : rows) {
    // The round before widened this column, and the row that skips the first column counts its
    // width of 30.
    view.header()->resizeSection(2, 30);
    FitLastColumn(view, r.skip, r.minimum);
    EXPECT_EQ(view.header()->sectionSize(2), r.last) << r.skip;
  }

  QFont font = view.font();
  const QSize average = AverageCharSize(font);
  const QFontMetrics metrics(font);
  // The mean over the 52 letters in integer division, so the fraction is dropped.
  EXPECT_EQ(average.width(),
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52);
  EXPECT_EQ(average.height(), metrics.height());
  EXPECT_GT(average.width(), 0);
}

TEST(ScreenTest, PropertiesOnlyWhereTheyExist) {
  App();
  TebButton button;
  // Switched off first, so the check below proves that the call changed it.
  button.SetHotTrack(false);
  EXPECT_TRUE(SetPropIfPublished(button, "HotTrack", 1));
  EXPECT_TRUE(button.HotTrack());
  EXPECT_FALSE(SetPropIfPublished(button, "NoSuchProperty", 1));
  EXPECT_TRUE(SetPropIfPublished(button, "ebResourceID", 0));
  QLabel label;
  // Works for Qt's own properties as well, not only for those of the framework's controls.
  EXPECT_TRUE(SetPropIfPublished(label, "indent", 12));
  EXPECT_EQ(label.indent(), 12);

  button.SetHotTrack(false);
  StyleButton(button);  // it has no colour properties: those are left out
  EXPECT_TRUE(button.HotTrack());
}

TEST(InputQueryTest, OKTakesTheTextCancelKeepsTheValue) {
  App();
  struct Row {
    const char* label;
    bool ok;
    const char* typed;
    bool answer;
    std::string value;
  };
  for (const Row& r : {Row{"ok", true, "new name", true, "new name"}, Row{"cancel", false, "ignored", false, "old"}}) {
    std::string value = "old";
    QSize unit;
    // Arranged before the dialog opens, because InputQueryDialog does not return until a button
    // has closed it.
    WhenModal([&](QWidget* w) {
      // Measured from the dialog's own font, since its layout is given in quarters of the average
      // character width and eighths of the height.
      unit = AverageCharSize(w->font());
      auto* edit = w->findChild<QLineEdit*>("Edit");
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text(), "old");
      // The old text is selected, so typing replaces it at once.
      EXPECT_EQ(edit->selectedText(), "old");
      EXPECT_EQ(edit->maxLength(), 255);
      // With an average width of 6 this is 164 * 6 / 4 = 246 pixels. The multiplication comes
      // first, so only the final result is rounded down.
      EXPECT_EQ(edit->width(), 164 * unit.width() / 4);
      auto* ok = w->findChild<TebButton*>("OKButton");
      auto* cancel = w->findChild<TebButton*>("CancelButton");
      ASSERT_TRUE(ok && cancel);
      EXPECT_EQ(ok->size(), QSize(50 * unit.width() / 4, 14 * unit.height() / 8));
      EXPECT_EQ(ok->x(), 38 * unit.width() / 4);
      EXPECT_EQ(cancel->x(), 92 * unit.width() / 4);
      EXPECT_EQ(ok->y(), edit->y() + edit->height() + 15);
      EXPECT_EQ(w->height(), ok->y() + ok->height() + 13);
      EXPECT_EQ(w->width(), 180 * unit.width() / 4);
      EXPECT_EQ(w->windowTitle(), "Rename");
      if (r.ok) Screenshot(w, "inputquery");
      // Set in both rounds, so the cancel row shows that an edited text does not reach the
      // caller's value.
      edit->setText(r.typed);
      (r.ok ? ok : cancel)->click();
    });
    EXPECT_EQ(InputQueryDialog("Rename", "New name of the package:", value), r.answer) << r.label;
    EXPECT_EQ(value, r.value) << r.label;
  }
}

}  // namespace
