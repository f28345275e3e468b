/*
 * Edits the auto-upgrade settings on a form. Load fills the widgets from the framework's upgrade
 * config, Check reports input that can't be used, and Write copies the widgets back into that
 * config. The storage is read only for the names of servers and groups, which Load offers in the
 * list and Check matches against. The interval is one number of hours in the config but two boxes,
 * days and hours, on the form.
 */
#include "transport/ui/configframeforms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <algorithm>

#include "framework/ui/qttext.h"
#include "platform/sysutils.h"
#include "transport/serverdefs.h"
#include "transport/ui/configframes.h"
#include "transport/ui/pageparts.h"

using namespace pageparts;

namespace {

constexpr int kHoursPerDay = 24;

}  // namespace

TfraAutoUpgrade::TfraAutoUpgrade() {
  setObjectName(kAutoUpgradeFrame);
  auto* form = new QFormLayout(this);
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  cbEnabled_ = new QCheckBox("Enable Auto-upgrade", this);
  cbEnabled_->setObjectName("cbEnabled");
  cbPromptUser_ = new QCheckBox("Prompt before downloading upgrade", this);
  cbPromptUser_->setObjectName("cbPromptUser");
  cbServer_ = NewCombo(this, "cbServer", true);
  edDays_ = NewSpin(this, "edDays", 0, 3650);
  edDays_->setSuffix(" days");
  // Stops at 23, so that each interval has just one split into days and hours.
  edHours_ = NewSpin(this, "edHours", 0, kHoursPerDay - 1);
  edHours_->setSuffix(" hours");
  auto* interval = new QHBoxLayout;
  interval->addWidget(edDays_);
  interval->addWidget(edHours_);
  interval->addStretch(1);
  form->addRow(cbEnabled_);
  form->addRow(cbPromptUser_);
  form->addRow("Check the following server for upgrades", cbServer_);
  form->addRow("", new QLabel("(leave blank to use the default server)", this));
  form->addRow("Interval to check for upgrades", interval);
  // These signals also fire when Load changes a widget, so Changed() runs then as well as on the
  // user's edits.
  for (QCheckBox* box : {cbEnabled_, cbPromptUser_}) connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
  connect(cbServer_, &QComboBox::currentTextChanged, this, [this] { Changed(); });
  for (QSpinBox* spin : {edDays_, edHours_}) connect(spin, &QSpinBox::valueChanged, this, [this] { Changed(); });
}

Ref<IUpgradeConfig> TfraAutoUpgrade::Config() {
  Ref<IFramework> framework;
  GetFramework(framework);
  return GetFrameworkConfig(framework.get())->GetUpgradeConfig();
}

void TfraAutoUpgrade::Load(IebStorage& storage) {
  Ref<IUpgradeConfig> config = Config();
  cbEnabled_->setChecked(config->GetEnabled());
  cbPromptUser_->setChecked(config->GetPromptUser());
  // Emptied first, so that a second Load doesn't list the servers twice. The blank entry added
  // next stands for the default server.
  cbServer_->clear();
  cbServer_->addItem("");
  const THL7DefinitionNames names = ReadDefinitionNames(storage);
  for (const std::string& server : names.Servers) cbServer_->addItem(ToQString(server));
  for (const THL7GroupNames& group : names.Groups) cbServer_->addItem(ToQString(group.Name));
  // Set after the list is filled, since clear() would wipe it.
  SetText(cbServer_, Trim(config->GetServerName()));
  // A negative frequency counts as 0, which Check then refuses. 49 hours show as 2 days and 1
  // hour.
  const int32_t hours = std::max(config->GetFrequency(), 0);
  edDays_->setValue(hours / kHoursPerDay);
  edHours_->setValue(hours % kHoursPerDay);
}

void TfraAutoUpgrade::Check(TebErrorHandler& errors) {
  const std::string server = Text(cbServer_);
  // A blank server passes, as it selects the default one.
  if (!server.empty() && !NamesServerOrGroup(ReadDefinitionNames(*Storage()), server))
    errors.AddError("Upgrade server: " + server + " is neither a server nor a group", kErrorSeverity);
  if (edDays_->value() == 0 && edHours_->value() == 0)
    errors.AddError("Interval to check for upgrades: must be at least an hour", kErrorSeverity);
}

void TfraAutoUpgrade::Write(IebStorage&) {
  Ref<IUpgradeConfig> config = Config();
  config->SetEnabled(cbEnabled_->isChecked());
  config->SetPromptUser(cbPromptUser_->isChecked());
  config->SetServerName(Text(cbServer_));
  // The reverse of the split in Load: 2 days and 1 hour give 2 * 24 + 1 = 49.
  config->SetFrequency(edDays_->value() * kHoursPerDay + edHours_->value());
}
