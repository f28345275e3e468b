#include "security/pki/ui/ldaplookup.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "framework/ui/widgetformview.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

namespace {

const char kCaption[] = "HIC Directory Lookup";
const char kNameHelp[] = "Surname <space> Firstname <Return>";
const char kNumberHelp[] = "PKI Number <Return>";

Ref<IebFormStorage> FormStorage() {
  if (!DefaultFrameworkRunning()) return {};
  return GetFramework()->GetFormStorage();
}

}  // namespace

TFrmHicLdapLookup::TFrmHicLdapLookup(QWidget* parent, std::optional<THicLdapServer> server)
    : QDialog(parent), server_(std::move(server)) {
  setObjectName("FrmHicLdapLookup");
  setWindowTitle(kCaption);

  lbSearchType = new QLabel(kNameHelp, this);
  lbSearchType->setObjectName("lbSearchType");
  Label3 = new QLabel("Search Type", this);
  Label3->setObjectName("Label3");
  cbxIdentifier = new QComboBox(this);
  cbxIdentifier->setObjectName("cbxIdentifier");
  cbxIdentifier->addItems({"Name", "PKI Number"});
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setToolTip("Type in 'Surname' , a space and 'Firstname' then press Enter to lookup patient");
  Label2 = new QLabel("Max", this);
  Label2->setObjectName("Label2");
  edMatches = new QLineEdit("50", this);
  edMatches->setObjectName("edMatches");
  edMatches->setToolTip(
      "Maximum values to return, set this low if working via a modem connection or want fast lookups");
  edMatches->setMaximumWidth(60);
  sbELookup = new QPushButton("Execute", this);
  sbELookup->setObjectName("sbELookup");
  sbELookup->setAutoDefault(false);
  PkiDirectoryView = new QTreeWidget(this);
  PkiDirectoryView->setObjectName("PkiDirectoryView");
  PkiDirectoryView->setToolTip(
      "Results of Search are shown here, press enter to select,  ESC to abort - Press Right Arrow for details");
  PkiDirectoryView->setHeaderLabels({"Name", "PKI Number", "DN"});
  PkiDirectoryView->setRootIsDecorated(false);
  PkiDirectoryView->setSelectionMode(QAbstractItemView::SingleSelection);
  PkiDirectoryView->header()->setStretchLastSection(false);
  PkiDirectoryView->setColumnWidth(0, 220);
  PkiDirectoryView->setColumnWidth(1, 90);
  ebDialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ebDialogButtons->setObjectName("ebDialogButtons");
  for (QAbstractButton* b : ebDialogButtons->buttons())
    if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);

  LookupAction = new QAction("Execute", this);
  LookupAction->setObjectName("LookupAction");
  AcceptFormAction = new QAction("OK", this);
  AcceptFormAction->setObjectName("AcceptFormAction");
  CancelAction = new QAction("Cancel", this);
  CancelAction->setObjectName("CancelAction");
  connect(LookupAction, &QAction::triggered, this, [this] { ExecuteLookup(); });
  connect(AcceptFormAction, &QAction::triggered, this, [this] { Accept(); });
  connect(CancelAction, &QAction::triggered, this, [this] { reject(); });
  connect(sbELookup, &QPushButton::clicked, LookupAction, &QAction::trigger);
  connect(ebDialogButtons, &QDialogButtonBox::accepted, AcceptFormAction, &QAction::trigger);
  connect(ebDialogButtons, &QDialogButtonBox::rejected, CancelAction, &QAction::trigger);
  connect(PkiDirectoryView, &QTreeWidget::itemClicked, AcceptFormAction, &QAction::trigger);
  connect(PkiDirectoryView, &QTreeWidget::itemDoubleClicked, AcceptFormAction, &QAction::trigger);
  connect(cbxIdentifier, &QComboBox::currentIndexChanged, this, [this](int index) { SearchTypeChanged(index); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { ClearResults(); });

  auto* typeRow = new QHBoxLayout();
  typeRow->addWidget(Label3);
  typeRow->addWidget(cbxIdentifier);
  typeRow->addWidget(lbSearchType, 1);
  auto* searchRow = new QHBoxLayout();
  searchRow->addWidget(Edit1, 1);
  searchRow->addWidget(sbELookup);
  searchRow->addWidget(Label2);
  searchRow->addWidget(edMatches);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(typeRow);
  layout->addLayout(searchRow);
  layout->addWidget(PkiDirectoryView, 1);
  layout->addWidget(ebDialogButtons);
  resize(560, 360);

  Edit1->installEventFilter(this);
  PkiDirectoryView->installEventFilter(this);
  Edit1->setFocus();
  UpdateActions();

  TWidgetFormView view(*this);
  const Ref<IebFormStorage> storage = FormStorage();
  if (!storage || !storage->RestoreForm(view)) setGeometry(FitToWorkArea(geometry()));
}

TFrmHicLdapLookup::~TFrmHicLdapLookup() {
  // A placement that cannot be stored is not worth a failed close.
  try {
    SavePlacement();
  } catch (const std::exception&) {
  }
}

void TFrmHicLdapLookup::SavePlacement() {
  if (placementSaved_) return;
  placementSaved_ = true;
  TWidgetFormView view(*this);
  if (const Ref<IebFormStorage> storage = FormStorage()) storage->SaveForm(view);
}

void TFrmHicLdapLookup::done(int result) {
  SavePlacement();
  QDialog::done(result);
}

QPushButton* TFrmHicLdapLookup::OKButton() const { return ebDialogButtons->button(QDialogButtonBox::Ok); }

void TFrmHicLdapLookup::UpdateActions() {
  LookupAction->setEnabled(!Busy);
  sbELookup->setEnabled(!Busy);
  AcceptFormAction->setEnabled(!Busy && ResultState != 0);
  OKButton()->setEnabled(AcceptFormAction->isEnabled());
}

void TFrmHicLdapLookup::FitColumns() { FitLastColumn(*PkiDirectoryView, -1, 50); }
void TFrmHicLdapLookup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitColumns();
}
void TFrmHicLdapLookup::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitColumns();
}

void TFrmHicLdapLookup::SearchTypeChanged(int index) {
  if (index == 0)
    lbSearchType->setText(kNameHelp);
  else if (index == 1)
    lbSearchType->setText(kNumberHelp);
  else
    throw EHL7ParameterError("Not Implemented");
}

void TFrmHicLdapLookup::ClearResults() {
  PkiDirectoryView->clear();
  ResultState = 0;
  UpdateActions();
}

bool TFrmHicLdapLookup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == Edit1) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (!Edit1->text().isEmpty() && LookupAction->isEnabled()) LookupAction->trigger();
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      CancelAction->trigger();
      return true;
    }
    return false;
  }
  if (watched == PkiDirectoryView) {
    if (key->key() == Qt::Key_Backspace) {
      Edit1->clear();
      ClearResults();
      Edit1->setFocus();
      return true;
    }
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && !(mods & (Qt::AltModifier | Qt::ControlModifier))) {
      Edit1->setText(Edit1->text() + QChar('a' + (key->key() - Qt::Key_A)));
      Edit1->setFocus();
      Edit1->setCursorPosition(Edit1->text().size());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFrmHicLdapLookup::ExecuteLookup() {
  try {
    Lookup();
  } catch (const std::exception& e) {
    ClearResults();
    MessageBox(e.what(), kCaption, MB_OK | MB_ICONERROR);
  }
}

void TFrmHicLdapLookup::Lookup() {
  ResultState = 0;
  const Ref<IInterface> wait = HourglassCursor();
  PkiDirectoryView->clear();
  Busy = true;
  UpdateActions();
  struct BusyGuard {
    TFrmHicLdapLookup* form;
    ~BusyGuard() {
      form->Busy = false;
      form->UpdateActions();
    }
  } guard{this};

  if (!lookup_) lookup_ = server_ ? std::make_unique<THicLdap>(*server_) : std::make_unique<THicLdap>();
  lookup_->ClearResults();
  // The "Max" field bounds what the server sends; text that is no positive number asks for all.
  bool numeric = false;
  const int limit = edMatches->text().trimmed().toInt(&numeric);
  const int sizeLimit = numeric && limit > 0 ? limit : 0;
  const std::string text = FromQString(Edit1->text());
  switch (cbxIdentifier->currentIndex()) {
    case 0: {
      const size_t blank = text.find(' ');
      const std::string surname = Trim(blank == std::string::npos ? text : text.substr(0, blank));
      const std::string first = blank == std::string::npos ? std::string() : Trim(text.substr(blank + 1));
      lookup_->Search(surname, first, "", "", sizeLimit);
      break;
    }
    case 1:
      lookup_->Search("", "", text, "", sizeLimit);
      break;
    default:
      throw EHL7UnknownMethod("Code missing Error!");
  }

  ldapentryList& results = lookup_->Results();
  for (size_t i = 0; i < results.Count(); ++i) {
    ldapEntry* entry = results.GetEntry(static_cast<int>(i));
    std::string surname, number, middle, first;
    THicLdap::ParseCN(entry->GetValue("CN", 0), surname, number, middle, first);
    auto* item = new QTreeWidgetItem(PkiDirectoryView);
    item->setText(0, ToQString(surname + ", " + first + " " + middle));
    item->setText(1, ToQString(number));
    item->setText(2, ToQString(entry->DN()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
    ResultState = 1;
  }
  if (ResultState == 0) {
    new QTreeWidgetItem(PkiDirectoryView, QStringList{"No matches"});
    OKButton()->setDefault(false);
  } else {
    PkiDirectoryView->setFocus();
    QTreeWidgetItem* first = PkiDirectoryView->topLevelItem(0);
    PkiDirectoryView->setCurrentItem(first);
    first->setSelected(true);
    OKButton()->setDefault(true);
  }
}

ldapEntry* TFrmHicLdapLookup::SelectedEntry() const {
  if (ResultState != 1) return nullptr;
  const QList<QTreeWidgetItem*> selected = PkiDirectoryView->selectedItems();
  if (selected.isEmpty()) return nullptr;
  return reinterpret_cast<ldapEntry*>(selected.front()->data(0, Qt::UserRole).value<quintptr>());
}

void TFrmHicLdapLookup::Accept() {
  if (ResultState != 1 || Busy) return;
  const QList<QTreeWidgetItem*> selected = PkiDirectoryView->selectedItems();
  if (selected.isEmpty()) return;
  SelectedIndex = PkiDirectoryView->indexOfTopLevelItem(selected.front());
  done(QDialog::Accepted);
}

bool TLdapLookup::Execute() {
  auto form = std::make_unique<TFrmHicLdapLookup>(nullptr, server_);
  form_ = form.get();
  const bool accepted = form->exec() == QDialog::Accepted;
  ldapEntry* chosen = accepted ? form->SelectedEntry() : nullptr;
  if (chosen) {
    kept_.push_back(ldapEntry::CreateCopy(*chosen));
    selected_ = kept_.back().get();
  }
  form_ = nullptr;
  return chosen != nullptr;
}
