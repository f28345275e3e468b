/*
 * Edits the settings that name a server or group for a particular purpose, along with a few
 * free-text values kept in the same section. The constructor turns a table of keys into rows and
 * records them in fields_, which Load, Check and Write then walk. Whether a row's control is a
 * combo box decides how it is filled, checked and read.
 */
#include "transport/ui/configframeforms.h"

#include <QFormLayout>
#include <algorithm>
#include <iterator>

#include "framework/ui/qttext.h"
#include "platform/sysutils.h"
#include "transport/serverdefs.h"
#include "transport/ui/configframes.h"
#include "transport/ui/pageparts.h"

using namespace pageparts;

TfraSpecificServers::TfraSpecificServers() {
  setObjectName(kSpecificServersFrame);
  auto* form = new QFormLayout(this);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  struct TRow {
    const char* key;
    const char* name;
    const char* caption;
  };
  // A row of a setting that names servers (kServerNameSettings) offers them.
  static const TRow rows[] = {
      {"MASTER_FILES", "cbMasterFiles", "Master files"},
      {"CANCER_REG_IDS", "edCancerRegIDs", "Cancer registry identifiers"},
      {"CANCER_REG_HD", "edCancerRegHD", "Cancer registry facility (HD)"},
      {"CANCER_REG_XCN", "edCancerRegXCN", "Cancer registry recipients (XCN)"},
      {"GATEWAY_TO_FORWARD_ALL_MESSAGES_FOR_ZDLS_MANAGED_BY_THIS_GATEWAY", "cbGateway", "Gateway for its directory entries"},
      {"MIMS", "cbMIMS", "MIMS"},
      {"STF_SERVER", "cbSTFServer", "Provider directory (STF)"},
      {"ZV_SERVER", "cbZVServer", "Central messaging server"},
      {"TERMINOLOGY", "cbTerminology", "Terminology"},
      {"CORVANEEHR_SERVER", "cbCorvaneEHRServer", "Health record server"},
  };
  // A key gets a combo box if kServerNameSettings lists it for this section. Server Setup uses the
  // same table to carry renames, so the two pages agree on which settings hold server names.
  const auto namesServers = [](const char* key) {
    return std::any_of(std::begin(kServerNameSettings), std::end(kServerNameSettings), [&](const THL7NameSetting& s) {
      return SameText(s.Section, kSpecificServersSection) && SameText(s.Key, key);
    });
  };
  for (const TRow& row : rows) {
    QWidget* control;
    if (namesServers(row.key)) {
      QComboBox* combo = NewCombo(this, row.name, true);
      connect(combo, &QComboBox::currentTextChanged, this, [this] { Changed(); });
      control = combo;
    } else {
      QLineEdit* edit = NewEdit(this, row.name);
      connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
      control = edit;
    }
    form->addRow(row.caption, control);
    // To add a setting, add a row to the table; the other methods reach it through this entry.
    fields_.push_back(TField{row.key, row.caption, control});
  }
}

// Offers a blank entry, then the stored servers, then the groups. A stored value that matches none
// of them is still shown as edit text, so Check can name it.
void TfraSpecificServers::Load(IebStorage& storage) {
  std::vector<std::string> names = SectionsUnder(storage, kServerSectionPrefix);
  for (const std::string& group : SectionsUnder(storage, kGroupSectionPrefix)) names.push_back(group);
  for (const TField& field : fields_) {
    const std::string value = storage.ReadString(kSpecificServersSection, field.Key, "");
    if (auto* combo = qobject_cast<QComboBox*>(field.Control)) {
      combo->clear();
      combo->addItem("");
      for (const std::string& name : names) combo->addItem(ToQString(name));
      combo->setEditText(ToQString(value));
    } else {
      // The constructor creates just two kinds of control, so one that is not a combo box is a
      // QLineEdit.
      static_cast<QLineEdit*>(field.Control)->setText(ToQString(value));
    }
  }
}

// Compares with the servers and groups in storage, so a server added on another page counts once
// it is saved there. Blank means no server and is accepted; free-text rows are not checked.
void TfraSpecificServers::Check(TebErrorHandler& errors) {
  const THL7DefinitionNames names = ReadDefinitionNames(*Storage());
  for (const TField& field : fields_) {
    auto* combo = qobject_cast<QComboBox*>(field.Control);
    const std::string server = combo ? Text(combo) : "";
    if (!server.empty() && !NamesServerOrGroup(names, server))
      errors.AddError(std::string(field.Caption) + ": " + server + " is neither a server nor a group", kErrorSeverity);
  }
}

// Stores every row, a blank one as an empty string. Other keys in the section are left as they
// are.
void TfraSpecificServers::Write(IebStorage& storage) {
  for (const TField& field : fields_) {
    auto* combo = qobject_cast<QComboBox*>(field.Control);
    storage.WriteString(kSpecificServersSection, field.Key,
                        combo ? Text(combo) : Text(static_cast<QLineEdit*>(field.Control)));
  }
}
