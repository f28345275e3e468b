/*
 * Runs the SNOMED concept browser, which also serves as a modal concept picker. Searches, parent
 * lookups and LOINC lookups ask the cache from GetSMCache and pass the answer to ShowTreeData,
 * which fills the upper tree, records the view for Back and Next and selects the first row. That
 * selection drives the rest: ConceptSelected refreshes the actions and loads the concept's
 * attributes into the lower tree, where picking a row puts its relationship text in the status
 * bar. The trees are cleared before the cache is emptied, both in ClearCache and in the
 * destructor.
 */
#include "terminology/forms/snomedexplorer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QLayout>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/filedialogs.h"
#include "framework/ui/guard.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "hl7/processing/requests/hl7combo.h"
#include "hl7/typed/gen/header.h"
#include "hl7/typed/gen/system-segments.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "terminology/forms/comparecodes.h"
#include "terminology/forms/icd10search.h"
#include "terminology/forms/snomedsearch.h"
#include "terminology/query_box/termparser.h"
#include "terminology/snomed/smobjects.h"

namespace {

// GetSelectedCode answers this when no row is selected. A row can carry it as its own id too, so
// callers compare the code instead of only testing for a selection.
constexpr const char* kNotFoundCode = "-1";
constexpr int kMaxOptionsWidth = 200;

void ShowText(const std::string& text) { MessageBox(text, ApplicationTitle(), MB_OK); }

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// Lays its items out left to right, starting a new row where one does not fit.
class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(4, 2, 4, 2); }
  // QLayout leaves the items to the subclass that stores them. Deleting an item frees the layout's
  // wrapper, not the widget in it, which belongs to its parent.
  ~TFlowLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  // addWidget wraps the widget in an item and ends up here; from then on the layout owns the item.
  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  // Qt walks a layout by raising the index until it gets null, so an index past the end is a
  // normal call and not an error.
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
  }
  // Ownership passes to the caller and the later items move down by one, which is why the
  // destructor can keep taking index 0.
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  // Makes the parent layout ask heightForWidth, so the bar grows taller when the window gets too
  // narrow for one row.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
  }
  QSize sizeHint() const override { return minimumSize(); }
  // The widest and the tallest single item plus the margins: the bar may shrink until its widest
  // button just fits, with the others wrapped onto further rows.
  QSize minimumSize() const override {
    QSize size;
    for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
  }

 private:
  // The height the items take in rect's width; placed when place is set.
  int Arrange(const QRect& rect, bool place) const {
    // Measuring and placing share this one loop, so the height promised by heightForWidth matches
    // the rows that setGeometry makes.
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
      const QSize hint = item->sizeHint();
      // QRect::right() is the last pixel inside, hence the + 1. At width 108 the margins leave x
      // from 4 up to 104: items 60 and 40 wide end exactly at 104 and share a row, and a third of
      // 30 would reach 134, so it wraps. The second test keeps an item wider than the whole row
      // from wrapping while it is first in its row.
      if (x + hint.width() > area.right() + 1 && x > area.x()) {
        x = area.x();
        y += rowHeight;
        rowHeight = 0;
      }
      if (place) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width();
      rowHeight = std::max(rowHeight, hint.height());
    }
    // The last row's height is not yet in y, so it is added here. Two rows of 22 give 24 + 22 + 2
    // = 48 with the margins of 2; no items give 4.
    return y + rowHeight - rect.y() + m.bottom();
  }

  std::vector<QLayoutItem*> items_;
};

}  // namespace

TWrapToolBar::TWrapToolBar(QWidget* parent) : QWidget(parent) {
  // The layout installs itself on the widget, which then owns it; the methods below reach it
  // through layout().
  new TFlowLayout(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The action needs its object name beforehand, as the button's is made from it: actBack gives
// actBackButton. The button follows its default action, so enabling or disabling the action is
// enough to change both.
void TWrapToolBar::AddAction(QAction* action) {
  addAction(action);
  auto* button = new QToolButton(this);
  button->setObjectName(action->objectName() + "Button");
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setDefaultAction(action);
  layout()->addWidget(button);
}

// The separator goes in twice, as an action to keep the widget's action list in step and as a
// drawn line, because the flow layout shows widgets and not actions.
void TWrapToolBar::AddSeparator() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setFixedSize(8, 22);
  layout()->addWidget(line);
}

// The texts double as lookup keys: AreaChanged and Search turn the chosen one into a concept, so a
// changed spelling changes the lookup. "All Areas" has to stay last, because the constructor
// preselects the last entry.
QStringList SnomedAreaNames() {
  return {"Attribute", "Body Structure", "Context-dependant", "Environments and geographic locations", "Event",
          "Clinical Finding", "Observable Entity", "Organism", "Pharmaceutical/biologic product", "Physical force",
          "Physical object", "Procedure", "Qualifier value", "Social context", "Specimen", "Staging and scales",
          "Substance", "Special", "Namespace", "Navigational", "Inactive", "All Areas"};
}

// widthOpen is asked at each opening, so the list follows the window's current size; opened hears
// true on opening and false on closing, which lets the owner make room in the row.
THistoryCombo::THistoryCombo(QWidget* parent, std::function<int()> widthOpen, std::function<void(bool)> opened)
    : QComboBox(parent), widthOpen_(std::move(widthOpen)), opened_(std::move(opened)) {
  setFixedWidth(kRestWidth);
}

void THistoryCombo::showPopup() {
  // Measured before opened_ changes what the row shows, and never narrower than the box at rest.
  const int width = std::max(kRestWidth, widthOpen_());
  opened_(true);
  setFixedWidth(width);
  // Placed at once, so that the list opens under the widened box.
  if (parentWidget() && parentWidget()->layout()) parentWidget()->layout()->activate();
  view()->setMinimumWidth(width);
  QComboBox::showPopup();
}

// Undoes showPopup in reverse: the list goes first, then the box narrows, and then the owner may
// show again what the open box covered.
void THistoryCombo::hidePopup() {
  QComboBox::hidePopup();
  setFixedWidth(kRestWidth);
  opened_(false);
  if (parentWidget() && parentWidget()->layout()) parentWidget()->layout()->activate();
}

// The order matters in places: the actions come before the bar that shows them, SetQueryError
// needs both edQuery and sbMain, UpdateActions needs ebButtons1, and PreviewKeysOfControls must
// come after the last control.
TfrmSnomed::TfrmSnomed(QWidget* parent) : TPickerDialog(parent) {
  setObjectName("frmSnomed");
  setWindowTitle("Snomed Explorer");
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(1040, 680);
  // Without a screen the window keeps just its size. This is the starting place; a stored
  // placement replaces it when the window first shows.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(CenterRect(screen->availableGeometry(), size()));

  auto action = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon) {
    return NewFormAction(this, name, caption, hint, icon);
  };
  actClose = action("actClose", "Close", "", QStyle::SP_DialogCloseButton);
  // The action asks the terminology server: its texts say so.
  actSearch = action("actSearch", "Search", "Search the terminology server for a concept",
                     QStyle::SP_FileDialogContentsView);
  actTopLevel = action("actTopLevel", "Concepts", "View Top Level Concepts", QStyle::SP_DirHomeIcon);
  actClearCache = action("actClearCache", "Clear cache", "Clear viewer and cache", QStyle::SP_TrashIcon);
  actClearAttributes = action("actClearAttributes", "Clear Selection", "", QStyle::SP_CustomBase);
  actCheckMost = action("actCheckMost", "Select All Attributes", "", QStyle::SP_CustomBase);
  actBuildInheritanceTree = action("actBuildInheritanceTree", "Build Tree For This Concept",
                                   "Build inheritance tree for this concept", QStyle::SP_CustomBase);
  actShowTreeForConcept = action("actShowTreeForConcept", "Show children of this concept",
                                 "Show this concept at root of the tree", QStyle::SP_CustomBase);
  actParents = action("actParents", "All parents", "Retrieve nodes immediate parents", QStyle::SP_ArrowUp);
  actBack = action("actBack", "Back", "Previous View", QStyle::SP_ArrowBack);
  actNext = action("actNext", "Next", "Next View", QStyle::SP_ArrowForward);
  actLOINCtoSnomed = action("actLOINCtoSnomed", "Loinc to Snomed", "", QStyle::SP_CustomBase);
  actSynonym = action("actSynonym", "Synonym", "View Synonyms for this concept", QStyle::SP_CustomBase);
  actSMtoICD = action("actSMtoICD", "Snomed to ICD10", "Lookup equivalent ICD 10 code", QStyle::SP_CustomBase);
  actICD10Search = action("actICD10Search", "ICD 10 Search", "Search for ICD 10 AM code", QStyle::SP_CustomBase);
  actWordEquivalents = action("actWordEquivalents", "Word Equivalents", "Word Equivalents", QStyle::SP_CustomBase);
  actShortCanonical =
      action("actShortCanonical", "Short Canonical form", "Display Short Canonical Form", QStyle::SP_CustomBase);
  actExportBranch =
      action("actExportBranch", "actExportBranch", "Export this branch to HL7 File", QStyle::SP_DialogSaveButton);
  actCanonicalForm = action("actCanonicalForm", "Canonical", "", QStyle::SP_CustomBase);
  actOK = action("actOK", "&OK", "", QStyle::SP_CustomBase);
  actCancel = action("actCancel", "&Cancel", "", QStyle::SP_CustomBase);

  TBToolbar1 = new TWrapToolBar(this);
  TBToolbar1->setObjectName("TBToolbar1");
  for (QAction* a : {actClose, actSearch, actTopLevel, actClearCache, actBuildInheritanceTree, actShowTreeForConcept,
                     actLOINCtoSnomed, actParents, actSynonym, actSMtoICD, actICD10Search, actWordEquivalents,
                     actShortCanonical})
    TBToolbar1->AddAction(a);
  TBToolbar1->AddSeparator();
  TBToolbar1->AddAction(actBack);
  TBToolbar1->AddAction(actNext);
  TBToolbar1->AddSeparator();
  TBToolbar1->AddAction(actExportBranch);
  TBToolbar1->AddAction(actCanonicalForm);

  Label1 = new QLabel("Filter on:", this);
  Label1->setObjectName("Label1");
  cbArea = new QComboBox(this);
  cbArea->setObjectName("cbArea");
  cbArea->addItems(SnomedAreaNames());
  // With 22 names this is index 21, "All Areas". The change signal is connected further down, so
  // this first choice does not run AreaChanged.
  cbArea->setCurrentIndex(cbArea->count() - 1);
  cbDefining = NewCheckBox(this, "cbDefining", "Defining");
  cbConceptAtRoot = NewCheckBox(this, "cbConceptAtRoot", "Concept at Root");
  cbcanonical = NewCheckBox(this, "cbcanonical", "Canonical");
  cbRecursiveAttributes = NewCheckBox(this, "cbRecursiveAttributes", "Recursive Attributes");
  cbMinimal = NewCheckBox(this, "cbMinimal", "Minimal Set");

  // The delegate asks for the colour while painting, so the lambda keeps the model and looks the
  // node up by index at that moment.
  auto colorOf = [](TTreeDataModel<ISMTreeData>* model) {
    return [model](const QModelIndex& index, bool selected) { return NodeColor(model->Data(index), selected); };
  };
  auto newTree = [this](const char* name, TTreeDataModel<ISMTreeData>* model) {
    auto* tree = new QTreeView(this);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setModel(model);
    return tree;
  };
  model_ = new TTreeDataModel<ISMTreeData>(false, this);
  VST = newTree("VST", model_);
  VST->setItemDelegate(new TTreeColorDelegate(colorOf(model_), VST));
  propModel_ = new TTreeDataModel<ISMTreeData>(false, this);
  vstProperties = newTree("vstProperties", propModel_);
  vstProperties->setItemDelegate(new TTreeColorDelegate(colorOf(propModel_), vstProperties));
  lbChoices = new QListWidget(this);
  lbChoices->setObjectName("lbChoices");

  pnlSearch = new QWidget(this);
  pnlSearch->setObjectName("pnlSearch");
  pnlSnomed = new QLabel("Snomed: >", pnlSearch);
  pnlSnomed->setObjectName("pnlSnomed");
  pnlSnomed->setStyleSheet("QLabel { background: black; color: white; font-weight: bold; padding: 0 6px; }");
  edQuery = NewSearchBox(pnlSearch, "edQuery");
  // NewSearchBox made Tab leave the box; here Tab is typed into the query instead.
  edQuery->setTabChangesFocus(false);
  // Open, the history covers the query box, as wide as the panel beside "Snomed: >".
  cbHistory = new THistoryCombo(
      pnlSearch, [this] { return pnlSearch->width() - pnlSnomed->width(); },
      [this](bool open) { edQuery->setVisible(!open); });
  cbHistory->setObjectName("cbHistory");
  cbHistory->setMaxVisibleItems(15);
  cbHistory->setStyleSheet("QComboBox, QComboBox QAbstractItemView { background: black; color: white; }");
  cbHistory->setFixedHeight(edQuery->height());
  pnlSnomed->setFixedHeight(edQuery->height());
  auto* searchRow = new QHBoxLayout(pnlSearch);
  searchRow->setContentsMargins(0, 0, 0, 0);
  searchRow->setSpacing(0);
  searchRow->addWidget(pnlSnomed);
  searchRow->addWidget(edQuery, 1);
  searchRow->addWidget(cbHistory);

  clOptions = new QListWidget(this);
  clOptions->setObjectName("clOptions");
  clOptions->setContextMenuPolicy(Qt::ActionsContextMenu);
  clOptions->addAction(actClearAttributes);
  clOptions->addAction(actCheckMost);
  {
    TStringList names;
    GetRelationshipNames(names);
    for (int32_t i = 0; i < names.Count(); ++i) clOptions->addItem(ToQString(names.Strings(i)));
    // A list item shows a check box only once it has a check state. FirstShown later ticks most of
    // them through CheckMost.
    for (int i = 0; i < clOptions->count(); ++i) clOptions->item(i)->setCheckState(Qt::Unchecked);
  }

  sbMain = new QStatusBar(this);
  sbMain->setObjectName("sbMain");
  sbMain->setSizeGripEnabled(false);
  // The first call finds no recorded state and so applies the normal colours.
  SetQueryError(false);
  ebButtons1 = NewDialogButtons(this, actOK, actCancel);
  // Browsing needs no OK and Cancel; SelectSnomedConcept shows them for picking.
  ebButtons1->hide();

  // Left: the concept tree over the attribute tree and the canonical lines,
  // then the query box; right: the attribute types.
  auto* lower = new QSplitter(Qt::Horizontal, this);
  lower->addWidget(vstProperties);
  lower->addWidget(lbChoices);
  // Spare width is shared 3 to 2: 500 extra pixels give 300 to the attributes and 200 to the
  // canonical lines.
  lower->setStretchFactor(0, 3);
  lower->setStretchFactor(1, 2);
  auto* trees = new QSplitter(Qt::Vertical, this);
  trees->addWidget(VST);
  trees->addWidget(lower);
  trees->setStretchFactor(0, 3);
  trees->setStretchFactor(1, 2);
  auto* left = new QWidget(this);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(4);
  leftColumn->addWidget(trees, 1);
  leftColumn->addWidget(pnlSearch);
  spMain = new QSplitter(Qt::Horizontal, this);
  spMain->setObjectName("spMain");
  spMain->addWidget(left);
  spMain->addWidget(clOptions);
  // Extra width goes to the trees and the attribute types keep theirs. The trees cannot be
  // collapsed, so the user cannot drag them away.
  spMain->setStretchFactor(0, 1);
  spMain->setStretchFactor(1, 0);
  spMain->setCollapsible(0, false);
  spMain->installEventFilter(this);
  connect(spMain, &QSplitter::splitterMoved, this, [this] { LimitOptionsWidth(); });

  auto* filters = new QHBoxLayout;
  filters->setContentsMargins(8, 4, 8, 4);
  filters->addWidget(Label1);
  filters->addWidget(cbArea);
  for (QCheckBox* box : {cbDefining, cbConceptAtRoot, cbcanonical, cbRecursiveAttributes, cbMinimal})
    filters->addWidget(box);
  filters->addStretch(1);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 0, 8, 4);
  body->addWidget(spMain, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(TBToolbar1);
  layout->addLayout(filters);
  layout->addLayout(body, 1);
  layout->addWidget(sbMain);
  layout->addWidget(ebButtons1);

  // Qt does not support an exception passing out of a slot, so work that asks the cache runs
  // inside RunGuarded, here for plain methods and in the lambdas below for the rest.
  auto guarded = [this](QAction* a, void (TfrmSnomed::*work)()) {
    connect(a, &QAction::triggered, this, [this, work] { RunGuarded([this, work] { (this->*work)(); }); });
  };
  // Close ends with Accepted, so when picking it hands back the selected concept just as OK does.
  connect(actClose, &QAction::triggered, this, [this] { done(QDialog::Accepted); });
  guarded(actSearch, &TfrmSnomed::Search);
  connect(actTopLevel, &QAction::triggered, this,
          [this] { RunGuarded([this] { ShowTreeData(AsTree(GetSMCache()->GetTopLevelConcepts())); }); });
  guarded(actClearCache, &TfrmSnomed::ClearCache);
  connect(actClearAttributes, &QAction::triggered, this, [this] {
    for (int i = 0; i < clOptions->count(); ++i) clOptions->item(i)->setCheckState(Qt::Unchecked);
  });
  connect(actCheckMost, &QAction::triggered, this, [this] { CheckMost(); });
  connect(actBuildInheritanceTree, &QAction::triggered, this, [this] {
    RunGuarded([this] {
      const std::string code = GetSelectedCode();
      // The action is enabled for a concept row without a look at its code, so the placeholder
      // code has to be turned away here.
      if (code == kNotFoundCode) return;
      // Held in a local, so it is released at the end of the lambda even when the cache call
      // throws.
      Ref<IInterface> wait = HourglassCursor();
      ShowTreeData(AsTree(GetSMCache()->BuildTreeForConcept(code, cbConceptAtRoot->isChecked())));
    });
  });
  connect(actShowTreeForConcept, &QAction::triggered, this, [this] {
    RunGuarded([this] {
      Ref<IInterface> wait = HourglassCursor();
      ShowSingleConcept(GetSMCache()->GetConcept(GetSelectedCode()));
    });
  });
  connect(actParents, &QAction::triggered, this, [this] {
    RunGuarded([this] {
      const std::string code = GetSelectedCode();
      if (code == kNotFoundCode) return;
      Ref<IInterface> wait = HourglassCursor();
      ShowTreeData(AsTree(GetSMCache()->GetImmediateParents(code)));
    });
  });
  // Back and Next go through ShowFromHistory and not ShowTreeData, which would record the old view
  // as a new one.
  connect(actBack, &QAction::triggered, this, [this] { RunGuarded([this] { ShowFromHistory(FHistory.GoBack()); }); });
  connect(actNext, &QAction::triggered, this, [this] { RunGuarded([this] { ShowFromHistory(FHistory.GoNext()); }); });
  guarded(actLOINCtoSnomed, &TfrmSnomed::LoincToSnomed);
  guarded(actSynonym, &TfrmSnomed::Synonyms);
  guarded(actSMtoICD, &TfrmSnomed::SnomedToICD10);
  connect(actICD10Search, &QAction::triggered, this, [] {
    RunGuarded([] {
      // The search window wants somewhere to put its choice; here it is opened for looking only
      // and both results are dropped.
      std::string code, description;
      TfrmICD10Search::SelectICD10Code(code, description);
    });
  });
  guarded(actWordEquivalents, &TfrmSnomed::WordEquivalents);
  guarded(actShortCanonical, &TfrmSnomed::ShortCanonical);
  guarded(actExportBranch, &TfrmSnomed::ExportBranch);
  connect(actCanonicalForm, &QAction::triggered, this, [] { RunGuarded([] { ShowCompareCodes(); }); });
  connect(actOK, &QAction::triggered, this, [this] {
    if (actOK->isEnabled()) accept();
  });
  connect(actCancel, &QAction::triggered, this, [this] { reject(); });

  connect(cbArea, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { AreaChanged(); }); });
  // clicked comes from the user and not from setChecked. The attribute query carries this box's
  // state, so the attributes are loaded anew; the other boxes are read the next time an action or
  // selection needs them.
  connect(cbDefining, &QCheckBox::clicked, this, [this] {
    RunGuarded([this] {
      propModel_->Clear();
      FPropertiesData = nullptr;
      if (SelectedData()) ConceptClicked();
    });
  });
  // setModel made this selection model, so the connection has to follow it, and giving VST another
  // model would leave it listening to the old one.
  connect(VST->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RunGuarded([this] { ConceptSelected(); }); });
  // A click on the row that is already current changes no current index, so both signals are
  // needed. A click on another row sends both, and the second is answered from the stored note if
  // the text was not empty.
  connect(vstProperties, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { RunGuarded([this, index] { ShowRelationship(index); }); });
  connect(vstProperties->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { RunGuarded([this, index] { ShowRelationship(index); }); });
  // An edit takes back the error colours and message of the last failed query.
  connect(edQuery, &QPlainTextEdit::textChanged, this, [this] { SetQueryError(false); });
  // Picking an old query only puts it in the box, where it can be edited; Enter runs it.
  connect(cbHistory, &QComboBox::activated, this, [this](int index) {
    edQuery->setPlainText(cbHistory->itemText(index));
    // At rest the narrow drop-down shows no text of its own.
    cbHistory->setCurrentIndex(-1);
  });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
  PreviewKeysOfControls();
  UpdateActions();
}

TfrmSnomed::~TfrmSnomed() {
  // Comes before the child widgets are deleted, as the box's callbacks use pnlSearch, pnlSnomed
  // and edQuery.
  cbHistory->Detach();
  // The concept cache and its reply files go with every explorer; a cache
  // that cannot be emptied is no reason to stop the window going.
  try {
    model_->Clear();
    propModel_->Clear();
    GetSMCache()->ClearCache();
  } catch (const std::exception&) {
  }
}

void TfrmSnomed::FirstShown() { CheckMost(); }

bool TfrmSnomed::eventFilter(QObject* watched, QEvent* event) {
  const bool handled = TPickerDialog::eventFilter(watched, event);
  // After the splitter has shared out its new width.
  if (watched == spMain && event->type() == QEvent::Resize)
    QMetaObject::invokeMethod(this, [this] { LimitOptionsWidth(); }, Qt::QueuedConnection);
  return handled;
}

void TfrmSnomed::LimitOptionsWidth() {
  // The attribute-type pane is never wider than kMaxOptionsWidth.
  QList<int> sizes = spMain->sizes();
  // Sizes of 700 and 300 become 800 and 200, so the total stays the same. setSizes does not send
  // splitterMoved, so this does not call itself again.
  if (sizes.size() != 2 || sizes[1] <= kMaxOptionsWidth) return;
  sizes[0] += sizes[1] - kMaxOptionsWidth;
  sizes[1] = kMaxOptionsWidth;
  spMain->setSizes(sizes);
}

// Runs the explorer modally and returns true with code filled, or false with code empty. The
// selection is read after exec but before the form goes, since its destructor clears the tree.
bool TfrmSnomed::SelectSnomedConcept(std::string& code) {
  code.clear();
  auto form = std::make_unique<TfrmSnomed>(nullptr);
  form->ebButtons1->show();
  // OK (or Close) hands back a concept only when one is selected.
  if (form->exec() != QDialog::Accepted) return false;
  const std::string selected = form->GetSelectedCode();
  if (selected == kNotFoundCode) return false;
  code = selected;
  return true;
}

std::string TfrmSnomed::GetSearchHistoryFileName() {
  Ref<IFramework> framework = GetFramework();
  // The name is appended without a separator, so the directory has to end with one.
  return (framework ? framework->GetMainDir() : ExecutableDir()) + "SearchHistory.txt";
}

ISMTreeData* TfrmSnomed::SelectedData() const { return model_->Selected(*VST->selectionModel()); }

// Turns "no selection" into kNotFoundCode, so callers have one value to test in place of a null
// pointer.
std::string TfrmSnomed::GetSelectedCode() const {
  ISMTreeData* data = SelectedData();
  return data ? data->GetNodeId() : kNotFoundCode;
}

// White goes with the selection's background, blue marks a primitive concept and black is for the
// rest, null data included. This runs during painting, so a failing IsPrimitive is caught and the
// node stays black.
QColor TfrmSnomed::NodeColor(ISMTreeData* data, bool selected) {
  if (selected) return QColor(Qt::white);
  const Ref<ISMConcept> smConcept = data ? Supports<ISMConcept>(data) : Ref<ISMConcept>();
  try {
    if (smConcept && smConcept->IsPrimitive()) return QColor(Qt::blue);
  } catch (const std::exception&) {
  }
  return QColor(Qt::black);
}

// Has to run after a change of selection or of history, as the states are worked out here and not
// bound to either.
void TfrmSnomed::UpdateActions() {
  ISMTreeData* data = SelectedData();
  // Not every node need be a concept: the check asks the node for ISMConcept, and the actions that
  // work on a concept stay off for other nodes.
  const bool onConcept = data && Supports<ISMConcept>(data);
  for (QAction* a : {actBuildInheritanceTree, actShowTreeForConcept, actParents, actSynonym, actSMtoICD,
                     actShortCanonical, actExportBranch})
    a->setEnabled(onConcept);
  actBack->setEnabled(FHistory.CanGoBack());
  actNext->setEnabled(FHistory.CanGoNext());
  // Nothing, or the placeholder of an empty search, is no concept to hand back.
  actOK->setEnabled(onConcept && GetSelectedCode() != kNotFoundCode);
  // The button runs the action through a callback and does not follow its state, so the state is
  // copied.
  ebButtons1->btnOKButton()->setEnabled(actOK->isEnabled());
}

void TfrmSnomed::ShowTreeData(const Ref<ISMTreeData>& data) {
  // The root's children are had first: a failure leaves the trees as they were.
  model_->SetRoot(data);
  ClearProperties();
  FRootData = data;
  // An empty answer clears the trees but is not recorded, so Back does not lead to a blank view.
  if (!data) {
    UpdateActions();
    return;
  }
  // Added before UpdateActions, which asks the history whether Back and Next are possible.
  FHistory.Add(data);
  UpdateActions();
  // Selecting the first row sets off ConceptSelected, so the attributes appear without a click. A
  // result without rows selects nothing.
  if (model_->rowCount() > 0)
    VST->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

void TfrmSnomed::ShowSingleConcept(const Ref<ISMConcept>& smConcept) {
  // The tree shows the children of its root, so the concept is wrapped in a list of one to appear
  // as a row itself.
  Ref<TsmConceptList> list(new TsmConceptList);
  list->Add(smConcept.get());
  ShowTreeData(Ref<ISMTreeData>(list));
}

void TfrmSnomed::ShowProperties(const Ref<ISMTreeData>& data) {
  // The same object again would only rebuild the tree and lose what the user has opened in it.
  if (data == FPropertiesData) return;
  propModel_->SetRoot(data);
  // Noted after SetRoot, so data whose loading failed does not count as shown and can be tried
  // again.
  FPropertiesData = data;
}

void TfrmSnomed::ClearProperties() {
  propModel_->Clear();
  // Forgotten together with the rows; otherwise ShowProperties would take the same data for shown
  // and leave the tree empty.
  FPropertiesData = nullptr;
  lbChoices->clear();
}

void TfrmSnomed::SetQueryError(bool flag) {
  // Restyled only when the state changes, not on every key.
  const QVariant state = edQuery->property("queryError");
  // The state is kept as a property on the box. It is invalid before the first call, which
  // therefore sets the style whatever flag is.
  if (!state.isValid() || state.toBool() != flag) {
    edQuery->setStyleSheet(flag ? "QPlainTextEdit { background: red; color: white; }"
                                : "QPlainTextEdit { background: black; color: white; }");
    edQuery->setProperty("queryError", flag);
  }
  // Runs even when the colours stay as they are, so typing clears a relationship text from the
  // status bar too.
  if (!flag) sbMain->clearMessage();
}

// Unlike a click on cbDefining, which goes straight to ConceptClicked, a new selection also
// empties the canonical lines, as they belong to the previous concept.
void TfrmSnomed::ConceptSelected() {
  UpdateActions();
  ClearProperties();
  ConceptClicked();
}

void TfrmSnomed::ConceptClicked() {
  // Cleared before the code is looked at, so the previous concept's attributes do not stay when
  // nothing is selected or the query fails.
  propModel_->Clear();
  FPropertiesData = nullptr;
  const std::string code = GetSelectedCode();
  if (code == kNotFoundCode) return;
  Ref<ISMCache> cache = GetSMCache();
  Ref<ISMAttributeQuery> query = cache->NewAttributeQuery(code);
  query->SetDefining(cbDefining->isChecked());
  query->SetRecursive(cbRecursiveAttributes->isChecked());
  ShowProperties(AsTree(cache->GetConceptAttributes(query.get())));
  // Selecting a concept replaces the clipboard's text with its code, once the attributes have
  // loaded without an error.
  QGuiApplication::clipboard()->setText(ToQString(code));
  if (cbcanonical->isChecked()) ShortCanonical();
}

void TfrmSnomed::ShowRelationship(const QModelIndex& index) {
  ISMTreeData* attribute = propModel_->Data(index);
  // The current row also changes to none, for instance when the tree is emptied, and then there is
  // nothing to look up.
  if (!attribute) return;
  std::string text = propModel_->Note(index);
  // The text is kept as a note on the row, so returning to the row does not ask the cache again.
  // An empty answer looks like no note and is asked for each time.
  if (text.empty()) {
    text = GetSMCache()->GetRelationshipText(GetSelectedCode(), attribute->GetNodeId());
    propModel_->SetNote(index, text);
  }
  sbMain->showMessage(ToQString(text));
}

// Leaves FHistory alone, as GoBack or GoNext has already moved within it, and selects no row.
// Painting is held back so the emptied tree does not flicker before the old view is in.
void TfrmSnomed::ShowFromHistory(const Ref<ISMTreeData>& data) {
  TUpdatesPaused paused(VST);
  model_->Clear();
  ClearProperties();
  FRootData = data;
  model_->SetRoot(data);
  UpdateActions();
}

void TfrmSnomed::CheckMost() {
  for (int i = 0; i < clOptions->count(); ++i) {
    QListWidgetItem* item = clOptions->item(i);
    // "Is a" is matched by its displayed text and left unticked; the other types are ticked.
    item->setCheckState(item->text() == "Is a" ? Qt::Unchecked : Qt::Checked);
  }
}

void TfrmSnomed::ClearCache() {
  // The trees and FRootData let go of their nodes first, and the cache is emptied last.
  model_->Clear();
  FRootData = nullptr;
  ClearProperties();
  UpdateActions();
  GetSMCache()->ClearCache();
}

void TfrmSnomed::AreaChanged() {
  ClearCache();
  TStringList ids;
  // The area's text leads to a concept, and that concept to the ids of the attribute types the
  // list should offer.
  GetAttributeIdsForTopLevel(NameToTopLevelConcept(FromQString(cbArea->currentText())), ids, nullptr);
  // With sorting on, the list would be reordered at each insertion; it is sorted once at the end
  // instead.
  clOptions->setSortingEnabled(false);
  clOptions->clear();
  clOptions->setUpdatesEnabled(false);
  for (int32_t i = 0; i < ids.Count(); ++i) {
    // Passing the list as parent adds the item to it. The new items start ticked, "Is a" included,
    // unlike after CheckMost.
    auto* item = new QListWidgetItem(ToQString(ConceptIdToRelationshipName(ids.Strings(i))), clOptions);
    item->setCheckState(Qt::Checked);
  }
  clOptions->setUpdatesEnabled(true);
  clOptions->setSortingEnabled(true);
  clOptions->sortItems();
}

void TfrmSnomed::Search() {
  std::string text;
  if (!InputQueryDialog("Search for", "Search the terminology server:", text)) return;
  Ref<ISMCache> cache = GetSMCache();
  Ref<ISMQuery> query = cache->NewQuery();
  query->SetSearchText(text);
  query->SetWithoutBulkText(cbMinimal->isChecked());
  // Text made of digits alone is taken as a concept id: "12345" fetches that concept whatever area
  // is chosen, while "12345 a" is searched for as words within the area.
  if (AllDigits(text)) {
    ShowSingleConcept(cache->GetConcept(text));
    return;
  }
  query->SetRootConcept(TopLevelNameToConceptId(FromQString(cbArea->currentText())));
  ShowTreeData(AsTree(cache->RunQuery(query.get(), true)));
}

// Parses the query, remembers it and then runs it. A parse error is shown in the box and the
// status bar; the run itself stands outside the try, so its errors go to the RunGuarded around
// this call.
void TfrmSnomed::RunQueryBox() {
  const std::string text = SearchText(*edQuery);
  if (text.empty()) return;
  Ref<ISMQuery> query;
  try {
    Ref<ITerminologyReader> reader;
    GetTerminologyReader(reader);
    reader->ParseQuery(text, query);
    query->SetWithoutBulkText(cbMinimal->isChecked());
    const QString item = ToQString(text);
    // Case does not count, so "Asthma" after "asthma" adds no second entry. The loop stops at the
    // first match.
    bool known = false;
    for (int i = 0; i < cbHistory->count() && !known; ++i)
      known = cbHistory->itemText(i).compare(item, Qt::CaseInsensitive) == 0;
    if (!known) {
      cbHistory->addItem(item);
      // A combo box selects the first item added to it when it was empty; this puts it back to
      // showing no text.
      cbHistory->setCurrentIndex(-1);
      TStringList lines;
      for (int i = 0; i < cbHistory->count(); ++i) lines.Add(FromQString(cbHistory->itemText(i)));
      // The file is rewritten with the whole list, one query to a line, whenever a new one is
      // added.
      SaveStringToFile(GetSearchHistoryFileName(), lines.Text());
    }
  } catch (const std::exception& e) {
    // SetQueryError(true) leaves the status bar alone, so the message stays until the next edit
    // clears it.
    sbMain->showMessage(ToQString(e.what()));
    SetQueryError(true);
    return;
  }
  ShowTreeData(AsTree(GetSMCache()->RunQuery(query.get(), true)));
}

void TfrmSnomed::LoincToSnomed() {
  std::string code;
  if (!InputQueryDialog("LOINC to Snomed", "LOINC:", code)) return;
  ShowTreeData(AsTree(GetSMCache()->LoincToSnomed(code)));
}

void TfrmSnomed::Synonyms() {
  TStringList list;
  GetSMCache()->GetSynonyms(GetSelectedCode(), list);
  ShowText(list.Text());
}

void TfrmSnomed::SnomedToICD10() {
  const Ref<IRDTList> rows = GetSMCache()->GetICD10Map(GetSelectedCode());
  // No list and an empty list mean the same to the user.
  if (!rows || rows->Count() == 0) {
    ShowText("No match found");
    return;
  }
  TStringList lines;
  for (int32_t i = 0; i < rows->Count(); ++i) {
    const Ref<IRDT> row = rows->GetRow(i);
    // Columns count from 0, and the first one is not shown. Each row makes four lines, the last a
    // divider.
    lines.Add("ICD 10 Code(s):" + row->GetColumn(1));
    lines.Add("Target Rule:   " + row->GetColumn(2));
    lines.Add("Target Advice: " + row->GetColumn(3));
    lines.Add("------------------");
  }
  ShowText(lines.Text());
}

void TfrmSnomed::WordEquivalents() {
  std::string word;
  if (!InputQueryDialog("Word Equivalents", "WORD:", word)) return;
  TStringList list;
  // When the count is not above zero no box appears.
  if (GetSMCache()->GetWordEquivalents(word, list) > 0) ShowText(list.Text());
}

void TfrmSnomed::ShortCanonical() {
  // Fetched before the old lines are cleared, so a failure leaves them standing. Runs from its
  // action and, with cbcanonical ticked, from each selection.
  const Ref<IsmCanonicalList> list = GetSMCache()->GetCanonicalForm(GetSelectedCode(), true);
  lbChoices->clear();
  for (int32_t i = 0; i < list->Count(); ++i) lbChoices->addItem(ToQString(list->GetItem(i)->GetDisplayText(false)));
}

// Writes the selected node and its descendants as one ZTV segment each, building the whole message
// before asking for a file name.
void TfrmSnomed::ExportBranch() {
  const QModelIndexList selected = VST->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  THL7Combo combo(nullptr);
  {
    // The block ends before the file dialog opens, so the hourglass is gone by then.
    Ref<IInterface> wait = HourglassCursor();
    combo.AddMSH()->GetMessage_Type()->SetMessageType("ZTV");
    // Pre-order over the branch, each node expanded (its children fetched)
    // before it is written; a stack, not recursion, however deep the branch.
    struct TPending {
      // Fetching children inserts rows into the model, which can make a plain QModelIndex stale
      // while it waits on the stack; a persistent one is kept up to date.
      QPersistentModelIndex index;
      std::string parentId;
      int depth;
    };
    const QModelIndex top = selected.first();
    // The top node has no parent within the export, so it names itself as parent, at level 0.
    std::vector<TPending> pending{{top, model_->Data(top)->GetNodeId(), 0}};
    while (!pending.empty()) {
      TPending item = std::move(pending.back());
      pending.pop_back();
      const QModelIndex index = item.index;
      ISMTreeData* data = model_->Data(index);
      // Has to come before rowCount below: children not yet fetched would be missing from the
      // export.
      model_->FetchNow(index);
      VST->expand(index);
      const std::string code = data->GetNodeId();
      const Ref<IZTV> ztv = Supports<IZTV>(combo.AddSegment("ZTV"));
      // Ends the export before a file name is asked for, so no partial file is written.
      if (!ztv) throw EIntfCastError("The ZTV segment class does not answer IZTV");
      ztv->SetLevel(std::to_string(item.depth));
      ztv->SetParent_ID(item.parentId);
      ztv->SetTreeID(code);
      const Ref<IHL7CE> source = Supports<IHL7CE>(data);
      const Ref<IHL7CE> target = ztv->GetCode();
      // A node without a coded form still gets its segment with level, parent and id; just its
      // code fields are left unset.
      if (source) {
        target->SetIdentifier(source->GetIdentifier());
        target->SetText(source->GetText());
        target->SetNameOfCodingSystem(source->GetNameOfCodingSystem());
      }
      // Pushed last to first, so the first child is popped next. If A has B and C, and B has D,
      // the order is A, B, D, C with levels 0, 1, 2, 1.
      for (int row = model_->rowCount(index) - 1; row >= 0; --row)
        pending.push_back({model_->index(row, 0, index), code, item.depth + 1});
    }
  }
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = "Export this branch to HL7 File";
  request.Filter = "HL7 files (*.hl7)|*.hl7";
  request.DefaultExtension = "hl7";
  // A cancelled dialog gives no name, and the message is dropped.
  if (const std::optional<std::string> name = RunFileDialog(this, request)) combo.SaveToFile(*name);
}

bool TfrmSnomed::PreviewKey(QWidget* focused, QKeyEvent* event) {
  // Other keys, and Enter in another control, go on to their usual handling. Enter here is
  // swallowed even when the box is empty and RunQueryBox does nothing.
  if (focused != edQuery || !IsEnterKey(*event)) return false;
  RunGuarded([this] { RunQueryBox(); });
  return true;  // the box never takes a line break
}
