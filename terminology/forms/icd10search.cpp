/*
 * Runs a modal ICD-10 picker in which a server query or the top level fills a tree and the chosen
 * node gives a code and description. Search and Home both end in ShowData, which replaces the
 * tree's root and records the result in the history. GoBack and GoNext take a root from that
 * history and show it through ShowFromHistory, which records nothing. UpdateActions recomputes
 * which buttons are enabled and has to run after a change of text, selection, root or history
 * position.
 */
#include "terminology/forms/icd10search.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "framework/ui/ebbutton.h"
#include "framework/ui/guard.h"
#include "framework/ui/screenutils.h"

namespace {

// Gives an empty reference both for null data and for a node that does not offer IICDConcept, so
// callers test the result instead of the pointer they passed.
Ref<IICDConcept> ConceptOf(IICDTreeData* data) { return data ? Supports<IICDConcept>(data) : Ref<IICDConcept>(); }

}  // namespace

TfrmICD10Search::TfrmICD10Search(QWidget* parent) : TPickerDialog(parent) {
  setObjectName("frmICD10Search");
  setWindowTitle("Search for a ICD 10 Code");
  resize(560, 460);

  auto action = [this](const char* name, const char* caption, QStyle::StandardPixmap icon) {
    return NewFormAction(this, name, caption, "", icon);
  };
  actSearch = action("actSearch", "Search", QStyle::SP_FileDialogContentsView);
  actPrev = action("actPrev", "Back", QStyle::SP_ArrowBack);
  actNext = action("actNext", "Next", QStyle::SP_ArrowForward);
  actHome = action("actHome", "Home", QStyle::SP_DirHomeIcon);
  actOK = action("actOK", "&OK", QStyle::SP_CustomBase);
  actOK->setToolTip("Select this code");
  actCancel = action("actCancel", "&Cancel", QStyle::SP_CustomBase);
  SpeedButton1 = NewSpeedButton(this, "SpeedButton1", actSearch);
  SpeedButton2 = NewSpeedButton(this, "SpeedButton2", actPrev);
  SpeedButton3 = NewSpeedButton(this, "SpeedButton3", actNext);
  SpeedButton4 = NewSpeedButton(this, "SpeedButton4", actHome);
  edSearch = NewSearchBox(this, "edSearch");
  cbProcedure = new QCheckBox("Procedure", this);
  cbProcedure->setObjectName("cbProcedure");

  model_ = new TTreeDataModel<IICDTreeData>(false, this);
  VST = new QTreeView(this);
  VST->setObjectName("VST");
  VST->setHeaderHidden(true);
  VST->setSelectionMode(QAbstractItemView::SingleSelection);
  VST->setModel(model_);
  VST->setItemDelegate(new TTreeColorDelegate(
      [this](const QModelIndex& index, bool selected) { return NodeColor(model_->Data(index), selected); }, VST));

  ebButtons1 = NewDialogButtons(this, actOK, actCancel);

  LayOutPicker(this, {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, edSearch, cbProcedure}, edSearch, VST,
               ebButtons1);

  connect(actSearch, &QAction::triggered, this, [this] { RunGuarded([this] { Search(); }); });
  connect(actHome, &QAction::triggered, this, [this] { RunGuarded([this] { Home(); }); });
  connect(actPrev, &QAction::triggered, this, [this] { RunGuarded([this] { GoBack(); }); });
  connect(actNext, &QAction::triggered, this, [this] { RunGuarded([this] { GoNext(); }); });
  connect(actOK, &QAction::triggered, this, [this] { accept(); });
  connect(actCancel, &QAction::triggered, this, [this] { reject(); });
  connect(edSearch, &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
  connect(VST->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  // Qt's selection model drops its selection on a model reset without emitting selectionChanged,
  // so without this connection OK could stay enabled with nothing selected.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
  PreviewKeysOfControls();
  UpdateActions();
  edSearch->setFocus();
}

TfrmICD10Search::~TfrmICD10Search() = default;

IICDTreeData* TfrmICD10Search::SelectedData() const { return model_->Selected(*VST->selectionModel()); }

// The marked test comes first, so a selected node that is both marked and selectable is yellow,
// not white. Null data fails both tests and gives blue.
QColor TfrmICD10Search::NodeColor(IICDTreeData* data, bool selected) {
  const Ref<IICDConcept> icdConcept = ConceptOf(data);
  const bool marked = icdConcept && icdConcept->IsMarked();
  const bool selectable = icdConcept && icdConcept->IsSelectable();
  if (marked) return selected ? QColor(Qt::yellow) : QColor(Qt::red);
  if (selectable) return selected ? QColor(Qt::white) : QColor(Qt::black);
  return QColor(Qt::blue);
}

void TfrmICD10Search::UpdateActions() {
  actSearch->setEnabled(!edSearch->toPlainText().isEmpty());
  const Ref<IICDConcept> icdConcept = ConceptOf(SelectedData());
  actOK->setEnabled(icdConcept && icdConcept->IsSelectable());
  ebButtons1->btnOKButton()->setEnabled(actOK->isEnabled());
  actPrev->setEnabled(FHistory.CanGoBack());
  actNext->setEnabled(FHistory.CanGoNext());
}

// ClearAndSelect makes the first root both current and selected. The selectionChanged this emits
// already refreshes OK through UpdateActions.
void TfrmICD10Search::SelectFirst() {
  const QModelIndex first = model_->index(0, 0);
  VST->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
}

// The root is set before the row count is read, as the count decides whether there is anything to
// select. A result whose first node id is "-1" is still shown and selected, but it stays out of
// the history and leaves the focus where it was.
void TfrmICD10Search::ShowData(const Ref<IICDTreeData>& data) {
  model_->SetRoot(data);
  FRootData = data;
  if (!data || model_->rowCount() == 0) {
    FHistory.ResetToEnd();
  } else {
    SelectFirst();
    IICDTreeData* first = model_->Data(model_->index(0, 0));
    if (first && first->GetNodeId() != "-1") {
      FHistory.Add(FRootData);
      VST->setFocus();
    }
  }
  // Needed although SelectFirst has already triggered a refresh: the history changes after that,
  // and Back and Next depend on it.
  UpdateActions();
}

// The history has already moved when this runs, so the final UpdateActions sets Back and Next for
// the new position. With no node selected, OK stays disabled until the user picks one.
void TfrmICD10Search::ShowFromHistory(const Ref<IICDTreeData>& data) {
  TUpdatesPaused paused(VST);
  model_->Clear();
  FRootData = data;
  model_->SetRoot(data);
  UpdateActions();
}

// If the cache raises, ShowData is never reached, so the old tree and history remain. The root
// concept is set only for procedures; otherwise the query keeps the one it was created with.
void TfrmICD10Search::Search() {
  Ref<IInterface> wait = HourglassCursor();
  Ref<IICDCache> cache = GetICDCache();
  Ref<ISMQuery> query = cache->NewQuery();
  query->SetSearchText(SearchText(*edSearch));
  if (cbProcedure->isChecked()) query->SetRootConcept("PROCEDURE");
  Ref<IICDTreeData> result;
  cache->Search(query.get(), result);
  ShowData(result);
}

// Passing through ShowData makes the top level a history entry like a search result, so Back can
// return to it.
void TfrmICD10Search::Home() {
  Ref<IInterface> wait = HourglassCursor();
  Ref<IICDCache> cache = GetICDCache();
  ShowData(cbProcedure->isChecked() ? cache->GetProcedureTopLevel() : cache->GetTopLevel());
}

void TfrmICD10Search::GoBack() { ShowFromHistory(FHistory.GoBack()); }

void TfrmICD10Search::GoNext() { ShowFromHistory(FHistory.GoNext()); }

bool TfrmICD10Search::PreviewKey(QWidget* focused, QKeyEvent* event) {
  const bool inSearchBox = focused == edSearch;
  const bool inTree = focused == VST;
  if (IsEnterKey(*event)) {
    if (inSearchBox) {
      actSearch->trigger();
      return true;  // the box never takes a line break
    }
    if (inTree && SelectedData()) {
      actOK->trigger();
      return true;
    }
    return false;
  }
  // Only the tree treats Backspace as "start over"; in the search box the key falls through to
  // false and edits the text.
  if (event->key() == Qt::Key_Backspace && inTree) {
    edSearch->clear();
    ShowData(nullptr);
    edSearch->setFocus();
    return true;
  }
  return false;
}

// The form outlives exec() here because the selected node is read from its model afterwards. Both
// outputs are cleared first, so each early return leaves them empty.
bool TfrmICD10Search::SelectICD10Code(std::string& code, std::string& description) {
  code.clear();
  description.clear();
  auto form = std::make_unique<TfrmICD10Search>(QApplication::activeWindow());
  if (form->exec() != QDialog::Accepted) return false;
  const Ref<IICDConcept> icdConcept = ConceptOf(form->SelectedData());
  if (!icdConcept) return false;
  code = icdConcept->GetNodeId();
  description = icdConcept->GetDescription();
  return true;
}
