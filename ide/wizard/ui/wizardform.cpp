/*
 * Walks the user through a template's parameters one page at a time. page_ selects the entry of
 * parameters_ being answered. Handlers store an answer with SetChoice and SetValue, then Step runs
 * Refresh, which expands the template for that page with the form as its presenter, writes the
 * text to the memo and the linked editor, and reports whether the page is the last one. The
 * presenter methods swap the controls in the shared row. Answer and page have to be stored before
 * Step, because the expansion reads both; LinkedEditor has to be set before SetTemplate, which
 * already writes text.
 */
#include "ide/wizard/ui/wizardform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include "framework/ui/selectionbox.h"
#include "ide/common_ui/connectguarded.h"
#include "platform/dialogs.h"

namespace {

// Strings inside the wizard are UTF-8 std::string; fromStdString decodes them, and toStdString in
// the handlers encodes them again.
QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFZUDAZ_WIZARD2::TFZUDAZ_WIZARD2(QWidget* parent) : QDialog(parent) {
  setObjectName("FZUDAZ_WIZARD2");
  setWindowTitle("ZUDAZ Wizard");
  resize(821, 516);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  TemplateTree = new QTreeWidget(this);
  TemplateTree->setObjectName("TemplateTree");
  TemplateTree->setHeaderHidden(true);
  SyntaxMemo1 = new QPlainTextEdit(this);
  SyntaxMemo1->setObjectName("SyntaxMemo1");
  SyntaxMemo1->setReadOnly(true);
  SyntaxMemo1->setFont(QFont("Courier New"));
  upper->addWidget(TemplateTree, 1);
  upper->addWidget(SyntaxMemo1, 3);
  layout->addLayout(upper, 1);

  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel->setFixedHeight(120);
  auto* panelLayout = new QVBoxLayout(panel);
  TemplateTitle = new QLabel(panel);
  TemplateTitle->setObjectName("TemplateTitle");
  TemplateTitle->setAlignment(Qt::AlignCenter);
  panelLayout->addWidget(TemplateTitle);
  auto* parameterRow = new QHBoxLayout;
  SelectLabel = new QLabel(panel);
  SelectLabel->setObjectName("SelectLabel");
  SelectBox = new QComboBox(panel);
  SelectBox->setObjectName("SelectBox");
  SelectBox->setEditable(false);  // a fixed list, no typing or completion
  CheckBox1 = new QCheckBox(panel);
  CheckBox1->setObjectName("CheckBox1");
  LookupCombo = new TebSelectionComboBase(panel);
  LookupCombo->setObjectName("LookupCombo");
  ebButtonEdit1 = new QWidget(panel);
  ebButtonEdit1->setObjectName("ebButtonEdit1");
  auto* buttonEdit = new QHBoxLayout(ebButtonEdit1);
  buttonEdit->setContentsMargins(0, 0, 0, 0);
  ButtonEditText = new QLineEdit(ebButtonEdit1);
  ButtonEditText->setObjectName("ebButtonEdit1Text");
  ButtonEditButton = new QToolButton(ebButtonEdit1);
  ButtonEditButton->setObjectName("ebButtonEdit1Button");
  ButtonEditButton->setText("...");
  buttonEdit->addWidget(ButtonEditText);
  buttonEdit->addWidget(ButtonEditButton);
  // All five share one row; HideParameterControls and the Show methods decide which of them a page
  // displays.
  for (QWidget* w : {static_cast<QWidget*>(SelectLabel), static_cast<QWidget*>(SelectBox),
                     static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(LookupCombo), ebButtonEdit1})
    parameterRow->addWidget(w);
  parameterRow->addStretch();
  panelLayout->addLayout(parameterRow);
  auto* buttons = new QHBoxLayout;
  BackButton = new QPushButton("<< &Back", panel);
  BackButton->setObjectName("BackButton");
  NextButton = new QPushButton("&Next >>", panel);
  NextButton->setObjectName("NextButton");
  // Enter presses this button while no other auto-default button has the focus.
  NextButton->setDefault(true);
  CancelButton = new QPushButton("&Cancel", panel);
  CancelButton->setObjectName("CancelButton");
  buttons->addWidget(BackButton);
  buttons->addWidget(NextButton);
  buttons->addStretch();
  buttons->addWidget(CancelButton);
  panelLayout->addLayout(buttons);
  layout->addWidget(panel);

  actBack = new QAction("<< &Back", this);
  actBack->setObjectName("actBack");
  actNext = new QAction("&Next >>", this);
  actNext->setObjectName("actNext");
  actCancel = new QAction("&Cancel", this);
  actCancel->setObjectName("actCancel");
  actSearch = new QAction("&Search", this);
  actSearch->setObjectName("actSearch");

  ConnectGuarded(actBack, &QAction::triggered, this, [this] { actBackExecute(); });
  ConnectGuarded(actNext, &QAction::triggered, this, [this] { actNextExecute(); });
  ConnectGuarded(BackButton, &QPushButton::clicked, this, [this] { actBack->trigger(); });
  // At the last page the button's result OK closes the form, after the text
  // is written once more: a pick made there ("...") is only stored so far.
  ConnectGuarded(NextButton, &QPushButton::clicked, this, [this] {
    // actNextExecute returns at once when complete_ is set, so closing with OK happens only in
    // this handler.
    if (!complete_) {
      actNext->trigger();
      return;
    }
    // Written without showing the page again: an empty lookup page would reopen its dialog.
    TakeTypedLookup();
    Refresh(false);
    accept();
  });
  ConnectGuarded(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
  // activated comes from the user's picks alone, so setCurrentIndex in ShowChoiceBox does not
  // count as an answer.
  ConnectGuarded(SelectBox, &QComboBox::activated, this, [this](int index) { SelectBoxSelect(index); });
  ConnectGuarded(CheckBox1, &QCheckBox::clicked, this, [this](bool checked) {
    if (!showing_) CheckBox1Click(checked);
  });
  ConnectGuarded(ButtonEditButton, &QToolButton::clicked, this, [this] {
    if (lookupBound_) eventLookupDialog();
  });
  // Typing is an answer as a pick is: with no terminology server it is the only one.
  ConnectGuarded(ButtonEditText, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited is not emitted by setText, so filling the field from ShowLookupEdit or
    // eventLookupDialog does not come back here. Each keystroke stores the text, but the preview
    // waits for the next Refresh.
    if (lookupBound_) SetValue(text.toStdString());
  });
  LookupCombo->SetOnFilterChanged([this](QObject*) { RunGuarded([this] { LookupComboFilterChanged(); }); });
  LookupCombo->SetOnNeedDisplayText([this](QObject*, int row, int, std::string& text) {
    // The combo holds no rows itself; it asks for each text here. A row outside lookupItems_ gets
    // an empty text.
    text = row >= 0 && row < lookupItems_.Count() ? lookupItems_[row] : "";
  });
  LookupCombo->SetOnItemSelected([this](QObject*) { RunGuarded([this] { LookupComboItemSelected(); }); });

  HideParameterControls();
  SelectLabel->hide();
  SetPage(0);
}

TFZUDAZ_WIZARD2::~TFZUDAZ_WIZARD2() = default;

// The Show methods call this first, so flags of the previous page cannot leak into the next.
// SelectLabel and currentLookup_ are left as they are: each page sets the label itself.
void TFZUDAZ_WIZARD2::HideParameterControls() {
  SelectBox->hide();
  CheckBox1->hide();
  LookupCombo->hide();
  ebButtonEdit1->hide();
  lookupBound_ = false;
  lookupShown_ = false;
}

// Reset runs first so that answers to an earlier template do not reach the new one. The element is
// kept as a plain pointer and has to outlive its use here. With null or an element of another name
// the form stays blank.
void TFZUDAZ_WIZARD2::SetTemplate(const TXMLNode* element) {
  templateElement_ = element;
  Reset();
  if (element && element->Name() == "Template") {
    const std::string title = element->GetAttribute("title");
    TemplateTitle->setText(Text(title));
    setWindowTitle(Text("ZUDAZ Wizard - " + title));
    // Reset emptied parameters_, and this first expansion receives the empty list;
    // RunTemplateWizard reads its count only afterwards.
    SetFinished(Refresh());
  }
}

void TFZUDAZ_WIZARD2::Reset() {
  SyntaxMemo1->clear();
  TemplateTitle->clear();
  SelectLabel->hide();
  SelectBox->hide();
  SetParameterCount(0);
  SetPage(0);
}

// Without a template there is nothing to ask, so the answer is true. Otherwise the page is
// compared with the counter Expand was given: if it ends at 2, page 1 returns false and page 2
// true; if it stays at -1, page 0 is already finished.
bool TFZUDAZ_WIZARD2::Refresh(bool showPage) {
  if (!templateElement_) return true;
  int32_t counter = -1;
  const TXMLNode* root = templateElement_->Document() ? templateElement_->Document()->Root() : nullptr;
  // Without a presenter the expansion has no way to touch the controls or open a dialog; only the
  // text is produced.
  TTemplateExpansion expansion(parameters_, showPage ? this : nullptr, root);
  const std::string text = expansion.Expand(*templateElement_, counter, page_);
  SetPreview(text);
  return page_ >= counter;
}

// The whole text is replaced on each call, so nothing from an earlier answer remains. The memo is
// filled even when it is hidden.
void TFZUDAZ_WIZARD2::SetPreview(const std::string& text) {
  SyntaxMemo1->setPlainText(Text(text));
  if (!LinkedEditor) return;
  // The editor holds bytes (8-bit mode): the text goes in unchanged.
  LinkedEditor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // The message takes a length in bytes, which is what size() gives: a two-byte UTF-8 letter
  // counts as 2.
  if (!text.empty())
    LinkedEditor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                                text.data());
}

// Flag and caption change together, because complete_ decides whether the button steps on or
// closes the form.
void TFZUDAZ_WIZARD2::SetFinished(bool finished) {
  complete_ = finished;
  NextButton->setText(finished ? "&Finish" : "&Next >>");
}

// Only moves the index; the caller refreshes. page_ may lie at or past the parameter count, as
// page 0 of an empty list does, so code that calls GetState tests the range first.
void TFZUDAZ_WIZARD2::SetPage(int32_t page) {
  page_ = page;
  BackButton->setEnabled(page > 0);
  actBack->setEnabled(page > 0);
}

void TFZUDAZ_WIZARD2::SetChoice(int32_t choice) {
  if (page_ < parameters_.Count()) parameters_.GetState(page_).Choice = choice;
}

int32_t TFZUDAZ_WIZARD2::GetChoice() { return page_ < parameters_.Count() ? parameters_.GetState(page_).Choice : 0; }

std::string TFZUDAZ_WIZARD2::GetValue() { return page_ < parameters_.Count() ? parameters_.GetState(page_).Value : ""; }

// Later parameters may depend on this one: an answer on page 1 of four resets pages 2 and 3, even
// if the value is the same as before. Choice of the current page is untouched, so callers may set
// it before or after.
void TFZUDAZ_WIZARD2::SetValue(const std::string& value) {
  if (page_ >= parameters_.Count()) return;
  parameters_.GetState(page_).Value = value;
  for (int32_t i = page_ + 1; i < parameters_.Count(); ++i) parameters_.GetState(i).Reset();
}

void TFZUDAZ_WIZARD2::Trace() {
  DiagnosticLog("Set Param Index " + std::to_string(page_) + " " + std::to_string(GetChoice()) + " \"" + GetValue() +
                "\"");
}

// Expands for the current page and answer, then sets the button from the result.
void TFZUDAZ_WIZARD2::Step() { SetFinished(Refresh()); }

void TFZUDAZ_WIZARD2::actNextExecute() {
  if (complete_) return;
  // Has to come before SetPage: it writes to the state at page_, and after the move the answer
  // would land on the next parameter.
  TakeTypedLookup();
  SetPage(page_ + 1);
  Step();
}

void TFZUDAZ_WIZARD2::actBackExecute() {
  if (page_ <= 0) return;
  // A typed filter is settled for the page being left. If that yields an answer, SetValue resets
  // the later parameters; the move back itself does not call it.
  TakeTypedLookup();
  SetPage(page_ - 1);
  Step();
}

void TFZUDAZ_WIZARD2::SelectBoxSelect(int index) {
  SetChoice(index);
  // The text is read before Step, since the refresh may call ShowChoiceBox, which clears the box.
  SetValue(SelectBox->itemText(index).toStdString());
  Trace();
  selecting_ = true;
  // The destructor clears selecting_ on every way out, also when Step throws. Until then
  // Selecting() tells the expansion that this refresh comes from a pick.
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{selecting_};
  Step();
}

// The answer is stored twice: as Choice 1 or 0 and as the text "true" or "false".
void TFZUDAZ_WIZARD2::CheckBox1Click(bool checked) {
  SetChoice(checked ? 1 : 0);
  SetValue(checked ? "true" : "false");
  Trace();
  Step();
}

// Refills lookupItems_ before the count is set, because the combo draws its row texts from that
// list. A page without Results keeps its rows.
void TFZUDAZ_WIZARD2::LookupComboFilterChanged() {
  if (page_ >= parameters_.Count() || !parameters_.GetState(page_).Results) return;
  parameters_.GetState(page_).FilterStrings(lookupItems_, LookupCombo->GetFilter());
  LookupCombo->SetItemCount(lookupItems_.Count());
}

// Choice becomes the first row of the parameter's own strings that SameText matches, not a row of
// the filtered lookupItems_. With rows A, B, B the text B gives 1; a text that matches no row
// gives -1.
void TFZUDAZ_WIZARD2::TakeLookupAnswer(const std::string& text) {
  SetValue(text);
  int32_t choice = -1;
  if (page_ < parameters_.Count()) {
    TStringList& strings = parameters_.GetState(page_).GetStrings();
    for (int32_t i = 0; i < strings.Count() && choice < 0; ++i)
      if (SameText(strings[i], text)) choice = i;
  }
  SetChoice(choice);
}

void TFZUDAZ_WIZARD2::TakeTypedLookup() {
  if (!lookupShown_ || page_ >= parameters_.Count()) return;
  TParameterState& state = parameters_.GetState(page_);
  // A field that equals the stored value holds no unfinished typing.
  if (LookupCombo->text().toStdString() == state.Value) return;
  TStringList left;
  if (state.Results) state.FilterStrings(left, LookupCombo->GetFilter());
  // One remaining row is taken as the answer; none, or two and more, leave the stored one.
  if (left.Count() == 1) TakeLookupAnswer(left[0]);
  LookupCombo->SetFilter("");
  // state refers to the live entry, so this shows the new answer if one was just taken and the old
  // one otherwise.
  LookupCombo->SetDisplayText(state.Value);
}

// The picked text goes into the field first and is read back from there. Field and stored value
// then agree, and TakeTypedLookup does not mistake the pick for typing.
void TFZUDAZ_WIZARD2::LookupComboItemSelected() {
  LookupCombo->SetDisplayText(LookupCombo->GetSelectedText());
  TakeLookupAnswer(LookupCombo->text().toStdString());
  selecting_ = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{selecting_};
  Step();
}

// A lookup that returns false or no item leaves the answer alone. The result is only stored,
// without a Step, so the preview follows at the next page change or at Finish.
void TFZUDAZ_WIZARD2::eventLookupDialog() {
  if (!currentLookup_) return;
  Ref<IZudazWizardLookupItem> item;
  if (!currentLookup_->Lookup(item) || !item) return;
  ButtonEditText->setText(Text(item->GetText()));
  SetValue(item->GetText());
}

// ---- Presentation ----

void TFZUDAZ_WIZARD2::ShowChoiceBox(const std::string& label, const std::vector<std::string>& options,
                                    int32_t selected) {
  HideParameterControls();
  SelectLabel->setText(Text(label));
  SelectLabel->show();
  SelectBox->clear();
  for (const std::string& option : options) SelectBox->addItem(Text(option));
  SelectBox->setCurrentIndex(selected);
  SelectBox->show();
}

// The caption sits on the check box itself, so the separate label is hidden.
void TFZUDAZ_WIZARD2::ShowCheckBox(const std::string& caption, bool checked) {
  HideParameterControls();
  SelectLabel->hide();
  showing_ = true;
  CheckBox1->setText(Text(caption));
  CheckBox1->setChecked(checked);
  showing_ = false;
  CheckBox1->show();
}

// Prepares the control only; its rows arrive through SetLookupRows. lookupShown_ lets
// TakeTypedLookup act on this page.
void TFZUDAZ_WIZARD2::ShowLookupCombo(const std::string& label, bool clearFilter,
                                      const Ref<IZudazWizardLookup>& lookup) {
  HideParameterControls();
  SelectLabel->setText(Text(label));
  SelectLabel->show();
  LookupCombo->show();
  lookupShown_ = true;
  if (clearFilter) LookupCombo->SetFilter("");
  currentLookup_ = lookup;
}

// The rows are stored before the count, since the combo reads their texts from lookupItems_.
void TFZUDAZ_WIZARD2::SetLookupRows(const TStringList& rows, const std::string& text) {
  lookupItems_ = rows;
  LookupCombo->SetItemCount(lookupItems_.Count());
  LookupCombo->SetDisplayText(text);
}

// lookupBound_ makes the "..." button and typing count as answers until the next
// HideParameterControls.
void TFZUDAZ_WIZARD2::ShowLookupEdit(const std::string& label, const std::string& value,
                                     const Ref<IZudazWizardLookup>& lookup) {
  HideParameterControls();
  SelectLabel->setText(Text(label));
  SelectLabel->show();
  ButtonEditText->setText(Text(value));
  ebButtonEdit1->show();
  currentLookup_ = lookup;
  lookupBound_ = true;
}

// Skips the lookupBound_ test the button makes; it needs only a current lookup, and does nothing
// without one.
void TFZUDAZ_WIZARD2::OpenLookupDialog() { eventLookupDialog(); }

// ---- Running and the menu ----

int RunTemplateWizard(const TXMLNode* element, QsciScintilla* editor, QWidget* host) {
  auto form = std::make_unique<TFZUDAZ_WIZARD2>();
  if (host) {
    const QPoint origin = host->mapToGlobal(QPoint(0, 0));
    // The form has no parent, so it is placed in screen coordinates: a host at (100, 200) puts it
    // at (110, 190) with the host's size.
    form->setGeometry(origin.x() + 10, origin.y() - 10, host->width(), host->height());
  }
  // Set before SetTemplate, whose first refresh already writes into the editor.
  form->LinkedEditor = editor;
  form->SyntaxMemo1->hide();
  form->TemplateTree->hide();
  form->SetTemplate(element);
  // Without parameters SetTemplate has already written the final text, so there is nothing to ask.
  const int result = form->ParameterCount() == 0 ? QDialog::Accepted : form->exec();
  if (editor && result == QDialog::Accepted) editor->setModified(true);
  return result;
}

// Elements of other names are skipped, and a null menu or element adds nothing. The items belong
// to the menu and are deleted with it, while the elements they point to are not owned.
void BuildTemplateMenu(QMenu* parent, const TXMLNode* element, const std::function<void(TTBTemplateItem*)>& click) {
  if (!parent || !element) return;
  const TXMLNodeList& children = element->Children();
  for (int32_t i = 0; i < children.ElementCount(); ++i) {
    const TXMLNode* child = children.GetElement(i);
    if (child->Name() == "Template") {
      auto* item = new TTBTemplateItem(Text(child->GetAttribute("title")), parent);
      item->Template = child;
      // click is captured by value, so it still exists when the item is chosen long after this
      // call.
      ConnectGuarded(item, &QAction::triggered, parent, [item, click] {
        if (click) click(item);
      });
      parent->addAction(item);
    } else if (child->Name() == "Category") {
      QMenu* sub = parent->addMenu(Text(child->GetAttribute("title")));
      // Categories may nest to any depth; each level fills its own submenu.
      BuildTemplateMenu(sub, child, click);
    }
  }
}
