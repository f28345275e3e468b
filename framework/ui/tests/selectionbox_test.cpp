// The selection box, its bound edits and the drop-down combo: rows asked
// only when shown, the filter keys, mirroring without feedback, moving the
// selection, the status line, the drop-down's life, and bindings that end
// with either side.
#include "framework/ui/selectionbox.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/ui/tests/uitesting.h"

namespace {

// The status line's texts of tag 26.
class TStatusLog : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  void StatusGlyph(const std::string&, int32_t, int32_t) override {}
  void StatusText(const std::string& text, int32_t tag) override {
    // Other tags are dropped, so a test that counts texts is not upset by them.
    if (tag == 26) texts.push_back(text);
  }
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  std::vector<std::string> texts;
};

// A list of the given rows filtered by prefix, as an owner would keep it.
struct TOwner {
  std::vector<std::string> all;
  std::vector<std::string> shown;
  std::vector<std::string> filters;  // each OnFilterChanged's filter
  int selected = 0;
  int asked = 0;

  // The handlers keep the owner's address and a reference to the box, so an attached owner must
  // stay where it is for as long as the box may call it.
  void Attach(TebSelectionBox& box) {
    box.OnFilterChanged = [this, &box](QObject*) {
      filters.push_back(box.GetFilter());
      // Refilter runs before SetItemCount, so a row asked for on the new count is already looked
      // up in the new list.
      Refilter(box.GetFilter());
      box.SetItemCount(static_cast<int>(shown.size()));
    };
    box.OnNeedDisplayText = [this](QObject*, int index, int column, std::string& text) {
      ++asked;
      // at() throws on an index past the filtered rows, so a stale row number fails the test
      // instead of reading beyond the list.
      text = column == 0 ? shown.at(static_cast<size_t>(index)) : "code " + std::to_string(index);
    };
    box.OnItemSelected = [this](QObject*) { ++selected; };
    // The empty prefix matches each row, so the box starts with the full list.
    Refilter("");
    box.SetItemCount(static_cast<int>(shown.size()));
  }
  // Rebuilds shown from all in the same order. With "ab", the rows "ab cd", "ab ce", "abx" and
  // "b-1" come down to the first three; a row shorter than the filter never matches.
  void Refilter(const std::string& filter) {
    shown.clear();
    for (const std::string& s : all)
      if (s.compare(0, filter.size(), filter) == 0) shown.push_back(s);
  }
};

// Numbered(5) gives "row 0" to "row 4".
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> rows;
  for (int i = 0; i < n; ++i) rows.push_back("row " + std::to_string(i));
  return rows;
}

class SelectionBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because Qt allows no widget before the application exists.
    App();
    status_ = new TStatusLog;
    listener_ = Ref<IStatusListener>(status_);
    GetFramework()->GetStatusManager()->AddListener(listener_);
  }
  // The manager belongs to the framework and not to the fixture, so without this the log would go
  // on receiving the texts of later tests.
  void TearDown() override { GetFramework()->GetStatusManager()->RemoveListener(listener_); }

  TStatusLog* status_ = nullptr;  // kept alive by listener_
  Ref<IStatusListener> listener_;
};

TEST_F(SelectionBoxTest, AMillionRowsAskOnlyForTheShownOnes) {
  TebSelectionBox box;
  box.resize(320, 160);
  box.SetColumns({"Name", "Code"});
  int asked = 0;
  box.OnNeedDisplayText = [&](QObject* sender, int index, int column, std::string& text) {
    EXPECT_EQ(sender, &box);
    ++asked;
    text = (column == 0 ? "Concept " : "C") + std::to_string(index);
  };
  box.SetItemCount(1000000);
  EXPECT_EQ(box.GetItemCount(), 1000000);
  // Setting a count on an empty box selects the first row by itself.
  EXPECT_EQ(box.SelectedRow(), 0);
  box.show();
  // Lets the pending paint run, as the rows are asked for while painting.
  QApplication::processEvents();
  Screenshot(&box, "selectionbox");
  EXPECT_GT(asked, 0);
  // Nine rows of two columns make about 18 calls, so the limit leaves room for some five paints
  // and still fails at once if the whole list is walked.
  EXPECT_LT(asked, 100);  // about nine rows of two columns per paint
  EXPECT_EQ(box.GetSelectedText(), "Concept 0");
  EXPECT_EQ(box.VST()->model()->headerData(1, Qt::Horizontal).toString(), "Code");

  box.SetItemCount(0);
  EXPECT_EQ(box.SelectedRow(), -1);
  EXPECT_EQ(box.GetSelectedText(), "");
}

TEST_F(SelectionBoxTest, KeysInTheListBuildTheFilter) {
  // The event counts run on from step to step: four typed characters give 4, one Backspace 5,
  // Escape 6, and "b-1" adds three to reach 10. Escape and Delete empty the filter in a single
  // event.
  struct Step {
    const char* label;
    std::function<void(QWidget*)> keys;
    std::string filter;
    size_t events;  // OnFilterChanged so far
  };
  TebSelectionBox box;
  TOwner owner{{"ab cd", "ab ce", "abx", "b-1"}};
  owner.Attach(box);
  box.show();
  QWidget* list = box.VST();
  const Step steps[] = {
      {"typing", [](QWidget* w) { QTest::keyClicks(w, "ab c"); }, "ab c", 4},
      {"other characters go to the list", [](QWidget* w) { QTest::keyClicks(w, "*.!"); }, "ab c", 4},
      {"backspace", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, "ab ", 5},
      {"escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, "", 6},
      {"backspace on empty still tells", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, "", 7},
      {"digits and dash", [](QWidget* w) { QTest::keyClicks(w, "b-1"); }, "b-1", 10},
      {"delete", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Delete); }, "", 11},
  };
  for (const Step& s : steps) {
    s.keys(list);
    EXPECT_EQ(box.GetFilter(), s.filter) << s.label;
    EXPECT_EQ(owner.filters.size(), s.events) << s.label;
  }
  // The fourth event is the first with the whole text; the three before it carried "a", "ab" and
  // "ab ".
  EXPECT_EQ(owner.filters[3], "ab c");

  // SetFilter with the filter in force tells nobody.
  box.SetFilter("");
  // Delete has already emptied the filter, so the count stays at 11.
  EXPECT_EQ(owner.filters.size(), 11u);
  box.SetFilter("ab");
  EXPECT_EQ(owner.filters.size(), 12u);
  EXPECT_EQ(box.GetItemCount(), 3);
  EXPECT_EQ(box.SelectedRow(), 0);
}

TEST_F(SelectionBoxTest, EnterAndDoubleClickChooseTheSelectedRow) {
  TebSelectionBox box;
  TOwner owner{{"alpha", "beta", "gamma"}};
  owner.Attach(box);
  box.show();
  // SelectedIndex is the row last chosen, unlike SelectedRow, which is the highlighted one; it
  // stays -1 until a choice is made.
  EXPECT_EQ(box.SelectedIndex(), -1);
  box.SelectRow(2);
  // The filter leaves "gamma" alone in the list, now as row 0 and no longer row 2.
  QTest::keyClicks(box.VST(), "g");
  ASSERT_EQ(box.GetItemCount(), 1);
  QTest::keyClick(box.VST(), Qt::Key_Return);
  EXPECT_EQ(owner.selected, 1);
  // The index is the row's place in the filtered list at the time of the choice. It is not
  // translated when the filter is emptied, although "gamma" is then row 2 again.
  EXPECT_EQ(box.SelectedIndex(), 0);
  // ClearFilterOnSelect (on by default) empties the filter after the choice.
  EXPECT_EQ(box.GetFilter(), "");
  // Emptying the filter reaches the owner like any other change, which brings back all three rows.
  EXPECT_EQ(box.GetItemCount(), 3);

  box.SetClearFilterOnSelect(false);
  box.SelectRow(1);
  // Emits the view's signal directly, so the test needs no mouse position over a row.
  box.VST()->doubleClicked(box.VST()->model()->index(1, 0));
  EXPECT_EQ(owner.selected, 2);
  EXPECT_EQ(box.SelectedIndex(), 1);
  // A row that is not the selected one is no choice.
  box.VST()->doubleClicked(box.VST()->model()->index(2, 0));
  EXPECT_EQ(owner.selected, 2);

  box.SetItemCount(0);
  // Enter on an empty list makes no choice, and the earlier index is gone.
  QTest::keyClick(box.VST(), Qt::Key_Return);
  EXPECT_EQ(owner.selected, 2);
  EXPECT_EQ(box.SelectedIndex(), -1);
}

// Details per row for the status line.
class TDetailEdit : public TebSelectionEdit {
 public:
  using TebSelectionEdit::TebSelectionEdit;
  // Puts the row number in the text, so the status line shows which row the edit asked about.
  void GetItemText(int index, std::string& text) override { text = "detail " + std::to_string(index); }
};

TEST_F(SelectionBoxTest, EditMirrorsTheFilterWithoutFeedingItBack) {
  TebSelectionBox box;
  TOwner owner{Numbered(5)};
  owner.Attach(box);
  box.SetFilter("row");
  TebSelectionEdit edit;
  edit.SetSelectionBox(&box);
  EXPECT_EQ(edit.text(), "row");  // takes the filter in force
  // Starts from an empty log, so the check below sees just what SetFilter causes.
  status_->texts.clear();
  box.SetFilter("row 1");
  EXPECT_EQ(edit.text(), "row 1");
  // One event for "row" and one for "row 1"; binding the edit added none.
  EXPECT_EQ(owner.filters.size(), 2u);
  // Setting the same filter again tells nobody, so the count alone could miss an echo. Typed text
  // also clears the status, so an empty log shows that the mirrored text was not taken for typing.
  EXPECT_TRUE(status_->texts.empty());

  // What the user types becomes the filter, and the status is cleared.
  edit.show();
  QTest::keyClick(&edit, Qt::Key_Backspace);
  // The blank before the removed digit stays part of the filter.
  EXPECT_EQ(box.GetFilter(), "row ");
  EXPECT_EQ(owner.filters.size(), 3u);
  ASSERT_FALSE(status_->texts.empty());
  EXPECT_EQ(status_->texts.front(), "");
}

TEST_F(SelectionBoxTest, ArrowAndPageKeysMoveTheSelection) {
  TebSelectionBox box;
  TOwner owner{Numbered(30)};
  owner.Attach(box);
  TDetailEdit edit;
  edit.SetSelectionBox(&box);
  edit.show();
  // A page is 11 rows here, and moves stop at the ends: 0, 11, 22, then 29 instead of 33, and back
  // over 18 and 7 to 0 instead of -4.
  const struct {
    Qt::Key key;
    int row;
  } steps[] = {
      {Qt::Key_Down, 1},      {Qt::Key_Up, 0},        {Qt::Key_Up, 0},        {Qt::Key_PageDown, 11},
      {Qt::Key_PageDown, 22}, {Qt::Key_PageDown, 29}, {Qt::Key_Down, 29},     {Qt::Key_PageUp, 18},
      {Qt::Key_PageUp, 7},    {Qt::Key_PageUp, 0},
  };
  for (const auto& s : steps) {
    status_->texts.clear();
    QTest::keyClick(&edit, s.key);
    EXPECT_EQ(box.SelectedRow(), s.row) << s.key;
    // Exactly one text per key, also when the selection cannot move, as with Up on row 0 or Down
    // on row 29.
    ASSERT_EQ(status_->texts.size(), 1u);
    EXPECT_EQ(status_->texts.back(), "detail " + std::to_string(s.row));
  }
  EXPECT_EQ(edit.text(), "");  // the keys never reach the text

  // The last step ended on row 0, so Down goes to row 1 and Enter chooses it.
  QTest::keyClick(&edit, Qt::Key_Down);
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(owner.selected, 1);
  EXPECT_EQ(box.SelectedIndex(), 1);

  // Without rows nothing is selected and the status is empty.
  box.SetItemCount(0);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(status_->texts.back(), "");
  QTest::keyClick(&edit, Qt::Key_Return);
  // Still the one choice from before: Enter without rows is ignored.
  EXPECT_EQ(owner.selected, 1);
}

TEST_F(SelectionBoxTest, BindingEndsWithEitherSide) {
  // Held by pointer so that the test can end the box before an edit bound to it.
  auto box = std::make_unique<TebSelectionBox>();
  TOwner owner{Numbered(3)};
  owner.Attach(*box);
  auto gone = std::make_unique<TebSelectionEdit>();
  TebSelectionEdit stays;
  gone->SetSelectionBox(box.get());
  stays.SetSelectionBox(box.get());
  // The box must forget this edit as it is destroyed, or the next SetFilter would reach a dead
  // object; the second edit has to go on following.
  gone.reset();
  box->SetFilter("row 2");
  EXPECT_EQ(stays.text(), "row 2");

  // Moving to another box leaves the first.
  TebSelectionBox other;
  stays.SetSelectionBox(&other);
  box->SetFilter("row");
  EXPECT_EQ(stays.text(), "");  // the other box's empty filter

  stays.SetSelectionBox(box.get());
  // Here the box goes first, and the edit's pointer to it must become null instead of dangling.
  box.reset();
  EXPECT_EQ(stays.SelectionBox(), nullptr);
  stays.show();
  // Binding again had filled in "row"; it is removed so that the typed "x" is the whole text.
  stays.clear();
  QTest::keyClicks(&stays, "x");
  // Without a box the arrow key has nothing to move and must do no harm.
  QTest::keyClick(&stays, Qt::Key_Down);
  EXPECT_EQ(stays.text(), "x");
}

// A window with a combo over the owner's rows, choosing what Enter picks.
struct TComboWindow {
  // Parent of combo and next, which are deleted with it.
  QWidget window;
  TebSelectionComboBase* combo;
  QLineEdit* next;
  TOwner owner;

  // The combo's handlers capture this, so the struct must not be copied or moved once built.
  explicit TComboWindow(std::vector<std::string> rows) : owner{std::move(rows)} {
    window.resize(320, 80);
    auto* layout = new QVBoxLayout(&window);
    combo = new TebSelectionComboBase(&window);
    combo->setObjectName("LookupCombo");
    next = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(next);
    layout->addStretch();
    // Gives the combo's box its row texts and first count before the window is shown.
    owner.Attach(*combo->Box());
    combo->SetOnFilterChanged([this](QObject*) {
      owner.filters.push_back(combo->GetFilter());
      owner.Refilter(combo->GetFilter());
      // Set through the combo, because its count also decides whether the drop-down shows.
      combo->SetItemCount(static_cast<int>(owner.shown.size()));
    });
    combo->SetOnItemSelected([this](QObject*) {
      ++owner.selected;
      // SetDisplayText also makes the text the chosen value, which lets it survive Leave().
      combo->SetDisplayText(combo->GetSelectedText());
    });
    window.show();
    combo->setFocus();
    QApplication::processEvents();
  }
  // Sends the event straight to the combo, so the result does not depend on the platform really
  // moving the focus.
  void Leave() {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(combo, &out);
  }
};

TEST_F(SelectionBoxTest, ComboDropsDownWhileThereAreRows) {
  TComboWindow w({"apple", "apricot", "banana", "blueberry", "cherry"});
  TebSelectionComboBase* combo = w.combo;
  EXPECT_FALSE(combo->DroppedDown());
  QTest::keyClicks(combo, "ap");
  EXPECT_EQ(combo->GetFilter(), "ap");
  EXPECT_EQ(combo->GetItemCount(), 2);
  // Asserted, as the checks that follow use the pointer.
  ASSERT_NE(combo->DropDown(), nullptr);
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_TRUE(combo->DropDown()->isVisible());
  EXPECT_EQ(combo->DropDown()->height(), 200);
  EXPECT_EQ(combo->DropDown()->width(), combo->width());
  // The drop-down is a window of its own, so its place is in screen coordinates: its top left
  // corner sits at the bottom left of the edit.
  EXPECT_EQ(combo->DropDown()->pos(), combo->mapToGlobal(QPoint(0, combo->height())));
  EXPECT_TRUE(combo->DropDown()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(combo->DropDown()->windowFlags() & Qt::FramelessWindowHint);

  // The combo's own box keeps its filter after a choice.
  EXPECT_FALSE(combo->Box()->ClearFilterOnSelect());

  // The drop-down with its rows, over the window.
  QApplication::processEvents();
  // The extra 200 pixels are the drop-down's height; it is a separate window and so not part of
  // the main window's grab.
  QImage shot(w.window.width(), w.window.height() + 200, QImage::Format_RGB32);
  shot.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved.
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, w.window.grab());
    // Turns the screen position into one inside the window, whose top left corner is the image's
    // origin.
    painter.drawPixmap(w.window.mapFromGlobal(combo->DropDown()->pos()), combo->DropDown()->grab());
  }
  QDir().mkpath("screenshots");
  shot.save("screenshots/selectioncombo.png");

  // Each step goes on from the state the last one left. Adding "x" gives "apx", which matches no
  // row and hides the list; Backspace returns to "ap" with its two rows. SetItemCount(0) leaves
  // the text alone, so Down then finds nothing to show.
  const struct {
    const char* label;
    std::function<void()> act;
    bool dropped;
    std::string text;
  } steps[] = {
      {"escape hides", [&] { QTest::keyClick(combo, Qt::Key_Escape); }, false, "ap"},
      {"down shows", [&] { QTest::keyClick(combo, Qt::Key_Down); }, true, "ap"},
      {"no rows hide", [&] { QTest::keyClicks(combo, "x"); }, false, "apx"},
      {"rows again show", [&] { QTest::keyClick(combo, Qt::Key_Backspace); }, true, "ap"},
      {"count 0 hides", [&] { combo->SetItemCount(0); }, false, "ap"},
      {"down with no rows stays hidden", [&] { QTest::keyClick(combo, Qt::Key_Down); }, false, "ap"},
      {"an empty text hides", [&] { combo->clear(); }, false, ""},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(combo->DroppedDown(), s.dropped) << s.label;
    EXPECT_EQ(combo->DropDown()->isVisible(), s.dropped) << s.label;
    EXPECT_EQ(combo->text().toStdString(), s.text) << s.label;
  }

  // WidthText widens the drop-down beyond the edit.
  const std::string wide(60, 'W');
  // Takes effect at once, although the last step left the drop-down hidden.
  combo->SetWidthText(wide);
  EXPECT_EQ(combo->DropDown()->width(), combo->fontMetrics().horizontalAdvance(QString::fromStdString(wide)));
  EXPECT_GT(combo->DropDown()->width(), combo->width());
}

TEST_F(SelectionBoxTest, ComboKeepsOnlyAChosenValueWhenLeft) {
  TComboWindow w({"apple", "apricot", "banana"});
  TebSelectionComboBase* combo = w.combo;

  // Typed but not chosen: emptied.
  QTest::keyClicks(combo, "ban");
  // One row matches "ban", but a single match is not yet a choice.
  EXPECT_FALSE(combo->ValueChosen());
  w.Leave();
  EXPECT_EQ(combo->text(), "");
  EXPECT_FALSE(combo->DroppedDown());

  // Chosen with Enter: kept, drop-down hidden, no new filtering.
  QTest::keyClicks(combo, "apr");
  ASSERT_TRUE(combo->DroppedDown());
  // Taken before Enter: writing "apricot" into the edit changes its text, and must not be treated
  // as typing and filter again.
  const size_t filters = w.owner.filters.size();
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(w.owner.selected, 1);
  EXPECT_EQ(combo->text(), "apricot");
  EXPECT_TRUE(combo->ValueChosen());
  EXPECT_EQ(combo->ChosenValue(), "apricot");
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(w.owner.filters.size(), filters);
  w.Leave();
  EXPECT_EQ(combo->text(), "apricot");

  // Typing over the choice makes it the user's text again.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Backspace);
  // One removed character is enough to end the choice, so leaving the combo empties it.
  EXPECT_FALSE(combo->ValueChosen());
  w.Leave();
  EXPECT_EQ(combo->text(), "");

  combo->SetDisplayText("banana");
  combo->ClearDisplayText();
  EXPECT_EQ(combo->text(), "");
  // Clearing the display empties the text alone; the chosen value stays.
  EXPECT_EQ(combo->ChosenValue(), "banana");
}

TEST_F(SelectionBoxTest, ComboFreedWithItsDropDownOpen) {
  // On the heap, so that reset() can destroy the window while its list is still showing.
  auto w = std::make_unique<TComboWindow>(std::vector<std::string>{"one", "two"});
  QTest::keyClicks(w->combo, "o");
  ASSERT_TRUE(w->combo->DroppedDown());
  // A QPointer turns null when its object is deleted, which shows that the drop-down and the box
  // go with the combo.
  QPointer<QWidget> dropDown = w->combo->DropDown();
  QPointer<TebSelectionBox> box = w->combo->Box();
  w.reset();
  EXPECT_TRUE(dropDown.isNull());
  EXPECT_TRUE(box.isNull());
}

}  // namespace
