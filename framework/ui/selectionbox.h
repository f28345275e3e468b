#pragma once
// A type-ahead picker for long lists whose rows the owner supplies on
// demand. The box never filters: it reports every change of its filter text
// to the owner, who sets the row count and answers the texts of the rows
// that are shown, so a list of a million rows asks for a screenful.
//
//   TebSelectionBox: the list with a filter typed into it;
//   TebSelectionEdit: an edit bound to a box that mirrors its filter and
//     steers its selection with the arrow and page keys;
//   TebSelectionComboBase: an edit owning a box shown in a drop-down below it.
//
//   auto* combo = new TebSelectionComboBase(form);
//   combo->SetOnFilterChanged([&](QObject*) {
//     rows = Search(combo->GetFilter());
//     combo->SetItemCount(static_cast<int>(rows.size()));
//   });
//   combo->SetOnNeedDisplayText([&](QObject*, int row, int, std::string& text) { text = rows[row]; });
//   combo->SetOnItemSelected([&](QObject*) { combo->SetDisplayText(combo->GetSelectedText()); });
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QTableView;
class TebSelectionEdit;

class TebSelectionBox : public QFrame {
  Q_OBJECT
  Q_PROPERTY(bool ClearFilterOnSelect READ ClearFilterOnSelect WRITE SetClearFilterOnSelect)

 public:
  using TNotifyEvent = std::function<void(QObject* sender)>;
  using TNeedTextForDisplay = std::function<void(QObject* sender, int index, int column, std::string& cellText)>;

  explicit TebSelectionBox(QWidget* parent = nullptr);
  ~TebSelectionBox() override;

  // The list inside (the owner may size its columns).
  QTableView* VST() const { return view_; }
  // The header's column captions; one column without a header until set.
  void SetColumns(const std::vector<std::string>& captions);

  const std::string& GetFilter() const { return filter_; }
  // An unchanged text does nothing; else FilterChanged, then the first row
  // is selected.
  void SetFilter(const std::string& text);
  int GetItemCount() const { return count_; }
  // A count above 0 selects the first row.
  void SetItemCount(int count);
  // Column 0 of the selected row; empty when none is.
  std::string GetSelectedText();
  // The row chosen last with Enter or a double click; -1 before.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index) { selectedIndex_ = index; }
  // The selected row, or -1.
  int SelectedRow() const;
  // Selects row (unselecting the old one) and scrolls it into view.
  void SelectRow(int row);
  void SelectFirstRow();

  bool ClearFilterOnSelect() const { return clearFilterOnSelect_; }
  void SetClearFilterOnSelect(bool on) { clearFilterOnSelect_ = on; }

  // An edit joins once; the box forgets it again when it is destroyed.
  void RegisterEdit(TebSelectionEdit* edit);
  void UnregisterEdit(TebSelectionEdit* edit);

  // Mirrors the filter into every bound edit, then fires OnFilterChanged.
  virtual void FilterChanged();
  // Asks OnNeedDisplayText.
  virtual void GetDisplayText(int index, int column, std::string& text);
  // Fires OnItemSelected, then empties the filter when ClearFilterOnSelect.
  virtual void ItemSelected();

  TNotifyEvent OnFilterChanged;
  TNeedTextForDisplay OnNeedDisplayText;
  TNotifyEvent OnItemSelected;

 private:
  class TModel;
  class TView;
  friend class TView;
  // The filter keys typed into the list; true when the key was taken.
  bool ListKey(int key, const QString& text);
  void ListDoubleClicked(int row);

  TModel* model_;
  QTableView* view_;
  std::string filter_;
  int count_ = 0;
  int selectedIndex_ = -1;
  bool clearFilterOnSelect_ = true;
  std::vector<TebSelectionEdit*> edits_;
};

class TebSelectionEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TebSelectionEdit(QWidget* parent = nullptr);
  ~TebSelectionEdit() override;

  TebSelectionBox* SelectionBox() const { return box_; }
  // Leaves the old box, joins the new one and takes its filter. The binding
  // ends when either side is destroyed.
  void SetSelectionBox(TebSelectionBox* box);

  // The status text of a row; empty here.
  virtual void GetItemText(int index, std::string& text);
  // Shows the box's filter without feeding it back to the box.
  virtual void SetFilterText(const std::string& text);
  // The framework's status line, tag 26.
  virtual void ShowStatus(const std::string& text);

  // True while the program sets the text (the change is not the user's).
  bool SettingText() const { return settingText_; }

 protected:
  // The user's change of the text becomes the box's filter.
  virtual void Change();
  // Sets the text as the program's change.
  void SetProgramText(const std::string& text);
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Moves the box's selection by delta rows, stopping at either end.
  void MoveSelection(int delta);

  QPointer<TebSelectionBox> box_;
  bool settingText_ = false;
};

class TebSelectionComboBase : public TebSelectionEdit {
  Q_OBJECT

 public:
  explicit TebSelectionComboBase(QWidget* parent = nullptr);
  ~TebSelectionComboBase() override;

  TebSelectionBox* Box() const { return box_; }
  // The drop-down window; null until first shown.
  QWidget* DropDown() const { return dropDown_; }
  bool DroppedDown() const { return dropped_; }

  // Puts a chosen value into the edit without filtering and hides the
  // drop-down.
  virtual void SetDisplayText(const std::string& text);
  virtual void ClearDisplayText();
  bool ValueChosen() const { return valueChosen_; }
  const std::string& ChosenValue() const { return chosenValue_; }
  // Set by an owner while it handles a chosen row, so that the edit's new
  // text does not drop the list down again: ShowDropDown does nothing.
  bool Selecting() const { return selecting_; }
  void SetSelecting(bool selecting) { selecting_ = selecting; }

  int GetItemCount() const { return box_->GetItemCount(); }
  // 0 also hides the drop-down.
  void SetItemCount(int count);
  const std::string& GetFilter() const { return box_->GetFilter(); }
  void SetFilter(const std::string& text) { box_->SetFilter(text); }
  std::string GetSelectedText() { return box_->GetSelectedText(); }

  const std::string& WidthText() const { return widthText_; }
  // A sample text the drop-down is at least as wide as.
  void SetWidthText(const std::string& text);

  // Below the edit, 200 pixels high; hidden while the box has no rows;
  // nothing while already shown or while Selecting.
  void ShowDropDown();
  void HideDropDown();

  // The box's events.
  void SetOnFilterChanged(TebSelectionBox::TNotifyEvent event) { box_->OnFilterChanged = std::move(event); }
  void SetOnItemSelected(TebSelectionBox::TNotifyEvent event) { box_->OnItemSelected = std::move(event); }
  void SetOnNeedDisplayText(TebSelectionBox::TNeedTextForDisplay event) {
    box_->OnNeedDisplayText = std::move(event);
  }
  const TebSelectionBox::TNotifyEvent& OnFilterChanged() const { return box_->OnFilterChanged; }
  const TebSelectionBox::TNotifyEvent& OnItemSelected() const { return box_->OnItemSelected; }
  const TebSelectionBox::TNeedTextForDisplay& OnNeedDisplayText() const { return box_->OnNeedDisplayText; }

 protected:
  void Change() override;
  // Leaving: hides the drop-down and empties a text that was not chosen.
  virtual void DoExit();
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int DropDownWidth() const;

  TebSelectionBox* box_;
  QWidget* dropDown_ = nullptr;
  bool dropped_ = false;
  bool valueChosen_ = false;
  bool selecting_ = false;
  std::string chosenValue_;
  std::string widthText_;
};
