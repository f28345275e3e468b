/*
 * Runs the editor's modal windows, with a page list, with tabs or with a single page, over a
 * shared base that holds the buttons and the controller. On first show a form attaches the items
 * the user may see to its page area, sizes that area and activates the first page. Moving to
 * another page deactivates the current one first, and one that raises stays in view. OK and Apply
 * ask the page in view through its Deactivate, then save in order up to the first failure. Closing
 * unloads the pages, since the items belong to the list.
 */
#include "config/ui/configforms.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>
#include <memory>

#include "config/launch/configwiki.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/qttext.h"
#include "platform/dialogs.h"
#include "platform/process.h"

namespace {
const char* const kHelpSection = "Configuration";

QWidget* NewPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  return panel;
}

// The page area at least as large as the largest page the items make wants,
// so that the form opens at its widest page's size: each page is made once
// to be measured, without its data.
void FitPageArea(QWidget* area, const std::vector<TConfigItem*>& items) {
  // Width and height grow separately: with an area of 460 by 380, a page wanting 600 by 300 gives
  // 600 by 380. An invalid size hint of -1, as from a widget without a layout, changes nothing.
  QSize size = area->minimumSize();
  for (TConfigItem* item : items) {
    std::unique_ptr<QWidget> probe;
    try {
      probe.reset(CreateConfigPage(item->ClassName()));
    } catch (const std::exception&) {
      continue;  // told when the page is shown
    }
    if (probe)
      size = size.expandedTo(probe->sizeHint()).expandedTo(probe->minimumSizeHint()).expandedTo(probe->minimumSize());
  }
  area->setMinimumSize(size);
}

std::vector<TConfigItem*> AllItems(const TConfigItemList& list) {
  std::vector<TConfigItem*> items;
  for (int32_t i = 0; i < list.Count(); ++i) items.push_back(&list.Item(i));
  return items;
}

void UpdateDefaultStorage() { GetFramework()->GetGlobalStorage()->UpdateFile(); }
}  // namespace

// ---- Shared ------------------------------------------------------------

TConfigFormBase::TConfigFormBase(TConfigItemList& list, QWidget* parent) : QDialog(parent), list_(list) {
  setWindowTitle("Configuration Editor");
  controller_ = new TConfigController(this);
  controller_->setObjectName("ConfigController");
  // The buttons have no parent until MakeButtonPanel puts them in a panel, so each form's
  // constructor has to call it.
  auto make = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // QDialog gives the Enter key to a focused auto-default button; with that off, Enter stays
    // with OK.
    b->setAutoDefault(false);
    return b;
  };
  help_ = make("btnHelp", "Help");
  apply_ = make("btnApply", "Apply");
  ok_ = make("btnOK", "OK");
  cancel_ = make("btnCancel", "Cancel");
  ok_->setDefault(true);
  controller_->OKButton = ok_;
  controller_->CancelButton = cancel_;
  controller_->HelpButton = help_;
  controller_->ApplyButton = apply_;
  connect(help_, &QPushButton::clicked, this, [this] { HelpClicked(); });
  connect(apply_, &QPushButton::clicked, this, [this] { ApplyClicked(); });
  connect(ok_, &QPushButton::clicked, this, [this] { OKClicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { CancelClicked(); });
}

QWidget* TConfigFormBase::MakeButtonPanel(const char* name) {
  QWidget* panel = NewPanel(this, name);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 6, 8, 6);
  row->addStretch(1);
  for (QPushButton* b : {help_, apply_, ok_, cancel_}) {
    b->setParent(panel);
    row->addWidget(b);
  }
  return panel;
}

void TConfigFormBase::PlaceByList() {
  if (!list_.Positioned()) return;
  setWindowTitle("Edit Property");
  move(list_.Left(), list_.Top());
}

// QDialog sends Escape and the window's close box here, so they cancel the pages just as the
// Cancel button does.
void TConfigFormBase::reject() { CancelClicked(); }

void TConfigFormBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can get further show events, for instance after being hidden. A second FirstShow
  // would add every entry of the list form again.
  if (shown_) return;
  shown_ = true;
  level_ = CurrentUserLevel();
  FirstShow();
  controller_->UpdateApplyButton();
}

void TConfigFormBase::keyReleaseEvent(QKeyEvent* event) {
  if (helpOnF1_ && event->key() == Qt::Key_F1) {
    HelpClicked();
    return;
  }
  QDialog::keyReleaseEvent(event);
}

void TConfigFormBase::OKClicked() {
  if (!CheckInView() || !SavePages(Pages())) return;
  // The pages are saved by now, so a failure here is told but does not keep the window open.
  if (okUpdatesDefaultStorage_) Guarded(UpdateDefaultStorage);
  accept();
}

void TConfigFormBase::ApplyClicked() {
  if (!CheckInView() || !SavePages(Pages())) return;
  // Reached only when no page raised; after a failure the list of modified pages is not cleared
  // here.
  controller_->ClearModified();
}

// CheckInView is not called: a page that refuses to be left must not block Cancel.
void TConfigFormBase::CancelClicked() { CancelPages(Pages()); }

void ShowConfigPageHelp(const std::string& caption) { ShowConfigHelp(caption, kHelpSection); }

void TConfigFormBase::HelpClicked() {
  TConfigItem* item = ItemInView();
  if (!item) return;
  const std::string caption = item->Caption();
  Guarded([&caption] { ShowConfigPageHelp(caption); });
}

void TConfigFormBase::CancelPages(const std::vector<TConfigItem*>& items) {
  // Every loaded page hears of it, and the window closes, whatever one raises.
  for (TConfigItem* item : items) Guarded([item] { item->Cancel(); });
  // The base version is called by name, because this class's own reject leads back to
  // CancelClicked and would recurse without end.
  QDialog::reject();
}

bool TConfigFormBase::SavePages(const std::vector<TConfigItem*>& items) {
  // Pages before the failing one remain saved. With three loaded pages and an error in the second,
  // the first is saved, the third is not called, and the window stays open.
  for (TConfigItem* item : items)
    if (!Guarded([item] { item->Save(); })) return false;
  return true;
}

void TConfigFormBase::ShowError(const std::exception& e) {
  // EAbort is a silent refusal: no message appears, though Guarded still returns false.
  if (dynamic_cast<const EAbort*>(&e)) return;
  const auto* own = dynamic_cast<const Exception*>(&e);
  MessageBox(own ? own->Message() : std::string(e.what()), ApplicationTitle(), MB_OK | MB_ICONERROR);
}

// Keeps page errors out of Qt's event dispatch, which does not support exceptions passing through
// it. Anything not derived from std::exception is not caught.
bool TConfigFormBase::Guarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
}

bool RunConfigForm(QDialog& form) {
  const int result = form.exec();
  if (result == QDialog::Accepted) return true;
  if (result == QDialog::Rejected) return false;
  throw Exception("Unhandled exit strategy in TConfigItemList");
}

// ---- The list form -----------------------------------------------------

TTimConfigEditForm::TTimConfigEditForm(TConfigItemList& list, QWidget* parent) : TConfigFormBase(list, parent) {
  setObjectName("TimConfigEditForm");
  SetHelpOnF1(true);
  SetOKUpdatesDefaultStorage(true);
  QWidget* panel1 = NewPanel(this, "Panel1");
  splitter_ = new QSplitter(Qt::Horizontal, panel1);
  splitter_->setObjectName("ebSplitter1");
  listBox_ = new QListWidget(splitter_);
  listBox_->setObjectName("ListBox1");
  pnlFrame_ = NewPanel(splitter_, "pnlFrame");
  pnlFrame_->setMinimumSize(460, 380);
  splitter_->addWidget(listBox_);
  splitter_->addWidget(pnlFrame_);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({170, 480});
  auto* inner = new QHBoxLayout(panel1);
  inner->setContentsMargins(4, 4, 4, 0);
  inner->addWidget(splitter_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel1, 1);
  layout->addWidget(MakeButtonPanel("Panel2"));
  resize(660, 440);
  PlaceByList();
  connect(listBox_, &QListWidget::currentRowChanged, this, [this](int row) { SelectionChanged(row); });
}

TTimConfigEditForm::~TTimConfigEditForm() {
  // The items outlive this window. Without Unload, Qt would delete the pages along with their host
  // and leave the items with a stale editor pointer and loaded_ still set.
  for (TConfigItem* item : Shown()) item->Unload();
}

std::vector<TConfigItem*> TTimConfigEditForm::Shown() const {
  std::vector<TConfigItem*> items;
  for (int i = 0; i < listBox_->count(); ++i)
    items.push_back(&list_.Item(listBox_->item(i)->data(Qt::UserRole).toInt()));
  return items;
}

void TTimConfigEditForm::FirstShow() {
  {
    // Filling the box and choosing a row would otherwise run SelectionChanged. The first page is
    // activated once, below, after the area is sized.
    const QSignalBlocker quiet(listBox_);
    for (int32_t i = 0; i < list_.Count(); ++i) {
      TConfigItem& item = list_.Item(i);
      // Every bit of the rights must be in the level: level 6 shows a page with rights 4, but not
      // one with rights 5, since 5 and 6 share only 4.
      if (!PageVisible(item.Rights(), level_)) continue;
      auto* entry = new QListWidgetItem(ToQString(item.Caption()), listBox_);
      // Rows and list indexes part once an item is skipped: with the second of three hidden, row 1
      // carries index 2.
      entry->setData(Qt::UserRole, i);
      item.Attach(pnlFrame_, &Controller());
    }
    if (listBox_->count() > 0) listBox_->setCurrentRow(0);
  }
  // The captions stay readable beside the widest page.
  listBox_->setMinimumWidth(listBox_->sizeHintForColumn(0) + 2 * listBox_->frameWidth() +
                            listBox_->verticalScrollBar()->sizeHint().width());
  FitPageArea(pnlFrame_, Shown());
  btnHelp()->setEnabled(true);
  if (listBox_->count() > 0) {
    current_ = Shown().front();
    lastIndex_ = 0;
    Guarded([this] { current_->Activate(); });
  }
  listBox_->setFocus();
}

void TTimConfigEditForm::SelectionChanged(int row) {
  if (row == lastIndex_ || row < 0) return;
  try {
    if (current_) current_->Deactivate();
  } catch (const std::exception& e) {
    ShowError(e);
    const QSignalBlocker quiet(listBox_);
    // The page that refused is still visible, so the highlight goes back to it.
    listBox_->setCurrentRow(lastIndex_);
    return;
  }
  // Moved on before Activate, so a page that fails to open still counts as current. It can be left
  // later, because Deactivate does nothing for an item without a page.
  lastIndex_ = row;
  current_ = &list_.Item(listBox_->item(row)->data(Qt::UserRole).toInt());
  // Pages can reach these buttons through the controller. Enabling them before Activate undoes
  // what the last page switched off and still lets the new one switch them off again.
  btnOK()->setEnabled(true);
  btnCancel()->setEnabled(true);
  btnHelp()->setEnabled(true);
  Guarded([this] { current_->Activate(); });
}

std::vector<TConfigItem*> TTimConfigEditForm::Pages() const { return AllItems(list_); }

bool TTimConfigEditForm::CheckInView() {
  // Without a page or a usable contract there is nothing to ask, and saving goes ahead with the
  // other pages.
  if (listBox_->currentRow() < 0 || !current_ || !current_->Editor()) return true;
  // Calls the editor rather than the item, so the page is asked but not hidden: after Apply it
  // stays in view.
  return Guarded([this] { current_->Editor()->Deactivate(); });
}

TConfigItem* TTimConfigEditForm::ItemInView() const { return listBox_->currentRow() < 0 ? nullptr : current_; }

// ---- The tab form ------------------------------------------------------

TConfigEditForm::TConfigEditForm(TConfigItemList& list, QWidget* parent) : TConfigFormBase(list, parent) {
  setObjectName("ConfigEditForm");
  QWidget* panel2 = NewPanel(this, "Panel2");
  tabs_ = new QTabBar(panel2);
  tabs_->setObjectName("TabControl");
  tabs_->setExpanding(false);
  tabPanel_ = NewPanel(panel2, "TabPanel");
  tabPanel_->setMinimumSize(460, 360);
  auto* inner = new QVBoxLayout(panel2);
  inner->setContentsMargins(4, 4, 4, 0);
  inner->setSpacing(0);
  inner->addWidget(tabs_);
  inner->addWidget(tabPanel_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel2, 1);
  layout->addWidget(MakeButtonPanel("Panel1"));
  resize(480, 430);
  PlaceByList();
  btnHelp()->setEnabled(true);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
}

TConfigEditForm::~TConfigEditForm() {
  for (TConfigItem* item : Tabbed()) item->Unload();
}

std::vector<TConfigItem*> TConfigEditForm::Tabbed() const {
  std::vector<TConfigItem*> items;
  for (const auto& [tab, item] : tabItems_) items.push_back(item);
  return items;
}

TConfigItem* TConfigEditForm::ItemInView() const {
  const auto it = tabItems_.find(tabs_->currentIndex());
  return it == tabItems_.end() ? nullptr : it->second;
}

void TConfigEditForm::FirstShow() {
  {
    // The first addTab already changes the current tab, which would run TabChanged before
    // tabItems_ holds the entry.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    tabItems_.clear();
    for (int32_t i = 0; i < list_.Count(); ++i) {
      TConfigItem& item = list_.Item(i);
      if (!PageVisible(item.Rights(), level_)) continue;
      tabItems_[tabs_->addTab(ToQString(item.Caption()))] = &item;
      item.Attach(tabPanel_, &Controller());
    }
    if (tabs_->count() > 0) tabs_->setCurrentIndex(0);
  }
  FitPageArea(tabPanel_, Tabbed());
  if (tabs_->count() > 0) {
    lastTab_ = 0;
    TConfigItem* first = tabItems_[0];
    Guarded([first] { first->Activate(); });
  }
}

void TConfigEditForm::TabChanged(int index) {
  if (index == lastTab_ || index < 0) return;
  const auto leaving = tabItems_.find(lastTab_);
  if (leaving != tabItems_.end()) {
    try {
      leaving->second->Deactivate();
    } catch (const std::exception& e) {
      ShowError(e);
      const QSignalBlocker quiet(tabs_);
      tabs_->setCurrentIndex(lastTab_);
      return;
    }
  }
  lastTab_ = index;
  btnOK()->setEnabled(true);
  btnCancel()->setEnabled(true);
  // Each tab's page decides anew: the one left may have turned Help off.
  btnHelp()->setEnabled(true);
  if (TConfigItem* item = ItemInView()) Guarded([item] { item->Activate(); });
}

std::vector<TConfigItem*> TConfigEditForm::Pages() const { return AllItems(list_); }

bool TConfigEditForm::CheckInView() {
  TConfigItem* item = ItemInView();
  if (!item) return true;
  return Guarded([item] {
    // Makes the page if it is missing, so Editor() is not null below. A class without the contract
    // raises here, which stops OK and Apply.
    item->MakePage();
    item->Editor()->Deactivate();
  });
}

void TConfigEditForm::HelpClicked() {
  TConfigItem* item = ItemInView();
  // This form asks the page itself for help, where the base opens help by the item's caption.
  if (item && item->Editor()) Guarded([item] { item->Editor()->Help(); });
}

// ---- The single-page form ----------------------------------------------

TSingleConfigEditForm::TSingleConfigEditForm(TConfigItemList& list, TConfigItem& item, QWidget* parent)
    : TConfigFormBase(list, parent), item_(item) {
  setObjectName("SingleConfigEditForm");
  SetHelpOnF1(true);
  SetOKUpdatesDefaultStorage(true);
  pnlFrame_ = NewPanel(this, "pnlFrame");
  pnlFrame_->setMinimumSize(460, 360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlFrame_, 1);
  layout->addWidget(MakeButtonPanel("Panel2"));
  resize(470, 410);
  PlaceByList();
  // Comes after PlaceByList, so the caption wins over "Edit Property" while the position stays.
  setWindowTitle(ToQString(item_.Caption()));
  btnHelp()->setEnabled(true);
}

TSingleConfigEditForm::~TSingleConfigEditForm() { item_.Unload(); }

void TSingleConfigEditForm::FirstShow() {
  if (!PageVisible(item_.Rights(), level_)) return;
  item_.Attach(pnlFrame_, &Controller());
  FitPageArea(pnlFrame_, {&item_});
  Guarded([this] { item_.Activate(); });
}

bool TSingleConfigEditForm::CheckInView() {
  // A page the user may not see is made here, hidden, to be saved.
  item_.Attach(pnlFrame_, &Controller());
  return Guarded([this] {
    item_.MakePage();
    item_.Editor()->Deactivate();
  });
}
