/*
 * Lets the user pick two concepts, add qualifiers to either one and read a report comparing them.
 * Choosing a concept fills its half with one panel for each attribute of its canonical form, is-a
 * entries left out; AddQualifier appends panels whose values the user supplies. Execute asks
 * ListOf for a fresh canonical list per side, extended by the qualifier panels, and runs the
 * comparisons on the two lists and the two concepts. The panels are thus both display and input,
 * and their qualifier mark decides whether they count in the comparison.
 */
#include "terminology/forms/comparecodes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/ui/ebbutton.h"
#include "framework/ui/ebpopup.h"
#include "framework/ui/guard.h"
#include "framework/ui/iniout.h"
#include "framework/ui/qttext.h"
#include "terminology/forms/cestore.h"
#include "terminology/forms/cetreefragment.h"
#include "terminology/forms/snomedsearch.h"
#include "terminology/snomed/smobjects.h"

namespace {

// Where a relationship's value comes from: a built-in list, a restriction
// of the concept search, or nowhere.
struct TValueSource {
  // SourceOf sets at most one of list, childOf and root. With none of them set and refused false,
  // the concept search runs without a restriction from here.
  const char* list = nullptr;
  const char* childOf = nullptr;
  std::string root;
  // ChooseValue raises an error for such a relationship before a picker opens.
  bool refused = false;
};

// Maps a relationship to the place its value is picked from. For example, rlSeverity gives the
// list "Severities", so ChooseValue opens the tree picker on the resource "bfSeverities"; rlMethod
// gives a childOf code and leads to the concept search instead. A relationship without a case here
// gets the unrestricted search.
TValueSource SourceOf(TsmRelationShip relationship) {
  TValueSource s;
  switch (relationship) {
    case rlAccess: s.list = "SurgicalAccess"; break;
    case rlApproach: s.childOf = "103379005"; break;
    case rlAssociatedMorphology:
    case rlProcedureMorphology: s.childOf = "49755003"; break;
    case rlCourse: s.list = "Courses"; break;
    case rlDirectDevice:
    case rlIndirectDevice: s.childOf = "49062001"; break;
    case rlDirectSubstance: s.root = "105590001"; break;
    case rlEpisodicity: s.list = "Episodicities"; break;
    case rlFindingSite: s.childOf = "257728006"; break;
    case rlHasDefinitionalManifestation: s.root = TopLevelConceptToId(tlClinicalFinding); break;
    case rlMethod: s.childOf = "129264002"; break;
    case rlOccurrence: s.childOf = "307142001"; break;
    case rlOnset: s.list = "Velocities"; break;
    case rlPathologicalProcess: s.list = "PathologicalProcess"; break;
    case rlPriority: s.list = "Priority"; break;
    case rlProcedureSite:
    case rlProcedureSiteDirect:
    case rlProcedureSiteIndirect: s.root = TopLevelConceptToId(tlBodyStructure); break;
    case rlSeverity: s.list = "Severities"; break;
    case rlStage: s.list = "Stage"; break;
    case rlAssociatedFinding:
    case rlSubjectRelationship: s.refused = true; break;
    default: break;
  }
  return s;
}

QWidget* BoxContent(QScrollArea* box) { return box->widget(); }
// The cast holds only for boxes made by NewAttributeBox, which gives the content widget a
// QVBoxLayout.
QVBoxLayout* BoxLayout(QScrollArea* box) { return static_cast<QVBoxLayout*>(BoxContent(box)->layout()); }

QScrollArea* NewAttributeBox(QWidget* parent, const char* name) {
  auto* box = new QScrollArea(parent);
  box->setObjectName(name);
  // Makes the content follow the box's width, which in turn resizes the panels and their edit
  // fields.
  box->setWidgetResizable(true);
  auto* content = new QWidget(box);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addStretch(1);  // panels stack from the top
  box->setWidget(content);
  return box;
}

}  // namespace

// ---- TAttributePanel --------------------------------------------------------

TAttributePanel::TAttributePanel(TfrmCompareCodes*, bool isQualifier, const std::string& attributeId)
    : FIsQualifier(isQualifier), FAttributeId(attributeId), FRelationship(ConceptIdToRelationship(attributeId)) {
  setFrameShape(QFrame::NoFrame);
  // The label and field are placed by hand, without a layout, so the height is fixed here and the
  // width is followed in resizeEvent.
  setFixedHeight(kHeight);
  FLabel = new QLabel(ToQString(ConceptIdToRelationshipName(attributeId)), this);
  FLabel->setObjectName("FLabel");
  FLabel->move(5, 3);
  FLabel->adjustSize();
  FEdit = new QLineEdit(this);
  FEdit->setObjectName("FEdit");
  FEdit->setToolTip("Double click to clear");
  FEdit->setFixedHeight(kHeight - 18);
  FEdit->move(5, 16);
  FButton = FEdit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
  FButton->setObjectName("FButton");
  FButton->setToolTip("Choose a value");
  // A double click on the field is delivered to FEdit and not to the panel, so it has to be caught
  // with a filter.
  FEdit->installEventFilter(this);
  QObject::connect(FButton, &QAction::triggered, this, [this] { RunGuarded([this] { ChooseValue(); }); });
}

void TAttributePanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The field starts at x = 5, so taking off 10 leaves the same margin on the right: a panel 300
  // wide gets a field of 290. The lower bound keeps a very narrow panel from asking for a negative
  // width.
  FEdit->setFixedWidth(std::max(0, width() - 10));
}

bool TAttributePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && event->type() == QEvent::MouseButtonDblClick) {
    ClearValue();
    // Consuming the event keeps the line edit from applying its own double-click word selection.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

// Keeps the concept beside its displayed name, as GetValueText answers with the concept's id and
// not with the text. Null empties both.
void TAttributePanel::SetValue(const Ref<ISMConcept>& smConcept) {
  FValue = smConcept;
  FEdit->setText(smConcept ? ToQString(smConcept->GetFullySpecifiedName()) : QString());
}

void TAttributePanel::ClearValue() {
  FEdit->clear();
  // Clearing the text alone would not be enough: GetValueText prefers FValue and would go on
  // returning the concept.
  FValue = nullptr;
  FQuery = nullptr;
}

// A concept wins over the text in the field. Without one, the text counts only if it consists of
// digits, signs and points: "12.5" is returned as it stands, while "12 mg" gives an empty string
// because of the blank and the letters. ListOf leaves out a panel whose value is empty.
std::string TAttributePanel::GetValueText() const {
  if (FValue) return FValue->GetConceptId();
  const std::string text = FromQString(FEdit->text());
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return {};
  return text;
}

void TAttributePanel::ChooseValue() {
  Ref<ISMCache> cache = GetSMCache();
  // A new query for each choice, so restrictions from an earlier one do not add up.
  FQuery = cache->NewQuery();
  const TValueSource source = SourceOf(FRelationship);
  if (source.refused) E_Factory()->RaiseError<EHL7ParameterError>(nullptr, "Unknown Relationshipe");
  if (source.childOf) FQuery->AddChildOf(source.childOf, false);
  if (!source.root.empty()) FQuery->SetRootConcept(source.root);
  if (source.list) {
    Ref<IHL7CE> value;
    // Cancelling the list picker returns before the text or FValue is touched, so the previous
    // value stays.
    if (!TfrmCEFragment::SelectValue(GetQualifierList(source.list), "", value, "Select Value")) return;
    // An element with text "Mild" and identifier "123" shows as "Mild (123)"; the concept itself
    // is looked up by the identifier alone.
    FEdit->setText(ToQString(value->GetText() + " (" + value->GetIdentifier() + ")"));
    FValue = cache->GetConcept(value->GetIdentifier());
    return;
  }
  FValue = nullptr;
  if (TfrmSnomedSearch::SearchConceptWithQuery(FQuery.get(), FValue))
    FEdit->setText(ToQString(FValue->DisplayString(false)));
}

// ---- TPositionSplitter ------------------------------------------------------

int TPositionSplitter::Position() const {
  const QList<int> s = sizes();
  // The position is the size of the first pane, which is the upper one in the vertical splitter of
  // this form.
  return s.isEmpty() ? 0 : s.first();
}

void TPositionSplitter::SetPosition(int position) {
  QList<int> s = sizes();
  if (s.size() < 2 || position < 0) return;
  const int total = s[0] + s[1];
  // Without any size yet there is nothing to divide, and the call has no effect. This is why the
  // stored position is restored in FirstShown and not in the constructor.
  if (total <= 0) return;
  // The total stays the same and the first pane is capped at it. With sizes 360 and 240, position
  // 500 gives 500 and 100, while 700 gives 600 and 0.
  s[0] = std::min(position, total);
  s[1] = total - s[0];
  setSizes(s);
}

// ---- TfrmCompareCodes -------------------------------------------------------

TfrmCompareCodes::TfrmCompareCodes(QWidget* parent) : TPickerDialog(parent) {
  setObjectName("frmCompareCodes");
  setWindowTitle("Compare Codes");
  WriteUserStoreOnClose = true;
  resize(820, 600);

  actExecute = NewFormAction(this, "actExecute", "actExecute", "", QStyle::SP_MediaPlay);
  actAddQual1 = NewFormAction(this, "actAddQual1", "Add Qualifier 1", "", QStyle::SP_CustomBase);
  actADDQual2 = NewFormAction(this, "actADDQual2", "Add Qualifier 2", "", QStyle::SP_CustomBase);
  actOK = NewFormAction(this, "actOK", "&OK", "", QStyle::SP_CustomBase);

  TBToolbar1 = new QToolBar(this);
  TBToolbar1->setObjectName("TBToolbar1");
  TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  TBToolbar1->addAction(actExecute);
  TBToolbar1->addAction(actAddQual1);
  TBToolbar1->addAction(actADDQual2);
  cbProcedure = new QCheckBox("Procedure", this);
  cbProcedure->setObjectName("cbProcedure");
  TBToolbar1->addWidget(cbProcedure);

  // Builds one half of the window and returns its panel. The edit, button and box go back through
  // the reference parameters into the form's members, so both calls must come before the connects
  // below, which use the buttons.
  auto side = [this](const char* panel, const char* edit, const char* button, const char* box, QLineEdit*& e,
                     QToolButton*& b, QScrollArea*& s) {
    auto* p = new QWidget(this);
    p->setObjectName(panel);
    e = new QLineEdit(p);
    e->setObjectName(edit);
    // The text can change only through SetConcept, which keeps it in step with the concept the
    // form holds.
    e->setReadOnly(true);
    b = new QToolButton(p);
    b->setObjectName(button);
    b->setText("...");
    b->setToolTip("Search for a concept");
    s = NewAttributeBox(p, box);
    auto* row = new QHBoxLayout;
    row->addWidget(e, 1);
    row->addWidget(b);
    auto* column = new QVBoxLayout(p);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(row);
    column->addWidget(s, 1);
    return p;
  };
  pnlLeft = side("pnlLeft", "edConcept1", "SpeedButton1", "sbConcept1", edConcept1, SpeedButton1, sbConcept1);
  pnlRight = side("pnlRight", "edConcept2", "SpeedButton2", "sbConcept2", edConcept2, SpeedButton2, sbConcept2);
  auto* halves = new QWidget(this);
  auto* halvesRow = new QHBoxLayout(halves);
  halvesRow->setContentsMargins(0, 0, 0, 0);
  halvesRow->addWidget(pnlLeft, 1);
  halvesRow->addWidget(pnlRight, 1);

  edResults = new QPlainTextEdit(this);
  edResults->setObjectName("edResults");
  edResults->setLineWrapMode(QPlainTextEdit::NoWrap);
  edResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  splmain = new TPositionSplitter(Qt::Vertical, this);
  splmain->setObjectName("splmain");
  splmain->addWidget(halves);
  splmain->addWidget(edResults);
  splmain->setStretchFactor(0, 3);
  splmain->setStretchFactor(1, 2);

  ebButtons1 = NewDialogButtons(this, actOK, nullptr);
  IniOut1 = new TIniOut(this);
  IniOut1->Items().Add("splmain;Position;;CodesForm;SpMain;1;0");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(TBToolbar1);
  layout->addWidget(splmain, 1);
  layout->addWidget(ebButtons1);

  connect(actExecute, &QAction::triggered, this, [this] { RunGuarded([this] { Execute(); }); });
  connect(actAddQual1, &QAction::triggered, this,
          [this] { RunGuarded([this] { AddQualifier(sbConcept1, FConcept1); }); });
  connect(actADDQual2, &QAction::triggered, this,
          [this] { RunGuarded([this] { AddQualifier(sbConcept2, FConcept2); }); });
  connect(actOK, &QAction::triggered, this, [this] { accept(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChooseConcept(true); }); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChooseConcept(false); }); });
  // No concept is chosen yet, so this starts with the compare and both qualifier actions disabled.
  UpdateActions();
}

TfrmCompareCodes::~TfrmCompareCodes() = default;

void TfrmCompareCodes::FirstShown() {
  // Laid out by now, so the stored position means what it did.
  RunGuarded([this] { IniOut1->RestoreProperties(); });
}

void TfrmCompareCodes::done(int result) {
  // A position that cannot be stored is no reason to keep the window open.
  try {
    IniOut1->SaveProperties();
  } catch (const std::exception&) {
  }
  TPickerDialog::done(result);
}

// Comparing needs both concepts, adding a qualifier only the one on its own side. It has to run
// after each change of FConcept1 or FConcept2.
void TfrmCompareCodes::UpdateActions() {
  actExecute->setEnabled(FConcept1 && FConcept2);
  actAddQual1->setEnabled(static_cast<bool>(FConcept1));
  actADDQual2->setEnabled(static_cast<bool>(FConcept2));
}

void TfrmCompareCodes::ChooseConcept(bool first) {
  // The check box is read at the moment of the search, so the two sides can be picked from
  // different top levels by switching it in between.
  const TsmTopLevelConcept topLevel = cbProcedure->isChecked() ? tlProcedure : tlClinicalFinding;
  Ref<ISMConcept> smConcept;
  // A search without a result keeps the current concept and its panels.
  if (!TfrmSnomedSearch::SearchConcept(topLevel, smConcept, "")) return;
  first ? SetConcept1(smConcept) : SetConcept2(smConcept);
}

void TfrmCompareCodes::SetConcept1(const Ref<ISMConcept>& smConcept) {
  FConcept1 = smConcept;
  // Done before the panels are loaded, so the actions match the new concept even if loading raises
  // an error.
  UpdateActions();
  SetConcept(smConcept, edConcept1, sbConcept1);
}

void TfrmCompareCodes::SetConcept2(const Ref<ISMConcept>& smConcept) {
  FConcept2 = smConcept;
  UpdateActions();
  SetConcept(smConcept, edConcept2, sbConcept2);
}

void TfrmCompareCodes::SetConcept(const Ref<ISMConcept>& smConcept, QLineEdit* edit, QScrollArea* box) {
  // Panels returns a list of its own, so deleting while looping over it is sound. A deleted widget
  // also leaves its layout, which puts the box back to its closing stretch alone. Qualifiers added
  // for the previous concept go with the rest.
  for (TAttributePanel* panel : Panels(box)) delete panel;
  if (!smConcept) {
    edit->clear();
    return;
  }
  edit->setText(ToQString(smConcept->DisplayString(false)));
  // Shows a long name from its beginning and not from its end.
  edit->setCursorPosition(0);
  LoadCanonicalPanels(smConcept, box);
}

void TfrmCompareCodes::LoadCanonicalPanels(const Ref<ISMConcept>& smConcept, QScrollArea* box) {
  Ref<ISMCache> cache = GetSMCache();
  const Ref<IsmCanonicalList> list = cache->GetCanonicalForm(smConcept->GetConceptId(), true);
  for (int32_t i = 0; i < list->Count(); ++i) {
    const Ref<IsmCanonicalItem> item = list->GetItem(i);
    // Parents of the concept are no attributes to show; they remain in the list that ListOf
    // builds.
    if (item->GetRelationship() == rlIsA) continue;
    // Not marked as a qualifier, so ListOf will not add the attribute a second time to a form that
    // already contains it.
    TAttributePanel* panel = AddPanel(item->GetAttributeId(), box, false);
    panel->SetValue(cache->GetConcept(item->GetValueId()));
  }
}

TAttributePanel* TfrmCompareCodes::AddPanel(const std::string& attributeId, QScrollArea* box, bool isQualifier) {
  auto* panel = new TAttributePanel(this, isQualifier, attributeId);
  QVBoxLayout* layout = BoxLayout(box);
  // The panel is constructed without a parent; from here on the box's content owns it and deletes
  // it with the form.
  panel->setParent(BoxContent(box));
  // With two panels and the stretch, count() is 3 and the new panel goes in at index 2, pushing
  // the stretch to index 3.
  layout->insertWidget(layout->count() - 1, panel);  // above the closing stretch
  panel->show();
  return panel;
}

std::vector<TAttributePanel*> TfrmCompareCodes::Panels(QScrollArea* box) const {
  std::vector<TAttributePanel*> panels;
  QVBoxLayout* layout = BoxLayout(box);
  // Gives the panels from top to bottom. The stretch item has no widget, so its cast yields null
  // and it is skipped.
  for (int i = 0; i < layout->count(); ++i)
    if (auto* panel = dynamic_cast<TAttributePanel*>(layout->itemAt(i)->widget())) panels.push_back(panel);
  return panels;
}

void TfrmCompareCodes::AddQualifier(QScrollArea* box, const Ref<ISMConcept>& smConcept) {
  if (!smConcept) return;
  TStringList ids;
  GetAttributeIdsForTopLevel(ConceptIdToTopLevelConcept(smConcept->GetColumn8Text()), ids, smConcept.get());
  TStringList names;
  // Names are added in the order of ids, so the index picked from the names also selects the id.
  // Sorting or filtering just one of the lists would add the wrong attribute.
  for (int32_t i = 0; i < ids.Count(); ++i) names.Add(ConceptIdToRelationshipName(ids.Strings(i)));
  const int32_t index = GetFramework()->GetPopup()->SelectFromTStrings(names, "Select Qualifier");
  // An index outside the list counts as no choice, and no panel is added.
  if (index < 0 || index >= ids.Count()) return;
  // Marked as a qualifier, the panel takes part in the next comparison as soon as it has a value.
  AddPanel(ids.Strings(index), box, true);
}

// Combines the canonical form with what the user added: with three entries in the form and two
// qualifier panels, one of them blank, one item is offered to the list. The panels are read at
// each call, so values changed since the last run are picked up.
Ref<IsmCanonicalList> TfrmCompareCodes::ListOf(const Ref<ISMConcept>& smConcept, QScrollArea* box) {
  const Ref<IsmCanonicalList> list = GetSMCache()->GetCanonicalForm(smConcept->GetConceptId(), true);
  // The concept's own attributes are in its form already: qualifiers only.
  for (TAttributePanel* panel : Panels(box)) {
    if (!panel->IsQualifier()) continue;
    const std::string value = panel->GetValueText();
    if (value.empty()) continue;
    Ref<IsmCanonicalItem> item(new TsmCanonicalItem(panel->Relationship(), value));
    list->Add(item.get(), false);
  }
  return list;
}

void TfrmCompareCodes::Execute() {
  // Emptied before the lists are built, so an error on the way cannot leave the report of an
  // earlier run standing beside new input.
  edResults->clear();
  if (!FConcept1 || !FConcept2) return;
  const Ref<IsmCanonicalList> list1 = ListOf(FConcept1, sbConcept1);
  const Ref<IsmCanonicalList> list2 = ListOf(FConcept2, sbConcept2);
  const std::string a = FConcept1->GetPreferredTerm();
  const std::string b = FConcept2->GetPreferredTerm();
  auto flag = [](bool value) { return std::string(value ? "True" : "False"); };
  // The whole report is made before it shows: a failure leaves it empty.
  TStringList lines;
  lines.Add("----Equality test----");
  // The test with inheritance is run and reported only if the plain one fails.
  if (list1->Matches(list2.get(), false)) {
    lines.Add("True");
  } else {
    lines.Add("False");
    lines.Add("----Testing Equality with Inheritance----");
    lines.Add(flag(list1->Matches(list2.get(), true)));
  }
  lines.Add("----Does " + a + " include " + b + "----");
  lines.Add(flag(list1->IsContainedIn(list2.get(), false)));
  lines.Add("----Does " + a + " include " + b + " with Inheritance----");
  lines.Add(flag(list1->IsContainedIn(list2.get(), true)));
  lines.Add("----Does " + b + " include " + a + "----");
  lines.Add(flag(list2->IsContainedIn(list1.get(), false)));
  lines.Add("----Does " + b + " include " + a + " with inheritance----");
  lines.Add(flag(list2->IsContainedIn(list1.get(), true)));
  lines.Add("----Is " + a + " a child of " + b + "----");
  // Asked of the concepts themselves and not of the lists, so added qualifiers have no influence
  // on the two child tests.
  lines.Add(flag(FConcept1->HasAncestor(FConcept2->GetConceptId())));
  lines.Add("----Is " + b + " a child of " + a + "----");
  lines.Add(flag(FConcept2->HasAncestor(FConcept1->GetConceptId())));
  lines.Add("----------------------");
  // Both lists are written out as they were compared, with the qualifiers added by ListOf.
  list1->WriteTo(lines);
  lines.Add("----------------------");
  list2->WriteTo(lines);
  QStringList text;
  for (int32_t i = 0; i < lines.Count(); ++i) text << ToQString(lines.Strings(i));
  edResults->setPlainText(text.join('\n'));
}

void ShowCompareCodes() {
  auto form = std::make_unique<TfrmCompareCodes>(QApplication::activeWindow());
  // Blocks until the window is closed; the form is then destroyed together with its concepts and
  // panels.
  form->exec();
}
