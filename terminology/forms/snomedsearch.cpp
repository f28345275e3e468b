/*
 * Runs a modal picker that finds a SNOMED concept by text, by concept id or by moving up the
 * hierarchy, and hands the chosen one to the caller. Search, Home and ZoomOut fetch a tree from
 * the concept cache and pass it to ShowData, which lists its children and records it in the
 * history; Back and Next replay recorded trees through ShowFromHistory. UpdateActions then derives
 * what is enabled from the text, selection, history and model. Top level, text or query must be
 * set before exec, because FirstShown starts the opening search.
 */
#include "terminology/forms/snomedsearch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "framework/ui/ebbutton.h"
#include "framework/ui/guard.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "platform/sysutils.h"
#include "terminology/snomed/smobjects.h"

namespace {

// Stands both for no selection and for a placeholder row, so one comparison rules out either.
constexpr const char* kNotFoundCode = "-1";
// Root of the SNOMED CT hierarchy, used by Home when no top-level concept is set.
constexpr const char* kRootConcept = "138875005";

}  // namespace

// Null passes through as null, meaning nothing to show, while an object of the wrong kind throws
// instead of looking like an empty answer.
Ref<ISMTreeData> AsTree(const Ref<IInterface>& object) {
  Ref<ISMTreeData> tree = Supports<ISMTreeData>(object);
  if (object && !tree) throw EIntfCastError("The SNOMED object does not answer ISMTreeData");
  return tree;
}

TfrmSnomedSearch::TfrmSnomedSearch(QWidget* parent) : TPickerDialog(parent) {
  setObjectName("frmSnomedSearch");
  setWindowTitle("Search for a Snomed Code");
  WriteUserStoreOnClose = true;
  resize(560, 460);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(CenterRect(screen->availableGeometry(), size()));

  auto action = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon) {
    return NewFormAction(this, name, caption, hint, icon);
  };
  actSearch = action("actSearch", "Search", "Perform search", QStyle::SP_FileDialogContentsView);
  actPrev = action("actPrev", "Back", "Go back to last search", QStyle::SP_ArrowBack);
  actNext = action("actNext", "Next", "Look at next search", QStyle::SP_ArrowForward);
  actHome = action("actHome", "Home", "Look at top level concepts", QStyle::SP_DirHomeIcon);
  actZoomout = action("actZoomout", "Zoom out", "Go to more general level", QStyle::SP_ArrowUp);
  actOK = action("actOK", "&OK", "Select this code", QStyle::SP_CustomBase);
  actCancel = action("actCancel", "&Cancel", "", QStyle::SP_CustomBase);
  SpeedButton1 = NewSpeedButton(this, "SpeedButton1", actSearch);
  SpeedButton2 = NewSpeedButton(this, "SpeedButton2", actPrev);
  SpeedButton3 = NewSpeedButton(this, "SpeedButton3", actNext);
  SpeedButton4 = NewSpeedButton(this, "SpeedButton4", actHome);
  SpeedButton5 = NewSpeedButton(this, "SpeedButton5", actZoomout);
  edSearch = NewSearchBox(this, "edSearch");
  edSearch->setToolTip("Type words to search for");
  cbStructured = new QCheckBox("Structured", this);
  cbStructured->setObjectName("cbStructured");
  cbStructured->setChecked(true);

  model_ = new TTreeDataModel<ISMTreeData>(true, this);
  VST = new QTreeView(this);
  VST->setObjectName("VST");
  VST->setHeaderHidden(true);
  VST->setSelectionMode(QAbstractItemView::SingleSelection);
  VST->setModel(model_);
  VST->setItemDelegate(new TTreeColorDelegate(
      [this](const QModelIndex& index, bool selected) { return NodeColor(model_->Data(index), selected); }, VST));

  ebButtons1 = NewDialogButtons(this, actOK, actCancel);

  LayOutPicker(this, {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, edSearch, cbStructured},
               edSearch, VST, ebButtons1);

  connect(actSearch, &QAction::triggered, this, [this] { RunGuarded([this] { Search(); }); });
  connect(actHome, &QAction::triggered, this, [this] { RunGuarded([this] { Home(); }); });
  connect(actZoomout, &QAction::triggered, this, [this] { RunGuarded([this] { ZoomOut(); }); });
  connect(actPrev, &QAction::triggered, this, [this] { RunGuarded([this] { GoBack(); }); });
  connect(actNext, &QAction::triggered, this, [this] { RunGuarded([this] { GoNext(); }); });
  connect(actOK, &QAction::triggered, this, [this] { accept(); });
  connect(actCancel, &QAction::triggered, this, [this] { reject(); });
  connect(edSearch, &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
  connect(VST->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  // A model reset clears the selection without a selectionChanged signal, so OK would otherwise
  // stay enabled for a row that is gone.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
  PreviewKeysOfControls();
  UpdateActions();
  edSearch->setFocus();
}

TfrmSnomedSearch::~TfrmSnomedSearch() = default;

void TfrmSnomedSearch::SetTopLevel(TsmTopLevelConcept value) {
  if (value == FTopLevel) return;
  FTopLevel = value;
  setWindowTitle(ToQString("Search for: " + TopLevelConceptToName(value)));
}

void TfrmSnomedSearch::FirstShown() {
  // Text preset by SearchConcept is searched as the form opens; blank text leaves the tree empty.
  if (!Trim(SearchText(*edSearch)).empty()) actSearch->trigger();
}

ISMTreeData* TfrmSnomedSearch::SelectedData() const { return model_->Selected(*VST->selectionModel()); }

std::string TfrmSnomedSearch::GetSelectedCode() const {
  ISMTreeData* data = SelectedData();
  return data ? data->GetNodeId() : kNotFoundCode;
}

QColor TfrmSnomedSearch::NodeColor(ISMTreeData* data, bool selected) {
  const Ref<ISMConcept> smConcept = data ? Supports<ISMConcept>(data) : Ref<ISMConcept>();
  // Status is tested before selection, so a concept that is not current stays blue even when
  // selected.
  if (smConcept && smConcept->GetStatus() != csCurrent) return QColor(Qt::blue);
  return selected ? QColor(Qt::white) : QColor(Qt::black);
}

void TfrmSnomedSearch::UpdateActions() {
  actSearch->setEnabled(!edSearch->toPlainText().isEmpty());
  // The placeholder of an empty search is no concept to hand back.
  actOK->setEnabled(SelectedData() && GetSelectedCode() != kNotFoundCode);
  ebButtons1->btnOKButton()->setEnabled(actOK->isEnabled());
  actPrev->setEnabled(FHistory.CanGoBack());
  actNext->setEnabled(FHistory.CanGoNext());
  actZoomout->setEnabled(model_->rowCount() > 0);
}

// There are three outcomes. Without rows, nothing joins the history. With a placeholder first (id
// "-1"), the row is selected but neither recorded nor focused, so the focus stays where it was.
// With a concept first, the tree is recorded and the view takes the focus.
void TfrmSnomedSearch::ShowData(const Ref<ISMTreeData>& data) {
  model_->SetRoot(data);
  FRootData = data;
  if (!data || model_->rowCount() == 0) {
    FHistory.ResetToEnd();
  } else {
    VST->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect);
    if (GetSelectedCode() != kNotFoundCode) {
      FHistory.Add(FRootData);
      VST->setFocus();
    }
  }
  UpdateActions();
}

// Painting is held back so the cleared tree does not flash. Nothing is added to the history here,
// or going back would itself become a new entry, and no row is picked, unlike in ShowData.
void TfrmSnomedSearch::ShowFromHistory(const Ref<ISMTreeData>& data) {
  TUpdatesPaused paused(VST);
  model_->Clear();
  FRootData = data;
  model_->SetRoot(data);
  UpdateActions();
}

void TfrmSnomedSearch::Search() {
  Ref<IInterface> wait = HourglassCursor();
  const std::string text = SearchText(*edSearch);
  Ref<ISMCache> cache = GetSMCache();
  // Digits are taken as a concept id, and neither the Structured box nor the top level applies.
  // ShowData lists children, so the concept goes into a holder: 138875005 typed here is wrapped,
  // while Home passes the same concept bare and lists its children.
  if (AllDigits(text)) {
    ShowData(Ref<ISMTreeData>(new TConceptHolder(cache->GetConcept(text))));
    return;
  }
  // A preset query is reused by each text search: its text and bulk-text flag are overwritten, and
  // its root is replaced only when a top level is set.
  Ref<ISMQuery> query = FPresetQuery ? FPresetQuery : cache->NewQuery();
  query->SetWithoutBulkText(cbStructured->isChecked());
  query->SetSearchText(text);
  if (FTopLevel != tlNull) query->SetRootConcept(TopLevelConceptToId(FTopLevel));
  ShowData(AsTree(cache->RunQuery(query.get(), true)));
}

void TfrmSnomedSearch::Home() {
  Ref<IInterface> wait = HourglassCursor();
  const std::string id = FTopLevel == tlNull ? kRootConcept : TopLevelConceptToId(FTopLevel);
  ShowData(AsTree(GetSMCache()->GetConcept(id)));
}

void TfrmSnomedSearch::ZoomOut() {
  const std::string code = GetSelectedCode();
  if (code == kNotFoundCode) return;
  Ref<IInterface> wait = HourglassCursor();
  ShowData(AsTree(GetSMCache()->GetImmediateParents(code)));
}

void TfrmSnomedSearch::GoBack() { ShowFromHistory(FHistory.GoBack()); }

void TfrmSnomedSearch::GoNext() { ShowFromHistory(FHistory.GoNext()); }

bool TfrmSnomedSearch::PreviewKey(QWidget* focused, QKeyEvent* event) {
  const bool inSearchBox = focused == edSearch;
  const bool inTree = focused == VST;
  if (IsEnterKey(*event)) {
    if (inSearchBox) {
      actSearch->trigger();
      return true;  // the box never takes a line break
    }
    // On a placeholder row the key is still swallowed, but actOK is disabled and the trigger does
    // nothing.
    if (inTree && SelectedData()) {
      actOK->trigger();
      return true;
    }
    return false;
  }
  // Backspace in the tree starts over: text and rows are cleared and the box gets the focus. In
  // the box itself the key falls through and edits as usual.
  if (event->key() == Qt::Key_Backspace && inTree) {
    edSearch->clear();
    ShowData(nullptr);
    edSearch->setFocus();
    return true;
  }
  return false;
}

bool TfrmSnomedSearch::Select(TfrmSnomedSearch& form, Ref<ISMConcept>& smConcept) {
  if (form.exec() != QDialog::Accepted) return false;
  // The pointer is borrowed from the form's model, so the form must still exist here; the Ref
  // taken next keeps the concept alive after the caller destroys the form.
  ISMTreeData* data = form.SelectedData();
  smConcept = data ? Supports<ISMConcept>(data) : Ref<ISMConcept>();
  return static_cast<bool>(smConcept);
}

bool TfrmSnomedSearch::SearchConcept(TsmTopLevelConcept topLevel, Ref<ISMConcept>& smConcept, const std::string& text) {
  // Cleared first because Select leaves it untouched on Cancel.
  smConcept = nullptr;
  auto form = std::make_unique<TfrmSnomedSearch>(QApplication::activeWindow());
  form->SetTopLevel(topLevel);
  form->edSearch->setPlainText(ToQString(text));
  return Select(*form, smConcept);
}

bool TfrmSnomedSearch::SearchConceptWithQuery(ISMQuery* query, Ref<ISMConcept>& smConcept) {
  smConcept = nullptr;
  auto form = std::make_unique<TfrmSnomedSearch>(QApplication::activeWindow());
  form->SetPresetQuery(query);
  return Select(*form, smConcept);
}
