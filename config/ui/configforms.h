#pragma once
// The editor's three windows over a TConfigItemList: the list form (every
// page the user may see, chosen in a list), the tab form (the pages of a
// short-lived list as tabs) and the single-page form. The controls carry
// the names the tests click by ("btnOK", "ListBox1", "TabPanel", "pnlFrame").
#include <QDialog>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "config/ui/configeditor.h"

class QListWidget;
class QPushButton;
class QSplitter;
class QTabBar;

// Opens the configuration help page of the page with that caption (its
// section "Configuration"), as the editor's Help does.
void ShowConfigPageHelp(const std::string& caption);

// What every editor window shares: the four buttons, the controller and the
// list it shows. A page's Activate may turn Help off (a page with no help):
// the editor enables Help before it activates a page, never after.
class TConfigFormBase : public QDialog {
 public:
  TConfigFormBase(TConfigItemList& list, QWidget* parent);

  TConfigController& Controller() const { return *controller_; }
  QPushButton* btnHelp() const { return help_; }
  QPushButton* btnApply() const { return apply_; }
  QPushButton* btnOK() const { return ok_; }
  QPushButton* btnCancel() const { return cancel_; }

  // Cancel, Escape and the window's close button run the Cancel path.
  void reject() override;

 protected:
  // The buttons in a row, right-aligned, in a new panel of that name.
  QWidget* MakeButtonPanel(const char* name);
  // Where the list says, with its caption, when it has a position.
  void PlaceByList();
  void showEvent(QShowEvent* event) override;
  // F1 runs the Help path in the forms that ask for it (SetHelpOnF1).
  void keyReleaseEvent(QKeyEvent* event) override;
  virtual void FirstShow() = 0;
  // The pages OK and Apply save and Cancel cancels.
  virtual std::vector<TConfigItem*> Pages() const = 0;
  // Deactivate on the page in view before saving: false (the error shown)
  // when it refuses. The page stays in view: Apply leaves the user on it.
  virtual bool CheckInView() = 0;
  // The page Help is for; nullptr for none.
  virtual TConfigItem* ItemInView() const = 0;

  // The flow every form shares: check the page in view, save the pages,
  // then close with OK (writing the default storage when the form asks
  // for it) or clear the modified mark (Apply); Cancel cancels them all.
  void OKClicked();
  void ApplyClicked();
  void CancelClicked();
  // The help wiki's page of ItemInView's caption.
  virtual void HelpClicked();
  void SetHelpOnF1(bool on) { helpOnF1_ = on; }
  void SetOKUpdatesDefaultStorage(bool on) { okUpdatesDefaultStorage_ = on; }
  // Cancel on every loaded page of items, then the Cancel result.
  void CancelPages(const std::vector<TConfigItem*>& items);
  // Saves the loaded pages of items; false (the error shown) when one raises.
  bool SavePages(const std::vector<TConfigItem*>& items);
  static void ShowError(const std::exception& e);
  // Runs step; an exception is shown and answers false.
  static bool Guarded(const std::function<void()>& step);

  TConfigItemList& list_;
  uint32_t level_ = 0;

 private:
  TConfigController* controller_;
  QPushButton* help_;
  QPushButton* apply_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool shown_ = false;
  bool helpOnF1_ = false;
  bool okUpdatesDefaultStorage_ = false;
};

// Shows form modally: true for OK, false for Cancel; any other result raises
// "Unhandled exit strategy in TConfigItemList".
bool RunConfigForm(QDialog& form);

// The list form (EditAll).
class TTimConfigEditForm : public TConfigFormBase {
 public:
  explicit TTimConfigEditForm(TConfigItemList& list, QWidget* parent = nullptr);
  ~TTimConfigEditForm() override;

  QListWidget* ListBox1() const { return listBox_; }
  QWidget* pnlFrame() const { return pnlFrame_; }
  TConfigItem* CurrentItem() const { return current_; }

 protected:
  void FirstShow() override;
  std::vector<TConfigItem*> Pages() const override;
  bool CheckInView() override;
  TConfigItem* ItemInView() const override;

 private:
  void SelectionChanged(int row);
  std::vector<TConfigItem*> Shown() const;

  QSplitter* splitter_;
  QListWidget* listBox_;
  QWidget* pnlFrame_;
  TConfigItem* current_ = nullptr;
  int lastIndex_ = -1;
};

// The tab form (EditConfigFrame, EditConfigFrameAt).
class TConfigEditForm : public TConfigFormBase {
 public:
  explicit TConfigEditForm(TConfigItemList& list, QWidget* parent = nullptr);
  ~TConfigEditForm() override;

  QTabBar* TabControl() const { return tabs_; }
  QWidget* TabPanel() const { return tabPanel_; }

 protected:
  void FirstShow() override;
  std::vector<TConfigItem*> Pages() const override;
  bool CheckInView() override;
  TConfigItem* ItemInView() const override;
  // The page's own help (its editor's Help), not the wiki's.
  void HelpClicked() override;

 private:
  void TabChanged(int index);
  std::vector<TConfigItem*> Tabbed() const;

  QTabBar* tabs_;
  QWidget* tabPanel_;
  std::map<int, TConfigItem*> tabItems_;
  int lastTab_ = -1;
};

// The single-page form (EditItem).
class TSingleConfigEditForm : public TConfigFormBase {
 public:
  TSingleConfigEditForm(TConfigItemList& list, TConfigItem& item, QWidget* parent = nullptr);
  ~TSingleConfigEditForm() override;

  QWidget* pnlFrame() const { return pnlFrame_; }

 protected:
  void FirstShow() override;
  std::vector<TConfigItem*> Pages() const override { return {&item_}; }
  bool CheckInView() override;
  TConfigItem* ItemInView() const override { return &item_; }

 private:
  TConfigItem& item_;
  QWidget* pnlFrame_;
};
