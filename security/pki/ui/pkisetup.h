#pragma once
// The PKI pages of the configuration editor: "PKI Setup" (TFrPKISetup: the
// key store file, the signing preferences, the key store view, the
// directory refresh and the options) and "PKI Options"
// (TframePKIConfigOptions: the four certificate verification options).
// RegisterSecurityPKIUi registers both by class name and lists "PKI Setup"
// in the framework's editor (Server Configuration); its Options button opens
// "PKI Options" on its own:
//
//   EditConfigFrame("TFrPKISetup", "PKI Setup", nullptr, framework);
#include <QGroupBox>
#include <memory>
#include <string>
#include <vector>

#include "config/ui/configeditor.h"
#include "security/pki/key_manager/pki.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

inline constexpr const char* kPKISetupFrame = "TFrPKISetup";
inline constexpr const char* kPKIOptionsFrame = "TframePKIConfigOptions";
inline constexpr const char* kPKISetupCaption = "PKI Setup";
inline constexpr const char* kPKIOptionsCaption = "PKI Options";

// A captioned group of radio buttons answering the index checked (-1: none).
class TPKIRadioGroup : public QGroupBox {
 public:
  TPKIRadioGroup(const char* name, const char* caption, const std::vector<const char*>& items, QWidget* parent);
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string ItemText() const;
  QRadioButton* Item(int index) const { return items_[static_cast<size_t>(index)]; }
  QButtonGroup* Buttons() const { return group_; }

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
};

// What both pages share of the page contract.
class TPKIConfigFrame : public TConfigPage {
 public:
  void Cancel() override {}
  // "Sorry no help is available."
  void Help() override;
  void SetController(TConfigController* controller) override { controller_ = controller; }
  // The editor's Help button off: the pages have no help.
  void Activate() override;
  void Deactivate() override {}
  void GetFramework(Ref<IFramework>& framework) override { framework = data_; }
  int32_t GetEditorValue() override { return 0; }
  void SetFramework(const Ref<IFramework>& framework) override { data_ = framework; }
  void SetData(TObject*) override { Reload(); }

  virtual void Reload() = 0;
  bool Modified() const { return modified_; }
  // Modified, and the frame on or off the controller's list of changed frames.
  void SetModified(bool value);
  const Ref<IFramework>& Data() const { return data_; }

 protected:
  Ref<IFramework> data_;
  TConfigController* controller_ = nullptr;
  bool modified_ = false;
};

class TFrPKISetup : public TPKIConfigFrame {
 public:
  TFrPKISetup();
  ~TFrPKISetup() override;

  // Writes the controls when modified (the default key is left as it is).
  void Save() override;
  // Loads the controls from the settings object and clears Modified.
  void Reload() override;

  // The process-wide settings for the default framework, else new ones over Data.
  IPKIConfig& Config();
  // Made on first use, so a store that cannot open only fails the action.
  TPKI& PKI1();

  // The actions' work; errors leave to the caller (the buttons show them).
  void EditKeyring();
  void Refresh();
  void Options();
  // Edit Keyring and LDAP Refresh follow the toolkit and the file name.
  void UpdateActions();
  // The keyring file the field names into the settings object; where it
  // names another store, the process's PKI opens that one.
  void TakeKeyringFile();

  QCheckBox* cbPKIAvailable;
  QLabel* ebLabel1;
  QLineEdit* edKeyring;
  QLabel* Label1;
  QLineEdit* edDefaultKeyName;
  QCheckBox* cbxSign;
  QCheckBox* cbReferrals;
  QCheckBox* cbxHash;
  TPKIRadioGroup* rgSigning;
  TPKIRadioGroup* rgHash;
  QPushButton* btnKeyring;
  QPushButton* ebButton1;
  QPushButton* ebButton2;
  QAction* actEditKeyring;
  QAction* actRefresh;
  QAction* actOptions;

 private:
  void Load();
  Ref<IPKIConfig> config_;
  std::unique_ptr<TPKI> pki_;
};

class TframePKIConfigOptions : public TPKIConfigFrame {
 public:
  TframePKIConfigOptions();

  // SetOptions with the checked values, Save, when modified.
  void Save() override;
  void Reload() override;

  // The option value of each item, in item order.
  static constexpr uint8_t kOptionValues[4] = {pkiAllowExpiredCRL, pkiAllowNoCRL, pkiAllowExpiredCertificates,
                                               pkiDisableChainChecking};

  QGroupBox* chklOptions;
  std::vector<QCheckBox*> Items;

 private:
  Ref<IPKIConfig> config_;
};
