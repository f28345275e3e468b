/*
 * Builds two settings pages and moves values between their controls and an IPKIConfig. Reload
 * fills the controls and clears the modified mark, a user's click or typing sets it, and Save
 * writes nothing unless it is set. The setup page runs its three buttons through actions whose
 * work is wrapped, so that a thrown error ends in a message box. Before the settings are saved or
 * the key manager opens, the keyring file typed in the field is taken over, since both depend on
 * the store it names.
 */
#include "security/pki/ui/pkisetup.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "platform/dialogs.h"
#include "security/pki/key_manager/certrefresher.h"

namespace {

// Signing scheme items and their strategy numbers.
const uint8_t kSchemes[] = {1, 2, 5};

// Runs an action's work; a failure is shown, as the editor shows its own.
void Guarded(const std::function<void()>& work) {
  // The work is started by a Qt signal, and Qt does not support exceptions that leave a slot, so
  // they stop here. EAbort is caught before the general case and ends the work without a message.
  try {
    work();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    MessageBox(ExceptionMessage(e), kPKISetupCaption, MB_OK | MB_ICONERROR);
  }
}

QPushButton* ActionButton(const char* name, QAction* action, QWidget* parent) {
  auto* button = new QPushButton(action->text(), parent);
  button->setObjectName(name);
  // In a dialog, Enter pressed in a line edit would otherwise click an auto-default button.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  // The button is the context object, so the connection ends with the button. Later changes are
  // passed on, but the action's state at this moment is not copied.
  QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
  return button;
}

}  // namespace

// ---- The radio group --------------------------------------------------------------

TPKIRadioGroup::TPKIRadioGroup(const char* name, const char* caption, const std::vector<const char*>& items,
                               QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  for (size_t i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setObjectName(QString("%1_%2").arg(name).arg(i));
    // The id is the position in items, so checkedId is directly the item index, or -1 while no
    // button is checked. In rgHash, "SHA1 Hash" gets id 1 and the object name rgHash_1.
    group_->addButton(button, static_cast<int>(i));
    layout->addWidget(button);
    items_.push_back(button);
  }
}

int TPKIRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TPKIRadioGroup::SetItemIndex(int index) {
  // An index outside the list leaves the group as it was. The group is exclusive, so checking one
  // button clears the others, and setChecked emits no clicked signal, so the page is not marked as
  // modified.
  if (index >= 0 && index < static_cast<int>(items_.size())) items_[static_cast<size_t>(index)]->setChecked(true);
}

std::string TPKIRadioGroup::ItemText() const {
  const int index = ItemIndex();
  return index < 0 ? std::string() : FromQString(items_[static_cast<size_t>(index)]->text());
}

// ---- The page contract ------------------------------------------------------------

void TPKIConfigFrame::Help() {
  MessageBox("Sorry no help is available.", kPKISetupCaption, MB_OK | MB_ICONINFORMATION);
}

void TPKIConfigFrame::Activate() {
  if (controller_ && controller_->HelpButton) controller_->HelpButton->setEnabled(false);
}

void TPKIConfigFrame::SetModified(bool value) {
  // The flag is set even without a controller, because Save depends on it. With a controller,
  // AddModifiedFrame is also called for a page that is already marked, as happens with the second
  // typed character.
  modified_ = value;
  if (!controller_) return;
  if (value)
    controller_->AddModifiedFrame(this);
  else
    controller_->RemoveModifiedFrame(this);
}

// ---- PKI Setup --------------------------------------------------------------------

TFrPKISetup::TFrPKISetup() {
  setObjectName("FrPKISetup");
  cbPKIAvailable = new QCheckBox("PKI Available", this);
  cbPKIAvailable->setObjectName("cbPKIAvailable");
  // Shown only: whether the toolkit loads.
  cbPKIAvailable->setAttribute(Qt::WA_TransparentForMouseEvents);
  cbPKIAvailable->setFocusPolicy(Qt::NoFocus);
  ebLabel1 = new QLabel("Keyring File", this);
  ebLabel1->setObjectName("ebLabel1");
  edKeyring = new QLineEdit(this);
  edKeyring->setObjectName("edKeyring");
  Label1 = new QLabel("Default Key name", this);
  Label1->setObjectName("Label1");
  edDefaultKeyName = new QLineEdit(this);
  edDefaultKeyName->setObjectName("edDefaultKeyName");
  edDefaultKeyName->setReadOnly(true);
  cbxSign = new QCheckBox("Sign Reports with PKI if Possible", this);
  cbxSign->setObjectName("cbxSign");
  cbReferrals = new QCheckBox("Sign Referrals with PKI if Possible", this);
  cbReferrals->setObjectName("cbReferrals");
  cbxHash = new QCheckBox("Use Hash if no PKI Key", this);
  cbxHash->setObjectName("cbxHash");
  rgSigning = new TPKIRadioGroup("rgSigning", "Signing Scheme", {"Quendrix V1", "Quendrix V2", "Australian Standard"},
                                 this);
  rgHash = new TPKIRadioGroup("rgHash", "Default Hash", {"MD5 Hash", "SHA1 Hash"}, this);

  actEditKeyring = new QAction("&Edit Keyring", this);
  actEditKeyring->setObjectName("actEditKeyring");
  actRefresh = new QAction("LDAP Refresh", this);
  actRefresh->setObjectName("actRefresh");
  actOptions = new QAction("&Options", this);
  actOptions->setObjectName("actOptions");
  connect(actEditKeyring, &QAction::triggered, this, [this] { Guarded([this] { EditKeyring(); }); });
  connect(actRefresh, &QAction::triggered, this, [this] { Guarded([this] { Refresh(); }); });
  connect(actOptions, &QAction::triggered, this, [this] { Guarded([this] { Options(); }); });
  btnKeyring = ActionButton("btnKeyring", actEditKeyring, this);
  ebButton1 = ActionButton("ebButton1", actRefresh, this);
  ebButton2 = ActionButton("ebButton2", actOptions, this);

  // Only what the user does marks the page: loading sets the controls quietly.
  for (QCheckBox* box : {cbxSign, cbReferrals, cbxHash})
    connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
  for (TPKIRadioGroup* group : {rgSigning, rgHash})
    connect(group->Buttons(), &QButtonGroup::buttonClicked, this, [this] { SetModified(true); });
  // textChanged also fires when Load sets the text, which keeps Edit Keyring in step with the
  // field. textEdited fires for the user's typing alone, so loading does not mark the page.
  connect(edKeyring, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
  connect(edKeyring, &QLineEdit::textEdited, this, [this] { SetModified(true); });

  auto* grid = new QGridLayout();
  grid->addWidget(ebLabel1, 0, 0);
  grid->addWidget(edKeyring, 0, 1);
  grid->addWidget(btnKeyring, 0, 2);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(edDefaultKeyName, 1, 1);
  auto* groups = new QHBoxLayout();
  groups->addWidget(rgSigning);
  groups->addWidget(rgHash);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(ebButton1);
  buttons->addWidget(ebButton2);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbPKIAvailable);
  layout->addLayout(grid);
  layout->addWidget(cbxSign);
  layout->addWidget(cbReferrals);
  layout->addWidget(cbxHash);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  layout->addStretch(1);
  resize(480, 340);
}

TFrPKISetup::~TFrPKISetup() = default;

IPKIConfig& TFrPKISetup::Config() {
  if (!config_) {
    // The leading :: is needed, as the page's own GetFramework method hides the global function.
    // The settings object chosen here is kept in config_, so SetFramework has to come before the
    // first call of Config; a later framework does not replace it.
    const Ref<IFramework> defaultFramework = ::GetFramework();
    if (!data_ || data_.get() == defaultFramework.get())
      config_ = GetPKIConfig();
    else
      config_ = Ref<IPKIConfig>(new TPKIConfig(data_));
  }
  return *config_;
}

TPKI& TFrPKISetup::PKI1() {
  if (!pki_) pki_ = std::make_unique<TPKI>();
  return *pki_;
}

void TFrPKISetup::UpdateActions() {
  const bool available = IsPKIAvailable();
  actEditKeyring->setEnabled(available && !edKeyring->text().isEmpty());
  actRefresh->setEnabled(available);
  // An action reports a change only when its state really changes, and new buttons start out
  // enabled, so both buttons are set directly as well.
  btnKeyring->setEnabled(actEditKeyring->isEnabled());
  ebButton1->setEnabled(actRefresh->isEnabled());
}

void TFrPKISetup::Load() {
  IPKIConfig& config = Config();
  cbPKIAvailable->setChecked(IsPKIAvailable());
  edKeyring->setText(ToQString(config.GetKeyringFile()));
  edDefaultKeyName->setText(ToQString(config.GetDefaultKey()));
  cbxSign->setChecked(config.GetSignMessages());
  cbReferrals->setChecked(config.GetSignReferrals());
  // Scheme 2 checks item 1 and scheme 5 checks item 2; another number, 1 included, checks item 0.
  // Save maps the items back through kSchemes, so the two must change together.
  switch (config.GetDefaultSignature()) {
    case 2: rgSigning->SetItemIndex(1); break;
    case 5: rgSigning->SetItemIndex(2); break;
    default: rgSigning->SetItemIndex(0); break;
  }
  // One stored number drives two controls. 0 clears the box and leaves the radio group alone, 4
  // checks item 1, and another value checks item 0.
  cbxHash->setChecked(true);
  switch (config.GetDefaultHash()) {
    case 0: cbxHash->setChecked(false); break;
    case 4: rgHash->SetItemIndex(1); break;
    default: rgHash->SetItemIndex(0); break;
  }
  UpdateActions();
}

void TFrPKISetup::Reload() {
  Load();
  SetModified(false);
}

void TFrPKISetup::Save() {
  if (!modified_) return;
  IPKIConfig& config = Config();
  // This comes first: if it throws, the settings are not written, and the page stays modified
  // because the mark is cleared by the last line.
  TakeKeyringFile();
  config.SetSignMessages(cbxSign->isChecked());
  config.SetSignReferrals(cbReferrals->isChecked());
  const int scheme = rgSigning->ItemIndex();
  config.SetDefaultSignature(scheme == 0 ? kSchemes[0] : scheme == 1 ? kSchemes[1] : kSchemes[2]);
  // An unchecked box stores 0 whatever the radio group shows. A checked one stores 4 for item 1
  // and 3 otherwise, also when no radio button is checked.
  config.SetDefaultHash(!cbxHash->isChecked() ? 0 : rgHash->ItemIndex() == 1 ? 4 : 3);
  config.Save();
  SetModified(false);
}

void TFrPKISetup::EditKeyring() {
  if (!actEditKeyring->isEnabled()) return;
  // The view reads the store the settings name: the field's file first.
  TakeKeyringFile();
  Config().Save();
  PKI1().ShowKeyManager();
  // The key manager can change the process-wide settings, for instance the default key, so the
  // controls are read again.
  Load();
}

void TFrPKISetup::TakeKeyringFile() {
  IPKIConfig& config = Config();
  const std::string file = FromQString(edKeyring->text());
  // An unchanged name ends here, so saving other settings does not reopen the store.
  if (file == config.GetKeyringFile()) return;
  config.SetKeyringFile(file);
  // The process's store follows, made as the first use makes one when missing.
  if (data_ && data_.get() != ::GetFramework().get()) return;
  MakeKeyRingIfMissing(file, config.GetPassphrase());
  // A PKI interface that already exists is switched to the new file at once; without one, nothing
  // is opened here.
  if (GetPKIInterfaceIfMade()) PKI1().OpenKeyRing(file, config.GetPassphrase());
}

void TFrPKISetup::Refresh() {
  if (!actRefresh->isEnabled()) return;
  int32_t count = 0;
  {
    // The cursor object lives until the block ends, so the hourglass is gone before the message
    // waits for the user.
    const Ref<IInterface> wait = HourglassCursor();
    TCertificateRefresher refresher;
    count = refresher.RefreshAll();
  }
  MessageBox(std::to_string(count) + " Certificates were refreshed", kPKISetupCaption, MB_OK | MB_ICONINFORMATION);
}

void TFrPKISetup::Options() { EditConfigFrameAt(kPKIOptionsFrame, kPKIOptionsCaption, nullptr, data_, this); }

// ---- PKI Options ------------------------------------------------------------------

TframePKIConfigOptions::TframePKIConfigOptions() {
  setObjectName("framePKIConfigOptions");
  chklOptions = new QGroupBox("Options", this);
  chklOptions->setObjectName("chklOptions");
  auto* inner = new QVBoxLayout(chklOptions);
  const char* captions[] = {"Allow Expired CRL", "Allow No CRL", "Allow Expired Certificates",
                            "Disable Chain Checking"};
  // Box i stands for kOptionValues[i]: the captions and the values must keep the same order and
  // number.
  for (size_t i = 0; i < 4; ++i) {
    auto* box = new QCheckBox(captions[i], chklOptions);
    box->setObjectName(QString("chklOptions_%1").arg(i));
    connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
    inner->addWidget(box);
    Items.push_back(box);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chklOptions);
  layout->addStretch(1);
  resize(320, 200);
}

void TframePKIConfigOptions::Reload() {
  // Always the process-wide settings, whichever framework the page was given.
  config_ = GetPKIConfig();
  const uint8_t options = config_->GetOptions();
  for (size_t i = 0; i < Items.size(); ++i) Items[i]->setChecked((options & kOptionValues[i]) != 0);
  SetModified(false);
}

void TframePKIConfigOptions::Save() {
  if (!modified_) return;
  if (!config_) config_ = GetPKIConfig();
  // Built from zero, so a bit outside the four values is stored as clear. With the first and third
  // boxes checked, the result is pkiAllowExpiredCRL | pkiAllowExpiredCertificates.
  uint8_t options = 0;
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i]->isChecked()) options |= kOptionValues[i];
  config_->SetOptions(options);
  config_->Save();
  SetModified(false);
}
