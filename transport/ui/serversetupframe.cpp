/*
 * Edits the stored server definitions and the default server name. Load copies the sections into
 * servers_, whose indexes match the list rows; current_ is the row whose values the controls show,
 * or -1 for none. Edits stay in the controls until KeepServer copies them back, so a change of
 * row, a test and a check start with it. Check judges names and fields as they would stand once
 * saved. Write moves renamed sections, stores the fields and carries new names to groups, settings
 * and queued messages, using Stored, the name a server has in storage, to find its old section.
 */
#include "transport/ui/configframeforms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QVBoxLayout>
#include <utility>

#include "framework/app/encryption.h"
#include "framework/app/threadmanager.h"
#include "framework/net/tsl_socket.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "platform/sysutils.h"
#include "transport/offlineserver.h"
#include "transport/serverdefs.h"
#include "transport/ui/configframes.h"
#include "transport/ui/pageparts.h"

using namespace pageparts;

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
  lblQueueRenamed_ = new QLabel(this);
  lblQueueRenamed_->setObjectName("lblQueueRenamed");
  lblQueueRenamed_->setWordWrap(true);
  form->addRow(lblQueueRenamed_);
  layout->addLayout(form, 2);

  // KeepServer has to run while current_ still means the row being left. ShowServer then
  // overwrites the controls and moves current_, so in the other order the edits just typed would
  // be lost.
  connect(lbServers_, &QListWidget::currentRowChanged, this, [this](int row) {
    KeepServer();
    ShowServer(row);
  });
  // textEdited fires for typing but not for setText, so filling these fields in ShowServer does
  // not report a change.
  for (QLineEdit* edit : {edHost_, edPort_, edPath_, edKeyName_, edSigningKey_, edTimeout_, edMaxReply_})
    connect(edit, &QLineEdit::textEdited, this, [this] { Changed(); });
  // Unlike textEdited, this signal also fires when code changes the selection, which is why
  // ShowServer sets loading_ around its updates.
  for (QComboBox* combo : {cbProtocol_, cbEncryption_})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  connect(cbDefault_, &QComboBox::currentTextChanged, this, [this] { Changed(); });
  connect(add, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Add Server", "Server name", QLineEdit::Normal, "", &ok);
    // Cancel leaves ok false and adds nothing. An empty name confirmed with OK goes through, and
    // is refused later by Check.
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

// Replaces whatever the page held with what storage holds. Numbers are kept as the text that was
// stored, so a port that cannot be parsed is still shown and can be corrected. A missing key takes
// the default given here, for example MLLP for PROTOCOL.
void TfraServerSetup::Load(IebStorage& storage) {
  servers_.clear();
  deleted_.clear();
  for (const std::string& name : SectionsUnder(storage, kServerSectionPrefix)) {
    const std::string section = kServerSectionPrefix + name;
    TServer s;
    // Stored and Name start out equal; a later difference between them is what marks a server as
    // renamed.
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
  // Without an encryption manager the list offers just "None".
  if (Ref<IEncryptionManager> manager = GetEncryptionManager()) {
    TStringList engines;
    manager->ListEngines(engines);
    for (int32_t i = 0; i < engines.Count(); ++i)
      if (!IsNullEngineName(engines[i])) cbEncryption_->addItem(ToQString(engines[i]));
  }
  // Clearing and refilling the list can signal a row change. With current_ at -1 KeepServer does
  // nothing then, so old control text is not copied over the servers just read.
  current_ = -1;
  lbServers_->clear();
  for (const TServer& s : servers_) lbServers_->addItem(ToQString(s.Name));
  FillDefaults();
  SetText(cbDefault_, Trim(storage.ReadString(kServersSection, "DEFAULT", "")));
  lblTestResult_->clear();
  // Selecting row 0 runs the row handler, which shows that server. An empty list sends no such
  // signal, so the fields are blanked and disabled directly.
  if (!servers_.empty()) lbServers_->setCurrentRow(0);
  else ShowServer(-1);
}

// Offers a blank entry, the servers as named on the page, saved or not, and the groups in storage.
// The text in the box is left alone even if it no longer matches an entry: after MAIN is renamed
// CENTRAL the box can still say MAIN, and NamesAfterSave turns that into CENTRAL.
void TfraServerSetup::FillDefaults() {
  const bool wasLoading = loading_;
  loading_ = true;
  // Read before clear(), which also empties the edit text of an editable combo box.
  const QString text = cbDefault_->currentText();
  cbDefault_->clear();
  cbDefault_->addItem("");
  for (const TServer& s : servers_) cbDefault_->addItem(ToQString(s.Name));
  for (const std::string& group : SectionsUnder(*Storage(), kGroupSectionPrefix)) cbDefault_->addItem(ToQString(group));
  cbDefault_->setEditText(text);
  // The earlier value is put back rather than false, so a caller that is itself loading stays in
  // that state.
  loading_ = wasLoading;
}

// Makes index the current server and fills the controls from it. An index outside servers_, such
// as the -1 of an empty list, becomes -1 and shows blank, disabled fields. It does not save the
// previous server's edits; the caller sees to that.
void TfraServerSetup::ShowServer(int index) {
  const bool wasLoading = loading_;
  loading_ = true;
  current_ = index >= 0 && index < static_cast<int>(servers_.size()) ? index : -1;
  const TServer empty;
  const TServer& s = current_ >= 0 ? servers_[current_] : empty;
  edHost_->setText(ToQString(s.Host));
  edPort_->setText(ToQString(s.Port));
  // Matches the capitals of the combo box entries: a stored " http" selects HTTP, and an empty
  // value selects MLLP.
  SetText(cbProtocol_, s.Protocol.empty() ? "MLLP" : UpperCase(Trim(s.Protocol)));
  edPath_->setText(ToQString(s.Path));
  SetText(cbEncryption_, s.Encryption.empty() ? "None" : s.Encryption);
  edKeyName_->setText(ToQString(s.KeyName));
  edSigningKey_->setText(ToQString(s.SigningKey));
  edTimeout_->setText(ToQString(s.Timeout));
  edMaxReply_->setText(ToQString(s.MaxReply));
  // The element type is spelled out because the list mixes line edits and combo boxes, from which
  // no common type can be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{edHost_, edPort_, cbProtocol_, edPath_, cbEncryption_, edKeyName_,
                                                    edSigningKey_, edTimeout_, edMaxReply_})
    w->setEnabled(current_ >= 0);
  loading_ = wasLoading;
}

// Copies the controls into the current server, and does nothing when none is shown. Name and
// Stored are left alone, since they change through the rename, load and save steps.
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

// Appends a server with default settings and selects it. Stored stays empty, which tells
// DeleteServer, RenamedTo and Write that there is no section in storage to erase or move. The name
// is trimmed but not judged here; Check refuses an empty or repeated one.
void TfraServerSetup::AddServer(const std::string& name) {
  // Saves the edits of the server shown so far, because current_ is reset below and the row
  // handler will then skip it.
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
  // Triggers the row handler, which shows the new server: with two servers already listed, the new
  // one is row 2. The list item must exist by now, as must the entry in servers_.
  lbServers_->setCurrentRow(static_cast<int>(servers_.size()) - 1);
  Changed();
}

// Changes Name alone. Stored keeps the old name until Write has moved the section and updated what
// refers to it.
void TfraServerSetup::RenameServer(const std::string& name) {
  if (current_ < 0) return;
  servers_[current_].Name = Trim(name);
  lbServers_->item(current_)->setText(ToQString(servers_[current_].Name));
  FillDefaults();
  Changed();
}

// Removes the server from the page at once, and from storage on the next Write.
void TfraServerSetup::DeleteServer() {
  if (current_ < 0) return;
  const int index = current_;
  // Storage knows the server by its old name, so one renamed from MAIN to CENTRAL and then deleted
  // must have MAIN erased. A server added since the last save has nothing to erase.
  if (!servers_[index].Stored.empty()) deleted_.push_back(servers_[index].Stored);
  servers_.erase(servers_.begin() + index);
  // takeItem moves the selection and so runs the row handler. If current_ still pointed here,
  // KeepServer would copy the deleted server's fields over the one that has moved into its index.
  current_ = -1;
  // takeItem hands the item over to the caller, which has to delete it.
  delete lbServers_->takeItem(index);
  FillDefaults();
  // The row signalled during takeItem can be numbered as before the removal, so the page is shown
  // again by its final row: after row 0 of two goes, the remaining server is row 0, not 1.
  ShowServer(lbServers_->currentRow());
  Changed();
}

// Opens and closes a TCP connection to the host and port now in the fields, saved or not. No
// message is sent, so path, protocol and encryption play no part in the result.
void TfraServerSetup::TestServer() {
  KeepServer();
  if (current_ < 0) return;
  const TServer& s = servers_[current_];
  int32_t port = 0, timeout = kDefaultServerTimeout;
  if (!TryStrToInt(s.Port, port) || port < 1 || port > 65535) {
    lblTestResult_->setText("Port must be 1 to 65535");
    return;
  }
  // An unusable timeout does not stop the test; the default is used instead, although Check would
  // refuse that text on save.
  if (!TryStrToInt(s.Timeout, timeout) || timeout <= 0) timeout = kDefaultServerTimeout;
  try {
    TtslTCPSocket socket;
    socket.SetSendTimeout(timeout);
    socket.SetReceiveTimeout(timeout);
    socket.Connect(s.Host, port);
    socket.Close();
    lblTestResult_->setText(ToQString("Connected to " + s.Host + ":" + std::to_string(port)));
  } catch (const std::exception& e) {
    // The framework's own exceptions carry their text in Message(); others are reported through
    // what().
    const auto* own = dynamic_cast<const Exception*>(&e);
    lblTestResult_->setText(ToQString("Failed: " + (own ? own->Message() : std::string(e.what()))));
  }
}

// Gives the new name of a renamed server, and returns other names unchanged, including those of
// deleted servers, so Check can find them dangling. Each name is looked up once by its stored
// form, so when A and B trade names, A gives B and B gives A. A second pass would undo that.
std::string TfraServerSetup::RenamedTo(const std::string& name) const {
  for (const TServer& s : servers_)
    if (!s.Stored.empty() && s.Stored != s.Name && SameText(s.Stored, name)) return s.Name;
  return name;
}

// Builds the set of names as a save would leave it, without writing. It needs storage and Stored
// as they were before the save, since it translates old names into new ones.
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
  for (THL7NamedBy& named : names.Others) named.Value = RenamedTo(named.Value);
  return names;
}

// Collects the faults of all servers instead of stopping at the first, so they can be reported
// together.
void TfraServerSetup::Check(TebErrorHandler& errors) {
  KeepServer();
  // Names first: what the groups and the default name must still resolve once saved.
  for (const std::string& fault : CheckDefinitionNames(NamesAfterSave(*Storage())))
    errors.AddError(fault, kErrorSeverity);
  for (const TServer& s : servers_) {
    const std::string what = "Server " + s.Name;
    // The reader's own rules: what is saved here, a send can use.
    for (const THL7FieldFault& fault : CheckServerFields(THL7ServerFields{s.Host, s.Port, s.Protocol, s.Path}))
      errors.AddError(what + ": " + fault.Caption + " " + fault.Problem, kErrorSeverity);
    // The reader takes a time-out or limit of 0 as the default; here one is typed.
    int32_t value = 0;
    if (!TryStrToInt(s.Timeout, value) || value <= 0) errors.AddError(what + ": Timeout must be above 0", kErrorSeverity);
    if (!TryStrToInt(s.MaxReply, value) || value <= 0)
      errors.AddError(what + ": Max reply must be above 0", kErrorSeverity);
  }
}

// Takes the server fields from servers_, not from the controls, so the KeepServer in Check must
// have run. The default name is still read from its combo box.
void TfraServerSetup::Write(IebStorage& storage) {
  // Taken before the first write, while storage still uses the old names.
  const THL7DefinitionNames after = NamesAfterSave(storage);
  // A renamed server keeps every key of its section, shown here or not
  // (CAFILE among them): all are read before any section goes, so that two
  // servers trading names lose nothing.
  std::vector<std::pair<const TServer*, std::vector<std::pair<std::string, std::string>>>> kept;
  for (const TServer& s : servers_) {
    // New servers and those with an unchanged name have no section to move. The pointers put into
    // kept stay valid because servers_ is not resized in this method.
    if (s.Stored.empty() || s.Stored == s.Name) continue;
    const std::string section = kServerSectionPrefix + s.Stored;
    TStringList keys;
    storage.ReadSection(section, keys);
    std::vector<std::pair<std::string, std::string>> values;
    for (int32_t i = 0; i < keys.Count(); ++i) values.emplace_back(keys[i], storage.ReadString(section, keys[i], ""));
    kept.emplace_back(&s, std::move(values));
  }
  // Every erase comes before the first write. If B was deleted and A renamed to B, erasing B later
  // would destroy the section just written for A.
  for (const std::string& name : deleted_) storage.EraseSection(kServerSectionPrefix + name);
  for (const auto& [server, values] : kept) storage.EraseSection(kServerSectionPrefix + server->Stored);
  for (const auto& [server, values] : kept)
    for (const auto& [key, value] : values) storage.WriteString(kServerSectionPrefix + server->Name, key, value);
  // Runs after the copied keys are written, so the values edited on the page replace the old ones.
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
  // default, the other settings that name servers, and the messages queued
  // for it offline.
  if (!kept.empty()) {
    for (const THL7GroupNames& g : after.Groups) {
      const std::string section = kGroupSectionPrefix + g.Name;
      std::string members;
      for (const std::string& member : g.Members) members += (members.empty() ? "" : ",") + member;
      // The lists are compared after splitting, so MEMBERS is rewritten just where a member's name
      // has changed.
      if (SplitServerNames(storage.ReadString(section, "MEMBERS", "")) != g.Members)
        storage.WriteString(section, "MEMBERS", members);
      for (auto [key, value] : {std::pair<const char*, const std::string*>{"MASTER", &g.Master}, {"SECOND", &g.Second}})
        if (Trim(storage.ReadString(section, key, "")) != *value) storage.WriteString(section, key, *value);
    }
    // Writes a setting back only if its server was renamed, leaving blank and unrelated values
    // untouched.
    const auto carry = [&](const std::string& section, const std::string& key) {
      const std::string value = Trim(storage.ReadString(section, key, ""));
      if (!value.empty() && RenamedTo(value) != value) storage.WriteString(section, key, RenamedTo(value));
    };
    for (const THL7NameSetting& setting : kServerNameSettings) carry(setting.Section, setting.Key);
    std::vector<std::pair<std::string, std::string>> renames;
    for (const auto& [server, values] : kept) renames.emplace_back(server->Stored, server->Name);
    lblQueueRenamed_->setText("Giving the queued messages the new server names...");
    // setText merely schedules a paint, and the event loop does not run again until this method is
    // done; repaint shows the text now.
    lblQueueRenamed_->repaint();
    size_t renamed = 0;
    {
      // Held for this block alone, so the reference is released as soon as the queue has been
      // renamed.
      const Ref<IInterface> wait = HourglassCursor();
      renamed = GetOfflineServer().RenameServers(renames);
    }
    lblQueueRenamed_->setText(ToQString(std::to_string(renamed) + (renamed == 1 ? " queued message" : " queued messages") +
                                        " given the server's new name"));
  }
  // Must follow the last use of RenamedTo and of the old section names. From here on the servers
  // count as not renamed, and another save moves nothing.
  for (TServer& s : servers_) s.Stored = s.Name;
  deleted_.clear();
  storage.WriteString(kServersSection, "DEFAULT", after.Default);
  FillDefaults();
  // FillDefaults keeps the text already in the box, which may be an old name, so the saved one is
  // set afterwards.
  SetText(cbDefault_, after.Default);
  // Comes last, so that a connection opened from now on is made with the settings just stored.
  CloseAllConnections();
}
