/*
 * Builds the settings pages for servers, server groups, logging and specific servers, and moves
 * their values between Qt controls and the global settings storage. The base class sets the
 * sequence: Reload calls Load with change tracking off, edits reach Changed, and Save runs Check,
 * then Write, then UpdateFile. The server and group pages edit in-memory copies, where current_
 * says which entry the controls show; it has to be right before a list selection changes, because
 * the selection handler copies the controls back into that entry. Deletions and renames are held
 * back until Write, which also carries a server's new name into the groups, the default and the
 * specific servers.
 */
#include "transport/ui/configframeforms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QVBoxLayout>

#include "framework/app/encryption.h"
#include "framework/app/threadmanager.h"
#include "framework/core/checksums.h"
#include "framework/core/configlist.h"
#include "framework/net/tsl_socket.h"
#include "framework/ui/qttext.h"
#include "platform/sysutils.h"
#include "transport/serverdefs.h"
#include "transport/smtpclient.h"
#include "transport/ui/configframes.h"

namespace {

constexpr uint8_t kErrorSeverity = 2;
// The section of the servers particular traffic goes to.
constexpr char kSpecificServersSection[] = "SERVER";

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QComboBox* NewCombo(QWidget* parent, const char* name, bool editable) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  return combo;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// MatchFixedString ignores case, so a stored "mllp" selects the entry "MLLP". Without a match an
// editable combo takes the text as typed, while a fixed one keeps its present choice.
void SetText(QComboBox* combo, const std::string& text) {
  const int index = combo->findText(ToQString(text), Qt::MatchFixedString);
  if (index >= 0) combo->setCurrentIndex(index);
  else if (combo->isEditable()) combo->setEditText(ToQString(text));
}

std::string Text(const QLineEdit* edit) { return Trim(FromQString(edit->text())); }
std::string Text(const QComboBox* combo) { return Trim(FromQString(combo->currentText())); }

// The names below prefix among the storage's sections, in stored order.
std::vector<std::string> SectionsUnder(IebStorage& storage, const std::string& prefix) {
  TStringList sections;
  storage.ReadSections(sections);
  std::vector<std::string> names;
  for (int32_t i = 0; i < sections.Count(); ++i) {
    const std::string& section = sections[i];
    // The size test is strict, so a section named exactly like the prefix yields no empty name.
    // The prefix is compared without case, and the rest keeps its stored spelling: with prefix
    // "AB", a section "abXy" gives "Xy".
    if (section.size() > prefix.size() && SameText(section.substr(0, prefix.size()), prefix))
      names.push_back(section.substr(prefix.size()));
  }
  return names;
}

}  // namespace

// ---- the contract ----------------------------------------------------------

TTransportConfigPage::TTransportConfigPage() : errors_(std::make_unique<TebErrorHandler>(nullptr)) {
  resize(460, 380);
}

// A framework given to the page wins over the global one. Missing storage throws here, so callers
// can dereference the result without a test of their own.
Ref<IebStorage> TTransportConfigPage::Storage() const {
  Ref<IFramework> fw = framework_ ? framework_ : ::GetFramework();
  Ref<IebStorage> storage = fw->GetGlobalStorage();
  if (!storage) throw Exception("No global settings storage");
  return storage;
}

// Fills the controls from storage and marks the page unmodified. If Load throws, the modified
// state stays as it was and the exception goes on to the caller.
void TTransportConfigPage::Reload() {
  // Setting controls fires the same signals as a user's edit; while this is set, Changed ignores
  // them.
  loading_ = true;
  try {
    Load(*Storage());
  } catch (...) {
    // Must be reset on failure too, or Changed would go on ignoring real edits after a failed
    // load.
    loading_ = false;
    throw;
  }
  loading_ = false;
  modified_ = false;
  if (controller_) controller_->RemoveModifiedFrame(this);
}

// These pages have no help page of their own.
void TTransportConfigPage::Activate() {
  if (controller_ && controller_->HelpButton) controller_->HelpButton->setEnabled(false);
}

// The change signals and the methods that edit the lists end up here. It runs again for further
// edits of a page already marked, as with one call per keystroke.
void TTransportConfigPage::Changed() {
  if (loading_) return;
  modified_ = true;
  if (controller_) controller_->AddModifiedFrame(this);
}

// Check comes before the first write, so a refused page leaves the storage as it was. EAbort then
// stops the caller after the errors have been shown, and modified_ stays true so that Save can be
// tried again.
void TTransportConfigPage::Save() {
  if (!modified_) return;
  errors_->Clear();
  Check(*errors_);
  if (errors_->Count() > 0) {
    errors_->ShowErrors();
    throw EAbort();
  }
  Ref<IebStorage> storage = Storage();
  Write(*storage);
  storage->UpdateFile();
  // This has to follow Write: TfraServerSetup::Write may put a renamed default into its combo,
  // whose signal calls Changed and marks the page again. If Write or UpdateFile throws, the page
  // remains modified.
  modified_ = false;
  if (controller_) controller_->RemoveModifiedFrame(this);
}

// ---- server set-up -----------------------------------------------------------

TfraServerSetup::TfraServerSetup() {
  setObjectName(kServerSetupFrame);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  lbServers_ = new QListWidget(this);
  lbServers_->setObjectName("lbServers");
  left->addWidget(lbServers_);
  // One above the other: the fields get the width of the editor's page area.
  QPushButton* add = NewButton(this, "btnAdd", "Add");
  QPushButton* rename = NewButton(this, "btnRename", "Rename");
  QPushButton* del = NewButton(this, "btnDelete", "Delete");
  for (QPushButton* button : {add, rename, del}) left->addWidget(button);
  layout->addLayout(left, 1);

  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Within the editor's page area a long label goes above its field.
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  edHost_ = NewEdit(this, "edHost");
  edPort_ = NewEdit(this, "edPort");
  cbProtocol_ = NewCombo(this, "cbProtocol", false);
  cbProtocol_->addItems({"MLLP", "HTTP", "HTTPS"});
  edPath_ = NewEdit(this, "edPath");
  cbEncryption_ = NewCombo(this, "cbEncryption", false);
  edKeyName_ = NewEdit(this, "edKeyName");
  edSigningKey_ = NewEdit(this, "edSigningKey");
  edTimeout_ = NewEdit(this, "edTimeout");
  edMaxReply_ = NewEdit(this, "edMaxReply");
  cbDefault_ = NewCombo(this, "cbDefault", true);
  form->addRow("Host", edHost_);
  form->addRow("Port", edPort_);
  form->addRow("Protocol", cbProtocol_);
  form->addRow("Path", edPath_);
  form->addRow("Encryption", cbEncryption_);
  form->addRow("Key name", edKeyName_);
  form->addRow("Signing key", edSigningKey_);
  form->addRow("Timeout (ms)", edTimeout_);
  form->addRow("Max reply (bytes)", edMaxReply_);
  form->addRow("Default server or group", cbDefault_);
  QPushButton* test = NewButton(this, "btnTest", "Test");
  lblTestResult_ = new QLabel(this);
  lblTestResult_->setObjectName("lblTestResult");
  lblTestResult_->setWordWrap(true);
  form->addRow(test, lblTestResult_);
  layout->addLayout(form, 2);

  // The order matters: current_ still names the row being left when KeepServer runs, and
  // ShowServer then moves it to the new row. The other way round, the edits of the old row would
  // be lost.
  connect(lbServers_, &QListWidget::currentRowChanged, this, [this](int row) {
    KeepServer();
    ShowServer(row);
  });
  // textEdited fires for typing but not for setText, so filling these fields does not count as a
  // change. The combo signals below also fire for changes made by code and depend on loading_ to
  // be ignored.
  for (QLineEdit* edit : {edHost_, edPort_, edPath_, edKeyName_, edSigningKey_, edTimeout_, edMaxReply_})
    connect(edit, &QLineEdit::textEdited, this, [this] { Changed(); });
  for (QComboBox* combo : {cbProtocol_, cbEncryption_})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  // This combo is editable, so its text is watched instead of its index; that covers both a typed
  // name and a picked one.
  connect(cbDefault_, &QComboBox::currentTextChanged, this, [this] { Changed(); });
  connect(add, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Add Server", "Server name", QLineEdit::Normal, "", &ok);
    if (ok) AddServer(FromQString(name));
  });
  connect(rename, &QPushButton::clicked, this, [this] {
    if (current_ < 0) return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Rename Server", "Server name", QLineEdit::Normal,
                                               ToQString(servers_[current_].Name), &ok);
    if (ok) RenameServer(FromQString(name));
  });
  connect(del, &QPushButton::clicked, this, [this] { DeleteServer(); });
  connect(test, &QPushButton::clicked, this, [this] { TestServer(); });
}

// Values are read as strings, numbers included, so a stored port or timeout that is no number can
// be shown as it stands and then refused by Check.
void TfraServerSetup::Load(IebStorage& storage) {
  servers_.clear();
  deleted_.clear();
  for (const std::string& name : SectionsUnder(storage, kServerSectionPrefix)) {
    const std::string section = kServerSectionPrefix + name;
    TServer s;
    // Stored is the name the section has in storage, Name the one being edited. Equal means not
    // renamed, different means renamed since the last save, and an empty Stored means there is no
    // section yet.
    s.Stored = s.Name = name;
    s.Host = storage.ReadString(section, "HOST", "");
    s.Port = storage.ReadString(section, "PORT", "");
    s.Protocol = storage.ReadString(section, "PROTOCOL", "MLLP");
    s.Path = storage.ReadString(section, "PATH", "/hl7/");
    s.Encryption = storage.ReadString(section, "ENCRYPTION", "None");
    s.KeyName = storage.ReadString(section, "KEY_NAME", "");
    s.SigningKey = storage.ReadString(section, "SIGNING_KEY", "Default");
    s.Timeout = storage.ReadString(section, "TIMEOUT", std::to_string(kDefaultServerTimeout));
    s.MaxReply = storage.ReadString(section, "MAX_REPLY", std::to_string(kDefaultMaxReply));
    servers_.push_back(std::move(s));
  }
  cbEncryption_->clear();
  cbEncryption_->addItem("None");
  // Without an encryption manager the list holds just "None". The null engine is left out because
  // "None" already heads the list.
  if (Ref<IEncryptionManager> manager = GetEncryptionManager()) {
    TStringList engines;
    manager->ListEngines(engines);
    for (int32_t i = 0; i < engines.Count(); ++i)
      if (!IsNullEngineName(engines[i])) cbEncryption_->addItem(ToQString(engines[i]));
  }
  // Must come before the list is cleared: clearing can fire currentRowChanged, and KeepServer
  // would then copy the old controls into one of the freshly loaded servers.
  current_ = -1;
  lbServers_->clear();
  for (const TServer& s : servers_) lbServers_->addItem(ToQString(s.Name));
  // The names have to be in the combo before the stored default is looked up among them.
  FillDefaults();
  SetText(cbDefault_, Trim(storage.ReadString(kServersSection, "DEFAULT", "")));
  lblTestResult_->clear();
  // Selecting row 0 fires the handler, which calls ShowServer. An empty list has no row to select,
  // so the controls are blanked and disabled directly.
  if (!servers_.empty()) lbServers_->setCurrentRow(0);
  else ShowServer(-1);
}

// Rebuilds the choices from the servers in memory and the groups in storage, keeping the text on
// show. After a rename the text may still be the old name; NamesAfterSave translates it when the
// page is checked or saved.
void TfraServerSetup::FillDefaults() {
  // The earlier value is put back at the end, not false, because this also runs inside Load, where
  // changes must stay ignored until Reload is done.
  const bool wasLoading = loading_;
  loading_ = true;
  const QString text = cbDefault_->currentText();
  cbDefault_->clear();
  cbDefault_->addItem("");
  for (const TServer& s : servers_) cbDefault_->addItem(ToQString(s.Name));
  for (const std::string& group : SectionsUnder(*Storage(), kGroupSectionPrefix)) cbDefault_->addItem(ToQString(group));
  // Clearing and refilling the combo replaced its text, so it is restored here, even when it
  // matches none of the entries.
  cbDefault_->setEditText(text);
  loading_ = wasLoading;
}

// Shows one server and makes it current. An index outside the list, such as the -1 of an empty
// selection, becomes -1: the fields show an empty server and are disabled. It does not save the
// controls first; callers that need that call KeepServer.
void TfraServerSetup::ShowServer(int index) {
  const bool wasLoading = loading_;
  loading_ = true;
  current_ = index >= 0 && index < static_cast<int>(servers_.size()) ? index : -1;
  const TServer empty;
  const TServer& s = current_ >= 0 ? servers_[current_] : empty;
  edHost_->setText(ToQString(s.Host));
  edPort_->setText(ToQString(s.Port));
  SetText(cbProtocol_, s.Protocol.empty() ? "MLLP" : UpperCase(Trim(s.Protocol)));
  edPath_->setText(ToQString(s.Path));
  SetText(cbEncryption_, s.Encryption.empty() ? "None" : s.Encryption);
  edKeyName_->setText(ToQString(s.KeyName));
  edSigningKey_->setText(ToQString(s.SigningKey));
  edTimeout_->setText(ToQString(s.Timeout));
  edMaxReply_->setText(ToQString(s.MaxReply));
  for (QWidget* w : std::initializer_list<QWidget*>{edHost_, edPort_, cbProtocol_, edPath_, cbEncryption_, edKeyName_,
                                                    edSigningKey_, edTimeout_, edMaxReply_})
    w->setEnabled(current_ >= 0);
  loading_ = wasLoading;
}

// Copies the controls into the current server, trimmed but not validated, so " 2575 " becomes
// "2575" and a bad port is kept for Check to report. Does nothing while current_ is -1, which
// other methods use to turn it off.
void TfraServerSetup::KeepServer() {
  if (current_ < 0 || current_ >= static_cast<int>(servers_.size())) return;
  TServer& s = servers_[current_];
  s.Host = Text(edHost_);
  s.Port = Text(edPort_);
  s.Protocol = Text(cbProtocol_);
  s.Path = Text(edPath_);
  s.Encryption = Text(cbEncryption_);
  s.KeyName = Text(edKeyName_);
  s.SigningKey = Text(edSigningKey_);
  s.Timeout = Text(edTimeout_);
  s.MaxReply = Text(edMaxReply_);
}

// The open server's edits are kept first, since the controls are about to show another one. The
// new entry gets the same defaults as Load uses for missing keys, and Stored is not set, as it has
// no section yet.
void TfraServerSetup::AddServer(const std::string& name) {
  KeepServer();
  TServer s;
  s.Name = Trim(name);
  s.Protocol = "MLLP";
  s.Path = "/hl7/";
  s.Encryption = "None";
  s.SigningKey = "Default";
  s.Timeout = std::to_string(kDefaultServerTimeout);
  s.MaxReply = std::to_string(kDefaultMaxReply);
  servers_.push_back(std::move(s));
  current_ = -1;  // the new row's selection must not copy the controls over it
  lbServers_->addItem(ToQString(servers_.back().Name));
  FillDefaults();
  // Fires the selection handler, which shows the new server. The signals from filling the fields
  // are ignored, hence the explicit Changed afterwards.
  lbServers_->setCurrentRow(static_cast<int>(servers_.size()) - 1);
  Changed();
}

// Changes the name in memory alone. With "A" renamed to "B", Stored stays "A" until Write has
// moved the section, and RenamedTo relies on that difference.
void TfraServerSetup::RenameServer(const std::string& name) {
  if (current_ < 0) return;
  servers_[current_].Name = Trim(name);
  lbServers_->item(current_)->setText(ToQString(servers_[current_].Name));
  FillDefaults();
  Changed();
}

void TfraServerSetup::DeleteServer() {
  if (current_ < 0) return;
  const int index = current_;
  // The section is erased in Write, so leaving without saving loses nothing. A server that was
  // never stored has no section to erase. The stored name is queued, not the edited one, because
  // storage still knows it by that name.
  if (!servers_[index].Stored.empty()) deleted_.push_back(servers_[index].Stored);
  servers_.erase(servers_.begin() + index);
  // Taking the item out moves the selection and fires the handler; with -1 in place, KeepServer
  // cannot copy the deleted server's fields over a neighbour.
  current_ = -1;
  delete lbServers_->takeItem(index);
  FillDefaults();
  // The selection can move before the row is gone, so the handler may get an index one too high:
  // deleting row 0 of three may report row 1, which is row 0 afterwards. Asking for the current
  // row again sets current_ right.
  ShowServer(lbServers_->currentRow());
  Changed();
}

// Tries the values as they stand in the controls, saved or not. It opens a connection and closes
// it again without sending a message, so success shows that host and port answer, not that the
// protocol, path or keys are right.
void TfraServerSetup::TestServer() {
  KeepServer();
  if (current_ < 0) return;
  const TServer& s = servers_[current_];
  int32_t port = 0, timeout = kDefaultServerTimeout;
  if (!TryStrToInt(s.Port, port) || port < 1 || port > 65535) {
    lblTestResult_->setText("Port must be 1 to 65535");
    return;
  }
  // A timeout such as "abc" or "0" falls back to the default here, while Check refuses it on
  // saving. Assigning the default again covers whatever a failed parse left in the variable.
  if (!TryStrToInt(s.Timeout, timeout) || timeout <= 0) timeout = kDefaultServerTimeout;
  try {
    TtslTCPSocket socket;
    socket.SetSendTimeout(timeout);
    socket.SetReceiveTimeout(timeout);
    socket.Connect(s.Host, port);
    socket.Close();
    lblTestResult_->setText(ToQString("Connected to " + s.Host + ":" + std::to_string(port)));
  } catch (const std::exception& e) {
    // The framework's own exceptions give their text through Message(); others are read through
    // what().
    const auto* own = dynamic_cast<const Exception*>(&e);
    lblTestResult_->setText(ToQString("Failed: " + (own ? own->Message() : std::string(e.what()))));
  }
}

// Looks a name up by its stored form, without regard to case, and returns what it will be called
// after saving. The step is taken once, not repeated: if "A" and "B" trade names, "A" gives "B"
// and "B" gives "A". Names of groups, unrenamed servers and blanks come back unchanged.
std::string TfraServerSetup::RenamedTo(const std::string& name) const {
  for (const TServer& s : servers_)
    if (!s.Stored.empty() && s.Stored != s.Name && SameText(s.Stored, name)) return s.Name;
  return name;
}

// Works out the definitions as they would be after saving: servers from this page, groups from
// storage with renamed servers replaced. Check and Write both use it, so the names that are
// checked are the names that get written. A deleted server's name stays in the groups that list
// it, which lets the check see the dangling reference.
THL7DefinitionNames TfraServerSetup::NamesAfterSave(IebStorage& storage) const {
  THL7DefinitionNames names = ReadDefinitionNames(storage);
  names.Servers.clear();
  for (const TServer& s : servers_) names.Servers.push_back(s.Name);
  for (THL7GroupNames& g : names.Groups) {
    for (std::string& member : g.Members) member = RenamedTo(member);
    g.Master = RenamedTo(g.Master);
    g.Second = RenamedTo(g.Second);
  }
  names.Default = RenamedTo(Text(cbDefault_));
  return names;
}

void TfraServerSetup::Check(TebErrorHandler& errors) {
  // The server on show may have edits that are still only in the controls.
  KeepServer();
  // Names first: what the groups and the default name must still resolve once saved.
  for (const std::string& fault : CheckDefinitionNames(NamesAfterSave(*Storage())))
    errors.AddError(fault, kErrorSeverity);
  for (const TServer& s : servers_) {
    const std::string what = "Server " + s.Name;
    if (s.Host.empty()) errors.AddError(what + ": Host is empty", kErrorSeverity);
    int32_t value = 0;
    // "1" and "65535" pass; "0", "65536", an empty field and text are refused.
    if (!TryStrToInt(s.Port, value) || value < 1 || value > 65535)
      errors.AddError(what + ": Port must be 1 to 65535", kErrorSeverity);
    if (!TryStrToInt(s.Timeout, value) || value <= 0) errors.AddError(what + ": Timeout must be above 0", kErrorSeverity);
    if (!TryStrToInt(s.MaxReply, value) || value <= 0)
      errors.AddError(what + ": Max reply must be above 0", kErrorSeverity);
    // An empty path passes. KeepServer trims the ends of the path on show, so for that server this
    // finds blanks inside it, as in "/hl7 /in".
    if (s.Path.find_first_of(" \t\r\n") != std::string::npos)
      errors.AddError(what + ": Path may not hold blanks", kErrorSeverity);
  }
}

void TfraServerSetup::Write(IebStorage& storage) {
  // Taken before anything is written, while Stored still differs from Name; once the two are made
  // equal below, RenamedTo no longer finds a rename.
  const THL7DefinitionNames after = NamesAfterSave(storage);
  // A renamed server keeps every key of its section, shown here or not
  // (CAFILE among them): all are read before any section goes, so that two
  // servers trading names lose nothing.
  std::vector<std::pair<const TServer*, std::vector<std::pair<std::string, std::string>>>> kept;
  for (const TServer& s : servers_) {
    // New servers have no old section, and unrenamed ones keep theirs in place, so neither needs
    // copying.
    if (s.Stored.empty() || s.Stored == s.Name) continue;
    const std::string section = kServerSectionPrefix + s.Stored;
    TStringList keys;
    storage.ReadSection(section, keys);
    std::vector<std::pair<std::string, std::string>> values;
    for (int32_t i = 0; i < keys.Count(); ++i) values.emplace_back(keys[i], storage.ReadString(section, keys[i], ""));
    // The pointer aims into servers_, so that vector must not grow or shrink before the last use
    // of kept.
    kept.emplace_back(&s, std::move(values));
  }
  // All erasing comes before all writing, because a freed name may be in use again. If "B" is
  // deleted and "A" becomes "B", section B goes first, then A, and then A's keys are written to B;
  // erasing later would destroy the new section.
  for (const std::string& name : deleted_) storage.EraseSection(kServerSectionPrefix + name);
  for (const auto& [server, values] : kept) storage.EraseSection(kServerSectionPrefix + server->Stored);
  // The old keys go in first, so that the edited fields written below replace their old values
  // while keys without a field survive.
  for (const auto& [server, values] : kept)
    for (const auto& [key, value] : values) storage.WriteString(kServerSectionPrefix + server->Name, key, value);
  for (TServer& s : servers_) {
    const std::string section = kServerSectionPrefix + s.Name;
    storage.WriteString(section, "HOST", s.Host);
    storage.WriteString(section, "PORT", s.Port);
    storage.WriteString(section, "PROTOCOL", s.Protocol);
    storage.WriteString(section, "PATH", s.Path);
    storage.WriteString(section, "ENCRYPTION", s.Encryption);
    storage.WriteString(section, "KEY_NAME", s.KeyName);
    storage.WriteString(section, "SIGNING_KEY", s.SigningKey);
    storage.WriteString(section, "TIMEOUT", s.Timeout);
    storage.WriteString(section, "MAX_REPLY", s.MaxReply);
  }
  // What named a renamed server names it by its new name: the groups, the
  // default, and the servers particular traffic goes to.
  if (!kept.empty()) {
    for (const THL7GroupNames& g : after.Groups) {
      const std::string section = kGroupSectionPrefix + g.Name;
      std::string members;
      // The comma goes before each member but the first: A and B give "A,B", and no members give
      // an empty string.
      for (const std::string& member : g.Members) members += (members.empty() ? "" : ",") + member;
      // The lists are compared rather than the strings; when they are equal, the group's stored
      // text is left untouched.
      if (SplitServerNames(storage.ReadString(section, "MEMBERS", "")) != g.Members)
        storage.WriteString(section, "MEMBERS", members);
      for (auto [key, value] : {std::pair<const char*, const std::string*>{"MASTER", &g.Master}, {"SECOND", &g.Second}})
        if (Trim(storage.ReadString(section, key, "")) != *value) storage.WriteString(section, key, *value);
    }
    TStringList keys;
    storage.ReadSection(kSpecificServersSection, keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
      const std::string value = Trim(storage.ReadString(kSpecificServersSection, keys[i], ""));
      // The whole value has to equal the old name, apart from case. Text that merely contains the
      // name is not changed.
      if (!value.empty() && RenamedTo(value) != value)
        storage.WriteString(kSpecificServersSection, keys[i], RenamedTo(value));
    }
  }
  // From here on storage uses the new names. This ends the renames, so it must follow the last
  // call of RenamedTo; without it the next save would try to move the sections again.
  for (TServer& s : servers_) s.Stored = s.Name;
  deleted_.clear();
  storage.WriteString(kServersSection, "DEFAULT", after.Default);
  // Refills the choices with the saved names but keeps the old text, so the default is set again
  // under its new name.
  FillDefaults();
  SetText(cbDefault_, after.Default);
  CloseAllConnections();
}

// ---- server groups -------------------------------------------------------------

TfraServerGroups::TfraServerGroups() {
  setObjectName(kServerGroupsFrame);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  lbGroups_ = new QListWidget(this);
  lbGroups_->setObjectName("lbGroups");
  left->addWidget(lbGroups_);
  auto* groupButtons = new QHBoxLayout;
  QPushButton* add = NewButton(this, "btnAddGroup", "Add");
  QPushButton* del = NewButton(this, "btnDeleteGroup", "Delete");
  groupButtons->addWidget(add);
  groupButtons->addWidget(del);
  left->addLayout(groupButtons);
  layout->addLayout(left);

  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("Members, in order", this));
  lbMembers_ = new QListWidget(this);
  lbMembers_->setObjectName("lbMembers");
  right->addWidget(lbMembers_);
  // Two rows, so that the page fits the editor's page area.
  auto* addRow = new QHBoxLayout;
  // Not editable, so a member can only be picked from the servers that Load found in storage.
  cbServer_ = NewCombo(this, "cbServer", false);
  QPushButton* addMember = NewButton(this, "btnAddMember", "Add");
  addRow->addWidget(cbServer_, 1);
  addRow->addWidget(addMember);
  right->addLayout(addRow);
  auto* memberButtons = new QHBoxLayout;
  QPushButton* removeMember = NewButton(this, "btnRemoveMember", "Remove");
  QPushButton* up = NewButton(this, "btnUp", "Up");
  QPushButton* down = NewButton(this, "btnDown", "Down");
  for (QPushButton* b : {removeMember, up, down}) memberButtons->addWidget(b);
  right->addLayout(memberButtons);
  auto* form = new QFormLayout;
  cbMaster_ = NewCombo(this, "cbMaster", false);
  cbSecond_ = NewCombo(this, "cbSecond", false);
  form->addRow("Master", cbMaster_);
  form->addRow("Second", cbSecond_);
  right->addLayout(form);
  layout->addLayout(right, 1);

  // The group being left is stored before current_ moves on, as on the server page.
  connect(lbGroups_, &QListWidget::currentRowChanged, this, [this](int row) {
    KeepGroup();
    ShowGroup(row);
  });
  for (QComboBox* combo : {cbMaster_, cbSecond_})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  connect(add, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Add Group", "Group name", QLineEdit::Normal, "", &ok);
    if (ok) AddGroup(FromQString(name));
  });
  connect(del, &QPushButton::clicked, this, [this] { DeleteGroup(); });
  connect(addMember, &QPushButton::clicked, this, [this] { AddMember(); });
  connect(removeMember, &QPushButton::clicked, this, [this] { RemoveMember(); });
  connect(up, &QPushButton::clicked, this, [this] { MoveMember(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveMember(1); });
}

// Server names come from storage, so a server added on the server page can be chosen here once it
// has been saved and this page is loaded again.
void TfraServerGroups::Load(IebStorage& storage) {
  groups_.clear();
  deleted_.clear();
  servers_ = SectionsUnder(storage, kServerSectionPrefix);
  for (const std::string& name : SectionsUnder(storage, kGroupSectionPrefix)) {
    const std::string section = kGroupSectionPrefix + name;
    TGroup g;
    g.Stored = g.Name = name;
    TConfigList members;
    // Both separators are accepted, though Write stores commas. Blank entries are dropped: "A,
    // B;;C" gives A, B and C.
    members.Split(storage.ReadString(section, "MEMBERS", ""), ",;");
    for (int32_t i = 0; i < members.Count(); ++i)
      if (!Trim(members[i]).empty()) g.Members.push_back(Trim(members[i]));
    g.Master = Trim(storage.ReadString(section, "MASTER", ""));
    g.Second = Trim(storage.ReadString(section, "SECOND", ""));
    groups_.push_back(std::move(g));
  }
  for (QComboBox* combo : {cbServer_, cbMaster_, cbSecond_}) {
    combo->clear();
    // The blank entry lets a group go without a master or second. The combo for adding members
    // does without it, as an empty member makes no sense.
    if (combo != cbServer_) combo->addItem("");
    for (const std::string& server : servers_) combo->addItem(ToQString(server));
  }
  // Reset before the clear, so that a selection signal cannot make KeepGroup overwrite a group
  // just loaded.
  current_ = -1;
  lbGroups_->clear();
  for (const TGroup& g : groups_) lbGroups_->addItem(ToQString(g.Name));
  if (!groups_.empty()) lbGroups_->setCurrentRow(0);
  else ShowGroup(-1);
}

void TfraServerGroups::ShowGroup(int index) {
  const bool wasLoading = loading_;
  loading_ = true;
  current_ = index >= 0 && index < static_cast<int>(groups_.size()) ? index : -1;
  const TGroup empty;
  const TGroup& g = current_ >= 0 ? groups_[current_] : empty;
  lbMembers_->clear();
  for (const std::string& member : g.Members) lbMembers_->addItem(ToQString(member));
  // A stored name that is no server stays visible, so that saving refuses it.
  for (auto [combo, value] : {std::pair<QComboBox*, const std::string*>{cbMaster_, &g.Master}, {cbSecond_, &g.Second}}) {
    int at = combo->findText(ToQString(*value), Qt::MatchFixedString);
    if (at < 0) {
      // Added at the end and selected. Without it a fixed combo could not show the unknown name,
      // and KeepGroup would replace it with another choice unseen. The entry stays in the combo
      // until the next Load.
      combo->addItem(ToQString(*value));
      at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{lbMembers_, cbServer_, cbMaster_, cbSecond_})
    w->setEnabled(current_ >= 0);
  loading_ = wasLoading;
}

// Members are read back from the list widget in the order shown. That is why adding, removing and
// moving members change the widget alone and leave groups_ to this method.
void TfraServerGroups::KeepGroup() {
  if (current_ < 0 || current_ >= static_cast<int>(groups_.size())) return;
  TGroup& g = groups_[current_];
  g.Members.clear();
  for (int i = 0; i < lbMembers_->count(); ++i) g.Members.push_back(FromQString(lbMembers_->item(i)->text()));
  g.Master = Text(cbMaster_);
  g.Second = Text(cbSecond_);
}

void TfraServerGroups::AddGroup(const std::string& name) {
  KeepGroup();
  TGroup g;
  g.Name = Trim(name);
  groups_.push_back(std::move(g));
  // Keeps the selection signal from copying the previous group's controls into the new group.
  current_ = -1;
  lbGroups_->addItem(ToQString(groups_.back().Name));
  lbGroups_->setCurrentRow(static_cast<int>(groups_.size()) - 1);
  Changed();
}

void TfraServerGroups::DeleteGroup() {
  if (current_ < 0) return;
  const int index = current_;
  if (!groups_[index].Stored.empty()) deleted_.push_back(groups_[index].Stored);
  groups_.erase(groups_.begin() + index);
  // As with servers, removing the row fires the handler, which must not store the deleted group's
  // controls in another group.
  current_ = -1;
  delete lbGroups_->takeItem(index);
  ShowGroup(lbGroups_->currentRow());
  Changed();
}

// Does not look for duplicates; the list goes to CheckDefinitionNames in Check. The new row is
// selected so that Up and Down act on it at once.
void TfraServerGroups::AddMember() {
  if (current_ < 0 || cbServer_->currentText().isEmpty()) return;
  lbMembers_->addItem(cbServer_->currentText());
  lbMembers_->setCurrentRow(lbMembers_->count() - 1);
  Changed();
}

void TfraServerGroups::RemoveMember() {
  const int row = lbMembers_->currentRow();
  if (current_ < 0 || row < 0) return;
  delete lbMembers_->takeItem(row);
  Changed();
}

// Moves the selected member by delta, -1 for up and 1 for down. Moves past either end are ignored:
// with three members, row 2 and delta 1 give 3, which is refused.
void TfraServerGroups::MoveMember(int delta) {
  const int row = lbMembers_->currentRow();
  const int to = row + delta;
  if (current_ < 0 || row < 0 || to < 0 || to >= lbMembers_->count()) return;
  QListWidgetItem* item = lbMembers_->takeItem(row);
  // The target needs no correction for the item taken out. From A, B, C, moving row 0 down leaves
  // B, C, and inserting at 1 gives B, A, C; moving up works the same way.
  lbMembers_->insertItem(to, item);
  lbMembers_->setCurrentRow(to);
  Changed();
}

// Checks this page's groups against the servers and default name in storage, so removing a group
// that the default still names can be noticed. Unsaved edits on the server page are not seen.
void TfraServerGroups::Check(TebErrorHandler& errors) {
  KeepGroup();
  THL7DefinitionNames names = ReadDefinitionNames(*Storage());
  names.Groups.clear();
  for (const TGroup& g : groups_) names.Groups.push_back(THL7GroupNames{g.Name, g.Members, g.Master, g.Second});
  for (const std::string& fault : CheckDefinitionNames(names)) errors.AddError(fault, kErrorSeverity);
}

void TfraServerGroups::Write(IebStorage& storage) {
  // Erased before the groups are written, so that a group deleted and added again under the same
  // name keeps its new section.
  for (const std::string& name : deleted_) storage.EraseSection(kGroupSectionPrefix + name);
  for (const TGroup& g : groups_)
    if (!g.Stored.empty() && g.Stored != g.Name) storage.EraseSection(kGroupSectionPrefix + g.Stored);
  for (TGroup& g : groups_) {
    const std::string section = kGroupSectionPrefix + g.Name;
    std::string members;
    for (const std::string& member : g.Members) members += (members.empty() ? "" : ",") + member;
    storage.WriteString(section, "MEMBERS", members);
    storage.WriteString(section, "MASTER", g.Master);
    storage.WriteString(section, "SECOND", g.Second);
    // The group now has a section, so deleting it later queues that section for erasing.
    g.Stored = g.Name;
  }
  deleted_.clear();
  CloseAllConnections();
}

// ---- logging -------------------------------------------------------------------

namespace {

QSpinBox* NewSpin(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  // The range also limits values set by code, not just typed ones.
  spin->setRange(minimum, maximum);
  return spin;
}

}  // namespace

TfraLogging::TfraLogging() {
  setObjectName(kLoggingFrame);
  auto* form = new QFormLayout(this);
  // Below 2 the log would drop errors.
  edLogLevel_ = NewSpin(this, "edLogLevel", 2, 9);
  edLogMaxSize_ = NewSpin(this, "edLogMaxSize", 1, 2000000000);
  edLogMaxParts_ = NewSpin(this, "edLogMaxParts", 1, 1000);
  edLogSetup_ = NewEdit(this, "edLogSetup");
  edSQLLog_ = NewEdit(this, "edSQLLog");
  edAdmin_ = NewEdit(this, "edAdmin");
  edFrom_ = NewEdit(this, "edFrom");
  edSMTPHost_ = NewEdit(this, "edSMTPHost");
  form->addRow("Log level", edLogLevel_);
  form->addRow("Log file size", edLogMaxSize_);
  form->addRow("Log file parts", edLogMaxParts_);
  form->addRow("Log setup", edLogSetup_);
  form->addRow("SQL log", edSQLLog_);
  form->addRow("Administrator e-mail", edAdmin_);
  form->addRow("Sender e-mail", edFrom_);
  form->addRow("SMTP host", edSMTPHost_);
  // valueChanged and textChanged also fire when Load fills the controls; loading_ keeps that from
  // marking the page modified.
  for (QSpinBox* spin : {edLogLevel_, edLogMaxSize_, edLogMaxParts_})
    connect(spin, &QSpinBox::valueChanged, this, [this] { Changed(); });
  for (QLineEdit* edit : {edLogSetup_, edSQLLog_, edAdmin_, edFrom_, edSMTPHost_})
    connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
}

// The spin boxes pull stored numbers into their range, so a stored log level of 0 is shown as 2.
// The stored value stays until an edit leads to a save.
void TfraLogging::Load(IebStorage& storage) {
  edLogLevel_->setValue(storage.ReadInteger("GENERAL", "LOGLEVEL", 2));
  edLogMaxSize_->setValue(storage.ReadInteger("GENERAL", "LOGMAXSIZE", 4000));
  edLogMaxParts_->setValue(storage.ReadInteger("GENERAL", "LOGMAXPARTS", 3));
  edLogSetup_->setText(ToQString(storage.ReadString("GENERAL", "LOGSETUP", "")));
  edSQLLog_->setText(ToQString(storage.ReadString("GENERAL", "SQL_LOG", "")));
  edAdmin_->setText(ToQString(storage.ReadString("EMAIL", "ADMIN", "")));
  edFrom_->setText(ToQString(storage.ReadString("EMAIL", "FROM", "")));
  edSMTPHost_->setText(ToQString(storage.ReadString("EMAIL", "SMTPHOST", "")));
}

// Empty addresses and an empty SMTP host pass, which lets these settings be left unset.
void TfraLogging::Check(TebErrorHandler& errors) {
  for (auto [field, edit] : {std::pair<const char*, QLineEdit*>{"Administrator e-mail", edAdmin_}, {"Sender e-mail", edFrom_}}) {
    const std::string address = Text(edit);
    if (!address.empty() && !CheckEmailAddress(address))
      errors.AddError(std::string(field) + ": " + address + " is not an e-mail address", kErrorSeverity);
  }
  // The e-mail thread reads the host with the same parser; one it refuses sends nothing.
  if (const std::string host = Text(edSMTPHost_); !host.empty()) {
    try {
      // The result is not used; the call is made for the exception that a malformed host raises.
      ParseSmtpHost(host);
    } catch (const ESmtpHostError& e) {
      errors.AddError("SMTP host: " + e.Message(), kErrorSeverity);
    }
  }
}

void TfraLogging::Write(IebStorage& storage) {
  storage.WriteInteger("GENERAL", "LOGLEVEL", edLogLevel_->value());
  storage.WriteInteger("GENERAL", "LOGMAXSIZE", edLogMaxSize_->value());
  storage.WriteInteger("GENERAL", "LOGMAXPARTS", edLogMaxParts_->value());
  storage.WriteString("GENERAL", "LOGSETUP", Text(edLogSetup_));
  storage.WriteString("GENERAL", "SQL_LOG", Text(edSQLLog_));
  storage.WriteString("EMAIL", "ADMIN", Text(edAdmin_));
  storage.WriteString("EMAIL", "FROM", Text(edFrom_));
  storage.WriteString("EMAIL", "SMTPHOST", Text(edSMTPHost_));
  // Comes after the last value is written, so the hook can read the new settings from storage.
  // Save calls UpdateFile later, so the hook must not count on the file being up to date.
  CallLoggingSavedHook();
}

// ---- specific servers ------------------------------------------------------------

TfraSpecificServers::TfraSpecificServers() {
  setObjectName(kSpecificServersFrame);
  auto* form = new QFormLayout(this);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  struct TRow {
    const char* key;
    const char* name;
    const char* caption;
    // True gives an editable combo that offers server and group names, false a plain text field.
    bool server;
  };
  static const TRow rows[] = {
      {"MASTER_FILES", "cbMasterFiles", "Master files", true},
      {"CANCER_REG_IDS", "edCancerRegIDs", "Cancer registry identifiers", false},
      {"CANCER_REG_HD", "edCancerRegHD", "Cancer registry facility (HD)", false},
      {"CANCER_REG_XCN", "edCancerRegXCN", "Cancer registry recipients (XCN)", false},
      {"GATEWAY_TO_FORWARD_ALL_MESSAGES_FOR_ZDLS_MANAGED_BY_THIS_GATEWAY", "cbGateway", "Gateway for its directory entries", true},
      {"MIMS", "cbMIMS", "MIMS", true},
      {"STF_SERVER", "cbSTFServer", "Provider directory (STF)", true},
      {"ZV_SERVER", "cbZVServer", "Central messaging server", true},
      {"TERMINOLOGY", "cbTerminology", "Terminology", true},
      {"CORVANEEHR_SERVER", "cbCorvaneEHRServer", "Health record server", true},
  };
  // Load and Write go through fields_, so a new setting needs just a row in the table above. The
  // keys are string literals, which outlive the page.
  for (const TRow& row : rows) {
    QWidget* control;
    if (row.server) {
      QComboBox* combo = NewCombo(this, row.name, true);
      connect(combo, &QComboBox::currentTextChanged, this, [this] { Changed(); });
      control = combo;
    } else {
      QLineEdit* edit = NewEdit(this, row.name);
      connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
      control = edit;
    }
    form->addRow(row.caption, control);
    fields_.push_back(TField{row.key, control});
  }
}

void TfraSpecificServers::Load(IebStorage& storage) {
  std::vector<std::string> names = SectionsUnder(storage, kServerSectionPrefix);
  // Groups follow the servers, since a setting may name either.
  for (const std::string& group : SectionsUnder(storage, kGroupSectionPrefix)) names.push_back(group);
  for (const TField& field : fields_) {
    const std::string value = storage.ReadString(kSpecificServersSection, field.Key, "");
    if (auto* combo = qobject_cast<QComboBox*>(field.Control)) {
      combo->clear();
      combo->addItem("");
      for (const std::string& name : names) combo->addItem(ToQString(name));
      // Set as text instead of picked from the list, so a stored name that is no longer a server
      // or group is still shown and is not lost on saving.
      combo->setEditText(ToQString(value));
    } else {
      // The constructor puts just combos and line edits into fields_, so what is not a combo is a
      // QLineEdit. Another kind of control would need its own branch here and in Write.
      static_cast<QLineEdit*>(field.Control)->setText(ToQString(value));
    }
  }
}

// Values are written trimmed, and a cleared field is written as an empty string rather than
// removed. TfraServerSetup::Write updates this same section when a server is renamed.
void TfraSpecificServers::Write(IebStorage& storage) {
  for (const TField& field : fields_) {
    auto* combo = qobject_cast<QComboBox*>(field.Control);
    storage.WriteString(kSpecificServersSection, field.Key,
                        combo ? Text(combo) : Text(static_cast<QLineEdit*>(field.Control)));
  }
}
