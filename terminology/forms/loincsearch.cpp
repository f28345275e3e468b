/*
 * Runs a modal LOINC picker that sends the search text to the server as a query and shows the
 * reply as rows to choose from. Search builds and executes the query, then TBRViewer puts the
 * reply into lvLOINC, the same list that PreviewKey and SelectLOINCCode read. OK follows the
 * list's selection, and the search action follows whether the box holds text.
 */
#include "terminology/forms/loincsearch.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "framework/ui/ebbutton.h"
#include "framework/ui/guard.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "hl7/processing/requests/vqqgenerate.h"
#include "terminology/forms/tbrviewer.h"

namespace {
constexpr int32_t kMaximumRows = 500;
}  // namespace

TfrmLOINCSearch::TfrmLOINCSearch(QWidget* parent) : TPickerDialog(parent) {
  setObjectName("frmLOINCSearch");
  setWindowTitle("Search for a LOINC Code");
  resize(620, 420);

  Label1 = new QLabel("&Search text", this);
  Label1->setObjectName("Label1");
  edSearch = NewSearchBox(this, "edSearch");
  Label1->setBuddy(edSearch);
  actSearch = new QAction("Search", this);
  actSearch->setObjectName("actSearch");
  actSearch->setToolTip("Search");
  addAction(actSearch);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setDefaultAction(actSearch);

  lvLOINC = new QTreeWidget(this);
  lvLOINC->setObjectName("lvLOINC");
  lvLOINC->setRootIsDecorated(false);
  lvLOINC->setItemsExpandable(false);
  lvLOINC->setSelectionMode(QAbstractItemView::SingleSelection);
  lvLOINC->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvLOINC->setColumnCount(0);
  lvLOINC->setHeaderLabels({});

  ebDialogButtons1 = new TebButtons(this);
  ebDialogButtons1->setObjectName("ebDialogButtons1");
  ebDialogButtons1->setMinimumHeight(41);
  ebDialogButtons1->SetOKButton(true);
  ebDialogButtons1->SetCancelButton(true);
  ebDialogButtons1->OnOKButtonClick = [this](QObject*) { accept(); };
  ebDialogButtons1->OnCancelButtonClick = [this](QObject*) { reject(); };

  TBRViewer = new TTBRViewer(this);
  TBRViewer->setObjectName("TBRViewer");
  // Hands the viewer this form's own list through the reference parameter, so the reply's rows
  // land where the selection is later read.
  TBRViewer->OnNeedViewer = [this](QObject*, const std::string&, QTreeWidget*& listView) { listView = lvLOINC; };

  LayOutPicker(this, {Label1, edSearch, SpeedButton1}, edSearch, lvLOINC, ebDialogButtons1);

  connect(actSearch, &QAction::triggered, this, [this] { RunGuarded([this] { Search(); }); });
  connect(edSearch, &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
  connect(lvLOINC, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  PreviewKeysOfControls();
  UpdateActions();
  edSearch->setFocus();
}

TfrmLOINCSearch::~TfrmLOINCSearch() = default;

// Repeats the state the constructor's UpdateActions gave the still empty list: no row, no OK.
void TfrmLOINCSearch::FirstShown() { ebDialogButtons1->btnOKButton()->setEnabled(false); }

void TfrmLOINCSearch::UpdateActions() {
  actSearch->setEnabled(!edSearch->toPlainText().isEmpty());
  ebDialogButtons1->btnOKButton()->setEnabled(!lvLOINC->selectedItems().isEmpty());
}

void TfrmLOINCSearch::Search() {
  Ref<IInterface> wait = HourglassCursor();
  TdmVQQ query(nullptr);
  query.BuildLOINCSearch(SearchText(*edSearch), kMaximumRows);
  std::string reply;
  query.Execute(0, "DEFAULT", reply);
  TBRViewer->ShowReply(reply);
  // Making the first row current also selects it in single-selection mode, which enables OK, and a
  // second Enter then accepts that row. With no rows the focus stays put, ready for another search
  // text.
  if (lvLOINC->topLevelItemCount() > 0) {
    lvLOINC->setFocus();
    lvLOINC->setCurrentItem(lvLOINC->topLevelItem(0));
  }
  UpdateActions();
}

// The search runs before the cut, so it reads the box as typed. With "glucose" on line one and
// "serum" on line two, the box afterwards holds "glucose". The comparison avoids a needless
// setPlainText, which would reset the cursor and the undo history.
void TfrmLOINCSearch::SearchFromSearchBox() {
  actSearch->trigger();
  const QString first = ToQString(FirstLine(SearchText(*edSearch)));
  if (first != edSearch->toPlainText()) edSearch->setPlainText(first);
}

bool TfrmLOINCSearch::PreviewKey(QWidget* focused, QKeyEvent* event) {
  // Focus may sit on a child widget of the text box, so descendants count as the box too.
  const bool inSearchBox = focused == edSearch || edSearch->isAncestorOf(focused);
  if (IsEnterKey(*event)) {
    if (inSearchBox) {
      SearchFromSearchBox();
      return true;
    }
    if (!lvLOINC->selectedItems().isEmpty()) {
      accept();
      return true;
    }
    return false;
  }
  // Only the text is cleared; the rows and their selection stay, so OK remains available while
  // Search is disabled.
  if (event->key() == Qt::Key_Backspace && !inSearchBox) {
    edSearch->clear();
    edSearch->setFocus();
    return true;
  }
  return false;
}

// The texts are copied out of the row while the form still exists, since its list owns the items.
// Single selection means index 0 is the only row.
bool TfrmLOINCSearch::SelectLOINCCode(std::string& code, std::string& secondColumn, std::string& sixthColumn) {
  code.clear();
  secondColumn.clear();
  sixthColumn.clear();
  auto form = std::make_unique<TfrmLOINCSearch>(QApplication::activeWindow());
  if (form->exec() != QDialog::Accepted) return false;
  const QList<QTreeWidgetItem*> selected = form->lvLOINC->selectedItems();
  if (selected.isEmpty()) return false;
  code = FromQString(selected[0]->text(0));
  secondColumn = FromQString(selected[0]->text(1));
  sixthColumn = FromQString(selected[0]->text(5));
  return true;
}
