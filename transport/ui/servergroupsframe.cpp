/*
 * Edits the server groups on copies in groups_, which reach the storage only in Write. ShowGroup
 * puts one copy into the controls and KeepGroup takes the controls back into it, with current_
 * naming the copy they belong to. Whenever groups_ changes under the controls, current_ must be -1
 * first, or KeepGroup would write one group's values into another. Rows of lbGroups_ and indexes
 * of groups_ run in step.
 */
#include "transport/ui/configframeforms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QVBoxLayout>
#include <utility>

#include "framework/app/threadmanager.h"
#include "framework/ui/qttext.h"
#include "platform/sysutils.h"
#include "transport/serverdefs.h"
#include "transport/ui/configframes.h"
#include "transport/ui/pageparts.h"

using namespace pageparts;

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

  // When the signal arrives, row is the new selection but current_ is still the old one. KeepGroup
  // must therefore run first, or the edits to the group being left would be lost.
  connect(lbGroups_, &QListWidget::currentRowChanged, this, [this](int row) {
    KeepGroup();
    ShowGroup(row);
  });
  // The member list has no such connection; the methods that change it call Changed themselves.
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

void TfraServerGroups::Load(IebStorage& storage) {
  groups_.clear();
  deleted_.clear();
  servers_ = SectionsUnder(storage, kServerSectionPrefix);
  for (const std::string& name : SectionsUnder(storage, kGroupSectionPrefix)) {
    const std::string section = kGroupSectionPrefix + name;
    TGroup g;
    g.Stored = g.Name = name;
    g.Members = SplitServerNames(storage.ReadString(section, "MEMBERS", ""));
    g.Master = Trim(storage.ReadString(section, "MASTER", ""));
    g.Second = Trim(storage.ReadString(section, "SECOND", ""));
    groups_.push_back(std::move(g));
  }
  for (QComboBox* combo : {cbServer_, cbMaster_, cbSecond_}) {
    combo->clear();
    // The blank item stands for no master or no second. cbServer_ goes without one, since a member
    // must be a server.
    if (combo != cbServer_) combo->addItem("");
    for (const std::string& server : servers_) combo->addItem(ToQString(server));
  }
  // Emptying the list can emit currentRowChanged. With the old index still set, KeepGroup would
  // copy the controls' old contents over the freshly loaded group at that index.
  current_ = -1;
  lbGroups_->clear();
  for (const TGroup& g : groups_) lbGroups_->addItem(ToQString(g.Name));
  // Selecting the row shows the group through the signal. An empty list has no row to select, so
  // the controls are blanked and disabled directly.
  if (!groups_.empty()) lbGroups_->setCurrentRow(0);
  else ShowGroup(-1);
}

void TfraServerGroups::ShowGroup(int index) {
  // This also runs inside Load, where loading_ is already true. Restoring the earlier value
  // instead of false keeps the rest of the load from counting as edits.
  const bool wasLoading = loading_;
  loading_ = true;
  // An index outside groups_ becomes -1, and the empty group below then clears the controls.
  current_ = index >= 0 && index < static_cast<int>(groups_.size()) ? index : -1;
  const TGroup empty;
  const TGroup& g = current_ >= 0 ? groups_[current_] : empty;
  lbMembers_->clear();
  for (const std::string& member : g.Members) lbMembers_->addItem(ToQString(member));
  // A stored name that is no server stays visible, so that saving refuses it.
  for (auto [combo, value] : {std::pair<QComboBox*, const std::string*>{cbMaster_, &g.Master}, {cbSecond_, &g.Second}}) {
    // An empty value finds the blank item. The match ignores case, so a stored "main" selects the
    // server "Main", and KeepGroup then takes over that spelling.
    int at = combo->findText(ToQString(*value), Qt::MatchFixedString);
    if (at < 0) {
      combo->addItem(ToQString(*value));
      at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{lbMembers_, cbServer_, cbMaster_, cbSecond_})
    w->setEnabled(current_ >= 0);
  loading_ = wasLoading;
}

void TfraServerGroups::KeepGroup() {
  if (current_ < 0 || current_ >= static_cast<int>(groups_.size())) return;
  TGroup& g = groups_[current_];
  g.Members.clear();
  // The rows are the members' order, so moving a row is all it takes to reorder them.
  for (int i = 0; i < lbMembers_->count(); ++i) g.Members.push_back(FromQString(lbMembers_->item(i)->text()));
  g.Master = Text(cbMaster_);
  g.Second = Text(cbSecond_);
}

void TfraServerGroups::AddGroup(const std::string& name) {
  // Takes back the shown group's edits before the selection moves. With current_ set to -1 below,
  // the KeepGroup triggered by the row change does nothing.
  KeepGroup();
  TGroup g;
  // The name is only trimmed here; the group's definition is tested in Check.
  g.Name = Trim(name);
  groups_.push_back(std::move(g));
  current_ = -1;
  lbGroups_->addItem(ToQString(groups_.back().Name));
  lbGroups_->setCurrentRow(static_cast<int>(groups_.size()) - 1);
  Changed();
}

void TfraServerGroups::DeleteGroup() {
  if (current_ < 0) return;
  const int index = current_;
  // A group added since the last save has no section to erase, so only stored ones are remembered.
  if (!groups_[index].Stored.empty()) deleted_.push_back(groups_[index].Stored);
  groups_.erase(groups_.begin() + index);
  // Must precede takeItem, which can move the current row and so trigger KeepGroup. After deleting
  // index 1 of three, groups_[1] is the former third group and would receive the deleted one's
  // members.
  current_ = -1;
  delete lbGroups_->takeItem(index);
  // The row signalled during the removal may still be counted with the old item in place, so the
  // final row is shown again. It is -1 when the list is empty.
  ShowGroup(lbGroups_->currentRow());
  Changed();
}

void TfraServerGroups::AddMember() {
  if (current_ < 0 || cbServer_->currentText().isEmpty()) return;
  lbMembers_->addItem(cbServer_->currentText());
  lbMembers_->setCurrentRow(lbMembers_->count() - 1);
  Changed();
}

void TfraServerGroups::RemoveMember() {
  const int row = lbMembers_->currentRow();
  if (current_ < 0 || row < 0) return;
  // takeItem hands the item to the caller, so it must be deleted here. MoveMember gives it back to
  // the list instead.
  delete lbMembers_->takeItem(row);
  Changed();
}

void TfraServerGroups::MoveMember(int delta) {
  const int row = lbMembers_->currentRow();
  const int to = row + delta;
  // Row is tested as well as to: with nothing selected, row is -1 and Down gives 0, which would
  // pass as a target. A move past either end returns before Changed.
  if (current_ < 0 || row < 0 || to < 0 || to >= lbMembers_->count()) return;
  QListWidgetItem* item = lbMembers_->takeItem(row);
  // The target index is right after the removal too: taking A from A, B, C leaves B, C, and
  // inserting at 1 gives B, A, C.
  lbMembers_->insertItem(to, item);
  lbMembers_->setCurrentRow(to);
  Changed();
}

void TfraServerGroups::Check(TebErrorHandler& errors) {
  // Check and Write work on groups_, so the shown group's controls must be taken back first.
  KeepGroup();
  THL7DefinitionNames names = ReadDefinitionNames(*Storage());
  // The servers come from the storage as it stands, while its groups give way to this page's
  // unsaved ones.
  names.Groups.clear();
  for (const TGroup& g : groups_) names.Groups.push_back(THL7GroupNames{g.Name, g.Members, g.Master, g.Second});
  for (const std::string& fault : CheckDefinitionNames(names)) errors.AddError(fault, kErrorSeverity);
}

void TfraServerGroups::Write(IebStorage& storage) {
  // Erasing comes before writing: when a stored group is deleted and another added under the same
  // name, the new section must survive.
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
    // The group now counts as stored, so deleting it later also erases its section.
    g.Stored = g.Name;
  }
  deleted_.clear();
  CloseAllConnections();
}
